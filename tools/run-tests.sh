#!/usr/bin/env bash
# Builds everything (plug-ins, tests, benchmark) and runs the tests.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-packages.sh"

build="${QUILLMOR_TEST_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"

# Tests run headless; a few open real windows, which get a virtual display of their own.
ctest --test-dir "$build" --output-on-failure -j4 --timeout 600

# Further checks that live in their own scripts (fuzzing, window screenshots).
for extra in "$root"/tools/check-*.sh; do
    [ -e "$extra" ] || continue
    echo "== $(basename "$extra")"
    bash "$extra" "$build"
done
