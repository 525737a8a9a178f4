"""Every output tells the same truth: one day of tubes, from a CSV file and
from a session's record, written by each writer, must give each tube the
same status, the same count of readings and of walls computed, and the
same exit status, and, judged with an uncertainty under the conformance
rule, the same U and verdicts, a tube's and each reading's. A new output
joins by one line in WRITERS.

The day: a tube within its limits, one below with a reading that cannot be
computed, one above whose walls vary too much; and a record kept over two
sessions, with a row torn by a crash between them, whose second session
takes a tube of the first up again.

    python3 check_one_truth.py path/to/tubewall work-directory
"""
import csv
import html
import io
import json
import os
import re
import subprocess
import sys

TUBEWALL, WORK = sys.argv[1], sys.argv[2]
SETTINGS = ["-a", "6.35", "-o", "50", "--wall", "2", "--tolerance", "10%", "--max-variation", "5%"]
# The day again, judged with the MPE of a gauge under the conformance rule;
# T4's first wall, 1.8066, lies within U (0.0114) of the minimum.
UNCERTAINTY = ["--mpe", "0.01", "--decision-rule", "conformance"]
EXTRA = []  # the uncertainty, while the day is judged with it
DAY = ("tube,reading,note\n"
       "T1,2.22,\n"
       "T1,2.25,\n"
       "T2,2.00,\n"
       "T2,0.1,smudged\n"
       "T2,2.22,\n"
       "T3,2.45,\n"
       "T3,2.60,\n")


def run(args, stdin=""):
    done = subprocess.run([TUBEWALL] + args + EXTRA, input=stdin, capture_output=True, text=True)
    return done.stdout, done.stderr, done.returncode


def word(status):
    """The status words, without the reason of an error."""
    return status.split(":")[0].strip()


# ------------------------------------------------------------ each writer's view
# Each returns {tube: (status words, readings, walls computed, U)} and the
# exit status; U is the tube's largest, as text shows it, or None.

def text_blocks(text):
    tubes = {}
    for block in re.findall(r"Tube = (.*)\nReadings = (\d+)\nWalls computed = (\d+)\n((?:.*\n)*?)Status = (.*)\n",
                            text):
        tube, readings, walls, figures, status = block
        u = re.search(r"^Decision rule = .*, U = ([0-9.]+)", figures, re.M)
        tubes[tube] = (word(status), int(readings), int(walls), u.group(1) if u else None)
    return tubes


def text_summary(source):
    out, _, status = run(SETTINGS + source + ["--summary"])
    return text_blocks(out), status


def csv_summary(source):
    out, _, status = run(SETTINGS + source + ["--summary", "--csv"])
    rows = csv.DictReader(io.StringIO(out))
    return {r["tube"]: (word(r["status"]), int(r["readings"]), int(r["walls_computed"]), r.get("U")) for r in rows}, status


def json_summary(source):
    out, _, status = run(SETTINGS + source + ["--summary", "--json"])
    lines = [json.loads(line) for line in out.splitlines()]
    return {t["tube"]: (t["status"], t["readings"], t["walls_computed"],
                        None if t.get("U") is None else f"{t['U']:.4f}") for t in lines}, status


def cell_text(cell):
    return html.unescape(re.sub(r"<[^>]*>", "", re.sub(r"<svg.*?</svg>", "", cell)))


def report(source):
    path = os.path.join(WORK, "report.html")
    _, _, status = run(SETTINGS + source + ["--report", path])
    with open(path, encoding="utf-8") as f:
        page = f.read()
    overview = page[page.index('<table class="tubes">'):]
    overview = overview[:overview.index("</table>")]
    tubes = {}
    for row in re.findall(r"<tr[^>]*>(<td>.*?)</tr>", overview):
        cells = [cell_text(c) for c in re.findall(r"<td[^>]*>(.*?)</td>", row)]
        tubes[cells[1]] = [word(cells[-1]), int(cells[2]), None, None]
    for section in re.findall(r'<h2>Tube .*?</section>', page, re.S):
        tube = html.unescape(re.match(r'<h2>Tube (.*?)</h2>', section).group(1))
        tubes[tube][2] = int(re.search(r'<tr><th>Walls computed</th><td>(\d+)</td>', section).group(1))
        u = re.search(r'<tr><th>U, the largest of the walls</th><td>([0-9.]+)</td>', section)
        tubes[tube][3] = u.group(1) if u else None
    # Where a tube has no section, its walls are those of the other views.
    counts = page[page.index('<table class="counts">'):]
    counts = counts[:counts.index("</table>")]
    tube_row = re.search(r'<tr><td class="text">tubes</td>(.*?)</tr>', counts).group(1)
    cells = [int(cell_text(c)) for c in re.findall(r"<td[^>]*>(.*?)</td>", tube_row)]
    report.counts = dict(zip(["ok", "below", "above", "variation", "error", "all"], cells))
    return {t: tuple(v) for t, v in tubes.items()}, status


