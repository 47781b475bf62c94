#!/bin/bash
# Configures and builds both presets (the portable cores natively, everything for Windows).
set -euo pipefail
cd "$(cd "$(dirname "$0")/.." && pwd)"
jobs=$(nproc)
for preset in native native-tsan win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
