#!/usr/bin/env bash
# Builds QuillmorPlate in Release and installs it for the current user:
#   VST3 -> ~/.vst3, LV2 -> ~/.lv2, Standalone app -> ~/.local/bin/QuillmorPlate with its menu entry
# (tools/install-artefacts.sh); tools/uninstall.sh removes them again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-packages.sh"

build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQUILLMOR_BUILD_TESTS=OFF -DQUILLMOR_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target QuillmorPlate_VST3 QuillmorPlate_LV2 QuillmorPlate_Standalone -j"$(nproc)"

"$root/tools/install-artefacts.sh" "$build/QuillmorPlate_artefacts/Release"
