#!/usr/bin/env python3
"""Draws the About dialog's banner (402 x 115) into dialogs/: a band of the product colours with the
round product mark on the left. Run it again after changing the drawing; the PNG is checked in."""
import os

from make_images import ACCENT, DARK, HERE, LIGHT, SAMPLES, write_png

WIDTH, HEIGHT = 402, 115


def banner_color(x, y):
    """Colour at the continuous point (x, y) in pixels: the mark (disc with a ring) over a dark band."""
    cx, cy = 70.0, HEIGHT / 2.0
    d2 = (x - cx) ** 2 + (y - cy) ** 2
    if d2 <= 45.0 ** 2:
        return LIGHT if 26.0 ** 2 <= d2 <= 34.0 ** 2 else ACCENT
    if 140.0 <= x <= 380.0 and 52.0 <= y <= 62.0:
        return ACCENT
    return DARK


def about_banner():
    pixels = [0] * (WIDTH * HEIGHT * 4)
    for py in range(HEIGHT):
        for px in range(WIDTH):
            total = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    color = banner_color(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    for c in range(3):
                        total[c] += color[c]
            at = (py * WIDTH + px) * 4
            for c in range(3):
                pixels[at + c] = int(round(total[c] / (SAMPLES * SAMPLES)))
            pixels[at + 3] = 255
    os.makedirs(os.path.join(HERE, "dialogs"), exist_ok=True)
    write_png(os.path.join(HERE, "dialogs", "orvane_logo-about.png"), WIDTH, HEIGHT, pixels)


if __name__ == "__main__":
    about_banner()
