#!/usr/bin/env bash
# The program on a real (virtual) X display, driven through its windows with synthetic key presses
# (xdotool), each run started from its command line with a fresh TESSARO_HOME:
#   1. "tessaro -e FILE FOLDER": the first-run login question, then one encryption of a file and a
#      folder through the Encryption wizard; the archive must decrypt with tessaro-cli to the same bytes;
#   2. "tessaro -d ARCHIVE": the Decryption wizard restores that archive into a new folder (the folder
#      creation question answered Yes), compared with the sources;
#   3. "tessaro -w FOLDER FILE": the Wipe wizard wipes the sources, with "Confirm item wipe" answered
#      Yes for each file; none of them may remain.
# Each run ends through the main window's Exit.
#
#   scripts/xvfb_check.sh [BUILD_DIR]      exit 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool)
#   XVFB_CHECK_TIMEOUT=s   how long to wait for each window (default 90)
#
# Every wait is for a window by its title or for a file, with a generous limit, so a loaded machine only
# makes it slower. Xvfb and the program are ended on every path.
set -uo pipefail

build=$(cd "${1:-build}" && pwd)
app=$build/tessaro
cli=$build/cli/tessaro-cli
limit=${XVFB_CHECK_TIMEOUT:-90}
key=xvfb-check-key
password=xvfb-login-1

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "xvfb_check: skipped, $tool is not installed (scripts/setup.sh)"; exit 77; }
done
for program in "$app" "$cli"; do
  [ -x "$program" ] || { echo "xvfb_check: FAILED: no $program; build first"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-xvfb-XXXXXX")
xvfb_pid=
app_pid=
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
cleanup() {
  stop "$app_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "xvfb_check: FAILED: $*"
  if [ -n "${DISPLAY:-}" ]; then
    echo "xvfb_check: windows shown:"
    xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | sed 's/^/  /'
  fi
  if [ -s "$work/app.log" ]; then
    echo "xvfb_check: the program's output:"
    sed 's/^/  /' "$work/app.log" | tail -20
  fi
  exit 1
}

# Sets `win` to the visible window whose title matches the regular expression, waiting up to $limit s.
win=
window() {
  local pattern=$1
  for _ in $(seq $((limit * 5))); do
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended while waiting for the window \"$pattern\""
    win=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1)
    [ -n "$win" ] && return 0
    sleep 0.2
  done
  fail "no window \"$pattern\" within $limit s"
}
shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# Waits until no visible window matches; false after `seconds`.
gone() {
  local pattern=$1 seconds=$2
  for _ in $(seq $((seconds * 5))); do
    shown "$pattern" || return 0
    sleep 0.2
  done
  return 1
}
# Gives the window the keyboard (there is no window manager) and sends it keys or text.
focus() { timeout 20 xdotool windowfocus --sync "$1" >/dev/null 2>&1 || fail "cannot focus window $1"; }
keys() { xdotool key --clearmodifiers --delay 40 "$@"; }
type_text() { xdotool type --clearmodifiers --delay 30 "$1"; }
# Presses keys in the window `pattern` until the window `next` shows (the wizard's steps stay open
# beneath the next one), for a window that may not take them yet.
press_until_shown() {
  local pattern=$1 next=$2
  shift 2
  for _ in $(seq $((limit / 3))); do
    shown "$next" && return 0
    window "$pattern"
    focus "$win"
    keys "$@"
    for _ in $(seq 15); do shown "$next" && return 0; sleep 0.2; done
  done
  fail "pressing $* in \"$pattern\" did not show \"$next\""
}

# Inputs: a text file and a folder with a random file and a sub-folder.
mkdir -p "$work/in/folder/sub" "$work/out" "$work/start" "$work/home" "$work/run" "$work/tmp"
chmod 700 "$work/run"
seq 1 20000 >"$work/in/notes.txt"
head -c 300000 /dev/urandom >"$work/in/folder/random.bin"
printf 'a line\n' >"$work/in/folder/sub/small.txt"
archive=$work/out/check.ksv98

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq $((limit * 5))); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
  sleep 0.2
done
[ -s "$work/display" ] || fail "Xvfb gave no display within $limit s"
export DISPLAY=:$(head -1 "$work/display")

# Starts the program with the given arguments on the display.
start_app() {
  (
    cd "$work/start" || exit 1
    exec env TESSARO_HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
      XDG_STATE_HOME="$work/home/state" XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/tmp" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
      "$app" "$@"
  ) >>"$work/app.log" 2>&1 &
  app_pid=$!
}

# Waits for the job page `title` to finish its job (`done` succeeds), then closes it with Escape.
# Should the job still be running, Escape asks Confirm Cancel instead, which is answered No.
finish_job_page() {
  local title=$1 done=$2
  window "$title"
  for _ in $(seq $((limit * 5))); do
    eval "$done" && break
    sleep 0.2
  done
  eval "$done" || fail "the job of \"$title\" did not finish within $limit s"
  local closed=
  for _ in $(seq $((limit / 3))); do
    id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -1)
    [ -n "$id" ] || { closed=1; break; }
    if shown '^Confirm Cancel$'; then
      window '^Confirm Cancel$'
      focus "$win"
      keys alt+n
      sleep 1
      continue
    fi
    focus "$id"
    keys Escape
    gone "$title" 3 && { closed=1; break; }
  done
  [ -n "$closed" ] || fail "the job page \"$title\" did not close"
}

