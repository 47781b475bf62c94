#!/usr/bin/env python3
"""Draws the pictograms of Measurix (toolbar strips, menu check marks, cursor icons) and
writes them as BMP and ICO files into art/. Run it by hand after changing a drawing; the
files it writes are kept in the repository and compiled into both language builds.

Each pictogram is a list of strokes on a 32 x 32 design grid; the renderer scales it to the
size asked for and paints every pixel whose centre lies within half a pen width of a stroke.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "art")

RED = (220, 30, 30)
BLUE = (20, 60, 200)
GREEN = (20, 150, 40)
BLACK = (0, 0, 0)
DARK = (60, 60, 60)


# --- strokes on the design grid -------------------------------------------------------

def seg(x1, y1, x2, y2, c=BLUE):
    return ("seg", (x1, y1, x2, y2), c)


def ellipse(cx, cy, rx, ry, c=BLUE, a0=0.0, a1=360.0):
    return ("ell", (cx, cy, rx, ry, a0, a1), c)


def dot(x, y, r=2.0, c=RED):
    return ("dot", (x, y, r), c)


def poly(points, closed, c=BLUE):
    out = []
    n = len(points)
    for i in range(n if closed else n - 1):
        (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
        out.append(seg(x1, y1, x2, y2, c))
    return out


def rect(x1, y1, x2, y2, c=BLUE):
    return poly([(x1, y1), (x2, y1), (x2, y2), (x1, y2)], True, c)


def dist_to_segment(px, py, x1, y1, x2, y2):
    dx, dy = x2 - x1, y2 - y1
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((px - x1) * dx + (py - y1) * dy) / l2))
    return math.hypot(px - (x1 + t * dx), py - (y1 + t * dy))


def dist_to_ellipse(px, py, cx, cy, rx, ry, a0, a1):
    # Distance to a sampled outline: exact enough for pictograms.
    best = 1e9
    steps = 90
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        x, y = cx + rx * math.cos(a), cy - ry * math.sin(a)
        best = min(best, math.hypot(px - x, py - y))
    return best


def coverage(strokes, px, py, pen):
    """Colour of the topmost stroke covering the design point, or None."""
    hit = None
    for kind, g, colour in strokes:
        if kind == "seg":
            d = dist_to_segment(px, py, *g)
        elif kind == "ell":
            d = dist_to_ellipse(px, py, *g)
        else:
            d = math.hypot(px - g[0], py - g[1]) - g[2] + pen / 2
        if d <= pen / 2:
            hit = colour
    return hit


# --- the pictograms, keyed by command id ----------------------------------------------

def magnifier():
    return [ellipse(13, 13, 8, 8, DARK), seg(19, 19, 28, 28, DARK), seg(20, 18, 29, 27, DARK),
            seg(9, 13, 17, 13, BLUE), seg(13, 9, 13, 17, BLUE)]


def letter_a(x, y, h, c):
    w = h * 0.7
    return [seg(x, y + h, x + w / 2, y, c), seg(x + w / 2, y, x + w, y + h, c),
            seg(x + w * 0.22, y + h * 0.6, x + w * 0.78, y + h * 0.6, c)]


PICTOGRAMS = {
    40006: magnifier(),
    41000: [seg(5, 26, 27, 6), dot(5, 26), dot(27, 6)],
    41001: rect(5, 8, 27, 24),
    41002: [ellipse(16, 16, 12, 8)],
    41015: [ellipse(16, 20, 11, 11, BLUE, 20, 160), dot(26.3, 16.2), dot(5.7, 16.2), dot(16, 9)],
    41007: poly([(4, 24), (11, 10), (19, 20), (28, 6)], False) + [dot(4, 24), dot(28, 6)],
    41008: poly([(6, 24), (10, 8), (24, 6), (27, 20), (16, 27)], True),
    41003: [seg(8, 4, 8, 28, GREEN), seg(24, 4, 24, 28, GREEN), seg(8, 16, 24, 16, RED),
            seg(8, 16, 12, 13, RED), seg(8, 16, 12, 19, RED),
            seg(24, 16, 20, 13, RED), seg(24, 16, 20, 19, RED)],
    41004: [seg(4, 26, 28, 18), dot(12, 7), seg(12, 7, 14.5, 16.8, RED)],
    41005: [ellipse(16, 16, 11, 11), dot(16, 16, 1.6)],
    41009: [seg(5, 26, 28, 26), seg(5, 26, 22, 6), ellipse(5, 26, 10, 10, RED, 0, 50)],
    41014: [seg(3, 24, 14, 10), seg(29, 24, 18, 10), dot(3, 24), dot(14, 10), dot(29, 24),
            dot(18, 10), ellipse(16, 7, 6, 6, RED, 235, 305)],
    41006: [seg(4, 12, 28, 4), seg(4, 28, 28, 20), seg(18, 7.5, 22, 22.5, RED)],
    41013: letter_a(9, 6, 20, DARK),
    41010: [ellipse(12, 12, 8, 8), seg(18, 18, 28, 28, RED), dot(28, 28)],
    41011: rect(4, 4, 20, 20) + [seg(20, 20, 28, 28, RED), dot(28, 28)],
    41012: poly([(12, 3), (21, 12), (12, 21), (3, 12)], True) + [seg(17, 17, 28, 28, RED),
                                                                  dot(28, 28)],
}

TOOLBAR_ORDER = [40006, 41000, 41001, 41002, 41015, 41007, 41008, 41003, 41004, 41005,
                 41009, 41014, 41006, 41013, 41010, 41011, 41012]

# command id -> (checked bitmap id, unchecked bitmap id)
CHECK_MARKS = {
    41003: (3010, 3027), 41000: (3007, 3024), 41002: (3006, 3023), 41015: (3084, 3082),
    41001: (3009, 3026), 41004: (3008, 3025), 41006: (3015, 3032), 41005: (3005, 3022),
    41009: (3002, 3019), 41014: (3068, 3068), 41013: (3017, 3034), 41010: (3011, 3028),
    41011: (3013, 3030), 41012: (3012, 3029), 40006: (3014, 3031), 41007: (3004, 3021),
    41008: (3016, 3033),
}
# Ids of the 32-bit bitmaps; every other check mark is 24-bit.
CHECK_MARKS_32 = set(range(3019, 3020)) | set(range(3021, 3035))
SPARE_CHECK_MARK = 3069


def render(strokes, size, background, recolour=None, pen=None):
    """Rows top to bottom of (r, g, b) tuples; strokes painted over the background."""
    scale = 32.0 / size
    pen = pen if pen is not None else max(2.0, 32.0 / size * 1.1)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            c = coverage(strokes, (x + 0.5) * scale, (y + 0.5) * scale, pen)
            if c is None:
                row.append(background)
            else:
                row.append(recolour(c) if recolour else c)
        rows.append(row)
    return rows


def grey(c):
    v = (c[0] * 30 + c[1] * 59 + c[2] * 11) // 100
    v = 128 + v // 2
    return (v, v, v)


def brighten(c):
    return tuple(min(255, v + 60) for v in c)


# --- file writers ---------------------------------------------------------------------

def bmp_bytes(rows, bits, palette=None):
    height, width = len(rows), len(rows[0])
    if bits == 4:
        stride = ((width * 4 + 31) // 32) * 4
        pix = bytearray()
        for row in reversed(rows):
            line = bytearray(stride)
            for x, c in enumerate(row):
                idx = min(range(len(palette)),
                          key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], c)))
                line[x // 2] |= idx << (4 if x % 2 == 0 else 0)
            pix += line
        pal = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    else:
        bpp = bits // 8
        stride = ((width * bpp + 3) // 4) * 4
        pix = bytearray()
        for row in reversed(rows):
            line = bytearray()
            for c in row:
                line += bytes((c[2], c[1], c[0])) + (bytes((255,)) if bpp == 4 else b"")
            line += bytes(stride - len(line))
            pix += line
        pal = b""
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pix), 2835, 2835,
                       len(palette) if palette else 0, 0)
    offset = 14 + len(info) + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pix), 0, 0, offset)
    return header + info + pal + bytes(pix)


def ico_bytes(rows_rgba):
    size = len(rows_rgba)
    xor = bytearray()
    for row in reversed(rows_rgba):
        for (r, g, b, a) in row:
            xor += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows_rgba):
        line = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0,
                       0, 0)
    image = info + bytes(xor) + bytes(mask)
    head = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return head + entry + image


VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]

BUTTON_FACE = (192, 192, 192)
TRUE_COLOUR_MASK = (255, 0, 255)
MENU_BACKGROUND = (255, 255, 255)


def strip(size, background, recolour=None):
    images = [render(PICTOGRAMS[cmd], size, background, recolour) for cmd in TOOLBAR_ORDER]
    return [sum((img[y] for img in images), []) for y in range(size)]


def cursor_icon(size, strokes):
    rows = render(strokes, size, None)
    return [[(0, 0, 0, 0) if c is None else c + (255,) for c in row] for row in rows]


def crosshair(extra):
    return [seg(16, 2, 16, 12, BLACK), seg(16, 20, 16, 30, BLACK), seg(2, 16, 12, 16, BLACK),
            seg(20, 16, 30, 16, BLACK)] + extra


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("toolbar16.bmp", bmp_bytes(strip(32, BUTTON_FACE), 4, VGA16))
    write("toolbar_normal.bmp", bmp_bytes(strip(32, TRUE_COLOUR_MASK), 24))
    write("toolbar_hot.bmp", bmp_bytes(strip(32, TRUE_COLOUR_MASK, brighten), 24))
    write("toolbar_disabled.bmp", bmp_bytes(strip(32, TRUE_COLOUR_MASK, grey), 24))
    for cmd, (checked, unchecked) in CHECK_MARKS.items():
        write(f"check_{checked}.bmp", bmp_bytes(render(PICTOGRAMS[cmd], 12, MENU_BACKGROUND,
                                                       pen=2.6), 24))
        if unchecked != checked:
            bits = 32 if unchecked in CHECK_MARKS_32 else 24
            write(f"check_{unchecked}.bmp",
                  bmp_bytes(render(PICTOGRAMS[cmd], 12, MENU_BACKGROUND, grey, pen=2.6), bits))
    write(f"check_{SPARE_CHECK_MARK}.bmp",
          bmp_bytes(render([seg(3, 17, 13, 27, BLACK), seg(13, 27, 29, 5, BLACK)], 12,
                           MENU_BACKGROUND, pen=3.0), 24))
    # Cursors: the icon's centre is the hot spot, so every cursor is centred.
    arrow = [seg(16, 16, 16, 30, BLACK), seg(16, 16, 26, 26, BLACK), seg(16, 30, 20, 25, BLACK),
             seg(20, 25, 26, 26, BLACK)]
    write("cursor_172.ico", ico_bytes(cursor_icon(48, arrow)))
    write("cursor_173.ico", ico_bytes(cursor_icon(32, crosshair([ellipse(23, 9, 5, 4, BLUE)]))))
    write("cursor_174.ico", ico_bytes(cursor_icon(48, crosshair([seg(21, 11, 29, 3, BLUE)]))))
    write("cursor_176.ico", ico_bytes(cursor_icon(32, crosshair([ellipse(24, 8, 4, 4, RED)]))))


if __name__ == "__main__":
    main()
