#!/usr/bin/env bash
# Speed and memory of tessaro-cli against the tools a user would pick instead, measured in one run on
# one corpus (half text, half random bytes, a few hundred files in folders):
#   encrypt (Blowfish CBC, ZIP, one archive)  vs  tar | gzip -6 | openssl enc -bf-cbc
#                                                 tar | pigz -6 | openssl enc -bf-cbc
#                                                 7zz a -tzip -mm=Deflate -mx5 -mem=AES256
#   decrypt of that archive                   vs  their reverses (openssl -d | gzip -d | tar -x, ..., 7zz x)
#   the same two on 10,000 small files of 1-8 KiB, and on one 512 MiB text file
#   encrypt / decrypt without compression     vs  tar | openssl enc -bf-cbc (and back)
#   wipe --passes 3 --zeros                   vs  shred -n 2 -z -u (the corpus as one file)
#   peak resident memory of encrypt and decrypt on a 1 GiB file (target: under 32 MiB)
# Runs alternate between ours and every peer; each figure is the median of the runs. Each line gives
# the ratio of our wall time to each peer's and to the fastest peer's, and each encryption the size of
# our archive against pigz -6's output of the same files.
#
#   bench/engine_bench.sh [BUILD_DIR]     default build
#   BENCH_RUNS=n          runs per measurement (default 3)
#   BENCH_MIB=n           corpus size in MiB (default 128)
#   BENCH_SMALL=n         number of small files (default 10000)
#   BENCH_TEXT_MIB=n      size of the text file in MiB (default 512)
#   BENCH_BIG_MIB=n       size of the file for the memory measurement (default 1024)
#   BENCH_BASE=program    another tessaro-cli (say, a build of an earlier commit), measured as one more
#                         peer, so a change is judged against its base in the same run
#   BENCH_ONLY=list       only these parts, of: big small text plain wipe memory (default: all)
#   BENCH_DIR=folder      where the corpus and outputs go (default: a new folder in $TMPDIR or /tmp);
#                         needs about 8 x the corpus and 3 GiB more for the memory measurement
set -euo pipefail

build=${1:-build}
cli=$(cd "$build" && pwd)/cli/tessaro-cli
runs=${BENCH_RUNS:-3}
mib=${BENCH_MIB:-128}
small=${BENCH_SMALL:-10000}
text_mib=${BENCH_TEXT_MIB:-512}
big_mib=${BENCH_BIG_MIB:-1024}
base=${BENCH_BASE:-}
only=${BENCH_ONLY:-big small text plain wipe memory}
[ -x "$cli" ] || { echo "engine_bench: no $cli; build first" >&2; exit 2; }
[ -z "$base" ] || [ -x "$base" ] || { echo "engine_bench: BENCH_BASE $base is no program" >&2; exit 2; }
for tool in openssl gzip pigz 7zz tar shred python3 bc /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "engine_bench: needs $tool (scripts/setup.sh installs it)" >&2; exit 2; }
done
# Blowfish lives in OpenSSL 3's legacy provider.
ossl_bf=(openssl enc -bf-cbc -provider legacy -provider default -nosalt)
"${ossl_bf[@]}" -K 00 -iv 00 </dev/null >/dev/null 2>&1 || ossl_bf=(openssl enc -bf-cbc -nosalt)

