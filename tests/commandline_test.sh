#!/usr/bin/env bash
# The program's own options answer without a display, Qt's own options change nothing of
# what the program reads, and wrong arguments end it with the usage and exit status 2
# before any window is made.
set -euo pipefail
program="${1:?usage: commandline_test.sh PROGRAM VERSION}"
version="${2:?usage: commandline_test.sh PROGRAM VERSION}"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/funcplot-commandline.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run ARGS...: status in $status, output in $scratch/out and $scratch/err; no display at
# all, so a window that were made would end the program with an error instead.
run() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C timeout 10 "$program" "$@" \
        >"$scratch/out" 2>"$scratch/err" || status=$?
}

run --help
[ "$status" -eq 0 ] || fail "--help gave exit status $status"
grep -q '^Usage: funcplot \[options\] \[FILE\]' "$scratch/out" || fail "--help prints no usage line"
[ ! -s "$scratch/err" ] || fail "--help printed errors: $(cat "$scratch/err")"
run -h
[ "$status" -eq 0 ] && cmp -s <("$program" --help) "$scratch/out" || fail "-h is not --help"

run --version
[ "$status" -eq 0 ] || fail "--version gave exit status $status"
[ "$(cat "$scratch/out")" = "funcplot $version" ] || fail "--version printed: $(cat "$scratch/out")"

# The same with Qt's own options before, between and after the program's.
run -platform offscreen --version
[ "$status" -eq 0 ] && [ "$(cat "$scratch/out")" = "funcplot $version" ] ||
    fail "-platform offscreen --version gave status $status and: $(cat "$scratch/out")"
run --help -platform offscreen
[ "$status" -eq 0 ] && cmp -s <("$program" --help) "$scratch/out" || fail "--help -platform is not --help"

# Wrong arguments are found once the application object has taken its options, which
# needs a window system: the offscreen one, named by Qt's own option.
for wrong in --no-such-option -q "one.state two.state" "-style fusion one.state two.state" \
    "-reverse --no-such-option"; do
    # shellcheck disable=SC2086
    run -platform offscreen $wrong
    [ "$status" -eq 2 ] || fail "'$wrong' gave exit status $status, not 2"
    grep -q '^Usage: funcplot' "$scratch/err" || fail "'$wrong' prints no usage on stderr"
    [ ! -s "$scratch/out" ] || fail "'$wrong' printed on stdout"
done
run -platform offscreen -style fusion one.state two.state
grep -q '^funcplot: .* 2$' "$scratch/err" || fail "-style fusion counted as files: $(cat "$scratch/err")"

# The texts follow the locale: English under an English one, as written under C.
LC_ALL=en_US.UTF-8 env -u DISPLAY "$program" --help >"$scratch/out" 2>&1 || true
grep -q 'State file to open after start-up' "$scratch/out" || fail "--help is not English under en_US"
LC_ALL=C env -u DISPLAY "$program" --help >"$scratch/out" 2>&1 || true
grep -q 'Файл состояния, который открыть после запуска' "$scratch/out" ||
    fail "--help under C is not as written"

[ "$failures" -eq 0 ] || exit 1
echo "command line checks passed"
