#!/usr/bin/env bash
# Builds the Debian package of a build folder, unpacks it into a scratch root and checks
# that it holds the program with its data, depends on Qt 6, and that the unpacked program
# starts in its data folder and keeps running without printing anything.
set -euo pipefail
build_dir="$(cd "${1:?usage: package_test.sh BUILD_DIR SOURCE_DIR}" && pwd)"
source_dir="$(cd "${2:?usage: package_test.sh BUILD_DIR SOURCE_DIR}" && pwd)"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/funcplot-package.XXXXXX")"
program_pid=""
cleanup() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# cpack stages and writes everything below its output folder, so nothing in the build
# folder is touched and a second run cannot collide with this one.
if ! cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    echo "FAIL: cpack -G DEB" >&2
    exit 1
fi
shopt -s nullglob
debs=("$scratch"/out/*.deb)
shopt -u nullglob
if [ ${#debs[@]} -ne 1 ]; then
    echo "FAIL: expected one .deb, got ${#debs[@]}" >&2
    exit 1
fi
deb="${debs[0]}"
echo "package: $(basename "$deb")"

# Control fields.
[ "$(dpkg-deb -f "$deb" Package)" = funcplot ] || fail "package name is not funcplot"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6; do
    grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends does not name $lib"
done

grep -q 'qt6-translations-l10n' <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends does not name qt6-translations-l10n"

# Files.
root="$scratch/root"
dpkg -x "$deb" "$root"
data="$root/usr/share/funcplot"
[ -x "$root/usr/bin/funcplot" ] || fail "usr/bin/funcplot missing or not executable"
desktop="$root/usr/share/applications/funcplot.desktop"
icon="$root/usr/share/icons/hicolor/scalable/apps/funcplot.svg"
[ -f "$desktop" ] || fail "usr/share/applications/funcplot.desktop missing"
[ -f "$icon" ] && grep -q '<svg' "$icon" || fail "usr/share/icons/hicolor/scalable/apps/funcplot.svg missing or not SVG"
if [ -f "$source_dir/help.htm" ]; then
    cmp -s "$source_dir/help.htm" "$data/help.htm" || fail "usr/share/funcplot/help.htm missing or different"
fi
if [ -f "$source_dir/help_en.htm" ]; then
    cmp -s "$source_dir/help_en.htm" "$data/help_en.htm" || fail "usr/share/funcplot/help_en.htm missing or different"
fi
if [ -f "$source_dir/startup.state" ]; then
    cmp -s "$source_dir/startup.state" "$data/startup.state" || fail "usr/share/funcplot/startup.state missing or different"
fi
shopt -s nullglob
for example in "$source_dir"/examples/*.state; do
    name="$(basename "$example")"
    cmp -s "$example" "$data/examples/$name" || fail "usr/share/funcplot/examples/$name missing or different"
done
shopt -u nullglob
stray="$(cd "$root" && find . -type f ! -path './usr/bin/funcplot' ! -path './usr/share/funcplot/*' \
    ! -path './usr/share/doc/funcplot/*' ! -path './usr/share/applications/funcplot.desktop' \
    ! -path './usr/share/icons/hicolor/scalable/apps/funcplot.svg' \
    ! -path './usr/share/mime/packages/funcplot.xml')"
[ -z "$stray" ] || fail "unexpected files in the package: $stray"

# The desktop entry starts the program in the installed data folder, where help.htm is.
if [ -f "$desktop" ]; then
    grep -qx 'Path=/usr/share/funcplot' "$desktop" || fail "desktop entry Path= is not /usr/share/funcplot"
    grep -qx 'Exec=funcplot %f' "$desktop" || fail "desktop entry Exec= is not funcplot %f"
    grep -qx 'Icon=funcplot' "$desktop" || fail "desktop entry Icon= is not funcplot"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$desktop" || fail "desktop-file-validate"
    else
        fail "desktop-file-validate not found; bash scripts/setup.sh installs desktop-file-utils"
    fi
fi

# State files have their type, and the desktop entry opens that type.
source "$source_dir/tests/mime_checks.sh"
check_state_mime_type "$root/usr/share" "$scratch/mime-check"

# The unpacked program, started the way the desktop entry starts it.
if [ -x "$root/usr/bin/funcplot" ]; then
    mkdir -m 700 "$scratch/runtime"
    log="$scratch/run.log"
    (cd "$data" && exec env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/runtime" \
        "$root/usr/bin/funcplot") >"$log" 2>&1 &
    program_pid=$!
    sleep 3
    if kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
        program_pid=""
    else
        status=0
        wait "$program_pid" || status=$?
        program_pid=""
        fail "the installed program ended within 3 s (exit status $status)"
    fi
    # The offscreen platform itself says once that it cannot pass size hints on to a
    # window system; it has none. Anything else the program prints is a fault.
    grep -vxF 'This plugin does not support propagateSizeHints()' "$log" >"$log.rest" || true
    if [ -s "$log.rest" ]; then
        cat "$log" >&2
        fail "the installed program printed output"
    fi
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "package checks passed"
