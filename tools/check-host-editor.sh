#!/usr/bin/env bash
# Runs the host tests that open the built plug-in's editor in a host window, on a virtual X
# display of their own (the test run itself has none, so there they are skipped).
#
#   tools/check-host-editor.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
tests="$(find "$build/QuillmorHostTests_artefacts" -name QuillmorHostTests -type f -perm -u+x | head -n 1)"
[ -n "$tests" ] || { echo "QuillmorHostTests not found under $build" >&2; exit 1; }

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done

Xvfb ":$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
home="$(mktemp -d)"
mkdir -p "$home/.config"
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$home"' EXIT
sleep 1

HOME="$home" DISPLAY=":$display" "$tests" --gtest_filter='*Editor*'
