#!/usr/bin/env bash
# The completion scripts that the build wrote, run in their shells on the
# same table of command lines: bash's function called as bash calls it on a
# Tab, zsh's through a pseudo-terminal (zpty), fish's by `complete -C`;
# zsh's and fish's are first checked by `zsh -n` and `fish -n`.
#
#   completion_test.sh SHELL DIR    DIR holds tubewall, _tubewall and tubewall.fish
#
# Exits 77, which CTest takes for a skip, when SHELL is not installed.
set -euo pipefail
export LC_ALL=C
shell=$1
dir=$(cd "$2" && pwd)

if ! command -v "$shell" >/dev/null 2>&1; then
  echo "$shell is not installed; its completion script is not checked"
  exit 77
fi

# The files that a FILE value completes to: one with a blank in its name.
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
touch "$files/day.csv" "$files/my rules.csv"
cd "$files"

# Each case: the line up to the cursor, then the completions it must give,
# sorted, each after a '|'. Files are those above; a choice is given as the
# word that the shell reads back from what completion put on the line.
cases=(
  'tubewall --st|--standard|--standards|--standards-file|--strict'
  'tubewall --sta|--standard|--standards|--standards-file'
  'tubewall --comp|--completion'
  'tubewall --no|--no-edit'
  'tubewall --standard I|ISO1127-T1|ISO1127-T2|ISO1127-T3|ISO1127-T4'
  'tubewall --standard=I|ISO1127-T1|ISO1127-T2|ISO1127-T3|ISO1127-T4'
  'tubewall --standard=AST|ASTM-A213|ASTM-A249|ASTM-A269|ASTM-A312'
  'tubewall --standard iso|ISO1127-T1|ISO1127-T2|ISO1127-T3|ISO1127-T4'
  'tubewall --standard=astm-a2|ASTM-A213|ASTM-A249|ASTM-A269'
  'tubewall --input |day.csv|my rules.csv'
  'tubewall --input=m|my rules.csv'
  'tubewall --standards-file d|day.csv'
  'tubewall --separator |,|;|tab'
  'tubewall --separator=|,|;|tab'
  'tubewall --completion |bash|fish|zsh'
  'tubewall --decimals=|0|1|2|3|4|5|6|7|8|9'
  'tubewall --anvil |'
  'tubewall -a 6.35 -o 50 --csv --sum|--summary'
  'tubewall --wall 2 -- --st|'
  'tubewall -|--allow-overdue|--anvil|--anvil-shape|--anvil-tolerance|--budget|--capability|--completion|--coverage|--csv|--decimal-comma|--decimals|--decision-rule|--edit|--gauge|--gauge-confirm|--gauge-format|--gauge-line|--gauge-port|--gauge-timeout|--gauges|--heat|--help|--input|--json|--list-gauges|--lot|--max-variation|--max-wall|--min-wall|--mpe|--no-edit|--od|--od-tolerance|--operator|--order|--readings|--record|--repeatability|--report|--resolution|--separator|--session|--since|--standard|--standards|--standards-file|--strict|--summary|--tolerance|--units|--until|--version|--wall|-a|-o'
  'tubewall --anvil-shape |ball|flat|point'
  'tubewall --gauges d|day.csv'
  'tubewall --record d|day.csv'
)

failures=0
check() {  # line, what it completed to, what it must
  if [ "$2" != "$3" ]; then
    printf "'%s<Tab>' completes to\n  %s\nnot\n  %s\n" "$1" "$2" "$3" >&2
    failures=$((failures + 1))
  fi
}
sorted() { sort | tr '\n' '|'; }
each_case() {  # the function that gives a line's completions
  local entry line want got
  for entry in "${cases[@]}"; do
    line=${entry%%|*}
    want=$(tr '|' '\n' <<<"${entry#*|}" | sed '/^$/d' | sorted)
    got=$("$1" "$line" | sorted)
    check "$line" "$got" "$want"
  done
}

# ---------------------------------------------------------------- bash

# Calls the completion function as bash does on a Tab at the end of the
# line: the words split at blanks and, by COMP_WORDBREAKS, at '=', which is
# a word of its own. Prints each completion as the shell reads it back: a
# file's name as it is, which readline quotes (-o filenames), and any other
# as the words that the line then holds.
bash_completes() {
  local line=$1 reply
  local -a COMP_WORDS COMPREPLY args
  read -ra COMP_WORDS <<<"${line//=/ = }"
  [[ $line != *' ' ]] || COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _tubewall tubewall "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  for reply in "${COMPREPLY[@]}"; do
    if [ -e "$reply" ]; then
      printf '%s\n' "$reply"
    else
      # A syntax error in eval would end the whole function: try it apart.
      if (eval "args=($reply)") 2>/dev/null; then
        eval "args=($reply)"
        printf '%s\n' "${args[@]}"
      else
        printf 'unquoted %s\n' "$reply"
      fi
    fi
  done
}

