# Sourced by the run command's tests (with $repo the checkout): Larkspire.exe started in the
# background as the run command starts it (scripts/run-larkspire.sh: camera 1's device host,
# then the program), and, at the test's end, awaited once the test has closed it.
start_larkspire() {
  "$repo/scripts/run-larkspire.sh" &
  larkspire_run=$!
}
# Waits at most 30 s for the program (and with it the script) to end; then the script is ended.
await_larkspire() {
  for _ in $(seq 300); do kill -0 "$larkspire_run" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$larkspire_run" 2>/dev/null; then
    echo "Larkspire did not end after its close" >&2
    kill "$larkspire_run" 2>/dev/null
  fi
  wait "$larkspire_run" 2>/dev/null
}
