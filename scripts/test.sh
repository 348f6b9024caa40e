#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite headless: the release build,
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, the
# tracing tests under ThreadSanitizer, and a bounded run of every fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

source scripts/sanitizers.sh
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

# The tracing tests under ThreadSanitizer: only those, as Debian's Qt is
# not built for it (tests/tsan.supp). The targets are the tsan preset's
# test filter in CMakePresets.json.
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target tst_traceworker tst_functionvis_tracing tst_curvetracer tst_explorepins
ctest --preset tsan -j "$jobs"

bash scripts/fuzz.sh 60
