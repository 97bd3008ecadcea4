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
    # White with a soft rim: the popup tints it with the building's colour (or grey while unearned).
    "Star": [(polygon(star_points(32, 34, 30, 12)), (196, 196, 196, 255)),
             (polygon(star_points(32, 34, 25, 10)), (255, 255, 255, 255))],
    "StarEmpty": [(minus(polygon(star_points(32, 34, 30, 12)), polygon(star_points(32, 34, 23, 9))),
                   (150, 150, 150, 255))],
    "CarFire": car((214, 40, 40, 255), WINDOW, [(rect(20, 10, 44, 14), (250, 250, 250, 255)),
                                                (rect(26, 36, 38, 40), (250, 250, 250, 255))]),
    # Dark blue with a white stripe, so it reads on the light panels too.
    "CarPolice": car((32, 62, 150, 255), WINDOW, [(rect(4, 34, 60, 40), (250, 250, 250, 255)),
                                                  (rect(24, 8, 31, 14), (60, 140, 255, 255)),
                                                  (rect(33, 8, 40, 14), (235, 45, 45, 255))]),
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


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def cross(cx, cy, arm, width):
    return union(rect(cx - width / 2, cy - arm, cx + width / 2, cy + arm),
                 rect(cx - arm, cy - width / 2, cx + arm, cy + width / 2))


def house(wall, roof):
    """A building front: a wall under a gable roof."""
    return [(rect(10, 28, 54, 58), wall), (polygon([(6, 30), (32, 8), (58, 30)]), roof)]


DARK = (50, 50, 58, 255)
WHITE = (250, 250, 250, 255)


def bus(body):
    layers = [(rounded_rect(3, 16, 61, 48, 5), body)]
    layers += [(rounded_rect(7 + 11 * i, 21, 15 + 11 * i, 31, 2), WINDOW) for i in range(5)]
    layers += [(circle(15, 49, 7), (40, 40, 45, 255)), (circle(15, 49, 3), (190, 190, 195, 255)),
               (circle(49, 49, 7), (40, 40, 45, 255)), (circle(49, 49, 3), (190, 190, 195, 255))]
    return layers


def coin_at(cx, cy):
    return [(ellipse(cx, cy + 3, 14, 6), GOLD_DARK), (ellipse(cx, cy, 14, 6), GOLD), (ellipse(cx, cy, 8, 3), GOLD_DARK)]


def face(color, mood):
    """A round face: smile, flat or frown."""
    dark = (50, 40, 30, 255)
    layers = [(circle(32, 32, 28), color), (circle(23, 26, 4), dark), (circle(41, 26, 4), dark)]
    if mood == "smile":
        layers.append((minus(ring(32, 34, 16, 11), rect(0, 0, 64, 38)), dark))
    elif mood == "frown":
        layers.append((minus(ring(32, 52, 16, 11), rect(0, 46, 64, 64)), dark))
    else:
        layers.append((rect(21, 41, 43, 46), dark))
    return layers


