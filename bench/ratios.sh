#!/usr/bin/env bash
# Runs the Google Benchmark suite RUNS times (3 unless given), each run with
# REPETITIONS interleaved repetitions (10 unless given) and stdout on a real
# file, and prints the median time of each benchmark and each ratio of vpr
# and snvin to its yardsticks. A run's ratio is of that run's medians, so
# that both sides are measured side by side; each figure printed is the
# median over the runs, with the lowest and highest in brackets: the spread.
# Further arguments go to the benchmarks, such as a --benchmark_filter.
#   bench/ratios.sh path/to/valueio_benchmarks [RUNS [REPETITIONS [FLAG...]]]
set -euo pipefail
benchmarks=${1:?usage: bench/ratios.sh path/to/valueio_benchmarks [RUNS [REPETITIONS [FLAG...]]]}
runs=${2:-3}
repetitions=${3:-10}
shift $(($# < 3 ? $# : 3))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The benchmarks' names in the order they are registered, which is the
# order of the table; the runs themselves are interleaved.
"$benchmarks" --benchmark_list_tests=true "$@" 2>"$work/names" >/dev/null

for run in $(seq "$runs"); do
  echo "run $run of $runs" >&2
  "$benchmarks" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_out="$work/run$run.csv" --benchmark_out_format=csv "$@" \
    >"$work/values.txt" 2>"$work/run$run.log"
done

# A benchmark's time for one value (one line for the reads) is the CPU time
# of its median repetition, through items_per_second, which counts values:
# CPU time, because a busy machine disturbs it less than wall-clock time.
awk -v runs="$runs" '
  FILENAME ~ /names$/ { names[++count] = $0; next }
  FNR == 1 { run++ }
  /^"[^"]*_median",/ {
    split($0, field, ",")
    name = field[1]
    gsub(/^"|_median"$/, "", name)
    if (field[7] > 0) ns[name, run] = 1e9 / field[7]
  }
  function spread(values, n,    i, j, t, middle, format) {
    for (i = 2; i <= n; i++)
      for (j = i; j > 1 && values[j - 1] > values[j]; j--) { t = values[j]; values[j] = values[j - 1]; values[j - 1] = t }
    middle = n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
    format = values[n] < 10 ? "%.2f (%.2f-%.2f)" : values[n] < 100 ? "%.1f (%.1f-%.1f)" : "%.0f (%.0f-%.0f)"
    return sprintf(format, middle, values[1], values[n])
  }
  # The median and spread over the runs of a benchmark, or of the ratio of
  # two, or "-" when a run lacks either.
  function figure(a, b,    r, values) {
    for (r = 1; r <= runs; r++) {
      if (!((a, r) in ns) || (b != "" && !((b, r) in ns))) return "-"
      values[r] = b == "" ? ns[a, r] : ns[a, r] / ns[b, r]
    }
    return spread(values, runs)
  }
  # A table of ratios: a column for each case, a row for each pair, given
  # as "label|benchmark|yardstick" with %s where the case goes.
  function ratios(title, cases, pairs,    c, p, n, m, column, pair, side, cell, row, shown) {
    n = split(cases, column, ";")
    m = split(pairs, pair, ";")
    row = sprintf("%-42s", title)
    for (c = 1; c <= n; c++) row = row sprintf(" %-22s", column[c])
    sub(/ +$/, "", row)
    printf "\n%s\n", row
    for (p = 1; p <= m; p++) {
      split(pair[p], side, "|")
      row = ""
      shown = 0
      for (c = 1; c <= n; c++) {
        cell = figure(sprintf(side[2], column[c]), sprintf(side[3], column[c]))
        row = row sprintf(" %-22s", cell)
        if (cell != "-") shown = 1
      }
      sub(/ +$/, "", row)
      if (shown) printf "%-42s%s\n", side[1], row
    }
  }
  END {
    printf "median over %d runs (lowest-highest) of each run'"'"'s median\n\n", runs
    printf "%-42s %s\n", "ns per value (reads: per line)", "median (lowest-highest)"
    for (i = 1; i <= count; i++) printf "%-42s %s\n", names[i], figure(names[i], "")
    ratios("ratio, prints", "typical / file;mixed / file;typical / discard;mixed / discard",
           "vpr lf / to_chars|BM_vpr_lf/%s|BM_to_chars/%s;" \
           "vpr lf / fmt {}|BM_vpr_lf/%s|BM_fmt_print/%s;" \
           "vpr lf / printf %.17g|BM_vpr_lf/%s|BM_printf_17g/%s;" \
           "vpr lf typed / to_chars|BM_vpr_lf_typed/%s|BM_to_chars/%s;" \
           "vpr lf typed / fmt {}|BM_vpr_lf_typed/%s|BM_fmt_print/%s;" \
           "vpr own text / to_chars|BM_vpr_own/%s|BM_to_chars/%s;" \
           "vpr own text / fmt {}|BM_vpr_own/%s|BM_fmt_print/%s;" \
           "vpr own text / vpr lf typed|BM_vpr_own/%s|BM_vpr_lf_typed/%s;" \
           "vpr le / to_chars scientific|BM_vpr_le/%s|BM_to_chars_scientific/%s;" \
           "vpr le / fmt {:e}|BM_vpr_le/%s|BM_fmt_print_e/%s;" \
           "vpr le typed / to_chars scientific|BM_vpr_le_typed/%s|BM_to_chars_scientific/%s;" \
           "vpr le typed / fmt {:e}|BM_vpr_le_typed/%s|BM_fmt_print_e/%s")
    ratios("ratio, reads", "readings;long;shortest",
           "snvin / from_chars, memory|BM_snvin/%s / memory|BM_from_chars/%s / memory;" \
           "snvin typed / from_chars, memory|BM_snvin_typed/%s / memory|BM_from_chars/%s / memory;" \
           "snvin own text / from_chars, memory|BM_snvin_own/%s / memory|BM_from_chars/%s / memory;" \
           "snvin own text / snvin typed, memory|BM_snvin_own/%s / memory|BM_snvin_typed/%s / memory;" \
           "fgets+snvin / fgets+from_chars, file|BM_fgets_snvin/%s / file|BM_fgets_from_chars/%s / file;" \
           "snvin, memory / fgets+from_chars, file|BM_snvin/%s / memory|BM_fgets_from_chars/%s / file")
  }
' "$work/names" "$work"/run*.csv
