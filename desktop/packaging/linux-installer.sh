#!/bin/sh
# Velkor One @VERSION@ installer for Linux: this script followed by the gzip-compressed host
# executable. It replaces the installed executable in one rename, so a running copy keeps
# working until it ends, and the old version stays in place unless the new one is complete and
# reports its version.
#
#   installer [--passive] [--target PATH] [--pid PID] [--restart] [--log FILE]
#
#   --passive   no questions (how the application's updater runs it)
#   --target    the executable to replace (default /opt/velkor-one/velkor-one)
#   --pid       wait until this process (the application being updated) has ended
#   --restart   start the application again when done: the new version, or the old one when
#               the installation failed
#   --log       append the outcome to FILE (the application shows it at its next start)
set -u

target=/opt/velkor-one/velkor-one
passive=0
restart=0
pid=
log=
while [ $# -gt 0 ]; do
  case "$1" in
    --passive) passive=1 ;;
    --restart) restart=1 ;;
    --target) target=${2:?--target needs a path}; shift ;;
    --pid) pid=${2:?--pid needs a process id}; shift ;;
    --log) log=${2:?--log needs a file}; shift ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done

say() {
  echo "$1"
  if [ -n "$log" ]; then
    printf '%s %s\n' "$(date -u +%Y-%m-%dT%H:%M:%SZ)" "$1" >> "$log" 2>/dev/null
  fi
}

start_target() {
  # The application keeps this installer's output (a supervising process may collect it).
  if [ "$restart" -eq 1 ]; then
    "$target" </dev/null &
  fi
}

# The updater's downloaded copy of this installer is not needed any more.
forget_download() {
  case "$0" in */updates/velkor-one-update-*) rm -f "$0" ;; esac
}

tmp=
fail() {
  [ -n "$tmp" ] && rm -f "$tmp"
  forget_download
  say "Velkor One @VERSION@ was not installed: $1; the previous version is kept"
  start_target
  exit 1
}

if [ "$passive" -eq 0 ]; then
  printf 'Install Velkor One @VERSION@ to %s? [y/N] ' "$target"
  read -r answer
  case "$answer" in y | Y | yes) ;; *) exit 1 ;; esac
fi

if [ -n "$pid" ]; then
  tries=0
  while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 300 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
fi

dir=$(dirname "$target")
mkdir -p "$dir" 2>/dev/null || fail "cannot create $dir"
tmp=$(mktemp "$dir/.velkor-one-install.XXXXXX" 2>/dev/null) || { tmp=; fail "cannot write to $dir"; }
payload=$(awk '/^__VELKOR_PAYLOAD__$/ { print NR + 1; exit }' "$0")
tail -n +"$payload" "$0" | gzip -dc > "$tmp" 2>/dev/null || fail "cannot unpack the new version into $dir"
chmod 755 "$tmp" || fail "cannot make $tmp executable"
reported=$("$tmp" --version 2>/dev/null) || reported=
[ "$reported" = "@VERSION@" ] || fail "the new executable reports version '$reported'"
mv -f "$tmp" "$target" 2>/dev/null || fail "cannot replace $target"
tmp=
say "Velkor One @VERSION@ installed to $target"
forget_download

start_target
exit 0
__VELKOR_PAYLOAD__
