#!/usr/bin/env python3
"""Draws the main window's action icons into actions/ and lists them in Actions.qrc.

Each drawing is a function of a make_images Canvas in unit coordinates (0..1 over the icon); it is saved
at every size its action uses.
"""
import math
import os

from make_images import ACCENT, DARK, HERE, LIGHT, Canvas

WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
RED = (200, 50, 40, 255)
GREEN = (40, 160, 70, 255)
YELLOW = (240, 190, 40, 255)
GREY = (150, 155, 160, 255)


def frame(c, color=DARK):
    c.rect(0.08, 0.08, 0.92, 0.14, color)
    c.rect(0.08, 0.86, 0.92, 0.92, color)
    c.rect(0.08, 0.08, 0.14, 0.92, color)
    c.rect(0.86, 0.08, 0.92, 0.92, color)


def line(c, x0, y0, x1, y1, width, color):
    dx, dy = x1 - x0, y1 - y0
    length = (dx * dx + dy * dy) ** 0.5 or 1.0
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    c.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], color)


def folder(c):
    c.polygon([(0.08, 0.25), (0.4, 0.25), (0.48, 0.35), (0.92, 0.35), (0.92, 0.85), (0.08, 0.85)], YELLOW)
    c.rect(0.08, 0.42, 0.92, 0.46, DARK)


def plus(c, cx, cy, r, color):
    c.rect(cx - r, cy - r / 3, cx + r, cy + r / 3, color)
    c.rect(cx - r / 3, cy - r, cx + r / 3, cy + r, color)


def file_open(c):
    folder(c)


def file_add(c):
    folder(c)
    plus(c, 0.72, 0.68, 0.22, GREEN)


def clipboard(c):
    c.rect(0.18, 0.15, 0.82, 0.92, (180, 130, 70, 255))
    c.rect(0.26, 0.28, 0.74, 0.85, WHITE)
    c.rect(0.36, 0.08, 0.64, 0.22, GREY)
    for y in (0.42, 0.56, 0.7):
        c.rect(0.32, y, 0.68, y + 0.05, DARK)


def settings(c):
    for i in range(8):
        a = i * math.pi / 4
        x, y = 0.5 + 0.36 * math.cos(a), 0.5 + 0.36 * math.sin(a)
        c.disc(x, y, 0.1, GREY)
    c.disc(0.5, 0.5, 0.32, GREY)
    c.disc(0.5, 0.5, 0.13, WHITE)


def frame_model(c):
    for (x0, y0, x1, y1) in ((0.05, 0.05, 0.3, 0.12), (0.05, 0.05, 0.12, 0.3), (0.7, 0.05, 0.95, 0.12),
                             (0.88, 0.05, 0.95, 0.3), (0.05, 0.88, 0.3, 0.95), (0.05, 0.7, 0.12, 0.95),
                             (0.7, 0.88, 0.95, 0.95), (0.88, 0.7, 0.95, 0.95)):
        c.rect(x0, y0, x1, y1, DARK)
    c.polygon([(0.5, 0.25), (0.75, 0.4), (0.75, 0.65), (0.5, 0.78), (0.25, 0.65), (0.25, 0.4)], ACCENT)


def reset(c):
    c.ring(0.5, 0.5, 0.26, 0.38, ACCENT)
    c.rect(0.5, 0.05, 0.95, 0.5, (0, 0, 0, 0))
    c.polygon([(0.55, 0.02), (0.55, 0.3), (0.8, 0.16)], DARK)


def sync(c):
    c.rect(0.08, 0.2, 0.44, 0.6, ACCENT)
    c.rect(0.56, 0.4, 0.92, 0.8, ACCENT)
    line(c, 0.3, 0.75, 0.7, 0.25, 0.08, DARK)


def rotation_point(c):
    c.ring(0.5, 0.5, 0.3, 0.38, ACCENT)
    c.disc(0.5, 0.5, 0.12, RED)


def rubberband(c):
    for x in (0.1, 0.3, 0.5, 0.7):
        c.rect(x, 0.15, x + 0.1, 0.2, DARK)
        c.rect(x, 0.8, x + 0.1, 0.85, DARK)
    for y in (0.15, 0.35, 0.55, 0.75):
        c.rect(0.1, y, 0.15, y + 0.1, DARK)
        c.rect(0.75, y, 0.8, y + 0.1, DARK)
    c.disc(0.62, 0.62, 0.18, ACCENT)
    line(c, 0.72, 0.72, 0.95, 0.95, 0.1, ACCENT)


def measure(c):
    c.rect(0.05, 0.4, 0.95, 0.6, YELLOW)
    for x in (0.15, 0.3, 0.45, 0.6, 0.75):
        c.rect(x, 0.4, x + 0.04, 0.5, DARK)


def delete_measure(c):
    measure(c)
    line(c, 0.15, 0.15, 0.85, 0.85, 0.12, RED)
    line(c, 0.85, 0.15, 0.15, 0.85, 0.12, RED)


