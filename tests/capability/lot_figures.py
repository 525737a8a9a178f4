#!/usr/bin/env python3
"""The figures of a lot, computed apart from the program, for its tests.

Reads a CSV of tube,reading rows (a tube a run of rows), turns each
micrometer reading M into its wall t by the anvil's geometry,
(R - t)^2 = (R - M)^2 + a^2 with R = OD / 2 and a = anvil / 2, and prints
the lot's figures with Python's statistics module, at the decimals the
program shows: lengths 4, indices 3, parts per million 2.

    python3 lot_figures.py day.csv 6.35 50 1.8 2.2

The chart constants for tubes of 4 walls are those of the published
tables (AIAG SPC manual, appendix E), which the program's must match.
"""
import csv
import math
import statistics
import sys

D2 = {2: 1.128, 3: 1.693, 4: 2.059, 5: 2.326}
A2 = {2: 1.880, 3: 1.023, 4: 0.729, 5: 0.577}
D3 = {2: 0.0, 3: 0.0, 4: 0.0, 5: 0.0}
D4 = {2: 3.267, 3: 2.574, 4: 2.282, 5: 2.114}
Z95 = statistics.NormalDist().inv_cdf(0.95)


def main(path, anvil, od, low, high):
    r, a = od / 2, anvil / 2
    tubes = {}
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            m = float(row["reading"])
            tubes.setdefault(row["tube"], []).append(r - math.sqrt((r - m) ** 2 + a * a))
    walls = [w for ws in tubes.values() for w in ws]
    n = len(walls)
    (size,) = {len(ws) for ws in tubes.values()}
    mean = statistics.mean(walls)
    s = statistics.stdev(walls)
    means = [statistics.mean(ws) for ws in tubes.values()]
    ranges = [max(ws) - min(ws) for ws in tubes.values()]
    grand = statistics.mean(means)
    rbar = statistics.mean(ranges)
    sigma = rbar / D2[size]
    normal = statistics.NormalDist(mean, s)

    def four(x):
        return f"{x:.4f}"

    def three(x):
        return f"{x:.3f}"

    cpl, cpu = (grand - low) / (3 * sigma), (high - grand) / (3 * sigma)
    cpk = min(cpl, cpu)
    figures = {
        "readings": str(n),
        "tubes": str(len(tubes)),
        "mean_wall": four(mean),
        "smallest_wall": four(min(walls)),
        "largest_wall": four(max(walls)),
        "sd": four(s),
        "pp": three((high - low) / (6 * s)),
        "ppk": three(min(mean - low, high - mean) / (3 * s)),
        "ppl": three((mean - low) / (3 * s)),
        "ppu": three((high - mean) / (3 * s)),
        "sigma_within": four(sigma),
        "cp": three((high - low) / (6 * sigma)),
        "cpk": three(cpk),
        "cpl": three(cpl),
        "cpu": three(cpu),
        "ppm_below": f"{1e6 * normal.cdf(low):.2f}",
        "ppm_above": f"{1e6 * (1 - normal.cdf(high)):.2f}",
        "lower_95": three(cpk - Z95 * math.sqrt(1 / (9 * n) + cpk**2 / (2 * (n - 1)))),
        "centre": four(grand),
        "lower_limit": four(grand - A2[size] * rbar),
        "upper_limit": four(grand + A2[size] * rbar),
        "spread_centre": four(rbar),
        "spread_lower": four(D3[size] * rbar),
        "spread_upper": four(D4[size] * rbar),
    }
    for name, value in figures.items():
        print(f"{name} {value}")


if __name__ == "__main__":
    main(sys.argv[1], *map(float, sys.argv[2:6]))
