#!/usr/bin/env bash
# Load figures of the development server, with wrk on loopback (bounded in time):
#   1. GET /health and an authenticated list (/api/v1/departments) at 1 and 32 connections;
#   2. GET /registration/search over a registry of 100,000 patients (p50, p99);
#   3. POST /registration/patients at 1, 8 and 32 connections with SQLite's synchronous FULL
#      (the server's setting) and NORMAL, runs interleaved so that a busy machine skews both;
#   4. resident memory before and after 10,000 distinct searches.
# Not part of `make test`. Usage: server/bench/measure.sh [seconds per run, default 10]
set -euo pipefail
cd "$(dirname "$0")/../.."
server=${VELKOR_DEVSERVER:-build/server/velkor-devserver}  # another build to compare with
duration=${1:-10}
[[ -x $server ]] || { echo "build the server first: cmake --build --preset default --target velkor-devserver"; exit 1; }
command -v wrk >/dev/null || { echo "wrk is missing: apt-get install wrk"; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

# Starts a server on a free port with the given options; sets $url.
start_server() {
  local name=$1; shift
  "$server" --port 0 --data "$work/$name" "$@" >"$work/$name.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 600); do
    url=$(grep -o 'http://[0-9.]*:[0-9]*' "$work/$name.out" || true)
    [[ -n $url ]] && return
    sleep 0.1
  done
  echo "server did not start"; cat "$work/$name.out"; exit 1
}

login() {
  curl -sf -X POST "$url/auth/login" -H 'Content-Type: application/json' \
    -d "{\"username\":\"reception@velkor.demo\",\"password\":\"${VELKOR_DEMO_PASSWORD:-Velkor@2026}\",\"facilityId\":\"velkor-demo\"}" |
    sed -n 's/.*"token":"\([^"]*\)".*/\1/p'
}

# Prints "requests/s  p50  p99" of one wrk run.
run_wrk() {
  local label=$1 connections=$2 path=$3; shift 3
  local threads=$(( connections < 2 ? 1 : 2 ))
  wrk -t"$threads" -c"$connections" -d"${duration}s" --latency "$@" "$url$path" >"$work/wrk.txt"
  local rps p50 p99
  rps=$(awk '/Requests\/sec/ {print $2}' "$work/wrk.txt")
  p50=$(awk '$1 == "50%" {print $2}' "$work/wrk.txt")
  p99=$(awk '$1 == "99%" {print $2}' "$work/wrk.txt")
  printf '%-44s %4s conn  %10s req/s  p50 %-9s p99 %s\n' "$label" "$connections" "$rps" "$p50" "$p99"
}

echo "== demo data, $(nproc) cores, ${duration}s per run"
start_server demo --demo
token=$(login)
for connections in 1 32; do
  run_wrk "GET /health" "$connections" /health
  run_wrk "GET /api/v1/departments (authenticated)" "$connections" "/api/v1/departments?facility_id=velkor-demo" \
    -H "Authorization: Bearer $token"
done

echo "== registry of 100,000 patients"
seed_start=$(date +%s.%N)
start_server large --demo --seed-patients 100000
echo "seeded and started in $(echo "$(date +%s.%N) - $seed_start" | bc) s"
token=$(login)
for connections in 1 8; do
  run_wrk "GET /registration/search (mixed queries)" "$connections" /registration/search \
    -H "Authorization: Bearer $token" -s server/bench/search-queries.lua
done

rss() { awk '/VmRSS/ {print $2 " kB"}' "/proc/$1/status"; }
large_pid=${pids[-1]}
echo "resident memory before distinct searches: $(rss "$large_pid")"
node server/bench/distinct-searches.mjs "$url" "$token" 10000
echo "resident memory after them: $(rss "$large_pid")"

echo "== registration (POST /registration/patients), synchronous FULL vs NORMAL, interleaved"
start_server full --demo
full_url=$url
start_server normal --demo --synchronous NORMAL
normal_url=$url
for connections in 1 8 32; do
  for mode in full normal; do
    [[ $mode == full ]] && url=$full_url || url=$normal_url
    token=$(login)
    run_wrk "POST /registration/patients ($mode)" "$connections" /registration/patients \
      -H "Authorization: Bearer $token" -s server/bench/register.lua
  done
done
