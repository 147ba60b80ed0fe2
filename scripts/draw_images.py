#!/usr/bin/env python3
"""Draws the pictures of resources/image: the frames and buttons of the panels and dialogs, the splash
picture (an extruded letter in 3D) and the finish illustrations of the parameter panel (cross-sections of a
letter's walls with the finish in blue). Plain Python: run it after changing a picture and commit the PNG files."""
import math
import pathlib
import struct
import zlib

# --- Frames and buttons: a flat fill, a 1-px border, rounded corners and an optional inner mark ---

FRAMES = {
    # name: (width, height, fill RGB, border RGB, corner radius, inner mark RGB or None)
    "tishikuang.png": (400, 228, (255, 255, 255), (190, 196, 204), 10, None),
    "btn1.png": (120, 40, (0, 151, 249), (0, 120, 200), 6, None),
    "btn1_p.png": (120, 40, (0, 120, 200), (0, 90, 160), 6, None),
    "btn1_d.png": (120, 40, (190, 196, 204), (166, 172, 182), 6, None),
    "xialakuang.png": (200, 180, (255, 255, 255), (190, 196, 204), 4, None),
    "dropdownlistbtn.png": (200, 36, (255, 255, 255), (190, 196, 204), 4, None),
    "dropdownlistbtn_h.png": (200, 36, (232, 244, 254), (0, 151, 249), 4, None),
    "ku_biaoti_bg.png": (300, 48, (240, 244, 248), (200, 204, 210), 0, None),
    "liebiao_bg.png": (300, 32, (255, 255, 255), (230, 232, 236), 0, None),
    "liebiao_bg_h.png": (300, 32, (224, 240, 254), (200, 224, 248), 0, None),
    "listCheckNormal.png": (24, 24, (255, 255, 255), (150, 156, 164), 3, None),
    "listCheckPress.png": (24, 24, (255, 255, 255), (0, 151, 249), 3, (0, 151, 249)),
    "listCheckDisable.png": (24, 24, (228, 230, 234), (190, 192, 196), 3, None),
    "param_row.png": (334, 36, (244, 247, 250), (214, 220, 228), 4, None),
    "param_board.png": (338, 80, (236, 241, 247), (200, 210, 222), 6, None),
    "select_mark.png": (16, 16, (0, 151, 249), (0, 120, 200), 8, None),
    "bg_dayincanshu.png": (500, 482, (255, 255, 255), (190, 196, 204), 10, None),
    "bg_dayincanshu2.png": (500, 760, (255, 255, 255), (190, 196, 204), 10, None),
    "radio_button_off.png": (18, 18, (255, 255, 255), (150, 156, 164), 8, None),
    "radio_button_on.png": (18, 18, (255, 255, 255), (0, 151, 249), 8, (0, 151, 249)),
}


def outside_corner(x, y, w, h, r):
    cx = r if x < r else w - 1 - r if x > w - 1 - r else x
    cy = r if y < r else h - 1 - r if y > h - 1 - r else y
    return (x - cx) ** 2 + (y - cy) ** 2 > r * r


def frame_pixel(x, y, w, h, fill, border, r, mark):
    if r and outside_corner(x, y, w, h, r):
        return (0, 0, 0, 0)
    inner = 0 < x < w - 1 and 0 < y < h - 1
    if r and not outside_corner(x, y, w, h, r) and outside_corner(x, y, w, h, r - 1):
        inner = False
    if not inner:
        return border + (255,)
    if mark and w // 4 <= x < w - w // 4 and h // 4 <= y < h - h // 4:
        return mark + (255,)
    return fill + (255,)


def frame_rows(w, h, fill, border, r, mark):
    return [[c for x in range(w) for c in frame_pixel(x, y, w, h, fill, border, r, mark)] for y in range(h)]


# --- A small antialiased painter: polygons filled with a colour or a gradient, drawn in order ---

SAMPLES = 4  # samples per pixel edge


