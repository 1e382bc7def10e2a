#!/usr/bin/env bash
# Saves pictures of the main window's pages and of the dialogs into screenshots/, on a virtual X
# display at the default font. Usage: scripts/screenshots.sh [build folder]
set -euo pipefail
build=${1:-build}
out=screenshots
mkdir -p "$out"
runtime=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-shots-XXXXXX")
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
# The capture makes sample stores and program files: keep them out of the user's own folders.
XDG_RUNTIME_DIR="$runtime" XDG_STATE_HOME="$runtime/state" TESSARO_HOME="$runtime/home" xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tessaro-capture" "$out"
