#!/usr/bin/env bash
# Runs the benchmarks of a build folder: the cipher primitives against OpenSSL and the file passes,
# the login, the command line against common tools, Add Items against find and sort, and the
# encryption job page against the command line.
# Extra arguments go to cipher_bench (for example --samples 9 or --only des).
set -euo pipefail
build=${1:-build}
shift || true
"$build/bench/cipher_bench" --file-pass "$@"
# The compression stage: zip against one zlib level-6 stream, and the two inflaters.
"$build/bench/compression_bench"
# One login with the shipped cost of the login password hash, against the old unsalted form.
"$build/bench/login_bench"
# tessaro-cli against tar with gzip or pigz and openssl, 7-Zip and shred on one corpus, and its peak memory.
"$(dirname "$0")/../bench/engine_bench.sh" "$build"
# Adding 200,000 files through Add Items into a list view, against find and sort.
if [ -x "$build/bench/add_items_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/add_items_bench"
fi
# The same encryption, then the decryption of its archive, through the job pages and through tessaro-cli,
# and the longest pause of the user-interface thread meanwhile.
if [ -x "$build/bench/job_page_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/job_page_bench"
fi
