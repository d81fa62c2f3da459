#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

The seeds are small, well-formed examples of each input (plus a few near
misses), so that the fuzzers start from the shapes the readers accept.
Run again after changing it; the files it writes are kept in the repository.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data", "exchange")


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def block(kind, fields=(), lsb=False):
    b = bytearray(42)
    b[0] = kind
    for at, value in fields:
        b[at:at + len(value)] = value
    return bytes(b)


def u32(v, lsb):
    return struct.pack("<I" if lsb else ">I", v & 0xFFFFFFFF)


def f32(v, lsb):
    return struct.pack("<f" if lsb else ">f", v)


def coord(whole, thousandths, lsb):
    return struct.pack("<ih" if lsb else ">ih", whole, thousandths)


def raw_stream(lsb):
    model = b"QLM417    " if lsb else b"OTHER1    "
    blocks = [
        block(0x81, [(1, model), (11, b"1.0 "), (15, b"12345678")]),
        block(0x82, [(1, b"JOB1")]),
        block(0x83, [(1, b"\x00"), (2, b"\x00"), (3, b"\x01"), (4, b"\x02"),
                     (13, f32(1.0, lsb))]),
        block(0x03, [(1, b"S1"), (10, b"K1"), (19, f32(1.5, lsb)),
                     (23, coord(100, 0, lsb)), (29, coord(200, 500, lsb)),
                     (35, coord(5, 0, lsb)), (41, b"\x01")]),
        block(0x06, [(1, b"B1"), (19, f32(1.6, lsb)), (23, coord(110, 0, lsb)),
                     (29, coord(210, 0, lsb)), (35, coord(6, 0, lsb)), (41, b"\x01")]),
        block(0x01, [(1, b"P1"), (19, f32(1.5, lsb)), (23, f32(123.456, lsb)),
                     (27, u32(324000, lsb)), (31, u32(1234567, lsb)), (41, b"\x01")]),
        block(0x02, [(1, b"P2"), (27, u32(10, lsb)), (31, u32(20, lsb))]),
        block(0x05, [(1, b"P3"), (27, u32(30, lsb)), (31, u32(40, lsb))]),
        block(0x00, [(1, b"C1"), (23, coord(-1, -1, lsb)), (29, coord(2, 2, lsb)),
                     (35, coord(3, 3, lsb))]),
        block(0x04, [(1, b"PT1"), (19, coord(1, 1, lsb)), (25, coord(2, 2, lsb)),
                     (31, coord(3, 3, lsb))]),
        block(0x83, [(1, b"\x02"), (2, b"\x01"), (13, f32(float("nan"), lsb))]),
        block(0x01, [(1, b"P9"), (19, f32(float("inf"), lsb)), (41, b"\x01")]),
        block(0x80),
    ]
    return b"".join(blocks)


def sdr_record(kind, *fields):
    return (kind + "".join(f.ljust(16) for f in fields) + "\r\n").encode()


