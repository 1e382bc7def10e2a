#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and the address and undefined-behaviour sanitizers, then runs
# each target over its seed corpus for a number of inputs.
#   scripts/fuzz.sh [runs]        runs per target, default 1000000
#   FUZZ_BUILD_DIR=dir            build folder, default build-fuzz in the repository
#   FUZZ_JOBS=n                   parallel build jobs, default 2
# A crashing input is saved as crash-<hash> in the current folder (FUZZ_ARTIFACTS=dir to change).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
runs=${1:-1000000}
targets=(read_header_fuzz decode_fuzz)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSARO_BUILD_FUZZ=ON -DTESSARO_BUILD_TESTS=OFF -DTESSARO_BUILD_GUI=OFF -DTESSARO_BUILD_BENCH=OFF
cmake --build "$build" -j "${FUZZ_JOBS:-2}" --target "${targets[@]}"

# New inputs the fuzzer keeps go to a scratch folder, so the checked-in seeds stay small.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
artifacts=${FUZZ_ARTIFACTS:-$PWD}
export TZ=UTC LC_ALL=C.UTF-8
for target in "${targets[@]}"; do
  seeds="$root/fuzz/corpus/${target%_fuzz}"
  mkdir -p "$scratch/$target"
  echo "== $target: $runs runs"
  "$build/fuzz/$target" -runs="$runs" -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$scratch/$target" "$seeds"
done
