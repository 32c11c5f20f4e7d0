#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Arguments go to the program
# (for example --data-dir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKARO_BUILD_TESTS=OFF
cmake --build build --target velkaro velkaro-cipher
exec build/src/velkaro "$@"
