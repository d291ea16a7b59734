#!/usr/bin/env python3
"""Draws the skin's pictures (24-bit BMP files) and returns them by file name.

The skin's look lives here as numbers: a calm slate-blue caption on the
active window, a light grey one on the inactive window, flat light panels
and white fields with a thin border. Shapes are anti-aliased by sampling
each pixel 4 x 4 times. Used by pack-description.py; run alone, it writes
the pictures into a folder for looking at:  make-pictures.py <folder>
"""
import os
import struct
import sys

# Colours, as (r, g, b).
CAPTION = (0x2C, 0x4A, 0x63)
CAPTION_LINE = (0x1B, 0x30, 0x43)
CAPTION_SHINE = (0x3C, 0x5D, 0x7A)
CAPTION_OFF = (0xDD, 0xE2, 0xE7)
CAPTION_OFF_LINE = (0xAE, 0xB8, 0xC2)
CAPTION_OFF_SHINE = (0xEA, 0xEE, 0xF1)
GLYPH = (0xE9, 0xEF, 0xF4)
GLYPH_OFF = (0x7C, 0x89, 0x96)
HOVER = (0x43, 0x68, 0x8A)
PRESSED = (0x1D, 0x37, 0x4D)
CLOSE_HOVER = (0xC2, 0x4E, 0x4E)
CLOSE_PRESSED = (0x9C, 0x3A, 0x3A)
PANEL = (0xF2, 0xF4, 0xF6)
PANEL_LIGHT = (0xFF, 0xFF, 0xFF)
PANEL_DARK = (0xC9, 0xD0, 0xD8)
FIELD = (0xFF, 0xFF, 0xFF)
FIELD_LINE = (0xA7, 0xB3, 0xBF)
FIELD_FOCUS = (0x3F, 0x6E, 0x98)
BUTTON = (0xE4, 0xE9, 0xEE)
BUTTON_HOVER = (0xD3, 0xDF, 0xEA)
BUTTON_PRESSED = (0xB9, 0xCA, 0xDA)
BUTTON_GLYPH = (0x3A, 0x4F, 0x63)
TRACK = (0xEC, 0xEF, 0xF2)
THUMB = (0xB8, 0xC2, 0xCC)
THUMB_HOVER = (0x9C, 0xA9, 0xB6)
THUMB_PRESSED = (0x7F, 0x8E, 0x9D)
MENU_SELECTED = (0xD6, 0xE3, 0xEF)
MENU_SELECTED_LINE = (0x9F, 0xBA, 0xD3)

FRAME_SIZE = (200, 64)   # the frame picture; its client area is 4,30 to 196,60
CAPTION_BOTTOM = 30
BORDER = 4
CORNER = 6               # radius of the rounded top corners (the outline mask)
BUTTON_SIZE = (28, 22)

SAMPLES = [(i + 0.5) / 4 for i in range(4)]


