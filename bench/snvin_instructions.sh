#!/usr/bin/env bash
# Counts with callgrind the instructions that reading one line costs: snvin
# with "lf", C-style and typed, against std::from_chars, on the lines of
# the read benchmarks in memory. Each way runs twice, with 1,000 and
# 101,000 lines; the difference over 100,000 is the cost of a line, since
# start-up, making the lines and exit are the same in both runs and cancel.
#   bench/snvin_instructions.sh path/to/snvin_count [readings|long|shortest]
set -euo pipefail
program=${1:?usage: bench/snvin_instructions.sh path/to/snvin_count [readings|long|shortest]}
set_name=${2:-readings}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count() {  # way lines -> instructions
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$program" "$1" "$2" "$set_name" \
    >"$work/out" 2>"$work/log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log"
}

declare -A per_line
printf 'instructions per line, %s lines in memory: (101,000 lines - 1,000 lines) / 100,000\n' "$set_name"
for way in $("$program" --list); do
  small=$(count "$way" 1000)
  large=$(count "$way" 101000)
  per_line[$way]=$(awk -v s="$small" -v l="$large" 'BEGIN { printf "%.1f", (l - s) / 100000 }')
  printf '  %-14s %8s\n' "$way" "${per_line[$way]}"
done
echo 'ratios'
for ours in snvin snvin_typed snvin_own; do
  printf '  %-26s %6s\n' "$ours / from_chars" \
    "$(awk -v a="${per_line[$ours]}" -v b="${per_line[from_chars]}" 'BEGIN { printf "%.2f", a / b }')"
done