def legend(c):
    colors = [(40, 60, 220, 255), (40, 200, 220, 255), (60, 200, 60, 255), (230, 220, 40, 255), (220, 40, 40, 255)]
    for i, color in enumerate(colors):
        c.rect(0.2, 0.8 - i * 0.15, 0.45, 0.95 - i * 0.15, color)
    for i in range(5):
        c.rect(0.55, 0.85 - i * 0.15, 0.85, 0.9 - i * 0.15, DARK)


def info(c):
    c.disc(0.5, 0.5, 0.42, ACCENT)
    c.disc(0.5, 0.28, 0.07, WHITE)
    c.rect(0.44, 0.42, 0.56, 0.78, WHITE)


def plot(c):
    c.rect(0.1, 0.1, 0.15, 0.9, DARK)
    c.rect(0.1, 0.85, 0.9, 0.9, DARK)
    line(c, 0.15, 0.75, 0.4, 0.4, 0.08, RED)
    line(c, 0.4, 0.4, 0.6, 0.6, 0.08, RED)
    line(c, 0.6, 0.6, 0.88, 0.2, 0.08, RED)


def nav_cube(c):
    c.polygon([(0.2, 0.35), (0.6, 0.35), (0.6, 0.85), (0.2, 0.85)], ACCENT)
    c.polygon([(0.2, 0.35), (0.4, 0.15), (0.8, 0.15), (0.6, 0.35)], LIGHT)
    c.polygon([(0.6, 0.35), (0.8, 0.15), (0.8, 0.65), (0.6, 0.85)], DARK)


def dropshadow(c):
    c.rect(0.3, 0.3, 0.9, 0.9, GREY)
    c.rect(0.1, 0.1, 0.7, 0.7, ACCENT)


def fringes(c):
    colors = [(40, 60, 220, 255), (40, 200, 220, 255), (60, 200, 60, 255), (230, 220, 40, 255), (220, 40, 40, 255)]
    for i, color in enumerate(colors):
        c.rect(0.1 + i * 0.16, 0.15, 0.26 + i * 0.16, 0.85, color)


def vectors(c):
    for y in (0.25, 0.5, 0.75):
        line(c, 0.1, y + 0.1, 0.7, y - 0.1, 0.07, DARK)
        c.polygon([(0.62, y - 0.2), (0.9, y - 0.17), (0.72, y + 0.03)], RED)


def text(c):
    c.rect(0.15, 0.12, 0.85, 0.25, DARK)
    c.rect(0.43, 0.12, 0.57, 0.88, DARK)


def viewports(cells):
    def draw(c):
        c.rect(0.06, 0.06, 0.94, 0.94, DARK)
        for (x0, y0, x1, y1) in cells:
            c.rect(0.1 + 0.8 * x0 + 0.02, 0.1 + 0.8 * y0 + 0.02, 0.1 + 0.8 * x1 - 0.02, 0.1 + 0.8 * y1 - 0.02, LIGHT)
    return draw


def background(top, bottom):
    def draw(c):
        c.rect(0.08, 0.08, 0.92, 0.5, top)
        c.rect(0.08, 0.5, 0.92, 0.92, bottom)
        frame(c)
    return draw


def parts(show_selected, hide_selected):
    def draw(c):
        c.rect(0.08, 0.2, 0.4, 0.8, GREY if not hide_selected else (0, 0, 0, 0))
        c.rect(0.6, 0.2, 0.92, 0.8, GREY if not show_selected else (0, 0, 0, 0))
        c.disc(0.5, 0.5, 0.18, RED if (show_selected or hide_selected) else GREEN)
        if hide_selected:
            line(c, 0.15, 0.85, 0.85, 0.15, 0.08, DARK)
    return draw


def zoom_navigation(c):
    c.ring(0.42, 0.42, 0.24, 0.33, DARK)
    line(c, 0.62, 0.62, 0.92, 0.92, 0.12, DARK)
    plus(c, 0.42, 0.42, 0.14, ACCENT)


def walk_navigation(c):
    c.polygon([(0.3, 0.1), (0.55, 0.1), (0.6, 0.55), (0.35, 0.55)], DARK)
    c.polygon([(0.45, 0.6), (0.7, 0.6), (0.75, 0.92), (0.5, 0.92)], DARK)


def pick_part(c):
    c.polygon([(0.1, 0.3), (0.6, 0.1), (0.9, 0.5), (0.4, 0.9)], ACCENT)


def pick_element(c):
    c.rect(0.1, 0.1, 0.9, 0.9, LIGHT)
    for v in (0.1, 0.5, 0.9):
        c.rect(v - 0.03, 0.1, v + 0.03, 0.9, DARK)
        c.rect(0.1, v - 0.03, 0.9, v + 0.03, DARK)
    c.rect(0.53, 0.13, 0.87, 0.47, RED)


def pick_node(c):
    c.rect(0.1, 0.1, 0.9, 0.9, LIGHT)
    for v in (0.1, 0.5, 0.9):
        c.rect(v - 0.03, 0.1, v + 0.03, 0.9, DARK)
        c.rect(0.1, v - 0.03, 0.9, v + 0.03, DARK)
    c.disc(0.5, 0.5, 0.13, RED)


def pick_element_node(c):
    pick_element(c)
    c.disc(0.5, 0.5, 0.13, ACCENT)


