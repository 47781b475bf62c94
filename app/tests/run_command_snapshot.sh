#!/bin/bash
# The run command's snapshot button test, on a throwaway copy of the prefix (the layout changes
# the Windows folder and the machine's registry; scripts/wine-run-prefix-copy.sh --command), which
# goes with every program started in it: the device programs laid out and installed as the run
# command does it (scripts/lay-out-device-programs.sh: the viewers and the monitors in the Windows
# folder, the settings files imported, Plugwatch and Plugwatch5x started), then Larkspire.exe with
# camera 1 (scripts/run-larkspire.sh), then the check program, which captures a still with the
# camera's button and closes the program. Argument: the check program.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
check=$1
source "$repo/scripts/wine-env.sh"
"$repo/scripts/lay-out-device-programs.sh" || { echo "the layout of the device programs failed" >&2; exit 1; }

source "$repo/app/tests/run_command_larkspire.sh"
start_larkspire
trap await_larkspire EXIT
"$repo/scripts/wine-run.sh" "$check"
