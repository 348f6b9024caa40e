#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite headless: the release build,
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# bounded run of every fuzzer.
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

bash scripts/fuzz.sh 60
