#!/usr/bin/env python3
"""Draws the disc menu's pictures into the folder named on the command line: the background
(background.bmp, 866 x 307), the eight buttons (button132.bmp .. button139.bmp, 160 x 38), all
24-bit, and the icon (Autorun.ico: 32 x 32 and 16 x 16, 24-bit with a mask). The build runs
it; the pictures are plain shapes, each button with its own colour and its number of marks."""
import os
import struct
import sys

BUTTON_COLOURS = {
    132: (40, 110, 200),   # the measurement program's setup
    133: (40, 160, 90),    # driver packages
    134: (60, 170, 120),
    135: (80, 180, 150),
    136: (190, 60, 50),    # Exit
    137: (200, 140, 30),   # Chinese setup
    138: (150, 90, 190),   # English setup
    139: (190, 60, 50),    # Exit
}


def write_bmp(path, width, height, pixel):
    """A bottom-up 24-bit .bmp of pixel(x, y) -> (r, g, b), y from the top."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - width * 3)
        rows.append(bytes(row))
    bits = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(bits), 0, 0, 14 + len(header)))
        f.write(header + bits)


def background(x, y):
    """A vertical blue gradient with a lighter panel behind the column of buttons."""
    if 690 <= x <= 856 and 50 <= y <= 296:
        return (210, 220, 235)
    shade = 40 + (y * 120) // 307
    return (20 + x // 20, 40 + shade // 2, shade + 60)


def button(number):
    colour = BUTTON_COLOURS[number]

    def pixel(x, y):
        if x in (0, 159) or y in (0, 37):
            return (20, 20, 20)
        # Marks along the middle: one per button number from 132, so each picture differs.
        marks = number - 131
        if 14 <= y <= 23 and x >= 12 and (x - 12) % 16 < 10 and (x - 12) // 16 < marks:
            return (250, 250, 250)
        light = 40 - y
        return tuple(min(255, c + light) for c in colour)

    return pixel


def icon_image(size):
    """The XOR bitmap (24-bit) and AND mask of one icon picture: a disc with a hole."""
    stride = (size * 3 + 3) & ~3
    mask_stride = ((size + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    centre = (size - 1) / 2
    for y in range(size - 1, -1, -1):
        row = bytearray()
        mask_row = bytearray(mask_stride)
        for x in range(size):
            d2 = (x - centre) ** 2 + (y - centre) ** 2
            if d2 <= (size / 2 - 1) ** 2 and d2 >= (size / 8) ** 2:
                shade = int(120 + 100 * x / size)
                row += bytes((shade, 180, 60))
            else:
                row += b"\0\0\0"
                mask_row[x // 8] |= 0x80 >> (x % 8)
        row += b"\0" * (stride - size * 3)
        xor += row
        mask += mask_row
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def write_icon(path):
    images = [icon_image(32), icon_image(16)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip((32, 16), images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(image), offset)
        offset += len(image)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_bmp(os.path.join(folder, "background.bmp"), 866, 307, background)
    for number in BUTTON_COLOURS:
        write_bmp(os.path.join(folder, "button%d.bmp" % number), 160, 38, button(number))
    write_icon(os.path.join(folder, "Autorun.ico"))


if __name__ == "__main__":
    main()
