#!/usr/bin/env bash
# Sets up (packages and build), then runs the client against the simulated devices of devsim/devices/demo.xml.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
stage=${BUILD_DIR:-$here/build}/stage
devices=${RURIVI_DEVICES:-$here/devsim/devices/demo.xml}

if [ ! -x "$stage/bin/Rurivi" ]; then
  echo "run: the client is not built yet; playing the demo devices only (Ctrl-C ends)"
  exec "$stage/bin/rurivi-devsim" --devices "$devices"
fi

"$stage/bin/rurivi-devsim" --devices "$devices" &
devsim_pid=$!
trap 'kill "$devsim_pid" 2>/dev/null || true' EXIT
"$stage/bin/Rurivi" rurivi "${RURIVI_LANGUAGE:-en}"
