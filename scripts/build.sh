#!/bin/bash
# Configures and builds the presets named (all of them when none is named): the portable cores
# natively (with the address and undefined-behaviour sanitizers, with ThreadSanitizer, and the
# fuzz targets with clang), and everything for Windows. With --programs first, only what a
# run of the program needs (the target "programs": the shipped programs and libraries, drivers,
# stand-ins and device programs), without the test programs.
set -euo pipefail
cd "$(cd "$(dirname "$0")/.." && pwd)"
jobs=$(nproc)
targets=()
if [ "${1:-}" = --programs ]; then
  targets=(--target programs)
  shift
fi
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native native-tsan fuzz win64)
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
done
