#!/usr/bin/python3
"""A small curses program that draws the system's screens, the benchmark's reference for a key at
the main menu to the next screen drawn.

    curses_screens.py MENU KEY=SCREEN ...

Each screen file holds what the benchmark read off the system's own screen: 25 rows of text,
then 25 rows of one letter per cell ('R' reverse video, '.' normal), then the cursor's row,
column and whether it is shown (1-based: "21 47 1"). The program draws MENU, then on each KEY the
screen named for it, on F10 the menu again, and ends on 'q'. Each screen is drawn as a plain
curses program draws a new screen: erase, write every row, place the cursor, refresh.
"""
import curses
import sys


def load(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    row, col, shown = (int(v) for v in lines[50].split())
    return lines[0:25], lines[25:50], row, col, shown


def draw(window, screen):
    text, attrs, row, col, shown = screen
    window.erase()
    for r in range(25):
        line, marks = text[r], attrs[r]
        c = 0
        while c < len(line):
            end = c
            while end < len(line) and marks[end] == marks[c]:
                end += 1
            try:
                window.addstr(r, c, line[c:end], curses.A_REVERSE if marks[c] == "R" else curses.A_NORMAL)
            except curses.error:
                pass  # the bottom right cell: written, but the cursor cannot move past it
            c = end
    curses.curs_set(1 if shown else 0)
    window.move(row - 1, col - 1)
    window.refresh()


def main(window):
    menu = load(sys.argv[1])
    screens = {}
    for arg in sys.argv[2:]:
        key, path = arg.split("=", 1)
        screens[key] = load(path)
    window.keypad(True)
    draw(window, menu)
    while True:
        key = window.get_wch()
        if key == "q":
            return
        if key == curses.KEY_F10:
            draw(window, menu)
        elif isinstance(key, str) and key in screens:
            draw(window, screens[key])


curses.wrapper(main)
