#!/bin/bash
# Runs a command in a session of its own: a private X display and throwaway
# user folders, so tests never see the developer's desktop, files or instance.
#   run-in-session.sh [--scale N] <command> [args...]
set -u
scale=1
if [ "${1:-}" = "--scale" ]; then scale=$2; shift 2; fi

root=$(mktemp -d /tmp/vellix-session.XXXXXX)
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache"
mkdir -m 700 "$root/runtime"

# -displayfd picks a free display number without races between parallel tests.
exec 3> "$root/display"
Xvfb -displayfd 3 -screen 0 2600x1800x24 -nolisten tcp -noreset > "$root/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$root/display" ] && break
  sleep 0.05
done
display=$(head -n1 "$root/display")
if [ -z "$display" ]; then
  cat "$root/xvfb.log" >&2
  kill "$xvfb" 2>/dev/null
  rm -rf "$root"
  exit 1
fi

env -u WAYLAND_DISPLAY -u DESKTOP_STARTUP_ID -u XDG_ACTIVATION_TOKEN \
  DISPLAY=":$display" GDK_BACKEND=x11 GDK_SCALE="$scale" NO_AT_BRIDGE=1 \
  DBUS_SESSION_BUS_ADDRESS=disabled: LANG=C.UTF-8 LC_ALL=C.UTF-8 \
  HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
  XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" \
  "$@"
status=$?

kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$root"
exit $status
