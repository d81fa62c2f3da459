#!/usr/bin/env python3
"""Writes packaging/windows/ostrel-com.ico, the Windows icon of the desktop
program, from the program's one drawing (packaging/ostrel-com.svg): PNG
images at 16, 24, 32, 48, 64 and 256 pixels, rendered by rsvg-convert, in
one .ico file (Windows Vista and later read PNG images in icons).

    python3 scripts/make_windows_icon.py
"""
import os
import struct
import subprocess
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
svg = os.path.join(root, "packaging", "ostrel-com.svg")
out = os.path.join(root, "packaging", "windows", "ostrel-com.ico")
sizes = [16, 24, 32, 48, 64, 256]
images = []
with tempfile.TemporaryDirectory() as work:
    for size in sizes:
        png = os.path.join(work, "%d.png" % size)
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", png, svg], check=True)
        with open(png, "rb") as f:
            images.append(f.read())
header = struct.pack("<HHH", 0, 1, len(images))
offset = len(header) + 16 * len(images)
entries = b""
for size, data in zip(sizes, images):
    side = 0 if size == 256 else size  # 0 stands for 256
    entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
with open(out, "wb") as f:
    f.write(header + entries + b"".join(images))
print("%s: %d bytes" % (out, offset))