def reading_views(day):
    """Each reading's wall, U and status, through CSV, JSON Lines and the
    record of a session that took the same readings."""
    out, _, _ = run(SETTINGS + ["--input", day, "--csv"])
    by_csv = [(r["wall"], r["U"], r["status"]) for r in csv.DictReader(io.StringIO(out))]
    out, _, _ = run(SETTINGS + ["--input", day, "--json"])
    by_json = [(None if j["wall"] is None else f"{j['wall']:.4f}", None if j["U"] is None else f"{j['U']:.4f}",
                j["status"]) for j in map(json.loads, out.splitlines())]
    record = os.path.join(WORK, "uncertain-record.csv")
    if os.path.exists(record):
        os.remove(record)
    typed = ""
    with open(day, newline="") as f:
        rows = list(csv.DictReader(f))
    for i, r in enumerate(rows):
        if i == 0 or rows[i - 1]["tube"] != r["tube"]:
            typed += ("\n" if i else "") + r["tube"] + "\n"
        typed += r["reading"] + "\n"
    run(SETTINGS + ["--record", record], typed + "\nend\n")
    with open(record, newline="") as f:
        by_record = [(f"{float(r['wall']):.4f}" if r["wall"] else "", f"{float(r['U']):.4f}" if r["U"] else "",
                      r["status"].split(":")[0]) for r in csv.DictReader(f)]
    failures = []
    by_csv = [(w, u, word(s)) for w, u, s in by_csv]
    by_json = [(w or "", u or "", s) for w, u, s in by_json]
    if by_json != by_csv:
        failures.append(f"each reading: JSON Lines gives {by_json}, CSV {by_csv}")
    # A session refuses a reading that gives no wall, so its record has
    # none of the errors.
    computed = [r for r in by_csv if r[2] != "error"]
    if by_record != computed:
        failures.append(f"each reading: the record gives {by_record}, CSV {computed}")
    if not any(r[2] == "inconclusive" for r in computed):
        failures.append("each reading: no reading is inconclusive, so the comparison proves little")
    return failures


WRITERS = [("text summary", text_summary), ("CSV summary", csv_summary), ("JSON summary", json_summary),
           ("report", report)]


def agree(name, views, failures):
    """All views of one day: each tube as the first view has it."""
    (first, (tubes, status)), others = views[0], views[1:]
    for other, (their_tubes, their_status) in others:
        if their_status != status:
            failures.append(f"{name}: {other} exits with {their_status}, {first} with {status}")
        for tube, seen in tubes.items():
            theirs = their_tubes.get(tube)
            if theirs is None:
                failures.append(f"{name}: {other} has no tube {tube}")
                continue
            if theirs[2] is None:  # a report's tube without a section
                theirs = (theirs[0], theirs[1], seen[2], seen[3])
            if theirs != seen:
                failures.append(f"{name}: tube {tube} is {theirs} in {other}, {seen} in {first}")
        for tube in their_tubes.keys() - tubes.keys():
            failures.append(f"{name}: {other} has a tube {tube} that {first} has not")
    # The report's counts of tubes by status, against the statuses.
    if report.counts["all"] != len(tubes):
        failures.append(f"{name}: the report counts {report.counts['all']} tubes in all, not {len(tubes)}")
    words = [status.split(" and ") for status, *_ in tubes.values()]
    for flag in ("ok", "below", "above", "variation", "error"):
        have = sum(flag in w for w in words)
        if report.counts[flag] != have:
            failures.append(f"{name}: the report counts {report.counts[flag]} tubes {flag}, the statuses {have}")


def main():
    os.makedirs(WORK, exist_ok=True)
    failures = []

    day = os.path.join(WORK, "day.csv")
    with open(day, "w", newline="") as f:
        f.write(DAY)
    views = [(name, writer(["--input", day])) for name, writer in WRITERS]
    agree("day.csv", views, failures)
    tubes = views[0][1][0]
    expected = {"T1": ("ok", 2, 2, None), "T2": ("below and variation and error", 3, 2, None),
                "T3": ("above and variation", 2, 2, None)}
    if tubes != expected:
        failures.append(f"day.csv: the tubes are {tubes}, not {expected}")

    # The record: a first session, a row torn by a crash, a second session
    # that takes R1 up again; each session's tubes as it printed them.
    record = os.path.join(WORK, "record.csv")
    if os.path.exists(record):
        os.remove(record)
    first, _, _ = run(SETTINGS + ["--record", record], "R1\n2.22\n2.25\n\nR2\n2.00\n2.30\n\nend\n")
    with open(record, "ab") as f:
        f.write(b"2026-12-25T10:00:00+01:00,R2,3,,2.2")
    second, err, _ = run(SETTINGS + ["--record", record], "R1\n2.26\n\nR3\n2.45\n2.60\n\nend\n")
    if "cut short" not in err:
        failures.append(f"the second session does not say that a row was torn: {err!r}")
    printed = text_blocks(first)
    printed.update(text_blocks(second))  # a tube taken up again stands as it was left last
    views = [(name, writer(["--input", record])) for name, writer in WRITERS]
    agree("the record", views, failures)
    tubes = views[0][1][0]
    if tubes != printed:
        failures.append(f"the record: --input gives {tubes}, the sessions printed {printed}")

    # The day with T4, judged with an uncertainty: the tubes' U and statuses
    # agree, and each reading's U and verdict in CSV, JSON Lines and the
    # record that a session kept of the same readings.
    EXTRA.extend(UNCERTAINTY)
    uncertain = os.path.join(WORK, "uncertain.csv")
    with open(uncertain, "w", newline="") as f:
        f.write(DAY + "T4,2.025,\nT4,2.22,\n")
    views = [(name, writer(["--input", uncertain])) for name, writer in WRITERS]
    agree("with an uncertainty", views, failures)
    (tubes, status) = views[0][1]
    if tubes.get("T4") != ("inconclusive and variation", 2, 2, "0.0114"):
        failures.append(f"with an uncertainty: T4 is {tubes.get('T4')}")
    failures += reading_views(uncertain)

    for failure in failures:
        print(failure)
    print(f"{len(WRITERS)} writers on a day and on a record: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
