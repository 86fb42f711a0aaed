#!/usr/bin/env python3
"""Draws the six faces of the views' navigation cube into navcube/: a light face with a frame, the
axis sign and letter, and a small mark in the top left corner, so that a face shown upside down or
mirrored is easy to spot.

Run it again after changing a drawing; the PNG files it writes are checked in beside it.
"""
import os

from make_images import Canvas, DARK, LIGHT, ACCENT

SIZE = 64
FOLDER = "navcube"
FACE_COLORS = {"x": (200, 60, 50, 255), "y": (50, 150, 60, 255), "z": (40, 90, 200, 255)}


def stroke(canvas, x0, y0, x1, y1, width, color):
    """A straight bar of the given width from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length = (dx * dx + dy * dy) ** 0.5
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    canvas.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], color)


def sign(canvas, positive, color):
    stroke(canvas, 0.14, 0.5, 0.40, 0.5, 0.08, color)
    if positive:
        stroke(canvas, 0.27, 0.37, 0.27, 0.63, 0.08, color)


def letter(canvas, axis, color):
    left, right, top, bottom, width = 0.48, 0.84, 0.28, 0.72, 0.08
    if axis == "x":
        stroke(canvas, left, top, right, bottom, width, color)
        stroke(canvas, right, top, left, bottom, width, color)
    elif axis == "y":
        middle = (left + right) / 2
        stroke(canvas, left, top, middle, 0.5, width, color)
        stroke(canvas, right, top, middle, 0.5, width, color)
        stroke(canvas, middle, 0.48, middle, bottom, width, color)
    else:
        stroke(canvas, left, top, right, top, width, color)
        stroke(canvas, right, top, left, bottom, width, color)
        stroke(canvas, left, bottom, right, bottom, width, color)


def navcube_faces():
    os.makedirs(os.path.join(os.path.dirname(os.path.abspath(__file__)), FOLDER), exist_ok=True)
    for axis in "xyz":
        for positive in (True, False):
            canvas = Canvas(SIZE)
            canvas.rect(0.0, 0.0, 1.0, 1.0, LIGHT)
            frame = FACE_COLORS[axis]
            canvas.fill(lambda x, y: not (0.06 <= x <= 0.94 and 0.06 <= y <= 0.94), frame)
            canvas.rect(0.1, 0.1, 0.2, 0.2, ACCENT)
            sign(canvas, positive, DARK)
            letter(canvas, axis, DARK)
            canvas.save(os.path.join(FOLDER, "navcube_%s%s.png" % ("pos" if positive else "neg", axis)))


if __name__ == "__main__":
    navcube_faces()
