#!/usr/bin/env bash
# Runs the extractor program under Wine on a virtual X display and drives its windows with xdotool as
# a user would: a self-extracting archive made of the stub and an archive of tessaro-cli is restored
# into a new folder (a wrong key first: its failure, no file; then the right key: the files byte for
# byte), and an archive of crafted entry names restores nothing outside the chosen folder.
# Usage: wine_extract_test.sh STUB TESSARO_CLI PREFIX_CACHE
# Exit 77 (skipped) without the program (STUB empty), wine, Xvfb or xdotool.
set -euo pipefail

stub=$1 cli=$2 prefix_cache=$3
here=$(cd "$(dirname "$0")" && pwd)
[ -n "$stub" ] && [ -f "$stub" ] || { echo "SKIPPED: the extractor program was not built (no MinGW-w64)"; exit 77; }
for tool in wine Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  WINEPREFIX=$prefix_cache wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export WINEPREFIX=$prefix_cache WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A prefix made once per build folder: making one takes most of a minute.
[ -f "$WINEPREFIX/system.reg" ] || wine wineboot -i >/dev/null 2>&1

fail() { echo "FAILED: $*"; exit 1; }

# Waits until a window whose title contains $1 exists and prints its id.
wait_window() {
  for _ in $(seq 150); do
    local id
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.2
  done
  fail "no window '$1' appeared"
}

# Waits until no window whose title contains $1 exists.
wait_gone() {
  for _ in $(seq 150); do
    xdotool search --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  fail "window '$1' stayed open"
}

keys() { sleep 0.3; xdotool key "$@"; }
typed() { sleep 0.3; xdotool type --delay 15 "$1"; }

# Starts the program $1 in the folder $2 and waits for step 1 to list its entries.
start() {
  (cd "$2" && wine "$1" >/dev/null 2>&1 &)
  local step1
  step1=$(wait_window "Step 1 of 3")
  xdotool windowactivate --sync "$step1" >/dev/null 2>&1 || xdotool windowfocus "$step1" >/dev/null 2>&1 || true
  sleep 1.5  # the listing runs 50 ms after the window shows
}

# Chooses the output folder (a Windows path) in step 1 and agrees to its creation.
choose_folder() {
  keys Tab
  typed "$1"
  keys Return
  wait_window "Confirm Folder Creation" >/dev/null
  keys Return
}

windows_path() { echo "Z:${1//\//\\}"; }

# 1. Encrypted entries: a wrong key, then the right one.
mkdir -p "$work/src/sub" "$work/run"
head -c 300000 /dev/urandom >"$work/src/data.bin"
printf 'first line\r\nsecond line\n' >"$work/src/sub/notes.txt"
: >"$work/src/sub/empty"
"$cli" encrypt -q --archive "$work/plain.ksv98" --algorithm 3des --mode cbc --key 'Wine key 1' \
  "$work/src/data.bin" "$work/src/sub/notes.txt" "$work/src/sub/empty"
cat "$stub" "$work/plain.ksv98" >"$work/run/restore.exe"

start "$work/run/restore.exe" "$work/run"
choose_folder "$(windows_path "$work/out")"
wait_window "Step 2 of 3" >/dev/null
typed 'not the key'
keys Return
wait_window "extract()" >/dev/null
keys Return
# The job ends after the failed entry; once the page saw it, Return closes it ("&Cancel" became "OK").
sleep 4
keys Return
wait_gone "Step 3 of 3"
[ -z "$(find "$work/out" -type f)" ] || fail "a wrong key left files: $(find "$work/out" -type f)"
wait_window "Step 2 of 3" >/dev/null
typed 'Wine key 1'
keys Return
wait_window "Step 3 of 3" >/dev/null
restored() {
  for f in data.bin sub/notes.txt sub/empty; do cmp -s "$work/src/$f" "$work/out/src/$f" || return 1; done
}
for _ in $(seq 120); do restored && break; sleep 0.5; done
restored || fail "the files were not restored byte for byte"
sleep 2
keys Return
wait_gone "Step 1 of 3"
[ "$(find "$work/out" -type f | wc -l)" -eq 3 ] || fail "unexpected files: $(find "$work/out" -type f)"

# 2. Crafted names, unencrypted (no key step): nothing arrives outside the chosen folder.
mkdir -p "$work/crafted/run"
python3 "$here/make_crafted_archive.py" "$work/crafted/plain.ksv98" \
  '\base\kept.txt' '\base\..\..\..\escaped1.txt' '..\escaped2.txt' 'C:\escaped3.txt' \
  '\base\sub\..\..\..\escaped4.txt' '\base\Z:escaped5.txt'
cat "$stub" "$work/crafted/plain.ksv98" >"$work/crafted/run/crafted.exe"
start "$work/crafted/run/crafted.exe" "$work/crafted/run"
choose_folder "$(windows_path "$work/crafted/deep/out")"
# Each refused entry reports itself in a box of its own; every box, then the job page, is closed
# with Return until the program ends.
for _ in $(seq 40); do
  xdotool search --name "Step 1 of 3" >/dev/null 2>&1 || break
  sleep 2
  xdotool search --name "Step 3 of 3" >/dev/null 2>&1 && keys Return
done
wait_gone "Step 1 of 3"
# Names with ".." folders or a stream (colon) are refused; a rooted name loses its root and stays inside.
found=$(cd "$work" && find . -type f \( -name 'escaped*' -o -name 'kept.txt' \) | sort | tr '\n' ' ')
[ "$found" = "./crafted/deep/out/base/kept.txt ./crafted/deep/out/escaped3.txt " ] || fail "crafted names wrote: $found"
[ "$(cat "$work/crafted/deep/out/base/kept.txt")" = '\base\kept.txt' ] || fail "kept.txt has other content"
echo "PASSED"
