#!/usr/bin/env python3
"""The file conversions of `ostrel`, every command on every input, held
against recorded outcomes.

Usage:
  conversion_outcomes.py check OSTREL OUTCOMES     compare with the file
  conversion_outcomes.py write OSTREL OUTCOMES     record OSTREL's outcomes
  conversion_outcomes.py compare OSTREL OTHER      compare two builds directly

A case is one run of `ostrel export FORMAT`, `ostrel import FORMAT` or
`ostrel listing` on one input: every fixture of tests/data, and inputs made
here that hold what a point job rarely holds (blank and short lines, names
without N or E, Chinese names cut in half by the name's byte range, texts
where numbers belong, fields running into the next, control bytes, line
ends of every kind) and jobs at, and beyond, the limit of 15999 points.
Its outcome is the exit code, standard error and the output's size and
SHA-256 (or that there is none). Runs are made in a scratch folder with
relative paths, so messages that name a file are the same everywhere; the
tool is copied there first, so no settings file next to a build is read.
The outcomes file has one JSON object per case, in case order.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")
EXPORT_FORMATS = ["pts", "scs2002", "sv300", "cass", "csv", "dxf", "user", "dxf-header"]
IMPORT_FORMATS = ["pts", "scs2002", "sv300", "cass", "csv"]
# The user-defined format of the settings in the working folder: sequence
# number first, then E, N, code, name, Z.
COMMPARA = (b"[ComPort1]\r\nPort=COM1\r\n\r\n[UserDefFormat1]\r\nDefName=U\r\n"
            b"DefFileExt=txt\r\nDefOrderWord=213041\r\n")


def gbk(text):
    return text.encode("gbk")


def record(name, code, n, e, z):
    """A point record line as a job file holds it (fields pushed along when
    one is wider than its column)."""
    def pad(value, width):
        return value + b" " * max(0, width - len(value))
    return pad(name, 9) + pad(code, 9) + pad(n, 12) + pad(e, 12) + pad(z, 12)


def odd_point_lines():
    return [
        record(b"P1", b"K", b"100.5", b"200.25", b"3"),
        b"",
        b"   \t ",
        b"SHORT",
        b"ABCDEFGH CODE1234 N1",             # ends inside N: no E
        b"ABCDEFGH CODE1234 100.5       2",  # ends inside E
        record(b"NOE", b"", b"1", b"", b"3"),
        record(b"NON", b"", b"", b"2", b"3"),
        record(b"", b"C", b"1", b"2", b"3"),
        record(b"EMPTYZ", b"K", b"1", b"2", b""),
        record(gbk("点号"), gbk("特征"), b"1", b"2", b"3"),
        record(gbk("控制点甲"), b"", b"1", b"2", b"3"),  # 8 bytes, fits
        record(b"A" + gbk("控制点甲"), b"", b"1", b"2", b"3"),  # 9 bytes: cut in half, shifted
        record(b"TXT", b"", b"1O0.5", b"abc", b"x"),
        record(b"EXP", b"", b"1.2345E-6", b"-1E+07", b"5e2"),
        record(b"LONGN", b"", b"123456789012345", b"2", b"3"),  # N runs into E
        record(b"LONGNAME12", b"CODE", b"1", b"2", b"3"),
        record(b"CTRL", b"", b"\x01\x02", b"2", b"3"),  # N of control bytes only
        record(b"DEL", b"", b"\x7f", b"2", b"3"),
        record(b"NUL\x00X", b"", b"1", b"2", b"3"),
        record(b"HI", b"", b"\xb5\xe3", b"2", b"3"),
        b"  P2     K        1.0         2.0         3.0",  # leading blanks shift the fields
        record(b"TAIL", b"", b"1", b"2", b"3") + b"   EXTRA TEXT AFTER Z",
        b"\tTAB\tK\t1\t2\t3",
        b"X" * 200,
        record(b"-1", b"-", b"-1000000", b"10000000", b"-0.000"),
        record(b"LAST", b"", b"9", b"8", b"7"),
    ]


def odd_bdt(ends):
    """The odd lines with the given line ends, in turn; no end after the
    last line."""
    lines = odd_point_lines()
    out = b""
    for i, line in enumerate(lines):
        out += line
        if i + 1 < len(lines):
            out += ends[i % len(ends)]
    return out


def many_points(count, blank_every=0):
    """`count` lines of points; with blank_every, every so many is blank."""
    out = []
    for i in range(1, count + 1):
        if blank_every and i % blank_every == 0:
            out.append(b"")
        else:
            out.append(record(b"P%d" % i, b"K" if i % 3 else b"", b"%d.123" % (3512000 + i),
                              b"%d.456" % (512000 + i), b"%d.78" % (i % 1000) if i % 7 else b""))
    return b"".join(line + b"\r\n" for line in out)


def many_csv(count, blank_every=0):
    out = []
    for i in range(1, count + 1):
        if blank_every and i % blank_every == 0:
            out.append(b"")
        else:
            out.append(b"P%d,%d.123,%d.456,%s,%s" % (i, 3512000 + i, 512000 + i,
                                                    b"%d.78" % (i % 1000) if i % 7 else b"",
                                                    b"K" if i % 3 else b""))
    return b"".join(line + b"\r\n" for line in out)


def many_scs2002(count):
    out = [b"%d" % count]
    for i in range(1, count + 1):
        out += [b"P%d" % i, b"K", b"%d.123" % (3512000 + i), b"%d.456" % (512000 + i), b"%d" % i]
    out.append(b"E")
    return b"\r\n".join(out)


ODD_CSV = b"\r\n".join([
    b"P1,100,200,3,K",
    b'"Q 1","1","2","","C"',
    b"A B C D E",
    b'"",1,2,3',
    b"LONGNAME123,1.23456789012345,2,3,CODE12345",
    b"X,1e-7,2,3",
    b"",
    b"N,abc,def,ghi",
    gbk("点号") + b"," + gbk("一") + b",2,3," + gbk("特征码"),
    b'"a""b",1,2,3',
    b"P9",
    b",,,,",
    b"T\t1\t2\t3",
    b"  P10 , 5 , 6 , 7 ",
]) + b"\n"

ODD_PTS = b"\n".join([
    b"P1,200,100,5",
    b"X,a,b,c",
    b"",
    b"P3",
    b"P4,1,2",
    gbk("点号") + b",1,2,3," + gbk("码"),
    b"LONGNAME12,1.2345678901234,2,3,LONGCODE12",
    b" P5 , 1 , 2 , 3 ",
])

ODD_SV300 = b"\r\n".join([
    b"1,P1,K1,100.000,200.000,5.000",
    b"2,,,1,2,3",
    b"3,NOE,,1,,3",
    b"4," + gbk("点号") + b",,1,2,",
    b"5,TXT,,a,b,c",
    b"6,LONGNAME12,LONGCODE12,1.2345678901234,2,3",
]) + b"\r\n"

ODD_CASS = b"\r\n".join([
    b"P1,K1,200.000,100.000,5.000",
    b"P2,,1,2",
    b"P3",
    b"",
    b"TXT,,a,b,c",
    gbk("点号") + b"," + gbk("码") + b",1,2,3",
    b"LONGNAME12,C,1.2345678901234,2,3,extra",
]) + b"\r\n"


def made_inputs():
    """Inputs made here: name -> bytes."""
    return {
        "odd.BDT": odd_bdt([b"\r\n", b"\n", b"\r"]),
        "odd_lf.bdt": odd_bdt([b"\n"]) + b"\n",
        "odd.csv": ODD_CSV,
        "odd.pts": ODD_PTS,
        "odd_sv300.dat": ODD_SV300,
        "odd_cass.DAT": ODD_CASS,
        "empty.BDT": b"",
        "blank_lines.BDT": b"\r\n\r\n   \r\n",
        "points_15999.BDT": many_points(15999),
        "points_16000.BDT": many_points(16000),
        # Blank lines among the first 15999: fewer points are kept, and the
        # lines beyond 15999 are still dropped.
        "points_16500_blanks.BDT": many_points(16500, blank_every=1000),
        "points_15999.csv": many_csv(15999),
        "points_16500_blanks.csv": many_csv(16500, blank_every=1000),
        "points_16000_scs2002.dat": many_scs2002(16000),
    }


def fixture_inputs():
    """Every fixture file of tests/data: name -> path."""
    found = {}
    for folder in sorted(os.listdir(DATA)):
        path = os.path.join(DATA, folder)
        if not os.path.isdir(path) or folder == "conversions":
            continue
        for name in sorted(os.listdir(path)):
            found[folder + "_" + name] = os.path.join(path, name)
    return found


def cases(inputs):
    """(label, arguments, output name or None when OUTPUT is INPUT)."""
    out = []
    for name in inputs:
        for fmt in EXPORT_FORMATS:
            out.append(("export %s %s" % (fmt, name), ["export", fmt, "in/" + name]))
        for fmt in IMPORT_FORMATS:
            out.append(("import %s %s" % (fmt, name), ["import", fmt, "in/" + name]))
        out.append(("listing %s" % name, ["listing", "in/" + name]))
    return out


def run_all(tool):
    """Every case run with `tool`: label -> outcome."""
    outcomes = {}
    with tempfile.TemporaryDirectory() as work:
        bin_dir = os.path.join(work, "bin")
        os.mkdir(bin_dir)
        exe = os.path.join(bin_dir, "ostrel")
        shutil.copy2(tool, exe)
        for sub in ("in", "out", "config", "state"):
            os.mkdir(os.path.join(work, sub))
        with open(os.path.join(work, "Commpara"), "wb") as f:
            f.write(COMMPARA)
        inputs = {}
        for name, path in fixture_inputs().items():
            shutil.copy2(path, os.path.join(work, "in", name))
            inputs[name] = True
        for name, data in made_inputs().items():
            with open(os.path.join(work, "in", name), "wb") as f:
                f.write(data)
            inputs[name] = True
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_STATE_HOME=os.path.join(work, "state"), LC_ALL="C.UTF-8")
        for n, (label, args) in enumerate(cases(inputs)):
            output = "out/%d" % n
            r = subprocess.run([exe] + args + [output], cwd=work, env=env, capture_output=True)
            path = os.path.join(work, output)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    data = f.read()
                written = {"size": len(data), "sha256": hashlib.sha256(data).hexdigest()}
                os.remove(path)
            else:
                written = None
            outcomes[label] = {"case": label, "exit": r.returncode,
                               "stderr": r.stderr.decode("utf-8", "backslashreplace"),
                               "output": written}
        # OUTPUT naming INPUT itself.
        for label, args, name in (("listing in place", ["listing"], "odd.BDT"),
                                  ("export pts in place", ["export", "pts"], "odd.BDT")):
            path = os.path.join(work, "out", name)
            shutil.copy2(os.path.join(work, "in", name), path)
            r = subprocess.run([exe] + args + ["out/" + name, "out/" + name], cwd=work, env=env,
                               capture_output=True)
            with open(path, "rb") as f:
                data = f.read()
            outcomes[label] = {"case": label, "exit": r.returncode,
                               "stderr": r.stderr.decode("utf-8", "backslashreplace"),
                               "output": {"size": len(data),
                                          "sha256": hashlib.sha256(data).hexdigest()}}
    return outcomes


def read_outcomes(path):
    with open(path, encoding="utf-8") as f:
        return {o["case"]: o for o in (json.loads(line) for line in f if line.strip())}


def differences(expected, got):
    """The recorded cases whose outcome differs (or that no longer run). A
    case not recorded yet (a fixture added since) is no difference: record
    it with `write`."""
    lines = []
    for label in expected:
        if expected.get(label) != got.get(label):
            lines.append("%s:\n  expected %s\n  got      %s" % (
                label, json.dumps(expected.get(label), ensure_ascii=False),
                json.dumps(got.get(label), ensure_ascii=False)))
    return lines


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("check", "write", "compare"):
        sys.exit(__doc__)
    mode, tool, other = sys.argv[1:]
    got = run_all(tool)
    if mode == "write":
        with open(other, "w", encoding="utf-8") as f:
            for outcome in got.values():
                f.write(json.dumps(outcome, ensure_ascii=False, sort_keys=True) + "\n")
        print("%d outcomes written to %s" % (len(got), other))
        return
    expected = read_outcomes(other) if mode == "check" else run_all(other)
    diff = differences(expected, got)
    unrecorded = [label for label in got if label not in expected]
    if unrecorded:
        print("%d cases not recorded yet (run `write` to record them), e.g. %s" %
              (len(unrecorded), unrecorded[0]))
    if diff:
        print("\n".join(diff))
        sys.exit("%d of %d cases differ" % (len(diff), len(expected)))
    print("all %d cases the same" % len(got))


if __name__ == "__main__":
    main()
