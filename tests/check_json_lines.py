"""tubewall --json, read as a script reads it: every line of the window, the
readings, the summaries and the error rows must parse as one JSON value with
Python's json module (and with jq, where it is installed) and give the
values expected, whatever bytes the input's fields hold.

    python3 check_json_lines.py path/to/tubewall
"""
import json
import math
import shutil
import statistics
import subprocess
import sys

TUBEWALL = sys.argv[1]
TUBE = ["-a", "6.35", "-o", "50"]
# A note with a quote, a backslash, a control byte and bytes that are no
# UTF-8, which must come back as U+FFFD.
ROWS = (b'tube,reading,note\n'
        b'A,2.22,"say ""hi"" \\ \x01 \xff\xe2\x82 end"\n'
        b'A,2.2x,smudged\n'
        b'B,2.30,\n')
CASES = [
    ("the window", TUBE + ["--wall", "2", "--tolerance", "10%"], b"", 0,
     [{"min_wall": 1.8, "max_wall": 2.2, "min_reading": 2.0183, "max_reading": 2.4221}]),
    ("a window with one side, and a rule", ["--standard", "ASTM-A213", "-a", "6.35", "--od", "25.4",
                                            "--wall", "2", "--decimals", "2"], b"", 0,
     [{"min_wall": 2.0, "max_wall": 2.44, "min_reading": 2.48, "max_reading": 2.94,
       "rule": "ASTM-A213, OD 25.4 mm and over: +22%/-0 of the minimum wall"}]),
    ("a standard's variation limit in the window", TUBE + ["--standard", "JIS-G3459-COLD", "--wall", "6"], b"", 0,
     [{"min_wall": 5.4, "max_wall": 6.6, "min_reading": 5.6589, "max_reading": 6.876, "max_variation": 1.2,
       "max_variation_given": "20% of the nominal wall",
       "rule": "JIS-G3459-COLD, wall 5.6 mm and over: +/-10% of the nominal wall, variation up to 20%"}]),
    ("readings on the command line, with an error",
     ["-a", "6,35", "-o", "50", "--max-wall", "2,1", "--decimal-comma", "2,22", "0,1"],
     b"", 1,
     [{"reading": 2.22, "wall": 1.9998, "inside_diameter": 46.0004, "status": "ok"},
      {"reading": 0.1, "wall": None, "inside_diameter": None, "status": "error",
       "error": "the reading 0.1 is below the anvil's sagitta, where the wall would be negative: "
                "a reading must be from 0.2025 to 25.0000"}]),
    ("rows of a file", TUBE + ["--input", "-"], ROWS, 1,
     [{"tube": "A", "line": 2, "reading": 2.22, "wall": 1.9998, "inside_diameter": 46.0004, "status": "ok",
       "fields": {"note": 'say "hi" \\ \x01 \ufffd\ufffd end'}},
      {"tube": "A", "line": 3, "reading": None, "wall": None, "inside_diameter": None, "status": "error",
       "error": "the reading '2.2x' is not a length: give one number, such as 2.22, 1,500 or 2.5 E-3",
       "fields": {"note": "smudged"}},
      {"tube": "B", "line": 4, "reading": 2.3, "wall": 2.079, "inside_diameter": 45.8419, "status": "ok",
       "fields": {"note": ""}}]),
    # The known columns' numbers are JSON numbers, read with the file's
    # decimal mark; a computed column of the input's is no field.
    ("numbers of the input's own columns", ["-a", "6,35", "--decimal-comma", "--input", "-"],
     b"reading;od;angle;wall;note\n2,22;50;90,5;9;x\n2,22;5o;;;\n", 1,
     [{"line": 2, "reading": 2.22, "wall": 1.9998, "inside_diameter": 46.0004, "status": "ok",
       "fields": {"od": 50, "angle": 90.5, "note": "x"}},
      {"line": 3, "reading": 2.22, "wall": None, "inside_diameter": None, "status": "error",
       "error": "the outside diameter '5o' is not a length: give one number, such as 2,22, 1.500 or 2,5 E-3",
       "fields": {"od": "5o", "angle": "", "note": ""}}]),
    # A record's columns read back: the computed ones and the limits are
    # keys of their own, whatever the input held under those names, and a
    # number that JSON cannot hold stays the text it was.
    ("the computed columns of the input's", TUBE + ["--min-wall", "1.9", "--input", "-"],
     b"tube,reading,status,min_wall,max_wall,angle\nA,2.22,old,1.8,2.2,1e999\n", 0,
     [{"tube": "A", "line": 2, "reading": 2.22, "wall": 1.9998, "inside_diameter": 46.0004, "status": "ok",
       "min_wall": 1.9, "max_wall": None, "fields": {"angle": "1e999"}}]),
    # Each row's limits by a standard; a name twice is the first column's.
    ("rows under a standard", TUBE + ["--standard", "ISO1127-T1", "--wall", "2", "--input", "-"],
     b"tube,reading,note,note\nA,2.22,a,b\n", 0,
     [{"tube": "A", "line": 2, "reading": 2.22, "wall": 1.9998, "inside_diameter": 46.0004, "status": "ok",
       "min_wall": 1.4, "max_wall": 2.6, "fields": {"note": "a"}}]),
    ("a summary's variation limit, as it was given",
     TUBE + ["--wall", "2", "--tolerance", "10%", "--max-variation", "5%", "--summary", "--input", "-"],
     b"tube,reading\nA,2.22\nA,2.3\n", 0,
     [{"tube": "A", "readings": 2, "walls_computed": 2, "mean_wall": 2.0394, "smallest_wall": 1.9998,
       "largest_wall": 2.079, "variation": 0.0792, "variation_percent": 3.885, "inside_diameter": 45.9212,
       "min_wall": 1.8, "max_wall": 2.2, "max_variation": 0.1, "max_variation_given": "5% of the nominal wall",
       "status": "ok"}]),
    ("summaries", TUBE + ["--min-wall", "2", "--summary", "--input", "-"], ROWS, 1,
     [{"tube": "A", "readings": 2, "walls_computed": 1, "mean_wall": 1.9998, "smallest_wall": 1.9998,
       "largest_wall": 1.9998, "variation": 0.0, "variation_percent": 0.0, "inside_diameter": 46.0004,
       "min_wall": 2.0, "max_wall": None, "max_variation": None, "status": "below and error",
       "error": "1 of 2 readings could not be computed"},
      {"tube": "B", "readings": 1, "walls_computed": 1, "mean_wall": 2.079, "smallest_wall": 2.079,
       "largest_wall": 2.079, "variation": 0.0, "variation_percent": 0.0, "inside_diameter": 45.8419,
       "min_wall": 2.0, "max_wall": None, "max_variation": None, "status": "ok"}]),
]


