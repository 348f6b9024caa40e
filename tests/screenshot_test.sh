#!/usr/bin/env bash
# The screenshot tool renders an example state into a PNG of the asked size, also in the
# explore mode, and refuses a state file that is not there.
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

# The explore mode over the wave's maximum: another picture of the same size.
"$tool" --size 1000x620 --explore 1.5708,3 examples/wave.state "$scratch/explore.png"
header="$(od -An -tx1 -N24 "$scratch/explore.png" | tr -d ' \n')"
[ "${header:32:16}" = 000003e80000026c ] || { echo "FAIL: explore picture not 1000 x 620" >&2; exit 1; }
! cmp -s "$scratch/shot.png" "$scratch/explore.png" || { echo "FAIL: --explore changed nothing" >&2; exit 1; }
status=0
"$tool" --explore here examples/wave.state "$scratch/bad.png" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || { echo "FAIL: a bad --explore gave exit status $status, not 1" >&2; exit 1; }

status=0
"$tool" "$scratch/missing.state" "$scratch/none.png" 2>/dev/null || status=$?
[ "$status" -eq 2 ] || { echo "FAIL: a missing state gave exit status $status, not 2" >&2; exit 1; }
[ ! -e "$scratch/none.png" ] || { echo "FAIL: a picture was written for a missing state" >&2; exit 1; }
echo "screenshot checks passed"
