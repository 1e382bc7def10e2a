#!/usr/bin/env bash
# The Debian package from the build's install rules (CPack's DEB generator, the build's programs as
# they are): its control fields and dependencies, its file list, and the tree it unpacks to.
#   deb_package_test.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/check_installed_tree.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-deb-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || {
  cat "$tmp/cpack.log" >&2
  fail "cpack could not make the package"
}
debs=("$tmp"/out/tessaro_*.deb)
[ -f "${debs[0]}" ] || fail "no tessaro_VERSION_ARCH.deb among: $(ls "$tmp/out")"
deb=${debs[0]}

info=$(dpkg-deb --info "$deb")
field() { sed -n "s/^ $1: //p" <<<"$info"; }
[ "$(field Package)" = tessaro ] || fail "package name: $(field Package)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(field Version)" = "$version" ] || fail "version $(field Version), the project's is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "no maintainer or description"
depends=$(field Depends)
# The package names alone, one a line.
depended=$(sed -e 's/ *([^)]*)//g' -e 's/, */\n/g' <<<"$depends")
for library in libqt6widgets6 libqt6gui6 libqt6core6 zlib1g libsqlite3-0 libcurl4 libisal2 libdeflate0 libsodium23 libc6 \
  libstdc++6; do
  grep -qFx "$library" <<<"$depended" || fail "Depends lacks $library: $depends"
done

# The file list: every installed file under /usr, nothing elsewhere.
files=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
while read -r name; do
  grep -qx "./usr/$name" <<<"$files" || fail "the package lacks /usr/$name"
done <"$here/installed_files.txt"
outside=$(grep -v '^\./usr/' <<<"$files" | grep -vx '\./' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

# Unpacked as dpkg would, the tree works like an install (the programs come stripped).
dpkg-deb -x "$deb" "$tmp/root"
check_installed_tree "$tmp/root/usr"
echo "package $(basename "$deb"): ok"
