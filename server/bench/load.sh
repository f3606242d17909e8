#!/usr/bin/env bash
# The development server under load and hostile clients, on loopback (figures, not a test):
#   1. each hot list against a bare cpp-httplib server sending the same bytes, 1 and 32 connections;
#   2. /health and a light read (p50, p99) while 64 connections flood the heaviest list;
#   3. 64 parallel writers while that flood runs (every answer should be 2xx);
#   4. resident memory with 16 subscribers that never read while large messages are published;
#   5. the time until a new event stream opens after 64 clients reset theirs.
# Usage: server/bench/load.sh [seconds per run, default 10]
# VELKOR_BENCH_SERVER names another server binary (an earlier build, to compare before and after).
# VELKOR_BENCH_SERVER_CPUS and VELKOR_BENCH_CLIENT_CPUS pin the servers and wrk to cores
# (taskset lists such as 8-11), so that on a shared machine the two do not take each other's.
# VELKOR_BENCH_ONLY=lists stops after the hot lists.
set -euo pipefail
cd "$(dirname "$0")/../.."
server=${VELKOR_BENCH_SERVER:-build/server/velkor-devserver}
hello=build/server/velkor_bench_hello_server
duration=${1:-10}
source server/bench/bench-common.sh
require_programs "$server" "$hello"
server_cpus=${VELKOR_BENCH_SERVER_CPUS:-}
client_cpus=${VELKOR_BENCH_CLIENT_CPUS:-}
on_cpus() { local cpus=$1; shift; if [[ -n $cpus ]]; then taskset -c "$cpus" "$@"; else "$@"; fi; }
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }

login() {
  curl -sf -X POST "$server_url/auth/login" -H 'Content-Type: application/json' \
    -d "{\"username\":\"$1\",\"password\":\"${VELKOR_DEMO_PASSWORD:-Velkor@2026}\",\"facilityId\":\"velkor-demo\"}" |
    sed -n 's/.*"token":"\([^"]*\)".*/\1/p'
}

# One wrk run into $work/$out; sets $rps, $p50 and $p99 (µs) and $errors (non-2xx and socket errors).
run_wrk() {
  local out=$1 base=$2 connections=$3 seconds=$4 path=$5; shift 5
  local threads=$(( connections < 2 ? 1 : 2 ))
  on_cpus "$client_cpus" wrk -t"$threads" -c"$connections" -d"${seconds}s" --timeout 30s --latency \
    "$@" "$base$path" >"$work/$out"
  read_wrk "$out"
}
read_wrk() {
  rps=$(awk '/Requests\/sec/ {printf "%.0f", $2}' "$work/$1")
  p50=$(to_us "$(awk '$1 == "50%" {print $2}' "$work/$1")")
  p99=$(to_us "$(awk '$1 == "99%" {print $2}' "$work/$1")")
  errors=$(awk '/Non-2xx/ {n += $NF} /Socket errors/ {gsub(/[a-z ,:]+/, " "); n += $1 + $2 + $3 + $4} END {print n + 0}' "$work/$1")
}

