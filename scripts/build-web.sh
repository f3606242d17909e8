#!/usr/bin/env bash
# Builds the client into OUT_DIR without ever leaving OUT_DIR half-written.
#
# Vite writes a fresh folder under build/.web-tmp; only when it succeeds does that folder take
# OUT_DIR's place (the old folder is renamed aside, the new one renamed in, back to back, then the
# old one removed). A server or test reading the previous build keeps seeing complete files, and
# a failed build leaves the previous one exactly as it was.
#
# The build is skipped when nothing it reads has changed since the build now in OUT_DIR: the
# client sources, the lock file, this script, VITE_* variables and the arguments are hashed into
# build/stamps/. A folder written by anything else (newer than the stamp) is rebuilt.
#
# usage: scripts/build-web.sh OUT_DIR [vite build arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:?usage: scripts/build-web.sh OUT_DIR [vite build arguments...]}
shift
out=${out%/}
key=${out//\//-}
tmp_root=build/.web-tmp
stamp=build/stamps/$key.sha256
mkdir -p "$tmp_root" build/stamps "$(dirname "$out")"

# One build per output folder at a time; a second caller waits and then finds it up to date.
exec 9>>"$tmp_root/$key.lock"
flock 9

# Everything that can change the output. Tests and earlier outputs are left out.
source_hash() {
  {
    find web -path web/dist -prune -o -path web/tests -prune -o -type f ! -name '*.test.ts' -print0 |
      LC_ALL=C sort -z | xargs -0 sha256sum
    sha256sum package-lock.json scripts/build-web.sh
    env | grep '^VITE_' | LC_ALL=C sort || true
    printf 'arg %s\n' "$@"
  } | sha256sum | cut -d' ' -f1
}
hash=$(source_hash "$@")

if [[ -f $stamp && -f $out/index.html && ! $out/index.html -nt $stamp ]] &&
  [[ $(<"$stamp") == "$hash" ]]; then
  echo "build-web: $out is up to date"
  exit 0
fi

# Leftovers of an interrupted build of this folder.
rm -rf "$tmp_root/$key".new-* "$tmp_root/$key".old-*
new=$tmp_root/$key.new-$$
old=$tmp_root/$key.old-$$

echo "build-web: building $out"
if ! node_modules/.bin/vite build --config web/vite.config.ts --logLevel warn --outDir "$PWD/$new" --emptyOutDir "$@"; then
  rm -rf "$new"
  echo "build-web: the build failed; $out is unchanged" >&2
  exit 1
fi

[[ -e $out ]] && mv -T "$out" "$old"
mv -T "$new" "$out"
rm -rf "$old"
echo "$hash" >"$stamp"
echo "build-web: $out updated"
