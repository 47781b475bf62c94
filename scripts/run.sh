#!/bin/bash
# The run command: the same set-up as the test command, then the program under Wine.
set -euo pipefail
export REPO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$REPO_ROOT"
scripts/install-deps.sh
# The Windows build of what the run needs; the test programs are left to the test command.
scripts/build.sh --programs win64
scripts/prepare-wine.sh
scripts/make-databases.sh
source scripts/wine-env.sh
if [ -z "${DISPLAY:-}" ]; then
  scripts/xvfb.sh start
  source scripts/wine-env.sh
  echo "running on the virtual display $DISPLAY (no DISPLAY was set)"
fi
scripts/wine-start.sh
# The device programs where the setup packages put them, installed by the installer libraries,
# which also start the tray monitors of both families for the session (each finds its camera once
# a host has plugged it in).
scripts/lay-out-device-programs.sh
trap 'for monitor in Plugwatch.exe Plugwatch5x.exe; do HOME="$WINE_HOME" /usr/lib/wine/wine64 taskkill /f /im "$monitor" >/dev/null 2>&1 || true; done' EXIT
# The simulated Zentra3 camera 1 plugged in by its device host for the program's run, then
# Larkspire maximised, on the settings data sources made above, with every library of the
# build beside it.
scripts/run-larkspire.sh "$@"
