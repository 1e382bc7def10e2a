#!/usr/bin/env bash
# Starts the program of a build folder: the GUI when it was built, else the command-line front end.
set -euo pipefail
build=${1:-build}
if [ -x "$build/tessaro" ]; then
  exec "$build/tessaro"
fi
exec "$build/cli/tessaro-cli" --help