echo "== $(nproc) cores, ${duration}s per run, load average $(loadavg), backlog limit $(cat /proc/sys/net/core/somaxconn)"
echo "server cores: ${server_cpus:-any}, wrk cores: ${client_cpus:-any}"
start_listening server on_cpus "$server_cpus" "$server" --port 0 --data "$work/data" --demo
server_url=$url
server_pid=${pids[-1]}
if command -v ss >/dev/null; then
  echo "listening backlog (ss Send-Q): $(ss -ltnH "sport = :${server_url##*:}" | awk '{print $3}')"
fi
reception=$(login reception@velkor.demo)
pharmacist=$(login pharmacy@velkor.demo)
lab=$(login lab@velkor.demo)
nurse=$(login nurse@velkor.demo)

# Hot lists: path, token.
lists=(
  "/opd/queue/dept-general-medicine" "$reception"
  "/zirirave/inventory" "$pharmacist"
  "/zodoza/orders/pending-accession" "$lab"
  "/billing/invoices" "$reception"
  "/zuruvav/bed-map" "$nurse"
)
floor_args=()
for ((i = 0; i < ${#lists[@]}; i += 2)); do
  path=${lists[i]}
  file="$work/list$i.json"
  curl -sf "$server_url$path" -H "Authorization: Bearer ${lists[i + 1]}" >"$file"
  floor_args+=("$path=$file")
done
start_listening floor on_cpus "$server_cpus" "$hello" "${floor_args[@]}"
floor_url=$url

echo "== hot lists against the bare server (same bytes), interleaved"
# At 32 connections the floor's thread per connection lets some clients run ahead of others (a
# low p50, a long tail), while the server shares its workers evenly: the ratio of requests per
# second (floor/server) is the fair one there.
printf '%-36s %4s %9s  %26s  %26s  %-22s %-8s %s\n' "endpoint" "conn" "bytes" "server req/s p50 p99" \
  "floor req/s p50 p99" "server/floor p50, p99" "req/s" "load average"
for connections in 1 32; do
  for ((i = 0; i < ${#lists[@]}; i += 2)); do
    path=${lists[i]}
    run_wrk wrk.txt "$server_url" "$connections" "$duration" "$path" -H "Authorization: Bearer ${lists[i + 1]}"
    s_rps=$rps s_p50=$p50 s_p99=$p99
    run_wrk wrk.txt "$floor_url" "$connections" "$duration" "$path"
    printf '%-36s %4s %9s  %8s %7sus %7sus  %8s %7sus %7sus  %-22s %-8s %s\n' "GET $path" \
      "$connections" "$(stat -c %s "$work/list$i.json")" "$s_rps" "$s_p50" "$s_p99" "$rps" "$p50" \
      "$p99" "$(ratio "$s_p50" "$p50"), $(ratio "$s_p99" "$p99")" "$(ratio "$rps" "$s_rps")" \
      "$(loadavg)"
  done
done
[[ ${VELKOR_BENCH_ONLY:-} == lists ]] && exit 0

echo "== /health and a light read alone, then during a 64-connection flood of the stock list"
light="/api/v1/departments?facility_id=velkor-demo"
run_wrk idle-health.txt "$server_url" 1 "$duration" /health
echo "idle:  GET /health       p50 ${p50}us p99 ${p99}us"
run_wrk idle-light.txt "$server_url" 1 "$duration" "$light" -H "Authorization: Bearer $reception"
echo "idle:  GET /departments  p50 ${p50}us p99 ${p99}us"
on_cpus "$client_cpus" wrk -t2 -c64 -d"$((3 * duration + 15))s" --timeout 30s --latency \
  -H "Authorization: Bearer $pharmacist" "$server_url/zirirave/inventory" >"$work/flood.txt" &
flood=$!
sleep 2
run_wrk flood-health.txt "$server_url" 1 "$duration" /health
echo "flood: GET /health       p50 ${p50}us p99 ${p99}us  ($errors failed)"
run_wrk flood-light.txt "$server_url" 1 "$duration" "$light" -H "Authorization: Bearer $reception"
echo "flood: GET /departments  p50 ${p50}us p99 ${p99}us  ($errors failed)"
echo "== 64 parallel writers during the flood, load average $(cut -d' ' -f1-3 /proc/loadavg)"
node server/bench/hostile-load.mjs "$server_url" "$server_pid" writers
wait "$flood"
read_wrk flood.txt
echo "the flood itself: GET /zirirave/inventory 64 conn  ${rps} req/s  p50 ${p50}us  p99 ${p99}us  ($errors failed)"

echo "== event streams"
node server/bench/hostile-load.mjs "$server_url" "$server_pid" subscribers
node server/bench/hostile-load.mjs "$server_url" "$server_pid" resets
echo "== load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
