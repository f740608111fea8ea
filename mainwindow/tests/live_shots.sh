#!/usr/bin/env bash
# Live video in the real client under a private Xvfb: a copy of the staged tree whose organisation
# folder holds an administrator and the demo devices (own address and port), rurivi-devsim with the
# demo devices, rurivi-host starting Rurivi; the password typed, Login clicked, IPC-Gate double
# clicked in the live view's tree; pictures of the login dialog and the playing live view.
# Not a test.   live_shots.sh BUILD-FOLDER OUT-FOLDER STYLE (1 dark, 2 light)
set -u
build=$1; out=$2; style=$3
src=$(cd "$(dirname "$0")/../.." && pwd)
keys="python3 $src/mainwindow/tests/xkeys.py"
run=$(mktemp -d)
cp -r "$build/stage/." "$run/"
rm -rf "$run/Organization"
QT_QPA_PLATFORM=offscreen "$build/tests/mainwindow_shots" prepare "$run/Organization" "$src/devsim/devices/demo.xml" 2>/dev/null
printf '\n[style]\nstyle=%s\n' "$style" >> "$run/Organization/Config.ini"
for n in $(seq 171 199); do [ -e /tmp/.X$n-lock ] || { disp=$n; break; }; done
Xvfb :$disp -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
sleep 1
export DISPLAY=:$disp QT_QPA_PLATFORM=xcb
"$run/bin/rurivi-devsim" --devices "$src/devsim/devices/demo.xml" > "$out/live_devsim.log" 2>&1 & dpid=$!
sleep 2
"$run/bin/rurivi-host" > "$out/live_host.log" 2>&1 & hpid=$!
sleep 7
import -window root "$out/live_login_$style.png"
# The password field and the Login button of the centred login dialog, then IPC-Gate in the tree.
$keys click 949 460 type abcd1234 click 957 616
sleep 6
$keys click 86 185 click 86 185
sleep 6
import -window root "$out/live_video_$style.png"
kill $hpid; wait $hpid 2>/dev/null
kill $dpid; wait $dpid 2>/dev/null
kill $xpid; wait $xpid 2>/dev/null
rm -rf "$run"
