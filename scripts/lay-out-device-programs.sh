#!/bin/bash
# The run command's installation of the device programs in the Wine prefix, as the setup
# package lays them down: both Snapwick builds (with the libraries they load) and the tray
# monitor Plugwatch in the Windows folder, the working folder C:\Program Files\Corvane\Zentra3
# with its Resource folder and the capture program AmCap (our stand-in), and the family's
# WorkingFolder and SystemFolder values. Run after the build and scripts/prepare-wine.sh.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/wine-env.sh"
bin="$WIN64_BUILD/bin"
windows="$WINEPREFIX/drive_c/windows"
working="$WINEPREFIX/drive_c/Program Files/Corvane/Zentra3"
mkdir -p "$working/Resource"
cp "$bin/snapwick/"*.exe "$bin/snapwick/"*.dll "$windows/"
cp "$bin/Plugwatch.exe" "$windows/"
cp "$bin/AmCap.exe" "$working/"
key='HKLM\SYSTEM\Corvane\Zentra3\Capture'
HOME="$WINE_HOME" /usr/lib/wine/wine64 reg add "$key" /v WorkingFolder /t REG_SZ /d 'C:\Program Files\Corvane\Zentra3' /f >/dev/null
HOME="$WINE_HOME" /usr/lib/wine/wine64 reg add "$key" /v SystemFolder /t REG_SZ /d 'C:\windows' /f >/dev/null
