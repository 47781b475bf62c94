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
program="$WIN64_BUILD/bin/Larkspire.exe"
[ -f "$program" ] || program="$WIN64_BUILD/bin/envcheck_window.exe"
exec scripts/wine-run.sh "$program" "$@"
