#!/bin/sh
# Configures and builds Vellix in ./build; with --no-tests, the program only;
# with --sanitize, the program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, unoptimised, in ./build-sanitize.
set -eu
cd "$(dirname "$0")/.."

case "${1:-}" in
  --no-tests)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLIX_TESTS=OFF
    dir=build
    ;;
  --sanitize)
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVELLIX_TESTS=ON -DVELLIX_SANITIZE=ON
    dir=build-sanitize
    ;;
  *)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLIX_TESTS=ON
    dir=build
    ;;
esac
cmake --build "$dir" --parallel "$(nproc)"
