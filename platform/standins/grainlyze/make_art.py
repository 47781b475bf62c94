#!/usr/bin/env python3
"""Draws the pictures of the Grainlyze stand-in (its toolbar strips and menu marks) and writes
them as BMP files into art/. Run it by hand after changing a picture; the files are kept in
the repository and compiled into Grainlyze_EN.dll.

The one command, image combination, is drawn as two overlapping pictures joined by a plus.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "art")

BUTTON_FACE = (192, 192, 192)
TRUE_COLOUR_MASK = (255, 0, 255)
MENU_BACKGROUND = (255, 255, 255)
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]

# Shapes on a 32 x 32 design grid: filled rectangles (x1, y1, x2, y2 exclusive, colour).
COMBINE = [
    (3, 5, 19, 19, (0, 0, 128)), (5, 7, 17, 17, (0, 128, 255)),
    (13, 13, 29, 27, (0, 100, 0)), (15, 15, 27, 25, (0, 200, 60)),
    (22, 2, 24, 10, (200, 0, 0)), (19, 5, 27, 7, (200, 0, 0)),
]


def render(size, background, recolour=lambda c: c):
    rows = [[background] * size for _ in range(size)]
    scale = size / 32.0
    for (x1, y1, x2, y2, colour) in COMBINE:
        for y in range(size):
            for x in range(size):
                cx, cy = (x + 0.5) / scale, (y + 0.5) / scale
                if x1 <= cx < x2 and y1 <= cy < y2:
                    rows[y][x] = recolour(colour)
    return rows


def grey(c):
    v = (c[0] * 30 + c[1] * 59 + c[2] * 11) // 100
    return (128 + v // 2,) * 3


def brighten(c):
    return tuple(min(255, v + 60) for v in c)


def bmp_bytes(rows, bits, palette=None):
    height, width = len(rows), len(rows[0])
    pix = bytearray()
    if bits == 4:
        stride = ((width * 4 + 31) // 32) * 4
        for row in reversed(rows):
            line = bytearray(stride)
            for x, c in enumerate(row):
                idx = min(range(len(palette)),
                          key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], c)))
                line[x // 2] |= idx << (4 if x % 2 == 0 else 0)
            pix += line
        pal = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    else:
        stride = ((width * 3 + 3) // 4) * 4
        for row in reversed(rows):
            line = bytearray()
            for c in row:
                line += bytes((c[2], c[1], c[0]))
            pix += line + bytes(stride - len(line))
        pal = b""
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pix), 2835, 2835,
                       len(palette) if palette else 0, 0)
    offset = 14 + len(info) + len(pal)
    return struct.pack("<2sIHHI", b"BM", offset + len(pix), 0, 0, offset) + info + pal + bytes(pix)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("toolbar16.bmp", bmp_bytes(render(32, BUTTON_FACE), 4, VGA16))
    write("toolbar_normal.bmp", bmp_bytes(render(32, TRUE_COLOUR_MASK), 24))
    write("toolbar_hot.bmp", bmp_bytes(render(32, TRUE_COLOUR_MASK, brighten), 24))
    write("toolbar_disabled.bmp", bmp_bytes(render(32, TRUE_COLOUR_MASK, grey), 24))
    write("menu_checked.bmp", bmp_bytes(render(12, MENU_BACKGROUND), 24))
    write("menu_unchecked.bmp", bmp_bytes(render(12, MENU_BACKGROUND, grey), 24))


if __name__ == "__main__":
    main()
