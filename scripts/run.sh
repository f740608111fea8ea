#!/usr/bin/env bash
# Sets up (packages and build), then runs the client against the simulated devices of devsim/devices/demo.xml.
# A port of the device file that is taken already (a second demo world on this machine) is swapped for a free
# one; the ports the simulator took are printed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# RURIVI_RUN_STAGE: run an already built copy of the staged tree instead (no setup).
stage=${RURIVI_RUN_STAGE:-${BUILD_DIR:-$here/build}/stage}
devices=${RURIVI_DEVICES:-$here/devsim/devices/demo.xml}
# Everything but this script's own lines goes to a file: the setup's package and compiler lines, the
# simulator's start-up lines, the client's and the host's debug output.
log=${RURIVI_RUN_LOG:-$(dirname "$stage")/rurivi-run.log}
mkdir -p "$(dirname "$log")" 2>/dev/null || true
if ! : >"$log" 2>/dev/null; then
  echo "run: $log cannot be written; the output shows here"
  log=/dev/stderr
fi
show_log_end() {
  if [ "$log" != /dev/stderr ]; then tail -n 20 "$log" >&2; fi
}
if [ -z "${RURIVI_RUN_STAGE:-}" ]; then
  echo "run: setting up (packages, then the client's build: some minutes the first time); the output is in $log"
  if ! "$here/scripts/setup.sh" rurivi_run_tree >>"$log" 2>&1; then
    echo "run: the setup failed; the end of $log:" >&2
    show_log_end
    exit 1
  fi
fi

# A new installation: the client runs its first-run wizard (the dark skin) when Config.ini says so; a
# Config.ini that exists is the operator's and is never touched.
if [ ! -e "$stage/Organization/Config.ini" ]; then
  mkdir -p "$stage/Organization"
  printf '[Login]\nFirst=true\n\n[style]\nstyle=1\n' >"$stage/Organization/Config.ini"
  echo "run: a new installation: the client starts with its first-run wizard"
fi

work=$(mktemp -d)
devsim_pid=""
host_pid=""
cleanup() {
  # The host closes its window on TERM, and with it the client; then the simulator goes.
  if [ -n "$host_pid" ]; then kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null; fi
  if [ -n "$devsim_pid" ]; then kill "$devsim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# A copy of the device file in which every port that cannot be bound now is 0 (the simulator then takes a
# free one). Prints one line per port it gave up.
python3 - "$devices" "$work/devices.xml" <<'EOF'
import socket, sys
import xml.etree.ElementTree as tree

def taken(address, port, kind=socket.SOCK_STREAM):
    if port == 0:
        return False
    probe = socket.socket(socket.AF_INET, kind)
    try:
        probe.bind((address, port))
        return False
    except OSError:
        return True
    finally:
        probe.close()

document = tree.parse(sys.argv[1])
root = document.getroot()
places = [(root, "controlPort", "127.0.0.1", socket.SOCK_STREAM, "control"),
          (root, "searchPort", "127.0.0.1", socket.SOCK_DGRAM, "search"),
          (root, "accountPort", "127.0.0.1", socket.SOCK_STREAM, "account")]
for element in root.iter("P2PServer"):
    places += [(element, "port", "127.0.0.1", socket.SOCK_STREAM, "p2p"),
               (element, "statePort", "127.0.0.1", socket.SOCK_STREAM, "state")]
for element in root.iter("CloudService"):
    places.append((element, "port", "127.0.0.1", socket.SOCK_STREAM, "cloud"))
for element in root.iter("Device"):
    if element.get("online", "1") != "0":
        places.append((element, "port", element.get("address", "127.0.0.1"), socket.SOCK_STREAM,
                       "device " + element.get("name", "?")))
for element, attribute, address, kind, what in places:
    port = int(element.get(attribute, "0") or 0)
    if taken(address, port, kind):
        element.set(attribute, "0")
        print(f"run: {what} port {port} is taken; a free one is used instead")
document.write(sys.argv[2], encoding="utf-8", xml_declaration=True)
EOF

# The simulator prints its ports and then "ready".
"$stage/bin/rurivi-devsim" --devices "$work/devices.xml" >"$work/out" 2>>"$log" &
devsim_pid=$!
for _ in $(seq 1 1200); do
  grep -qx ready "$work/out" 2>/dev/null && break
  if ! kill -0 "$devsim_pid" 2>/dev/null; then
    echo "run: the simulator did not start; the end of $log:" >&2
    show_log_end
    exit 1
  fi
  sleep 0.1
done
grep -qx ready "$work/out" || { echo "run: the simulator is not ready" >&2; exit 1; }
control=$(awk '$1 == "control" { print $2 }' "$work/out")
servers=$(grep '^OK ' "$work/out" | sed 's/^OK //')
echo "run: simulator control $control, $servers"
awk '$1 == "device" && NF >= 7 { name = $2; for (i = 3; i <= NF - 5; ++i) name = name " " $i;
  print "run: device " name " on " $(NF - 4) ":" $(NF - 3) }' "$work/out"
search=$(sed -n 's/.*search=\([0-9]*\).*/\1/p' <<<"$servers")
account=$(sed -n 's/.*account=\([0-9]*\).*/\1/p' <<<"$servers")
export RURIVI_DEVSIM_SEARCH_PORT=$search
export RURIVI_DEVSIM_CLOUD=127.0.0.1:$account

if [ ! -x "$stage/bin/Rurivi" ]; then
  echo "run: the client is not built yet; playing the demo devices only (Ctrl-C ends)"
  wait "$devsim_pid"
  exit $?
fi
# The host plays the browser window: it starts the client and hands over the devices, with the ports the
# simulator took. Closing the host window ends the client; leaving this script ends the simulator.
python3 - "$work/devices.xml" "$work/out" "$work/host-devices.xml" <<'EOF'
import sys
import xml.etree.ElementTree as tree

# "device <name> <address> <port> channels=.. type=.. connections=..": the name may hold blanks.
ports = {}
for line in open(sys.argv[2], encoding="utf-8"):
    words = line.split()
    if len(words) >= 7 and words[0] == "device" and words[-3].startswith("channels="):
        ports[" ".join(words[1:-5])] = words[-4]
document = tree.parse(sys.argv[1])
for element in document.getroot().iter("Device"):
    if element.get("name") in ports:
        element.set("port", ports[element.get("name")])
document.write(sys.argv[3], encoding="utf-8", xml_declaration=True)
EOF
if [ -z "${DISPLAY:-}" ]; then
  echo "run: no X display (DISPLAY is not set): run this in a desktop session, or under xvfb-run" >&2
  exit 1
fi
# The client re-parents its window into the host's, which needs X11 (XWayland in a Wayland session).
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
# Without a runtime folder Qt warns and makes one of its own; the run gets a private one instead, where
# the client's control channel lies too.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 0700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime
fi
echo "run: the host window opens; log in as admin (a new installation first sets that password in its"
echo "run: first-run wizard), then double-click a channel of the organisation tree to see its live video."
echo "run: closing the host window ends the client and the simulator; their output is in $log"
# In the background, so that Ctrl-C or a TERM reaches this script's trap at once.
"$stage/bin/rurivi-host" --devices "$work/host-devices.xml" ${RURIVI_LANGUAGE:+--language "$RURIVI_LANGUAGE"} \
  >>"$log" 2>&1 &
host_pid=$!
status=0
wait "$host_pid" || status=$?
host_pid=""
if [ "$status" -ne 0 ]; then
  echo "run: the host ended with code $status; the end of $log:" >&2
  show_log_end
fi
exit "$status"
