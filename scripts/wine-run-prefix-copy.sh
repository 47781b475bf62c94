#!/bin/bash
# Runs one Windows program of the build under Wine in a throwaway copy of the build's prefix,
# with a wineserver of its own: for tests that change what the whole machine sees (the machine's
# registry keys, the Windows folder, the device registry) and must not disturb the tests running
# beside them. The system's library folders, which no test writes, are linked rather than copied;
# everything else is copied. The copy goes when the program ends, and every Wine program started
# in it with it. With --command first, the rest is a command (a script of the build that starts
# Wine programs) run with the copy as its prefix.
source "$(cd "$(dirname "$0")" && pwd)/wine-env.sh"
export HOME="$WINE_HOME"
copy=$(mktemp -d "$WIN64_BUILD/prefix-copy.XXXXXX") || exit 1
cleanup() {
  WINEPREFIX="$copy" /usr/lib/wine/wineserver -k 2>/dev/null
  WINEPREFIX="$copy" timeout 30 /usr/lib/wine/wineserver -w 2>/dev/null
  rm -rf "$copy"
}
trap cleanup EXIT
shared=(drive_c/windows/system32 drive_c/windows/syswow64 drive_c/windows/winsxs)
(
  cd "$WINEPREFIX" || exit 1
  tar --exclude="./${shared[0]}" --exclude="./${shared[1]}" --exclude="./${shared[2]}" -cf - . | tar -C "$copy" -xf -
  for folder in "${shared[@]}"; do
    [ -d "$folder" ] && cp -al "$folder" "$copy/$folder"
  done
) || exit 1
if [ "${1:-}" = --command ]; then
  shift
  WINE_PREFIX_COPY="$copy" WINEPREFIX="$copy" "$@"
else
  WINEPREFIX="$copy" /usr/lib/wine/wine64 "$@"
fi
status=$?
exit $status