def field_books():
    """Seeds of the field-book readers: a set-up with backsights, two faces
    and coordinate records in each format, and a near miss of each."""
    station = b"110001+000000S1 84..10+01000000 85..10+02000000 86..10+00100000 88..10+00001500\r\n"
    put("fuzz_gsi", "gsi8.gsi", station +
        b"110002+000000P1 21.104+09000000 22.104+09000000 31..00+00100000 87..10+00001500 71....+0000TREE\r\n"
        b"110003+000000P1 21.104+27000100 22.104+27000200 31..00+00100001\r\n"
        b"110004+000000P2 21.102+12345670 22.102+10000000 32..06+00123456 33..06-00012345\r\n"
        b"110005+0000CP17 81..10+01100000 82..10+02000000 83..10+00012000\r\n")
    put("fuzz_gsi", "gsi16.gsi",
        b"*410001+0000000000000001 42....+00000000000000S7\r\n"
        b"*110002+00000000000000S7 84..10+0000000501000123 85..10+0000003402000456 88..10+0000000000001600\r\n"
        b"*110003+00000000000000P1 21.103+0000000012345670 22.105+0000000016000000 31..08+0000000001234567\r\n")
    put("fuzz_gsi", "bad_unit.gsi", station + b"110002+000000P1 21.109+09000000\r\n")
    header = b"00NMSDR33 V04-04.02 000001-JAN-26 08:00 111111\r\n"
    put("fuzz_sdr33", "day.sdr", header +
        sdr_record("01KI", "SET5F", "", "", "") +
        sdr_record("08TP", "B1", "1100.000", "2000.000", "100.000", "CP") +
        sdr_record("02TP", "S1", "1000.000", "2000.000", "100.000", "1.550", "PEG") +
        sdr_record("07TP", "S1", "B1", "", "0.000000") +
        sdr_record("03NM", "1.300") +
        sdr_record("09F1", "S1", "B1", "100.002", "90.000000", "0.000000") +
        sdr_record("09F1", "S1", "P1", "25.000", "90.000000", "10.500000", "KERB") +
        sdr_record("09F2", "S1", "P1", "25.001", "270.000000", "190.500000", "KERB"))
    put("fuzz_sdr33", "enz_gon_feet.sdr", b"00NMSDR33 V04-04.02 000001-JAN-26 08:00 221121\r\n" +
        sdr_record("02TP", "S2", "500", "300", "12", "1.5") +
        sdr_record("07TP", "S2", "B9", "50.0000", "0") +
        sdr_record("09MC", "S2", "P4", "100", "100", "350"))
    put("fuzz_sdr33", "bad_header.sdr", b"00NMSDR33 V04-04.02 000001-JAN-26 08:00 391111\r\n")
    put("fuzz_rw5", "day.rw5",
        b"MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0\r\n"
        b"SP,PNB1,N 1100.000,E 2000.000,EL100.000,--CP\r\n"
        b"SP,PNB2,N 1000.000,E 2100.000,EL100.000,--CP\r\n"
        b"OC,OPS1,N 1000.000,E 2000.000,EL100.000,--STN\r\n"
        b"LS,HI1.500,HR1.500\r\n"
        b"BK,OPS1,BPB1,BC0.0000\r\n"
        b"BK,OPS1,BPB2,BC90.0010\r\n"
        b"BD,OPS1,FPB1,AR0.0000,ZE90.0000,SD100.004\r\n"
        b"SS,OPS1,FPP1,AR90.3030,ZE89.5959,SD25.550,--TREE\r\n"
        b"FD,OPS1,FPP2,AR10.0000,ZE90.0000,SD5.000\r\n"
        b"FR,OPS1,FPP2,AR190.0010,ZE270.0010,SD5.001\r\n"
        b"TR,OPS1,FPS2,AR45.0000,VA1.3000,HD30.000,CE0.500\r\n")
    put("fuzz_rw5", "feet_gon_south.rw5",
        b"MO,AD1,UN0,AU1\r\nOC,OPS1,N 0,E 0,EL0\r\nBK,OPS1,BPB1,BS300.0000,BC0\r\n"
        b"SS,OPS1,FPP,AR100.0000,ZE100.0000,SD100\r\n")
    put("fuzz_rw5", "no_station.rw5", b"MO,AD0,UN1,AU0\r\nOC,OPS4\r\nSS,OPS4,FPP1,AR0,ZE90,SD10\r\n")


