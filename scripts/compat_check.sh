#!/usr/bin/env bash
# Archives of one build decrypted by another, for every algorithm, mode and order with compression:
# NEW encrypts and OLD decrypts, then the other way round; each must restore the very bytes.
#
#   scripts/compat_check.sh NEW_CLI OLD_CLI
#
# OLD_CLI is a tessaro-cli built from an earlier commit, in a build folder of its own, say:
#   git archive 2bcf200 | tar -x -C /tmp/old && cmake -S /tmp/old -B /tmp/old/build -G Ninja \
#     -DTESSARO_BUILD_GUI=OFF -DTESSARO_BUILD_TESTS=OFF -DTESSARO_BUILD_BENCH=OFF && \
#     cmake --build /tmp/old/build --target tessaro-cli
set -euo pipefail

[ $# -eq 2 ] && [ -x "$1" ] && [ -x "$2" ] || { echo "usage: $0 NEW_CLI OLD_CLI" >&2; exit 2; }
new=$(realpath "$1")
old=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-compat-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# Empty, small, and several chunks of text, random bytes, repeats only a far match finds, and text and
# machine code whose chunks the newer builds deflate with libdeflate.
mkdir -p src/sub
: >src/empty
head -c 5000 /dev/urandom | base64 >src/small.txt
python3 - <<'PY'
import os, random
rng = random.Random(3)
words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9))) for _ in range(4000)]
text = lambda n: (" ".join(rng.choice(words) for _ in range(n // 5)) + "\n").encode()[:n]
with open("src/sub/chunks.bin", "wb") as f:
    f.write(text(700000) + os.urandom(600000) + text(300001))
block = os.urandom(8000)
with open("src/sub/repeats.bin", "wb") as f:
    f.write(block * 60)
syllables = ["ka", "lo", "mi", "ne", "ru", "sa", "ti", "vo", "ze", "da", "fe", "gu", "hi", "jo", "pe"]
vocabulary = ["".join(rng.choice(syllables) for _ in range(rng.randint(1, 4))) for _ in range(3000)]
with open("src/sub/syllables.txt", "wb") as f:
    f.write(" ".join(rng.choice(vocabulary) for _ in range(250000)).encode())
PY
head -c 1200000 "$new" >src/sub/program.bin

export COMPAT_KEY="compat!"  # 7 bytes: short enough for every cipher
failed=0
# run WRITER READER LABEL OPTIONS...: encrypts src with WRITER, decrypts with READER, compares.
run() {
  local writer=$1 reader=$2 label=$3
  shift 3
  rm -rf a.ksv98 out && mkdir out
  if ! "$writer" encrypt -q --archive a.ksv98 --on-existence overwrite --key-env COMPAT_KEY "$@" src >/dev/null ||
    ! "$reader" decrypt -q --output out --key-env COMPAT_KEY a.ksv98 >/dev/null ||
    ! diff -r src "$(find out -type d -name src | head -n 1)" >/dev/null; then
    echo "FAILED: $label $*"
    failed=1
  fi
}
cases=("--algorithm none")
for mode in ecb cbc; do
  cases+=("--algorithm des --mode $mode" "--algorithm 3des --mode $mode --order ede"
    "--algorithm 3des --mode $mode --order eee" "--algorithm blowfish --mode $mode")
done
for c in "${cases[@]}"; do
  # shellcheck disable=SC2086 # the options split into words
  run "$new" "$old" "new -> old:" --compression zip $c
  # shellcheck disable=SC2086
  run "$old" "$new" "old -> new:" --compression zip $c
done
[ "$failed" = 0 ] && echo "compat_check: every case restored the same bytes (${#cases[@]} ciphers, both ways)"
exit "$failed"
