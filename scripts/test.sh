#!/usr/bin/env bash
# Sets up (packages and build), then runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build_dir=${BUILD_DIR:-$here/build}
cd "$build_dir"
ctest --output-on-failure -j "$(nproc)" --timeout 600
