#!/usr/bin/env bash
# Counts with callgrind the instructions that one printed value costs: vpr
# with "lf" and "le" against to_chars with fwrite, fmt::print and printf,
# each printing to a real file. Each way runs twice, with 1,000 and 101,000
# values; the difference over 100,000 is the cost of a value, since
# start-up and exit are the same in both runs and cancel.
#   bench/vpr_instructions.sh path/to/vpr_count [typical|mixed]
set -euo pipefail
program=${1:?usage: bench/vpr_instructions.sh path/to/vpr_count [typical|mixed]}
set_name=${2:-typical}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count() {  # way values -> instructions
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$program" "$1" "$2" "$set_name" \
    >"$work/values" 2>"$work/log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log"
}

declare -A per_value
printf 'instructions per value, %s values on a file: (101,000 values - 1,000 values) / 100,000\n' "$set_name"
for way in $("$program" --list); do
  small=$(count "$way" 1000)
  large=$(count "$way" 101000)
  per_value[$way]=$(awk -v s="$small" -v l="$large" 'BEGIN { printf "%.1f", (l - s) / 100000 }')
  printf '  %-22s %8s\n' "$way" "${per_value[$way]}"
done

# vpr's plain form against the shortest forms, its engineering form
# against the exponent forms; a way that the program lacks ({fmt} was not
# found) has no ratio.
echo 'ratios'
for pair in vpr_lf/to_chars vpr_lf/fmt_print vpr_lf/printf_17g vpr_lf_typed/to_chars vpr_lf_typed/fmt_print \
  vpr_own/to_chars vpr_own/fmt_print \
  vpr_le/to_chars_scientific vpr_le/fmt_print_e vpr_le_typed/to_chars_scientific vpr_le_typed/fmt_print_e; do
  ours=${per_value[${pair%/*}]:-}
  theirs=${per_value[${pair#*/}]:-}
  if [ -z "$ours" ] || [ -z "$theirs" ]; then continue; fi
  printf '  %-34s %6s\n' "${pair/\// \/ }" "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')"
done
