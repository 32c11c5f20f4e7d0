#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. The build uses the default
# C++ compiler; CXX chooses another one, built in its own folder, for example
# CXX=clang++ bash scripts/test.sh (after apt-get install clang).
# With --sanitize the same build and tests run under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a folder of their own (build-tests-sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 [--sanitize]" >&2
    exit 2
}
sanitize=OFF
case $# in
    0) ;;
    1) [[ $1 == --sanitize ]] || usage; sanitize=ON ;;
    *) usage ;;
esac

bash scripts/deps.sh test

build=build-tests
[[ $sanitize == OFF ]] || build=build-tests-sanitize
if [[ -n ${CXX:-} ]]; then
    compiler=${CXX%% *}
    if ! command -v "$compiler" >/dev/null; then
        echo "CXX=$CXX: $compiler is not installed (for clang++: apt-get install clang)" >&2
        exit 1
    fi
    build=$build-$(basename "$compiler")
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKARO_BUILD_TESTS=ON \
    -DVELKARO_SANITIZE=$sanitize
# A package found here only because it was recommended would be missing on a fresh machine.
bash scripts/check-found-packages.sh "$build" test
cmake --build "$build"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600
