#!/usr/bin/env bash
# Pictures of the documents the host prints (docs/printing/*.png), drawn by the real host from the
# sample payloads of the host's paper tests. Needs a built tree (make build) and a display (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
run=(npx vitest run --config desktop/tests/pictures/vitest.config.ts)
if [[ -z ${DISPLAY:-} ]]; then
  run=(xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}")
fi
"${run[@]}"
