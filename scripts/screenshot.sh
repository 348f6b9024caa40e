#!/usr/bin/env bash
# Regenerates the README picture docs/screenshot.png from an example state, headless.
set -euo pipefail
cd "$(dirname "$0")/.."

state="${1:-examples/wave.state}"

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target funcplot_screenshot -j "$(nproc)"

mkdir -p docs
# Run from the source tree so that help.htm is where the program looks for it.
./build/tools/funcplot_screenshot --size 960x600 "$state" docs/screenshot.png
echo "funcplot: wrote docs/screenshot.png from $state"
