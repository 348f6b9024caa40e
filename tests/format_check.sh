#!/usr/bin/env bash
# Fails when a C++ source of the repository differs from what clang-format makes of it,
# and lists those files with the command that fixes them.
set -euo pipefail
source_dir="${1:?usage: format_check.sh SOURCE_DIR}"
cd "$source_dir"

if ! command -v clang-format >/dev/null; then
    echo "clang-format not found; bash scripts/setup.sh installs it" >&2
    exit 1
fi

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # Tracked files and new ones that are not ignored, so a file is checked before its commit.
    while IFS= read -r -d '' f; do
        [ -f "$f" ] && files+=("$f")
    done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
else
    while IFS= read -r -d '' f; do
        files+=("${f#./}")
    done < <(find . \( -name '.git' -o -name 'build*' \) -prune -o \
        -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
fi

unformatted=()
for f in "${files[@]}"; do
    if ! clang-format --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
        unformatted+=("$f")
    fi
done

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "not formatted with the repository's .clang-format:" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    echo "fix with: clang-format -i ${unformatted[*]}" >&2
    exit 1
fi
echo "${#files[@]} C++ files formatted"