def observation_blocks(lsb):
    model = b"QLM417" if lsb else b"OTHER"
    return b"".join([
        block(0x81, [(1, model)]),
        block(0x03, [(1, b"S1"), (19, f32(1.5, lsb)), (23, coord(1000, 0, lsb)), (29, coord(2000, 0, lsb)),
                     (35, coord(100, 0, lsb)), (41, b"\x01")]),
        block(0x06, [(1, b"B1"), (23, coord(1100, 0, lsb)), (29, coord(2000, 0, lsb)), (41, b"\x01")]),
        block(0x01, [(1, b"B1"), (19, f32(1.5, lsb)), (23, f32(100.0, lsb)), (27, u32(324000, lsb)),
                     (31, u32(0, lsb)), (41, b"\x01")]),
        block(0x01, [(1, b"P1"), (10, b"K1"), (19, f32(1.3, lsb)), (23, f32(50.0, lsb)),
                     (27, u32(324000, lsb)), (31, u32(324000, lsb)), (41, b"\x01")]),
        block(0x02, [(1, b"P2"), (27, u32(324000, lsb)), (31, u32(648000, lsb)), (41, b"\x01")]),
        block(0x03, [(1, b"S2"), (41, b"\x02")]),
        block(0x05, [(1, b"B9"), (27, u32(162000, lsb)), (31, u32(0, lsb)), (41, b"\x02")]),
        block(0x01, [(1, b"P3"), (23, f32(10.0, lsb)), (27, u32(324000, lsb)), (31, u32(162000, lsb)),
                     (41, b"\x02")]),
        block(0x00, [(1, b"C1"), (23, coord(5, 250, lsb)), (29, coord(6, 0, lsb))]),
    ])


