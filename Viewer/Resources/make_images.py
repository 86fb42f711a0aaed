#!/usr/bin/env python3
"""Draws the viewer's own icons and logos (plain shapes and letters) into this folder.

Run it again after changing a drawing; the PNG files it writes are checked in beside it.
Only the standard library is used: shapes are rasterised with 4x4 supersampling and written as
8-bit RGBA PNG files.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4


def write_png(path, width, height, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


def inside_polygon(x, y, points):
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [0] * (size * size * 4)

    def fill(self, test, color):
        """Blends color over every pixel by the share of its subsamples for which test(x, y) holds.
        Coordinates are in units of the canvas, 0..1 over its width."""
        n = self.size
        for py in range(n):
            for px in range(n):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if test((px + (sx + 0.5) / SAMPLES) / n, (py + (sy + 0.5) / SAMPLES) / n):
                            hits += 1
                if hits:
                    cover = hits / (SAMPLES * SAMPLES) * color[3] / 255.0
                    at = (py * n + px) * 4
                    old_alpha = self.pixels[at + 3] / 255.0
                    alpha = cover + old_alpha * (1 - cover)
                    for c in range(3):
                        old = self.pixels[at + c] * old_alpha * (1 - cover)
                        self.pixels[at + c] = int(round((color[c] * cover + old) / alpha)) if alpha else 0
                    self.pixels[at + 3] = int(round(alpha * 255))

    def polygon(self, points, color):
        self.fill(lambda x, y: inside_polygon(x, y, points), color)

    def rect(self, x0, y0, x1, y1, color):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, color)

    def disc(self, cx, cy, r, color):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, color)

    def ring(self, cx, cy, r0, r1, color):
        self.fill(lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1, color)

    def save(self, name):
        write_png(os.path.join(HERE, name), self.size, self.size, self.pixels)


DARK = (40, 60, 90, 255)
ACCENT = (30, 120, 200, 255)
LIGHT = (235, 240, 245, 255)


def right_triangle(x0, x1):
    return [(x0, 0.2), (x1, 0.5), (x0, 0.8)]


def left_triangle(x0, x1):
    return [(x1, 0.2), (x0, 0.5), (x1, 0.8)]


def animation_icons():
    drawings = {
        "Play.png": lambda c: c.polygon(right_triangle(0.3, 0.8), DARK),
        "PlayBwd.png": lambda c: c.polygon(left_triangle(0.2, 0.7), DARK),
        "Pause.png": lambda c: (c.rect(0.28, 0.2, 0.42, 0.8, DARK), c.rect(0.58, 0.2, 0.72, 0.8, DARK)),
        "StepFwd.png": lambda c: (c.polygon(right_triangle(0.25, 0.65), DARK), c.rect(0.68, 0.2, 0.78, 0.8, DARK)),
        "StepBwd.png": lambda c: (c.rect(0.22, 0.2, 0.32, 0.8, DARK), c.polygon(left_triangle(0.35, 0.75), DARK)),
        "SkipToEnd.png": lambda c: (c.polygon(right_triangle(0.1, 0.45), DARK), c.polygon(right_triangle(0.45, 0.8), DARK),
                                    c.rect(0.8, 0.2, 0.9, 0.8, DARK)),
        "SkipToStart.png": lambda c: (c.rect(0.1, 0.2, 0.2, 0.8, DARK), c.polygon(left_triangle(0.2, 0.55), DARK),
                                      c.polygon(left_triangle(0.55, 0.9), DARK)),
        "RepeatFromStart.png": lambda c: (c.ring(0.5, 0.5, 0.25, 0.36, ACCENT), c.polygon([(0.5, 0.02), (0.72, 0.14), (0.5, 0.26)], ACCENT)),
        "RepeatFwdBwd.png": lambda c: (c.rect(0.2, 0.44, 0.8, 0.56, ACCENT), c.polygon([(0.05, 0.5), (0.28, 0.28), (0.28, 0.72)], ACCENT),
                                       c.polygon([(0.95, 0.5), (0.72, 0.28), (0.72, 0.72)], ACCENT)),
        "Slow.png": lambda c: c.polygon(right_triangle(0.35, 0.65), DARK),
        "Fast.png": lambda c: (c.polygon(right_triangle(0.15, 0.5), DARK), c.polygon(right_triangle(0.5, 0.85), DARK)),
    }
    os.makedirs(os.path.join(HERE, "apxAnimControl"), exist_ok=True)
    for name, draw in drawings.items():
        canvas = Canvas(24)
        draw(canvas)
        canvas.save(os.path.join("apxAnimControl", name))


def letter_v(canvas, color):
    canvas.polygon([(0.3, 0.3), (0.4, 0.3), (0.5, 0.62), (0.6, 0.3), (0.7, 0.3), (0.55, 0.72), (0.45, 0.72)], color)


def edition_images():
    for size, name in ((16, "swiftel_window_16x16.png"), (32, "swiftel_app_32x32.png"), (72, "swiftel_logo_72x72.png")):
        canvas = Canvas(size)
        canvas.disc(0.5, 0.5, 0.48, ACCENT)
        canvas.ring(0.5, 0.5, 0.3, 0.4, LIGHT)
        if size >= 32:
            letter_v(canvas, LIGHT)
        canvas.save(name)
    with open(os.path.join(HERE, "orvane_logo.svg"), "w") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="400" height="120" viewBox="0 0 400 120">\n'
                  '  <circle cx="60" cy="60" r="50" fill="#1e78c8"/>\n'
                  '  <circle cx="60" cy="60" r="30" fill="none" stroke="#ebf0f5" stroke-width="12"/>\n'
                  '  <text x="130" y="78" font-family="sans-serif" font-size="48" fill="#283c5a">3D Viewer</text>\n'
                  '</svg>\n')


if __name__ == "__main__":
    animation_icons()
    edition_images()