class Canvas:
    def __init__(self, w, h, background):
        self.w, self.h = w, h
        self.pixels = [[background(x, y) + (1.0,) for x in range(w)] for y in range(h)]

    def fill(self, points, paint, alpha=1.0):
        """Fills a closed polygon (even-odd) with paint(x, y) -> RGB, antialiased by coverage."""
        ys = [p[1] for p in points]
        top, bottom = max(0, int(math.floor(min(ys)))), min(self.h - 1, int(math.ceil(max(ys))))
        edges = list(zip(points, points[1:] + points[:1]))
        for py in range(top, bottom + 1):
            coverage = {}
            for s in range(SAMPLES):
                sy = py + (s + 0.5) / SAMPLES
                xs = sorted(x0 + (sy - y0) * (x1 - x0) / (y1 - y0)
                            for (x0, y0), (x1, y1) in edges if (y0 <= sy < y1) or (y1 <= sy < y0))
                for a, b in zip(xs[0::2], xs[1::2]):
                    self._span(coverage, a, b)
            for px, amount in coverage.items():
                if 0 <= px < self.w:
                    self._blend(px, py, paint(px + 0.5, py + 0.5), alpha * min(1.0, amount / SAMPLES))

    @staticmethod
    def _span(coverage, a, b):
        start, end = int(math.floor(a)), int(math.floor(b))
        if start == end:
            coverage[start] = coverage.get(start, 0.0) + (b - a)
            return
        coverage[start] = coverage.get(start, 0.0) + (start + 1 - a)
        for px in range(start + 1, end):
            coverage[px] = coverage.get(px, 0.0) + 1.0
        coverage[end] = coverage.get(end, 0.0) + (b - end)

    def _blend(self, x, y, rgb, a):
        r, g, b, old = self.pixels[y][x]
        out = a + old * (1 - a)
        mix = [(c * a + o * old * (1 - a)) / out for c, o in zip(rgb, (r, g, b))] if out > 0 else [0, 0, 0]
        self.pixels[y][x] = (mix[0], mix[1], mix[2], out)

    def line(self, a, b, width, paint, alpha=1.0):
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.fill([(a[0] + nx, a[1] + ny), (b[0] + nx, b[1] + ny), (b[0] - nx, b[1] - ny), (a[0] - nx, a[1] - ny)],
                  paint, alpha)

    def rows(self):
        def rgba(pixel):
            return [round(max(0.0, min(255.0, c))) for c in pixel[:3]] + [round(255 * pixel[3])]
        return [[v for x in range(self.w) for v in rgba(self.pixels[y][x])] for y in range(self.h)]


def flat(rgb):
    return lambda x, y: rgb


def vertical(top_rgb, bottom_rgb, y0, y1):
    def paint(x, y):
        t = min(1.0, max(0.0, (y - y0) / ((y1 - y0) or 1)))
        return tuple(a + (b - a) * t for a, b in zip(top_rgb, bottom_rgb))
    return paint


def shade(rgb, factor):
    return tuple(min(255.0, c * factor) for c in rgb)


def arc(cx, cy, rx, ry, start, end, steps=24):
    return [(cx + rx * math.cos(start + (end - start) * i / steps), cy - ry * math.sin(start + (end - start) * i / steps))
            for i in range(steps + 1)]


# --- Finish illustrations: a letter's wall in section, the finish in the panel's blue ---

PANEL_TOP, PANEL_BOTTOM = (252, 253, 255), (229, 236, 245)
WALL_TOP, WALL_BOTTOM = (120, 134, 152), (78, 92, 110)
FINISH_TOP, FINISH_BOTTOM = (64, 178, 255), (0, 118, 206)
GROUND = (150, 156, 164)
MARK = (40, 48, 60)

W, H = 120, 56
GROUND_Y = 49.0
TOP_Y = 12.0
LEFT, RIGHT = 18.0, 102.0  # outer faces of the two walls
WALL = 8.0


def finish_canvas():
    canvas = Canvas(W, H, lambda x, y: vertical(PANEL_TOP, PANEL_BOTTOM, 0, H)(x, y))
    canvas.line((4, GROUND_Y + 1.5), (W - 4, GROUND_Y + 1.5), 1.2, flat(GROUND))
    for x in range(8, W - 4, 8):
        canvas.line((x, GROUND_Y + 2), (x - 4, GROUND_Y + 6), 0.8, flat(GROUND))
    return canvas


def wall_paint():
    return vertical(WALL_TOP, WALL_BOTTOM, TOP_Y, GROUND_Y)


def finish_paint(y0=TOP_Y - 6, y1=GROUND_Y):
    return vertical(FINISH_TOP, FINISH_BOTTOM, y0, y1)


def walls(canvas, top=TOP_Y):
    for left in (LEFT, RIGHT - WALL):
        canvas.fill([(left, top), (left + WALL, top), (left + WALL, GROUND_Y), (left, GROUND_Y)], wall_paint())


def height_mark(canvas, x, y0, y1):
    canvas.line((x, y0), (x, y1), 0.9, flat(MARK))
    for y, d in ((y0, 1), (y1, -1)):
        canvas.fill([(x, y), (x - 2.2, y + 3.2 * d), (x + 2.2, y + 3.2 * d)], flat(MARK))


def width_mark(canvas, y, x0, x1):
    canvas.line((x0, y), (x1, y), 0.9, flat(MARK))
    for x, d in ((x0, 1), (x1, -1)):
        canvas.fill([(x, y), (x + 3.2 * d, y - 2.2), (x + 3.2 * d, y + 2.2)], flat(MARK))


def draw_fill():
    c = finish_canvas()
    walls(c)
    c.fill([(LEFT + WALL, TOP_Y), (RIGHT - WALL, TOP_Y), (RIGHT - WALL, TOP_Y + 8), (LEFT + WALL, TOP_Y + 8)],
           finish_paint())
    height_mark(c, 60, TOP_Y + 8, GROUND_Y - 2)
    return c


