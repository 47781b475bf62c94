#!/bin/bash
# The run command's start, once its set-up is done (build, Wine prefix, settings databases,
# display): the simulated Zentra3 camera 1 plugged in by its device host, then Larkspire.exe,
# which shows itself maximised on the settings data sources made by the set-up with every
# library of the build beside it. The host quits, unplugging the camera, when the program ends.
# scripts/run.sh ends with it; the run command's screenshot test starts the program through it.
set -euo pipefail
export REPO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$REPO_ROOT"
source scripts/wine-env.sh
host="$WIN64_BUILD/bin/DeviceHost.exe"
scripts/wine-run.sh "$host" --camera 1 >"$WIN64_BUILD/devicehost-1.log" 2>&1 &
trap 'scripts/wine-run.sh "$host" --camera 1 quit >/dev/null 2>&1 || true' EXIT
scripts/wine-run.sh "$host" --camera 1 wait || echo "the device host of camera 1 did not answer" >&2
scripts/wine-run.sh "$WIN64_BUILD/bin/Larkspire.exe" "$@"
