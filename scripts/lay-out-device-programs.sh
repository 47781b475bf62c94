#!/bin/bash
# The run command's installation of the device programs in the Wine prefix, as the setup packages
# lay them down and then have the installer libraries finish it: both Snapwick builds (with the
# libraries they load), the installer libraries Setuvia and Setuvia5x and both tray monitors in the
# Windows folder; each family's driver package folder <ProgramFilesDir>\Corvane\Driver\<family>
# with its INF (Zencam29.inf, Zencam5x.inf) and settings files (Reg\), for Zentra5 with the driver
# installer (our stand-in); the capture program AmCap (our stand-in), which the monitors start,
# in the Zentra3 working folder; and the staging folder <Windows>\temp\Corvane\<family> of each
# family as the build staged it (devicetools/package): the resource files (Resource\Frame<n>.dat,
# Effect<n>.dat, Image.dat, the Zentra3 sensor gamma files <code>.dat) and the capture program
# (Zencap.exe, AmCap.exe). Then `rundll32 Setuvia.dll,ManualInstall` and
# `rundll32 Setuvia5x.dll,ManualInstall` write the folder values, import the settings files with
# regedit, start the monitors Plugwatch and Plugwatch5x for the session and copy the staged
# files into the working folders. The property pages Tunepane are registered by
# scripts/prepare-wine.sh, which runs first.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/wine-env.sh"
bin="$WIN64_BUILD/bin"
windows="$WINEPREFIX/drive_c/windows"
corvane="$WINEPREFIX/drive_c/Program Files/Corvane"
wine() { HOME="$WINE_HOME" /usr/lib/wine/wine64 "$@"; }
"$REPO_ROOT/scripts/make-settings-files.sh" "$bin/package"
cp "$bin/snapwick/"*.exe "$bin/snapwick/"*.dll "$windows/"
cp "$bin/Plugwatch.exe" "$bin/Plugwatch5x.exe" "$bin/Setuvia.dll" "$bin/Setuvia5x.dll" "$windows/"
for family in Zentra3 Zentra5; do
  mkdir -p "$corvane/Driver/$family"
  cp -r "$bin/package/$family/." "$corvane/Driver/$family/"
done
cp "$bin/DPInst.exe" "$corvane/Driver/Zentra5/"
mkdir -p "$corvane/Zentra3"
cp "$bin/AmCap.exe" "$corvane/Zentra3/"
cp -r "$bin/package/temp/." "$windows/temp/"
# regedit runs on its own, unwaited for by the installers, and writes each value as it reads
# it: an import is over once its file's last value is there. Those values are removed first, so
# that the ones of an earlier run do not count.
imported=("$bin/package/Zentra3/Reg/Sensor.reg" "$bin/package/Zentra3/Reg/Current.reg"
          "$bin/package/Zentra5/Reg/Zentra5.reg")
markers=()
for file in "${imported[@]}"; do
  # "key|value": the last key the file writes (not one it deletes) and its last value.
  marker=$(tr -d '\r' < "$file" | awk '/^\[[^-]/ { key = substr($0, 2, length($0) - 2) }
    /^"/ { split($0, part, "\""); value = part[2] } END { if (key != "" && value != "") print key "|" value }')
  [ -n "$marker" ] || { echo "no value to wait for in $file" >&2; exit 1; }
  markers+=("$marker")
done
for marker in "${markers[@]}"; do
  wine reg delete "${marker%|*}" /v "${marker#*|}" /f >/dev/null 2>&1 || true
done
wine rundll32 Setuvia.dll,ManualInstall
wine rundll32 Setuvia5x.dll,ManualInstall
# The resource copy runs within ManualInstall: its files are there once rundll32 has returned.
for installed in Zentra3/Resource/Frame13.DAT Zentra3/Resource/21.dat Zentra3/Zencap.exe \
                 Zentra5/Resource/Frame13.DAT Zentra5/AmCap.exe; do
  [ -f "$corvane/$installed" ] || { echo "the installer did not copy $installed" >&2; exit 1; }
done
# The imports are awaited through their regedit processes, seen from here (a Wine process bears
# its program's name, and the prefix in its environment), so that no Wine program is started
# while they run; the values are read once no import of this prefix runs. The limit is in time:
# a count of queries, each a Wine start, stretched to minutes on a loaded machine.
imports_running() {
  local process name
  for process in /proc/[0-9]*; do
    read -r name 2>/dev/null < "$process/comm" || continue
    [ "$name" = regedit.exe ] || continue
    tr '\0' '\n' 2>/dev/null < "$process/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
all_imported() {
  local marker
  for marker in "${markers[@]}"; do
    wine reg query "${marker%|*}" /v "${marker#*|}" >/dev/null 2>&1 || return 1
  done
}
deadline=$((SECONDS + 300))
until ! imports_running && all_imported; do
  if [ "$SECONDS" -ge "$deadline" ]; then
    imports_running && echo "regedit has not ended after 300 s" >&2
    for marker in "${markers[@]}"; do
      wine reg query "${marker%|*}" /v "${marker#*|}" >/dev/null 2>&1 || echo "not imported: ${marker%|*} ${marker#*|}" >&2
    done
    exit 1
  fi
  sleep 0.5
done
