#!/usr/bin/env bash
# Load figures of the development server against its floors, with wrk on loopback (bounded in
# time). The machine is shared: runs alternate server and floor, and the figures are noisy.
#   1. GET /health and an authenticated list (/api/v1/departments) at 1 and 32 connections, against
#      a bare cpp-httplib server answering the same bytes (velkor_bench_hello_server);
#   2. GET /registration/search over a registry of 100,000 patients (p50, p99), against the same
#      SQL with statements prepared once, straight on SQLite (velkor_bench_search_floor);
#   3. resident memory before and after 10,000 distinct searches;
#   4. POST /registration/patients at 1, 8 and 32 connections with SQLite's synchronous FULL
#      (the server's setting) and NORMAL, runs interleaved so that a busy machine skews both.
# Not part of `make test`. Usage: server/bench/measure.sh [seconds per run, default 10]
# VELKOR_BENCH_SERVER names another server binary (an earlier build, to compare before and after).
set -euo pipefail
cd "$(dirname "$0")/../.."
server=${VELKOR_BENCH_SERVER:-build/server/velkor-devserver}
hello=build/server/velkor_bench_hello_server
search_floor=build/server/velkor_bench_search_floor
duration=${1:-10}
source server/bench/bench-common.sh
require_programs "$server" "$hello" "$search_floor"

start_server() {
  local name=$1; shift
  start_listening "$name" "$server" --port 0 --data "$work/$name" "$@"
}

login() {
  curl -sf -X POST "$url/auth/login" -H 'Content-Type: application/json' \
    -d "{\"username\":\"reception@velkor.demo\",\"password\":\"${VELKOR_DEMO_PASSWORD:-Velkor@2026}\",\"facilityId\":\"velkor-demo\"}" |
    sed -n 's/.*"token":"\([^"]*\)".*/\1/p'
}

# One wrk run; sets $rps, $p50 and $p99 (µs).
run_wrk() {
  local base=$1 connections=$2 path=$3; shift 3
  local threads=$(( connections < 2 ? 1 : 2 ))
  wrk -t"$threads" -c"$connections" -d"${duration}s" --latency "$@" "$base$path" >"$work/wrk.txt"
  rps=$(awk '/Requests\/sec/ {printf "%.0f", $2}' "$work/wrk.txt")
  p50=$(to_us "$(awk '$1 == "50%" {print $2}' "$work/wrk.txt")")
  p99=$(to_us "$(awk '$1 == "99%" {print $2}' "$work/wrk.txt")")
}

echo "== demo data, $(nproc) cores, ${duration}s per run, load average $(cut -d' ' -f1-3 /proc/loadavg)"
start_server demo --demo
server_url=$url
token=$(login)
curl -sf "$server_url/health" >"$work/health.json"
curl -sf "$server_url/api/v1/departments?facility_id=velkor-demo" -H "Authorization: Bearer $token" \
  >"$work/departments.json"
start_listening hello "$hello" "/health=$work/health.json" "/api/v1/departments=$work/departments.json"
floor_url=$url

# Targets: list endpoints at 0.75x the floor's req/s or better, p99 under 1 ms at 1 connection.
printf '%-24s %4s  %24s  %24s  %s\n' "endpoint" "conn" "server req/s p50 p99" "floor req/s p50 p99" \
  "server/floor req/s"
for connections in 1 32; do
  for endpoint in /health "/api/v1/departments?facility_id=velkor-demo"; do
    run_wrk "$server_url" "$connections" "$endpoint" -H "Authorization: Bearer $token"
    s_rps=$rps s_p50=$p50 s_p99=$p99
    run_wrk "$floor_url" "$connections" "$endpoint" -H "Authorization: Bearer $token"
    printf '%-24s %4s  %8s %6sus %6sus  %8s %6sus %6sus  %s\n' "GET ${endpoint%%\?*}" \
      "$connections" "$s_rps" "$s_p50" "$s_p99" "$rps" "$p50" "$p99" "$(ratio "$s_rps" "$rps")"
  done
done

echo "== registry of 100,000 patients"
seed_start=$(date +%s.%N)
start_server large --demo --seed-patients 100000
echo "seeded and started in $(echo "$(date +%s.%N) - $seed_start" | bc) s"
token=$(login)
for connections in 1 8; do
  run_wrk "$url" "$connections" /registration/search -H "Authorization: Bearer $token" \
    -s server/bench/search-queries.lua
  printf 'GET /registration/search (mixed)  %2s conn  %8s req/s  p50 %6sus  p99 %6sus\n' \
    "$connections" "$rps" "$p50" "$p99"
  [[ $connections == 1 ]] && server_p50=$p50
done
large_url=$url
floor_line=$("$search_floor" "$work/large/velkor.db" velkor-demo server/bench/search-queries.lua "$duration")
floor_p50=$(sed -n 's/.*p50 \([0-9]*\)us.*/\1/p' <<<"$floor_line")
echo "floor: same SQL, prepared once      1 conn  $floor_line"
# The SQL floor has no HTTP in it: the bare server's round trip for an answer of the same size
# shows how much of the search's time is the socket alone.
curl -sf "$large_url/registration/search?q=a&limit=15" -H "Authorization: Bearer $token" \
  >"$work/search.json"
start_listening hello-search "$hello" "/registration/search=$work/search.json"
run_wrk "$url" 1 /registration/search -s server/bench/search-queries.lua
http_p50=$p50
url=$large_url
echo "bare server, same answer bytes      1 conn  $rps req/s  p50 ${p50}us  p99 ${p99}us"
echo "search p50 at 1 connection: $(ratio "$server_p50" "$floor_p50")x the floor (target 2x or less);" \
  "$(ratio "$server_p50" "$((floor_p50 + http_p50))")x the floor plus the bare round trip"

rss() { awk '/VmRSS/ {print $2 " kB"}' "/proc/$1/status"; }
large_pid=${pids[-2]}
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
    run_wrk "$url" "$connections" /registration/patients -H "Authorization: Bearer $token" \
      -s server/bench/register.lua
    printf 'POST /registration/patients (%-6s) %2s conn  %8s req/s  p50 %6sus  p99 %6sus\n' \
      "$mode" "$connections" "$rps" "$p50" "$p99"
  done
done
