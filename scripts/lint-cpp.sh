#!/usr/bin/env bash
# Formatting and static checks of the C++ sources (host and development server).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files 'desktop/src/*.cpp' 'desktop/src/*.hpp' 'desktop/src/*.h' \
  'desktop/tools/*.cpp' 'desktop/tests/*.cpp' 'server/src/*.cpp' 'server/src/*.hpp' 'server/tests/*.cpp' \
  'server/tests/*.hpp')
clang-format --dry-run -Werror "${sources[@]}"
mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep -E '^(desktop|server)/src/.*\.cpp$' | grep -v '/app/')
clang-tidy -p build --quiet "${units[@]}"
