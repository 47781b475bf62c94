# Sourced: the environment every Windows program of the build runs with under Wine.
# REPO_ROOT may be set by the caller; otherwise it is the folder above this script.
: "${REPO_ROOT:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export WIN64_BUILD="$REPO_ROOT/build/win64"
# A test that changes what the whole machine sees runs on a throwaway copy of the prefix, which
# scripts/wine-run-prefix-copy.sh names in WINE_PREFIX_COPY for the scripts it starts.
export WINEPREFIX="${WINE_PREFIX_COPY:-$WIN64_BUILD/wineprefix}"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko download (there is no network); our own avicap32 in place of Wine's.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;avicap32=n,b"
# The settings databases and their data-source declarations.
# A test suite may run with a declaration of its own (set before this script runs).
export ODBCINI="${ODBCINI:-$WIN64_BUILD/settings/odbc.ini}"
export ODBCSYSINI="$WIN64_BUILD/settings"
# ALSA gets a null device (the DirectSound renderer needs one).
export WINE_HOME="$WIN64_BUILD/home"
if [ -z "${DISPLAY:-}" ] && [ -f "$WIN64_BUILD/xvfb.display" ]; then
  export DISPLAY=$(cat "$WIN64_BUILD/xvfb.display")
fi
