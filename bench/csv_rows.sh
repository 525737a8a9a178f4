#!/usr/bin/env bash
# Times tubewall's CSV mode against the plain C program that does the same
# work the obvious way (plain_rows.c), side by side on the same file, with
# both writing to a real file. Prints the median of interleaved rounds and
# the peak memory of each at 10 rows and at the given count.
#   bench/csv_rows.sh path/to/tubewall [ROWS [ROUNDS]]
set -euo pipefail
tubewall=${1:?usage: bench/csv_rows.sh path/to/tubewall [ROWS [ROUNDS]]}
rows=${2:-1000000}
rounds=${3:-7}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/plain" "$here/plain_rows.c" -lm

# Readings of a 50 x 2 mm tube, 2.0200 to 2.4199, all within its +-10 % window.
make_rows() {  # count file
  awk -v n="$1" 'BEGIN { print "reading"; for (i = 0; i < n; i++) printf "%.4f\n", 2.02 + (i * 7919 % 4000) / 10000 }' >"$2"
}

seconds() {  # command... -> wall-clock seconds of one run
  local start end
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", (e - s) / 1e9 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

run_tubewall() { "$tubewall" --anvil 6.35 --od 50 --wall 2 --tolerance 10% --csv --input "$1" >"$work/tubewall.csv"; }
run_plain() { "$work/plain" 6.35 50 <"$1" >"$work/plain.csv"; }

# Peak resident memory in KiB, as GNU time reports it.
peak() {  # command...
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n1
}

make_rows "$rows" "$work/rows.csv"
make_rows 10 "$work/ten.csv"
run_tubewall "$work/rows.csv"
[ "$(wc -l <"$work/tubewall.csv")" -eq $((rows + 1)) ] || { echo "csv_rows.sh: tubewall lost rows" >&2; exit 1; }

: >"$work/ours"
: >"$work/theirs"
for _ in $(seq "$rounds"); do
  seconds run_tubewall "$work/rows.csv" >>"$work/ours"
  seconds run_plain "$work/rows.csv" >>"$work/theirs"
done
ours=$(median <"$work/ours")
theirs=$(median <"$work/theirs")
printf '%d rows, median of %d interleaved rounds: tubewall %s s, plain C %s s, ratio %s\n' "$rows" "$rounds" \
  "$ours" "$theirs" "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')"

if [ -x /usr/bin/time ]; then
  # shellcheck disable=SC2016 # the inner shell expands its own arguments
  printf 'peak memory: tubewall %s KiB at 10 rows, %s KiB at %d rows; plain C %s KiB at %d rows\n' \
    "$(peak "$tubewall" --anvil 6.35 --od 50 --csv --input "$work/ten.csv")" \
    "$(peak "$tubewall" --anvil 6.35 --od 50 --csv --input "$work/rows.csv")" "$rows" \
    "$(peak sh -c 'exec "$0" 6.35 50 <"$1"' "$work/plain" "$work/rows.csv")" "$rows"
fi
