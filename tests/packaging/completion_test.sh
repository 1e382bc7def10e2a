#!/usr/bin/env bash
# The shell completions of tessaro-cli. bash: the function, called as bash calls it, offers the
# commands, each command's options and the words of its choice options; every option a command's
# --help lists is offered, and every word offered for a choice is one the program accepts.
# zsh: the function parses, and names every option of every command's --help.
#   completion_test.sh SOURCE_DIR TESSARO_CLI
set -uo pipefail
source_dir=$1
cli=$2
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

. "$source_dir/packaging/completion/tessaro-cli.bash"
complete -p tessaro-cli | grep -q -- '-F _tessaro_cli' || fail "tessaro-cli has no completion function"

# complete WORD...: what the function offers for the command line WORD... with the cursor on the
# last word (bash splits "--option=value" into "--option" "=" "value").
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _tessaro_cli tessaro-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

# expect "WORDS TYPED" "EXPECTED WORDS": exactly these words are offered.
expect() {
  local -a words
  read -r -a words <<<"$1"
  [[ $1 == *" " ]] && words+=("")
  local got wanted
  got=$(complete_words tessaro-cli "${words[@]}" | tr '\n' ' ')
  wanted=$(tr ' ' '\n' <<<"$2" | sort | tr '\n' ' ')
  [ "$got" = "$wanted" ] || fail "tessaro-cli $1| offers '$got', expected '$wanted'"
}

expect " " "list encrypt decrypt wipe keyfile help --help -h"
expect "en" "encrypt"
expect "encrypt --algorithm " "none des 3des blowfish"
expect "encrypt --algorithm b" "blowfish"
expect "encrypt --algorithm = " "none des 3des blowfish"
expect "encrypt --algorithm = 3" "3des"
expect "encrypt --mode " "ecb cbc"
expect "encrypt --order " "ede eee"
expect "encrypt --compression " "none zip"
expect "encrypt --on-existence " "ask add overwrite"
expect "encrypt --on-update n" "never newer"
expect "decrypt --restore m" "minimal maximal"
expect "decrypt --overwrite " "ask never always newer older"
expect "decrypt --file-time " "original now"
expect "wipe --skip " "read-only hidden system"
expect "wipe --skip read-only,h" "read-only,hidden"
expect "keyfile " "create hash"
expect "keyfile create --c" "--count"
expect "keyfile hash --" "--quiet --help"
expect "wipe --k" "--keep-folders"
expect "encrypt --key " ""

# The long options a command's --help defines (on its indented option lines, not in its prose).
help_options() { "$cli" "$1" --help | grep -E '^ +-' | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u; }

# Every option of every command's --help is offered after "--"; none of another command's.
for command in list encrypt decrypt wipe "keyfile create"; do
  read -r -a words <<<"$command"
  offered=$(complete_words tessaro-cli "${words[@]}" "--")
  for option in $(help_options "${words[0]}"); do
    grep -qx -- "$option" <<<"$offered" || fail "tessaro-cli $command: $option is not offered"
  done
done
complete_words tessaro-cli wipe -- | grep -qx -- --algorithm && fail "wipe offers --algorithm"

# Every word offered for a choice is accepted: a wrong word is refused before the missing operand.
for pair in "encrypt --algorithm" "encrypt --mode" "encrypt --order" "encrypt --compression" \
  "encrypt --on-existence" "encrypt --on-update" "decrypt --restore" "decrypt --overwrite" "decrypt --file-time"; do
  read -r command option <<<"$pair"
  for word in $(complete_words tessaro-cli "$command" "$option" ""); do
    message=$("$cli" "$command" "$option" "$word" 2>&1)
    grep -qi "invalid\|unknown" <<<"$message" && fail "tessaro-cli $command $option $word is refused: $message"
  done
  message=$("$cli" "$command" "$option" no-such-word 2>&1)
  grep -qi "no-such-word" <<<"$message" || fail "tessaro-cli $command $option takes any word: $message"
done

if command -v zsh >/dev/null; then
  zsh_file=$source_dir/packaging/completion/_tessaro-cli
  zsh -n "$zsh_file" || fail "_tessaro-cli does not parse"
  head -1 "$zsh_file" | grep -qx '#compdef tessaro-cli' || fail "_tessaro-cli is not a completion for tessaro-cli"
  for command in list encrypt decrypt wipe keyfile; do
    for option in $(help_options "$command"); do
      grep -qE -- "[\"'(){,]$option([]=},[]|\$)" "$zsh_file" || fail "_tessaro-cli does not offer $option"
    done
  done
else
  echo "zsh is not installed: the zsh completion was not checked"
fi
exit $status
