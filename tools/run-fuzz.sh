#!/usr/bin/env bash
# Builds the state fuzzer in its own clang build folder and runs it for a bounded time.
#   tools/run-fuzz.sh [seconds]      (default 60; longer runs are for local use)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="${QUILLMOR_FUZZ_BUILD_DIR:-$root/build-fuzz}"

mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLMOR_FUZZ=ON -DQUILLMOR_BUILD_TESTS=OFF -DQUILLMOR_BUILD_BENCHMARKS=OFF > "$build/configure.log" 2>&1 \
    || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target QuillmorStateFuzzer -j"${QUILLMOR_FUZZ_JOBS:-$(nproc)}"

# The working corpus grows across local runs; the committed seeds start it. Inputs may be longer
# than the 1 MiB cap on preset files and clipboard text, so that the fuzzer reaches both sides of it.
corpus="$build/corpus"
mkdir -p "$corpus" "$build/crashes"
for seed in "$root"/tests/fuzz/corpus/*; do
    [ -e "$corpus/$(basename "$seed")" ] || cp "$seed" "$corpus/"
done

# Large seeds, made here rather than committed: a state element with many attributes, as a host
# chunk (first byte '1') and as a preset file ('3'); the fuzzer grows inputs too slowly to reach
# such sizes by itself within a run.
for reader in 1 3; do
    seed="$corpus/many-attributes-$reader"
    [ -e "$seed" ] || awk -v reader="$reader" 'BEGIN {
        printf "%s<QuillmorPlate", reader
        for (i = 0; i < 20000; i++) printf " a%d=\"%d\"", i, i
        printf " Mix=\"0.5\" Type=\"0.125\"/>"
    }' > "$seed"
done

export HOME="$build/home"       # presets and settings stay inside the build folder
mkdir -p "$HOME"

log="$build/fuzz.log"
set +e
"$build/QuillmorStateFuzzer" "$corpus" \
    -dict="$root/tests/fuzz/state.dict" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=1200000 \
    -artifact_prefix="$build/crashes/" -print_final_stats=1 > "$log" 2>&1
status=$?
set -e

grep -E '^(#[0-9]+.*(DONE|pulse)|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY)' "$log" | tail -8
if [ "$status" -ne 0 ]; then
    echo "fuzzer failed (status $status); log: $log, inputs: $build/crashes/"
    tail -40 "$log"
    exit "$status"
fi
echo "fuzzer: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}') inputs in ${seconds} s, no failure"
