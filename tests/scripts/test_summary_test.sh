#!/usr/bin/env bash
# scripts/test-summary on made-up ctest and fuzzing logs: the breakdown
# says what ran, and the closing line counts distinct tests (a test that
# failed in both ctest runs once; a crashed fuzzing pass or a run that
# ended without its count as one failure), with status 1 on any failure;
# the README's sample is the form of a run with today's labels and fuzzers.
# Usage: test_summary_test.sh SOURCE_DIR
set -euo pipefail
summary="$1/scripts/test-summary"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "test-summary test: $*"; exit 1; }

# A ctest log: TOTAL, then label counts "label=n ...", then failed names.
ctest_log() {
  local total="$1" labels="$2"
  shift 2
  echo "    Start 1: Console.Something"
  echo "1/$total Test #1: Console.Something ......   Passed    0.01 sec"
  echo
  echo "$(( ($total - $#) * 100 / $total ))% tests passed, $# tests failed out of $total"
  echo
  echo "Label Time Summary:"
  for l in $labels; do printf '%-10s =   1.00 sec*proc (%s test%s)\n' "${l%=*}" "${l#*=}" \
    "$([ "${l#*=}" = 1 ] || echo s)"; done
  echo
  echo "Total Test time (real) =  12.34 sec"
  if (($#)); then
    echo
    echo "The following tests FAILED:"
    local n=5
    for name in "$@"; do echo "	  $n - $name (Failed)"; n=$((n + 1)); done
    echo "Errors while running CTest"
  fi
}
fuzz_log() {
  for f in harvest numbers screen; do echo "-- ${f}_fuzzer for 20s"; echo "Done 1234 runs"; done
}

# expect STATUS EXPECTED_OUTPUT -- ARGS...
expect() {
  local want_status="$1" want="$2"
  shift 3
  local got status=0
  got="$("$summary" "$@")" || status=$?
  [ "$got" = "$want" ] || fail "for $*:
got:
$got
expected:
$want"
  [ "$status" = "$want_status" ] || fail "for $*: status $status, expected $want_status"
}

ctest_log 366 "e2e=21 install=1 unit=344" > "$work/main-ok"
ctest_log 344 "unit=344" > "$work/asan-ok"
fuzz_log > "$work/fuzz-ok"
expect 0 "ran: 366 tests (21 end-to-end, 1 install, 344 unit and integration), all passed
under ASan+UBSan: 344 of them again, all passed
fuzzing: 3 fuzzers, 20 s each, no crash
tests: 366 passed, 0 failed" -- "$work/main-ok" --asan "$work/asan-ok" --fuzz "$work/fuzz-ok" 0

# --quick: the first run alone.
expect 0 "ran: 366 tests (21 end-to-end, 1 install, 344 unit and integration), all passed
tests: 366 passed, 0 failed" -- "$work/main-ok"

# The same test failing in both runs counts once; one failing only under
# the sanitizers counts too.
ctest_log 366 "e2e=21 install=1 unit=344" "Screen.Scrolls" "Terminal.Keys" > "$work/main-bad"
ctest_log 344 "unit=344" "Screen.Scrolls" "Numbers.Form/3" > "$work/asan-bad"
expect 1 "ran: 366 tests (21 end-to-end, 1 install, 344 unit and integration), 2 failed: Screen.Scrolls, Terminal.Keys
under ASan+UBSan: 344 of them again, 2 failed: Screen.Scrolls, Numbers.Form/3
fuzzing: 3 fuzzers, 20 s each, no crash
tests: 363 passed, 3 failed" -- "$work/main-bad" --asan "$work/asan-bad" --fuzz "$work/fuzz-ok" 0

# A crashed fuzzer and a sanitizer run that died without its count.
{ fuzz_log; echo "fuzz: screen_fuzzer found a crash: build-fuzz/crash-screen_fuzzer-1"; } > "$work/fuzz-bad"
echo "Segmentation fault" > "$work/asan-dead"
expect 1 "ran: 366 tests (21 end-to-end, 1 install, 344 unit and integration), all passed
under ASan+UBSan: the run ended without a count
fuzzing: failed (fuzz: screen_fuzzer found a crash: build-fuzz/crash-screen_fuzzer-1)
(below: distinct tests; each run or fuzzing pass that failed without a test to name counts as one failure)
tests: 366 passed, 2 failed" -- "$work/main-ok" --asan "$work/asan-dead" --fuzz "$work/fuzz-bad" 1
# Skipped tests are named and not counted as passed.
{ ctest_log 369 "e2e=21 hylafax=3 install=1 unit=344"; echo
  echo "The following tests did not run:"
  echo "	415 - HylaFax.SendThenHarvest (Skipped)"
  echo "	416 - HylaFax.ServerLostMidway (Skipped)"; } > "$work/main-skip"
expect 0 "ran: 369 tests (21 end-to-end, 3 through HylaFAX, 1 install, 344 unit and integration), all passed
skipped (did not run; the log above says why): HylaFax.SendThenHarvest, HylaFax.ServerLostMidway
tests: 367 passed, 0 failed, 2 skipped" -- "$work/main-skip"

# The README's sample, its letters N, E and U filled in: a passed run with
# every label scripts/test runs and the fuzzers in fuzz/.
readme="$(dirname "$summary")/../README.md"
sample="$(awk '/a run that passed ends:$/ { on = 1; next }
  on && /^    / { print substr($0, 5); seen = 1; next }
  on && seen { exit }' "$readme" |
  sed 's/\bN\b/400/g; s/\bE\b/30/g; s/\bU\b/367/g')"
[ -n "$sample" ] || fail "the README has no sample summary"
fuzzers=$(ls "$(dirname "$summary")"/../fuzz/*_fuzzer.cpp | wc -l)
ctest_log 400 "docs=1 e2e=30 install=1 script=1 unit=367" > "$work/main-today"
ctest_log 367 "unit=367" > "$work/asan-today"
for f in $(seq "$fuzzers"); do echo "-- f${f}_fuzzer for 20s"; echo "Done 1 runs"; done > "$work/fuzz-today"
expect 0 "$sample" -- "$work/main-today" --asan "$work/asan-today" --fuzz "$work/fuzz-today" 0
echo "test-summary test passed"
