#!/usr/bin/env bash
# Measurements (not tests): figures to report, never pass/fail. Each figure is printed beside its
# floor, the least this machine can do for the same job. The machine is shared with other builds:
# runs are interleaved and medians taken, but expect noise of ten per cent or more.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${BENCH_RUNS:-5}

echo "=== host: serving from the table (warm) vs a plain Brotli decode"
build/desktop/velkor_bench --benchmark_min_time=0.2s 2>/dev/null | grep -E '^BM_|^-|Benchmark'

echo "=== host: serving the entry script in a fresh process (cold), median of $runs"
entry=$(grep -o 'src="/assets/[^"]*\.js"' web/dist/index.html | head -1 | cut -d'"' -f2)
declare -A wall=() cpu=()
for _ in $(seq "$runs"); do
  for mode in plain serve prefetched; do
    read -r w c < <(build/desktop/velkor_cold_serve "$mode" "$entry")
    wall[$mode]+="$w " cpu[$mode]+="$c "
  done
done
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
plain_cpu=$(median <<<"${cpu[plain]}")
printf '  %-11s %10s %10s  %s\n' "" "wall us" "CPU us" "CPU vs plain decode"
for mode in plain serve prefetched; do
  c=$(median <<<"${cpu[$mode]}")
  printf '  %-11s %10s %10s  %s\n' "$mode" "$(median <<<"${wall[$mode]}")" "$c" \
    "$(awk -v a="$c" -v b="$plain_cpu" 'BEGIN { printf "%.2fx", a / b }')"
done

echo "=== host: start to first screen, idle PSS per process, first screen's files (vs the floor program)"
xvfb-run -a -s "-screen 0 1920x1080x24" node desktop/bench/first-paint.mjs \
  --host build/desktop/velkor-one --floor build/desktop/velkor_first_paint_floor \
  --server build/server/velkor-devserver --dist web/dist --runs "$runs"

echo "=== development server: wrk load and registry search (vs bare server and prepared SQL)"
server/bench/measure.sh "${BENCH_SECONDS:-5}"

echo "=== client: last keystroke to search results drawn (100,000 patients)"
node web/tests/e2e/reception-search.bench.mjs 100000 5

echo "=== client: pharmacy inventory of 5,000 stock batches, first rows and a filter keystroke"
node web/tests/e2e/pharmacy-inventory.bench.mjs 5000 3

echo "=== client: the list screens at a hospital's size (--seed-scale) vs plain pages of the same answers, medians of $runs"
node bench/screens.mjs "$runs"

echo "=== client: AI scribe, word accuracy over six phrases and Stop Scribe to the transcript shown"
node web/tests/e2e/clinic-scribe.bench.mjs 2

echo "=== waiting hall: call to display window and to the speech engine, p50/p99 of 12 calls"
VELKOR_BENCH=1 xvfb-run -a -s "-screen 0 1920x1080x24" npx vitest run \
  --config desktop/tests/e2e/vitest.config.ts desktop/tests/e2e/hall-display.e2e.ts \
  -t 'measures call-to-screen' 2>&1 | grep -E '^hall display:' || true
