#!/bin/bash
# Makes the build's private Wine prefix once, and sets (each time, so that changes reach an
# existing prefix) what the programs and tests need in it.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/wine-env.sh"
mkdir -p "$WINE_HOME"
# The DirectSound renderer needs an ALSA device; give it one that swallows the sound.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$WINE_HOME/.asoundrc"
export HOME="$WINE_HOME"
if [ ! -f "$WINEPREFIX/.prepared" ]; then
  rm -rf "$WINEPREFIX"
  echo "making the Wine prefix $WINEPREFIX"
  /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  # Wine's own fonts (Marlett draws the caption buttons, Tahoma is the dialog font) are not
  # found where Debian puts them; the prefix gets its copies.
  cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  touch "$WINEPREFIX/.prepared"
fi
reg="$WINEPREFIX/prefix-settings.reg"
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  # A crashing program ends; it does not wait in the interactive debugger.
  printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug]\r\n"Debugger"=-\r\n"Auto"="0"\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n\r\n'
  # The virtual display has no window manager: Wine draws the window frames itself.
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n\r\n'
  # Chinese texts: Wine's fonts fall back to the CJK faces of a Windows system for glyphs they
  # lack; those faces are the CJK font installed here.
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
  for face in "SimSun" "NSimSun" "SimHei" "Microsoft YaHei" "PMingLiU" "MS UI Gothic" "Gulim"; do
    printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
  done
  printf '\r\n'
  # Video-for-Windows capture driver 0 (our avicap32 loads it): the first camera.
  printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Drivers32]\r\n"msvideo"="VfwCamera.dll"\r\n\r\n'
  # The installer's part for the simulated cameras, from the setup packages' settings files:
  # each family's camera name, the Zentra3 driver's defaults for every sensor code and the stored
  # controls of a new camera.
  package="$WIN64_BUILD/bin/package"
  "$REPO_ROOT/scripts/make-settings-files.sh" "$package"
  for file in Zentra3/Reg/Zentra3.reg Zentra5/Reg/Zentra5.reg Zentra3/Reg/Sensor.reg Zentra3/Reg/Current.reg; do
    tail -n +3 "$package/$file"
  done
} > "$reg"
/usr/lib/wine/wine64 regedit /S "Z:${reg//\//\\}"
# Dialogs of the Taiwanese builds name their face by its Chinese name, "新細明體": it gets the
# CJK font as well. regedit reads a file of non-ASCII names only as UTF-16.
names="$WINEPREFIX/prefix-font-names.reg"
{
  printf '\xff\xfe'
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"新細明體"="WenQuanYi Micro Hei"\r\n\r\n' |
    iconv -f UTF-8 -t UTF-16LE
} > "$names"
/usr/lib/wine/wine64 regedit /S "Z:${names//\//\\}"
# Window captions are drawn in bold Tahoma, which Wine links to no face with Chinese glyphs
# (its links serve the regular face only): captions such as "视频设备选择" would show boxes.
# The bold face gets the installed CJK font (fonts-wqy-microhei) as its link.
/usr/lib/wine/wine64 reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
  /v "Tahoma Bold" /t REG_MULTI_SZ /d "wqy-microhei.ttc,WenQuanYi Micro Hei" /f >/dev/null
# The capture filter of the simulated cameras, registered in the prefix as its installation
# would register it (the device hosts register each camera under its class).
filter="$WIN64_BUILD/bin/CaptureFilter.dll"
if [ -f "$filter" ]; then
  /usr/lib/wine/wine64 regsvr32 /s "Z:${filter//\//\\}"
fi
# The Zentra3 family's camera property pages (Tunepane), registered as an installed camera has
# them: the capture filter then offers them after its own proc-amp page.
pages="$WIN64_BUILD/bin/Tunepane.dll"
if [ -f "$pages" ]; then
  /usr/lib/wine/wine64 regsvr32 /s "Z:${pages//\//\\}"
fi
# The DirectShow stand-ins, registered over the system's classes of the same ids (the capture
# graph builder, the AVI mux, the file writer, the mixing renderer) and the "Image Grabber".
standins="$WIN64_BUILD/bin/DShowStandins.dll"
if [ -f "$standins" ]; then
  /usr/lib/wine/wine64 regsvr32 /s "Z:${standins//\//\\}"
fi
# The word processor the Word export drives: the stand-in local server under "Word.Application".
wordserver="$WIN64_BUILD/bin/WordServer.exe"
if [ -f "$wordserver" ]; then
  /usr/lib/wine/wine64 "$wordserver" /RegServer
fi
