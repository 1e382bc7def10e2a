#!/usr/bin/env bash
# cmake --install into a fresh prefix: every file in its place, nothing written to the home folder,
# the installed programs run (an encryption and decryption round trip), the desktop files pass their
# validators, and the uninstall removes every installed file.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/check_installed_tree.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home"
export HOME=$tmp/home XDG_DATA_HOME=$tmp/home/data XDG_CONFIG_HOME=$tmp/home/config XDG_STATE_HOME=$tmp/home/state
prefix=$tmp/prefix

# Only the default component: its manifest is this test's own (a whole install's manifest is the user's).
cmake --install "$build" --prefix "$prefix" --component Unspecified >/dev/null
[ -z "$(ls -A "$tmp/home")" ] || fail "the install wrote into the home folder: $(ls -A "$tmp/home")"
check_installed_tree "$prefix"

# The installed programs carry everything they load: a round trip from the installed tree only.
mkdir -p "$tmp/in" "$tmp/out"
head -c 70000 /dev/urandom >"$tmp/in/data.bin"
export KEY="installed tree"
"$prefix/bin/tessaro-cli" encrypt -q --archive "$tmp/a.ksv98" --key-env KEY "$tmp/in/data.bin" ||
  fail "installed tessaro-cli could not encrypt"
"$prefix/bin/tessaro-cli" list "$tmp/a.ksv98" | grep -q 'data.bin' || fail "installed tessaro-cli cannot list"
"$prefix/bin/tessaro-cli" decrypt -q --output "$tmp/out" --restore none --key-env KEY "$tmp/a.ksv98" ||
  fail "installed tessaro-cli could not decrypt"
cmp "$tmp/in/data.bin" "$tmp/out/data.bin" || fail "the round trip changed the data"

# The uninstall removes every file it installed, and this program's own folders.
cmake -P "$source_dir/cmake/uninstall.cmake" "$build/install_manifest_Unspecified.txt" >/dev/null
left=$(find "$prefix" -type f)
[ -z "$left" ] || fail "left after the uninstall: $left"
[ ! -e "$prefix/share/doc/tessaro" ] || fail "share/doc/tessaro left after the uninstall"
# Staged with DESTDIR, the manifest names the final paths and the uninstall looks below DESTDIR.
DESTDIR=$tmp/stage cmake --install "$build" --prefix /usr --component Unspecified >/dev/null
[ -x "$tmp/stage/usr/bin/tessaro-cli" ] || fail "DESTDIR staging did not install below DESTDIR"
grep -qx /usr/bin/tessaro-cli "$build/install_manifest_Unspecified.txt" || fail "the manifest does not name /usr/bin"
DESTDIR=$tmp/stage cmake -P "$source_dir/cmake/uninstall.cmake" "$build/install_manifest_Unspecified.txt" >/dev/null
left=$(find "$tmp/stage" -type f)
[ -z "$left" ] || fail "left in the staging folder after the uninstall: $left"
echo "install, run and uninstall: ok"
