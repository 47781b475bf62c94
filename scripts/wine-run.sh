#!/bin/bash
# Runs one Windows program of the build under Wine with the build's prefix and settings.
# Used by CTest as the cross-compiling emulator.
source "$(cd "$(dirname "$0")" && pwd)/wine-env.sh"
HOME="$WINE_HOME" exec /usr/lib/wine/wine64 "$@"
