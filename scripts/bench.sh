#!/usr/bin/env bash
# Measurements (not tests): figures to report, never pass/fail.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "=== host: asset lookup + decompression vs plain copy"
build/desktop/velkor_bench

echo "=== host: start to first paint"
xvfb-run -a -s "-screen 0 1920x1080x24" node desktop/bench/first-paint.mjs build/desktop/velkor-one 5

echo "=== development server: wrk load and registry search"
server/bench/measure.sh 10

echo "=== client: last keystroke to search results drawn (100,000 patients)"
node web/tests/e2e/reception-search.bench.mjs 100000 5
