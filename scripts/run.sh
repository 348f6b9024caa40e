#!/usr/bin/env bash
# Sets up, builds and starts the plotter from the source tree, where help.htm lives.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target funcplot -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "funcplot: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run it under a virtual one: xvfb-run -a bash scripts/run.sh" >&2
    exit 1
fi
exec ./build/funcplot "$@"
