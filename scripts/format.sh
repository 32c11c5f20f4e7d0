#!/usr/bin/env bash
# Formats the C++ sources by .clang-format, or with --check lists the files that differ from it
# and fails. One clang-format version for everyone: another one formats some lines differently.
#   bash scripts/format.sh [--check] [CLANG_FORMAT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [[ ${1:-} == --check ]]; then
    check=1
    shift
fi
clang_format=${1:-$(command -v clang-format-14 || true)}
if [[ -z $clang_format ]]; then
    echo "clang-format-14 is not installed (apt-get install clang-format-14)" >&2
    exit 1
fi

cd "$root"
mapfile -t files < <(find src tests benchmarks tools -name '*.cpp' -o -name '*.h' | sort)
if ((check == 0)); then
    "$clang_format" -i "${files[@]}"
    exit 0
fi

differing=()
for file in "${files[@]}"; do
    if ! "$clang_format" --dry-run --Werror "$file" > /dev/null 2>&1; then
        differing+=("$file")
    fi
done
if ((${#differing[@]} > 0)); then
    printf '%s\n' "${differing[@]}"
    echo "${#differing[@]} file(s) differ from .clang-format: bash scripts/format.sh formats them"
    exit 1
fi
echo "${#files[@]} files follow .clang-format"
