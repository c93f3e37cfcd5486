#!/bin/sh
# What the program installs, and the Debian package of it, checked by the
# ecosystem's own tools.
#   packaging_test.sh <source dir> <build dir>
set -u
source_dir=$1
build_dir=$2
work=$(mktemp -d /tmp/vellix-packaging.XXXXXX)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {
  name=$1
  shift
  if "$@" > "$work/out" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
    cat "$work/out"
  fi
}

identifier=app.vellix.Vellix
version=$(sed -n 's/.*"version": *"\([^"]*\)".*/\1/p' "$source_dir/host/config/app.json")
prefix="$work/prefix"

check "cmake --install" cmake --install "$build_dir" --prefix "$prefix"
check "the program" test -x "$prefix/bin/vellix"
check "the windows' module" test -f "$prefix/lib/vellix/libshell-toolkit.so"
# Without a display the program gets as far as opening one, which only the
# module it loads from its own folder does.
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work" "$prefix/bin/vellix" > "$work/no-display" 2>&1 || true
check "the installed program loads its module" grep -q "no display could be opened" "$work/no-display"
for size in 16 24 32 48 64 256; do
  check "icon ${size}x${size}" test -s "$prefix/share/icons/hicolor/${size}x${size}/apps/$identifier.png"
done
desktop="$prefix/share/applications/$identifier.desktop"
metainfo="$prefix/share/metainfo/$identifier.metainfo.xml"
check "desktop-file-validate" desktop-file-validate "$desktop"
check "the entry names the program and its icon" grep -qx "Name=Vellix" "$desktop"
check "the entry's icon is the identifier" grep -qx "Icon=$identifier" "$desktop"
# The program's windows carry the identifier as their WM_CLASS (see
# Program.WindowsNameTheirDesktopEntry), by which docks find the entry.
check "the entry's window class is the identifier" grep -qx "StartupWMClass=$identifier" "$desktop"
check "the entry claims no file type" sh -c "! grep -q '^MimeType' '$desktop'"
check "appstreamcli validate" appstreamcli validate --no-net "$metainfo"
check "the metainfo's release is the version" grep -q "<release version=\"$version\"" "$metainfo"
# The page shows the configuration's version, which it asks the shell for
# (Packages/PageAboutCard), and writes none of its own.
check "the page writes no version of its own" sh -c "! grep -q 'Sürüm [0-9]' '$source_dir/src/index.html'"
site=$(sed -n 's/.*"homepage": *"\([^"]*\)".*/\1/p' "$source_dir/host/config/app.json")
check "the configuration names the site" test -n "$site"
check "the metainfo's homepage is the site the program opens" grep -q "<url type=\"homepage\">$site</url>" "$metainfo"

check "cpack" cpack --config "$build_dir/CPackConfig.cmake" -B "$work/package"
deb="$work/package/vellix_${version}_amd64.deb"
check "the package's file name" test -f "$deb"
check "package name" sh -c "dpkg-deb -f '$deb' Package | grep -qx vellix"
check "package version" sh -c "dpkg-deb -f '$deb' Version | grep -qx '$version'"
check "package homepage" sh -c "dpkg-deb -f '$deb' Homepage | grep -qx '$site'"
check "depends on GTK 4" sh -c "dpkg-deb -f '$deb' Depends | grep -q 'libgtk-4-1'"
check "depends on WebKitGTK 6.0" sh -c "dpkg-deb -f '$deb' Depends | grep -q 'libwebkitgtk-6.0-4'"
dpkg-deb -c "$deb" | awk '{print $6}' > "$work/contents"
for file in ./usr/bin/vellix ./usr/lib/vellix/libshell-toolkit.so "./usr/share/applications/$identifier.desktop" \
            "./usr/share/metainfo/$identifier.metainfo.xml" \
            "./usr/share/icons/hicolor/256x256/apps/$identifier.png"; do
  check "the package holds $file" grep -qx "$file" "$work/contents"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
