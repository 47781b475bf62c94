#!/usr/bin/env python3
"""Draws the snapshot viewer's icon (a small camera over a picture frame) and writes
Snapwick.ico beside this script: one 32 x 32 picture, 24-bit colour with its mask. Run it by
hand after changing the drawing; the file is kept in the repository."""
import os
import struct

SIZE = 32
HERE = os.path.dirname(os.path.abspath(__file__))


def pixel(x, y):
    """The colour (r, g, b) at (x, y), y from the top, or None where the icon is transparent."""
    if 2 <= x <= 29 and 8 <= y <= 27:
        if x in (2, 29) or y in (8, 27):
            return (40, 40, 40)
        cx, cy = x - 15.5, y - 17.5
        r2 = cx * cx + cy * cy
        if r2 <= 16:
            return (60, 120, 210)
        if r2 <= 36:
            return (30, 30, 30)
        return (150, 150, 160)
    if 10 <= x <= 21 and 4 <= y <= 7:
        return (40, 40, 40)
    if 24 <= x <= 27 and 10 <= y <= 11:
        return (230, 200, 40)
    return None


def main():
    rows = []
    mask_rows = []
    for y in range(SIZE - 1, -1, -1):  # bottom row first
        row = b""
        mask_bits = 0
        for x in range(SIZE):
            c = pixel(x, y)
            if c is None:
                row += b"\0\0\0"
                mask_bits |= 1 << (SIZE - 1 - x)
            else:
                row += bytes((c[2], c[1], c[0]))
        rows.append(row)
        mask_rows.append(struct.pack(">I", mask_bits))
    xor = b"".join(rows)
    and_mask = b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 24, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + xor + and_mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 24, len(image), 6 + 16)
    with open(os.path.join(HERE, "Snapwick.ico"), "wb") as f:
        f.write(icondir + entry + image)


if __name__ == "__main__":
    main()
