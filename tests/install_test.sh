#!/usr/bin/env bash
# Installs a build folder into a scratch prefix and checks the layout, and that the
# desktop entry points Path= at the data folder of that very prefix.
set -euo pipefail
build_dir="$(cd "${1:?usage: install_test.sh BUILD_DIR}" && pwd)"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/funcplot-install.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix with space"

if ! cmake --install "$build_dir" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
for f in bin/funcplot share/applications/funcplot.desktop \
    share/icons/hicolor/scalable/apps/funcplot.svg; do
    [ -f "$prefix/$f" ] || { echo "FAIL: $f not installed" >&2; failures=$((failures + 1)); }
done
desktop="$prefix/share/applications/funcplot.desktop"
if [ -f "$desktop" ] && ! grep -qxF "Path=$prefix/share/funcplot" "$desktop"; then
    echo "FAIL: Path= does not name $prefix/share/funcplot:" >&2
    grep '^Path=' "$desktop" >&2 || true
    failures=$((failures + 1))
fi
# A first start from the entry loads the shipped state beside the help page.
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
if [ -f "$source_dir/startup.state" ] && ! cmp -s "$source_dir/startup.state" "$prefix/share/funcplot/startup.state"; then
    echo "FAIL: share/funcplot/startup.state missing or different" >&2
    failures=$((failures + 1))
fi
# State files have their type, and the desktop entry opens that type.
source "$(dirname "$0")/mime_checks.sh"
check_state_mime_type "$prefix/share" "$scratch/mime-check"
# The entry written at install time is listed for uninstalling like every other file.
if ! grep -qxF "$desktop" "$build_dir/install_manifest.txt"; then
    echo "FAIL: the desktop entry is not in install_manifest.txt" >&2
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "install checks passed"
