#!/bin/bash
# The run command: the same set-up as the test command, then the program under Wine.
set -euo pipefail
export REPO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$REPO_ROOT"
scripts/install-deps.sh
scripts/build.sh
scripts/prepare-wine.sh
scripts/make-databases.sh
source scripts/wine-env.sh
if [ -z "${DISPLAY:-}" ]; then
  scripts/xvfb.sh start
  source scripts/wine-env.sh
  echo "running on the virtual display $DISPLAY (no DISPLAY was set)"
fi
scripts/wine-start.sh
# The simulated Zentra3 camera 1, plugged in for the program's run by its device host, which
# quits (unplugging the camera) when the program ends.
host="$WIN64_BUILD/bin/DeviceHost.exe"
scripts/wine-run.sh "$host" --camera 1 >"$WIN64_BUILD/devicehost-1.log" 2>&1 &
trap 'scripts/wine-run.sh "$host" --camera 1 quit >/dev/null 2>&1 || true' EXIT
scripts/wine-run.sh "$host" --camera 1 wait || echo "the device host of camera 1 did not answer" >&2
# Larkspire shows itself maximised, on the settings data sources made above, with every
# library of the build beside it.
scripts/wine-run.sh "$WIN64_BUILD/bin/Larkspire.exe" "$@"