# Icons the content names besides the basic ones: building cards, car counts, popups.
MORE_ICONS = {
    "IconBank": [(polygon([(6, 24), (32, 6), (58, 24)]), (200, 160, 60, 255)), (rect(8, 24, 56, 28), (170, 130, 40, 255))]
    + [(rect(12 + 10 * i, 29, 17 + 10 * i, 52), (225, 215, 190, 255)) for i in range(5)]
    + [(rect(6, 52, 58, 58), (170, 130, 40, 255))],
    "IconFactory": [(rect(8, 30, 56, 58), (140, 120, 110, 255)),
                    (polygon([(8, 30), (8, 18), (24, 30), (24, 18), (40, 30), (40, 18), (56, 30)]), (110, 90, 85, 255)),
                    (rect(44, 6, 52, 30), (110, 90, 85, 255)), (rect(14, 40, 22, 48), WINDOW),
                    (rect(28, 40, 36, 48), WINDOW), (rect(42, 40, 50, 48), WINDOW)],
    "IconFireStation": house((214, 40, 40, 255), (150, 25, 25, 255)) + [(rect(18, 38, 46, 58), (250, 220, 200, 255)),
                                                                       (rect(18, 44, 46, 46), (214, 40, 40, 255)),
                                                                       (rect(18, 51, 46, 53), (214, 40, 40, 255))],
    "IconHospital": [(rounded_rect(8, 10, 56, 58, 4), WHITE), (rounded_rect(8, 10, 56, 58, 4), (235, 240, 245, 255)),
                     (cross(32, 34, 16, 10), (220, 40, 50, 255))],
    "IconMarket": [(rect(10, 30, 54, 58), (240, 220, 180, 255)), (rect(18, 40, 46, 58), (150, 100, 60, 255))]
    + [(polygon([(6 + 13 * i, 30), (6 + 13 * i, 14), (19 + 13 * i, 14), (19 + 13 * i, 30)]),
        (220, 50, 50, 255) if i % 2 == 0 else WHITE) for i in range(4)],
    "IconPark": [(rect(29, 36, 35, 58), (120, 80, 40, 255)), (circle(32, 26, 20), (60, 160, 60, 255)),
                 (circle(24, 22, 8), (90, 190, 80, 255))],
    "IconPolice": [(polygon([(32, 4), (56, 12), (54, 36), (32, 60), (10, 36), (8, 12)]), (30, 70, 180, 255)),
                   (polygon(star_points(32, 30, 15, 6)), (250, 210, 60, 255))],
    "IconSchool": house((230, 170, 60, 255), (170, 70, 40, 255)) + [(rect(28, 42, 36, 58), (150, 100, 60, 255)),
                                                                   (rect(14, 36, 22, 44), WINDOW),
                                                                   (rect(42, 36, 50, 44), WINDOW),
                                                                   (circle(32, 22, 4), (250, 230, 120, 255))],
    "CarAmbulance": car(WHITE, WINDOW, [(cross(32, 38, 5, 3), (220, 40, 50, 255)), (rect(24, 8, 40, 14), (220, 40, 50, 255))]),
    "CarArmored": [(rounded_rect(4, 16, 60, 48, 3), (70, 90, 80, 255)), (rect(10, 22, 22, 30), (40, 50, 45, 255)),
                   (rect(40, 22, 54, 30), WINDOW), (rect(26, 34, 38, 38), (200, 170, 60, 255)),
                   (circle(16, 49, 8), (40, 40, 45, 255)), (circle(48, 49, 8), (40, 40, 45, 255))],
    "CarGardener": car((70, 170, 70, 255), WINDOW, [(ellipse(32, 39, 7, 4), (200, 240, 150, 255))]),
    "CarSchoolBus": bus((250, 200, 30, 255)),
    "CarTruck": [(rounded_rect(3, 10, 42, 46, 2), (180, 180, 185, 255)),
                 (rounded_rect(40, 22, 61, 46, 4), (40, 90, 190, 255)), (rounded_rect(45, 26, 57, 34, 2), WINDOW),
                 (circle(15, 48, 8), (40, 40, 45, 255)), (circle(15, 48, 3.5), (190, 190, 195, 255)),
                 (circle(50, 48, 8), (40, 40, 45, 255)), (circle(50, 48, 3.5), (190, 190, 195, 255))],
    "CoinsPile": coin_at(20, 50) + coin_at(44, 50) + coin_at(32, 44) + coin_at(32, 36) + coin_at(32, 28) + coin_at(32, 20),
    "EvolutionStar": [(circle(32, 34, 29), (120, 80, 220, 90)), (polygon(star_points(32, 34, 28, 11)), (110, 60, 200, 255)),
                      (polygon(star_points(32, 34, 22, 9)), (190, 150, 255, 255))],
    "PopulationBig": [(circle(16, 22, 7), (80, 110, 170, 255)),
                      (polygon([(4, 56), (6, 40), (11, 34), (21, 34), (26, 40), (28, 56)]), (80, 110, 170, 255)),
                      (circle(48, 22, 7), (80, 110, 170, 255)),
                      (polygon([(36, 56), (38, 40), (43, 34), (53, 34), (58, 40), (60, 56)]), (80, 110, 170, 255)),
                      (circle(32, 18, 9), (52, 84, 140, 255)),
                      (polygon([(16, 60), (18, 40), (25, 32), (39, 32), (46, 40), (48, 60)]), (52, 84, 140, 255))],
    # The HUD's sound switch and happiness faces.
    "SoundOn": [(polygon([(8, 24), (20, 24), (34, 10), (34, 54), (20, 40), (8, 40)]), WHITE),
                (minus(ring(34, 32, 22, 17), rect(0, 0, 40, 64)), WHITE),
                (minus(ring(34, 32, 13, 8), rect(0, 0, 38, 64)), WHITE)],
    "SoundOff": [(polygon([(8, 24), (20, 24), (34, 10), (34, 54), (20, 40), (8, 40)]), WHITE),
                 (thick_line(40, 22, 56, 42, 5), (240, 98, 90, 255)),
                 (thick_line(56, 22, 40, 42, 5), (240, 98, 90, 255))],
    "HappinessHigh": face((102, 187, 106, 255), "smile"),
    "HappinessMid": face((255, 202, 40, 255), "flat"),
    "HappinessLow": face((239, 83, 80, 255), "frown"),
}
ICONS.update(MORE_ICONS)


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
