#!/bin/sh
# A running instance: later launches handed over to it, beside launches that
# start a fresh one, its memory with 1, 5 and 10 windows, and one window of a
# fresh instance beside one after 100 windows have come and gone, on a
# private display.
#   sh bench/second_launch.sh [runs]      (BUILD=folder picks the build, default build)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-7}
build=${BUILD:-build}
cmake --build "$build" --target bench_second_launch make_sample_pdf vellix > /dev/null
figures=$(tests/support/run-in-session.sh "./$build/bench/bench_second_launch" "$runs")
echo "$figures" | awk -v runs="$runs" 'BEGIN { printf "%-16s %10s %10s %10s   (%d runs; ms, or MiB for pss)\n", "figure", "median", "min", "max", runs }
                           { printf "%-16s %10s %10s %10s\n", $1, $2, $3, $4 }'
