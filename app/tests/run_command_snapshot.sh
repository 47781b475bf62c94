#!/bin/bash
# The run command's snapshot button test: the device programs laid out and installed as the run
# command does it (scripts/lay-out-device-programs.sh: the viewers and the monitors in the Windows
# folder, the settings files imported, Plugwatch and Plugwatch5x started), then Larkspire.exe with
# camera 1 (scripts/run-larkspire.sh), then the check program, which captures a still with the
# camera's button and closes the program. The monitors are ended with the test, as the run
# command ends them. Argument: the check program.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
check=$1
source "$repo/scripts/wine-env.sh"
windows="$WINEPREFIX/drive_c/windows"
stop_monitors() {
  for monitor in Plugwatch.exe Plugwatch5x.exe; do
    HOME="$WINE_HOME" /usr/lib/wine/wine64 taskkill /f /im "$monitor" >/dev/null 2>&1 || true
  done
}
# Backups or relays left by a run that did not end are no installation the check knows.
rm -f "$windows"/Snapwick_BK.exe "$windows"/Snapwick5x_BK.exe "$windows"/Quickgrab_BK.exe "$windows"/Quickgrab.exe
trap stop_monitors EXIT
"$repo/scripts/lay-out-device-programs.sh" || { echo "the layout of the device programs failed" >&2; exit 1; }

"$repo/scripts/run-larkspire.sh" &
run=$!
finish() {
  for _ in $(seq 300); do kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$run" 2>/dev/null; then
    echo "Larkspire did not end after its close" >&2
    kill "$run" 2>/dev/null
  fi
  wait "$run" 2>/dev/null
  stop_monitors
}
trap finish EXIT
"$repo/scripts/wine-run.sh" "$check"
