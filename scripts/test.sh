#!/usr/bin/env bash
# Sets up (packages and build), checks that no include runs up the layers (scripts/layers.py), then runs
# every test; the concurrency tests run again under ThreadSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
python3 "$here/scripts/layers.py" "$here"
build_dir=${BUILD_DIR:-$here/build}
(cd "$build_dir" && ctest --output-on-failure -j "$(nproc)" --timeout 600)

if [ "${RURIVI_SKIP_TSAN:-0}" != 1 ]; then
  tsan_dir=${build_dir}-tsan
  cmake -S "$here" -B "$tsan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRURIVI_SANITIZE=thread \
    $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache) >/dev/null
  cmake --build "$tsan_dir" -j "$(nproc)" --target rurivi_sanitize_tests
  (cd "$tsan_dir" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$here/scripts/tsan.supp" \
    ctest --output-on-failure -j "$(nproc)" --timeout 600 -L sanitize --no-tests=ignore)
fi
