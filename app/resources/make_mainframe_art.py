#!/usr/bin/env python3
"""Draws the pictures of Larkspire's main frame (toolbar 104's strips 104, 114, 118, 116, the
menu-item bitmaps and the result bar's row icon 113) and writes them as BMP and ICO files into
art/. Run it by hand after changing a
drawing; the files are kept in the repository and compiled into Larkspire.exe.

Each pictogram is a list of strokes on a 32 x 32 design grid, rendered at the size asked for.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "art")

BLUE, RED, GREEN, DARK = (20, 60, 200), (210, 30, 30), (20, 140, 40), (50, 50, 50)
ORANGE, TEAL = (230, 130, 0), (0, 130, 140)


def seg(x1, y1, x2, y2, c=BLUE, w=2.4):
    return ("seg", (x1, y1, x2, y2), c, w)


def box(x1, y1, x2, y2, c=BLUE, w=2.4):
    return [seg(x1, y1, x2, y1, c, w), seg(x2, y1, x2, y2, c, w), seg(x2, y2, x1, y2, c, w),
            seg(x1, y2, x1, y1, c, w)]


def fill(x1, y1, x2, y2, c):
    return ("fill", (x1, y1, x2, y2), c, 0)


def ring(cx, cy, r, c=BLUE, w=2.4):
    return ("ring", (cx, cy, r), c, w)


def disc(cx, cy, r, c=RED):
    return ("disc", (cx, cy, r), c, 0)


def camera():
    return box(4, 10, 28, 26, DARK) + [fill(10, 6, 18, 10, DARK), ring(16, 18, 5, BLUE)]


def picture():
    return box(4, 6, 28, 26, DARK) + [seg(6, 24, 13, 14, GREEN), seg(13, 14, 19, 21, GREEN),
                                      seg(19, 21, 26, 12, GREEN), disc(22, 10, 2.5, ORANGE)]


def disk(mark=None):
    shapes = box(5, 5, 27, 27, BLUE) + [fill(10, 5, 22, 12, BLUE), fill(9, 18, 23, 27, (200, 200, 230))]
    return shapes + (mark or [])


def letters_bmp():
    return [seg(10, 20, 10, 26, RED, 1.6), seg(10, 20, 13, 21.5, RED, 1.6), seg(10, 23, 13, 21.5, RED, 1.6),
            seg(10, 23, 13, 24.5, RED, 1.6), seg(10, 26, 13, 24.5, RED, 1.6)]


def letters_jpg():
    return [seg(13, 19, 13, 25, RED, 1.6), seg(13, 25, 10, 25, RED, 1.6), seg(10, 25, 10, 23, RED, 1.6)]


PICTOGRAMS = {
    32771: camera() + [seg(22, 4, 28, 4, GREEN), seg(25, 1, 25, 7, GREEN)],         # Open Video
    32863: picture() + [seg(22, 2, 28, 2, GREEN), seg(25, 0, 25, 5, GREEN)],         # Open Image
    32841: camera() + [disc(26, 7, 3, RED)],                                          # Capture
    32779: disk(),                                                                    # Save
    32770: disk(letters_bmp()),                                                       # SaveAs bmp
    32772: disk(letters_jpg()),                                                       # SaveAs jpg
    32801: box(6, 4, 26, 28, BLUE) + [seg(9, 9, 12, 22, BLUE), seg(12, 22, 16, 12, BLUE),
                                      seg(16, 12, 20, 22, BLUE), seg(20, 22, 23, 9, BLUE)],  # Word
    32827: box(6, 4, 26, 28, GREEN) + [seg(10, 9, 22, 23, GREEN), seg(22, 9, 10, 23, GREEN)],  # Excel
    32773: [("tri", (9, 5, 9, 27, 26, 16), GREEN, 0)],                                # Start
    32785: [fill(8, 6, 14, 26, BLUE), fill(18, 6, 24, 26, BLUE)],                     # Pause
    32775: [fill(7, 7, 25, 25, RED)],                                                 # Stop
    32786: box(4, 6, 28, 26, DARK) + [seg(8, 10, 13, 10, BLUE), seg(8, 10, 8, 14, BLUE),
                                      seg(24, 22, 19, 22, BLUE), seg(24, 22, 24, 18, BLUE)],  # FullScreen
    32864: [ring(16, 16, 11, DARK), disc(16, 16, 7, RED)],                            # Record/Stop
    32776: [ring(16, 16, 8, DARK, 4)] + [seg(16 + 9 * math.cos(a), 16 + 9 * math.sin(a),
                                             16 + 13 * math.cos(a), 16 + 13 * math.sin(a), DARK, 4)
                                         for a in [k * math.pi / 4 for k in range(8)]],  # Settings
    32781: [seg(6, 16, 13, 24, GREEN, 3.5), seg(13, 24, 27, 7, GREEN, 3.5)],          # Process
    32822: [seg(8, 14, 22, 14, BLUE, 3), seg(8, 14, 13, 9, BLUE, 3), seg(8, 14, 13, 19, BLUE, 3),
            seg(22, 14, 24, 24, BLUE, 3)],                                            # Undo
    32839: [ring(13, 13, 8, DARK), seg(19, 19, 28, 28, DARK, 3.5), seg(9, 13, 17, 13, BLUE),
            seg(13, 9, 13, 17, BLUE)],                                                # ZoomIn
    32840: [ring(13, 13, 8, DARK), seg(19, 19, 28, 28, DARK, 3.5), seg(9, 13, 17, 13, BLUE)],  # ZoomOut
    32782: [fill(3, 12, 29, 20, (240, 210, 120))] + box(3, 12, 29, 20, DARK, 1.6) +
           [seg(7 + 4 * k, 12, 7 + 4 * k, 15 if k % 2 else 17, DARK, 1.4) for k in range(6)],  # Ruler
    32816: [seg(4, 26, 28, 26, DARK), seg(6, 26, 6, 20, DARK), seg(26, 26, 26, 20, DARK),
            seg(6, 14, 26, 14, RED), seg(6, 14, 10, 11, RED), seg(6, 14, 10, 17, RED),
            seg(26, 14, 22, 11, RED), seg(26, 14, 22, 17, RED)],                      # Calibration
    32825: [disc(11, 12, 6, RED), disc(21, 12, 6, GREEN), disc(16, 21, 6, BLUE)],     # Color
    57664: [ring(16, 16, 12, BLUE), fill(14.5, 13, 17.5, 24, BLUE), disc(16, 9, 2, BLUE)],  # About
    57665: box(8, 4, 22, 28, DARK) + [seg(16, 16, 28, 16, RED, 3), seg(28, 16, 24, 12, RED, 3),
                                      seg(28, 16, 24, 20, RED, 3)],                   # Exit
    32780: disk([ring(16, 21, 3, DARK, 2)]),                                           # Save Settings
    32778: camera() + [seg(20, 2, 28, 10, RED, 3), seg(28, 2, 20, 10, RED, 3)],        # Close video
    32774: box(9, 3, 23, 29, DARK) + [fill(12, 7, 20, 12, TEAL), seg(16, 29, 16, 31, DARK)],  # Device
}

# Toolbar 104's buttons (separators are not in the strips).
TOOLBAR = [32771, 32863, 32841, 32779, 32770, 32772, 32801, 32827, 32773, 32785, 32775, 32786,
           32864, 32776, 32781, 32822, 32839, 32840, 32782, 32816, 32825]

# Menu-item bitmaps: command -> (unchecked id, checked id). 32786 and 32825 are no bitmaps of the
# program: those loads fail and the item keeps only its other picture.
MENU_ICONS = {
    32779: (156, 135), 32770: (157, 136), 32772: (158, 137), 32841: (159, 138), 32822: (160, 139),
    32781: (161, 140), 32771: (162, 141), 32863: (163, 142), 32827: (164, 143), 32801: (165, 144),
    32816: (166, 145), 32839: (167, 146), 57664: (168, 147), 32773: (169, 148), 32786: (32786, 149),
    32776: (172, 151), 32840: (173, 152), 32775: (174, 153), 57665: (175, 154), 32785: (176, 155),
    32825: (171, 32825), 32780: (179, 177), 32778: (180, 178), 32864: (182, 181), 32774: (189, 186),
}


def dist_seg(px, py, x1, y1, x2, y2):
    dx, dy = x2 - x1, y2 - y1
    t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - x1 - t * dx, py - y1 - t * dy)


def inside_tri(px, py, ax, ay, bx, by, cx, cy):
    def side(x1, y1, x2, y2):
        return (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2)
    d1, d2, d3 = side(ax, ay, bx, by), side(bx, by, cx, cy), side(cx, cy, ax, ay)
    return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))


def hits(shape, x, y):
    kind, p, _, w = shape
    if kind == "seg":
        return dist_seg(x, y, *p) <= w / 2
    if kind == "fill":
        return p[0] <= x < p[2] and p[1] <= y < p[3]
    if kind == "ring":
        return abs(math.hypot(x - p[0], y - p[1]) - p[2]) <= w / 2
    if kind == "disc":
        return math.hypot(x - p[0], y - p[1]) <= p[2]
    if kind == "tri":
        return inside_tri(x, y, *p)
    return False


def render(shapes, size, background, recolour=lambda c: c):
    scale = size / 32.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = (x + 0.5) / scale, (y + 0.5) / scale
            colour = background
            for shape in shapes:
                if hits(shape, px, py):
                    colour = recolour(shape[2])
            row.append(colour)
        rows.append(row)
    return rows


def grey(c):
    v = (c[0] * 30 + c[1] * 59 + c[2] * 11) // 100
    return (110 + v // 2,) * 3


def brighten(c):
    return tuple(min(255, v + 70) for v in c)


VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BUTTON_FACE = (192, 192, 192)
TRUE_COLOUR_MASK = (255, 0, 255)
MENU_BACKGROUND = (255, 255, 255)


def bmp_bytes(rows, bits, palette=None):
    height, width = len(rows), len(rows[0])
    pix = bytearray()
    if bits == 4:
        stride = ((width * 4 + 31) // 32) * 4
        cache = {}
        for row in reversed(rows):
            line = bytearray(stride)
            for x, c in enumerate(row):
                if c not in cache:
                    cache[c] = min(range(len(palette)),
                                   key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], c)))
                line[x // 2] |= cache[c] << (4 if x % 2 == 0 else 0)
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


def ico_bytes(rows, transparent):
    """A one-picture icon: 32-bit colour with alpha, and the AND mask (1 = transparent)."""
    height, width = len(rows), len(rows[0])
    xor = bytearray()
    for row in reversed(rows):
        for c in row:
            xor += bytes((c[2], c[1], c[0], 0 if c == transparent else 255))
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, c in enumerate(row):
            if c == transparent:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + bytes(xor) + bytes(mask)
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width, height, 0, 0, 1, 32, len(image), 6 + 16)
    return header + entry + image


# A measured segment with its end marks, the picture of each row of the result bar's object list.
RESULT_OBJECT = [seg(5, 26, 27, 6, BLUE, 3.5), seg(1, 22, 9, 30, RED, 3.5), seg(23, 2, 31, 10, RED, 3.5)]


def strip(background, recolour=lambda c: c):
    images = [render(PICTOGRAMS[cmd], 32, background, recolour) for cmd in TOOLBAR]
    return [sum((img[y] for img in images), []) for y in range(32)]


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("toolbar16.bmp", bmp_bytes(strip(BUTTON_FACE), 4, VGA16))
    write("toolbar_normal.bmp", bmp_bytes(strip(TRUE_COLOUR_MASK), 24))
    write("toolbar_hot.bmp", bmp_bytes(strip(TRUE_COLOUR_MASK, brighten), 24))
    write("toolbar_disabled.bmp", bmp_bytes(strip(TRUE_COLOUR_MASK, grey), 24))
    write("result_object.ico", ico_bytes(render(RESULT_OBJECT, 16, TRUE_COLOUR_MASK), TRUE_COLOUR_MASK))
    for cmd, (unchecked, checked) in MENU_ICONS.items():
        # The unchecked picture is the one a menu shows; the checked one is framed.
        if unchecked != cmd:
            write(f"menu_{unchecked}.bmp", bmp_bytes(render(PICTOGRAMS[cmd], 13, MENU_BACKGROUND), 24))
        if checked != cmd:
            framed = PICTOGRAMS[cmd] + box(1, 1, 31, 31, DARK, 2.5)
            write(f"menu_{checked}.bmp", bmp_bytes(render(framed, 13, MENU_BACKGROUND), 24))


if __name__ == "__main__":
    main()
