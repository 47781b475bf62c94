#!/usr/bin/env python3
"""Writes the resource files a driver setup package stages for the installer library into
<folder>/<family>/Resource/ for each family named (Zentra3, Zentra5), in the layouts the drivers
read (little-endian, pictures bottom row first):

- frame<N>.dat, N = 1-6, 9-12: photo frames for a 640 x 480 picture, 4 bytes B, G, R, A a pixel,
  A = 0 transparent: frames 1-6 and 12 are borders, 9-11 rulers (ticks every 10 pixels, longer
  every 50 and 100) along the bottom, the left edge, and both through the middle;
- frame<N>.dat, N = 7, 8, 13: the zoom indicators of steps 1, 2 and 3, 64 x 48 pixels of 3 bytes
  B, G, R, white transparent: a black outline holding one, two or three bars;
- Effect<N>.dat, N = 7-17: no program reads them and their content is not fixed: empty;
- Image.dat: the snapshot file before the first snapshot, a mid-grey 640 x 480 picture
  (u16 width, u16 height, the pixels B, G, R, then FF D9);
- Zentra3 only, the sensor gamma files <code>.dat for the codes the installer copies: three
  1,024-entry tables (red, green, blue), entry i the tone-curve step i / 4 of input level i,
  the curve the driver uses before any gamma file is read.

The build runs it; the installer copies the files into <WorkingFolder>\\Resource."""
import os
import struct
import sys

WIDTH, HEIGHT = 640, 480
CLEAR = bytes(4)
GAMMA_CODES = (1, 3, 4, 6, 7, 9, 10, 16, 17, 18, 19, 21)


def opaque(r, g, b):
    return bytes((b, g, r, 0xFF))


def border_frame(rings):
    """A photo frame of nested rectangular rings [(width, (r, g, b)), ...] from the edge in."""
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # bottom row first
        row = bytearray(CLEAR * WIDTH)
        inset = 0
        for width, colour in rings:
            pixel = opaque(*colour)
            top, bottom = inset, HEIGHT - 1 - inset
            if top <= y <= bottom:
                if y < top + width or y > bottom - width:
                    row[inset * 4:(WIDTH - inset) * 4] = pixel * (WIDTH - 2 * inset)
                else:
                    row[inset * 4:(inset + width) * 4] = pixel * width
                    row[(WIDTH - inset - width) * 4:(WIDTH - inset) * 4] = pixel * width
            inset += width
        rows.append(bytes(row))
    return b"".join(rows)


def tick_length(position):
    return 24 if position % 100 == 0 else 16 if position % 50 == 0 else 8


def ruler_frame(horizontal_at, vertical_at, colour):
    """Rulers along the row `horizontal_at` (ticks upward from it) and the column `vertical_at`
    (ticks to the right of it), either None; rows and columns counted from the top left."""
    pixels = [bytearray(CLEAR * WIDTH) for _ in range(HEIGHT)]  # top row first while drawing
    mark = opaque(*colour)

    def put(x, y):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            pixels[y][x * 4:x * 4 + 4] = mark

    if horizontal_at is not None:
        for x in range(WIDTH):
            put(x, horizontal_at)
        for x in range(0, WIDTH, 10):
            for dy in range(tick_length(x)):
                put(x, horizontal_at - dy)
    if vertical_at is not None:
        for y in range(HEIGHT):
            put(vertical_at, y)
        for y in range(0, HEIGHT, 10):
            for dx in range(tick_length(y)):
                put(vertical_at + dx, y)
    return b"".join(bytes(row) for row in reversed(pixels))


def indicator(bars):
    """A zoom indicator of 64 x 48: white (transparent) with a black outline and `bars` bars."""
    width, height = 64, 48
    white, black = b"\xff\xff\xff", b"\x00\x00\x00"
    rows = []
    for y in range(height):  # from the top; reversed when written
        row = bytearray(white * width)
        for x in range(width):
            outline = (4 <= x <= 59 and y in (8, 39)) or (8 <= y <= 39 and x in (4, 59))
            bar = 16 <= y <= 31 and any(12 + 16 * k <= x <= 19 + 16 * k for k in range(bars))
            if outline or bar:
                row[x * 3:x * 3 + 3] = black
        rows.append(bytes(row))
    return b"".join(reversed(rows))


def photo_frames():
    return {
        1: border_frame([(16, (30, 60, 150))]),
        2: border_frame([(8, (255, 255, 255)), (4, (0, 0, 0)), (6, (255, 255, 255))]),
        3: border_frame([(24, (120, 80, 40)), (4, (200, 170, 110))]),
        4: border_frame([(40, (128, 128, 128))]),  # the driver blends frame 4 at 80 %
        5: border_frame([(12, (20, 120, 60)), (12, (240, 220, 120))]),
        6: border_frame([(6, (200, 30, 30)), (6, (255, 255, 255)), (6, (30, 30, 200))]),
        9: ruler_frame(HEIGHT - 1, None, (255, 255, 0)),
        10: ruler_frame(None, 0, (255, 255, 0)),
        11: ruler_frame(HEIGHT // 2, WIDTH // 2, (255, 255, 0)),
        12: border_frame([(20, (0, 0, 0))]),
    }


def snapshot():
    return struct.pack("<HH", WIDTH, HEIGHT) + bytes((128,)) * (WIDTH * HEIGHT * 3) + b"\xff\xd9"


def gamma():
    table = bytes(level // 4 for level in range(1024))
    return table * 3


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    folder, families = sys.argv[1], sys.argv[2:]
    frames = photo_frames()
    for number, bars in ((7, 1), (8, 2), (13, 3)):
        frames[number] = indicator(bars)
    for family in families:
        resource = os.path.join(folder, family, "Resource")
        os.makedirs(resource, exist_ok=True)
        for number, data in frames.items():
            write(os.path.join(resource, "Frame%d.dat" % number), data)
        for number in range(7, 18):
            write(os.path.join(resource, "Effect%d.dat" % number), b"")
        write(os.path.join(resource, "Image.dat"), snapshot())
        if family == "Zentra3":
            for code in GAMMA_CODES:
                write(os.path.join(resource, "%d.dat" % code), gamma())


if __name__ == "__main__":
    main()
