#!/usr/bin/env bash
# CI step: the threading and lifetime tests built alone with clang, once under ThreadSanitizer and
# once under AddressSanitizer (with UndefinedBehaviorSanitizer), each in its own build folder.
#   tools/check-sanitizers.sh [ignored build dir]     (QUILLMOR_SANITIZERS="thread address" by default)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${QUILLMOR_SANITIZER_JOBS:-$(nproc)}"

for sanitizer in ${QUILLMOR_SANITIZERS:-thread address}; do
    build="$root/build-$sanitizer"
    start=$(date +%s)
    mkdir -p "$build"
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQUILLMOR_SANITIZE="$sanitizer" -DQUILLMOR_BUILD_TESTS=OFF -DQUILLMOR_BUILD_BENCHMARKS=OFF \
        > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
    cmake --build "$build" --target QuillmorThreadTests -j"$jobs"

    export HOME="$build/home"    # settings stay inside the build folder
    mkdir -p "$HOME"
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tools/sanitizer-suppressions/thread.txt" \
    ASAN_OPTIONS="halt_on_error=1 detect_leaks=1 detect_stack_use_after_return=1" \
    UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1" \
    LSAN_OPTIONS="suppressions=$root/tools/sanitizer-suppressions/leak.txt" \
        "$build/QuillmorThreadTests" --gtest_brief=1
    echo "$sanitizer sanitizer: threading tests passed ($(( $(date +%s) - start )) s with the build)"
done
