#!/bin/sh
# Launch to first page, and memory once it is drawn: Vellix beside other PDF
# viewers from Debian, each run several times on a private display.
#   sh bench/startup.sh [runs]
set -eu
cd "$(dirname "$0")/.."
runs=${1:-5}

# The viewers to compare with; installed here, never by the program's scripts.
DEBIAN_FRONTEND=noninteractive apt-get install -y -q mupdf evince > /dev/null
cmake --build build --target bench_first_page make_sample_pdf vellix > /dev/null
sample=$(mktemp -d)/sample.pdf
./build/make_sample_pdf "$sample" 3

measure() {
  tests/support/run-in-session.sh ./build/bench/bench_first_page "$runs" "$@"
}

printf '%-10s %12s %12s %12s\n' viewer "window (ms)" "page 1 (ms)" "memory (MiB)"
set -- "vellix:$(measure 'sample.pdf' ./build/vellix "$sample")" \
       "mupdf:$(measure 'sample.pdf' /usr/bin/mupdf "$sample")" \
       "evince:$(measure 'sample' /usr/bin/evince "$sample")"
base=""
for row in "$@"; do
  name=${row%%:*}
  figures=${row#*:}
  # shellcheck disable=SC2086
  set -- $figures
  printf '%-10s %12s %12s %12s' "$name" "$1" "$2" "$3"
  if [ -z "$base" ]; then
    base="$2 $3"
    echo
  else
    echo "$base $2 $3" | awk '{ printf "   vellix/%s: page 1 x%.2f, memory x%.2f\n", "'"$name"'", $1 / $3, $2 / $4 }'
  fi
done
