#!/bin/sh
# A running instance out of descriptors, beside the same instance at rest:
# its share of a core over 5 s, on a private display.
#   sh bench/out_of_descriptors.sh [runs]      (BUILD=folder picks the build, default build)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-5}
build=${BUILD:-build}
cmake --build "$build" --target bench_out_of_descriptors make_sample_pdf vellix > /dev/null
figures=$(tests/support/run-in-session.sh "./$build/bench/bench_out_of_descriptors" "$runs")
echo "$figures" | awk -v runs="$runs" 'BEGIN { printf "%-24s %8s %8s %8s   (%d runs; %% of a core over 5 s)\n", "figure", "median", "min", "max", runs }
                           { printf "%-24s %8s %8s %8s\n", $1, $2, $3, $4 }'
