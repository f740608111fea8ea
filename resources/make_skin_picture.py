#!/usr/bin/env python3
"""Draws the drop-down arrow of a skin's style sheet: a small downward triangle as a PNG.

  make_skin_picture.py FILE RRGGBB
"""
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 9, 5


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def arrow_rows(colour):
    rows = []
    for y in range(HEIGHT):
        row = bytearray([0])  # filter: none
        for x in range(WIDTH):
            inside = y <= x <= WIDTH - 1 - y
            row += bytes(colour) + bytes([255 if inside else 0])
        rows.append(bytes(row))
    return b"".join(rows)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    path, colour = argv[1], bytes.fromhex(argv[2])
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
           chunk(b"IDAT", zlib.compress(arrow_rows(colour))) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".part", "wb") as out:
        out.write(png)
    os.replace(path + ".part", path)


if __name__ == "__main__":
    main(sys.argv)
