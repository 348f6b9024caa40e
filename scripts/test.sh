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
# not built for it (tests/tsan.supp). The targets are read from the tsan
# preset's test filter, so that every test it runs is built.
tsan_tests=$(sed -n 's/.*"include": { "name": "\(tst_[^"]*\)".*/\1/p' CMakePresets.json | tr '|' ' ')
cmake --preset tsan >/dev/null
# shellcheck disable=SC2086
cmake --build --preset tsan -j "$jobs" --target $tsan_tests
ctest --preset tsan -j "$jobs"

bash scripts/fuzz.sh 60
