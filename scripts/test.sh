#!/bin/sh
# Installs what is missing, builds Vellix with its tests and runs them all.
# Tests that need a display start private X servers of their own.
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-deps.sh --tests
sh scripts/build.sh
# Every decoder of outside input, fuzzed for a short while.
sh scripts/fuzz.sh 10
ctest --test-dir build --output-on-failure --parallel 2