check_bash() {
  # shellcheck source=/dev/null
  source "$dir/tubewall"
  [ "$(complete -p tubewall)" = "complete -F _tubewall tubewall" ] || {
    echo "the bash script does not complete tubewall with _tubewall" >&2
    exit 1
  }
  each_case bash_completes
  # What bash's own script does beyond the shells' common ground: a "--"
  # that is the value of an option ends nothing, and without '=' among
  # COMP_WORDBREAKS the value is completed within the word --name=value.
  check "tubewall --units -- --sta" "$(bash_completes 'tubewall --units -- --sta' | sorted)" \
    "--standard|--standards|--standards-file|"
  check "tubewall --input -- --sta" "$(bash_completes 'tubewall --input -- --sta' | sorted)" \
    "--standard|--standards|--standards-file|"
  local COMP_WORDBREAKS=${COMP_WORDBREAKS//=/}
  COMP_WORDS=(tubewall --standard=ISO1127-T) COMP_CWORD=1 COMPREPLY=()
  _tubewall tubewall --standard=ISO1127-T tubewall
  check "tubewall --standard=ISO1127-T (one word)" "$(printf '%s|' "${COMPREPLY[@]}")" \
    "--standard=ISO1127-T1|--standard=ISO1127-T2|--standard=ISO1127-T3|--standard=ISO1127-T4|"
  # Where shellcheck is installed, it finds what the cases may miss.
  if command -v shellcheck >/dev/null 2>&1; then shellcheck -s bash "$dir/tubewall"; fi
}

# ---------------------------------------------------------------- zsh

# An interactive zsh on a pseudo-terminal, with the script in its $fpath:
# each line typed and a Tab, and what zsh then shows, the line and its
# listing, read until it has shown each completion or rung the bell.
zsh_driver() {
  cat <<'EOF'
zmodload zsh/zpty || exit 2
dir=$1
shift
zpty z zsh -f -i
zpty -w z "PS1='%% '; fpath=(${(q)dir} \$fpath); autoload -Uz compinit; compinit -u -D; unsetopt list_ambiguous; print RE''ADY"
zpty -r -m z out '*READY*' || exit 2
for entry in "$@"; do
  line=${entry%%|*}
  wants=(${(s:|:)entry#*|})
  zpty -w -n z "$line"$'\t'
  shown=
  for i in {1..50}; do
    while zpty -r -t z chunk; do shown+=$chunk; done
    met=1
    for want in $wants; do [[ $shown == *${want}* ]] || met=0; done
    (( $#wants == 0 )) && [[ $shown != *$'\C-G'* ]] && met=0
    (( met )) && break
    sleep 0.1
  done
  print -r -- "$line|${(q+)shown}"
  zpty -w -n z $'\C-u'
  sleep 0.2
  while zpty -r -t z chunk; do :; done
done
zpty -d z
EOF
}

# zsh lists what it completes among its own escapes and puts a single one
# on the line: the check is that each completion, quoted as zsh quotes it,
# is among what was shown, and that a line with none rang the bell alone.
check_zsh() {
  zsh -n "$dir/_tubewall"
  local -a zsh_cases=()
  local entry
  for entry in "${cases[@]}"; do
    # Readings are no files: a file's completion is its own test, and the
    # listing of every option is too wide for the pseudo-terminal.
    case $entry in *' -|'* | *'my rules'*) continue ;; esac
    zsh_cases+=("${entry//|;/|\\;}")
  done
  # zsh's own: a value joined to its short option is that option given,
  # which then is not offered again under its long name.
  zsh_cases+=('tubewall -a6.35 --an|--anvil-tolerance' 'tubewall -o50 --o|--od-tolerance')
  local results
  results=$(timeout 120 zsh -f -c "$(zsh_driver)" zsh "$dir" "${zsh_cases[@]}")
  local shown line
  for entry in "${zsh_cases[@]}"; do
    line=${entry%%|*}
    shown=$(grep -F -- "$line|" <<<"$results" | head -n1)
    shown=${shown#*|}
    local want
    IFS='|' read -ra wants <<<"${entry#*|}"
    # Nothing to complete: the line as typed, and the bell.
    if [ "${#wants[@]}" -eq 0 ] && [[ $shown != *"$line\\C-G'" ]]; then check "$line" "$shown" "the bell alone"; fi
    for want in "${wants[@]}"; do
      [[ $shown == *"$want"* ]] || check "$line" "$shown" "something with $want"
    done
  done
}

# ---------------------------------------------------------------- fish

fish_completes() {
  # shellcheck disable=SC2016 # fish expands $argv itself
  fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$dir/tubewall.fish" "$1" | cut -f1 |
    sed 's/^--[a-z-]*=//'
}

check_fish() {
  fish --no-config -n "$dir/tubewall.fish"
  each_case fish_completes
  # fish shows each option's line of help beside it.
  local listed described
  # shellcheck disable=SC2016 # fish expands $argv itself
  listed=$(fish --no-config -c 'source $argv[1]; complete -C "tubewall -"' "$dir/tubewall.fish")
  described=$(grep -c $'^-[^\t]*\t[^ ]' <<<"$listed" || true)
  check "tubewall - (described)" "$described of $(wc -l <<<"$listed")" "$(wc -l <<<"$listed") of $(wc -l <<<"$listed")"
  check "tubewall --tol (described)" "$(grep -- '^--tolerance' <<<"$listed" | cut -f2)" \
    "10%, 0.2 or '10% or 0.2' either way, or +U/-L: +22%/-0"
}

case $shell in
  bash) check_bash ;;
  zsh) check_zsh ;;
  fish) check_fish ;;
  *)
    echo "completion_test.sh: no shell '$shell': give bash, zsh or fish" >&2
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] || exit 1
echo "the $shell script completes the lines of the table"