def lot_case():
    """The rows' lot after their summaries: the walls of 2.22 and 2.30, by
    the anvil's geometry, of which tube B's alone is a whole tube, too few
    for a moving range."""
    r, a = 25, 6.35 / 2
    walls = [r - math.sqrt((r - m) ** 2 + a * a) for m in (2.22, 2.30)]
    mean, sd = statistics.mean(walls), statistics.stdev(walls)
    below = statistics.NormalDist(mean, sd).cdf(2)
    lot = {"name": None, "readings": 2, "not_computed": 1, "tubes": 2, "smallest_size": 1, "largest_size": 1,
           "mean_wall": round(mean, 4), "smallest_wall": round(walls[0], 4), "largest_wall": round(walls[1], 4), "min_wall": 2.0,
           "max_wall": None, "sd": round(sd, 4), "pp": None, "ppk": None, "ppl": round((mean - 2) / (3 * sd), 3),
           "ppu": None, "overall_reason": None, "sigma_method": None, "sigma_within": None, "cp": None,
           "cpk": None, "cpl": None, "cpu": None,
           "within_reason": "a moving range needs 2 tubes or more of one wall",
           "ppm_below": round(1e6 * below, 2), "ppm_above": None, "lower_95": None, "lower_95_of": None,
           "warning": "a study of 2 readings in 1 tube is too small to trust the indices: the AIAG manual asks "
                      "for 100 readings or more in 20 tubes or more",
           "chart": {"kind": None, "limits": [], "beyond": [], "not_plotted": [{"tube": "A", "not_computed": 1}]}}
    summaries = CASES[-1][4]
    return ("a lot", TUBE + ["--min-wall", "2", "--capability", "--input", "-"], ROWS, 1, summaries + [{"lot": lot}])


CASES.append(lot_case())

# Lots whose shape the lines must hold, whatever their figures: tubes of two
# sizes have limits for each, and tubes beyond them are listed, in lines that
# parse.
SHAPES = [
    ("unequal tubes, one far off",
     TUBE + ["--min-wall", "1.7", "--max-wall", "2.4", "--capability", "--input", "-"],
     b"tube,reading\n" + b"".join(b"T%d,2.2%d\nT%d,2.2%d\nT%d,2.2%d\n" % ((t, t % 5, t, (t + 2) % 5, t, (t + 4) % 5))
                                    for t in range(1, 9))
     + b"T9,2.5\nT9,2.51\nT10,2.2\nT10,2.21\n",
     lambda lot: len(lot["chart"]["limits"]) == 2 and lot["chart"]["beyond"][0]["tube"] == "T9"),
]


def main():
    jq = shutil.which("jq")
    failures = []
    for what, args, stdin, status, expected in CASES:
        run = subprocess.run([TUBEWALL, "--json"] + args, input=stdin, capture_output=True, check=False)
        if run.returncode != status:
            failures.append(f"{what}: exit status {run.returncode}, not {status}: {run.stderr!r}")
        if not run.stdout.endswith(b"\n") or b"\r" in run.stdout:
            failures.append(f"{what}: the lines do not each end in LF alone: {run.stdout!r}")
        lines = run.stdout.decode("utf-8").splitlines()
        got = []
        for line in lines:
            try:
                got.append(json.loads(line))
            except ValueError as error:
                failures.append(f"{what}: {line!r} is no JSON: {error}")
        if got != expected:
            failures.append(f"{what}: got\n  {got}\nnot\n  {expected}")
        if jq:
            checked = subprocess.run([jq, "-c", "."], input=run.stdout, capture_output=True, check=False)
            if checked.returncode != 0 or len(checked.stdout.splitlines()) != len(lines):
                failures.append(f"{what}: jq refuses the lines: {checked.stderr!r}")
    for what, args, stdin, holds in SHAPES:
        run = subprocess.run([TUBEWALL, "--json"] + args, input=stdin, capture_output=True, check=False)
        try:
            lots = [line["lot"] for line in map(json.loads, run.stdout.decode("utf-8").splitlines()) if "lot" in line]
        except ValueError as error:
            failures.append(f"{what}: a line is no JSON: {error}: {run.stdout!r}")
            continue
        if len(lots) != 1 or not holds(lots[0]):
            failures.append(f"{what}: the lot's line does not hold its shape: {lots}")
    for failure in failures:
        print(failure)
    if not jq:
        print("jq is not installed: the lines were parsed by Python alone")
    sys.exit(1 if failures else 0)


main()
