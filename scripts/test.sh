#!/bin/bash
# The test command: sets up a fresh Debian machine as needed, builds every preset, prepares
# the Wine prefix and the settings databases, and runs every test of every preset. At its end
# it prints how long each phase took.
set -uo pipefail
export REPO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$REPO_ROOT"
jobs=$(nproc)
presets=(native native-tsan fuzz win64)

phases=()
phase_start=0
begin_phase() { phase_start=$SECONDS; }
end_phase() { phases+=("$(printf '%-22s %4d s' "$1" $((SECONDS - phase_start)))"); }
print_phases() {
  echo "time per phase:"
  printf '  %s\n' "${phases[@]}"
  printf '  %-22s %4d s\n' "total" "$SECONDS"
}
die() { echo "test.sh: $*" >&2; print_phases; exit 1; }

begin_phase
scripts/install-deps.sh || die "installing packages failed"
end_phase "installs"
for preset in "${presets[@]}"; do
  begin_phase
  scripts/build.sh "$preset" || die "the $preset build failed"
  end_phase "build $preset"
done
begin_phase
scripts/prepare-wine.sh || die "preparing the Wine prefix failed"
scripts/make-databases.sh --fresh || die "making the settings databases failed"
source scripts/wine-env.sh
scripts/xvfb.sh start || die "no virtual display"
source scripts/wine-env.sh
scripts/wine-start.sh || die "Wine does not start"
cleanup() {
  HOME="$WINE_HOME" /usr/lib/wine/wineserver -k 2>/dev/null
  scripts/xvfb.sh stop
}
trap cleanup EXIT
end_phase "prefix"

status=0
passed=0; failed=0
summary=()
for preset in "${presets[@]}"; do
  begin_phase
  log="build/$preset/ctest.log"
  ctest --preset "$preset" -j "$jobs" --timeout 600 --output-on-failure 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  summary+=("$preset: $line")
  if [[ $line =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[1]))
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
  end_phase "tests $preset"
done
printf '%s\n' "${summary[@]}"
[ "$passed" -gt 0 ] || status=1
echo "$passed passed, $failed failed"
print_phases
exit $status
