#!/bin/sh
# The performance table: launch to page 1 and memory of Vellix beside a bare
# web view of the same engine and other PDF viewers from Debian, on a small
# and a big PDF; later launches into a running instance and its memory with
# more windows; a drop, the open dialog and a reload in a running window; the
# PDF check of a 2 GiB file; and the stages of a cold start.
# Every viewer runs on a private display, and nothing it started outlives it.
#   sh bench/startup.sh [runs]      (default 5; prints Markdown tables)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-5}
case $runs in
  '' | *[!0-9]* | 0) echo "usage: sh bench/startup.sh [runs]" >&2; exit 2 ;;
esac

fail() {
  echo "bench/startup.sh: $*" >&2
  exit 1
}
note() {
  echo "$*" >&2
}

for tool in cmake Xvfb dpkg-query; do
  command -v "$tool" > /dev/null || fail "$tool is missing; sh scripts/install-deps.sh --tests installs what the benchmark needs"
done
[ -f build/CMakeCache.txt ] || fail "build/ is not configured; sh scripts/build.sh builds it"
grep -q '^VELLIX_TESTS:BOOL=ON$' build/CMakeCache.txt ||
  fail "build/ was configured without tests, and the benchmark's programs are built with them; sh scripts/build.sh builds it so"

work=$(mktemp -d /tmp/vellix-bench.XXXXXX)
# Every process started on the benchmark's private displays inherits the
# run's mark, so that none outlives the run unseen, even one that left its
# process group.
session() {
  STARTUP_BENCH_RUN=$work tests/support/run-in-session.sh "$@"
}
clean_up() {
  grep -lzxF "STARTUP_BENCH_RUN=$work" /proc/[0-9]*/environ 2> /dev/null | while read -r environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    note "ending $(cat "/proc/$pid/comm" 2> /dev/null) ($pid), which a viewer left running"
    kill -KILL "$pid" 2> /dev/null || true
  done
  rm -rf "$work"
}
trap clean_up EXIT
trap 'exit 130' INT TERM

# The viewers to compare with, and qpdf for a linearized document; installed
# here, never by the program's scripts.
peers="mupdf zathura zathura-pdf-poppler evince qpdf"
missing=""
for package in $peers; do
  dpkg-query -W -f '${Status}\n' "$package" 2> /dev/null | grep -q '^install ok installed$' || missing="$missing $package"
done
if [ -n "$missing" ]; then
  note "installing$missing"
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing > "$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "could not install$missing"; }
fi
# The X11 viewer itself: /usr/bin/mupdf is a shell script that runs it.
mupdf=/usr/lib/mupdf/mupdf-x11
for viewer in "$mupdf" /usr/bin/zathura /usr/bin/evince; do
  [ -x "$viewer" ] || fail "$viewer is missing after installing $peers"
done

note "building the benchmark's programs in build/, and Vellix with stage times in build-stages/"
cmake --build build --parallel "$(nproc)" --target vellix vellix_switched make_sample_pdf bench_first_page \
  bench_second_launch bench_gestures bench_file_stream bench_webkit_embed drag_source > "$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; fail "the build failed"; }
# The stage times are a build of their own, never the normal one.
{ cmake -S . -B build-stages -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLIX_TESTS=OFF -DVELLIX_STAGE_TIMES=ON &&
  cmake --build build-stages --parallel "$(nproc)" --target vellix; } > "$work/build-stages.log" 2>&1 ||
  { tail -n 40 "$work/build-stages.log" >&2; fail "the build with stage times failed"; }

small="$work/small.pdf"
big="$work/big.pdf"
./build/make_sample_pdf "$small" 2 || fail "could not write $small"
# 1000 pages of 192 KiB of noise each: about 190 MiB; the last page's block
# is green, for the jump to it. Beside it, the same linearized, and one whose
# pages hang from the root of a flat tree, each with its objects, so that the
# engine's viewer reads every page before the last to open it.
./build/make_sample_pdf "$big" 1000 --images --green-last || fail "could not write $big"
qpdf --linearize "$big" "$work/linearized.pdf" || fail "could not linearize $big"
./build/make_sample_pdf "$work/flat.pdf" 1000 --images --green-last --flat || fail "could not write flat.pdf"

# first_page's figures for one viewer and document, into $work/<key>.
measure() {
  key=$1
  shift
  note "timing $key ($runs runs)"
  session ./build/bench/bench_first_page "$@" > "$work/$key" || fail "timing $key failed"
}

for document in small big; do
  pdf="$work/$document.pdf"
  measure "vellix-$document" "$runs" "$document.pdf" ./build/vellix "$pdf"
  measure "embed-$document" "$runs" "$document.pdf" ./build/bench/bench_webkit_embed "$pdf"
  measure "mupdf-$document" "$runs" "$document.pdf" "$mupdf" "$pdf"
  measure "zathura-$document" "$runs" "$document.pdf" /usr/bin/zathura "$pdf"
  measure "evince-$document" "$runs" "$document.pdf" /usr/bin/evince "$pdf"
  measure "stages-$document" --stages "$runs" "$document.pdf" ./build-stages/vellix "$pdf"
