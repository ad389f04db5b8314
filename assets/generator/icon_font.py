#!/usr/bin/env python3
"""Builds the launcher's icon font: one simple outline glyph at each private-use code point that
the window draws, under the file name the window looks for ("segmdl2.ttf").

Usage: icon_font.py OUTPUT.ttf

Shapes are polygons in a 1000-unit em (ascent 800, descent 200, so the centre of the line is at
y = 300). Each icon is scaled and moved so that its outline fills one common box of BOX units,
centred on the line, whatever size it was drawn at: icons drawn at one size look one size. The font has fixed timestamps: the same script writes the same bytes.
"""
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

CY = 300.0  # vertical centre of a line of text
CX = 500.0
BOX = 760.0  # the longer side of every icon's outline


def circle(cx, cy, r, steps=48, clockwise=True):
    pts = [(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps))
           for i in range(steps)]
    return pts[::-1] if clockwise else pts


def rect(left, bottom, right, top, clockwise=True):
    pts = [(left, bottom), (left, top), (right, top), (right, bottom)]
    return pts if clockwise else pts[::-1]


def outline_rect(left, bottom, right, top, width):
    return [rect(left, bottom, right, top),
            rect(left + width, bottom + width, right - width, top - width, clockwise=False)]


def ring(cx, cy, r, width):
    return [circle(cx, cy, r + width / 2), circle(cx, cy, r - width / 2, clockwise=False)]


def segment(a, b, width):
    """A rectangle from a to b, `width` thick, with round ends."""
    (ax, ay), (bx, by) = a, b
    length = math.hypot(bx - ax, by - ay)
    nx, ny = -(by - ay) / length * width / 2, (bx - ax) / length * width / 2
    quad = [(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)]
    if _area(quad) > 0:
        quad = quad[::-1]
    return [quad, circle(ax, ay, width / 2, 16), circle(bx, by, width / 2, 16)]


def polyline(points, width):
    contours = []
    for a, b in zip(points, points[1:]):
        contours += segment(a, b, width)
    return contours


def arc(cx, cy, r, start, end, width, steps=32):
    pts = [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
            cy + r * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]
    return polyline(pts, width)


def polygon(points):
    return [points if _area(points) < 0 else points[::-1]]


def _area(points):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1])) / 2


def chevron(direction):
    d = 170
    shapes = {
        "down": [(CX - 2 * d, CY + d), (CX, CY - d), (CX + 2 * d, CY + d)],
        "up": [(CX - 2 * d, CY - d), (CX, CY + d), (CX + 2 * d, CY - d)],
        "left": [(CX + d, CY + 2 * d), (CX - d, CY), (CX + d, CY - 2 * d)],
        "right": [(CX - d, CY + 2 * d), (CX + d, CY), (CX - d, CY - 2 * d)],
    }
    return polyline(shapes[direction], 80)


def person(cx, scale=1.0):
    head = ring(cx, CY + 190 * scale, 105 * scale, 60 * scale)
    body = arc(cx, CY - 330 * scale, 300 * scale, 35, 145, 60 * scale)
    return head + body


