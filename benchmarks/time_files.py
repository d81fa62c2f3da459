#!/usr/bin/env python3
"""Whole-process timings of `ostrel` on the inputs of big_inputs.py.

Usage (in the folder big_inputs.py wrote): time_files.py ROUNDS OSTREL [OTHER]

Each round runs `cp` of the raw-data file, then for each tool `ostrel
listing` of it and `ostrel import csv` + `ostrel export dxf` of the points,
then `ogr2ogr -f DXF` of the same points; rounds interleave the tools so
that they see the same load. Every run is a process of its own, timed for
wall time, CPU time (user + system, to the microsecond, as /usr/bin/time
counts it) and peak resident memory. Prints the medians.
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

rounds, tools = int(sys.argv[1]), {"new": sys.argv[2]}
if len(sys.argv) > 3 and sys.argv[3]:
    tools["other"] = os.path.realpath(sys.argv[3])
runs = {}


def run(label, *command):
    """One timed run: (wall s, CPU s, peak KiB) under `label`."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    # /usr/bin/time -f %M gives the peak of this one process.
    # The peak goes to a file of its own, not into the checkout.
    peak_file = os.path.join(tempfile.gettempdir(), "ostrel-peak-%d.txt" % os.getpid())
    subprocess.run(("/usr/bin/time", "-f", "%M", "-o", peak_file) + command, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
    with open(peak_file) as f:
        peak = int(f.read().split()[-1])
    runs.setdefault(label, []).append((wall, cpu, peak))


for _ in range(rounds):
    run("cp", "cp", "big.TSM", "copy.TSM")
    for name, path in tools.items():
        run("listing:" + name, path, "listing", "big.TSM", f"listing-{name}.txt")
        run("import:" + name, path, "import", "csv", "points.csv", f"imported-{name}.BDT")
        run("export:" + name, path, "export", "dxf", f"imported-{name}.BDT", f"points-{name}.dxf")
    if os.path.exists("ogr.dxf"):
        os.remove("ogr.dxf")
    # The CSV has no header: name,N,E,Z,code are field_1 to field_5.
    run("ogr2ogr", "ogr2ogr", "-f", "DXF", "ogr.dxf", "points.csv", "-oo", "HEADERS=NO",
        "-oo", "X_POSSIBLE_NAMES=field_3", "-oo", "Y_POSSIBLE_NAMES=field_2",
        "-oo", "Z_POSSIBLE_NAMES=field_4")

if "other" in tools:
    for pattern in ("listing-{}.txt", "imported-{}.BDT", "points-{}.dxf"):
        with open(pattern.format("new"), "rb") as a, open(pattern.format("other"), "rb") as b:
            if a.read() != b.read():
                sys.exit("outputs differ: " + pattern.format("*"))
    print("outputs of both tools are the same")


def med(label, i):
    return statistics.median(r[i] for r in runs[label])


def pair(name, i):
    return statistics.median(a[i] + b[i] for a, b in zip(runs["import:" + name], runs["export:" + name]))


size = os.path.getsize("big.TSM")
print(f"medians of {rounds} rounds: wall s, CPU s (user + system), peak MiB")
for label in runs:
    peak = max(r[2] for r in runs[label]) / 1024
    print(f"  {label:16} {med(label, 0):8.4f} {med(label, 1):8.4f} {peak:7.1f}")
for name in tools:
    lw, lc = med("listing:" + name, 0), med("listing:" + name, 1)
    peak = max(r[2] for r in runs["listing:" + name]) * 1024
    print(f"{name}: listing {size / lw / 1e6:.1f} MB/s, {lw / med('cp', 0):.1f} x cp wall, "
          f"{lc / max(med('cp', 1), 1e-6):.1f} x cp CPU, peak {peak / size:.2f} x the input; "
          f"ogr2ogr / (import + export) {med('ogr2ogr', 0) / pair(name, 0):.1f} x wall, "
          f"{med('ogr2ogr', 1) / pair(name, 1):.1f} x CPU")
