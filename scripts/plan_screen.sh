#!/usr/bin/env bash
# Takes a picture of the desktop program with a survey job open and the plan
# view shown (F4), a row selected, under Xvfb with the xcb platform and real
# fonts, into the folder given (default: build/screens/plan_view.png).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/build/screens}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A small site survey: control points, two kerb lines of a road, building
# corners, trees, manholes; one row whose E was never measured.
python3 - "$work/site.BDT" <<'PY'
import math, random, sys
random.seed(7)
def line(name, code, n, e, z):
    f = lambda s, w: s.encode("gbk").ljust(w, b" ")
    num = lambda v: "" if v is None else "%.3f" % v
    return f(name, 9) + f(code, 9) + f(num(n), 12) + f(num(e), 12) + f(num(z), 12) + b"\r\n"
rows = []
for i, (n, e) in enumerate([(3456120.0, 512030.0), (3456310.0, 512260.0), (3456080.0, 512410.0)], 1):
    rows.append(line("控制点%d" % i, "KZD", n, e, 43.2 + i))
for side, off in (("L", -6.0), ("R", 6.0)):
    for k in range(40):
        t = k / 39.0
        n = 3456100 + 230 * t + off * 0.6
        e = 512050 + 330 * t - off * 0.8 + 12 * math.sin(t * 3)
        rows.append(line("%s%d" % (side, k + 1), "KERB", n, e, 42 + t))
for b, (n0, e0) in enumerate([(3456180, 512120), (3456240, 512330), (3456150, 512300)], 1):
    for c, (dn, de) in enumerate([(0, 0), (0, 24), (-16, 24), (-16, 0)], 1):
        rows.append(line("B%d-%d" % (b, c), "房屋", n0 + dn, e0 + de, 44.0))
for k in range(60):
    rows.append(line("T%d" % (k + 1), "TREE", 3456100 + random.random() * 220,
                     512020 + random.random() * 400, 43 + random.random()))
for k in range(8):
    rows.append(line("MH%d" % (k + 1), "MH", 3456110 + 28 * k, 512060 + 40 * k, 42.5))
rows.append(line("GAP1", "TREE", 3456200.0, None, 43.0))
open(sys.argv[1], "wb").write(b"".join(rows))
PY

shot="$out/plan_view.png"
QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
  set -euo pipefail
  program="$1"; job="$2"; shot="$3"
  "$program" "$job" &
  pid=$!
  wid=""
  for _ in $(seq 100); do
    wid="$(xdotool search --name "site" 2>/dev/null | head -1 || true)"
    [[ -n "$wid" ]] && break
    sleep 0.2
  done
  [[ -n "$wid" ]] || { echo "the window did not appear" >&2; kill "$pid"; exit 1; }
  sleep 1
  xdotool windowfocus --sync "$wid" || true
  xdotool key F4
  sleep 1
  # Select a row of the table: the 10th data row, first column.
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + 40)) $((Y + 40 + 22 + 22 * 9 + 11)) click 1
  sleep 1
  import -window root "$shot"
  kill "$pid"
' _ "$here/build/bin/ostrel-com" "$work/site.BDT" "$shot"
ls -l "$shot"
