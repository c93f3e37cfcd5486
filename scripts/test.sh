#!/bin/sh
# Installs what is missing, builds Vellix with its tests and runs them all,
# fuzzes every decoder of outside input for a short while, then builds the
# program and its tests again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs there every test that runs our code
# (see README, Reliability). Tests that need a display start private X
# servers of their own. Every step runs whatever an earlier one found; the
# status is a failure when any of them failed, and the last lines say which.
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-deps.sh --tests
sh scripts/build.sh

failed=""
ctest --test-dir build --output-on-failure --parallel 2 || failed="$failed plain-tests"
# A finding names its target and keeps its input (see scripts/fuzz.sh).
sh scripts/fuzz.sh 10 || failed="$failed fuzzing"

sh scripts/build.sh --sanitize
# Any finding of the sanitizers fails its test (see tests/CMakeLists.txt).
ctest --test-dir build-sanitize --output-on-failure --parallel 2 || failed="$failed sanitized-tests"

if [ -n "$failed" ]; then
  echo "FAILED:$failed"
  exit 1
fi
echo "all passed: plain tests, fuzzing, sanitized tests"
