#!/bin/bash
# wine-list-suites.sh <emulator> <program> <listing> [<program> <listing>]...
# Asks the Windows test programs named for their GoogleTest listing, several at a time: a
# listing waits mostly on Wine starting the program, so they overlap well even on few cores.
# Each listing file is written whole, and only when its program answered; a program that does
# not answer leaves no file, and CTest then asks it itself (cmake/WineSuiteDiscovery.cmake).
set -uo pipefail
emulator=$1
shift
jobs=$(( $(nproc) * 2 ))
while [ $# -ge 2 ]; do
  printf '%s\0%s\0' "$1" "$2"
  shift 2
done | xargs -0 -n 2 -P "$jobs" bash -c '
  rm -f "$2"
  if timeout 180 "$0" "$1" --gtest_list_tests > "$2.part" 2>/dev/null; then
    mv "$2.part" "$2"
  else
    rm -f "$2.part"
  fi' "$emulator"
exit 0
