#!/usr/bin/env bash
# The man pages render without a warning, and every option and command that a program's --help
# lists (each tessaro-cli command's as well) appears in its man page.
#   man_pages_test.sh MAN_DIR BIN_DIR...   (the folders holding the pages and the programs)
set -euo pipefail
man_dir=$1
shift
fail() {
  echo "FAIL: $*" >&2
  status=1
}
status=0

bins=("$@")
# The path of a program in one of the BIN_DIRs.
program() {
  local name=$1 dir
  for dir in "${bins[@]}"; do
    [ -x "$dir/$name" ] && { echo "$dir/$name"; return; }
  done
  echo "no program $name" >&2
  exit 1
}

# The page as plain text, on lines long enough that no option is broken or hyphenated.
render() { groff -man -Tascii -rHY=0 -rLL=400n -P-cbou "$1"; }

# Options (-x, --long-name) and /X switches of a --help text, one a line.
options_of() { grep -oE '(^|[][ |,(])(--?[a-zA-Z][a-zA-Z0-9-]*|/[A-Z])' | sed -E 's/^[][ |,(]//' | sort -u; }

# check_listed PAGE_TEXT WORD...: each WORD stands in the page as a word of its own.
check_listed() {
  local text=$1 page=$2 word
  shift 2
  for word in "$@"; do
    grep -qE -- "(^|[^a-zA-Z0-9-])$word([^a-zA-Z0-9-]|$)" <<<"$text" || fail "$page does not name $word"
  done
}

# The pages of the programs this build makes (tessaro only with the GUI).
pages=()
for page in tessaro tessaro-cli tessaro-regedit; do
  [ -f "$man_dir/$page.1" ] && pages+=("$page")
done
[ -f "$man_dir/tessaro-cli.1" ] && [ -f "$man_dir/tessaro-regedit.1" ] || fail "no man pages in $man_dir"

for page in "${pages[@]}"; do
  file=$man_dir/$page.1
  warnings=$(groff -man -ww -z "$file" 2>&1)
  [ -z "$warnings" ] || fail "$page.1 renders with warnings: $warnings"
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $page.1 warns: $warnings"
done

for page in "${pages[@]}"; do
  [ "$page" = tessaro-cli ] && continue
  text=$(render "$man_dir/$page.1")
  mapfile -t words < <("$(program "$page")" --help | options_of)
  [ ${#words[@]} -gt 2 ] || fail "no options read from $page --help"
  check_listed "$text" "$page.1" "${words[@]}"
done

cli=$(program tessaro-cli)
text=$(render "$man_dir/tessaro-cli.1")
# The commands: the first word of each line of the "Commands:" list, and keyfile's own commands.
mapfile -t commands < <("$cli" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
[ ${#commands[@]} -ge 5 ] || fail "no commands read from tessaro-cli --help"
check_listed "$text" tessaro-cli.1 "${commands[@]}" create hash
mapfile -t words < <("$cli" --help | options_of)
check_listed "$text" tessaro-cli.1 "${words[@]}"
for command in "${commands[@]}"; do
  mapfile -t words < <("$cli" "$command" --help | options_of)
  [ ${#words[@]} -ge 2 ] || fail "no options read from tessaro-cli $command --help"
  check_listed "$text" tessaro-cli.1 "${words[@]}"
done
exit $status