work=${BENCH_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/tessaro-bench-XXXXXX")}
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"

wants() { [[ " $only " == *" $1 "* ]]; }

key_hex=$(printf '%0112X' 0 | sed 's/0/5A/g' | cut -c1-112)  # 56 bytes for Blowfish
peer_key=0123456789ABCDEF0123456789ABCDEF
peer_iv=0011223344556677
zip_password=bench-password
ossl="${ossl_bf[*]}"

# make_corpus FOLDER FILES MIN_BYTES MAX_BYTES: FILES files in 12 folders, even ones text, odd ones
# random bytes, each of a size between the two bounds.
make_corpus() {
  python3 - "$@" <<'PY'
import os, random, sys
root, files, low, high = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
rng = random.Random(1)
syllables = ["ka", "lo", "mi", "ne", "ru", "sa", "ti", "vo", "ze", "da", "fe", "gu", "hi", "jo", "pe", "qua"]
words = ["".join(rng.choice(syllables) for _ in range(rng.randint(1, 4))) for _ in range(3000)]
for i in range(files):
    folder = os.path.join(root, "part%02d" % (i % 12))
    os.makedirs(folder, exist_ok=True)
    size = rng.randint(low, high)
    path = os.path.join(folder, "file%05d.%s" % (i, "txt" if i % 2 == 0 else "bin"))
    with open(path, "wb") as f:
        if i % 2 == 0:
            out, have = [], 0
            while have < size:
                line = " ".join(rng.choice(words) for _ in range(rng.randint(5, 14))) + ".\n"
                out.append(line)
                have += len(line)
            f.write("".join(out).encode()[:size])
        else:
            f.write(os.urandom(size))
PY
  find "$1" -type f -exec cat {} + >/dev/null  # the same warm cache for every side
}

# append_text FILE MIB: appends MIB MiB of text (lines of words of 2-9 letters) to FILE.
append_text() {
  python3 -c "
import random, sys
rng = random.Random(2)
words = [''.join(rng.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(rng.randint(2, 9))) for _ in range(5000)]
line = lambda: ' '.join(rng.choice(words) for _ in range(12)) + '\n'
block = ''.join(line() for _ in range(20000)).encode()
need = int(sys.argv[2]) << 20
with open(sys.argv[1], 'ab') as f:
    while need > 0:
        f.write(block[:need]); need -= len(block)
" "$1" "$2"
}

# time_of COMMAND...: prints "seconds max_rss_kib" of one run.
time_of() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt" || {
    echo "engine_bench: failed: $*" >&2
    cat "$work/err.txt" >&2
    exit 1
  }
  cat "$work/time.txt"
}

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
ratio() { echo "$1 / $2" | bc -l; }

