#!/usr/bin/env python3
"""Draws the placeholder images of resources/image: a flat fill, a 1-px border and rounded corners."""
import pathlib
import struct
import zlib

IMAGES = {
    # name: (width, height, fill RGB, border RGB, corner radius, inner mark RGB or None)
    "loadingbg.png": (640, 360, (250, 250, 252), (200, 204, 210), 12, None),
    "tishikuang.png": (400, 228, (255, 255, 255), (190, 196, 204), 10, None),
    "btn1.png": (120, 40, (0, 151, 249), (0, 120, 200), 6, None),
    "btn1_p.png": (120, 40, (0, 120, 200), (0, 90, 160), 6, None),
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
    "finish_fill.png": (120, 56, (255, 255, 255), (190, 196, 204), 4, (0, 133, 210)),
    "finish_fillet.png": (120, 56, (255, 255, 255), (190, 196, 204), 4, (0, 170, 160)),
    "finish_bump.png": (120, 56, (255, 255, 255), (190, 196, 204), 4, (230, 140, 0)),
    "finish_down_fill.png": (120, 56, (255, 255, 255), (190, 196, 204), 4, (120, 120, 220)),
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


def pixel(x, y, w, h, fill, border, r, mark):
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


def png(w, h, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    folder = pathlib.Path(__file__).resolve().parent.parent / "resources" / "image"
    folder.mkdir(parents=True, exist_ok=True)
    for name, (w, h, fill, border, r, mark) in IMAGES.items():
        rows = [[c for x in range(w) for c in pixel(x, y, w, h, fill, border, r, mark)] for y in range(h)]
        (folder / name).write_bytes(png(w, h, rows))


if __name__ == "__main__":
    main()
