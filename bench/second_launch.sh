#!/bin/sh
# A later launch handed over to the running instance, beside a launch that
# starts a fresh one, on a private display.
#   sh bench/second_launch.sh [runs]      (BUILD=folder picks the build, default build)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-7}
build=${BUILD:-build}
cmake --build "$build" --target bench_second_launch make_sample_pdf vellix > /dev/null
exec tests/support/run-in-session.sh "./$build/bench/bench_second_launch" "$runs"
