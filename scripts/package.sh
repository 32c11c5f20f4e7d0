#!/usr/bin/env bash
# Installs what is missing, builds the program for release and makes its Debian package,
# build-package/velkaro_<version>_<architecture>.deb, to install with
# sudo apt-get install ./build-package/velkaro_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKARO_BUILD_TESTS=OFF
cmake --build build-package
cd build-package
cpack -G DEB
