#!/usr/bin/env bash
# Starts the development server with demo data on loopback and opens the desktop window on it.
# Everything of this run (database, host settings) lives in .run/ so it never touches the
# user's own settings.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${VELKOR_PORT:-3700}
mkdir -p .run/data .run/xdg/com.velkor.one

# --demo seeds only a new database, so data entered in earlier runs stays.
build/server/velkor-devserver --host 127.0.0.1 --port "$port" --data .run/data --demo \
  --static build/web-local &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null' EXIT

config=.run/xdg/com.velkor.one/velkor-config.json
[[ -f $config ]] || printf '{"serverUrl":"http://127.0.0.1:%s"}\n' "$port" > "$config"

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "No display: the desktop window cannot open here."
  echo "Use the client in a browser at http://127.0.0.1:$port/ (sign in as reception@velkor.demo / Velkor@2026)."
  echo "Press Ctrl+C to stop the server."
  wait $server
else
  XDG_DATA_HOME="$PWD/.run/xdg" build/desktop/velkor-one
fi
