#!/usr/bin/env bash
# CI step: a one-minute fuzzing run of the state, preset and clipboard readers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exec bash "$root/tools/run-fuzz.sh" "${QUILLMOR_FUZZ_SECONDS:-60}"