done
# The viewer left to start its worker itself as it opens the document: the
# tests' own build of the program with its switch.
note "timing vellix-worker-late-small ($runs runs)"
VELLIX_TEST_SWITCHES=viewer-worker-late session ./build/bench/bench_first_page "$runs" small.pdf \
  ./build/vellix_switched "$small" > "$work/vellix-worker-late-small" || fail "timing vellix-worker-late-small failed"
# Without a GPU the program keeps GTK from loading the system's GL driver;
# a renderer named in the environment keeps GTK as it is, driver included.
note "timing stages-gl-small ($runs runs)"
GSK_RENDERER=cairo session ./build/bench/bench_first_page --stages "$runs" small.pdf ./build-stages/vellix "$small" \
  > "$work/stages-gl-small" || fail "timing stages-gl-small failed"
# The big documents read by range, as the program does, and whole, as the
# engine reads them itself: the tests' own build of the program with its
# switch that takes the viewer for one of another version.
for document in big linearized flat; do
  pdf="$work/$document.pdf"
  measure "range-$document" --last-page "$runs" "$document.pdf" ./build/vellix "$pdf"
  note "timing whole-$document ($runs runs)"
  VELLIX_TEST_SWITCHES=viewer-version-unknown session ./build/bench/bench_first_page --last-page "$runs" \
    "$document.pdf" ./build/vellix_switched "$pdf" > "$work/whole-$document" || fail "timing whole-$document failed"
done
note "timing later launches and weighing windows ($runs runs)"
session ./build/bench/bench_second_launch "$runs" "$small" > "$work/instance" ||
  fail "timing later launches failed"
note "timing a drop, the open dialog and a reload ($runs runs)"
session ./build/bench/bench_gestures "$runs" ./build/vellix ./build/tests/program/drag_source \
  > "$work/gestures" || fail "timing the gestures failed"
note "checking a 2 GiB file"
session ./build/bench/bench_file_stream > "$work/file" 2> "$work/file.log" ||
  { cat "$work/file.log" >&2; fail "checking a 2 GiB file failed"; }

