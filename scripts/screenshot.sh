#!/usr/bin/env bash
# Regenerates the README pictures docs/screenshot.png and docs/explore.png (the explore
# mode, the mouse over the first maximum of the wave) from an example state, headless.
set -euo pipefail
cd "$(dirname "$0")/.."

state="${1:-examples/wave.state}"

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target funcplot_screenshot -j "$(nproc)"

mkdir -p docs
# Run from the source tree so that help.htm is where the program looks for it.
./build/tools/funcplot_screenshot --size 960x600 "$state" docs/screenshot.png
./build/tools/funcplot_screenshot --size 960x600 --explore 1.5708,3 "$state" docs/explore.png
echo "funcplot: wrote docs/screenshot.png and docs/explore.png from $state"
