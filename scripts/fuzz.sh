#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and the address and undefined-behaviour sanitizers, then runs
# each target over its seed corpus for a number of inputs.
#   scripts/fuzz.sh [runs]        runs per target, default 1000000
#   FUZZ_BUILD_DIR=dir            build folder, default build-fuzz in the repository
#   FUZZ_JOBS=n                   parallel build jobs, default 2
#   FUZZ_TARGETS="a b"            the targets to run, default all of them
#   FUZZ_FLAGS="-flag=value ..."  more libFuzzer flags for every target (each target runs as one
#                                 process on one core unless these say otherwise)
#   FUZZ_TMPDIR=dir               where the targets make their work folders, default /dev/shm when
#                                 there is one (the file targets sync what they write), else $TMPDIR
#   FUZZ_CORPUS=dir               keep the inputs each target finds in dir/<target>, so that a later
#                                 run goes on from them; default a scratch folder removed at the end
#   ASAN_OPTIONS=...              default malloc_context_size=0:max_malloc_fill_size=0 (see below)
# A crashing input is saved as crash-<hash> in the current folder (FUZZ_ARTIFACTS=dir to change).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
runs=${1:-1000000}
all_targets=(read_header_fuzz decode_fuzz extractor_fuzz registry_file_fuzz filter_file_fuzz list_file_fuzz key_file_fuzz update_info_fuzz update_news_fuzz)
read -r -a targets <<<"${FUZZ_TARGETS:-${all_targets[*]}}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSARO_BUILD_FUZZ=ON -DTESSARO_BUILD_TESTS=OFF -DTESSARO_BUILD_GUI=OFF -DTESSARO_BUILD_BENCH=OFF
cmake --build "$build" -j "${FUZZ_JOBS:-2}" --target "${targets[@]}"

if [[ -n ${FUZZ_TMPDIR:-} ]]; then
  export TMPDIR=$FUZZ_TMPDIR
elif [[ -d /dev/shm && -w /dev/shm ]]; then
  export TMPDIR=/dev/shm
fi
# New inputs the fuzzer keeps go to their own folder, so the checked-in seeds stay small.
if [[ -n ${FUZZ_CORPUS:-} ]]; then
  scratch=$(mkdir -p "$FUZZ_CORPUS" && cd "$FUZZ_CORPUS" && pwd)
else
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-fuzz-XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
fi
artifacts=${FUZZ_ARTIFACTS:-$PWD}
export TZ=UTC LC_ALL=C.UTF-8
# Recording a stack at every allocation and filling new blocks took a third of the registry target's
# time; every fault is still caught, only its report lacks where the memory was allocated and freed.
# Replaying the saved input by hand (without these options) gives the whole report.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0:max_malloc_fill_size=0}
for target in "${targets[@]}"; do
  seeds="$root/fuzz/corpus/${target%_fuzz}"
  mkdir -p "$scratch/$target"
  echo "== $target: $runs runs"
  start=$SECONDS
  # Slow inputs are picked for mutation less often (every input still meets every check): the registry
  # target's deep keys took half its time and ran it five times slower.
  # shellcheck disable=SC2086 # FUZZ_FLAGS is a list of flags
  "$build/fuzz/$target" -runs="$runs" -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    -entropic_scale_per_exec_time=1 ${FUZZ_FLAGS:-} "$scratch/$target" "$seeds"
  echo "== $target: $runs runs in $((SECONDS - start)) s"
done
