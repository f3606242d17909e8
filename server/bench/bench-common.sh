# Shared by the server benches (measure.sh, load.sh); sourced, not run: a temporary folder for
# outputs ($work), background programs stopped at exit, and the readers of wrk's figures.

# Stops with a hint when a program the bench needs is missing.
require_programs() {
  for program in "$@"; do
    [[ -x $program ]] || { echo "$program is missing: build first (cmake --build --preset default)"; exit 1; }
  done
  command -v wrk >/dev/null || { echo "wrk is missing: apt-get install wrk"; exit 1; }
}

work=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

# Starts a program that prints its address, in the background; sets $url.
start_listening() {
  local name=$1; shift
  "$@" >"$work/$name.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 600); do
    url=$(grep -o 'http://[0-9.]*:[0-9]*' "$work/$name.out" || true)
    [[ -n $url ]] && return
    sleep 0.1
  done
  echo "$name did not start"; cat "$work/$name.out"; exit 1
}

# wrk's latency text ("812.00us", "1.20ms", "2.01s") in microseconds.
to_us() { awk -v t="$1" 'BEGIN { v = t + 0; if (t ~ /ms$/) v *= 1000; else if (t ~ /[0-9]s$/) v *= 1000000; printf "%.0f", v }'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
