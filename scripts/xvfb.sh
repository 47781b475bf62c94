#!/bin/bash
# xvfb.sh start: starts a virtual display on a free number when DISPLAY is unset and notes it
#                in build/win64/xvfb.display (wine-env.sh picks it up).
# xvfb.sh stop:  stops the display that start made.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/wine-env.sh"
note="$WIN64_BUILD/xvfb.display"
pidfile="$WIN64_BUILD/xvfb.pid"
case "${1:-}" in
  start)
    mkdir -p "$WIN64_BUILD"
    if [ -n "${DISPLAY:-}" ] && [ ! -f "$pidfile" ]; then exit 0; fi
    if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then exit 0; fi
    n=90
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    echo $! > "$pidfile"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    echo ":$n" > "$note"
    echo "no DISPLAY: using the virtual display :$n" >&2
    ;;
  stop)
    if [ -f "$pidfile" ]; then kill "$(cat "$pidfile")" 2>/dev/null || true; fi
    rm -f "$pidfile" "$note"
    ;;
  *) echo "usage: xvfb.sh start|stop" >&2; exit 2 ;;
esac
