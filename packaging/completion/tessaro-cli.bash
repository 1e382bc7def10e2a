# bash completion for tessaro-cli: its commands, each command's options and the words of the options
# that take one of a few words; file names elsewhere.

_tessaro_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "--option=value": bash splits at "=", so the option is a word or two before the cursor.
  if [[ $cur == = ]]; then
    cur=""
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi

  if ((COMP_CWORD == 1)); then
    COMPREPLY=($(compgen -W "list encrypt decrypt wipe keyfile help --help -h" -- "$cur"))
    return
  fi
  local command=${COMP_WORDS[1]}
  if [[ $command == keyfile ]] && ((COMP_CWORD == 2)); then
    COMPREPLY=($(compgen -W "create hash" -- "$cur"))
    return
  fi

  # The value of the option before the cursor.
  local values=""
  case $prev in
    --algorithm) values="none des 3des blowfish" ;;
    --mode) values="ecb cbc" ;;
    --order) values="ede eee" ;;
    --compression) values="none zip" ;;
    --on-existence) values="ask add overwrite" ;;
    --on-update | --overwrite) values="ask never always newer older" ;;
    --restore) values="minimal maximal none complete" ;;
    --file-time) values="original now" ;;
    --skip)
      # A comma-separated list: complete its last kind.
      local done=""
      [[ $cur == *,* ]] && done=${cur%,*},
      COMPREPLY=($(compgen -P "$done" -W "read-only hidden system" -- "${cur##*,}"))
      return
      ;;
    --output | --temp-dir)
      COMPREPLY=($(compgen -d -- "$cur"))
      compopt -o filenames 2>/dev/null
      return
      ;;
    --archive | --key-file | --data)
      COMPREPLY=($(compgen -f -- "$cur"))
      compopt -o filenames 2>/dev/null
      return
      ;;
    --extension | --key | --key-hex | --key-env | --key-number | --iv | --iv-hex | --iv-env | --passes | --count)
      COMPREPLY=()
      return
      ;;
  esac
  if [[ -n $values ]]; then
    COMPREPLY=($(compgen -W "$values" -- "$cur"))
    return
  fi

  local common="--quiet -q --help -h"
  local key="--key --key-hex --key-env --key-file --key-number"
  local wipe="--passes --zeros --no-zeros --keep-folders --skip --verify"
  local options=""
  case $command in
    list) options="$common" ;;
    encrypt)
      options="--archive --extension --sfx --algorithm --mode --order --compression --on-existence --on-update
               --iv --iv-hex --wipe --temp-dir $key $wipe $common" ;;
    decrypt) options="--output --restore --overwrite --file-time --wipe --temp-dir $key $wipe $common" ;;
    wipe) options="$wipe $common" ;;
    keyfile)
      options=$common
      [[ ${COMP_WORDS[2]} == create ]] && options="--count --data --key --key-env --iv --iv-env $common" ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
    compopt -o filenames 2>/dev/null
  fi
}

complete -F _tessaro_cli tessaro-cli
