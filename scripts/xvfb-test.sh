#!/usr/bin/env bash
# Runs a test program under an X server of its own: xvfb-test.sh [Xvfb options ...] -- program [arguments ...]
# Xvfb picks a free display itself (-displayfd), so tests started side by side never race for one number,
# as xvfb-run -a does when two pick the same free number at once.
set -u
opts=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do opts+=("$1"); shift; done
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || { echo "usage: xvfb-test.sh [Xvfb options] -- program [arguments]" >&2; exit 2; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/rurivi-xvfb.XXXXXX")
xpid=""
finish() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$dir"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

mkfifo "$dir/display"
# -noreset: the server stays up between clients (a reset refuses connections for a moment).
Xvfb -displayfd 3 -nolisten tcp -noreset "${opts[@]}" 3>"$dir/display" 2>"$dir/xvfb.log" &
xpid=$!
display=""
read -r -t 60 display <"$dir/display"
if [ -z "$display" ]; then
  echo "xvfb-test: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"
unset XAUTHORITY
"$@"
