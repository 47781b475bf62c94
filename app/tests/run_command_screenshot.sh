#!/bin/bash
# The run command's screenshot test: starts Larkspire.exe as scripts/run.sh does once its set-up
# is done (scripts/run-larkspire.sh: the device host of camera 1, then the program), takes
# screenshots of the whole screen with ImageMagick's import (the frame; then the Files popup,
# opened by a click on its title) and has the check program compare them with the program's and
# the libraries' resources. The screenshots are kept in the folder given (frame.png, files.png).
# Arguments: the check program, the folder for the screenshots.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
check=$1
shots=$2
source "$repo/scripts/wine-env.sh"
mkdir -p "$shots"
rm -f "$shots"/frame.* "$shots"/files.*

source "$repo/app/tests/run_command_larkspire.sh"
start_larkspire
finish() {
  "$repo/scripts/wine-run.sh" "$check" close
  await_larkspire
}
trap finish EXIT

shoot() {
  import -window root "$shots/$1.png" && convert "$shots/$1.png" -type TrueColor "BMP3:$shots/$1.bmp"
}

"$repo/scripts/wine-run.sh" "$check" ready || exit 1
shoot frame || { echo "no screenshot of the frame" >&2; exit 1; }
"$repo/scripts/wine-run.sh" "$check" open-files || exit 1
shoot files || { echo "no screenshot of the Files popup" >&2; exit 1; }
# The checks run while the program still shows its frame (the toolbars' button states are asked).
LARKSPIRE_SCREENSHOTS="Z:${shots//\//\\}" "$repo/scripts/wine-run.sh" "$check"
