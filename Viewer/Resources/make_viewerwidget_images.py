#!/usr/bin/env python3
"""Draws the viewer widget's mouse cursors into viewerwidget/: pan, rotate and zoom (hot spot at the
centre), the rubber band, and the start and end of a distance measurement (hot spot at (8, 8) of the
32 x 32 picture, where the cross hair meets).

Run it again after changing a drawing; the PNG files it writes are checked in beside it.
"""
import math
import os

from make_images import Canvas, DARK, LIGHT, ACCENT, HERE

SIZE = 32
FOLDER = "viewerwidget"
RED = (200, 40, 40, 255)
GREEN = (40, 160, 60, 255)


def bar(canvas, x0, y0, x1, y1, width, color):
    dx, dy = x1 - x0, y1 - y0
    length = (dx * dx + dy * dy) ** 0.5
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    canvas.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], color)


def outlined(draw):
    """A drawing in dark over a light halo, so that it shows on any background."""
    canvas = Canvas(SIZE)
    draw(canvas, LIGHT, 0.06)
    draw(canvas, DARK, 0.0)
    return canvas


def pan(canvas, color, grow):
    bar(canvas, 0.2, 0.5, 0.8, 0.5, 0.08 + grow, color)
    bar(canvas, 0.5, 0.2, 0.5, 0.8, 0.08 + grow, color)
    g = grow
    for points in ([(0.5, 0.05 - g), (0.35 - g, 0.22 + g), (0.65 + g, 0.22 + g)],
                   [(0.5, 0.95 + g), (0.35 - g, 0.78 - g), (0.65 + g, 0.78 - g)],
                   [(0.05 - g, 0.5), (0.22 + g, 0.35 - g), (0.22 + g, 0.65 + g)],
                   [(0.95 + g, 0.5), (0.78 - g, 0.35 - g), (0.78 - g, 0.65 + g)]):
        canvas.polygon(points, color)


def rotate(canvas, color, grow):
    canvas.fill(lambda x, y: 0.24 - grow <= math.hypot(x - 0.5, y - 0.5) <= 0.34 + grow
                and not (x > 0.5 and y < 0.45), color)
    g = grow
    canvas.polygon([(0.62 - g, 0.26 - g), (0.98 + g, 0.26 - g), (0.80, 0.52 + g)], color)


def zoom(canvas, color, grow):
    canvas.ring(0.42, 0.42, 0.18 - grow, 0.27 + grow, color)
    bar(canvas, 0.6, 0.6, 0.9, 0.9, 0.12 + 2 * grow, color)
    bar(canvas, 0.30, 0.42, 0.54, 0.42, 0.06 + grow, color)
    bar(canvas, 0.42, 0.30, 0.42, 0.54, 0.06 + grow, color)


def rubberband(canvas, color, grow):
    w = 0.06 + grow
    for i in range(4):
        a = 0.1 + i * 0.2
        bar(canvas, a, 0.15, a + 0.12, 0.15, w, color)
        bar(canvas, a, 0.85, a + 0.12, 0.85, w, color)
        bar(canvas, 0.1, a + 0.05, 0.1, a + 0.15, w, color)
        bar(canvas, 0.9, a + 0.05, 0.9, a + 0.15, w, color)


def cross_hair(canvas, color, grow):
    c = 8.0 / SIZE
    bar(canvas, 0.0, c, 0.5, c, 0.05 + grow, color)
    bar(canvas, c, 0.0, c, 0.5, 0.05 + grow, color)


def measure(mark_color):
    canvas = outlined(cross_hair)
    canvas.disc(0.68, 0.68, 0.2, LIGHT)
    canvas.disc(0.68, 0.68, 0.15, mark_color)
    return canvas


def viewer_widget_cursors():
    os.makedirs(os.path.join(HERE, FOLDER), exist_ok=True)
    for name, draw in (("pan", pan), ("rotate", rotate), ("zoom", zoom), ("rubberband", rubberband)):
        outlined(draw).save(os.path.join(FOLDER, name + ".png"))
    measure(GREEN).save(os.path.join(FOLDER, "measureStart.png"))
    measure(RED).save(os.path.join(FOLDER, "measureStop.png"))


if __name__ == "__main__":
    viewer_widget_cursors()
