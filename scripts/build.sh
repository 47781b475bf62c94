#!/bin/bash
# Configures and builds every preset: the portable cores natively (with the address and
# undefined-behaviour sanitizers, with ThreadSanitizer, and the fuzz targets with clang), and
# everything for Windows.
set -euo pipefail
cd "$(cd "$(dirname "$0")/.." && pwd)"
jobs=$(nproc)
for preset in native native-tsan fuzz win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
