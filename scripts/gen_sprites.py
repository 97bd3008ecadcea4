#!/usr/bin/env python3
"""Draws the interface icons into content/sprites as 64x64 PNGs (standard library only).

Each icon is a list of filled shapes painted in order, sampled 4x4 per pixel for smooth edges.
Run it again after changing a shape; the PNGs are committed so the game needs no Python.
"""
import math
import os
import struct
import sys
import zlib

SIZE = 64
SAMPLES = 4


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_outer, r_inner):
    return lambda x, y: r_inner * r_inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r_outer * r_outer


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                hit = not hit
        return hit
    return inside


def thick_line(xa, ya, xb, yb, width):
    dx, dy = xb - xa, yb - ya
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / length2))
        px, py = xa + dx * t, ya + dy * t
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def star_points(cx, cy, r_outer, r_inner):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = r_outer if i % 2 == 0 else r_inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def person(color):
    return [(circle(32, 18, 10), color),
            (polygon([(12, 58), (14, 40), (22, 32), (42, 32), (50, 40), (52, 58)]), color)]


def car(body, cabin, extra=()):
    """A side view: body, cabin with a window, two wheels; extra shapes go on top."""
    layers = [
        (rounded_rect(4, 28, 60, 48, 5), body),
        (rounded_rect(14, 14, 46, 32, 5), body),
        (rounded_rect(18, 18, 42, 29, 3), cabin),
        (rect(29, 17, 31, 30), body),  # window pillar
        (circle(17, 49, 8), (40, 40, 45, 255)),
        (circle(17, 49, 3.5), (190, 190, 195, 255)),
        (circle(47, 49, 8), (40, 40, 45, 255)),
        (circle(47, 49, 3.5), (190, 190, 195, 255)),
    ]
    layers.extend(extra)
    return layers


GOLD = (246, 190, 40, 255)
GOLD_DARK = (196, 132, 16, 255)
WINDOW = (190, 225, 245, 255)

ICONS = {
    "Coin": [(circle(32, 32, 29), GOLD_DARK), (circle(32, 32, 24), GOLD), (ring(32, 32, 19, 16), GOLD_DARK),
             (rect(29, 20, 35, 44), GOLD_DARK)],
    "Radius": [(ring(32, 32, 28, 23), (60, 150, 230, 255)), (thick_line(32, 32, 56, 20, 5), (60, 150, 230, 255)),
               (circle(32, 32, 6), (30, 90, 170, 255))],
    "Population": person((52, 84, 140, 255)),
    "PopulationWhite": person((255, 255, 255, 255)),
    "Star": [(polygon(star_points(32, 34, 30, 12)), (200, 140, 10, 255)),
             (polygon(star_points(32, 34, 25, 10)), (255, 205, 40, 255))],
    "StarEmpty": [(minus(polygon(star_points(32, 34, 30, 12)), polygon(star_points(32, 34, 23, 9))),
                   (150, 150, 150, 255))],
    "CarFire": car((214, 40, 40, 255), WINDOW, [(rect(20, 10, 44, 14), (250, 250, 250, 255)),
                                                (rect(26, 36, 38, 40), (250, 250, 250, 255))]),
    "CarPolice": car((250, 250, 250, 255), WINDOW, [(rect(4, 34, 60, 41), (30, 70, 180, 255)),
                                                    (rect(24, 8, 31, 14), (30, 90, 230, 255)),
                                                    (rect(33, 8, 40, 14), (230, 40, 40, 255))]),
    "CarBuilder": car((245, 160, 20, 255), WINDOW, [(polygon([(8, 30), (14, 30), (22, 46), (16, 46)]), (40, 40, 45, 255)),
                                                    (polygon([(24, 30), (30, 30), (38, 46), (32, 46)]), (40, 40, 45, 255)),
                                                    (polygon([(40, 30), (46, 30), (54, 46), (48, 46)]), (40, 40, 45, 255))]),
    "CarDelivery": [(rounded_rect(4, 12, 42, 48, 3), (150, 100, 60, 255)),
                    (rounded_rect(40, 24, 60, 48, 4), (60, 140, 80, 255)),
                    (rounded_rect(45, 28, 56, 36, 2), WINDOW),
                    (rect(8, 26, 38, 30), (200, 160, 110, 255)),
                    (circle(16, 49, 8), (40, 40, 45, 255)), (circle(16, 49, 3.5), (190, 190, 195, 255)),
                    (circle(48, 49, 8), (40, 40, 45, 255)), (circle(48, 49, 3.5), (190, 190, 195, 255))],
}


def render(layers):
    rows = []
    step = 1.0 / SAMPLES
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            # Average premultiplied colour over the samples, painting layers in order.
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x, y = px + (sx + 0.5) * step, py + (sy + 0.5) * step
                    r = g = b = a = 0.0
                    for inside, color in layers:
                        if inside(x, y):
                            ca = color[3] / 255.0
                            r = color[0] * ca + r * (1 - ca)
                            g = color[1] * ca + g * (1 - ca)
                            b = color[2] * ca + b * (1 - ca)
                            a = ca + a * (1 - ca)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                row += bytes([round(acc[0] / n / alpha), round(acc[1] / n / alpha), round(acc[2] / n / alpha),
                              round(alpha * 255)])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return rows


def write_png(path, rows, width, height):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)  # filter type 0 on every row
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites")
    out = sys.argv[1] if len(sys.argv) > 1 else root
    os.makedirs(out, exist_ok=True)
    for name, layers in ICONS.items():
        write_png(os.path.join(out, name + ".png"), render(layers), SIZE, SIZE)
        print("wrote", os.path.join(os.path.relpath(out), name + ".png"))


if __name__ == "__main__":
    main()
