#!/usr/bin/env bash
# Starts the development server with demo data on loopback and opens the desktop window on it.
# Without a display it serves the client to a browser until stopped. Ctrl+C, or closing the
# window, stops everything started here.
#
# Settings: VELKOR_PORT (default 3700), VELKOR_DEMO_PASSWORD (read by the server when it seeds
# a new database), VELKOR_RUN_DIR (default .run: database, server log, window settings and web
# storage of these runs, kept apart from the user's own; the window's own messages go to
# window.log there).
set -euo pipefail
cd "$(dirname "$0")/.."

port=${VELKOR_PORT:-3700}
run_dir=${VELKOR_RUN_DIR:-.run}
password=${VELKOR_DEMO_PASSWORD:-Velkor@2026}
url=http://127.0.0.1:$port
log=$run_dir/server.log

if ! [[ $port =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
  echo "VELKOR_PORT must be a port number from 1 to 65535, not \"$port\"." >&2
  exit 2
fi

port_taken() {
  echo "Port $port on 127.0.0.1 is already in use, perhaps by another \`make run\`." >&2
  echo "Stop that program, or choose another port:  VELKOR_PORT=$((port % 65535 + 1)) make run" >&2
  exit 1
}
# Something already answers there (the server's own bind failure is caught below as well).
(exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && port_taken

server= host=
stop_all() {
  local pid
  for pid in $host $server; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in $host $server; do
    for _ in {1..50}; do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

mkdir -p "$run_dir/data" "$run_dir/xdg/com.velkor.one"
# --demo seeds only a new database, so data entered in earlier runs stays.
build/server/velkor-devserver --host 127.0.0.1 --port "$port" --data "$run_dir/data" --demo \
  --static build/web-local >"$log" 2>&1 &
server=$!

until grep -q 'listening on' "$log"; do
  if ! kill -0 "$server" 2>/dev/null; then
    wait "$server" || true
    grep -q 'cannot listen' "$log" && port_taken
    echo "The development server did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.05
done

# The window opens on this server, whatever an earlier run (or its setup screen) stored.
config=$run_dir/xdg/com.velkor.one/velkor-config.json
node -e '
  const fs = require("fs"); const [file, url] = process.argv.slice(1)
  let settings = {}
  try { settings = JSON.parse(fs.readFileSync(file, "utf8")) } catch {}
  if (settings.serverUrl !== url) fs.writeFileSync(file, JSON.stringify({ ...settings, serverUrl: url }) + "\n")
' "$config" "$url"

display=
if [[ -n ${WAYLAND_DISPLAY:-} ]] || { [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; }; then
  display=yes
fi

cat <<EOF

  Velkor One, development run
  Development server   $url   (log: $log)
  Client in a browser  $url/
  Demo logins          password $password, facility velkor-demo:
                       reception@velkor.demo  doctor@velkor.demo  nurse@velkor.demo
                       lab@velkor.demo  pharmacy@velkor.demo  admin@velkor.demo
EOF
if [[ -n $display ]]; then
  echo "  Stop                 close the window, or press Ctrl+C here"
  echo
  XDG_DATA_HOME="$(cd "$run_dir" && pwd)/xdg" build/desktop/velkor-one >"$run_dir/window.log" 2>&1 &
  host=$!
else
  if [[ -n ${DISPLAY:-} ]]; then
    echo "  No window            the display $DISPLAY cannot be opened; use the browser address"
  else
    echo "  No window            no display here; use the browser address"
  fi
  echo "  Stop                 press Ctrl+C here"
  echo
fi

# Ends when the window closes or the server stops (then the rest is stopped on exit). The
# server exits with 0 only when told to stop, as Ctrl+C in this terminal does.
status=0
wait -n $host $server || status=$?
if ((status != 0)); then
  if ! kill -0 "$server" 2>/dev/null; then
    echo "The development server stopped unexpectedly (exit $status); its log: $log" >&2
  else
    echo "The window ended with an error (exit $status); the end of its log ($run_dir/window.log):" >&2
    tail -n 15 "$run_dir/window.log" >&2
  fi
fi
exit "$status"
