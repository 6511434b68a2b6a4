#!/usr/bin/env bash
# Installs built plug-ins for the current user:
#   VST3 -> ~/.vst3, LV2 -> ~/.lv2, Standalone app -> ~/.local/bin/QuillmorPlate,
#   and the app's desktop entry -> ~/.local/share/applications/QuillmorPlate.desktop
#
#   tools/install-artefacts.sh <artefact dir>     (the folder holding VST3/, LV2/ and Standalone/)
set -euo pipefail

artefacts="${1:?usage: install-artefacts.sh <artefact dir>}"
applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"

for part in VST3/QuillmorPlate.vst3 LV2/QuillmorPlate.lv2 Standalone/QuillmorPlate; do
    [ -e "$artefacts/$part" ] || { echo "missing $artefacts/$part" >&2; exit 1; }
done

mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$HOME/.local/bin" "$applications"
rm -rf "$HOME/.vst3/QuillmorPlate.vst3" "$HOME/.lv2/QuillmorPlate.lv2"
cp -r "$artefacts/VST3/QuillmorPlate.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/QuillmorPlate.lv2" "$HOME/.lv2/"
install -m 755 "$artefacts/Standalone/QuillmorPlate" "$HOME/.local/bin/QuillmorPlate"

# The menu entry of the Standalone app; Exec names the installed file, whatever PATH holds.
cat > "$applications/QuillmorPlate.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=QuillmorPlate
GenericName=Plate Reverb
Comment=Stereo plate reverb with twelve plate models
Exec="$HOME/.local/bin/QuillmorPlate"
Icon=audio-x-generic
Terminal=false
Categories=AudioVideo;Audio;
Keywords=reverb;plate;audio;effect;
ENTRY
chmod 644 "$applications/QuillmorPlate.desktop"
command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database -q "$applications" || true

echo "Installed QuillmorPlate: ~/.vst3/QuillmorPlate.vst3, ~/.lv2/QuillmorPlate.lv2, ~/.local/bin/QuillmorPlate" \
     "and its menu entry $applications/QuillmorPlate.desktop"
