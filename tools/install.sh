#!/usr/bin/env bash
# Builds QuillmorPlate in Release and installs it for the current user:
#   VST3 -> ~/.vst3, LV2 -> ~/.lv2, Standalone app -> ~/.local/bin/QuillmorPlate
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-packages.sh"

build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQUILLMOR_BUILD_TESTS=OFF -DQUILLMOR_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target QuillmorPlate_VST3 QuillmorPlate_LV2 QuillmorPlate_Standalone -j"$(nproc)"

artefacts="$build/QuillmorPlate_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$HOME/.local/bin"
rm -rf "$HOME/.vst3/QuillmorPlate.vst3" "$HOME/.lv2/QuillmorPlate.lv2"
cp -r "$artefacts/VST3/QuillmorPlate.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/QuillmorPlate.lv2" "$HOME/.lv2/"
install -m 755 "$artefacts/Standalone/QuillmorPlate" "$HOME/.local/bin/QuillmorPlate"
echo "Installed QuillmorPlate: ~/.vst3/QuillmorPlate.vst3, ~/.lv2/QuillmorPlate.lv2, ~/.local/bin/QuillmorPlate"