# compare LABEL [NAME PREPARE COMMAND]...: the first triple is ours, the others are peers. Runs each
# side in turn, `runs` times over, each after its untimed PREPARE, and prints the medians and the
# ratios of ours to each peer and to the fastest of them.
compare() {
  local label=$1
  shift
  local names=() prepares=() commands=()
  while [ $# -gt 0 ]; do
    names+=("$1")
    prepares+=("$2")
    commands+=("$3")
    shift 3
  done
  local n=${#names[@]} i
  for ((i = 0; i < n; i++)); do : >"side$i.txt"; done
  for _ in $(seq "$runs"); do
    for ((i = 0; i < n; i++)); do
      eval "${prepares[$i]}"
      time_of bash -c "${commands[$i]}" | cut -d' ' -f1 >>"side$i.txt"
    done
  done
  local o p best="" best_name=""
  o=$(median <side0.txt)
  printf '%s\n  %-46s %7.2f s\n' "$label" "${names[0]}" "$o"
  for ((i = 1; i < n; i++)); do
    p=$(median <"side$i.txt")
    printf '  %-46s %7.2f s   ours/peer %5.2f\n' "${names[$i]}" "$p" "$(ratio "$o" "$p")"
    # A base build is a reference, not a peer to beat.
    if [ "${names[$i]}" != "base build" ] && { [ -z "$best" ] || [ "$(echo "$p < $best" | bc -l)" = 1 ]; }; then
      best=$p
      best_name=${names[$i]}
    fi
  done
  printf '  => ratio to the fastest peer (%s): %.2f\n' "$best_name" "$(ratio "$o" "$best")"
}

# Encrypt and then decrypt the folder $2 with ours and every peer.
compare_jobs() {
  local what=$1 corpus=$2
  local fresh="rm -rf out; mkdir out"
  local enc=(
    "ours" "rm -f a.ksv98" "\"$cli\" encrypt -q --archive a.ksv98 --key-hex $key_hex $corpus"
    "tar | gzip -6 | openssl enc" "" "tar -cf - $corpus | gzip -6 | $ossl -K $peer_key -iv $peer_iv > peer_gz.bf"
    "tar | pigz -6 | openssl enc" "" "tar -cf - $corpus | pigz -6 | $ossl -K $peer_key -iv $peer_iv > peer_pigz.bf"
    "7zz a -tzip Deflate -mx5 AES-256" "rm -f peer.zip"
    "7zz a -bd -tzip -mm=Deflate -mx5 -mem=AES256 -p$zip_password peer.zip $corpus"
  )
  local dec=(
    "ours" "$fresh" "\"$cli\" decrypt -q --output out --key-hex $key_hex a.ksv98"
    "openssl enc -d | gzip -d | tar -x" "$fresh" "$ossl -d -K $peer_key -iv $peer_iv < peer_gz.bf | gzip -d | tar -xf - -C out"
    "openssl enc -d | pigz -d | tar -x" "$fresh" "$ossl -d -K $peer_key -iv $peer_iv < peer_pigz.bf | pigz -d | tar -xf - -C out"
    "7zz x of the zip" "$fresh" "7zz x -bd -p$zip_password -oout peer.zip"
  )
  if [ -n "$base" ]; then
    enc+=("base build" "rm -f base.ksv98" "\"$base\" encrypt -q --archive base.ksv98 --key-hex $key_hex $corpus")
    dec+=("base build" "$fresh" "\"$base\" decrypt -q --output out --key-hex $key_hex base.ksv98")
  fi
  compare "encrypt $what (Blowfish CBC, ZIP, one archive)" "${enc[@]}"
  printf '  bytes: ours %d, gzip %d, pigz %d, zip %d%s; input %d\n' "$(stat -c %s a.ksv98)" \
    "$(stat -c %s peer_gz.bf)" "$(stat -c %s peer_pigz.bf)" "$(stat -c %s peer.zip)" \
    "${base:+, base build $(stat -c %s base.ksv98)}" "$(find "$corpus" -type f -printf '%s\n' | awk '{s+=$1} END {print s}')"
  printf '  => archive size to pigz -6 output: %.4f\n' "$(ratio "$(stat -c %s a.ksv98)" "$(stat -c %s peer_pigz.bf)")"
  compare "decrypt $what" "${dec[@]}"
  rm -rf out a.ksv98 base.ksv98 peer_gz.bf peer_pigz.bf peer.zip
}

export cli base key_hex peer_key peer_iv zip_password
echo "== $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); medians of $runs alternating runs"

if wants big || wants plain || wants wipe; then
  echo "== corpus: $mib MiB in 300 files, half text, half random bytes, in $work"
  per=$(((mib << 20) / 300))
  make_corpus corpus 300 "$per" "$per"
fi
if wants big; then
  compare_jobs "$mib MiB" corpus
fi
if wants plain; then
  compare "encrypt $mib MiB, Blowfish CBC, no compression" \
    "ours" "rm -f s.ksv98" "\"$cli\" encrypt -q --archive s.ksv98 --compression none --key-hex $key_hex corpus" \
    "tar | openssl enc" "" "tar -cf - corpus | $ossl -K $peer_key -iv $peer_iv > peer.tar.bf"
  compare "decrypt $mib MiB, no compression" \
    "ours" "rm -rf out; mkdir out" "\"$cli\" decrypt -q --output out --key-hex $key_hex s.ksv98" \
    "openssl enc -d | tar -x" "rm -rf out; mkdir out" "$ossl -d -K $peer_key -iv $peer_iv < peer.tar.bf | tar -xf - -C out"
  rm -rf out peer.tar.bf s.ksv98
fi
if wants wipe; then
  find corpus -type f -exec cat {} + >wipe.src
  compare "wipe $mib MiB, 3 passes with zeros" \
    "ours" "cp wipe.src victim" "\"$cli\" wipe -q --passes 3 --zeros --keep-folders victim" \
    "shred -n 2 -z -u" "cp wipe.src victim" "shred -n 2 -z -u victim"
  rm -f wipe.src victim
fi
rm -rf corpus

if wants small; then
  echo "== $small small files of 1-8 KiB, half text, half random bytes"
  make_corpus smallfiles "$small" 1024 8192
  compare_jobs "$small small files" smallfiles
  rm -rf smallfiles
fi

if wants text; then
  echo "== one $text_mib MiB text file"
  mkdir -p textfile
  append_text textfile/one.txt "$text_mib"
  cat textfile/one.txt >/dev/null
  compare_jobs "one $text_mib MiB text file" textfile
  rm -rf textfile
fi

if wants memory; then
  echo "== peak resident memory on a $big_mib MiB file (target: under 32 MiB)"
  mkdir -p big out
  head -c $((big_mib << 19)) /dev/urandom >big/one.bin
  append_text big/one.bin $((big_mib / 2))
  read -r secs rss < <(time_of "$cli" encrypt -q --archive big.ksv98 --key-hex "$key_hex" big/one.bin)
  printf '  %-46s %7.1f MiB  (%s s)\n' "encrypt (Blowfish CBC, ZIP)" "$(ratio "$rss" 1024)" "$secs"
  rm -rf big
  read -r secs rss < <(time_of "$cli" decrypt -q --output out --key-hex "$key_hex" big.ksv98)
  printf '  %-46s %7.1f MiB  (%s s)\n' "decrypt of that archive" "$(ratio "$rss" 1024)" "$secs"
  rm -rf out big.ksv98
fi