class Canvas:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = [[colour] * width for _ in range(height)]

    def cover(self, inside, colour, box=None):
        """Blends colour into each pixel by the share of its samples inside."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        for y in range(max(0, y0), min(self.height, y1)):
            row = self.pixels[y]
            for x in range(max(0, x0), min(self.width, x1)):
                hits = sum(1 for sy in SAMPLES for sx in SAMPLES if inside(x + sx, y + sy))
                if hits:
                    a = hits / 16
                    row[x] = tuple(round(c * a + o * (1 - a)) for c, o in zip(colour, row[x]))

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.pixels[y][x] = colour

    def rounded(self, x0, y0, x1, y1, radius, colour):
        def inside(px, py):
            cx = min(max(px, x0 + radius), x1 - radius)
            cy = min(max(py, y0 + radius), y1 - radius)
            return (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2 and x0 <= px <= x1 and y0 <= py <= y1
        self.cover(inside, colour, (int(x0), int(y0), int(x1) + 1, int(y1) + 1))

    def line(self, points, width, colour):
        """A stroke through the points, width pixels wide, with round ends."""
        segments = list(zip(points, points[1:]))

        def inside(px, py):
            for (ax, ay), (bx, by) in segments:
                dx, dy = bx - ax, by - ay
                t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
                if (px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2 <= (width / 2) ** 2:
                    return True
            return False
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        pad = int(width) + 1
        self.cover(inside, colour, (int(min(xs)) - pad, int(min(ys)) - pad,
                                    int(max(xs)) + pad + 1, int(max(ys)) + pad + 1))

    def outline(self, x0, y0, x1, y1, colour):
        """A one-pixel line just inside the rectangle x0..x1-1, y0..y1-1."""
        self.rect(x0, y0, x1, y0 + 1, colour)
        self.rect(x0, y1 - 1, x1, y1, colour)
        self.rect(x0, y0, x0 + 1, y1, colour)
        self.rect(x1 - 1, y0, x1, y1, colour)

    def bmp(self):
        stride = (self.width * 3 + 3) & ~3
        rows = []
        for row in reversed(self.pixels):
            data = b"".join(bytes((b, g, r)) for r, g, b in row)
            rows.append(data + b"\0" * (stride - len(data)))
        bits = b"".join(rows)
        header = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(bits),
                             2835, 2835, 0, 0)
        return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(bits), 0, 0,
                                   14 + len(header)) + header + bits


def frame(active):
    fill, line, shine = ((CAPTION, CAPTION_LINE, CAPTION_SHINE) if active
                         else (CAPTION_OFF, CAPTION_OFF_LINE, CAPTION_OFF_SHINE))
    w, h = FRAME_SIZE
    c = Canvas(w, h, fill)
    c.outline(0, 0, w, h, line)
    c.rect(1, 1, w - 1, 2, shine)
    c.rect(BORDER - 1, CAPTION_BOTTOM - 1, w - BORDER + 1, h - BORDER + 1, line)
    c.rect(BORDER, CAPTION_BOTTOM, w - BORDER, h - BORDER, PANEL)
    return c


def frame_mask():
    w, h = FRAME_SIZE
    c = Canvas(w, h, (0, 0, 0))
    c.rect(0, CORNER, w, h, (255, 255, 255))
    c.rounded(0, 0, w, CORNER * 3, CORNER, (255, 255, 255))
    # The mask is all or nothing: a pixel at least half covered is inside.
    c.pixels = [[(255,) * 3 if p[0] >= 128 else (0,) * 3 for p in row] for row in c.pixels]
    return c


# Glyphs of the caption buttons, in a 28 x 22 box.
def glyph_close(c, g):
    c.line([(9.5, 6.5), (18.5, 15.5)], 1.6, g)
    c.line([(18.5, 6.5), (9.5, 15.5)], 1.6, g)


def glyph_minimize(c, g):
    c.line([(9.5, 14.5), (18.5, 14.5)], 1.6, g)


def glyph_maximize(c, g):
    c.line([(9.5, 6.5), (18.5, 6.5), (18.5, 15.5), (9.5, 15.5), (9.5, 6.5)], 1.4, g)


def glyph_restore(c, g):
    c.line([(12, 5.5), (19.5, 5.5), (19.5, 13)], 1.3, g)
    c.line([(8.5, 8.5), (16.5, 8.5), (16.5, 16.5), (8.5, 16.5), (8.5, 8.5)], 1.4, g)


def glyph_rollup(c, g):
    c.line([(9, 13.5), (14, 8.5), (19, 13.5)], 1.6, g)


def glyph_rolldown(c, g):
    c.line([(9, 8.5), (14, 13.5), (19, 8.5)], 1.6, g)


def glyph_sysmenu(c, g):
    for y in (7.5, 11, 14.5):
        c.line([(9.5, y), (18.5, y)], 1.5, g)


def glyph_tray(c, g):
    c.line([(14, 5.5), (14, 12.5)], 1.5, g)
    c.line([(10.5, 9.5), (14, 13), (17.5, 9.5)], 1.5, g)
    c.line([(8.5, 16), (19.5, 16)], 1.5, g)


def caption_button(glyph, state, danger=False):
    w, h = BUTTON_SIZE
    if state == "inactive":
        c = Canvas(w, h, CAPTION_OFF)
        glyph(c, GLYPH_OFF)
        return c
    c = Canvas(w, h, CAPTION)
    if state == "hover":
        c.rounded(1, 1, w - 1, h - 1, 4, CLOSE_HOVER if danger else HOVER)
    elif state == "pressed":
        c.rounded(1, 1, w - 1, h - 1, 4, CLOSE_PRESSED if danger else PRESSED)
    glyph(c, (255, 255, 255) if state != "normal" else GLYPH)
    return c


def panel():
    c = Canvas(16, 16, PANEL)
    c.rect(0, 0, 16, 1, PANEL_LIGHT)
    c.rect(0, 0, 1, 16, PANEL_LIGHT)
    c.rect(0, 15, 16, 16, PANEL_DARK)
    c.rect(15, 0, 16, 16, PANEL_DARK)
    return c


def field(border):
    c = Canvas(16, 22, FIELD)
    c.outline(0, 0, 16, 22, border)
    return c


def field_button(fill):
    c = Canvas(20, 20, fill)
    c.rect(0, 0, 1, 20, FIELD_LINE)
    # A magnifier: the button starts the lookup.
    def ring(px, py):
        d = ((px - 9) ** 2 + (py - 9) ** 2) ** 0.5
        return 3.2 <= d <= 4.8
    c.cover(ring, BUTTON_GLYPH, (3, 3, 16, 16))
    c.line([(12.2, 12.2), (15, 15)], 1.8, BUTTON_GLYPH)
    return c


def track(width, height):
    c = Canvas(width, height, TRACK)
    return c


def thumb(width, height, fill):
    c = Canvas(width, height, TRACK)
    c.rounded(2, 2, width - 2, height - 2, 3, fill)
    return c


def arrow(width, height, direction, fill):
    c = Canvas(width, height, TRACK)
    if fill != TRACK:
        c.rounded(1, 1, width - 1, height - 1, 3, fill)
    cx, cy = width / 2, height / 2
    points = {
        "up": [(cx - 3.5, cy + 1.8), (cx, cy - 1.7), (cx + 3.5, cy + 1.8)],
        "down": [(cx - 3.5, cy - 1.8), (cx, cy + 1.7), (cx + 3.5, cy - 1.8)],
        "left": [(cx + 1.8, cy - 3.5), (cx - 1.7, cy), (cx + 1.8, cy + 3.5)],
        "right": [(cx - 1.8, cy - 3.5), (cx + 1.7, cy), (cx - 1.8, cy + 3.5)],
    }[direction]
    c.line(points, 1.5, BUTTON_GLYPH)
    return c


def menu_selected():
    c = Canvas(12, 12, MENU_SELECTED)
    c.outline(0, 0, 12, 12, MENU_SELECTED_LINE)
    return c


def pictures():
    """Every picture of the skin, as {file name: BMP bytes}."""
    out = {
        "frame.bmp": frame(True),
        "frame-inactive.bmp": frame(False),
        "frame-mask.bmp": frame_mask(),
        "panel.bmp": panel(),
        "edit.bmp": field(FIELD_LINE),
        "edit-focused.bmp": field(FIELD_FOCUS),
        "editbutton.bmp": field_button(BUTTON),
        "editbutton-hover.bmp": field_button(BUTTON_HOVER),
        "editbutton-pressed.bmp": field_button(BUTTON_PRESSED),
        "menu-selected.bmp": menu_selected(),
        "scroll-htrack.bmp": track(16, 20),
        "scroll-vtrack.bmp": track(18, 16),
        "scroll-corner.bmp": track(18, 20),
    }
    buttons = {"close": glyph_close, "minimize": glyph_minimize, "maximize": glyph_maximize,
               "restore": glyph_restore, "rollup": glyph_rollup, "rolldown": glyph_rolldown,
               "sysmenu": glyph_sysmenu, "tray": glyph_tray}
    for name, glyph in buttons.items():
        for state in ("normal", "hover", "pressed", "inactive"):
            suffix = "" if state == "normal" else "-" + state
            out[f"{name}{suffix}.bmp"] = caption_button(glyph, state, danger=name == "close")
    for state, fill, thumb_fill in (("", TRACK, THUMB), ("-hover", BUTTON_HOVER, THUMB_HOVER),
                                    ("-pressed", BUTTON_PRESSED, THUMB_PRESSED)):
        out[f"scroll-hthumb{state}.bmp"] = thumb(16, 20, thumb_fill)
        out[f"scroll-vthumb{state}.bmp"] = thumb(18, 16, thumb_fill)
        out[f"scroll-left{state}.bmp"] = arrow(18, 20, "left", fill)
        out[f"scroll-right{state}.bmp"] = arrow(18, 20, "right", fill)
        out[f"scroll-up{state}.bmp"] = arrow(18, 18, "up", fill)
        out[f"scroll-down{state}.bmp"] = arrow(18, 18, "down", fill)
    return {name: canvas.bmp() for name, canvas in out.items()}


if __name__ == "__main__":
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in pictures().items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
