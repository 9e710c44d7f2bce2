# Bash completion for zrq: its commands, each command's options, archives (*.zrq) for the
# archive operand, and for the commands that take members the names of the archive's
# members, byte for byte. Installed as share/bash-completion/completions/zrq.

# The members of archive $1, each ended by a 0 byte: their bytes as they stand, from the
# listing's name_hex, whatever they hold (spaces, quotes, line ends, bytes that are not
# UTF-8).
_zrq_members() {
  local line hex escaped i
  "$_zrq_program" list --json -- "$1" 2>/dev/null | while IFS= read -r line; do
    hex=${line##*\"name_hex\":\"}
    hex=${hex%%\"*}
    escaped=''
    for ((i = 0; i < ${#hex}; i += 2)); do escaped+="\\x${hex:i:2}"; done
    printf "$escaped"'\0'
  done
}

# The word being completed as the shell will hand it over: without its quotes and the
# backslashes that escape a character.
_zrq_dequoted() {
  local word=$1 plain='' i
  case $word in
    \'*) word=${word#\'}; printf '%s' "${word%\'}"; return ;;
    \"*) word=${word#\"}; word=${word%\"} ;;
  esac
  for ((i = 0; i < ${#word}; i++)); do
    if [[ ${word:i:1} == \\ ]] && ((i + 1 < ${#word})); then ((i++)); fi
    plain+=${word:i:1}
  done
  printf '%s' "$plain"
}

_zrq() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local _zrq_program=${COMP_WORDS[0]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W 'list check cat create extract add delete test diff --help --version' -- "$cur")
    return
  fi
  local command=${COMP_WORDS[1]} options='' valued=''
  case $command in
    list)
      options='--json -T --files-from --null --exclude'
      valued='-T --files-from --exclude'
      ;;
    check) options='--here --json --replace-ok' ;;
    cat) options='-T --files-from --null --exclude' valued='-T --files-from --exclude' ;;
    create)
      options='-r --recursive -T --files-from --null --exclude --portable --skip-refused --quiet'
      valued='-T --files-from --exclude'
      ;;
    extract)
      options='-C --directory --overwrite --skip-existing -v --verbose -T --files-from --null'
      options+=' --exclude --quiet -j --jobs'
      valued='-C --directory -T --files-from --exclude -j --jobs'
      ;;
    add)
      options='-r --recursive -T --files-from --null --exclude --portable --skip-refused --quiet'
      valued='-T --files-from --exclude'
      ;;
    delete) options='-T --files-from --null --quiet' valued='-T --files-from' ;;
    test) options='' ;;
    diff)
      options='-C --directory -T --files-from --null --exclude'
      valued='-C --directory -T --files-from --exclude'
      ;;
    *) return ;;
  esac
  # A number of workers is no name.
  [[ $prev == -j || $prev == --jobs ]] && return
  # A folder to unpack into, or a list of names.
  if [[ -n $valued && " $valued " == *" $prev "* ]]; then
    compopt -o filenames 2>/dev/null
    if [[ $prev == -C || $prev == --directory ]]; then
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
    return
  fi
  # Which operand the word is, and the archive named before it.
  local i word operand=0 archive='' ended=''
  for ((i = 2; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -z $ended && $word == -- ]]; then
      ended=1
    elif [[ -z $ended && $word == -?* ]]; then
      [[ " $valued " == *" $word "* ]] && ((i++))
    else
      ((operand == 0)) && archive=$word
      ((operand++))
    fi
  done
  if [[ -z $ended && $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options --help" -- "$cur")
    return
  fi
  compopt -o filenames 2>/dev/null
  if ((operand == 0)); then
    mapfile -t COMPREPLY < <(compgen -f -X '!*.zrq' -- "$cur"; compgen -d -- "$cur")
    return
  fi
  case $command in
    list | cat | extract | diff | delete)
      local name wanted
      wanted=$(_zrq_dequoted "$cur")
      while IFS= read -r -d '' name; do
        [[ $name == "$wanted"* ]] && COMPREPLY+=("$name")
      done < <(_zrq_members "$archive")
      ;;
    check) ((operand == 1)) && mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
    create | add) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    test) mapfile -t COMPREPLY < <(compgen -f -X '!*.zrq' -- "$cur"; compgen -d -- "$cur") ;;
  esac
}

complete -F _zrq zrq
