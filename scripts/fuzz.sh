#!/bin/sh
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for SECONDS (default 10) on its
# corpus in fuzz/corpus/<target>, which it grows in a copy of its own. Every
# target runs, whatever another found; a finding is kept as
# build-fuzz/<target>-crash-... (or -leak-, -timeout-, -oom-) and named with
# its target, and the status is a failure.
#   sh scripts/fuzz.sh [seconds]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-10}
out=build-fuzz
mkdir -p "$out"
flags="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined"
includes="-Ishell/include -Ishell/src -Ihost/src/lib $(pkg-config --cflags glib-2.0)"
glib=$(pkg-config --libs glib-2.0)

build() {
  name=$1
  shift
  # shellcheck disable=SC2086
  clang++-14 $flags $includes "fuzz/$name.cpp" "$@" $glib -o "$out/$name"
}

build launch_message_fuzz shell/src/launch_message.cpp
build file_url_fuzz shell/src/origin.cpp shell/src/path_text.cpp
build file_scope_fuzz shell/src/glob.cpp
build pdf_argument_fuzz host/src/lib/pdf_argument.cpp shell/src/path_text.cpp
build command_arguments_fuzz shell/src/command_call.cpp
build external_link_fuzz shell/src/external_link.cpp shell/src/origin.cpp

passed=0
failed=0
failing=""
for target in launch_message_fuzz file_url_fuzz file_scope_fuzz pdf_argument_fuzz command_arguments_fuzz external_link_fuzz; do
  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  cp fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  if "$out/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$out/$target-" \
      "$corpus" > "$out/$target.log" 2>&1; then
    passed=$((passed + 1))
    echo "$target: $(grep -E '^#[0-9]+' "$out/$target.log" | tail -1)"
  else
    failed=$((failed + 1))
    failing="$failing $target"
    echo "$target FAILED: a finding, kept as:"
    grep -E "^artifact_prefix|Test unit written to" "$out/$target.log" || echo "  (no input kept; see $out/$target.log)"
    tail -40 "$out/$target.log"
  fi
done
echo "fuzz targets: $passed clean, $failed failing${failing:+:$failing}"
[ "$failed" -eq 0 ]
