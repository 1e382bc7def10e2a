#!/usr/bin/env bash
# Runs every test of a build folder through CTest, isolated from the user's own settings.
set -euo pipefail
build=${1:-build}

home=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-home-XXXXXX")
trap 'rm -rf "$home"' EXIT

export TESSARO_HOME="$home"
export XDG_CONFIG_HOME="$home/config"
export XDG_DATA_HOME="$home/data"
export XDG_STATE_HOME="$home/state"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
export TZ=UTC

# A sanitizer build: every report ends the test (UndefinedBehaviorSanitizer is built not to recover),
# except leaks that start inside system libraries (scripts/lsan.supp).
if grep -q '^CMAKE_BUILD_TYPE:STRING=Asan$' "$build/CMakeCache.txt" 2>/dev/null; then
  here=$(cd "$(dirname "$0")" && pwd)
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=1${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi

ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 900
