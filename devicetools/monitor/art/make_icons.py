#!/usr/bin/env python3
"""Draws the monitors' two tray icons (32 x 32, 32-bit with alpha): a camera in green when it is
ready, in grey with a red bar when it has been removed. Run once; the .ico files are kept."""
import struct
import os

SIZE = 32


def camera_pixels(body, lens, bar):
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for y in range(9, 26):
        for x in range(3, 29):
            pixels[y][x] = body
    for y in range(5, 9):
        for x in range(11, 21):
            pixels[y][x] = body
    for y in range(SIZE):
        for x in range(SIZE):
            d = (x - 16) ** 2 + (y - 17) ** 2
            if d <= 36:
                pixels[y][x] = lens
            elif d <= 49 and pixels[y][x][3]:
                pixels[y][x] = (255, 255, 255, 255)
    if bar:
        for i in range(2, 30):
            for w in (-1, 0, 1):
                y = i + w
                if 0 <= y < SIZE:
                    pixels[y][i] = bar
    return pixels


def write_icon(path, pixels):
    rows = b""
    for y in reversed(range(SIZE)):
        for x in range(SIZE):
            r, g, b, a = pixels[y][x]
            rows += bytes((b, g, r, a))
    mask = b"\x00" * (SIZE * SIZE // 8)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
    image = header + rows + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22)
    with open(path, "wb") as f:
        f.write(directory + image)


here = os.path.dirname(os.path.abspath(__file__))
write_icon(os.path.join(here, "camera_ready.ico"), camera_pixels((40, 160, 60, 255), (20, 40, 90, 255), None))
write_icon(os.path.join(here, "camera_removed.ico"),
           camera_pixels((140, 140, 140, 255), (70, 70, 70, 255), (220, 30, 30, 255)))
