#!/usr/bin/env bash
# Runs every test of a build folder through CTest, isolated from the user's own settings.
set -euo pipefail
build=${1:-build}

home=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-home-XXXXXX")
trap 'rm -rf "$home"' EXIT

export TESSARO_HOME="$home"
export XDG_CONFIG_HOME="$home/config"
export XDG_DATA_HOME="$home/data"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
export TZ=UTC

ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 900
