#!/usr/bin/env bash
# Removes what tools/install.sh installed for the current user: the VST3, the LV2, the
# Standalone app and its desktop entry. Presets are kept unless --presets is given:
#   ~/.config/Quillmor DSP, LLC/QuillmorPlate/Presets/ (Factory, User, Designer)
set -euo pipefail

applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
presets="$HOME/.config/Quillmor DSP, LLC/QuillmorPlate"

rm -rf "$HOME/.vst3/QuillmorPlate.vst3" "$HOME/.lv2/QuillmorPlate.lv2"
rm -f "$HOME/.local/bin/QuillmorPlate" "$applications/QuillmorPlate.desktop"
command -v update-desktop-database >/dev/null 2>&1 && [ -d "$applications" ] && update-desktop-database -q "$applications" || true

if [ "${1:-}" = "--presets" ]; then
    rm -rf "$presets"
    rmdir "$HOME/.config/Quillmor DSP, LLC" 2>/dev/null || true
    echo "Removed QuillmorPlate and its presets"
else
    echo "Removed QuillmorPlate; presets are kept in $presets (tools/uninstall.sh --presets removes them)"
fi