def main():
    field_books()
    put("fuzz_tsm_observations", "msb.tsm", observation_blocks(False))
    put("fuzz_tsm_observations", "lsb.tsm", observation_blocks(True))
    put("fuzz_tsm_observations", "zero_distance.tsm",
        observation_blocks(False)[:42 * 4] + block(0x01, [(1, b"P"), (41, b"\x01")]))
    msb, lsb = raw_stream(False), raw_stream(True)
    # The settings byte first, then the file.
    put("fuzz_tsm", "msb.bin", b"\x00" + msb)
    put("fuzz_tsm", "lsb.bin", b"\x00" + lsb)
    put("fuzz_tsm", "feet_gon.bin", b"\x0b" + msb)
    put("fuzz_tsm", "not_inst_first.bin", b"\x00" + msb[42:])
    put("fuzz_tsm", "ragged.bin", b"\x00" + msb[:43])
    put("fuzz_polar_list", "msb.bin", b"\x00" + msb)
    put("fuzz_polar_list", "lsb.bin", b"\x01" + lsb)

    with open(os.path.join(DATA, "points.pts"), "rb") as f:
        pts = f.read().splitlines()
    comma_lines = pts + [
        b"P1,200.000,100.000,5.000,K1", b"P 1, 1,2,3,CODE", b"1,P1,K,100,200,5",
        b"A,B,10000000,-1000000,1e999", b"", b",,,,,,", b"\xc8\xab\xd5\xbe,1,2,3,\xb5\xe3",
    ]
    for i, line in enumerate(comma_lines):
        put("fuzz_comma_reader", "line%02d.txt" % i, line)

    csv_lines = [b'"P 1",100,200,5,K', b"P 1,100,200,5", b'"a""b",1,2,,c', b"  x  y ",
                 b'"unterminated,1,2', b""]
    with open(os.path.join(DATA, "points.CSV"), "rb") as f:
        csv_lines += f.read().splitlines()
    for i, line in enumerate(csv_lines):
        put("fuzz_csv", "line%02d.txt" % i, line)

    with open(os.path.join(DATA, "points_scs2002.dat"), "rb") as f:
        scs = f.read()
    put("fuzz_scs2002", "points.dat", scs)
    put("fuzz_scs2002", "one.dat", b"1\r\nP1\r\n\r\n123.4567\r\n-2000000\r\nabc\r\nE")
    put("fuzz_scs2002", "count_off.dat", b"3\r\nP1\r\n\r\n1\r\n2\r\n3\r\nE\r\n")

    put("fuzz_line_file", "mixed.txt", b"a\r\nb\rc\nd\r\r\n\n\re")
    put("fuzz_line_file", "bdt.txt", open(os.path.join(DATA, "points.BDT"), "rb").read())

    user = (b"[ComPort1]\r\nPort=COM1\r\nBaudRate=9600\r\n\r\n[UserDefFormat1]\r\n"
            b"DefName=\xd7\xd4\xb6\xa8\xd2\xe51\r\nDefFileExt=dat\r\nDefOrderWord=012340\r\n")
    put("fuzz_commpara_user", "both.ini", user)
    put("fuzz_commpara_user", "seq.ini", b"\n[UserDefFormat1]\nDefName=X\nDefFileExt=\nDefOrderWord=312401\n")
    put("fuzz_commpara_user", "bad_order.ini", b"[UserDefFormat1]\nDefName=X\nDefFileExt=txt\nDefOrderWord=-112340\n")

    put("fuzz_commpara_port", "port.ini",
        b"[ComPort1]\r\nPort=COM3\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\n"
        b"Parity=None\r\nFlowControl=None\r\n\r\n[UserDefFormat1]\r\nDefName=X\r\n")
    put("fuzz_commpara_port", "odd.ini", b"[comport1]\nbaudrate=14400\nport=/dev/ttyUSB0\nparity=even\n")
    put("fuzz_commpara_port", "empty_section.ini", b"[ComPort1]\n[ComPort1]\nPort=\n")

    # Protocol runs: direction, points, then steps (see the target).
    put("fuzz_protocol", "receive_point.bin",
        b"\x00\x00\x01" + b"\x07\x01\xaa" + b"\x07\x21" + bytes(range(33)) + b"\x07\x01\xee")
    put("fuzz_protocol", "send_two.bin",
        b"\x01\x02P1\x00K\x001.5\x002\x003\x00Q2\x00\x004\x005\x006\x00"
        b"\x01\x01\x07\x01\xbb\x07\x01\x10\x07\x01\xb7\x07\x01\x20")

    # Record kinds by their index in the record table, then the payload.
    lengths = [32, 53, 51, 56, 47, 39, 56, 42]
    coded_point = (bytes([0x19, 0x1A, 0, 0, 0, 0, 0, 0]) + bytes(8) +
                   bytes([0x01, 0x00, 0x00, 0x00, 0x00]) * 3)[:31] + b"\x00"
    put("fuzz_records", "kind0.bin", b"\x00" + coded_point)
    put("fuzz_records", "kind1.bin", b"\x01" + b"P1,K1,100.000,200.000,5.000".ljust(53, b"\x00"))
    for kind in range(2, 7):
        put("fuzz_records", "kind%d.bin" % kind,
            bytes([kind]) + (b"P1      K1      1234567  2345678  ").ljust(lengths[kind], b" "))
    put("fuzz_records", "kind7.bin", b"\x07" + msb[42 * 5:42 * 6])

    # Receive journals: the first byte says whether the journal counts as
    # written in this boot (odd) or an earlier one (even), then the file.
    def checked(b):
        return b + struct.pack("<I", zlib.crc32(b) & 0xFFFFFFFF)

    def header(boot=b"6f1c2d3e-0000-4000-8000-123456789abc", version=1):
        return checked(b"OSTRJRNL" + bytes([version, 0, 0, 0]) +
                       struct.pack("<q", 1797400000) + bytes([len(boot)]) + boot)

    def record(kind, payload):
        return checked(bytes([ord("R"), kind, len(payload)]) + payload)

    ack = checked(b"K\x00\x00")
    point = record(0xAA, coded_point)
    text = record(0x06, b"P2,K,1.5,2.5,3.5".ljust(53, b"\x00"))
    raw = record(0xA8, msb[:42])
    listing = record(0xA3, (b"S1      K1      1234567  2345678  ").ljust(56, b" "))
    put("fuzz_journal", "points.bin", b"\x01" + header() + point + ack + text + ack)
    put("fuzz_journal", "raw_unacknowledged.bin", b"\x01" + header() + raw + ack + raw)
    put("fuzz_journal", "torn.bin", b"\x00" + header() + listing + ack + point[:20])
    put("fuzz_journal", "mixed.bin", b"\x00" + header() + point + ack + listing + ack + raw + ack)
    put("fuzz_journal", "newer_version.bin", b"\x00" + header(version=3) + point + ack)
    room = bytes(600)
    put("fuzz_journal", "room.bin", b"\x01" + header(version=2) + point + ack + raw + room)
    put("fuzz_journal", "room_torn.bin", b"\x01" + header(version=2) + text + ack + listing[:30] + room)

    # Damage in the middle: the records behind it must come back too.
    def flipped(entry, at):
        b = bytearray(entry)
        b[at] ^= 0x01
        return bytes(b)

    put("fuzz_journal", "damaged_middle.bin",
        b"\x01" + header(version=2) + point + ack + flipped(text, 20) + ack + raw + ack + room)
    put("fuzz_journal", "damaged_first.bin",
        b"\x00" + header(version=2) + flipped(point, 0) + ack + listing + ack + raw + ack + room)
    put("fuzz_journal", "damaged_mark.bin",
        b"\x01" + header(version=2) + point + flipped(ack, 4) + text + ack + room)
    put("fuzz_journal", "damaged_length.bin",
        b"\x01" + header() + point + ack + flipped(listing, 2) + ack + text + ack)
    put("fuzz_journal", "damaged_run.bin",
        b"\x00" + header(version=2) + point + ack + bytes(range(1, 200)) * 2 + text + ack + room)

    # LandXML: a file as civil software writes it, prefixed names, nested
    # groups and references, and the refusals (a document type declaration,
    # units in feet, a point without coordinates).
    head = (b'<?xml version="1.0" encoding="UTF-8"?>\n<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2"'
            b' version="1.2" date="2026-12-18" time="07:40:00">\n<Units><Metric linearUnit="meter"'
            b' areaUnit="squareMeter" volumeUnit="cubicMeter" temperatureUnit="celsius"'
            b' pressureUnit="milliBars"/></Units>\n')
    put("fuzz_landxml", "points.xml",
        head + b'<CgPoints>\n<CgPoint name="P1" code="K" desc="K">3512345.678 512345.678 12.5</CgPoint>\n'
        + '<CgPoint name="控制点">1 2</CgPoint>\n'.encode("utf-8")
        + b'<CgPoint name="A&amp;B" pntRef="P1"/>\n</CgPoints>\n</LandXML>\n')
    put("fuzz_landxml", "prefixed_nested.xml",
        b'<lx:LandXML xmlns:lx="http://www.landxml.org/schema/LandXML-1.2"><lx:CgPoints>'
        b'<lx:CgPoints><lx:CgPoint oID="7">1 2 3</lx:CgPoint></lx:CgPoints><lx:CgPoint>4 5 6</lx:CgPoint>'
        b'</lx:CgPoints></lx:LandXML>')
    put("fuzz_landxml", "doctype.xml",
        b'<?xml version="1.0"?><!DOCTYPE LandXML [<!ENTITY a "aa">]><LandXML><CgPoints>'
        b'<CgPoint name="&a;">1 2 3</CgPoint></CgPoints></LandXML>')
    put("fuzz_landxml", "feet.xml",
        b'<LandXML><Units><Imperial linearUnit="USSurveyFoot"/></Units><CgPoints/></LandXML>')
    put("fuzz_landxml", "bad_point.xml",
        b'<LandXML><CgPoints><CgPoint name="A">1 NaN</CgPoint><CgPoint pntRef="Z"/></CgPoints></LandXML>')
    put("fuzz_landxml", "utf16.xml",
        '<?xml version="1.0" encoding="UTF-16"?><LandXML><CgPoints><CgPoint name="点">1 2 3</CgPoint>'
        '</CgPoints></LandXML>'.encode("utf-16"))

    # Point jobs for the instrument writers: the fixture job and the texts
    # and numbers at their limits.
    put("fuzz_instrument_points", "points.BDT", open(os.path.join(DATA, "points.BDT"), "rb").read())
    put("fuzz_instrument_points", "limits.BDT",
        b"BIG      K        1E12        1E13        -1E11       \r\n"
        b"ROUND             0.999995    -0.000004   1.2345      \r\n"
        + "点 1     房\t角     1.5         .5          7.          \r\n".encode("gbk"))


if __name__ == "__main__":
    main()
