#!/bin/sh
# Velkor One @VERSION@ installer for Linux: this script followed by the gzip-compressed host
# executable. It replaces the installed executable in one rename, so a running copy keeps
# working until it ends.
#
#   installer [--passive] [--target PATH] [--pid PID] [--restart]
#
#   --passive   no questions (how the application's updater runs it)
#   --target    the executable to replace (default /opt/velkor-one/velkor-one)
#   --pid       wait until this process (the application being updated) has ended
#   --restart   start the application again when done
set -eu

target=/opt/velkor-one/velkor-one
passive=0
restart=0
pid=
while [ $# -gt 0 ]; do
  case "$1" in
    --passive) passive=1 ;;
    --restart) restart=1 ;;
    --target) target=${2:?--target needs a path}; shift ;;
    --pid) pid=${2:?--pid needs a process id}; shift ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done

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
mkdir -p "$dir"
tmp=$(mktemp "$dir/.velkor-one-install.XXXXXX")
trap 'rm -f "$tmp"' EXIT
payload=$(awk '/^__VELKOR_PAYLOAD__$/ { print NR + 1; exit }' "$0")
tail -n +"$payload" "$0" | gzip -dc > "$tmp"
chmod 755 "$tmp"
mv -f "$tmp" "$target"
trap - EXIT
echo "Velkor One @VERSION@ installed to $target"
# The updater's downloaded copy of this installer is not needed any more.
case "$0" in "${TMPDIR:-/tmp}"/velkor-one-update-*) rm -f "$0" ;; esac

if [ "$restart" -eq 1 ]; then
  nohup "$target" >/dev/null 2>&1 &
fi
exit 0
__VELKOR_PAYLOAD__
