#!/bin/sh
# Opens the Standalone app on a virtual X display and saves a screenshot of the
# whole screen, to show that the real window comes up and draws.
#
#   tools/screenshot-standalone.sh [build-dir] [output.png]
#
# Needs Xvfb and imagemagick (import). With xdotool installed it also hovers the
# Decay knob, opens the preset menu and drags the resize corner, saving one more
# screenshot after each (same name with -hover, -preset-menu, -resized). The app runs with a private HOME, so it
# neither reads nor writes the user's settings or presets.
set -eu

build_dir=${1:-build}
out=${2:-"$build_dir/artefacts/standalone.png"}
app=$(find "$build_dir/QuillmorPlate_artefacts" -path '*/Standalone/QuillmorPlate' -type f | head -n 1)

if [ -z "$app" ]; then
    echo "Standalone app not found under $build_dir; build the QuillmorPlate_Standalone target" >&2
    exit 1
fi

mkdir -p "$(dirname "$out")"
home=$(mktemp -d)
mkdir -p "$home/.config"

# Pick a display number that is free.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done

Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT INT TERM

sleep 1
HOME="$home" DISPLAY=":$display" "$app" >/dev/null 2>&1 &
app_pid=$!

# Give the window time to map and paint.
sleep "${QUILLMOR_SCREENSHOT_DELAY:-4}"

if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "the Standalone app exited early" >&2
    exit 1
fi

export DISPLAY=":$display"
import -window root "$out"
echo "$out"

command -v xdotool >/dev/null 2>&1 || exit 0

shot() {
    sleep 1
    import -window root "${out%.png}-$1.png"
    echo "${out%.png}-$1.png"
}

# The editor fills the bottom of the app's window at its design size 825 x 435.
window=$(xdotool search --sync --onlyvisible --pid "$app_pid" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
ex=$X
ey=$((Y + HEIGHT - 435))

xdotool mousemove $((ex + 255)) $((ey + 210))
shot hover

xdotool mousemove $((ex + 607)) $((ey + 352)) click 1
shot preset-menu
xdotool key Escape
sleep 0.5

xdotool mousemove $((ex + 818)) $((ey + 428)) mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove $((ex + 818 + step * 40)) $((ey + 428 + step * 25))
    sleep 0.1
done
xdotool mouseup 1
xdotool mousemove $((ex + 20)) $((ey + 20))
shot resized
