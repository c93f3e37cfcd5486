#!/bin/sh
# Installs what is missing, builds Vellix and opens a sample PDF made by the
# project's own tool.
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-deps.sh
sh scripts/build.sh --no-tests
./build/make_sample_pdf build/sample.pdf 3
exec ./build/vellix build/sample.pdf
