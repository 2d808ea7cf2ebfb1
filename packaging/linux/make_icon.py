#!/usr/bin/env python3
"""Draws the program's icon, a dark blue padlock on the window's cyan, as tobrel.png.

Only the standard library: the shapes are sampled 4 x 4 times per pixel for smooth edges
and the picture is written as an RGBA PNG with zlib and struct.

    python3 packaging/linux/make_icon.py [OUTPUT.png]   (default: tobrel.png beside this file)
"""

import math
import pathlib
import struct
import sys
import zlib

SIZE = 256
SAMPLES = 4  # per pixel and per axis

CYAN = (0, 255, 255)        # the window's background colour
BORDER = (0, 128, 150)
BLUE = (16, 40, 110)


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def colour_at(x, y):
    """The colour of one sample point, or None outside the icon."""
    if not in_rounded_rect(x, y, 8, 8, 248, 248, 48):
        return None
    colour = CYAN if in_rounded_rect(x, y, 16, 16, 240, 240, 40) else BORDER
    # The shackle: the upper half of a ring, with two legs down into the body.
    distance = math.hypot(x - 128, y - 104)
    if (y <= 104 and 38 <= distance <= 62) or (104 <= y <= 130 and (66 <= x <= 90 or 166 <= x <= 190)):
        colour = BLUE
    # The body, with a keyhole.
    if in_rounded_rect(x, y, 48, 118, 208, 222, 18):
        colour = BLUE
        half_width = 7 + 4 * (y - 158) / 40
        if math.hypot(x - 128, y - 156) <= 16 or (156 <= y <= 198 and abs(x - 128) <= half_width):
            colour = CYAN
    return colour


def pixel(px, py):
    red = green = blue = alpha = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            colour = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            if colour is not None:
                red += colour[0]
                green += colour[1]
                blue += colour[2]
                alpha += 1
    if alpha == 0:
        return (0, 0, 0, 0)
    # Colours are averaged over the covered samples only (straight alpha).
    return (red // alpha, green // alpha, blue // alpha, alpha * 255 // SAMPLES ** 2)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, rows):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    default = pathlib.Path(__file__).with_name("tobrel.png")
    output = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    output.write_bytes(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
