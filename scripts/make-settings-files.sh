#!/bin/bash
# Writes the setup packages' settings files into the package folder named, as the packages hold
# them (<family>\Reg\): Sensor.reg (the Zentra3
# driver's defaults for every sensor code), Current.reg (the stored controls of a new Zentra3
# camera), Zentra3.reg and Zentra5.reg (each family's camera name, DeviceName, which the monitors
# and the TWAIN program match against the video input devices: the device host registers each
# camera under this friendly name, platform/devicehost/client/CameraFamilies.h). regedit imports
# them; the installer libraries run that import (`rundll32 Setuvia.dll,ManualInstall`).
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
package="$1"
mkdir -p "$package/Zentra3/Reg" "$package/Zentra5/Reg"
out="$package/Zentra3/Reg"
settings="$repo/drivers/zentra3/settings"
header() { printf 'Windows Registry Editor Version 5.00\r\n\r\n'; }
{
  header
  for code in $(seq 0 29); do
    printf '[HKEY_LOCAL_MACHINE\\SYSTEM\\Corvane\\Zentra3\\DefaultSetting\\%d]\r\n' "$code"
    sed 's/$/\r/' "$settings/DefaultSetting.reg"
    printf '\r\n'
  done
} > "$out/Sensor.reg"
{
  header
  printf '[-HKEY_LOCAL_MACHINE\\SYSTEM\\Corvane\\Zentra3\\CurrentSetting]\r\n\r\n'
  printf '[HKEY_LOCAL_MACHINE\\SYSTEM\\Corvane\\Zentra3\\CurrentSetting]\r\n'
  sed 's/$/\r/' "$settings/CurrentSetting.reg"
  printf '\r\n'
} > "$out/Current.reg"
for family in Zentra3 Zentra5; do
  {
    header
    printf '[HKEY_LOCAL_MACHINE\\SYSTEM\\Corvane\\%s\\Capture]\r\n"DeviceName"="Corvane %s USB Camera"\r\n\r\n' \
      "$family" "$family"
  } > "$package/$family/Reg/$family.reg"
done