# Back at the main window once the wizard `wizard` has closed: Exit, and the program ends by itself.
exit_app() {
  local wizard=$1
  gone "$wizard" "$limit" || fail "the wizard's steps stay open after the job"
  window '^Tessaro for Windows 98$'
  for _ in $(seq $((limit / 3))); do
    kill -0 "$app_pid" 2>/dev/null || break
    timeout 20 xdotool windowfocus --sync "$win" >/dev/null 2>&1 && keys alt+x
    for _ in $(seq 15); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.2; done
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after Exit"
  wait "$app_pid"
  local status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# Later starts: the login password.
log_in() {
  window '^Enter your Login Password$'
  focus "$win"
  type_text "$password"
  keys Return
  gone '^Enter your Login Password$' "$limit" || fail "the login password was not taken"
}

# 1. Encryption.
start_app -e "$work/in/notes.txt" "$work/in/folder"

# First run: the login password, twice.
window '^Please choose your Login Password$'
focus "$win"
type_text "$password"
keys Tab
type_text "$password"
keys Return
gone '^Please choose your Login Password$' "$limit" || fail "the login password was not taken"

# Step 1 holds the files of -e; Next once its list is filled (Next is disabled while it is empty).
window '^Encryption Wizard \(Step 1 of 4\)'
press_until_shown '^Encryption Wizard \(Step 1 of 4\)' '^Encryption Wizard \(Step 2 of 4\)' alt+n

# Step 2: one archive, named in the field after "Single Output File", written as a plain archive: the
# self-extracting switch (on by default where the program has the extractor) is cleared with its Alt
# letter; a program without the extractor shows it off and disabled.
window '^Encryption Wizard \(Step 2 of 4\)'
focus "$win"
keys alt+x
keys alt+s Tab ctrl+a
type_text "$archive"
keys Return

# Step 3: the key (the field has the focus), Final, and the key again in Confirmation Required.
window '^Encryption Wizard \(Step 3 of 4\)'
focus "$win"
type_text "$key"
keys Return
window '^Confirmation Required$'
focus "$win"
type_text "$key"
keys Return

# The job page: the archive appears once the job is done.
finish_job_page '^Encryption Wizard \(Step 4 of 4\)' '[ -s "$archive" ]'
exit_app '^Encryption Wizard'

# The archive holds the inputs, byte for byte.
"$cli" decrypt -q --key "$key" --restore maximal --output "$work/restored" --temp-dir "$work/tmp" "$archive" \
  >"$work/decrypt.log" 2>&1 || { cat "$work/decrypt.log"; fail "tessaro-cli could not decrypt the archive"; }
diff -r "$work/in" "$work/restored$work/in" >"$work/diff.log" 2>&1 ||
  { head -20 "$work/diff.log"; fail "the decrypted files differ from the inputs"; }
leftover=$(find "$work/tmp" -mindepth 1 | head -5)
[ -z "$leftover" ] || fail "temporary files left behind: $leftover"

# 2. Decryption: step 1 lists the archive of -d, selected.
start_app -d "$archive"
log_in
window '^Decryption Wizard \(Step 1 of 4\)'
press_until_shown '^Decryption Wizard \(Step 1 of 4\)' '^Decryption Wizard \(Step 2 of 4\)' alt+n
# Step 2: the output folder (a new one: its creation is confirmed), the restore mode "Minimal", which
# keeps the last folder the entries share ("in").
window '^Decryption Wizard \(Step 2 of 4\)'
focus "$win"
keys alt+f ctrl+a
type_text "$work/restored-gui"
press_until_shown '^Decryption Wizard \(Step 2 of 4\)' '^Confirm Folder Creation$' alt+n
window '^Confirm Folder Creation$'
focus "$win"
keys alt+y
# Step 3: the key (the field has the focus), Final.
window '^Decryption Wizard \(Step 3 of 4\)'
focus "$win"
type_text "$key"
keys Return
restored=$work/restored-gui/in
restored_all='[ -s "$restored/notes.txt" ] && [ -s "$restored/folder/sub/small.txt" ] && [ -s "$restored/folder/random.bin" ]'
finish_job_page '^Decryption Wizard \(Step 4 of 4\)' "$restored_all"
exit_app '^Decryption Wizard'
diff -r "$work/in" "$restored" >"$work/diff.log" 2>&1 ||
  { head -20 "$work/diff.log"; fail "the files the Decryption wizard restored differ from the inputs"; }

# 3. Wiping the sources: step 1 holds the names of -w, step 2 keeps its settings ("Confirm Wipe" on),
# and the job page asks "Confirm item wipe" for each file, answered Yes.
start_app -w "$work/in/notes.txt" "$work/in/folder"
log_in
window '^Wipe Wizard \(Step 1 of 3\)'
press_until_shown '^Wipe Wizard \(Step 1 of 3\)' '^Wipe Wizard \(Step 2 of 3\)' alt+n
press_until_shown '^Wipe Wizard \(Step 2 of 3\)' '^Wipe Wizard \(Step 3 of 3\)' alt+n
sources_gone='[ -z "$(find "$work/in" -type f 2>/dev/null)" ]'
answered=0
last_question=
for _ in $(seq $((limit * 5))); do
  eval "$sources_gone" && break
  # Each question is a window of its own; one that stays after Yes is not counted twice.
  question=$(xdotool search --onlyvisible --name '^Confirm item wipe$' 2>/dev/null | head -1)
  if [ -n "$question" ]; then
    focus "$question"
    keys alt+y
    [ "$question" = "$last_question" ] || answered=$((answered + 1))
    last_question=$question
  fi
  sleep 0.2
done
[ "$answered" -eq 3 ] || fail "expected a Confirm item wipe question for each of the 3 files, answered $answered"
finish_job_page '^Wipe Wizard \(Step 3 of 3\)' "$sources_gone"
exit_app '^Wipe Wizard'

echo "xvfb_check: passed (the archive of 3 files decrypts to the same bytes through tessaro-cli and the Decryption wizard; the Wipe wizard wiped the sources)"
