#!/bin/sh
# Installs the Debian 12 packages Vellix needs to build, run and be packaged
# (file for CPack's look at the libraries the package needs); with --tests,
# also those its tests need. Safe to run again: apt-get installs only what is
# missing.
set -eu

packages="build-essential cmake pkg-config file libgtk-4-dev libwebkitgtk-6.0-dev libglib2.0-dev-bin zlib1g-dev nlohmann-json3-dev fonts-symbola"
if [ "${1:-}" = "--tests" ]; then
  # Xvfb for private displays, xdotool for keys, dbus-daemon for a private
  # session bus, libx11-dev for reading windows and pixels, xprop for window
  # properties, netpbm for decoding images apart from the program, and the
  # validators of desktop entries and metainfo, and windres for the Windows
  # build's resources, and clang's libFuzzer and sanitizers for the fuzz
  # targets, the locales for running the program under a Turkish one, and a
  # window manager for the one test of what only a window manager grants
  # (fullscreen).
  packages="$packages clang-14 libclang-rt-14-dev libgtest-dev xvfb xdotool dbus libx11-dev x11-utils netpbm desktop-file-utils appstream binutils-mingw-w64-x86-64 qpdf locales openbox"
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
# shellcheck disable=SC2086
apt-get install -y $packages

if [ "${1:-}" = "--tests" ] && ! locale -a | grep -qx 'tr_TR.utf8'; then
  # Named in locale.gen, so that the locales package keeps it generated.
  sed -i 's/^# *\(tr_TR\.UTF-8 UTF-8\)$/\1/' /etc/locale.gen
  grep -qx 'tr_TR.UTF-8 UTF-8' /etc/locale.gen || echo 'tr_TR.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen
fi
