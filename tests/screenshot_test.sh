#!/usr/bin/env bash
# The screenshot tool renders an example state into a PNG of the asked size and refuses
# a state file that is not there.
set -euo pipefail
tool="${1:?usage: screenshot_test.sh TOOL SOURCE_DIR}"
source_dir="${2:?usage: screenshot_test.sh TOOL SOURCE_DIR}"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/funcplot-screenshot.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime"
cd "$source_dir"

"$tool" --size 1000x620 examples/wave.state "$scratch/shot.png"
# A PNG starts with its signature and the IHDR chunk, which holds width and height.
header="$(od -An -tx1 -N24 "$scratch/shot.png" | tr -d ' \n')"
[ "${header:0:16}" = 89504e470d0a1a0a ] || { echo "FAIL: not a PNG" >&2; exit 1; }
[ "${header:32:16}" = 000003e80000026c ] || { echo "FAIL: not 1000 x 620: ${header:32:16}" >&2; exit 1; }
[ "$(stat -c %s "$scratch/shot.png")" -gt 5000 ] || { echo "FAIL: picture too small to show a window" >&2; exit 1; }

status=0
"$tool" "$scratch/missing.state" "$scratch/none.png" 2>/dev/null || status=$?
[ "$status" -eq 2 ] || { echo "FAIL: a missing state gave exit status $status, not 2" >&2; exit 1; }
[ ! -e "$scratch/none.png" ] || { echo "FAIL: a picture was written for a missing state" >&2; exit 1; }
echo "screenshot checks passed"
