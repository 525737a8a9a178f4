#!/usr/bin/env bash
# Counts the instructions of whole dialogues with callgrind: tubewall against
# the plain C program that prints the same transcript, on the same inputs.
# Fails when tubewall needs more than MAX_RATIO times as many.
#   bench/instructions.sh path/to/tubewall
set -euo pipefail
tubewall=${1:?usage: bench/instructions.sh path/to/tubewall}
max_ratio=${MAX_RATIO:-1.10}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/plain" "$here/plain_dialogue.c" -lm

count() {  # program input -> instructions
  printf '%s' "$2" | valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$1" \
    >"$work/transcript" 2>"$work/log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log"
}

status=0
for input in $'0.25\n1\n0.1\n' $'\n\n\n'; do
  printf '%s' "$input" | "$work/plain" >"$work/plain.txt"
  printf '%s' "$input" | "$tubewall" >"$work/tubewall.txt"
  cmp -s "$work/plain.txt" "$work/tubewall.txt" || { echo "instructions.sh: the transcripts differ" >&2; exit 1; }
  plain=$(count "$work/plain" "$input")
  ours=$(count "$tubewall" "$input")
  ratio=$(awk -v a="$ours" -v b="$plain" 'BEGIN { printf "%.3f", a / b }')
  printf 'input %-16q tubewall %8d  plain C %8d  ratio %s\n' "$input" "$ours" "$plain" "$ratio"
  awk -v r="$ratio" -v m="$max_ratio" 'BEGIN { exit !(r <= m) }' || status=1
done
[ "$status" -eq 0 ] || echo "instructions.sh: tubewall costs more than $max_ratio times the plain C dialogue" >&2
exit "$status"
