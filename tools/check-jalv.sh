#!/usr/bin/env bash
# Runs the built LV2 in jalv on a JACK server with the dummy driver, feeds it a metronome and
# records its output twice: controls set by symbol on jalv's command line, Mix=0 (the dry
# signal only) and Mix=100 Decay=10 (the reverb), and checks that the plug-in reports all its
# values to jalv when it starts. Needs jalv, jackd2 and Xvfb. QuillmorHostTests then checks that the two
# recordings sound as those settings should.
#
#   tools/check-jalv.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
uri="https://quillmor.example.com/plugins/QuillmorPlate"
bundle="$(find "$build/QuillmorPlate_artefacts" -path '*/LV2/QuillmorPlate.lv2' -type d | head -n 1)"
tests="$(find "$build/QuillmorHostTests_artefacts" -name QuillmorHostTests -type f -perm -u+x | head -n 1)"
[ -n "$bundle" ] && [ -n "$tests" ] || { echo "check-jalv: build the LV2 and QuillmorHostTests first" >&2; exit 1; }

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export JACK_DEFAULT_SERVER="quillmor-check-$$"
export JACK_NO_AUDIO_RESERVATION=1
export LV2_PATH="$(dirname "$bundle")"
export HOME="$work"

jackd -n "$JACK_DEFAULT_SERVER" -r -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)

wait_for_port() {
    for _ in $(seq 1 100); do
        jack_lsp 2>/dev/null | grep -qx "$1" && return 0
        sleep 0.1
    done
    echo "check-jalv: port $1 did not appear" >&2
    cat "$work"/*.log >&2
    return 1
}

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)

wait_for_port system:playback_1
jack_metro -n metro -b 60 -f 1000 -D 20 -A 0.5 >"$work/metro.log" 2>&1 &
pids+=($!)
wait_for_port metro:60_bpm

# record <name> <control> ...: jalv with the controls, three seconds of its output. The console
# jalv passes a value to a plug-in's parameters only while a UI runs, so this is jalv's GTK
# front end with its generic controls, on a virtual display.
record() {
    local name="$1"; shift
    local args=()
    for control in "$@"; do args+=(-c "$control"); done

    DISPLAY=":$display" jalv.gtk3 -g -d --jack-name="qplate-$name" "${args[@]}" "$uri" \
        >"$work/jalv-$name.log" 2>&1 &
    local jalv_pid=$!
    pids+=("$jalv_pid")
    wait_for_port "qplate-$name:audio_out_2"
    for side in 1 2; do jack_connect metro:60_bpm "qplate-$name:audio_in_$side"; done
    timeout 20 jack_rec -f "$work/$name.wav" -d 3 "qplate-$name:audio_out_1" "qplate-$name:audio_out_2" >/dev/null
    kill "$jalv_pid" 2>/dev/null || true
    wait "$jalv_pid" 2>/dev/null || true

    for control in "$@"; do
        grep -q "^${control%%=*} = " "$work/jalv-$name.log" || { echo "check-jalv: jalv did not take $control" >&2; cat "$work/jalv-$name.log" >&2; return 1; }
    done

    # The plug-in tells the host every value when it starts (jalv's dump of plug-in messages).
    local reported
    reported="$(grep -A3 '^## Plugin => UI' "$work/jalv-$name.log" | grep -o "QuillmorPlate:[A-Za-z]*>" | sort -u | wc -l)"
    [ "$reported" -eq 12 ] || { echo "check-jalv: the plug-in reported $reported of its 12 values" >&2; return 1; }
}

record dry Mix=0
record wet Mix=100 Decay=10

QUILLMOR_JALV_RECORDINGS="$work" "$tests" --gtest_filter='HostJalv.*'
