# Bash completion for zrq: its commands, each command's options, archives (*.zrq) for the
# archive operand, and for list, cat and extract the names of the archive's members, as
# `zrq list` shows them. Installed as share/bash-completion/completions/zrq.

# The members of archive $1, one a line: the listing's names, after its two columns of
# numbers, with the backslashes the listing doubles made single again.
_zrq_members() {
  local line
  "$_zrq_program" list -- "$1" 2>/dev/null | while IFS= read -r line; do
    line=${line:22}
    printf '%s\n' "${line//\\\\/\\}"
  done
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
      options='-r --recursive -T --files-from --null --exclude --portable --quiet'
      valued='-T --files-from --exclude'
      ;;
    extract)
      options='-C --directory --overwrite --skip-existing -v --verbose -T --files-from --null'
      options+=' --exclude --quiet'
      valued='-C --directory -T --files-from --exclude'
      ;;
    add)
      options='-r --recursive -T --files-from --null --exclude --portable --quiet'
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
      local name
      while IFS= read -r name; do
        [[ $name == "$cur"* ]] && COMPREPLY+=("$name")
      done < <(_zrq_members "$archive")
      ;;
    check) ((operand == 1)) && mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
    create | add) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    test) mapfile -t COMPREPLY < <(compgen -f -X '!*.zrq' -- "$cur"; compgen -d -- "$cur") ;;
  esac
}

complete -F _zrq zrq