def draw_fillet():
    c = finish_canvas()
    radius = 12.0
    for outer, sign in ((LEFT, 1), (RIGHT, -1)):
        inner = outer + sign * WALL
        rounded = [(outer, GROUND_Y), (outer, TOP_Y + radius)]
        for i in range(13):
            t = math.pi / 2 * i / 12
            rounded.append((outer + sign * radius * (1 - math.cos(t)), TOP_Y + radius - radius * math.sin(t)))
        rounded += [(inner + sign * 6, TOP_Y), (inner, TOP_Y + 4), (inner, GROUND_Y)]
        c.fill(rounded, wall_paint())
        c.fill(rounded[1:15] + [(outer + sign * 4, TOP_Y + radius)], finish_paint(), 0.9)
    c.fill([(LEFT + WALL + 6, TOP_Y), (RIGHT - WALL - 6, TOP_Y), (RIGHT - WALL - 6, TOP_Y + 4),
            (LEFT + WALL + 6, TOP_Y + 4)], finish_paint(), 0.5)
    width_mark(c, TOP_Y + radius + 8, LEFT, LEFT + radius)
    return c


def draw_bump():
    c = finish_canvas()
    walls(c, top=TOP_Y + 8)
    dome = arc((LEFT + RIGHT) / 2, TOP_Y + 8, (RIGHT - LEFT) / 2, 14, 0, math.pi, 32)
    c.fill(dome + [(LEFT, TOP_Y + 12), (RIGHT, TOP_Y + 12)], finish_paint(TOP_Y - 6, TOP_Y + 12))
    height_mark(c, 60, TOP_Y - 6 + 1, TOP_Y + 8)
    return c


def draw_down_fill():
    c = finish_canvas()
    walls(c)
    c.fill([(LEFT + WALL, GROUND_Y - 8), (RIGHT - WALL, GROUND_Y - 8), (RIGHT - WALL, GROUND_Y),
            (LEFT + WALL, GROUND_Y)], finish_paint(GROUND_Y - 10, GROUND_Y))
    height_mark(c, 60, GROUND_Y - 8, GROUND_Y)
    return c


FINISHES = {
    "finish_fill.png": draw_fill,
    "finish_fillet.png": draw_fillet,
    "finish_bump.png": draw_bump,
    "finish_down_fill.png": draw_down_fill,
}


# --- Splash: an extruded letter "L" in 3D over a soft backdrop ---

LETTER_BLUE = (0, 133, 210)


def draw_splash():
    w, h = 640, 360
    c = Canvas(w, h, lambda x, y: vertical((246, 249, 253), (214, 224, 238), 0, h)(x, y))
    # The letter's floor shadow.
    c.fill(arc(440, 300, 150, 26, 0, 2 * math.pi, 48), flat((150, 164, 184)), 0.35)
    c.fill(arc(440, 300, 110, 16, 0, 2 * math.pi, 48), flat((120, 134, 156)), 0.25)
    outline = [(0, 0), (60, 0), (60, 150), (140, 150), (140, 200), (0, 200)]  # y down, in letter units
    origin, depth = (360.0, 86.0), (46.0, -30.0)  # front face corner, and where the back face lies
    front = [(origin[0] + x, origin[1] + y) for x, y in outline]
    back = [(x + depth[0], y + depth[1]) for x, y in front]
    c.fill(back, flat(shade(LETTER_BLUE, 0.45)))
    light = (-0.5, -0.8)
    sides = []
    for i in range(len(outline)):
        a, b = front[i], front[(i + 1) % len(front)]
        nx, ny = b[1] - a[1], -(b[0] - a[0])  # outward normal of a clockwise outline (y down)
        length = math.hypot(nx, ny)
        nx, ny = nx / length, ny / length
        if nx * depth[0] + ny * depth[1] <= 0:
            continue
        lit = max(0.0, nx * light[0] + ny * light[1])
        far = (a[0] + b[0]) / 2 * depth[0] + (a[1] + b[1]) / 2 * depth[1]
        sides.append((far, [a, b, (b[0] + depth[0], b[1] + depth[1]), (a[0] + depth[0], a[1] + depth[1])], lit))
    for _, quad, lit in sorted(sides, key=lambda side: -side[0]):
        top = min(p[1] for p in quad)
        bottom = max(p[1] for p in quad)
        c.fill(quad, vertical(shade(LETTER_BLUE, 0.75 + 0.5 * lit), shade(LETTER_BLUE, 0.55 + 0.4 * lit), top, bottom))
    c.fill(front, vertical((70, 186, 255), (0, 110, 186), origin[1], origin[1] + 200))
    # A highlight along the front face's upper edges.
    c.line(front[0], front[1], 2.0, flat((200, 236, 255)), 0.8)
    c.line(front[2], front[3], 2.0, flat((200, 236, 255)), 0.6)
    return c


# --- Files ---

def png(w, h, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    folder = pathlib.Path(__file__).resolve().parent.parent / "resources" / "image"
    folder.mkdir(parents=True, exist_ok=True)
    for name, (w, h, fill, border, r, mark) in FRAMES.items():
        (folder / name).write_bytes(png(w, h, frame_rows(w, h, fill, border, r, mark)))
    for name, draw in FINISHES.items():
        canvas = draw()
        (folder / name).write_bytes(png(canvas.w, canvas.h, canvas.rows()))
    splash = draw_splash()
    (folder / "loadingbg.png").write_bytes(png(splash.w, splash.h, splash.rows()))


if __name__ == "__main__":
    main()
