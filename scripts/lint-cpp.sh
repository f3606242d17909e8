#!/usr/bin/env bash
# Formatting and static checks of the C++ sources (host and development server).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files 'desktop/src/*.cpp' 'desktop/src/*.hpp' 'desktop/src/*.h' \
  'desktop/tools/*.cpp' 'desktop/tests/*.cpp' 'server/src/*.cpp' 'server/src/*.hpp' 'server/tests/*.cpp' \
  'server/tests/*.hpp')
clang-format --dry-run -Werror "${sources[@]}"
# Every translation unit of the host (core, Qt shell, build tools) and the development server.
mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep -E '^(desktop/(src|tools)|server/src)/.*\.cpp$')
# clang-tidy reads the compile commands of the configured build, without the precompiled
# headers (those are GCC's, which clang cannot load; every unit includes what it uses anyway) and
# without GCC's own warning options, which clang does not know. The compiler's warnings are the
# build's to fail on; here clang-tidy's findings fail (WarningsAsErrors in .clang-tidy).
[ -f build/compile_commands.json ] || cmake --preset "${VELKOR_CMAKE_PRESET:-default}" >/dev/null
mkdir -p build/tidy
sed -E 's# -Winvalid-pch##g; s# -include [^ ]*cmake_pch[^ ]*\.hxx##g; s# -Werror##g; s# -Wno-stringop-[a-z]+##g' \
  build/compile_commands.json >build/tidy/compile_commands.json
# clang-tidy 22 skips the AST of system headers (the JSON and HTTP libraries cost 14 version's
# checks about 10 s in every unit); units are independent, so they run on every core.
jobs=$(nproc)
printf '%s\n' "${units[@]}" | xargs -P "$jobs" -n 4 clang-tidy-22 -p build/tidy --quiet
