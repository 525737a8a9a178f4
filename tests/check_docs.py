"""The README and the manual page say what the program does.

    python3 check_docs.py path/to/tubewall README.md path/to/tubewall.1 work-directory

Checks, and prints one line for each fault:
- every option that --help lists is described in the manual page's
  OPTIONS section and in the README's table of options;
- the manual page's sections are those of the man-pages conventions, in
  their order;
- each example of the README runs as it is written, in the README's order,
  in one scratch directory with the program on PATH, and prints what the
  README shows. In an example:
    - a line that starts with "$ " is a command, run by bash, and the lines
      up to the next command or the end of the block are what it prints on
      stdout and stderr together;
    - "$ cat FILE" of a file that the examples have not made yet makes it,
      with the lines shown: that is how the README shows its input files;
    - a line "..." stands for any lines, none among them;
    - a block after a line "<!-- not run: REASON -->" is left out, for what
      depends on a terminal, the time or a build of its own.
"""
import os
import re
import shutil
import subprocess
import sys

TUBEWALL, README, MANUAL, WORK = sys.argv[1:5]


def help_options():
    """The options of --help: those in the left column of its lines."""
    out = subprocess.run([TUBEWALL, "--help"], capture_output=True, text=True, check=True).stdout
    options = []
    for line in out.splitlines():
        if not line.startswith("  "):
            continue
        left = re.split(r"\s{2,}", line.strip())[0]
        for name in re.findall(r"--([a-z][a-z-]*)", left):
            if name not in options:
                options.append(name)
    return options


def manual_options(text):
    """The options that the manual page's OPTIONS section names."""
    section = text.split(".SH OPTIONS", 1)[1].split("\n.SH ", 1)[0]
    return {name.replace("\\-", "-") for name in re.findall(r"\\-\\-((?:[a-z]|\\-)+)", section)}


def readme_options(text):
    """The options of the README's table: the rows of its Options section."""
    if "\n## Options\n" not in text:
        return set()
    section = text.split("\n## Options\n", 1)[1].split("\n## ", 1)[0]
    return set(re.findall(r"^\| `(?:-[a-z], )?--([a-z][a-z-]*)", section, re.M))


def check_options(failures):
    options = help_options()
    with open(MANUAL, encoding="utf-8") as f:
        manual = f.read()
    with open(README, encoding="utf-8") as f:
        readme = f.read()
    in_manual = manual_options(manual)
    in_readme = readme_options(readme)
    for option in options:
        if option not in in_manual:
            failures.append(f"--{option} is in --help but not in the manual page's OPTIONS")
        if option not in in_readme:
            failures.append(f"--{option} is in --help but not in the README's table of options")
    for option in sorted(in_readme - set(options)):
        failures.append(f"--{option} is in the README's table of options but not in --help")


def steps_of(body):
    """The commands of a block and the lines that each prints; a command
    whose line ends in a backslash goes on on the next."""
    steps = []
    for row in body:
        if row.startswith("$ "):
            steps.append((row[2:], []))
        elif steps[-1][0].endswith("\\") and not steps[-1][1]:
            steps[-1] = (steps[-1][0][:-1] + " " + row.strip(), [])
        else:
            steps[-1][1].append(row)
    return steps


def examples(text):
    """The README's example blocks that are run: (line, [(command, shown)])."""
    blocks, skip = [], False
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("<!-- not run:"):
            skip = True
        elif line == "```":
            j = lines.index("```", i + 1)
            body = lines[i + 1:j]
            if not skip and body and body[0].startswith("$ "):
                blocks.append((i + 2, steps_of(body)))
            skip = False
            i = j
        elif line.startswith("```"):  # a block of code in a language: never run
            i = lines.index("```", i + 1)
            skip = False
        i += 1
    return blocks


def unescaped(line):
    """A line of the manual page's source as the reader sees it."""
    for roff, text in (("\\-", "-"), ("\\(aq", "'"), ("\\(ha", "^"), ("\\&", ""), ("\\e", "\\")):
        line = line.replace(roff, text)
    return line


def manual_examples(text):
    """The manual page's examples that are run, as examples() gives them:
    each .EX block whose first line is a command, unless a comment line
    '.\\" not run: REASON' stands before it."""
    blocks, skip = [], False
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if line.startswith('.\\" not run:'):
            skip = True
        elif line == ".EX":
            body = [unescaped(row) for row in lines[i + 1:lines.index(".EE", i)]]
            if not skip and body and body[0].startswith("$ "):
                blocks.append((i + 2, steps_of(body)))
            skip = False
    return blocks


def matches(shown, printed):
    """Whether the printed lines are those shown, "..." standing for any."""
    if not shown:
        return not printed
    if shown[0] == "...":
        return any(matches(shown[1:], printed[k:]) for k in range(len(printed) + 1))
    return bool(printed) and printed[0] == shown[0] and matches(shown[1:], printed[1:])


# The manual page's sections, in the order of the man-pages conventions.
SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES", "EXAMPLES",
            "SEE ALSO"]


def check_sections(failures, text):
    found = [line[4:].strip().strip('"') for line in text.splitlines() if line.startswith(".SH ")]
    if found != SECTIONS:
        failures.append(f"the manual page's sections are {found}, not {SECTIONS}")


def check_examples(failures, name, blocks):
    work = os.path.join(WORK, os.path.basename(name))
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    # The examples run from the top of a clone, whose tests/ hold the
    # larger files that they read.
    os.symlink(os.path.join(os.path.dirname(os.path.abspath(README)), "tests"), os.path.join(work, "tests"))
    env = dict(os.environ, PATH=os.path.dirname(os.path.abspath(TUBEWALL)) + os.pathsep + os.environ["PATH"],
               LC_ALL="C.UTF-8", TERM="dumb")
    for line, steps in blocks:
        for command, shown in steps:
            made = re.fullmatch(r"cat (\S+)", command)
            if made and not os.path.exists(os.path.join(work, made.group(1))):
                with open(os.path.join(work, made.group(1)), "w", encoding="utf-8", newline="") as f:
                    f.write("".join(row + "\n" for row in shown))
                continue
            done = subprocess.run(["bash", "-c", command], cwd=work, env=env, capture_output=True,
                                  stdin=subprocess.DEVNULL)
            printed = (done.stdout + done.stderr).decode("utf-8", "replace").replace("\r\n", "\n")
            printed = [row.rstrip() for row in printed.splitlines()]
            if not matches([row.rstrip() for row in shown], printed):
                failures.append(f"{name}:{line}: '$ {command}' prints\n  " + "\n  ".join(printed) +
                                "\nbut it shows\n  " + "\n  ".join(shown))


def main():
    failures = []
    check_options(failures)
    with open(README, encoding="utf-8") as f:
        check_examples(failures, "README.md", examples(f.read()))
    with open(MANUAL, encoding="utf-8") as f:
        manual = f.read()
    check_sections(failures, manual)
    check_examples(failures, "tubewall.1", manual_examples(manual))
    for failure in failures:
        print(failure)
    print(f"the options and the README's examples: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
