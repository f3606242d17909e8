#!/usr/bin/env bash
# Runs every suite, each writing a JUnit report to build/test-results, then prints the
# summed line "N passed, N failed". A suite without a report, or whose runner failed with no failing
# case in its report, counts as one failure.
#
# VELKOR_TEST_TIME=<instant> (anything `date -d` reads, e.g. 2027-03-31T18:25:00Z) runs the suites
# at that moment instead of now: the C++ tests, the web unit tests and every development server
# the browser suite starts see a clock moved by one offset (libfaketime), and the browser pages
# get the same time from Playwright's clock (see docs/testing.md). The host and command suites
# drive the real web engine, which cannot run under the moved clock at a usable speed, so a dated
# run leaves them out unless VELKOR_TEST_SUITES names them.
# VELKOR_TEST_SUITES="cpp web-e2e" runs only the named suites; VELKOR_TEST_RESULTS moves the reports
# (two runs at once need two folders).
set -uo pipefail
cd "$(dirname "$0")/.."
results=${VELKOR_TEST_RESULTS:-build/test-results}
rm -rf "$results" && mkdir -p "$results"
results=$(cd "$results" && pwd)

moved=()
default_suites="cpp cpp-sanitize web-unit web-e2e host-e2e commands"
if [[ -n ${VELKOR_TEST_TIME:-} ]]; then
  target=$(date -d "$VELKOR_TEST_TIME" +%s) || { echo "VELKOR_TEST_TIME: not a date: $VELKOR_TEST_TIME" >&2; exit 2; }
  offset=$((target - $(date +%s)))
  ((offset >= 0)) && offset="+$offset"
  library=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
  [[ -f $library ]] || { echo "VELKOR_TEST_TIME needs libfaketime (scripts/bootstrap.sh installs it)" >&2; exit 2; }
  # Only the wall clock moves: timeouts and waits keep the real monotonic clock.
  moved=(env LD_PRELOAD="$library" FAKETIME="$offset" FAKETIME_DONT_FAKE_MONOTONIC=1)
  # The browser suite's runner keeps the real clock (Playwright's page clock follows it); its
  # fixtures start each development server under the same offset.
  export VELKOR_TEST_CLOCK_OFFSET=$offset VELKOR_TEST_TIMEZONE=${VELKOR_TEST_TIMEZONE:-Asia/Kolkata}
  default_suites="cpp web-unit web-e2e"
  echo "=== running at $(date -u -d "@$target" +%Y-%m-%dT%H:%M:%SZ) (clock offset ${offset}s)"
fi
suites=" ${VELKOR_TEST_SUITES:-$default_suites} "

run_suite() {
  local name=$1; shift
  [[ $suites == *" $name "* ]] || return 0
  echo "=== suite: $name"
  local start=$SECONDS
  "$@"
  echo $? > "$results/$name.rc"
  echo "=== suite: $name took $((SECONDS - start)) s"
}

# The sanitizer suite's build (`make sanitize`, its own tree) starts now at the lowest priority:
# it is CPU-bound, the browser and host suites spend much of their time waiting on pages, so it
# takes what they leave. Its log is shown if it fails, and then the suite fails.
if [[ $suites == *" cpp-sanitize "* ]]; then
  sanitize_started=$SECONDS
  nice -n 19 make --no-print-directory sanitize >"$results/cpp-sanitize-build.log" 2>&1 &
  sanitize_build=$!
fi

# C++: host core unit tests and the development server's API tests (one ctest case per test).
run_suite cpp "${moved[@]}" ctest --test-dir build --output-on-failure --output-junit "$results/cpp.xml" -j"$(nproc)"

# Client unit and component tests.
run_suite web-unit "${moved[@]}" npx vitest run --reporter=default --reporter=junit --outputFile.junit="$results/web-unit.xml"

# Client end to end in Debian's chromium against the development server.
run_suite web-e2e env PLAYWRIGHT_JUNIT_OUTPUT_NAME="$results/web-e2e.xml" \
  npx playwright test --config web/tests/e2e/playwright.config.ts --reporter=list,junit

# The real host executable under Xvfb, driven over the DevTools protocol.
run_suite host-e2e xvfb-run -a -s "-screen 0 1920x1080x24" \
  npx vitest run --config desktop/tests/e2e/vitest.config.ts --reporter=default --reporter=junit \
  --outputFile.junit="$results/host-e2e.xml"

# The same C++ tests built with the address and undefined-behaviour sanitizers: a finding ends its
# test with the report. Not under the moved clock: the sanitizers' runtime must be the first
# library loaded. Before the command suite, which builds in this tree itself.
sanitize_suite() {
  local status=0
  wait "$sanitize_build" || status=$?
  echo "=== sanitizer build finished $((SECONDS - sanitize_started)) s after it started (exit $status)"
  if ((status != 0)); then
    cat "$results/cpp-sanitize-build.log"
    return "$status"
  fi
  ctest --preset ci-sanitize --output-junit "$results/cpp-sanitize.xml" -j"$(nproc)"
}
run_suite cpp-sanitize sanitize_suite

# The build and run commands themselves (a no-change build, a failed client build, `make run`
# with and without a display).
run_suite commands xvfb-run -a -s "-screen 0 1920x1080x24" \
  npx vitest run --config scripts/tests/vitest.config.ts --reporter=default --reporter=junit \
  --outputFile.junit="$results/commands.xml"

echo "=== suites took $SECONDS s"
if [[ -n ${VELKOR_RUN_STARTED:-} ]]; then
  echo "=== whole run $(($(date +%s) - VELKOR_RUN_STARTED)) s; load average $(cut -d' ' -f1-3 /proc/loadavg)"
fi
node scripts/test-summary.mjs "$results"
