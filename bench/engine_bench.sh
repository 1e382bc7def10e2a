#!/usr/bin/env bash
# Speed and memory of tessaro-cli against standard tools, measured in one run on one corpus:
#   encrypt (Blowfish CBC, ZIP, one archive)   vs  tar | gzip -6 | openssl enc -bf-cbc
#   decrypt of that archive                    vs  openssl enc -d -bf-cbc | gzip -d | tar -x
#   encrypt / decrypt without compression      vs  tar | openssl enc -bf-cbc (and back)
#   wipe --passes 3 --zeros                    vs  shred -n 2 -z -u   (one 256 MiB file)
#   peak resident memory of encrypt and decrypt on a 1 GiB file (target: under 32 MiB)
# Each ratio is ours over the peer's wall time (target: at most 1.0); runs alternate between the two
# and the median is taken.
#
#   bench/engine_bench.sh [BUILD_DIR]     default build
#   BENCH_RUNS=n          runs per measurement (default 3)
#   BENCH_MIB=n           corpus size in MiB (default 256)
#   BENCH_BIG_MIB=n       size of the file for the memory measurement (default 1024)
#   BENCH_DIR=folder      where the corpus and outputs go (default: a new folder in $TMPDIR or /tmp);
#                         needs about 6 x the corpus and 4 GiB more for the memory measurement
set -euo pipefail

build=${1:-build}
cli=$(cd "$build" && pwd)/cli/tessaro-cli
runs=${BENCH_RUNS:-3}
mib=${BENCH_MIB:-256}
big_mib=${BENCH_BIG_MIB:-1024}
[ -x "$cli" ] || { echo "engine_bench: no $cli; build first" >&2; exit 2; }
for tool in openssl gzip tar shred python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "engine_bench: needs $tool" >&2; exit 2; }
done
# Blowfish lives in OpenSSL 3's legacy provider.
ossl_bf=(openssl enc -bf-cbc -provider legacy -provider default -nosalt)
"${ossl_bf[@]}" -K 00 -iv 00 </dev/null >/dev/null 2>&1 || ossl_bf=(openssl enc -bf-cbc -nosalt)

work=${BENCH_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/tessaro-bench-XXXXXX")}
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"

key_hex=$(printf '%0112X' 0 | sed 's/0/5A/g' | cut -c1-112)  # 56 bytes for Blowfish
peer_key=0123456789ABCDEF0123456789ABCDEF
peer_iv=0011223344556677

echo "== corpus: $mib MiB, half text, half random bytes, in $work"
python3 - "$mib" corpus <<'PY'
import os, random, sys
total = int(sys.argv[1]) << 20
root = sys.argv[2]
rng = random.Random(1)
syllables = ["ka", "lo", "mi", "ne", "ru", "sa", "ti", "vo", "ze", "da", "fe", "gu", "hi", "jo", "pe", "qua"]
words = ["".join(rng.choice(syllables) for _ in range(rng.randint(1, 4))) for _ in range(3000)]
files = 300
per = total // files
for i in range(files):
    folder = os.path.join(root, "part%02d" % (i % 12))
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "file%03d.%s" % (i, "txt" if i % 2 == 0 else "bin"))
    with open(path, "wb") as f:
        if i % 2 == 0:
            out, size = [], 0
            while size < per:
                line = " ".join(rng.choice(words) for _ in range(rng.randint(5, 14))) + ".\n"
                out.append(line)
                size += len(line)
            f.write("".join(out).encode()[:per])
        else:
            f.write(os.urandom(per))
PY
cat corpus/*/* >/dev/null  # the same warm cache for both sides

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

# compare LABEL OURS_PREPARE OURS PEER_PREPARE PEER: runs both sides `runs` times, each after its
# untimed preparation, and prints the medians and their ratio.
compare() {
  local label=$1 ours_prepare=$2 ours=$3 peer_prepare=$4 peer=$5
  : >ours.txt
  : >peer.txt
  for _ in $(seq "$runs"); do
    eval "$ours_prepare"
    time_of bash -c "$ours" | cut -d' ' -f1 >>ours.txt
    eval "$peer_prepare"
    time_of bash -c "$peer" | cut -d' ' -f1 >>peer.txt
  done
  local o p
  o=$(median <ours.txt)
  p=$(median <peer.txt)
  printf '%-48s ours %7.2f s   peer %7.2f s   ratio %5.2f\n' "$label" "$o" "$p" "$(echo "$o / $p" | bc -l)"
}

export cli key_hex peer_key peer_iv
ossl="${ossl_bf[*]}"

echo "== wall time, median of $runs (target: ratio at most 1.0)"
compare "encrypt, Blowfish CBC, ZIP, one archive" \
  "rm -f a.ksv98" "\"$cli\" encrypt -q --archive a.ksv98 --key-hex $key_hex corpus" \
  "rm -f peer.tgz.bf" "tar -cf - corpus | gzip -6 | $ossl -K $peer_key -iv $peer_iv > peer.tgz.bf"
compare "decrypt of that archive" \
  "rm -rf out; mkdir out" "\"$cli\" decrypt -q --output out --key-hex $key_hex a.ksv98" \
  "rm -rf peer_out; mkdir peer_out" "$ossl -d -K $peer_key -iv $peer_iv < peer.tgz.bf | gzip -d | tar -xf - -C peer_out"
compare "encrypt, Blowfish CBC, no compression" \
  "rm -f s.ksv98" "\"$cli\" encrypt -q --archive s.ksv98 --compression none --key-hex $key_hex corpus" \
  "rm -f peer.tar.bf" "tar -cf - corpus | $ossl -K $peer_key -iv $peer_iv > peer.tar.bf"
compare "decrypt, no compression" \
  "rm -rf out; mkdir out" "\"$cli\" decrypt -q --output out --key-hex $key_hex s.ksv98" \
  "rm -rf peer_out; mkdir peer_out" "$ossl -d -K $peer_key -iv $peer_iv < peer.tar.bf | tar -xf - -C peer_out"
rm -rf out peer_out peer.tgz.bf peer.tar.bf s.ksv98
cat corpus/*/* >wipe.src
compare "wipe 3 passes with zeros vs shred -n 2 -z -u" \
  "cp wipe.src victim" "\"$cli\" wipe -q --passes 3 --zeros --keep-folders victim" \
  "cp wipe.src victim" "shred -n 2 -z -u victim"
rm -rf corpus wipe.src a.ksv98

echo "== peak resident memory on a $big_mib MiB file (target: under 32 MiB)"
mkdir -p big
head -c $((big_mib << 20)) /dev/urandom >big/one.bin
read -r _ rss < <(time_of "$cli" encrypt -q --archive big.ksv98 --key-hex "$key_hex" big/one.bin)
printf '%-48s %7.1f MiB\n' "encrypt (Blowfish CBC, ZIP)" "$(echo "$rss / 1024" | bc -l)"
rm -rf big
mkdir -p out
read -r _ rss < <(time_of "$cli" decrypt -q --output out --key-hex "$key_hex" big.ksv98)
printf '%-48s %7.1f MiB\n' "decrypt of that archive" "$(echo "$rss / 1024" | bc -l)"
