#!/bin/bash
# Starts one persistent wineserver for the build's prefix and Wine's own service processes,
# with their output detached, so that the programs and tests started after it share them
# (and a test runner waiting for a program's output is not held by a service process).
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/wine-env.sh"
export HOME="$WINE_HOME"
# A server left by the set-up steps ends a few seconds after its last program: wait for it,
# then start the one that stays. A server that already stays (an earlier start) is kept.
if timeout 15 /usr/lib/wine/wineserver -w; then
  /usr/lib/wine/wineserver -p
fi
/usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1
