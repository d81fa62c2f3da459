#!/usr/bin/env python3
"""Reads files written by `ostrel export` back with independent readers.

  export_readback.py dxf OSTREL JOB.BDT   ezdxf opens and audits the DXF; every
                                          point comes back as a POINT and a
                                          TEXT at (E, N, Z) with its name
  export_readback.py csv OSTREL JOB.BDT   Python's csv module reads back the
                                          fields name, N, E, Z [, code]
  export_readback.py dxf-header OSTREL JOB.BDT
                                          ezdxf and GDAL's ogrinfo read the DXF
                                          with a header with no hint about its
                                          code page: the Chinese labels come
                                          back as they are, the coordinates
                                          exactly, the header's extents are the
                                          points' box and the labels' height
                                          grows with it

Exit status 0 when everything matches; the first mismatch is printed.
"""
import csv
import math
import os
import re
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


def check_dxf(path, points, doc=None, height=0.2):
    import ezdxf  # the Debian package python3-ezdxf

    if doc is None:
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
        if text.dxf.text != p["name"] or text.dxf.height != height:
            fail("text %r height %r, expected %r height %r" % (text.dxf.text, text.dxf.height, p["name"], height))


def box_of(points):
    """(min, max) corners of the points as (E, N, Z)."""
    xs = [float(p["e"]) for p in points]
    ys = [float(p["n"]) for p in points]
    zs = [float(p["z"]) for p in points]
    return (min(xs), min(ys), min(zs)), (max(xs), max(ys), max(zs))


def check_dxf_header(path, points):
    import ezdxf

    # No encoding given: the reader must take it from $DWGCODEPAGE.
    doc = ezdxf.readfile(path)
    if doc.dxfversion != "AC1009":
        fail("version %s, expected AC1009 (R12)" % doc.dxfversion)
    if doc.header.get("$DWGCODEPAGE") != "ANSI_936":
        fail("code page %r" % doc.header.get("$DWGCODEPAGE"))
    low, high = box_of(points)
    extmin, extmax = tuple(doc.header["$EXTMIN"]), tuple(doc.header["$EXTMAX"])
    if (extmin, extmax) != (low, high):
        fail("extents %r %r, expected %r %r" % (extmin, extmax, low, high))
    # One label height for all, a round figure that grows with the box:
    # between a 250th and a 100th of its larger side.
    heights = {e.dxf.height for e in doc.modelspace() if e.dxftype() == "TEXT"}
    if len(heights) != 1:
        fail("text heights %r" % heights)
    height = heights.pop()
    side = max(high[0] - low[0], high[1] - low[1])
    if not side / 250 < height <= side / 100:
        fail("text height %r for a box of side %r" % (height, side))
    mantissa = height / 10 ** math.floor(math.log10(height))
    if round(mantissa, 9) not in (1, 2, 5):
        fail("text height %r is not 1, 2 or 5 times a power of ten" % height)
    check_dxf(path, points, doc, height)
    check_ogrinfo(path, points)


def check_ogrinfo(path, points):
    """GDAL's reading: every POINT and every TEXT at (E, N, Z), the label text
    as the point's name."""
    out = subprocess.run(["ogrinfo", "-ro", "-al", "-q", path], check=True,
                         capture_output=True).stdout.decode("utf-8")
    features = re.split(r"^OGRFeature\(\w+\):\d+$", out, flags=re.M)[1:]
    if len(features) != 2 * len(points):
        fail("ogrinfo: %d features for %d points" % (len(features), len(points)))
    for i, p in enumerate(points):
        where = (float(p["e"]), float(p["n"]), float(p["z"]))
        for k, feature in enumerate(features[2 * i:2 * i + 2]):
            geometry = re.search(r"POINT Z \(([^ ]+) ([^ ]+) ([^ )]+)\)", feature)
            if not geometry or tuple(float(v) for v in geometry.groups()) != where:
                fail("ogrinfo: feature %d of %s: %r" % (k, p["name"], feature))
        text = re.search(r"^  Text \(String\) = (.*)$", features[2 * i + 1], flags=re.M)
        if not text or text.group(1) != p["name"]:
            fail("ogrinfo: label %r, expected %r" % (text and text.group(1), p["name"]))


def check_csv(path, points):
    with open(path, newline="", encoding="gbk") as f:
        rows = list(csv.reader(f))
    expected = [[p["name"], p["n"], p["e"], p["z"]] + ([p["code"]] if p["code"] else [])
                for p in points]
    if rows != expected:
        fail("read back %r, expected %r" % (rows, expected))


def main():
    checks = {"dxf": check_dxf, "csv": check_csv, "dxf-header": check_dxf_header}
    if len(sys.argv) != 4 or sys.argv[1] not in checks:
        print(__doc__)
        return 2
    fmt, ostrel, job = sys.argv[1:]
    points = read_points(job)
    if not points:
        fail("the job holds no points")
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out." + ("csv" if fmt == "csv" else "dxf").upper())
        export(ostrel, fmt, job, out)
        checks[fmt](out, points)
    print("ok: %d points read back from %s" % (len(points), fmt))
    return 0


if __name__ == "__main__":
    sys.exit(main())
