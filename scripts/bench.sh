#!/usr/bin/env bash
# Runs the benchmarks of a build folder: the cipher primitives against OpenSSL and the file passes,
# the login, and the command line against common tools.
# Extra arguments go to cipher_bench (for example --samples 9 or --only des).
set -euo pipefail
build=${1:-build}
shift || true
"$build/bench/cipher_bench" --file-pass "$@"
# One login with the shipped cost of the login password hash, against the old unsalted form.
"$build/bench/login_bench"
# tessaro-cli against tar, gzip, openssl and shred on one corpus, and its peak memory.
"$(dirname "$0")/../bench/engine_bench.sh" "$build"
