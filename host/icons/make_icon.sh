#!/bin/sh
# Renders icon.svg at every size the program carries and writes icon.ico:
# six PNG images (RGBA, 8 bits per channel), in the order 32, 16, 24, 48,
# 64, 256. Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
raw=""
for size in 32 16 24 48 64 256; do
  rsvg-convert --width "$size" --height "$size" --format png --output "$work/$size.png" icon.svg
  raw="$raw --raw=$work/$size.png"
done
# shellcheck disable=SC2086
icotool --create --output icon.ico $raw
