#!/usr/bin/env bash
# Takes pictures of the desktop program's plan view, one per feature, under
# Xvfb with the xcb platform and real fonts, into the folder given (default:
# build/screens). Needs build/ built (scripts/build.sh).
#
#   plan_view.png             the plan (F4) beside the table, fitted, a row selected:
#                             labels with halos beside their marks, a point
#                             measured twice at one place counted, scale bar,
#                             north arrow, the count of rows left out
#   plan_labels_zoom.png      a part of that picture enlarged, to see the halos
#   plan_colours.png          marks coloured by code (from the view's menu)
#   plan_hover.png            the cursor resting on a point measured twice: the
#                             tip lists both, the status line the ground under
#                             the cursor
#   plan_measure_line.png     two rows selected in the table: the line, distance,
#                             bearing and height difference
#   plan_measure_polygon.png  four rows selected: a building's polygon, its area
#                             and perimeter
#   plan_page.png             the page printed (and written by `ostrel plan
#                             site.BDT site.pdf`), title block and all
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/build/screens}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A small site survey: control points, building corners, two kerb lines of a
# road, trees, manholes; a control point measured twice (one place, two
# rows); one row whose E was never measured.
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
for b, (n0, e0) in enumerate([(3456180, 512120), (3456240, 512330), (3456150, 512300)], 1):
    for c, (dn, de) in enumerate([(0, 0), (0, 24), (-16, 24), (-16, 0)], 1):
        rows.append(line("B%d-%d" % (b, c), "房屋", n0 + dn, e0 + de, 44.0 + 0.1 * c))
rows.append(line("CP1", "KZD", 3456120.0, 512030.0, 44.2))  # 控制点1 again
for side, off in (("L", -6.0), ("R", 6.0)):
    for k in range(40):
        t = k / 39.0
        n = 3456100 + 230 * t + off * 0.6
        e = 512050 + 330 * t - off * 0.8 + 12 * math.sin(t * 3)
        rows.append(line("%s%d" % (side, k + 1), "KERB", n, e, 42 + t))
for k in range(60):
    rows.append(line("T%d" % (k + 1), "TREE", 3456100 + random.random() * 220,
                     512020 + random.random() * 400, 43 + random.random()))
for k in range(8):
    rows.append(line("MH%d" % (k + 1), "MH", 3456110 + 28 * k, 512060 + 40 * k, 42.5))
rows.append(line("GAP1", "TREE", 3456200.0, None, 43.0))
open(sys.argv[1], "wb").write(b"".join(rows))
PY

QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
  set -euo pipefail
  program="$1"; job="$2"; out="$3"
  "$program" "$job" &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  wid=""
  for _ in $(seq 100); do
    wid="$(xdotool search --name "site" 2>/dev/null | head -1 || true)"
    [[ -n "$wid" ]] && break
    sleep 0.2
  done
  [[ -n "$wid" ]] || { echo "the window did not appear" >&2; exit 1; }
  sleep 1
  # No window manager: the window is put in the top left corner by hand,
  # where the plan view has the room the program asks for.
  xdotool windowmove --sync "$wid" 0 0 || true
  xdotool windowfocus --sync "$wid" || true
  xdotool key F4
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # The middle of a table row (data rows from 1) and a point in the plan.
  row() { echo $((Y + 82 + 22 * ($1 - 1) + 11)); }
  plan_x=$((X + WIDTH - 250)); plan_y=$((Y + HEIGHT / 2))
  shot() { sleep 1; import -window root "$out/$1"; }
  # Where the selected point is: the middle of its red ring in a picture.
  ring() {
    convert "$1" txt:- | grep -i "#DC0000" | sed -E "s/^([0-9]+),([0-9]+):.*/\1 \2/" |
      awk "\$1 > $((X + 500)) { x += \$1; y += \$2; n++ } END { if (n) printf \"%d %d\", x / n, y / n }"
  }

  # The plan fitted, the 3rd control point (row 3) selected.
  xdotool mousemove $((X + 40)) "$(row 3)" click 1
  xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))
  shot plan_view.png
  convert "$out/plan_view.png" -crop 300x240+770+300 +repage -filter point -resize 200% "$out/plan_labels_zoom.png"

  # Resting on 控制点1, measured twice (row 16 is at its place too).
  xdotool mousemove $((X + 40)) "$(row 1)" click 1
  xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))
  shot plan_hover.png
  at="$(ring "$out/plan_hover.png")"
  if [[ -n "$at" ]]; then
    read -r rx ry <<<"$at"
    xdotool mousemove $((rx + 1)) $((ry + 1))
    sleep 0.3
    xdotool mousemove $((rx + 2)) $((ry + 1))
    shot plan_hover.png
  else
    echo "the selected point was not found in the picture" >&2
  fi

  # Colours by code, from the view'"'"'s menu (its third entry).
  xdotool mousemove "$plan_x" "$plan_y" click 3
  sleep 0.5
  xdotool key Down Down Down Return
  xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))
  shot plan_colours.png
  xdotool mousemove "$plan_x" "$plan_y" click 3
  sleep 0.5
  xdotool key Down Down Down Return

  # Two rows of the table: 控制点1 and 控制点2.
  xdotool mousemove $((X + 40)) "$(row 1)" click 1
  xdotool keydown shift mousemove $((X + 40)) "$(row 2)" click 1 keyup shift
  xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))
  shot plan_measure_line.png

  # Four rows: the corners of building B1, then the wheel turned over them.
  xdotool mousemove $((X + 40)) "$(row 4)" click 1
  xdotool keydown shift mousemove $((X + 40)) "$(row 7)" click 1 keyup shift
  xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))
  shot plan_measure_polygon.png
  at="$(ring "$out/plan_measure_polygon.png")"
  if [[ -n "$at" ]]; then
    read -r rx ry <<<"$at"
    xdotool mousemove $((rx + 10)) $((ry - 8)) click --repeat 12 --delay 80 4
    xdotool mousemove $((X + 5)) $((Y + HEIGHT - 5))
    shot plan_measure_polygon.png
  fi
' _ "$here/build/bin/ostrel-com" "$work/site.BDT" "$out"

# The page: what 打印平面图... prints, as `ostrel plan` writes it.
"$here/build/bin/ostrel" plan "$work/site.BDT" "$work/site.pdf"
pdftoppm -r 100 -png -singlefile "$work/site.pdf" "$out/plan_page"
ls -l "$out"/plan_*.png
