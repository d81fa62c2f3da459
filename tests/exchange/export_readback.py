#!/usr/bin/env python3
"""Reads files written by `ostrel export` back with independent readers.

  export_readback.py dxf OSTREL JOB.BDT   ezdxf opens and audits the DXF; every
                                          point comes back as a POINT and a
                                          TEXT at (E, N, Z) with its name
  export_readback.py csv OSTREL JOB.BDT   Python's csv module reads back the
                                          fields name, N, E, Z [, code]

Exit status 0 when everything matches; the first mismatch is printed.
"""
import csv
import os
import subprocess
import sys
import tempfile


def record_fields(line):
    """The five fields of a point record line (GBK bytes), trimmed."""
    def cut(first, last):
        return line[first - 1:last].strip(bytes(range(33))).decode("gbk")
    return {"name": cut(1, 8), "code": cut(10, 17), "n": cut(19, 29),
            "e": cut(31, 41), "z": cut(43, 53)}


def read_points(job):
    with open(job, "rb") as f:
        lines = f.read().splitlines()
    points = [record_fields(line) for line in lines]
    # Export writes the filled rows only: name, N and E present.
    return [p for p in points if p["name"] and p["n"] and p["e"]]


def export(ostrel, fmt, job, out):
    subprocess.run([ostrel, "export", fmt, job, out], check=True)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def check_dxf(path, points):
    import ezdxf  # the Debian package python3-ezdxf

    doc = ezdxf.readfile(path, encoding="gbk")
    auditor = doc.audit()
    if auditor.has_errors:
        fail("audit errors: %r" % [str(e) for e in auditor.errors])
    entities = list(doc.modelspace())
    if len(entities) != 2 * len(points):
        fail("%d entities for %d points" % (len(entities), len(points)))
    for i, p in enumerate(points):
        point, text = entities[2 * i], entities[2 * i + 1]
        where = (float(p["e"]), float(p["n"]), float(p["z"]))
        if point.dxftype() != "POINT" or point.dxf.layer != "point":
            fail("entity %d is %s on %s" % (2 * i, point.dxftype(), point.dxf.layer))
        if tuple(point.dxf.location) != where:
            fail("point %s at %r, expected %r" % (p["name"], tuple(point.dxf.location), where))
        if text.dxftype() != "TEXT" or text.dxf.layer != "PT#":
            fail("entity %d is %s on %s" % (2 * i + 1, text.dxftype(), text.dxf.layer))
        if tuple(text.dxf.insert) != where:
            fail("text %s at %r, expected %r" % (p["name"], tuple(text.dxf.insert), where))
        if text.dxf.text != p["name"] or text.dxf.height != 0.2:
            fail("text %r height %r, expected %r height 0.2" % (text.dxf.text, text.dxf.height, p["name"]))


def check_csv(path, points):
    with open(path, newline="", encoding="gbk") as f:
        rows = list(csv.reader(f))
    expected = [[p["name"], p["n"], p["e"], p["z"]] + ([p["code"]] if p["code"] else [])
                for p in points]
    if rows != expected:
        fail("read back %r, expected %r" % (rows, expected))


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("dxf", "csv"):
        print(__doc__)
        return 2
    fmt, ostrel, job = sys.argv[1:]
    points = read_points(job)
    if not points:
        fail("the job holds no points")
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out." + fmt.upper())
        export(ostrel, fmt, job, out)
        (check_dxf if fmt == "dxf" else check_csv)(out, points)
    print("ok: %d points read back from %s" % (len(points), fmt))
    return 0


if __name__ == "__main__":
    sys.exit(main())
