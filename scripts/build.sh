#!/bin/bash
# Configures and builds the presets named (all of them when none is named): the portable cores
# natively (with the address and undefined-behaviour sanitizers, with ThreadSanitizer, and the
# fuzz targets with clang), and everything for Windows.
set -euo pipefail
cd "$(cd "$(dirname "$0")/.." && pwd)"
jobs=$(nproc)
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native native-tsan fuzz win64)
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
