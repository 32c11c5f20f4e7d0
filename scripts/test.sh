#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. The build uses the default
# C++ compiler; CXX chooses another one, built in its own folder, for example
# CXX=clang++ bash scripts/test.sh (after apt-get install clang).
# Then the Windows side (scripts/windows/test.sh): the MinGW toolchain from its cache or built
# from Debian's sources, the program cross-built, VelkaroSetup.exe, and its checks under Wine.
# With --sanitize the same Linux build and tests run under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a folder of their own (build-tests-sanitize), and nothing for
# Windows; --linux-only leaves the Windows side out.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 [--sanitize | --linux-only]" >&2
    exit 2
}
sanitize=OFF
windows=true
case $# in
    0) ;;
    1)
        case $1 in
            --sanitize) sanitize=ON; windows=false ;;
            --linux-only) windows=false ;;
            *) usage ;;
        esac
        ;;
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

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKARO_BUILD_TESTS=ON -DVELKARO_BUILD_BENCHMARKS=ON \
    -DVELKARO_SANITIZE=$sanitize -DVELKARO_WERROR=ON
# A package found here only because it was recommended would be missing on a fresh machine.
bash scripts/check-found-packages.sh "$build" test
cmake --build "$build"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600)
if $windows; then
    bash scripts/windows/test.sh
fi
