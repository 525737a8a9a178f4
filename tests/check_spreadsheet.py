"""tubewall --decimal-comma --csv, read as a spreadsheet in a decimal-comma
country reads it: pandas with sep=';' and decimal=',', and LibreOffice's own
CSV import under a German locale. Every number that tubewall writes in a
column it knows must come in as a number, with the value that the same run
without --decimal-comma gives, for a ','-separated input file and for a
session's record alike.

    python3 check_spreadsheet.py path/to/tubewall work-directory

Prints SKIPPED and why where pandas or LibreOffice is missing.
"""
import csv
import io
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

TUBEWALL, WORK = sys.argv[1], sys.argv[2]
SETTINGS = ["-a", "6.35", "-o", "50", "--wall", "2", "--tolerance", "10%", "--max-variation", "5%"]
# The same, as a decimal-comma command line writes them.
COMMA_SETTINGS = [a.replace(".", ",") for a in SETTINGS] + ["--decimal-comma"]
# Tubes ok, below with a reading that cannot be computed, and above with
# too much variation; readings with the digits a gauge gives.
DAY = ("tube,reading,angle,note\n"
       "T1,2.220,0,\n"
       "T1,2.2500,90,\"a; b\"\n"
       "T2,2.00,0,\n"
       "T2,0.1,90,smudged\n"
       "T2,2.10,180,\n"
       "T3,2.45,0,\n"
       "T3,2.60,90,\n")
NUMERIC = {"reading", "angle", "anvil", "od", "wall", "inside_diameter", "min_wall", "max_wall", "readings",
           "walls_computed", "mean_wall", "smallest_wall", "largest_wall", "variation", "variation_percent",
           "max_variation", "reading_number"}


def run(args, stdin=None):
    done = subprocess.run([TUBEWALL] + args, input=stdin, capture_output=True, text=True)
    if done.returncode not in (0, 1, 3):
        sys.exit(f"tubewall {args} exited with {done.returncode}: {done.stderr}")
    return done.stdout


def point_numbers(text):
    """The same run with '.' and ',': its known columns, as Python floats."""
    rows = list(csv.DictReader(io.StringIO(text)))
    return [{k: float(v) for k, v in row.items() if k in NUMERIC and v != ""} for row in rows]


def check_pandas(path, expected, failures):
    import pandas
    frame = pandas.read_csv(path, sep=";", decimal=",", keep_default_na=False, na_values=[""])
    for column in frame.columns:
        if column not in NUMERIC:
            continue
        if frame[column].dtype.kind not in "fi":
            failures.append(f"pandas: {path}: column {column} reads as {frame[column].dtype}, not as numbers")
            continue
        for i, row in enumerate(expected):
            got = frame[column][i]
            if column in row and abs(got - row[column]) > 1e-12:
                failures.append(f"pandas: {path}: row {i + 1} {column} = {got}, not {row[column]}")


def check_libreoffice(soffice, path, expected, failures):
    """Imports with LibreOffice's CSV filter under German settings (';',
    '"', UTF-8, locale 1031), saves flat ODS, and reads each cell's type."""
    out = os.path.join(WORK, "lo")
    os.makedirs(out, exist_ok=True)
    profile = "file://" + os.path.join(WORK, "lo-profile")
    subprocess.run([soffice, f"-env:UserInstallation={profile}", "--headless", "--infilter=CSV:59,34,76,1,,1031",
                    "--convert-to", "fods", "--outdir", out, path], check=True, capture_output=True, timeout=120)
    ods = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".fods")
    ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
          "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
          "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
    rows = []
    for row in ET.parse(ods).getroot().iter(f"{{{ns['table']}}}table-row"):
        cells = []
        for cell in row.findall("table:table-cell", ns):
            repeat = int(cell.get(f"{{{ns['table']}}}number-columns-repeated", "1"))
            kind = cell.get(f"{{{ns['office']}}}value-type")
            value = cell.get(f"{{{ns['office']}}}value")
            text = "".join(cell.itertext()).strip()
            cells += [(kind, value, text)] * min(repeat, 64)
        rows.append(cells)
    header = [text for _, _, text in rows[0]]
    for i, row in enumerate(expected):
        for column, want in row.items():
            kind, value, text = rows[i + 1][header.index(column)]
            if kind != "float":
                failures.append(f"LibreOffice: {path}: row {i + 1} {column} '{text}' comes in as {kind}, no number")
            elif abs(float(value) - want) > 1e-9:
                failures.append(f"LibreOffice: {path}: row {i + 1} {column} = {value}, not {want}")


def main():
    try:
        import pandas  # noqa: F401
    except ImportError:
        print("SKIPPED: pandas is not installed (Debian: python3-pandas)")
        return 0
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if soffice is None:
        print("SKIPPED: LibreOffice is not installed (Debian: libreoffice-calc-nogui)")
        return 0
    os.makedirs(WORK, exist_ok=True)
    day = os.path.join(WORK, "day.csv")
    with open(day, "w", newline="") as f:
        f.write(DAY)
    record = os.path.join(WORK, "record.csv")
    if os.path.exists(record):
        os.remove(record)
    run(SETTINGS + ["--record", record], "T1\n2.220\n2.25\n\nT2\n2.050\n2.10\n\nend\n")

    failures = []
    for name, source in (("day", ["--input", day]), ("record", ["--input", record])):
        for kind, more in (("readings", []), ("summary", ["--summary"])):
            expected = point_numbers(run(SETTINGS + source + more + ["--csv"]))
            path = os.path.join(WORK, f"{name}-{kind}.csv")
            with open(path, "w", newline="") as f:
                f.write(run(COMMA_SETTINGS + source + more + ["--csv"]))
            check_pandas(path, expected, failures)
            check_libreoffice(soffice, path, expected, failures)
    for failure in failures:
        print(failure)
    print(f"4 files, each read by pandas and LibreOffice: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
