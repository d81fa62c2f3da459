#!/usr/bin/env python3
"""The GIS formats of `ostrel export` and `ostrel import`, checked by tools
we did not write: GDAL's ogrinfo reads every exported file back (system,
names, count) and PROJ's cs2cs gives the longitudes and latitudes the files
must hold. Also: a file command without a system loads neither GDAL nor
PROJ (the dynamic loader's own report), and a GIS command does.

    gis_readback.py OSTREL DATA_DIR
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

OSTREL, DATA = sys.argv[1], sys.argv[2]
FAILURES = []

# The fixture's points (tests/data/gis/points_4547.BDT, CGCS2000 CM 114E):
# name, code, N, E, Z as the job holds them. A fourth point, 坏点, has an N
# that is not a number and is left out.
POINTS = [
    ("控制点1", "KZD", "3375580.123", "528799.742", "23.456"),
    ("P2", "房角", "3377811.061", "533592.850", "21.000"),
    ("BM3", "", "3373357.840", "526885.250", "0.000"),
]
SYSTEM = "EPSG:4547"
SYSTEM_NAME = "CGCS2000 / 3-degree Gauss-Kruger CM 114E"


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)
    return condition


def run(args, cwd, env=None):
    return subprocess.run([OSTREL] + args, cwd=cwd, capture_output=True, text=True, env=env)


def cs2cs(source, target, lines, decimals=12):
    out = subprocess.run(["cs2cs", "-d", str(decimals), source, target],
                         input="".join(l + "\n" for l in lines), capture_output=True, text=True,
                         check=True).stdout
    return [[float(v) for v in row.split()[:2]] for row in out.splitlines()]


def ogrinfo(path):
    """Layer SRS texts and features (fields and coordinates) as ogrinfo prints them."""
    out = subprocess.run(["ogrinfo", "-ro", "-al", path], capture_output=True, text=True)
    check(out.returncode == 0, f"ogrinfo cannot read {path}: {out.stderr}")
    features = []
    for block in re.split(r"\nOGRFeature\(", out.stdout)[1:]:
        fields = dict(re.findall(r"^  (\S+) \([^)]*\) = (.*)$", block, re.M))
        point = re.search(r"POINT Z? ?\(([-0-9.e ]+)\)", block)
        coords = [float(v) for v in point.group(1).split()] if point else None
        features.append((fields, coords))
    return out.stdout, features


def expected_lonlat():
    rows = cs2cs(SYSTEM, "EPSG:4326", [f"{n} {e} 0" for _, _, n, e, _ in POINTS])
    return [(lon, lat) for lat, lon in rows]


def loaded_libraries(args, cwd):
    logs = os.path.join(cwd, "ld")
    for f in glob.glob(logs + ".*"):
        os.remove(f)
    env = dict(os.environ, LD_DEBUG="libs", LD_DEBUG_OUTPUT=logs)
    run(args, cwd, env)
    found = set()
    for f in glob.glob(logs + ".*"):
        with open(f, errors="replace") as log:
            found |= set(re.findall(r"find library=(lib[^ ;]+)", log.read()))
        os.remove(f)
    return found


def startup(work):
    job = os.path.join(DATA, "exchange", "points.BDT")
    gis_job = os.path.join(DATA, "gis", "points_4547.BDT")
    without = [
        ["--version"], ["--help"], ["listing", job, "l.txt"], ["export", "csv", job, "o.csv"],
        ["export", "dxf", job, "o.dxf"], ["import", "csv", "o.csv", "i.BDT"], ["recover", "r.BDT"],
    ]
    for args in without:
        libs = loaded_libraries(args, work)
        heavy = sorted(l for l in libs if re.match(r"lib(gdal|proj)\.", l))
        check(not heavy, f"ostrel {' '.join(args)} loads {heavy}")
    # The check sees them when they are loaded.
    libs = loaded_libraries(["export", "gpkg", gis_job, "o.gpkg", "--crs", SYSTEM], work)
    check(any(l.startswith("libgdal.") for l in libs) and any(l.startswith("libproj.") for l in libs),
          "ostrel export gpkg does not load GDAL and PROJ (through ostrel-gis)")
    linked = subprocess.run(["ldd", OSTREL], capture_output=True, text=True).stdout
    check(not re.search(r"lib(gdal|proj)\.", linked), "ostrel links GDAL or PROJ:\n" + linked)


def exports(work):
    job = os.path.join(DATA, "gis", "points_4547.BDT")
    want = expected_lonlat()
    for fmt, ext in [("geojson", "geojson"), ("kml", "kml"), ("gpx", "gpx"), ("gpkg", "gpkg"),
                     ("shp", "shp"), ("csv-lonlat", "csv")]:
        out = os.path.join(work, f"points.{ext}")
        r = run(["export", fmt, job, out, "--crs", SYSTEM], work)
        if not check(r.returncode == 0, f"export {fmt}: exit {r.returncode}: {r.stderr}"):
            continue
        check("坏点" in r.stderr, f"export {fmt} does not name the point left out: {r.stderr!r}")
        text, features = ogrinfo(out)
        check(len(features) == len(POINTS), f"{fmt}: {len(features)} features, not {len(POINTS)}")
        if fmt in ("geojson", "kml", "gpx"):
            check("WGS 84" in text, f"{fmt}: system is not WGS 84")
        elif fmt in ("gpkg", "shp"):
            check('ID["EPSG",4547]' in text or SYSTEM_NAME in text or "CM_114E" in text,
                  f"{fmt}: system is not {SYSTEM_NAME}:\n{text[:1500]}")
        for i, (fields, coords) in enumerate(features[:len(POINTS)]):
            name, code, n, e, z = POINTS[i]
            shown = fields.get("name", fields.get("Name"))
            check(shown == name, f"{fmt}: name {shown!r}, not {name!r}")
            code_field = {"gpx": "type"}.get(fmt, "code")
            if code:
                check(fields.get(code_field) == code, f"{fmt}: code {fields.get(code_field)!r}, not {code!r}")
            if fmt in ("geojson", "kml", "gpx"):
                lon, lat = coords[0], coords[1]
            elif fmt == "csv-lonlat":
                lon, lat = float(fields["longitude"]), float(fields["latitude"])
                check(len(fields["longitude"].split(".")[1]) == 9, f"csv-lonlat: {fields['longitude']}")
                check((fields["N"], fields["E"], fields["Z"]) == (n, e, z), f"csv-lonlat: N E Z {fields}")
            else:
                check(abs(coords[0] - float(e)) < 1e-6 and abs(coords[1] - float(n)) < 1e-6,
                      f"{fmt}: point {coords} is not E {e}, N {n}")
                continue
            check(abs(lon - want[i][0]) <= 1e-9 and abs(lat - want[i][1]) <= 1e-9,
                  f"{fmt}: {name} at {lon:.12f} {lat:.12f}, cs2cs says {want[i][0]:.12f} {want[i][1]:.12f}")
            if fmt == "kml":
                check(f"N: {n}" in fields.get("description", "") or f"N: {n}" in text,
                      f"kml: the description lacks N {n}")
        if fmt == "shp":
            for side in ("prj", "cpg", "dbf", "shx"):
                check(os.path.exists(os.path.join(work, f"points.{side}")), f"shp: no .{side}")
            with open(os.path.join(work, "points.cpg")) as cpg:
                check(cpg.read().strip().upper() in ("UTF-8", "UTF8"), "shp: the .cpg does not say UTF-8")

        # Back again: the same N, E and Z to the millimetre, names and codes exact.
        if fmt == "csv-lonlat":
            continue
        back = os.path.join(work, f"back_{ext}.BDT")
        r = run(["import", fmt, out, back, "--crs", SYSTEM], work)
        if not check(r.returncode == 0, f"import {fmt}: exit {r.returncode}: {r.stderr}"):
            continue
        with open(back, "rb") as f:
            raw = f.read().split(b"\r\n")[:-1]
        got = [tuple(f.decode("gbk").strip() for f in (l[0:8], l[9:17], l[18:29], l[30:41], l[42:53]))
               for l in raw]
        check(got == [tuple(p) for p in POINTS], f"import {fmt} gives {got}")


def accuracy(work):
    # Grid -> WGS 84 (the exported file) -> grid (cs2cs) within 0.1 mm.
    out = os.path.join(work, "acc.geojson")
    run(["export", "geojson", os.path.join(DATA, "gis", "points_4547.BDT"), out, "--crs", SYSTEM], work)
    _, features = ogrinfo(out)
    grid = cs2cs("EPSG:4326", SYSTEM, [f"{c[1]:.9f} {c[0]:.9f} 0" for _, c in features], 6)
    for (name, _, n, e, _), (gn, ge) in zip(POINTS, grid):
        check(abs(gn - float(n)) <= 1e-4 and abs(ge - float(e)) <= 1e-4,
              f"round trip of {name}: {gn:.5f} {ge:.5f} against {n} {e}")
    # The zone number in front of E (zone 38, EPSG:4526) and none (CM 114E,
    # EPSG:4547): the same places.
    a, b = os.path.join(work, "z38.geojson"), os.path.join(work, "cm114.geojson")
    run(["export", "geojson", os.path.join(DATA, "gis", "zone38_4526.BDT"), a, "--crs", "EPSG:4526"], work)
    run(["export", "geojson", os.path.join(DATA, "gis", "zone38_4547.BDT"), b, "--crs", SYSTEM], work)
    fa, fb = ogrinfo(a)[1], ogrinfo(b)[1]
    check(len(fa) == 2 and len(fb) == 2, "zone files: not two points each")
    for (_, ca), (_, cb) in zip(fa, fb):
        check(abs(ca[0] - cb[0]) <= 1e-9 and abs(ca[1] - cb[1]) <= 1e-9, f"zone 38 {ca} against CM 114E {cb}")


def refusals(work):
    gis_job = os.path.join(DATA, "gis", "points_4547.BDT")
    cases = [
        # E with the zone number for a system without it, and the other way round.
        ("zone38_4526.BDT", SYSTEM, "带号"),
        ("points_4547.BDT", "EPSG:4526", "带号"),
        # Local coordinates (N 100, E 200) are nowhere near China.
        ("../exchange/points.BDT", SYSTEM, "使用范围"),
    ]
    for job, system, said in cases:
        out = os.path.join(work, "refused.geojson")
        r = run(["export", "geojson", os.path.join(DATA, "gis", job), out, "--crs", system], work)
        check(r.returncode == 1 and not os.path.exists(out) and said in r.stderr,
              f"{job} with {system}: exit {r.returncode}, {r.stderr!r}")
    # Without a system: longitudes and latitudes refused, the rest written without one.
    for fmt in ("geojson", "kml", "gpx"):
        out = os.path.join(work, f"local.{fmt}")
        r = run(["export", fmt, gis_job, out], work)
        check(r.returncode == 1 and not os.path.exists(out) and "Local (no system)" in r.stderr,
              f"local {fmt}: exit {r.returncode}, {r.stderr!r}")
    for fmt, ext in (("gpkg", "gpkg"), ("shp", "shp"), ("csv-lonlat", "csv")):
        out = os.path.join(work, f"local.{ext}")
        r = run(["export", fmt, gis_job, out, "--crs", "local"], work)
        if check(r.returncode == 0, f"local {fmt}: {r.stderr}"):
            text, features = ogrinfo(out)
            check(len(features) == 3 and "PROJCRS" not in text and "GEOGCRS" not in text,
                  f"local {fmt}: {len(features)} features, or a system:\n{text[:800]}")
    check(not os.path.exists(os.path.join(work, "local.prj")), "local shp has a .prj")
    r = run(["export", "geojson", gis_job, "x.geojson", "--crs", "EPSG:99999999"], work)
    check(r.returncode == 1 and not os.path.exists(os.path.join(work, "x.geojson")), f"unknown system: {r.stderr}")
    r = run(["export", "geojson", gis_job, "x.geojson", "--crs", "4547"], work)
    check(r.returncode == 2, f"--crs 4547: exit {r.returncode}")


def imports(work):
    # Points among other geometries, with names in a field of another name.
    src = os.path.join(work, "mixed.geojson")
    with open(src, "w", encoding="utf-8") as f:
        f.write('{"type":"FeatureCollection","features":['
                '{"type":"Feature","properties":{"名称":"井盖","code":"JG"},'
                '"geometry":{"type":"Point","coordinates":[114.3,30.5,12.5]}},'
                '{"type":"Feature","properties":{"名称":"河流"},'
                '"geometry":{"type":"LineString","coordinates":[[114.3,30.5],[114.4,30.6]]}},'
                '{"type":"Feature","properties":{"名称":"公园"},"geometry":{"type":"Polygon",'
                '"coordinates":[[[114.3,30.5],[114.4,30.5],[114.4,30.6],[114.3,30.5]]]}}]}')
    out = os.path.join(work, "mixed.BDT")
    r = run(["import", "geojson", src, out, "--crs", SYSTEM, "--name-field", "名称"], work)
    if check(r.returncode == 0, f"import mixed: {r.stderr}"):
        with open(out, "rb") as f:
            raw = f.read().split(b"\r\n")[:-1]
        check(len(raw) == 1 and raw[0][:8].decode("gbk").strip() == "井盖", f"mixed: {raw}")
        n, e = cs2cs("EPSG:4326", SYSTEM, ["30.5 114.3 0"], 3)[0]
        check(raw[0][18:29].strip().decode() == f"{n:.3f}" and raw[0][30:41].strip().decode() == f"{e:.3f}",
              f"mixed: {raw[0]!r} is not at N {n:.3f} E {e:.3f}")
        check("2" in r.stderr and "河流" in r.stderr and "公园" in r.stderr,
              f"the skipped line and polygon are not named: {r.stderr!r}")
    r = run(["import", "geojson", src, out + "2", "--crs", SYSTEM, "--name-field", "nope"], work)
    check(r.returncode == 1 and not os.path.exists(out + "2"), f"missing field: {r.returncode} {r.stderr}")
    r = run(["import", "geojson", src, out + "3"], work)
    check(r.returncode == 1 and "Local (no system)" in r.stderr, f"local geojson import: {r.stderr}")


def main():
    with tempfile.TemporaryDirectory() as work:
        os.environ.update(HOME=work, XDG_STATE_HOME=os.path.join(work, "state"),
                          XDG_CONFIG_HOME=os.path.join(work, "config"))
        for step in (startup, exports, accuracy, refusals, imports):
            step(work)
    if FAILURES:
        print(f"{len(FAILURES)} failure(s)")
        return 1
    print("ok: GIS files read back by ogrinfo and agree with cs2cs; file commands load no GDAL or PROJ")
    return 0


if __name__ == "__main__":
    sys.exit(main())
