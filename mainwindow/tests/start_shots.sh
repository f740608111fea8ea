#!/usr/bin/env bash
# The real start under a private Xvfb: a copy of the staged tree with a prepared organisation folder,
# the client started by rurivi-host (which keeps its channel alive and shows it), a picture of the
# login dialog, the password typed and Login clicked, a picture of the main window inside the host.
# Not a test.   start_shots.sh BUILD-FOLDER OUT-FOLDER
set -u
build=$1; out=$2
run=$(mktemp -d)
cp -r "$build/stage/." "$run/"
rm -rf "$run/Organization"
QT_QPA_PLATFORM=offscreen "$build/tests/mainwindow_shots" prepare "$run/Organization" 2>/dev/null
printf '\n[style]\nstyle=1\n' >> "$run/Organization/Config.ini"
for n in $(seq 171 199); do [ -e /tmp/.X$n-lock ] || { disp=$n; break; }; done
Xvfb :$disp -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
sleep 1
export DISPLAY=:$disp QT_QPA_PLATFORM=xcb
"$run/bin/rurivi-host" --client "$run/bin/Rurivi" --name somename > "$out/start.log" 2>&1 & hpid=$!
sleep 5
import -window root "$out/start_login.png"
# The password field and the Login button of the centred 754 x 478 login dialog.
python3 "$(dirname "$0")/xkeys.py" click 949 460 type abcd1234 click 957 616
sleep 6
import -window root "$out/start_main.png"
xwininfo -root -tree > "$out/start_windows.txt"
kill $hpid; wait $hpid 2>/dev/null
kill $xpid; wait $xpid 2>/dev/null
rm -rf "$run"