def panel(mark):
    def draw(c):
        c.rect(0.08, 0.1, 0.92, 0.9, LIGHT)
        frame(c)
        c.rect(0.08, 0.1, 0.92, 0.25, DARK)
        mark(c)
    return draw


def cases_mark(c):
    for y in (0.35, 0.52, 0.69):
        c.rect(0.2, y, 0.8, y + 0.08, ACCENT)


def settings_mark(c):
    for y, x in ((0.38, 0.6), (0.55, 0.35), (0.72, 0.7)):
        c.rect(0.2, y, 0.8, y + 0.04, GREY)
        c.disc(x, y + 0.02, 0.07, ACCENT)


def selection_mark(c):
    c.polygon([(0.3, 0.35), (0.3, 0.8), (0.45, 0.66), (0.6, 0.85), (0.67, 0.8), (0.53, 0.62), (0.7, 0.6)], DARK)


def send_to_cloud(c):
    c.disc(0.35, 0.55, 0.2, ACCENT)
    c.disc(0.6, 0.45, 0.26, ACCENT)
    c.rect(0.2, 0.55, 0.8, 0.75, ACCENT)
    c.polygon([(0.5, 0.3), (0.68, 0.52), (0.32, 0.52)], WHITE)
    c.rect(0.45, 0.5, 0.55, 0.7, WHITE)


# Resource name (without size and extension) -> (drawing, sizes). A size of None names the file without one.
ICONS = {
    "file_open": (file_open, (16, 24)),
    "file_add": (file_add, (16, 24)),
    "clipboard": (clipboard, (24,)),
    "icon-settings": (settings, (None,)),
    "view_frame_model": (frame_model, (16, 24)),
    "view_reset": (reset, (16, 24)),
    "view_sync": (sync, (16, 24)),
    "view_auto_rotation_point": (rotation_point, (16, 24)),
    "view_rubberband_zoom": (rubberband, (16, 24)),
    "view_measure_distance": (measure, (16, 24)),
    "view_delete_distance_measurement": (delete_measure, (16, 24)),
    "view_legend": (legend, (16, 24)),
    "view_info": (info, (16, 24)),
    "view_plot": (plot, (16, 24)),
    "view_nav_cube": (nav_cube, (16, 24)),
    "view_dropshadow": (dropshadow, (16, 24)),
    "fringes": (fringes, (None,)),
    "vectors": (vectors, (None,)),
    "view_text": (text, (16, 24)),
    "viewports_1": (viewports([(0, 0, 1, 1)]), (16, 24)),
    "viewports_2h": (viewports([(0, 0, 0.5, 1), (0.5, 0, 1, 1)]), (16, 24)),
    "viewports_2v": (viewports([(0, 0, 1, 0.5), (0, 0.5, 1, 1)]), (16, 24)),
    "viewports_3h_12": (viewports([(0, 0, 0.5, 1), (0.5, 0, 1, 0.5), (0.5, 0.5, 1, 1)]), (16, 24)),
    "viewports_3v_12": (viewports([(0, 0, 1, 0.5), (0, 0.5, 0.5, 1), (0.5, 0.5, 1, 1)]), (16, 24)),
    "viewports_4v": (viewports([(0, 0, 0.5, 0.5), (0.5, 0, 1, 0.5), (0, 0.5, 0.5, 1), (0.5, 0.5, 1, 1)]), (16, 24)),
    "view_white_bg": (background(WHITE, WHITE), (16,)),
    "view_black_bg": (background(BLACK, BLACK), (16,)),
    "view_reset_bg": (background((90, 110, 160, 255), (200, 210, 225, 255)), (16,)),
    "view_show_all_parts": (parts(False, False), (32,)),
    "view_hide_selected_parts": (parts(False, True), (32,)),
    "view_show_selected_part_only": (parts(True, False), (32,)),
    "view_zoom_navigation": (zoom_navigation, (16, 24)),
    "view_walk_navigation": (walk_navigation, (16, 24)),
    "view_pick_part": (pick_part, (24,)),
    "view_pick_element": (pick_element, (24,)),
    "view_pick_node": (pick_node, (24,)),
    "view_pick_element_node": (pick_element_node, (24,)),
    "panel_cases": (panel(cases_mark), (16, 24)),
    "panel_settings": (panel(settings_mark), (16, 24)),
    "panel_selection": (panel(selection_mark), (16, 24)),
    "file_sendToCloud": (send_to_cloud, (24,)),
}


def main():
    os.makedirs(os.path.join(HERE, "actions"), exist_ok=True)
    entries = []
    for name, (draw, sizes) in ICONS.items():
        for size in sizes:
            file_name = "%s.png" % name if size is None else "%s_%dx%d.png" % (name, size, size)
            canvas = Canvas(size or 24)
            draw(canvas)
            canvas.save(os.path.join("actions", file_name))
            entries.append('    <file alias="%s">actions/%s</file>' % (file_name, file_name))
    with open(os.path.join(HERE, "Actions.qrc"), "w") as out:
        out.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/">\n')
        out.write("\n".join(entries) + "\n  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
