#!/usr/bin/env python3
"""ostrel.exe under Wine against the Linux build's ostrel, byte for byte.

    compare_tool.py LINUX_OSTREL WINDOWS_OSTREL_EXE WINE_PREFIX SOURCE_DIR

Every file command (listing, export in every format, export polar, import
in every format, recover) runs on the fixtures, plus refusals and usage
errors, once with each tool, in a folder of its own with the same files and
the same relative arguments. The output files, the exit codes and both
streams must be the same bytes. Any difference fails the test.
"""
import os
import shutil
import subprocess
import sys
import tempfile

linux_tool, windows_tool, prefix, source = sys.argv[1:5]
data = os.path.join(source, "tests", "data")
fuzz = os.path.join(source, "fuzz", "corpus")

USER_SETTINGS = (b"[ComPort1]\r\nPort=COM1\r\n\r\n[UserDefFormat1]\r\nDefName=U\r\nDefFileExt=txt\r\n"
                 b"DefOrderWord=312401\r\n")


def fixture(*parts):
    with open(os.path.join(data, *parts), "rb") as f:
        return f.read()


def tsm_seed(name):
    # The fuzz seeds of the raw-data reader: a settings byte, then the file.
    with open(os.path.join(fuzz, "fuzz_tsm", name), "rb") as f:
        return f.read()[1:]


points = fixture("exchange", "points.BDT")
cases = []  # (label, {file: bytes}, arguments, output files)

for name, blob in [("points.BDT", points), ("mixed.Bdt", fixture("listing", "mixed.Bdt")),
                   ("list.TXT", fixture("listing", "points.BDT")), ("empty.TSM", b""),
                   ("rejected.TSM", b"\x01" * 43)]:
    cases.append(("listing " + name, {name: blob}, ["listing", name, "out.TXT"], ["out.TXT"]))
for seed in ["lsb.bin", "msb.bin", "feet_gon.bin", "not_inst_first.bin", "ragged.bin"]:
    cases.append(("listing tsm " + seed, {"raw.TSM": tsm_seed(seed)}, ["listing", "raw.TSM", "out.TXT"],
                  ["out.TXT"]))
    cases.append(("export polar " + seed, {"raw.TSM": tsm_seed(seed)},
                  ["export", "polar", "raw.TSM", "polar.txt"], ["polar.txt"]))
for fmt in ["pts", "scs2002", "sv300", "cass", "csv", "dxf", "user", "dxf-header", "gsi16"]:
    for job in ["points.BDT", "import_cass.BDT", "import_sv300.BDT"]:
        cases.append(("export %s %s" % (fmt, job), {"job.BDT": fixture("exchange", job), "Commpara": USER_SETTINGS},
                      ["export", fmt, "job.BDT", "out." + fmt], ["out." + fmt]))
for fmt, name in [("pts", "import.pts"), ("csv", "import.CSV"), ("scs2002", "import_scs2002.dat"),
                  ("sv300", "import_sv300.dat"), ("cass", "import_cass.DAT"),
                  ("scs2002", "refused_blank_after_e.dat"), ("scs2002", "refused_count_mismatch.dat"),
                  ("sv300", "sv300_empty_line.dat"), ("csv", "points.CSV")]:
    cases.append(("import %s %s" % (fmt, name), {name: fixture("exchange", name)},
                  ["import", fmt, name, "out.BDT"], ["out.BDT"]))
# Names in any script reach the tool whole (wmain on Windows).
cases.append(("listing chinese names", {"测量 点.BDT": points}, ["listing", "测量 点.BDT", "结果.TXT"], ["结果.TXT"]))
cases.append(("export chinese names", {"测量.BDT": points}, ["export", "dxf", "测量.BDT", "图.dxf"], ["图.dxf"]))
# Refusals and usage.
cases.append(("missing input", {}, ["listing", "missing.BDT", "out.TXT"], ["out.TXT"]))
# Not "shp" or another GIS format: ostrel.exe is built without them, and the
# Linux ostrel hands them to ostrel-gis.
cases.append(("unknown format", {"job.BDT": points}, ["export", "xls", "job.BDT", "out"], ["out"]))
cases.append(("unknown command", {}, ["convert", "a", "b"], []))
cases.append(("no arguments", {}, [], []))
cases.append(("version", {}, ["--version"], []))
cases.append(("help", {}, ["--help"], []))
cases.append(("recover nothing", {}, ["recover", "out.BDT"], ["out.BDT"]))
cases.append(("output is the input", {"job.BDT": points}, ["listing", "job.BDT", "job.BDT"], ["job.BDT"]))

env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
wine_env = dict(env, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
for var in ["DISPLAY", "WAYLAND_DISPLAY"]:
    wine_env.pop(var, None)
wine_root = os.path.join(prefix, "drive_c", "ostrel-tests")
shutil.copy(windows_tool, os.path.join(wine_root, "bin", "ostrel.exe"))


def run(folder, command, run_env):
    p = subprocess.run(command, cwd=folder, env=run_env, capture_output=True, timeout=120)
    return p.returncode, p.stdout, p.stderr


def prepare(folder, files):
    os.makedirs(folder)
    for name, blob in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(blob)


def outputs(folder, names):
    result = {}
    for name in names:
        path = os.path.join(folder, name)
        result[name] = open(path, "rb").read() if os.path.exists(path) else None
    return result


failures = 0
linux_root = tempfile.mkdtemp(prefix="ostrel-compare-")
state = os.path.join(linux_root, "state")  # no unfinished receive on either side
os.makedirs(state)
try:
    for index, (label, files, args, outs) in enumerate(cases):
        here = os.path.join(linux_root, str(index))
        there = os.path.join(wine_root, "compare", str(index))
        shutil.rmtree(there, ignore_errors=True)
        prepare(here, files)
        prepare(there, files)
        linux = run(here, [linux_tool] + args, dict(env, XDG_STATE_HOME=state, HOME=linux_root))
        windows = run(there, ["wine", "C:\\ostrel-tests\\bin\\ostrel.exe"] + args, wine_env)
        if windows[0] == 53:
            print("FAIL %s: ostrel.exe did not start (a DLL is missing: Wine's exit 53)" % label)
            failures += 1
            continue
        problems = []
        if linux[0] != windows[0]:
            problems.append("exit code %d on Linux, %d on Windows" % (linux[0], windows[0]))
        for stream, a, b in [("standard output", linux[1], windows[1]), ("standard error", linux[2], windows[2])]:
            if a != b:
                problems.append("%s differs:\n  Linux:   %r\n  Windows: %r" % (stream, a[:400], b[:400]))
        lo, wo = outputs(here, outs), outputs(there, outs)
        for name in outs:
            if lo[name] != wo[name]:
                sizes = tuple(None if v is None else len(v) for v in (lo[name], wo[name]))
                problems.append("%s differs (Linux %s bytes, Windows %s bytes)" % ((name,) + sizes))
        if problems:
            failures += 1
            print("FAIL %s (ostrel %s):\n  %s" % (label, " ".join(args), "\n  ".join(problems)))
        shutil.rmtree(there, ignore_errors=True)
finally:
    shutil.rmtree(linux_root, ignore_errors=True)

print("%d passed, %d failed" % (len(cases) - failures, failures))
sys.exit(1 if failures else 0)
