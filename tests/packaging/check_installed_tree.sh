# Checks shared by the install test and the package test; sourced, with `here` defined (and `tmp` by the
# time check_installed_tree runs).

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# check_installed_tree ROOT: ROOT (a prefix: bin/, share/) holds every file of installed_files.txt,
# the programs run, the desktop files pass their validators and the MIME package declares the type.
check_installed_tree() {
  local root=$1 name
  while read -r name; do
    [ -f "$root/$name" ] || fail "missing after the install: $name"
  done <"$here/installed_files.txt"
  for name in tessaro tessaro-cli tessaro-regedit; do
    [ -x "$root/bin/$name" ] || fail "$name is not executable"
    "$root/bin/$name" --help >/dev/null || fail "$name --help failed"
  done
  for name in "$root"/share/applications/*.desktop; do
    desktop-file-validate "$name" || fail "desktop-file-validate: $name"
  done
  local out
  out=$(appstreamcli validate --no-net "$root"/share/metainfo/*.metainfo.xml 2>&1) || fail "appstreamcli validate: $out"
  grep -q 'release version="[0-9.]*" date=' "$root"/share/metainfo/*.metainfo.xml || fail "metainfo has no release"
  # The shared-mime-info package, compiled as the desktop's trigger would: the type and its glob.
  local mime
  mime=$(mktemp -d "$tmp/mime-XXXXXX")  # inside the caller's temporary folder, removed on every path
  cp -r "$root/share/mime/packages" "$mime/"
  out=$(update-mime-database "$mime" 2>&1) || fail "update-mime-database refused the MIME package: $out"
  [ -f "$mime/application/x-ksv98.xml" ] || fail "the MIME package does not declare application/x-ksv98"
  grep -q 'application/x-ksv98:\*\.ksv98' "$mime/globs2" || fail "no *.ksv98 glob"
  rm -rf "$mime"
  # The menu entry names the installed icon and opens archives with the program.
  local entry=$root/share/applications/de.halvorn.Tessaro.desktop
  grep -qx 'Icon=de.halvorn.Tessaro' "$entry" || fail "the menu entry names no installed icon"
  grep -qx 'MimeType=application/x-ksv98;' "$entry" || fail "the menu entry does not open archives"
  grep -qx 'Exec=tessaro -e %F' "$entry" || fail "no \"Encrypt with\" action"
  grep -qx 'Exec=tessaro -w %F' "$entry" || fail "no \"Wipe with\" action"
  file "$root/share/icons/hicolor/256x256/apps/de.halvorn.Tessaro.png" | grep -q 'PNG image data, 256 x 256' ||
    fail "the 256 px icon is no 256 x 256 picture"
}
