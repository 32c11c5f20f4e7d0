#!/usr/bin/env bash
# Cross-builds the program and velkaro-cipher for 64-bit Windows into build-windows/, with the
# project's own CMake, the MinGW toolchain file and the prefix of scripts/windows/toolchain.sh
# (built first, or taken from the cache at once when it is whole).
#
# usage: build.sh [--prefix DIR] [--jobs N] [--tests]
#   --prefix DIR  a whole toolchain prefix to use as it is (default: what toolchain.sh gives)
#   --jobs N      parallel jobs for the toolchain and the program (default: the number of cores)
#   --tests       the test programs too, for CTest to run under Wine in build-windows/
#
# The executables: build-windows/src/velkaro.exe and build-windows/tools/velkaro-cipher.exe.
set -euo pipefail
exec </dev/null

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$repo/build-windows

usage() {
    echo "usage: $0 [--prefix DIR] [--jobs N] [--tests]" >&2
    exit 2
}

prefix=""
jobs=$(nproc)
tests=OFF
while [[ $# -gt 0 ]]; do
    case "$1" in
        --prefix) [[ $# -ge 2 ]] || usage; prefix=$2; shift 2 ;;
        --jobs) [[ $# -ge 2 && $2 =~ ^[1-9][0-9]*$ ]] || usage; jobs=$2; shift 2 ;;
        --tests) tests=ON; shift ;;
        *) usage ;;
    esac
done

if [[ -z $prefix ]]; then
    prefix=$("$here/toolchain.sh" --jobs "$jobs" | tail -n 1)
fi
[[ -f $prefix/.complete ]] || { echo "build.sh: $prefix is not a whole toolchain (no .complete)" >&2; exit 1; }

started=$SECONDS
echo "[build] configuring $build against $prefix" >&2
# The host rcc compresses resources with zstd, which the Windows QtCore cannot read.
cmake -S "$repo" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/windows/mingw-w64-x86_64.cmake" \
    -DVELKARO_MINGW_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_AUTORCC_OPTIONS=--no-zstd \
    -DVELKARO_BUILD_TESTS=$tests \
    -DVELKARO_WERROR=ON >&2
echo "[build] building" >&2
if [[ $tests == ON ]]; then
    cmake --build "$build" --parallel "$jobs" >&2
else
    cmake --build "$build" --parallel "$jobs" --target velkaro velkaro-cipher >&2
fi
for exe in "$build/src/velkaro.exe" "$build/tools/velkaro-cipher.exe"; do
    [[ -f $exe ]] || { echo "build.sh: $exe was not built" >&2; exit 1; }
done
echo "[build] built in $((SECONDS - started)) s" >&2
printf '%s\n' "$build/src/velkaro.exe" "$build/tools/velkaro-cipher.exe"
