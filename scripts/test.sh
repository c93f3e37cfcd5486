#!/bin/sh
# Installs what is missing, builds Vellix with its tests and runs them all,
# then builds them again with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs them all there too. Tests that need a display start private X
# servers of their own. Fails when either run has a failing test.
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-deps.sh --tests
sh scripts/build.sh
# Every decoder of outside input, fuzzed for a short while.
sh scripts/fuzz.sh 10
plain=0
ctest --test-dir build --output-on-failure --parallel 2 || plain=$?

sh scripts/build.sh --sanitize
if [ "$plain" -ne 0 ]; then echo "Tests of ./build FAILED; the sanitized build's follow."; fi
# Any finding of the sanitizers fails its test (see tests/CMakeLists.txt).
ctest --test-dir build-sanitize --output-on-failure --parallel 2 || exit $?
exit "$plain"
