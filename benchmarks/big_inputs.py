#!/usr/bin/env python3
"""Writes the big inputs of scripts/bench_files.sh into a folder.

  big.TSM     raw measurement data of about 10 MB: an INST block (a model
              whose numbers come least significant byte first), then
              stations, backsights and observations of every kind, a UNIT
              block now and then (the mix of benchmarks/rawdata_bench.cpp)
  points.csv  15999 points as name,N,E,Z,code lines, no header
  points.BDT  the same points as a point job (record lines)
"""
import os
import struct
import sys

BLOCK = 42
STREAM_BYTES = 10 * 1024 * 1024
POINTS = 15999

CRD, DIST, ANG, STN, PT, BKB, BS = 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06
INST, JOB, UNIT = 0x81, 0x82, 0x83
CYCLE = [STN, BS, DIST, DIST, ANG, DIST, BKB, CRD, PT, DIST, DIST, JOB]


def put(block, at, data):
    block[at:at + len(data)] = data


def coordinate(n):
    return struct.pack("<ih", n % 90000 - 300, n % 1000)


def block(kind, n):
    b = bytearray(BLOCK)
    b[0] = kind
    put(b, 1, ("P%d" % (n % 100000)).encode())
    if n % 3 == 0:
        put(b, 10, b"TREE")
    b[41] = n // 50 % 256
    if kind in (DIST, ANG, BKB):
        put(b, 19, struct.pack("<f", 1.5 + (n % 7) * 0.001))
        put(b, 23, struct.pack("<f", 100.0 + (n % 997) * 0.137))
        put(b, 27, struct.pack("<I", n * 7919 % 1296000))
        put(b, 31, struct.pack("<I", n * 104729 % 1296000))
    elif kind == PT:
        for at in (19, 25, 31):
            put(b, at, coordinate(n))
    else:
        put(b, 19, struct.pack("<f", 1.6))
        for at in (23, 29, 35):
            put(b, at, coordinate(n))
    return bytes(b)


def unit_block():
    b = bytearray(BLOCK)
    b[0] = UNIT
    b[3] = 1
    b[4] = 2
    put(b, 13, struct.pack("<f", 1.0))
    return bytes(b)


def tsm_bytes():
    inst = bytearray(BLOCK)
    inst[0] = INST
    put(inst, 1, b"QLM417")
    parts = [bytes(inst)]
    size = BLOCK
    n = 0
    while size + BLOCK <= STREAM_BYTES:
        parts.append(unit_block() if n % 5000 == 1 else block(CYCLE[n % len(CYCLE)], n))
        size += BLOCK
        n += 1
    return b"".join(parts)


def point(i):
    name = "P%d" % i
    code = "K" if i % 3 else ""
    return name, code, "%d.123" % (3512000 + i), "%d.456" % (512000 + i), "%d.78" % (i % 1000)


def record_line(name, code, n, e, z):
    return name.ljust(9) + code.ljust(9) + n.ljust(12) + e.ljust(12) + z.ljust(12)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "big.TSM"), "wb") as f:
        f.write(tsm_bytes())
    points = [point(i) for i in range(1, POINTS + 1)]
    with open(os.path.join(folder, "points.csv"), "wb") as f:
        f.write("".join("%s,%s,%s,%s,%s\r\n" % (p[0], p[2], p[3], p[4], p[1]) for p in points).encode())
    with open(os.path.join(folder, "points.BDT"), "wb") as f:
        f.write("".join(record_line(*p) + "\r\n" for p in points).encode())


if __name__ == "__main__":
    main()
