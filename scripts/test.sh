#!/usr/bin/env bash
# Runs every suite, each writing a JUnit report to build/test-results, then prints the
# summed line "N passed, N failed". A suite without a report, or whose runner failed with no failing
# case in its report, counts as one failure.
set -uo pipefail
cd "$(dirname "$0")/.."
results=build/test-results
rm -rf "$results" && mkdir -p "$results"

run_suite() {
  local name=$1; shift
  echo "=== suite: $name"
  "$@"
  echo $? > "$results/$name.rc"
}

# C++: host core unit tests and the development server's API tests (one ctest case per test).
run_suite cpp ctest --test-dir build --output-on-failure --output-junit "$PWD/$results/cpp.xml" -j2

# Client unit and component tests.
run_suite web-unit npx vitest run --reporter=default --reporter=junit --outputFile.junit="$PWD/$results/web-unit.xml"

# Client end to end in Debian's chromium against the development server.
run_suite web-e2e env PLAYWRIGHT_JUNIT_OUTPUT_NAME="$PWD/$results/web-e2e.xml" \
  npx playwright test --config web/tests/e2e/playwright.config.ts --reporter=list,junit

# The real host executable under Xvfb, driven over the DevTools protocol.
run_suite host-e2e xvfb-run -a -s "-screen 0 1920x1080x24" \
  npx vitest run --config desktop/tests/e2e/vitest.config.ts --reporter=default --reporter=junit \
  --outputFile.junit="$PWD/$results/host-e2e.xml"

# The build and run commands themselves (a no-change build, a failed client build, `make run`
# with and without a display).
run_suite commands xvfb-run -a -s "-screen 0 1920x1080x24" \
  npx vitest run --config scripts/tests/vitest.config.ts --reporter=default --reporter=junit \
  --outputFile.junit="$PWD/$results/commands.xml"

node scripts/test-summary.mjs "$results"
