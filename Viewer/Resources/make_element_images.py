#!/usr/bin/env python3
"""Draws the element-type icons of the selection report into Elements/ (one 32 x 32 PNG per type).

Each icon is a schematic view of the element: its faces in two shades, its edges and, for the
second-order types, the mid-side nodes as dots. Run it again after changing a drawing; the PNG files
are checked in beside it.
"""
import math
import os

from make_images import Canvas, HERE

SIZE = 32
FACE = (150, 190, 225, 255)
SIDE = (105, 150, 195, 255)
TOP = (190, 215, 240, 255)
EDGE = (40, 60, 90, 255)
NODE = (200, 60, 40, 255)
EDGE_WIDTH = 0.05
NODE_RADIUS = 0.065


def segment(canvas, a, b, width=EDGE_WIDTH, color=EDGE):
    """A straight edge from a to b as a thin quadrilateral."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy) or 1.0
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    canvas.polygon([(a[0] + nx, a[1] + ny), (b[0] + nx, b[1] + ny), (b[0] - nx, b[1] - ny), (a[0] - nx, a[1] - ny)], color)


def midpoint(a, b):
    return ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)


def centroid(points):
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))


def draw_element(canvas, faces, edges, corners, mid_nodes=False, centre_node=None):
    """faces: (polygon, colour) pairs painted in order; edges: corner index pairs; corners: points."""
    for polygon, color in faces:
        canvas.polygon(polygon, color)
    for i, j in edges:
        segment(canvas, corners[i], corners[j])
    for point in corners:
        canvas.disc(point[0], point[1], NODE_RADIUS, NODE)
    if mid_nodes:
        for i, j in edges:
            m = midpoint(corners[i], corners[j])
            canvas.disc(m[0], m[1], NODE_RADIUS * 0.8, NODE)
    if centre_node:
        canvas.disc(centre_node[0], centre_node[1], NODE_RADIUS * 0.8, NODE)


def loop(count):
    return [(i, (i + 1) % count) for i in range(count)]


def point_icon(canvas):
    canvas.disc(0.5, 0.5, 0.16, NODE)
    canvas.ring(0.5, 0.5, 0.16, 0.2, EDGE)


def beam_icon(canvas, nodes):
    a, b = (0.15, 0.7), (0.85, 0.3)
    points = [a, b] if nodes == 2 else [a, midpoint(a, b), b]
    draw_element(canvas, [], [(0, len(points) - 1)], points)


def shell_icon(canvas, corners, mid_nodes=False, centre=False):
    draw_element(canvas, [(corners, FACE)], loop(len(corners)), corners, mid_nodes, centroid(corners) if centre else None)


TRIANGLE = [(0.15, 0.82), (0.85, 0.82), (0.5, 0.18)]
QUAD = [(0.18, 0.78), (0.82, 0.78), (0.82, 0.22), (0.18, 0.22)]
# Volume elements drawn in an oblique view: front corners, then the corners set back up and right.
TETRA = [(0.12, 0.85), (0.78, 0.85), (0.92, 0.55), (0.45, 0.12)]
PYRAMID = [(0.1, 0.85), (0.7, 0.85), (0.9, 0.62), (0.3, 0.62), (0.52, 0.12)]
WEDGE = [(0.1, 0.88), (0.62, 0.88), (0.36, 0.55), (0.38, 0.45), (0.9, 0.45), (0.64, 0.12)]
HEXA = [(0.1, 0.9), (0.66, 0.9), (0.66, 0.34), (0.1, 0.34), (0.34, 0.66), (0.9, 0.66), (0.9, 0.1), (0.34, 0.1)]


def tetra_icon(canvas, mid_nodes):
    c = TETRA
    faces = [([c[0], c[1], c[3]], FACE), ([c[1], c[2], c[3]], SIDE)]
    draw_element(canvas, faces, [(0, 1), (1, 2), (0, 3), (1, 3), (2, 3), (0, 2)], c, mid_nodes)


def pyramid_icon(canvas, mid_nodes):
    c = PYRAMID
    faces = [([c[0], c[1], c[4]], FACE), ([c[1], c[2], c[4]], SIDE)]
    edges = [(0, 1), (1, 2), (2, 3), (3, 0), (0, 4), (1, 4), (2, 4), (3, 4)]
    draw_element(canvas, faces, edges, c, mid_nodes)


def wedge_icon(canvas, mid_nodes):
    c = WEDGE
    faces = [([c[0], c[1], c[4], c[3]], FACE), ([c[1], c[2], c[5], c[4]], SIDE), ([c[3], c[4], c[5]], TOP)]
    edges = [(0, 1), (1, 2), (2, 0), (3, 4), (4, 5), (5, 3), (0, 3), (1, 4), (2, 5)]
    draw_element(canvas, faces, edges, c, mid_nodes)


def hexa_icon(canvas, mid_nodes):
    c = HEXA
    faces = [([c[0], c[1], c[2], c[3]], FACE), ([c[1], c[5], c[6], c[2]], SIDE), ([c[3], c[2], c[6], c[7]], TOP)]
    edges = [(0, 1), (1, 2), (2, 3), (3, 0), (4, 5), (5, 6), (6, 7), (7, 4), (0, 4), (1, 5), (2, 6), (3, 7)]
    draw_element(canvas, faces, edges, c, mid_nodes)


def null_icon(canvas):
    canvas.ring(0.5, 0.5, 0.26, 0.34, EDGE)
    segment(canvas, (0.25, 0.75), (0.75, 0.25), 0.08)


def element_icons():
    drawings = {
        "Point.png": point_icon,
        "Beam.png": lambda c: beam_icon(c, 2),
        "Beam_3.png": lambda c: beam_icon(c, 3),
        "Triangle.png": lambda c: shell_icon(c, TRIANGLE),
        "Triangle_6.png": lambda c: shell_icon(c, TRIANGLE, True),
        "Quad.png": lambda c: shell_icon(c, QUAD),
        "Quad_8.png": lambda c: shell_icon(c, QUAD, True),
        "Quad_9.png": lambda c: shell_icon(c, QUAD, True, True),
        "Tetrahedron.png": lambda c: tetra_icon(c, False),
        "Tetrahedron_10.png": lambda c: tetra_icon(c, True),
        "Pyramid.png": lambda c: pyramid_icon(c, False),
        "Pyramid_13.png": lambda c: pyramid_icon(c, True),
        "Pentahedron.png": lambda c: wedge_icon(c, False),
        "Pentahedron_15.png": lambda c: wedge_icon(c, True),
        "Hexahedron.png": lambda c: hexa_icon(c, False),
        "Hexahedron_20.png": lambda c: hexa_icon(c, True),
        "NullElement.png": null_icon,
    }
    os.makedirs(os.path.join(HERE, "Elements"), exist_ok=True)
    for name, draw in drawings.items():
        canvas = Canvas(SIZE)
        draw(canvas)
        canvas.save(os.path.join("Elements", name))


if __name__ == "__main__":
    element_icons()
