#!/bin/sh
# Configures and builds Vellix in ./build; with --no-tests, the program only.
set -eu
cd "$(dirname "$0")/.."

tests=ON
[ "${1:-}" = "--no-tests" ] && tests=OFF
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLIX_TESTS=$tests
cmake --build build --parallel "$(nproc)"
