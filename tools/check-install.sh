#!/usr/bin/env bash
# Installs the built plug-ins into a private HOME and removes them again: every file lands
# where hosts and the desktop look, the desktop entry is valid and starts the installed app,
# and uninstalling leaves nothing of the plug-in behind but the presets (unless asked).
#
#   tools/check-install.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
artefacts="$(dirname "$(find "$build/QuillmorPlate_artefacts" -path '*/Standalone/QuillmorPlate' -type f | head -n 1)")/.."

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home"
unset XDG_DATA_HOME
fail() { echo "check-install: $*" >&2; exit 1; }

"$root/tools/install-artefacts.sh" "$artefacts" >/dev/null

entry="$home/.local/share/applications/QuillmorPlate.desktop"
for f in "$home/.vst3/QuillmorPlate.vst3/Contents/x86_64-linux/QuillmorPlate.so" \
         "$home/.lv2/QuillmorPlate.lv2/dsp.ttl" "$home/.local/bin/QuillmorPlate" "$entry"; do
    [ -e "$f" ] || fail "not installed: $f"
done
[ -x "$home/.local/bin/QuillmorPlate" ] || fail "the app is not executable"
grep -qx "Exec=\"$home/.local/bin/QuillmorPlate\"" "$entry" || fail "the desktop entry does not start the installed app"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$entry" || fail "invalid desktop entry"
fi

# Installing again over an installation replaces it.
"$root/tools/install-artefacts.sh" "$artefacts" >/dev/null

mkdir -p "$home/.config/Quillmor DSP, LLC/QuillmorPlate/Presets/User"
touch "$home/.config/Quillmor DSP, LLC/QuillmorPlate/Presets/User/Mine.qpreset"
"$root/tools/uninstall.sh" >/dev/null
left="$(find "$home/.vst3" "$home/.lv2" "$home/.local" -name 'QuillmorPlate*')"
[ -z "$left" ] || fail "left behind: $left"
[ -e "$home/.config/Quillmor DSP, LLC/QuillmorPlate/Presets/User/Mine.qpreset" ] || fail "presets removed without --presets"

"$root/tools/uninstall.sh" --presets >/dev/null
[ ! -e "$home/.config/Quillmor DSP, LLC" ] || fail "presets kept with --presets"
echo "check-install: install and uninstall behave"
