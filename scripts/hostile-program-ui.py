#!/usr/bin/python3
# Finds the viewer's widgets through its accessibility interface, for scripts/hostile-program.sh: the script clicks
# them with xdotool as a user would. Widgets are found by role and by the names and tool tips the program gives
# them, never by pixels, and only the few containers that hold them are walked (a list of millions of states is
# never enumerated).
#
# Usage: hostile-program-ui.py PID where   prints "NAME X Y" a line for each widget found, at its centre in screen
#                                          coordinates: play, pause, start (Skip to Start), states (the state list's combo box, near its
#                                          left end, which does not move when the list widens) and case (the name
#                                          of the first case in the Cases panel).
#        hostile-program-ui.py PID boxes   prints the titles of the message boxes that show, each with the start
#                                          of its message in brackets, one a line, and
#                                          presses each one's OK button (or its first).
# Needs Debian's python3-pyatspi; the program must run with accessibility on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
# on a session bus whose accessibility bus is up.
import sys

import pyatspi

MAIN_TITLE = 'Orvane 3D Viewer'


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def children(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def main_window(app):
    for window in children(app):
        if window.getRoleName() == 'frame' and MAIN_TITLE in window.name:
            return window
    return None


def find_depth_first(node, accept, depth):
    if accept(node):
        return node
    if depth == 0:
        return None
    for child in children(node):
        # Lists, tables and trees hold one child per item: only the case tree itself is searched below.
        if child.getRoleName() in ('list', 'table', 'menu bar', 'tool bar'):
            if accept(child):
                return child
            continue
        found = find_depth_first(child, accept, depth - 1)
        if found is not None:
            return found
    return None


def where(app):
    window = main_window(app)
    if window is None:
        return
    for bar in children(window):
        if bar.getRoleName() != 'tool bar' or bar.name != 'Animation':
            continue
        for item in children(bar):
            x, y, w, h = extents(item)
            if w <= 0 or h <= 0:
                continue
            if item.name == 'Play' and item.getRoleName() == 'check box':
                print('play', x + w // 2, y + h // 2)
            elif item.name == 'Pause':
                print('pause', x + w // 2, y + h // 2)
            elif item.name == 'Skip to Start':
                print('start', x + w // 2, y + h // 2)
            elif item.getRoleName() == 'combo box' and item.description == 'Current Time Step':
                print('states', x + min(w // 2, 12), y + h // 2)
    for panel in children(window):
        if panel.getRoleName() != 'frame' or panel.name != 'Cases':
            continue
        tree = find_depth_first(panel, lambda node: node.getRoleName() == 'tree', 4)
        if tree is None:
            continue
        try:
            cell = tree.queryTable().getAccessibleAt(0, 1)
        except Exception:
            cell = None
        if cell is not None:
            x, y, w, h = extents(cell)
            if w > 0 and h > 0:
                print('case', x + w // 2, y + h // 2)


def boxes(app):
    for window in children(app):
        if window.getRoleName() not in ('dialog', 'alert', 'frame') or MAIN_TITLE in window.name:
            continue
        x, y, w, h = extents(window)
        if w <= 0 or h <= 0:
            continue
        label = find_depth_first(window, lambda node: node.getRoleName() == 'label' and node.name.strip(), 4)
        text = ' '.join(label.name.split())[:160] if label is not None else ''
        print(window.name + (' (' + text + ')' if text else ''))
        button = find_depth_first(window, lambda node: node.getRoleName() == 'push button' and node.name == 'OK', 4)
        if button is None:
            button = find_depth_first(window, lambda node: node.getRoleName() == 'push button', 4)
        if button is not None:
            button.queryAction().doAction(0)


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ('where', 'boxes'):
        print(__doc__ or 'usage: hostile-program-ui.py PID where|boxes', file=sys.stderr)
        return 2
    app = application(int(sys.argv[1]))
    if app is None:
        return 1
    if sys.argv[2] == 'where':
        where(app)
    else:
        boxes(app)
    return 0


if __name__ == '__main__':
    sys.exit(main())