# Each stage of a cold start that the table shows, with its words.
stages="toolkit-started|the shell's windows' half loaded and started
gtk-initialised|GTK initialised
web-context-made|web context made
web-process-started|web process started
load-started|page load started
load-committed|page load committed
load-finished|page load finished
call-received|the page's first call arrives
command-handled|check_file done (the program's first command)
file-requested|the embed's file request arrives
file-served|its last byte served
first-paint|page 1 drawn (screenshot)"

# Fails unless the figures of $work/<key> hold every figure named.
require() {
  figures=$1
  shift
  for figure in "$@"; do
    grep -q "^$figure " "$work/$figures" || fail "no figure $figure among those of $figures: $(cat "$work/$figures")"
  done
}
for key in vellix embed mupdf zathura evince; do
  require "$key-small" page-1 pss
  require "$key-big" page-1 pss
done
for document in big linearized flat; do
  require "range-$document" page-1 pss last-page
  require "whole-$document" page-1 pss last-page
done
require vellix-worker-late-small page-1 pss
require gestures drop dialog reload
require instance later-ended later-drawn pss-1-window pss-5-windows pss-10-windows fresh-one-window-pss \
  fresh-one-window-drawn after-100-pss after-100-drawn window-ahead-own
echo "$stages" | while IFS='|' read -r stage label; do
  require stages-small "stage:$stage"
  require stages-big "stage:$stage"
done
require stages-gl-small page-1 pss stage:gtk-initialised
check_us=$(sed -n 's/^check_file, 2 GiB sparse file: passed in \([0-9]*\) us$/\1/p' "$work/file")
[ -n "$check_us" ] || fail "check_file of a 2 GiB file did not pass: $(cat "$work/file")"

# "median (min–max)" of a figure, rounded to whole units.
spread() {
  awk -v figure="$2" '$1 == figure { printf "%.0f (%.0f–%.0f)", $2, $3, $4 }' "$work/$1"
}
median() {
  awk -v figure="$2" '$1 == figure { print $2 }' "$work/$1"
}
# The median of a figure of Vellix over the same of another viewer.
ratio() {
  awk -v a="$(median "vellix-$2" "$1")" -v b="$(median "$3-$2" "$1")" 'BEGIN { printf "×%.2f", a / b }'
}

[ "$runs" = 1 ] && over="1 run" || over="$runs runs"
echo "Each figure: median (min–max) of $over."
echo
echo "| viewer | page 1, small PDF (ms) | page 1, big PDF (ms) | memory, small PDF (MiB) | memory, big PDF (MiB) |"
echo "|---|---:|---:|---:|---:|"
for row in "vellix Vellix" "embed WebKitGTK embed" "mupdf MuPDF" "zathura Zathura" "evince Evince"; do
  key=${row%% *}
  echo "| ${row#* } | $(spread "$key-small" page-1) | $(spread "$key-big" page-1) | $(spread "$key-small" pss) | $(spread "$key-big" pss) |"
done
for row in "embed WebKitGTK embed" "evince Evince"; do
  key=${row%% *}
  echo "| Vellix ÷ ${row#* } | $(ratio page-1 small "$key") | $(ratio page-1 big "$key") | $(ratio pss small "$key") | $(ratio pss big "$key") |"
done

echo
echo "| small PDF | Vellix (ms) | ÷ Evince's cold start |"
echo "|---|---:|---:|"
# The median of a figure over Evince's cold start on the small PDF.
of_evince() {
  awk -v a="$(median "$1" "$2")" -v b="$(median evince-small page-1)" 'BEGIN { printf "×%.2f", a / b }'
}
echo "| cold start: page 1 | $(spread vellix-small page-1) | $(of_evince vellix-small page-1) |"
echo "| cold start, the viewer starting its worker itself | $(spread vellix-worker-late-small page-1) | $(of_evince vellix-worker-late-small page-1) |"
echo "| a later launch: page 1 | $(spread instance later-drawn) | $(of_evince instance later-drawn) |"
echo "| dropped on a window that shows a document: from the drop to page 1 | $(spread gestures drop) | $(of_evince gestures drop) |"
echo "| chosen in the open dialog: from Return to page 1 | $(spread gestures dialog) | $(of_evince gestures dialog) |"
echo "| the shown file replaced: from the change to page 1 (400 ms of quiet included) | $(spread gestures reload) | $(of_evince gestures reload) |"
for row in "evince Evince" "zathura Zathura" "mupdf MuPDF" "embed WebKitGTK embed (the bare engine)"; do
  key=${row%% *}
  echo "| beside it: ${row#* }, cold start | $(spread "$key-small" page-1) | $(of_evince "$key-small" page-1) |"
done

echo
echo "| small PDF, no GPU | GTK initialised (ms since start) | page 1 (ms) | memory (MiB) |"
echo "|---|---:|---:|---:|"
echo "| as built: no GL driver loaded | $(spread stages-small stage:gtk-initialised) | $(spread stages-small page-1) | $(spread stages-small pss) |"
echo "| the system's GL driver loaded (GSK_RENDERER=cairo named) | $(spread stages-gl-small stage:gtk-initialised) | $(spread stages-gl-small page-1) | $(spread stages-gl-small pss) |"

echo
echo "| big PDF, read by range or whole | page 1 (ms) | memory (MiB) | jump to the last page (ms) |"
echo "|---|---:|---:|---:|"
for row in "big balanced page tree" "linearized linearized" "flat flat page tree, pages spread through the file"; do
  document=${row%% *}
  for way in range whole; do
    echo "| ${row#* }, $way | $(spread "$way-$document" page-1) | $(spread "$way-$document" pss) | $(spread "$way-$document" last-page) |"
  done
done
for document in big linearized flat; do
  awk -v a="$(median "range-$document" page-1)" -v b="$(median "whole-$document" page-1)" \
    -v c="$(median "range-$document" pss)" -v d="$(median "whole-$document" pss)" -v n="$document" \
    'BEGIN { printf "| %s: by range ÷ whole | ×%.2f | ×%.2f | |\n", n, a / b, c / d }'
done

echo
echo "| a running Vellix instance | figure |"
echo "|---|---:|"
echo "| later launch: its process has ended (ms) | $(spread instance later-ended) |"
echo "| later launch: its page 1 shown by the instance (ms) | $(spread instance later-drawn) |"
echo "| memory with 1 window (MiB) | $(spread instance pss-1-window) |"
echo "| memory with 5 windows (MiB) | $(spread instance pss-5-windows) |"
echo "| memory with 10 windows (MiB) | $(spread instance pss-10-windows) |"
awk -v one="$(median instance pss-1-window)" -v ten="$(median instance pss-10-windows)" \
  'BEGIN { printf "| memory of each further window (MiB) | %.0f |\n", (ten - one) / 9 }'
echo "| the window made ahead of the next launch, idle: its own anonymous and shared memory (MiB) | $(spread instance window-ahead-own) |"
echo "| check_file of a 2 GiB sparse file (µs) | $check_us |"

echo
echo "| one window of a running Vellix instance, idle | fresh | after 100 windows came and went |"
echo "|---|---:|---:|"
echo "| memory of the instance and every process it started (MiB) | $(spread instance fresh-one-window-pss) | $(spread instance after-100-pss) |"
echo "| a later launch: its page 1 shown by the instance (ms) | $(spread instance fresh-one-window-drawn) | $(spread instance after-100-drawn) |"

echo
echo "| stage of a cold start (ms since the process started) | small PDF | big PDF |"
echo "|---|---:|---:|"
echo "| process started | 0 | 0 |"
echo "$stages" | while IFS='|' read -r stage label; do
  echo "| $label | $(spread stages-small "stage:$stage") | $(spread stages-big "stage:$stage") |"
done