ICONS = {
    0xE70D: chevron("down"),
    0xE70E: chevron("up"),
    0xE76B: chevron("left"),
    0xE76C: chevron("right"),
    0xE716: person(360, 0.8) + person(650, 0.8),  # people: public
    0xE72C: arc(CX, CY, 290, 40, 330, 70) + polygon([(CX + 330, CY + 330), (CX + 330, CY + 80),
                                                     (CX + 110, CY + 210)]),  # refresh
    0xE72E: outline_rect(210, -80, 790, 330, 70) + arc(CX, CY + 60, 180, 0, 180, 70),  # lock
    0xE74C: [rect(170, 0, 460, 290), rect(540, 0, 830, 290), rect(170, 370, 460, 660),
             rect(540, 370, 830, 660)],  # tiles: solo mods
    0xE77B: person(CX),
    0xE80F: polyline([(140, CY + 40), (CX, CY + 380), (860, CY + 40)], 70)
            + polyline([(240, CY + 20), (240, CY - 330), (760, CY - 330), (760, CY + 20)], 70),  # home
    0xE896: polyline([(CX, CY + 360), (CX, CY - 160)], 70) + polyline(
        [(CX - 220, CY + 60), (CX, CY - 160), (CX + 220, CY + 60)], 70)
            + segment((170, CY - 330), (830, CY - 330), 70),  # download
    0xE8AC: outline_rect(150, -60, 560, 660, 70) + polyline([(430, CY), (880, CY)], 70)
            + polyline([(740, CY + 140), (880, CY), (740, CY - 140)], 70),  # sign out
    0xE8C7: outline_rect(130, -20, 870, 600, 70) + [rect(600, 200, 870, 400)],  # wallet
    0xE8D7: ring(330, CY, 150, 70) + polyline([(480, CY), (880, CY)], 70)
            + polyline([(760, CY), (760, CY - 150)], 70),  # key: sign in
    0xE8FA: polygon([(330, 640), (130, 500), (210, 340), (300, 390), (300, -40), (700, -40),
                     (700, 390), (790, 340), (870, 500), (670, 640), (600, 560), (400, 560)]),  # skin
    0xE909: ring(CX, CY, 330, 60) + [
        [(x, y) for x, y in circle(CX, CY, 150, 48)]] + [
        circle(CX, CY, 150 - 60, 48, clockwise=False)] + segment((170, CY), (830, CY), 60),  # globe
    0xE921: segment((170, CY), (830, CY), 60),  # minimise
    0xE922: outline_rect(190, -10, 810, 610, 60),  # maximise
    0xE923: outline_rect(170, -30, 690, 490, 60) + polyline([(330, 610), (830, 610), (830, 110)], 60),
    0xE8BB: segment((200, CY - 300), (800, CY + 300), 70) + segment((200, CY + 300), (800, CY - 300), 70),
}


def fit(contours):
    """The contours scaled about their bounding box's centre so that its longer side is BOX, and
    moved so that the centre lies on (CX, CY)."""
    xs = [x for contour in contours for x, _ in contour]
    ys = [y for contour in contours for _, y in contour]
    scale = BOX / max(max(xs) - min(xs), max(ys) - min(ys))
    mx, my = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    return [[(CX + (x - mx) * scale, CY + (y - my) * scale) for x, y in contour]
            for contour in contours]


def glyph_of(contours):
    pen = TTGlyphPen(None)
    for contour in contours:
        pts = [(round(x), round(y)) for x, y in contour]
        pen.moveTo(pts[0])
        for p in pts[1:]:
            pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: icon_font.py OUTPUT.ttf")
    names = [".notdef", "space"] + ["uni%04X" % cp for cp in sorted(ICONS)]
    cmap = {0x20: "space"}
    glyphs = {".notdef": glyph_of(outline_rect(100, -100, 900, 700, 60)), "space": glyph_of([])}
    for cp, contours in ICONS.items():
        cmap[cp] = "uni%04X" % cp
        glyphs[cmap[cp]] = glyph_of(fit(contours))

    fb = FontBuilder(1000, isTTF=True)
    fb.font.recalcTimestamp = False
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (1000, glyphs[n].xMin if hasattr(glyphs[n], "xMin") else 0)
                               for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Avrel Icons", "styleName": "Regular",
                       "uniqueFontIdentifier": "Avrel Icons Regular", "fullName": "Avrel Icons",
                       "psName": "AvrelIcons-Regular", "version": "Version 1.0"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.setupHead(unitsPerEm=1000, created=3786912000, modified=3786912000)  # 2024-01-01
    fb.font.recalcTimestamp = False
    fb.save(sys.argv[1])


if __name__ == "__main__":
    main()
