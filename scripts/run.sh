#!/usr/bin/env bash
# Sets up (packages and build), then runs the client against simulated devices.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
stage=${BUILD_DIR:-$here/build}/stage
if [ ! -x "$stage/bin/Rurivi" ]; then
  echo "run: the client is not built yet; the staged tree is in $stage"
  exit 0
fi
exec "$stage/bin/Rurivi" rurivi "${RURIVI_LANGUAGE:-en}"
