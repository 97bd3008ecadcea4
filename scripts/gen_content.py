#!/usr/bin/env python3
"""Generates the first city's content from the tables below.

Writes content/scenes/GameplayScene.json, the building and house model templates, the economy,
house and population assets, and the computed economy section of docs/content.md. Python 3
standard library only. Run from anywhere:

    python3 scripts/gen_content.py          # write everything
    python3 scripts/gen_content.py --check  # fail when a written file would change
    python3 scripts/gen_content.py --scale 10 --out DIR  # a content folder with ten islands

A scaled city (for the benchmarks) repeats the island and its districts side by side; the shipped
content is left as it is.

The layout and the economy are checked before anything is written: slot pads, house grids and
decoration lines may not overlap each other or the road corridors and must stay on the island;
every upgrade must pay back within ten minutes, evolving must make upgrades pay back faster and
merging must earn more than the two merged buildings did.
"""
import argparse
import json
import math
import os
import random
import shutil
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
DOC = os.path.join(ROOT, "docs", "content.md")

# --------------------------------------------------------------------------------------------
# Economy: the shared evolution table. Field names are those of BuildingsEvolutionConfig.
# --------------------------------------------------------------------------------------------
ECONOMY = {
    "initialMoney": 120.0,
    "initialInfluenceRadius": 4.0,
    "initialInfluenceValue": 1.0,
    "initialBuildCost": 30.0,
    "initialIncome": 3.0,
    "buildingsCostMaxSequenceNumber": 6,
    "buildingsIncomeMaxSequenceNumber": 6,
    "incidentsIncomeMaxSequenceNumber": 10,
    "singleLevelIncomeMultiplier": 1.15,
    "consecutiveIncomeMultiplier": 2.0,
    "consecutiveCostMultiplier": 4.0,
    "manuallyCollectedCoinBaseValue": 50.0,
    "automaticallyDeliveredCoinBaseValue": 25.0,
    "incidentsIncomeStageMultiplyer": 2.0,
    "offlineIncomeMultiplier": 0.1,
    "offlineIncomeMinValue": 100.0,
    "offlineIncomeMinTimeSeconds": 300,
    "offlineIncomeMaxTimeHours": 2,
}
EVOLUTIONS = [
    {"starsCount": 3, "levelsPerStar": 5, "carsCount": 1, "incomeMultiplier": 1.0,
     "upgradeCostMultiplierBase": 1.0, "upgradeCostMultiplierPerLevel": 1.24,
     "influenceRadiusPerStar": 0.75, "influenceValuePerStar": 1.0},
    {"starsCount": 3, "levelsPerStar": 6, "carsCount": 2, "incomeMultiplier": 3.0,
     "upgradeCostMultiplierBase": 2.5, "upgradeCostMultiplierPerLevel": 1.29,
     "influenceRadiusPerStar": 1.0, "influenceValuePerStar": 1.5},
    {"starsCount": 4, "levelsPerStar": 6, "carsCount": 3, "incomeMultiplier": 8.0,
     "upgradeCostMultiplierBase": 2.2, "upgradeCostMultiplierPerLevel": 1.30,
     "influenceRadiusPerStar": 1.25, "influenceValuePerStar": 1.5},
]

POPULATION = {
    "populationBase": 10,
    # People per house power level, by the evolution of the building that dominates the house.
    "populationPerHouseLevel": [3, 5, 8],
    "milestones": [400, 2300, 5000, 10000, 18500, 31300, 37800],
}

CELL = 1.25  # every house grid uses square cells of this size, so multi-cell models line up

# --------------------------------------------------------------------------------------------
# Formulas of the economy, mirrored to compute the tables in the docs and the pacing estimate.
# --------------------------------------------------------------------------------------------


def levels_of(e):
    return e["starsCount"] * e["levelsPerStar"]


def max_level():
    return sum(levels_of(e) for e in EVOLUTIONS)


def evolution_info(p):
    """(evolution index, evolution number, stars in evolution, stars total, next is evolution)."""
    total = max_level()
    if p >= total:
        last = EVOLUTIONS[-1]
        return (len(EVOLUTIONS) - 1, len(EVOLUTIONS), last["starsCount"],
                sum(e["starsCount"] for e in EVOLUTIONS), False, True)
    r, stars_before = p, 0
    for i, e in enumerate(EVOLUTIONS):
        if r <= levels_of(e):
            stars = r // e["levelsPerStar"]
            number = i + 1 if p >= 1 else 0
            return (i, number, stars, stars_before + stars, stars == e["starsCount"], False)
        stars_before += e["starsCount"]
        r -= levels_of(e)
    raise AssertionError("unreachable")


def build_cost(seq):
    c = ECONOMY
    return c["initialBuildCost"] * c["consecutiveCostMultiplier"] ** (min(seq, c["buildingsCostMaxSequenceNumber"]) - 1)


def income(seq, p):
    c = ECONOMY
    p = max(p, 1)
    e = EVOLUTIONS[evolution_info(p)[0]]
    seq = min(seq, c["buildingsIncomeMaxSequenceNumber"])
    return (c["initialIncome"] * c["singleLevelIncomeMultiplier"] ** (p - 1) * e["incomeMultiplier"] *
            c["consecutiveIncomeMultiplier"] ** (seq - 1))


def level_cost_multiplier(p):
    m = 1.0
    for i, e in enumerate(EVOLUTIONS):
        m *= e["upgradeCostMultiplierBase"]
        if i > 0:
            m /= e["upgradeCostMultiplierPerLevel"]
        if p > levels_of(e) and i != len(EVOLUTIONS) - 1:
            m *= e["upgradeCostMultiplierPerLevel"] ** levels_of(e)
            p -= levels_of(e)
            continue
        return m * e["upgradeCostMultiplierPerLevel"] ** p
    raise AssertionError("unreachable")


def upgrade_cost(seq, p):
    c = ECONOMY
    seq = min(seq, c["buildingsCostMaxSequenceNumber"])
    return c["initialBuildCost"] * level_cost_multiplier(max(p, 1)) * c["consecutiveCostMultiplier"] ** (seq - 1)


def influence_areas(p):
    """Concentric (evolution number, radius, value) areas of a building at power level p."""
    index, number, stars, _, _, _ = evolution_info(p)
    areas = []
    for k in range(1, number + 1):
        e = EVOLUTIONS[k - 1]
        s = stars if k == number else e["starsCount"]
        areas.append((k, ECONOMY["initialInfluenceRadius"] + e["influenceRadiusPerStar"] * s,
                      ECONOMY["initialInfluenceValue"] + e["influenceValuePerStar"] * s))
    return areas


def full_evolution_influence(number):
    e = EVOLUTIONS[number - 1]
    return ECONOMY["initialInfluenceValue"] + e["influenceValuePerStar"] * e["starsCount"]


# --------------------------------------------------------------------------------------------
# Low-poly primitives.
# --------------------------------------------------------------------------------------------


def r3(v):
    return [round(float(x), 3) for x in v]


def prim(kind, center, size, color, rotation=None, sides=None):
    p = {"kind": kind, "center": r3(center), "size": r3(size), "color": color}
    if rotation:
        p["rotation"] = r3(rotation)
    if sides:
        p["sides"] = sides
    return p


def box(c, s, color, rot=None):
    return prim("box", c, s, color, rot)


def roof(c, s, color, rot=None):
    return prim("prism", c, s, color, rot)


def cyl(c, s, color, sides=8):
    return prim("cylinder", c, s, color, sides=sides)


def pyr(c, s, color, rot=None):
    return prim("pyramid", c, s, color, rot)


def quad(c, s, color):
    return prim("quad", c, s, color)


def disc(c, s, color, sides=12):
    return prim("disc", c, s, color, sides=sides)


def tree(x, z, h, crown="#3E8E41", trunk="#7B5435", scale=1.0):
    return [cyl([x, 0.15 * h * scale, z], [0.12 * scale, 0.3 * h * scale, 0.12 * scale], trunk, 6),
            pyr([x, (0.3 + 0.35) * h * scale, z], [0.7 * scale, 0.7 * h * scale, 0.7 * scale], crown),
            pyr([x, (0.3 + 0.65) * h * scale, z], [0.5 * scale, 0.5 * h * scale, 0.5 * scale], crown)]


def windows_row(w, y, z, count, color, depth=0.04, size=0.18):
    """A row of square windows on the face at z (front when z > 0)."""
    out = []
    if count <= 0:
        return out
    step = w / (count + 1)
    for i in range(count):
        x = -w / 2 + step * (i + 1)
        out.append(box([x, y, z], [size, size, depth], color))
    return out


# --------------------------------------------------------------------------------------------
# Building types: id, title, colours, icons, and a model builder per stage of stars.
# --------------------------------------------------------------------------------------------
TOTAL_STARS = sum(e["starsCount"] for e in EVOLUTIONS)
STAGES = TOTAL_STARS + 1  # stage index = stars shown, 0..TOTAL_STARS


def stage_tier(stage):
    """Evolution tier (0-based) whose look a stage shows, and the stars shown inside it."""
    before = 0
    for i, e in enumerate(EVOLUTIONS):
        if stage < before + e["starsCount"] or i == len(EVOLUTIONS) - 1:
            return i, stage - before
        before += e["starsCount"]
    raise AssertionError("unreachable")


def pad(w, d, color="#B9B4AA"):
    return [box([0, 0.04, 0], [w, 0.08, d], color)]


def model_fire_station(stage):
    t, k = stage_tier(stage)
    w, d, h = 1.6 + 0.4 * t, 1.3 + 0.3 * t, 0.9 + 0.15 * t
    red, dark, white, roofc = "#C8372D", "#4A2420", "#F4F1EA", "#7A2A22"
    out = pad(w + 0.4, d + 0.5)
    out.append(box([0, 0.08 + h / 2, 0], [w, h, d], red))
    out.append(box([0, 0.08 + h + 0.05, 0], [w + 0.08, 0.1, d + 0.08], roofc))
    doors = 1 + t
    step = w / doors
    for i in range(doors):
        x = -w / 2 + step * (i + 0.5)
        out.append(box([x, 0.08 + 0.3, d / 2 + 0.02], [step * 0.7, 0.6, 0.04], dark))
        out.append(box([x, 0.08 + 0.66, d / 2 + 0.02], [step * 0.7, 0.06, 0.05], white))
    # The hose tower grows with every star.
    th = h + 0.5 + 0.3 * stage
    tx, tz = -w / 2 + 0.3, -d / 2 + 0.3
    out.append(box([tx, 0.08 + th / 2, tz], [0.5, th, 0.5], red))
    for j in range(1 + stage // 2):
        out.append(box([tx, 0.08 + h + 0.3 + 0.45 * j, tz + 0.26], [0.3, 0.12, 0.03], white))
    out.append(pyr([tx, 0.08 + th + 0.2, tz], [0.62, 0.4, 0.62], roofc))
    if t >= 1:
        out.append(cyl([w / 2 - 0.25, 0.08 + h + 0.1, 0], [0.18, 0.16, 0.18], "#3D8BFF", 8))
    if t >= 2:
        out.append(cyl([tx, 0.08 + th + 0.4, tz], [0.04, 0.7, 0.04], "#DDDDDD", 6))
        out.append(box([tx + 0.18, 0.08 + th + 0.95, tz], [0.32, 0.2, 0.02], red))
    return out


def model_police(stage):
    t, k = stage_tier(stage)
    w, d = 1.7 + 0.4 * t, 1.4 + 0.3 * t
    floors = 1 + (stage + 1) // 3
    blue, navy, glass, white = "#2F6FD6", "#1D3A75", "#BFE3FF", "#F4F1EA"
    out = pad(w + 0.4, d + 0.5)
    fh = 0.5
    for f in range(floors):
        y = 0.08 + fh * f
        out.append(box([0, y + fh / 2, 0], [w - 0.06 * f, fh, d - 0.06 * f], blue if f % 2 == 0 else "#3A7CE0"))
        out += windows_row(w - 0.06 * f, y + fh * 0.55, (d - 0.06 * f) / 2 + 0.02, 3 + t, glass)
    top = 0.08 + fh * floors
    out.append(box([0, top + 0.04, 0], [w + 0.06, 0.08, d + 0.06], navy))
    out.append(box([0, 0.08 + 0.32, d / 2 + 0.05], [0.5, 0.64, 0.1], navy))
    out.append(box([0, 0.08 + 0.74, d / 2 + 0.06], [0.7, 0.12, 0.06], white))
    # The light bar on the roof: red and blue.
    out.append(box([-0.15, top + 0.16, 0], [0.26, 0.14, 0.18], "#E53935"))
    out.append(box([0.15, top + 0.16, 0], [0.26, 0.14, 0.18], "#1E88E5"))
    if t >= 1:
        out.append(cyl([w / 2 - 0.2, top + 0.5, -d / 2 + 0.2], [0.05, 0.9, 0.05], "#CCCCCC", 6))
    if t >= 2:
        out.append(disc([-w / 2 + 0.45, top + 0.1, -d / 2 + 0.45], [0.8, 0, 0.8], "#E0E0E0", 12))
        out.append(box([-w / 2 + 0.45, top + 0.11, -d / 2 + 0.45], [0.5, 0.01, 0.1], navy))
    return out


def model_hospital(stage):
    t, k = stage_tier(stage)
    w, d = 1.8 + 0.4 * t, 1.5 + 0.3 * t
    floors = 1 + (stage + 2) // 3
    white, grey, red, glass = "#F7F7F5", "#D5D8DC", "#E02B2B", "#A9D6F5"
    out = pad(w + 0.4, d + 0.5, "#C9CCCF")
    fh = 0.45
    for f in range(floors):
        y = 0.08 + fh * f
        out.append(box([0, y + fh / 2, 0], [w, fh, d], white if f % 2 == 0 else "#EFEFEA"))
        out += windows_row(w, y + fh * 0.55, d / 2 + 0.02, 4 + t, glass, size=0.16)
    top = 0.08 + fh * floors
    out.append(box([0, top + 0.03, 0], [w + 0.05, 0.06, d + 0.05], grey))
    # The red cross on the roof and over the entrance, bigger with every evolution.
    cs = 0.5 + 0.15 * t
    out.append(box([0, top + 0.08, 0], [cs, 0.04, cs * 0.32], red))
    out.append(box([0, top + 0.08, 0], [cs * 0.32, 0.04, cs], red))
    out.append(box([0, 0.08 + fh * 0.55, d / 2 + 0.04], [0.36, 0.11, 0.03], red))
    out.append(box([0, 0.08 + fh * 0.55, d / 2 + 0.04], [0.11, 0.36, 0.03], red))
    if stage >= 2:
        out.append(box([w / 2 + 0.25, 0.08 + 0.25, 0], [0.5, 0.5, d * 0.7], white))
    if t >= 1:
        out.append(disc([-w / 4, top + 0.07, -d / 4], [0.7, 0, 0.7], "#3C3C3C", 10))
        out.append(box([-w / 4, top + 0.075, -d / 4], [0.08, 0.01, 0.4], "#FFFFFF"))
    if t >= 2:
        out.append(box([-w / 2 - 0.3, 0.08 + fh * floors * 0.4, 0], [0.6, fh * floors * 0.8, d * 0.8], "#EDEDE8"))
    return out


def model_school(stage):
    t, k = stage_tier(stage)
    w, d = 1.8 + 0.45 * t, 1.3 + 0.3 * t
    yellow, orange, brown, glass = "#F2C230", "#E08E1B", "#8D5A2B", "#CFE8FF"
    out = pad(w + 0.6, d + 0.8, "#C7B98E")
    h = 0.6 + 0.12 * min(stage, 6)
    out.append(box([0, 0.08 + h / 2, 0], [w, h, d], yellow))
    out += windows_row(w, 0.08 + h * 0.55, d / 2 + 0.02, 4 + t, glass)
    out.append(roof([0, 0.08 + h + 0.22, 0], [w + 0.1, 0.44, d + 0.1], orange))
    # The bell tower in the middle gets taller with the stars.
    bh = 0.3 + 0.12 * stage
    out.append(box([0, 0.08 + h + 0.2 + bh / 2, 0], [0.36, bh, 0.36], yellow))
    out.append(pyr([0, 0.08 + h + 0.2 + bh + 0.15, 0], [0.46, 0.3, 0.46], orange))
    out.append(cyl([0, 0.08 + h + 0.2 + bh * 0.6, 0.19], [0.18, 0.02, 0.18], "#FFFFFF", 10))
    # The playground: a sandpit, then a slide and a sports field.
    out.append(disc([w / 2 - 0.2, 0.09, d / 2 + 0.3], [0.35, 0, 0.35], "#E8D9A8", 8))
    if stage >= 1:
        out.append(box([-w / 2 + 0.3, 0.2, d / 2 + 0.3], [0.06, 0.24, 0.3], "#E53935", [0, 0, 35]))
    if t >= 1:
        out.append(box([-w / 2 - 0.2, 0.08 + h * 0.4, 0], [0.5, h * 0.8, d * 0.9], yellow))
    if t >= 2:
        out.append(quad([0, 0.09, -d / 2 - 0.25], [w, 0, 0.4], "#5DBB63"))
        out.append(box([0, 0.14, -d / 2 - 0.25], [w * 0.9, 0.02, 0.02], "#FFFFFF"))
    return out


def model_park(stage):
    t, k = stage_tier(stage)
    w = 2.0 + 0.4 * t
    out = [quad([0, 0.05, 0], [w + 0.3, 0, w + 0.3], "#6DBE4B")]
    out.append(disc([0, 0.06, 0], [0.9 + 0.15 * t, 0, 0.9 + 0.15 * t], "#D9C9A3", 12))
    # More and taller trees with every star.
    count = 3 + stage
    for i in range(count):
        a = 2 * math.pi * i / count + 0.3
        rad = w * 0.38
        out += tree(math.cos(a) * rad, math.sin(a) * rad, 0.9 + 0.08 * stage + 0.15 * (i % 2),
                    "#2E7D32" if i % 2 else "#43A047")
    if t == 0:
        out.append(box([0, 0.17, 0], [0.5, 0.08, 0.14], "#8D6E63"))
    if t >= 1:
        out.append(cyl([0, 0.12, 0], [0.6, 0.12, 0.6], "#90A4AE", 12))
        out.append(disc([0, 0.19, 0], [0.5, 0, 0.5], "#4FC3F7", 12))
        out.append(cyl([0, 0.3, 0], [0.08, 0.3, 0.08], "#B0BEC5", 6))
    if t >= 2:
        out.append(cyl([0.0, 0.5, -w * 0.15], [0.9, 0.06, 0.9], "#EEEEEE", 10))
        for j in range(5):
            a = 2 * math.pi * j / 5
            out.append(cyl([0.38 * math.cos(a), 0.25, -w * 0.15 + 0.38 * math.sin(a)], [0.05, 0.5, 0.05],
                           "#FFFFFF", 6))
    return out


def model_factory(stage):
    t, k = stage_tier(stage)
    w, d = 2.0 + 0.4 * t, 1.4 + 0.3 * t
    grey, dark, saw, brick = "#8E9399", "#5B6066", "#B0B5BA", "#9C5B43"
    out = pad(w + 0.4, d + 0.5, "#A5A29B")
    h = 0.8 + 0.1 * t
    out.append(box([0, 0.08 + h / 2, 0], [w, h, d], grey))
    # The saw-tooth roof: one tooth per evolution.
    teeth = 2 + t
    tw = w / teeth
    for i in range(teeth):
        x = -w / 2 + tw * (i + 0.5)
        out.append(roof([x, 0.08 + h + 0.15, 0], [tw, 0.3, d], saw, [0, 90, 0]))
    out.append(box([w / 4, 0.08 + 0.3, d / 2 + 0.02], [0.6, 0.6, 0.04], dark))
    # Chimneys: one more for every second star, each a little taller.
    chimneys = 1 + stage // 2
    for i in range(chimneys):
        x = -w / 2 + 0.25 + (i % 3) * 0.35
        z = -d / 2 + 0.25 + (i // 3) * 0.4
        ch = h + 0.6 + 0.12 * stage
        out.append(cyl([x, 0.08 + ch / 2, z], [0.22, ch, 0.22], brick, 8))
        out.append(cyl([x, 0.08 + ch + 0.04, z], [0.26, 0.08, 0.26], "#5D3A2C", 8))
    if t >= 1:
        out.append(cyl([w / 2 + 0.35, 0.08 + 0.45, -d / 4], [0.5, 0.9, 0.5], "#C0C4C8", 10))
    if t >= 2:
        out.append(cyl([w / 2 + 0.35, 0.08 + 0.35, d / 4], [0.5, 0.7, 0.5], "#C0C4C8", 10))
        out.append(box([w / 2 + 0.35, 0.08 + 0.95, 0], [0.08, 0.08, d / 2], dark))
    return out


def model_shop(stage):
    t, k = stage_tier(stage)
    w, d = 1.6 + 0.45 * t, 1.2 + 0.3 * t
    wall, awning, stripe, glass = "#F6E7D0", "#E4572E", "#FFFFFF", "#BDE3F2"
    out = pad(w + 0.4, d + 0.6, "#C6BBA8")
    floors = 1 + (stage + 1) // 4
    fh = 0.55
    for f in range(floors):
        y = 0.08 + fh * f
        out.append(box([0, y + fh / 2, 0], [w, fh, d], wall if f == 0 else "#EBD8BC"))
        if f > 0:
            out += windows_row(w, y + fh * 0.5, d / 2 + 0.02, 3 + t, glass)
    out.append(box([0, 0.08 + 0.25, d / 2 + 0.02], [w * 0.8, 0.34, 0.04], glass))
    # A striped awning over the shop window; more stripes with the stars.
    stripes = 3 + stage
    sw = w / stripes
    for i in range(stripes):
        x = -w / 2 + sw * (i + 0.5)
        out.append(box([x, 0.08 + 0.52, d / 2 + 0.16], [sw, 0.05, 0.34],
                       awning if i % 2 == 0 else stripe, [-20, 0, 0]))
    top = 0.08 + fh * floors
    out.append(box([0, top + 0.15, d / 2 - 0.05], [w * 0.7, 0.26, 0.06], awning))
    if t >= 1:
        for i in range(2):
            out.append(box([-w / 2 - 0.25 + (w + 0.5) * i, 0.2, d / 2 + 0.35], [0.3, 0.24, 0.3], "#A1887F"))
    if t >= 2:
        out.append(cyl([0, top + 0.45, 0], [0.5, 0.12, 0.5], awning, 10))
    return out


def model_bank(stage):
    t, k = stage_tier(stage)
    w, d = 1.7 + 0.4 * t, 1.4 + 0.3 * t
    stone, gold, teal, dark = "#E7E1D3", "#D4A72C", "#2A8C82", "#3B3B3B"
    out = pad(w + 0.5, d + 0.6, "#CFC8B8")
    out.append(box([0, 0.12, 0], [w + 0.2, 0.08, d + 0.2], stone))
    h = 0.8 + 0.12 * min(stage, 8)
    out.append(box([0, 0.16 + h / 2, -0.12], [w, h, d - 0.3], stone))
    # Columns across the front: more with every star.
    cols = 3 + stage // 2
    for i in range(cols):
        x = -w / 2 + 0.15 + (w - 0.3) * i / max(cols - 1, 1)
        out.append(cyl([x, 0.16 + h / 2, d / 2 - 0.12], [0.12, h, 0.12], "#FFFFFF", 8))
    out.append(roof([0, 0.16 + h + 0.18, 0], [w + 0.1, 0.36, d + 0.05], stone))
    out.append(box([0, 0.16 + h + 0.03, d / 2 - 0.05], [w + 0.1, 0.06, 0.1], gold))
    out.append(cyl([0, 0.16 + h + 0.2, d / 2 + 0.01], [0.22, 0.02, 0.22], gold, 12))
    if t >= 1:
        out.append(cyl([0, 0.16 + h + 0.5, -0.2], [0.6, 0.3, 0.6], teal, 12))
    if t >= 2:
        out.append(pyr([0, 0.16 + h + 0.85, -0.2], [0.5, 0.4, 0.5], gold))
        out.append(box([0, 0.16 + 0.25, d / 2 + 0.05], [0.35, 0.5, 0.05], dark))
    return out


BUILDINGS = [
    # id, title, star colour (0..255), building icon sprite, car icon sprite, model builder
    ("b1", "Fire Station", (216, 67, 51), "IconFireStation", "CarFire", model_fire_station),
    ("b2", "Police Station", (47, 111, 214), "IconPolice", "CarPolice", model_police),
    ("b3", "Hospital", (224, 43, 43), "IconHospital", "CarAmbulance", model_hospital),
    ("b4", "School", (242, 194, 48), "IconSchool", "CarSchoolBus", model_school),
    ("b5", "Park", (67, 160, 71), "IconPark", "CarGardener", model_park),
    ("b6", "Factory", (120, 126, 132), "IconFactory", "CarTruck", model_factory),
    ("b7", "Market", (228, 87, 46), "IconMarket", "CarDelivery", model_shop),
    ("b8", "Bank", (212, 167, 44), "IconBank", "CarArmored", model_bank),
]

# --------------------------------------------------------------------------------------------
# House kinds: footprint, levels, rotations and models by level and evolution.
# --------------------------------------------------------------------------------------------
EVO_PALETTES = [  # walls, roofs by evolution number of the dominating building
    {"walls": ["#F3E3C3", "#EBD2B0", "#F6EEDD"], "roofs": ["#B5523B", "#9E4A3A", "#C0673F"]},
    {"walls": ["#E9E2D0", "#DCD3C0", "#F1EADA"], "roofs": ["#4F6D8C", "#5C7A96", "#3F5A75"]},
    {"walls": ["#E4E6E8", "#D7DBDF", "#EEF0F2"], "roofs": ["#3E4A56", "#2F3A44", "#56626E"]},
]
GLASS = "#9FD3F0"


def house_cottage(level, evo, v=0):
    p = EVO_PALETTES[evo - 1]
    s = 0.7 + 0.08 * (level - 1)
    h = 0.45 + 0.1 * (level - 1)
    out = [box([0, h / 2, 0], [s, h, s * 0.85], p["walls"][v % 3]),
           roof([0, h + 0.17, 0], [s + 0.08, 0.34, s * 0.85 + 0.08], p["roofs"][v % 3]),
           box([0, 0.14, s * 0.425 + 0.01], [0.16, 0.28, 0.02], "#6D4C41"),
           box([s * 0.25, h * 0.6, s * 0.425 + 0.01], [0.14, 0.12, 0.02], GLASS)]
    if level >= 2:
        out.append(box([s * 0.28, h + 0.3, -0.1], [0.1, 0.3, 0.1], "#8D6E63"))
    return out


def house_bungalow(level, evo, v=1):
    p = EVO_PALETTES[evo - 1]
    s = 0.75 + 0.07 * (level - 1)
    h = 0.4 + 0.08 * (level - 1)
    out = [box([0, h / 2, 0], [s, h, s], p["walls"][(v + 1) % 3]),
           pyr([0, h + 0.15, 0], [s + 0.1, 0.3, s + 0.1], p["roofs"][(v + 1) % 3]),
           box([-s * 0.2, 0.14, s / 2 + 0.01], [0.16, 0.28, 0.02], "#5D4037"),
           box([s * 0.2, h * 0.6, s / 2 + 0.01], [0.16, 0.12, 0.02], GLASS)]
    if level >= 2:
        out.append(box([0, 0.03, s / 2 + 0.15], [s * 0.8, 0.06, 0.25], "#A1887F"))
    return out


def house_townhouse(level, evo, v=0):
    p = EVO_PALETTES[evo - 1]
    floors = 2 if level < 4 else 3
    fh = 0.4
    out = []
    for f in range(floors):
        out.append(box([0, fh * f + fh / 2, 0], [0.85, fh, 0.8], p["walls"][(f + v) % 3]))
        out += windows_row(0.85, fh * f + fh * 0.55, 0.41, 2, GLASS, size=0.15)
    out.append(roof([0, fh * floors + 0.15, 0], [0.92, 0.3, 0.86], p["roofs"][v % 3], [0, 90, 0]))
    return out


def house_duplex(level, evo, v=0):
    p = EVO_PALETTES[evo - 1]
    # Covers cells (0,0) and (1,0): centred half a cell along +x.
    cx = CELL / 2
    w = CELL + 0.8
    floors = 2 if level < 6 else 3
    fh = 0.42
    out = []
    for f in range(floors):
        out.append(box([cx, fh * f + fh / 2, 0], [w, fh, 0.85], p["walls"][(v + f) % 3]))
        out += [dict(q, center=r3([q["center"][0] + cx, q["center"][1], q["center"][2]]))
                for q in windows_row(w, fh * f + fh * 0.55, 0.43, 4, GLASS, size=0.15)]
    out.append(roof([cx, fh * floors + 0.17, 0], [w + 0.08, 0.34, 0.92], p["roofs"][v % 3]))
    out.append(box([cx, 0.14, 0.44], [0.06, 0.28, 0.02], "#FFFFFF"))
    return out


def house_apartments(level, evo, v=0):
    p = EVO_PALETTES[evo - 1]
    c = CELL / 2
    w = CELL + 0.85
    floors = 3 + (level - 6) // 2
    fh = 0.42
    out = []
    for f in range(floors):
        out.append(box([c, fh * f + fh / 2, c], [w, fh, w], p["walls"][(v + f) % 3]))
        out += [dict(q, center=r3([q["center"][0] + c, q["center"][1], q["center"][2] + c]))
                for q in windows_row(w, fh * f + fh * 0.55, w / 2 + 0.01, 4, GLASS, size=0.16)]
    top = fh * floors
    out.append(box([c, top + 0.04, c], [w + 0.06, 0.08, w + 0.06], p["roofs"][v % 3]))
    out.append(box([c + 0.4, top + 0.2, c - 0.3], [0.3, 0.25, 0.3], "#9E9E9E"))
    out.append(quad([c, 0.02, c + w / 2 + 0.1], [w, 0, 0.15], "#81C784"))
    return out


def house_tower(level, evo, v=0):
    p = EVO_PALETTES[evo - 1]
    c = CELL / 2
    w = CELL + 0.7
    floors = 6 + (level - 10) // 2
    fh = 0.42
    out = [box([c, 0.2, c], [w + 0.15, 0.4, w + 0.15], p["roofs"][v % 3])]
    for f in range(floors):
        y = 0.4 + fh * f
        out.append(box([c, y + fh / 2, c], [w, fh, w], p["walls"][(v + f) % 2]))
        out.append(box([c, y + fh * 0.55, c], [w + 0.02, fh * 0.35, w * 0.7], GLASS))
        out.append(box([c, y + fh * 0.55, c], [w * 0.7, fh * 0.35, w + 0.02], GLASS))
    top = 0.4 + fh * floors
    out.append(box([c, top + 0.05, c], [w + 0.08, 0.1, w + 0.08], p["roofs"][v % 3]))
    out.append(cyl([c, top + 0.45, c], [0.05, 0.8, 0.05], "#CCCCCC", 6))
    return out


def burnt(width_cells, depth_cells, height, v):
    """A burnt ruin: a charred shell and rubble over the footprint."""
    cx = (width_cells - 1) * CELL / 2
    cz = (depth_cells - 1) * CELL / 2
    w = (width_cells - 1) * CELL + 0.75
    d = (depth_cells - 1) * CELL + 0.7
    char, ash, ember = "#3A3330", "#6B6460", "#8C3B1F"
    out = [quad([cx, 0.01, cz], [w + 0.1, 0, d + 0.1], "#4E4A47"),
           box([cx - w / 2 + 0.06, height / 2, cz], [0.1, height, d], char),
           box([cx, height * 0.35, cz - d / 2 + 0.05], [w, height * 0.7, 0.1], char)]
    if v % 2 == 0:
        out.append(box([cx + w / 2 - 0.06, height * 0.3, cz], [0.1, height * 0.6, d * 0.6], char))
    for i in range(3 + v):
        x = cx - w / 3 + (w / 3) * (i % 3)
        z = cz + d / 4 - (d / 3) * (i // 3)
        out.append(box([x, 0.07, z], [0.22, 0.14, 0.18], ash if i % 2 else ember, [0, 25 * i + 10 * v, 0]))
    return out


HOUSES = [
    # name, block size (x, y, z), levels with a model, rotations (fixed list), builder
    ("Cottage", (1, 1, 1), [1, 2], [0, 90, 180, 270], house_cottage),
    ("Bungalow", (1, 1, 1), [1, 2], [0, 90, 180, 270], house_bungalow),
    ("Townhouse", (1, 1, 2), [3, 4], [0, 90, 180, 270], house_townhouse),
    # Multi-cell models are built along +x/+z from the origin cell, so they are never turned.
    ("Duplex", (2, 1, 2), [4, 6], [0], house_duplex),
    ("Apartments", (2, 2, 3), [6, 8], [0], house_apartments),
    ("TowerBlock", (2, 2, 6), [10, 13], [0], house_tower),
]
BURNT = {  # burnt look per footprint: (cells x, cells y, shell height), variants
    "Small": ((1, 1, 0.45), 2),
    "Wide": ((2, 1, 0.6), 2),
    "Block": ((2, 2, 0.8), 2),
}
HOUSE_BURNT = {"Cottage": "Small", "Bungalow": "Small", "Townhouse": "Small", "Duplex": "Wide",
               "Apartments": "Block", "TowerBlock": "Block"}

# What each kind of grid may hold: (house kind, limit per grid; 0 = no limit).
GRID_CONTENTS = {
    "Suburb": {"allowed": [("Cottage", 0), ("Bungalow", 0), ("Townhouse", 0), ("Duplex", 4)],
               "min": (0.75, 0.9), "max": (1.0, 1.1), "color": "#4CAF50"},
    "Town": {"allowed": [("Cottage", 0), ("Bungalow", 0), ("Townhouse", 0), ("Duplex", 3),
                         ("Apartments", 2), ("TowerBlock", 1)],
             "min": (0.8, 0.95), "max": (1.0, 1.2), "color": "#2196F3"},
    "Downtown": {"allowed": [("Cottage", 0), ("Bungalow", 6), ("Townhouse", 0), ("Duplex", 2),
                             ("Apartments", 3), ("TowerBlock", 2)],
                 "min": (0.85, 1.0), "max": (1.05, 1.25), "color": "#9C27B0"},
}

# --------------------------------------------------------------------------------------------
# The island: districts in blocks between straight road corridors.
# --------------------------------------------------------------------------------------------
ISLAND_HALF = (52.0, 38.0)  # semi-axes of the grass ellipse
# Corridors kept free for the road network (axis, centre, half width).
CORRIDORS = [("x", -12.0, 2.0), ("x", 12.0, 2.0), ("z", 0.0, 2.0)]
SLOT_PAD = 1.5  # half size of the square a building stands on
# A scaled city (--scale) repeats the island this far apart along x; copy k's slot ids end in "-k".
ISLAND_STEP = 120.0
SCALE = 1


def island_offsets():
    return [0] + [k * ISLAND_STEP for k in range(1, SCALE)]


def districts():
    """The districts of every island copy, in world order; copy 0 is the shipped island."""
    out = []
    for k, ox in enumerate(island_offsets()):
        suffix = "" if k == 0 else "-%d" % (k + 1)
        for d in DISTRICTS:
            out.append({"name": d["name"] + ("" if k == 0 else " %d" % (k + 1)),
                        "centre": (d["centre"][0] + ox, d["centre"][1]), "ox": ox,
                        "slots": [(sid + suffix, dx, dz, default, milestone, [u + suffix for u in unlocks], predefined)
                                  for sid, dx, dz, default, milestone, unlocks, predefined in d["slots"]],
                        "grids": d["grids"], "lines": d["lines"]})
    return out

# Anchors of the district pattern (local to the block centre): four slots at the corners of the
# block's inner square, house grids between and beside them, a free strip across the middle.
S1, S2, S3, S4 = (-5.8, -5.2), (5.8, -5.2), (-5.8, 5.2), (5.8, 5.2)
GS, GN = (-3.1, -9.0), (-3.1, 3.4)          # centre grids, up to 6 x 5 cells
GWS, GWN = (-9.3, -9.0), (-9.3, 2.2)        # west columns, 2 cells wide
GES, GEN = (8.05, -9.0), (8.05, 2.2)        # east columns, 2 cells wide
MIDDLE = (-3.0, 0.0, 3.0, 0.0)              # the strip between the centre grids
SOUTH_EDGE, NORTH_EDGE = (-3.0, -10.6, 3.0, -10.6), (-3.0, 10.6, 3.0, 10.6)


def slot(sid, at, default=False, milestone=0, unlocks=(), predefined=()):
    return (sid, at[0], at[1], default, milestone, list(unlocks), list(predefined))


def grid(at, nx, nz, content, excluded=(), evo=None):
    return (at[0], at[1], nx, nz, content, [list(c) for c in excluded], dict(evo or {}))


def line(points, need, kind):
    return points + (need, kind)


# Each district: name, block centre, slots, grids, decoration lines (all local to the centre).
# slot: (id, dx, dz, open at start, milestone, unlocks, predefined building ids)
# grid: (dx, dz, cells x, cells z, content, excluded cells, evolution-required cells {cell: n})
# line: (x0, z0, x1, z1, influence to activate, decoration)
# South districts keep their edge line on the south side, north ones on the north side, so
# the corridor along z = 0 stays free.
DISTRICTS = [
    {"name": "Old Town", "centre": (0.0, -13.0),
     "slots": [slot("A1", S1, default=True, unlocks=["A2", "A3"], predefined=["b1", "b4"]),
               slot("A2", S2, unlocks=["A4", "C1"]),
               slot("A3", S3, unlocks=["D1"]),
               slot("A4", S4, milestone=1)],
     "grids": [grid(GS, 6, 5, "Town", excluded=[(0, 0), (5, 0)]),
               grid(GN, 6, 4, "Downtown", evo={(2, 1): 2, (3, 1): 2, (2, 2): 2, (3, 2): 2}),
               grid(GWS, 2, 6, "Suburb"),
               grid(GEN, 2, 5, "Suburb", excluded=[(1, 4)])],
     "lines": [line(MIDDLE, 1.0, "tree"), line(SOUTH_EDGE, 2.0, "lamp")]},
    {"name": "Harbour", "centre": (-24.0, -13.0),
     "slots": [slot("B1", S2, default=True, unlocks=["B2", "B3"], predefined=["b2", "b7"]),
               slot("B2", S1, unlocks=["B4"]),
               slot("B3", S4, unlocks=["E1"]),
               slot("B4", S3, milestone=2)],
     "grids": [grid(GS, 5, 4, "Suburb"),
               grid(GN, 5, 5, "Town", excluded=[(0, 4)]),
               grid(GES, 2, 6, "Suburb"),
               grid(GWN, 2, 4, "Suburb")],
     "lines": [line(MIDDLE, 1.0, "lamp"), line(SOUTH_EDGE, 3.0, "tree")]},
    {"name": "Market", "centre": (24.0, -13.0),
     "slots": [slot("C1", S1, milestone=1, unlocks=["C2", "C3"], predefined=["b7", "b8"]),
               slot("C2", S2),
               slot("C3", S3, unlocks=["C4", "F1"]),
               slot("C4", S4, milestone=3)],
     "grids": [grid(GS, 6, 4, "Town"),
               grid(GN, 6, 5, "Downtown", excluded=[(0, 4), (5, 4)], evo={(2, 2): 2, (3, 2): 2}),
               grid(GWS, 2, 5, "Suburb"),
               grid(GES, 2, 4, "Town"),
               grid(GEN, 2, 3, "Suburb")],
     "lines": [line(MIDDLE, 2.0, "tree"), line(SOUTH_EDGE, 4.0, "flowers")]},
    {"name": "Parkside", "centre": (0.0, 13.0),
     "slots": [slot("D1", S1, milestone=2, unlocks=["D2", "D3"], predefined=["b5", "b3"]),
               slot("D2", S2, unlocks=["D4"]),
               slot("D3", S3, milestone=3),
               slot("D4", S4, milestone=4)],
     "grids": [grid(GS, 4, 5, "Suburb"),
               grid(GN, 6, 5, "Downtown", excluded=[(0, 0), (5, 4)], evo={(2, 2): 2, (3, 2): 3}),
               grid(GWN, 2, 6, "Town"),
               grid(GES, 2, 5, "Suburb", excluded=[(0, 4)])],
     "lines": [line(MIDDLE, 1.0, "flowers"), line(NORTH_EDGE, 5.0, "tree")]},
    {"name": "Hillside", "centre": (-24.0, 13.0),
     "slots": [slot("E1", S2, milestone=3, unlocks=["E2", "E3"]),
               slot("E2", S1),
               slot("E3", S4, unlocks=["E4"]),
               slot("E4", S3, milestone=5)],
     "grids": [grid(GS, 5, 3, "Suburb"),
               grid(GN, 4, 4, "Town", evo={(1, 1): 2}),
               grid(GWS, 2, 4, "Suburb"),
               grid(GEN, 2, 6, "Town"),
               grid(GWN, 2, 3, "Suburb")],
     "lines": [line(MIDDLE, 3.0, "tree"), line(NORTH_EDGE, 6.0, "lamp")]},
    {"name": "Industry", "centre": (24.0, 13.0),
     "slots": [slot("F1", S1, milestone=4, unlocks=["F2", "F3"], predefined=["b6", "b8"]),
               slot("F2", S2, unlocks=["F4"]),
               slot("F3", S3, milestone=5),
               slot("F4", S4, milestone=6)],
     "grids": [grid(GS, 6, 3, "Town"),
               grid(GN, 5, 4, "Downtown", evo={(1, 1): 3, (2, 1): 3, (1, 2): 2}),
               grid(GES, 2, 5, "Town"),
               grid(GWN, 2, 5, "Suburb", excluded=[(1, 0)])],
     "lines": [line(MIDDLE, 4.0, "lamp"), line(NORTH_EDGE, 7.0, "tree")]},
]

# --------------------------------------------------------------------------------------------
# JSON writing: compact, stable, one primitive per line.
# --------------------------------------------------------------------------------------------


def dumps(value, indent=0, width=110):
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    inner = " " * (indent + 1)
    if isinstance(value, list):
        items = [inner + dumps(v, indent + 1, width) for v in value]
        return "[\n" + ",\n".join(items) + "]"
    items = [inner + json.dumps(k) + ": " + dumps(v, indent + 1, width) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "}"


class Writer:
    def __init__(self, check, content=CONTENT):
        self.check = check
        self.content = content  # where "content/..." paths go
        self.changed = []
        self.written = set()

    def write(self, relative, value=None, text=None):
        parts = relative.split("/", 1)
        path = os.path.join(self.content, parts[1]) if parts[0] == "content" else os.path.join(ROOT, relative)
        body = text if text is not None else dumps(value) + "\n"
        self.written.add(os.path.normpath(path))
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == body:
            return
        self.changed.append(relative)
        if not self.check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(body)


# Texts floating over the world get a dark outline, so they read on grass, roofs and sea alike.
TEXT_OUTLINE = {"m_outlineColor": [0.07, 0.08, 0.12, 0.9], "m_outlineWidth": 3}


def world_text(value, size, color="#FFFFFF", width=400):
    fields = {"m_text": value, "m_fontSize": size, "m_alignment": "MiddleCenter", "m_color": color,
              "m_raycastTarget": False, "m_wrapping": False}
    fields.update(TEXT_OUTLINE)
    return [{"type": "RectTransform", "fields": {"m_sizeDelta": [width, size * 2]}},
            {"type": "Text", "fields": fields}]


def floating_message(name, size, color="#FFFFFF", duration=2, rise=0.4, show_on_start=False, width=400):
    popup = {"m_root": 1, "m_text": 2, "m_durationTotal": duration, "m_movementDistance": rise}
    if show_on_start:
        popup["m_showOnStart"] = True
    return {"objects": [{"id": 1, "name": name,
                         "components": [{"type": "WorldSpaceTextMessagePopup", "fields": popup}],
                         "children": [{"id": 2, "name": "Label", "components": world_text("", size, color, width)}]}]}


def template(name, primitives, extra_children=None):
    obj = {"name": name, "components": [{"type": "MeshShape", "fields": {"m_primitives": primitives}}]}
    if extra_children:
        obj["children"] = extra_children
    return {"objects": [obj]}


def colour(rgb):
    return [round(c / 255.0, 4) for c in rgb] + [1.0]


# --------------------------------------------------------------------------------------------
# Content assets and templates.
# --------------------------------------------------------------------------------------------


def building_template_path(bid, stage):
    return "Buildings/%s/Stage%d" % (bid, stage)


def write_buildings(w):
    paths = []
    for bid, title, rgb, icon, car, builder in BUILDINGS:
        for stage in range(STAGES):
            w.write("content/templates/%s.json" % building_template_path(bid, stage),
                    template("%s %d" % (title, stage), builder(stage)))
        fields = {"buildingId": bid, "title": title, "starIconColor": colour(rgb), "buildingIcon": icon,
                  "carTextIconName": car}
        if bid in SERVICE_CARS:
            fields["carPrefab"] = car_template_path(SERVICE_CARS[bid][0])
        fields["visualPrefabs"] = [building_template_path(bid, s) for s in range(STAGES)]
        w.write("content/resources/Buildings/%s.json" % bid, {"type": "BuildingConfig", "fields": fields})
        paths.append("Buildings/%s" % bid)
    fields = dict(ECONOMY)
    fields["evolutions"] = EVOLUTIONS
    w.write("content/resources/Economy/BuildingsEvolutionConfig.json",
            {"type": "BuildingsEvolutionConfig", "fields": fields})
    w.write("content/resources/AllBuildingsConfig.json", {"type": "AllBuildingsConfig", "fields": {
        "buildings": paths, "evolutionConfig": "Economy/BuildingsEvolutionConfig"}})


def house_template_path(name, level, evo):
    return "Houses/%s/L%d_E%d" % (name, level, evo)


def write_houses(w):
    for key, ((bx, by, h), variants) in BURNT.items():
        paths = []
        for v in range(variants):
            path = "Houses/Burnt/%s%d" % (key, v + 1)
            w.write("content/templates/%s.json" % path, template("Burnt %s %d" % (key, v + 1), burnt(bx, by, h, v)))
            paths.append(path)
        w.write("content/resources/Houses/Burnt%s.json" % key,
                {"type": "BurntHouseConfig", "fields": {"variants": paths}})
    for name, size, levels, rotations, builder in HOUSES:
        visuals = []
        for level in levels:
            prefabs = []
            for evo in range(1, len(EVOLUTIONS) + 1):
                path = house_template_path(name, level, evo)
                w.write("content/templates/%s.json" % path, template("%s L%d E%d" % (name, level, evo),
                                                                      builder(level, evo)))
                prefabs.append(path)
            visuals.append({"level": level, "visualPrefabs": prefabs})
        w.write("content/resources/Houses/%s.json" % name, {"type": "HouseConfig", "fields": {
            "blockSize": {"x": size[0], "y": size[1], "z": size[2]},
            "allowedRotationFixed": True, "allowedRotationFixedOptions": rotations,
            "burntVisuals": "Houses/Burnt%s" % HOUSE_BURNT[name], "visuals": visuals}})
    for name, grid_content in GRID_CONTENTS.items():
        w.write("content/resources/HouseGrids/%s.json" % name, {"type": "HouseGridContent", "fields": {
            "minInfluenceMultiplier": list(grid_content["min"]), "maxInfluenceMultiplier": list(grid_content["max"]),
            "gizmosColor": grid_content["color"], "upgradeCheckTimerRange": [6, 12],
            "upgradeAnimationDelayRange": [0.2, 2.5],
            "allowedConfigs": [{"config": "Houses/%s" % k, "limit": lim} for k, lim in grid_content["allowed"]]}})
    # The empty cell: a patch of lawn, shown until the cell gets a house.
    # The visual shows the lawn until the cell gets a house, then a yard under the house's model.
    # Each cell also carries its fire: the fire logic, the flames (hidden until it burns) and the
    # smoke over a ruin.
    w.write("content/templates/Houses/HouseSlot.json", {"objects": [{"id": 1, "name": "HouseSlot", "components": [
        {"type": "HouseSlot", "id": 2, "fields": {}},
        {"type": "BurningHouseLogic", "id": 6, "fields": dict(HOUSE_FIRE, m_houseSlot=2, m_visuals=7)},
        {"type": "BurningVisuals", "id": 7, "fields": {
            "m_burning": 8, "m_fireStoppedSound": "FireOut", "m_smoke": 11, "m_minVisualIntensity": 0.35,
            "m_maxVisualIntensity": 1.0, "m_fireIncreaseSpeed": 0.6}},
        {"type": "HouseSlotVisual", "fields": {"m_houseSlot": 2, "m_burningHouseLogic": 6, "m_emptyBuildingMarker": 3,
                                               "m_nonEmptyBuildingMarker": 4, "m_buildingContainer": 5}}],
        "children": fire_children() + [
            {"id": 3, "name": "Lawn", "components": [{"type": "MeshShape", "fields": {
                "m_primitives": [quad([0, 0.012, 0], [1.1, 0, 1.1], "#8BC34A")]}}]},
            {"id": 4, "name": "Yard", "active": False, "components": [{"type": "MeshShape", "fields": {
                "m_primitives": [quad([0, 0.012, 0], [1.15, 0, 1.15], "#C5B99A")]}}]},
            {"id": 5, "name": "Model"}]}]})
    # The rising "+N" over a grid whose population grew.
    w.write("content/templates/UI/PopulationMessage.json", floating_message("Population Message", 28))
    # The answer to a tap on a slot that waits for a milestone: what opens it, and the population now.
    w.write("content/templates/UI/LockedSlotMessage.json",
            floating_message("Locked Slot Message", 34, duration=2.5, width=680))
    # The collected offline income, over the middle of the screen; it shows itself once placed.
    w.write("content/templates/UI/CoinsMessage.json",
            floating_message("Coins Message", 60, color="#FFD54F", duration=1.6, rise=0.8, show_on_start=True))
    w.write("content/resources/Population/PopulationConfig.json", {"type": "PopulationConfig", "fields": {
        "populationBase": POPULATION["populationBase"],
        "populationPerHouseLevel": POPULATION["populationPerHouseLevel"],
        "milestones": [{"populationRequired": m} for m in POPULATION["milestones"]]}})


DECORATIONS = {
    "tree": (1.6, lambda i: tree(0, 0, 1.0 + 0.15 * (i % 3), "#388E3C" if i % 2 else "#4CAF50")),
    "lamp": (2.0, lambda i: [cyl([0, 0.45, 0], [0.06, 0.9, 0.06], "#455A64", 6),
                             box([0, 0.93, 0], [0.18, 0.08, 0.18], "#FFE082")]),
    "flowers": (1.2, lambda i: [disc([0, 0.02, 0], [0.6, 0, 0.6], "#6D4C41", 8),
                                pyr([0, 0.12, 0], [0.4, 0.2, 0.4],
                                    ["#E91E63", "#FFC107", "#9C27B0"][i % 3])]),
}


# --------------------------------------------------------------------------------------------
# Roads and traffic: the road graph, the segment template, the cars and the parkings.
# --------------------------------------------------------------------------------------------
# Every district has a loop of streets around its middle strip, close enough to its four slots
# that a new building's road influence reaches the nearest corners; a spur at each end of the
# loop's south side leads out to the avenues in the corridors (x = -12, 12) or to the coast roads
# (x = -35.2, 35.2), which run north-south and end in the city's entries. The spurs meet the
# avenues level with a slot row, where the slots' influence reaches once they have earned stars.
AVENUES_X = (-12.0, 12.0)
COAST_X = (-35.2, 35.2)  # clear of the woods, which start at |x| = 36
AVENUE_Z = (-34.0, -18.2, -7.8, 7.8, 18.2, 34.0)  # slot rows, and the entries at the coast
COAST_Z = (-25.0, -18.2, -7.8, 7.8, 18.2, 25.0)
LOOP_X, LOOP_Z = 5.8, 2.2   # corners of a district's loop (local), beside its slots
LOOP_MID_X = 3.4            # the loop's middle nodes
SPUR_Z = -1.5               # the spurs run between the outer house columns
SPUR_NEAR_X, SPUR_END_X = 7.0, 10.6
# The first slots of the city (A1 and B1) stand at the ends of these; they are built from the start.
DEFAULT_ROAD_NODES = ("A BL", "A W1", "A W", "Avenue W 1", "B E", "B E1", "B BR")
ROAD_HALF_WIDTH = 0.35  # of the widest look, for the layout check
# One line per look of a segment: (level, name, width, colour, height above the ground, speed).
ROAD_LOOKS = [
    (1, "Dirt Track", 0.42, "#C9A66B", 0.006, 3.0),
    (2, "Paved Road", 0.56, "#8A8A86", 0.007, 2.5),
    (3, "Avenue", 0.7, "#4E5257", 0.008, 2.5),
    (3, "Avenue Centre Line", 0.05, "#F2F2EE", 0.009, 2.5),
]
# Cars drive faster on evolved roads.
CAR_SPEED_COEFFICIENTS = [{"level": 1, "value": 1.0}, {"level": 2, "value": 1.3}, {"level": 3, "value": 1.6}]
PARKING = {"z": 2.05, "height": 0.016, "first": -0.53, "spacing": 0.53, "depth": 0.8}


def district_code(d):
    return d["slots"][0][0][0]  # "A1" -> "A"


def road_network():
    """Nodes {name: (x, z)} in scene order and links [(a, b)], each pair once, for every island copy
    (a copy's names end in its number; the islands' networks are not joined)."""
    nodes, links = {}, []

    def node(name, x, z):
        nodes[name] = (round(x, 3), round(z, 3))
        return name

    def chain(names):
        links.extend(zip(names, names[1:]))

    for k, ox in enumerate(island_offsets()):
        suffix = island_suffix(k)
        for side, x in zip("WE", AVENUES_X):
            chain([node("Avenue %s %d%s" % (side, i, suffix), x + ox, z) for i, z in enumerate(AVENUE_Z)])
        for side, x in zip("WE", COAST_X):
            chain([node("Coast %s %d%s" % (side, i, suffix), x + ox, z) for i, z in enumerate(COAST_Z)])
        for d in DISTRICTS:
            c, (cx, cz) = district_code(d), d["centre"]
            cx += ox
            bottom = [node("%s %s%s" % (c, n, suffix), cx + dx, cz - LOOP_Z)
                      for n, dx in (("BL", -LOOP_X), ("BML", -LOOP_MID_X), ("BMR", LOOP_MID_X), ("BR", LOOP_X))]
            top = [node("%s %s%s" % (c, n, suffix), cx + dx, cz + LOOP_Z)
                   for n, dx in (("TL", -LOOP_X), ("TML", -LOOP_MID_X), ("TMR", LOOP_MID_X), ("TR", LOOP_X))]
            chain(bottom)
            chain(top)
            links += [(bottom[0], top[0]), (bottom[-1], top[-1])]
            row_z = cz - 5.2  # the row of the district's first two slots
            for side, sign in (("W", -1), ("E", 1)):
                near = node("%s %s1%s" % (c, side, suffix), cx + sign * SPUR_NEAR_X, cz + SPUR_Z)
                end = node("%s %s%s" % (c, side, suffix), cx + sign * SPUR_END_X, cz + SPUR_Z)
                links += [(bottom[0] if sign < 0 else bottom[-1], near), (near, end)]
                outer_x = cx - ox + sign * 12.0
                road = "Avenue" if any(abs(outer_x - a) < 0.5 for a in AVENUES_X) else "Coast"
                xs = AVENUES_X if road == "Avenue" else COAST_X
                zs = AVENUE_Z if road == "Avenue" else COAST_Z
                line_side = "W" if min(xs, key=lambda a: abs(a - outer_x)) < 0 else "E"
                i = min(range(len(zs)), key=lambda j: abs(zs[j] - row_z))
                links.append((end, "%s %s %d%s" % (road, line_side, i, suffix)))
    return nodes, links


def island_suffix(k):
    return "" if k == 0 else " %d" % (k + 1)


def default_road_nodes():
    return {n + island_suffix(k) for k in range(len(island_offsets())) for n in DEFAULT_ROAD_NODES}


def wheel(x, z, r=0.1):
    return prim("cylinder", [x, r / 2, z], [r, 0.06, r], "#263238", [0, 0, 90], sides=8)


def car_body(length, width, colour, cabin="#9FD3F0", roof=None, cabin_len=None, cabin_z=-0.03, lights=True):
    half_l, half_w = length / 2, width / 2
    parts = [box([0, 0.11, 0], [width, 0.12, length], colour),
             box([0, 0.215, cabin_z], [width - 0.04, 0.09, cabin_len or length * 0.55], cabin),
             box([0, 0.265, cabin_z], [width - 0.06, 0.02, (cabin_len or length * 0.55) - 0.04], roof or colour)]
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(wheel(sx * (half_w - 0.01), sz * (half_l - 0.13)))
    if lights:
        parts += [box([sx * (half_w - 0.07), 0.13, half_l], [0.06, 0.03, 0.02], "#FFF59D") for sx in (-1, 1)]
    return parts


def car_sedan():
    return car_body(0.62, 0.32, "#26A69A")


def car_hatchback():
    return car_body(0.52, 0.3, "#7E57C2", cabin_len=0.32, cabin_z=-0.06)


def car_pickup():
    return (car_body(0.66, 0.32, "#EF6C00", cabin_len=0.22, cabin_z=0.1) +
            [box([0, 0.2, -0.18], [0.3, 0.06, 0.26], "#5D4037")])


def car_fire_engine():
    return (car_body(0.82, 0.34, "#D84333", cabin="#F5F5F5", cabin_len=0.22, cabin_z=0.26) +
            [box([0, 0.22, -0.1], [0.3, 0.1, 0.5], "#B71C1C"),
             box([0.07, 0.3, -0.1], [0.04, 0.03, 0.56], "#ECEFF1"), box([-0.07, 0.3, -0.1], [0.04, 0.03, 0.56], "#ECEFF1"),
             box([0, 0.285, 0.3], [0.18, 0.04, 0.05], "#2196F3")])


def car_police():
    return (car_body(0.64, 0.32, "#F5F5F5", roof="#F5F5F5") +
            [box([0, 0.12, 0], [0.33, 0.06, 0.3], "#2F6FD6"),
             box([-0.05, 0.29, -0.03], [0.08, 0.04, 0.06], "#E53935"),
             box([0.05, 0.29, -0.03], [0.08, 0.04, 0.06], "#1E88E5")])


def car_builder():
    return (car_body(0.74, 0.34, "#F9A825", cabin_len=0.2, cabin_z=0.22) +
            [box([0, 0.23, -0.12], [0.32, 0.14, 0.42], "#E65100"), box([0, 0.305, 0.22], [0.1, 0.03, 0.06], "#FF9800")])


def car_delivery():
    return (car_body(0.7, 0.34, "#FAFAFA", cabin_len=0.18, cabin_z=0.24) +
            [box([0, 0.26, -0.08], [0.34, 0.22, 0.5], "#FAFAFA"),
             box([0, 0.24, -0.08], [0.35, 0.05, 0.5], "#E4572E")])


REGULAR_CARS = [("Sedan", car_sedan, 2.0), ("Hatchback", car_hatchback, 2.2), ("Pickup", car_pickup, 1.8)]
# The car each service building keeps in its parking, by building id.
SERVICE_CARS = {"b1": ("FireEngine", car_fire_engine), "b2": ("PoliceCar", car_police),
                "b6": ("BuilderTruck", car_builder), "b7": ("DeliveryVan", car_delivery)}


def car_template(name, primitives, speed, regular, kind=None):
    components = [
        {"type": "Car", "id": 2, "fields": {"m_speed": speed, "m_badRoadCoefficient": 0.3,
                                            "m_roadSpeedCoefficients": CAR_SPEED_COEFFICIENTS}},
        {"type": "CarVisual", "fields": {"m_car": 2, "m_mainTransform": 3, "m_visual": 4}}]
    body_children = [{"id": 4, "name": "Model", "components": [{"type": "MeshShape", "fields": {"m_primitives": primitives}}]}]
    if regular:
        components.append({"type": "RegularCar", "fields": {"m_car": 2, "m_spawnTime": 1}})
    else:
        car_kind, car_fields, extra = service_car_parts(kind)
        components.append({"type": car_kind, "fields": dict({"m_spawnTime": 1}, **car_fields)})
        body_children += extra
    return {"objects": [{"id": 1, "name": name, "components": components, "children": [
        {"id": 3, "name": "Body", "scale": 1.25, "children": body_children}]}]}


def car_template_path(name):
    return "Cars/%s" % name


def write_traffic(w):
    looks = []
    for i, (level, name, width, rgb, height, speed) in enumerate(ROAD_LOOKS):
        looks.append({"id": 10 + i, "name": name, "active": False, "components": [
            {"type": "LineRenderer", "fields": {"m_startWidth": width, "m_endWidth": width,
                                                "m_startColor": rgb, "m_endColor": rgb}},
            {"type": "RoadLineVisual", "fields": {"m_connection": 1, "m_showSpeed": speed, "m_height": height}}]})
    w.write("content/templates/Roads/Segment.json", {"objects": [{"id": 1, "name": "Road Segment", "components": [
        {"type": "RoadConnection", "fields": {
            "m_randomPause": [0, 0.4],
            "m_visuals": [{"level": look[0], "visual": 10 + i} for i, look in enumerate(ROAD_LOOKS)]}}],
        "children": looks}]})
    w.write("content/templates/Roads/Node.json", {"objects": [{"id": 1, "name": "Road Node", "components": [
        {"type": "RoadNode", "fields": {"m_links": []}}, {"type": "Crossroad", "fields": {"m_roadNode": 1}}]}]})
    for name, builder, speed in REGULAR_CARS:
        w.write("content/templates/%s.json" % car_template_path(name), car_template(name, builder(), speed, True))
    for bid, (name, builder) in SERVICE_CARS.items():
        w.write("content/templates/%s.json" % car_template_path(name), car_template(name, builder(), 2.0, False, bid))


def parking_object(sid, ids):
    renderer, visual = ids.take(), ids.take()
    x0 = PARKING["first"] - PARKING["spacing"] / 2
    return {"name": "Parking", "position": [0, PARKING["height"], PARKING["z"]], "components": [
        {"type": "LineRenderer", "id": renderer, "fields": {
            "m_useWorldSpace": False, "m_positions": [[x0, 0, 0], [x0, 0, 0]],
            "m_startWidth": PARKING["depth"], "m_endWidth": PARKING["depth"],
            "m_startColor": "#77736B", "m_endColor": "#77736B"}},
        {"type": "ParkingVisual", "id": visual, "fields": {
            "m_renderer": renderer, "m_placeWidth": PARKING["spacing"], "m_showDelay": 0.3, "m_showSpeed": 1.2}},
        {"type": "Parking", "fields": {"m_visual": visual, "m_buildingSlot": sid,
                                       "m_firstCarPosition": PARKING["first"],
                                       "m_parkingSpaceWidth": PARKING["spacing"]}}]}


def traffic_objects(ids):
    nodes, links = road_network()
    defaults = default_road_nodes()
    node_ids = {name: ids.take() for name in nodes}
    linked = {name: [] for name in nodes}
    for a, b in links:
        linked[a].append(node_ids[b])  # each node lists its own links; the game makes them symmetric
    children = []
    for name, (x, z) in nodes.items():
        children.append({"id": node_ids[name], "name": name, "position": r3([x, 0, z]), "components": [
            {"type": "RoadNode", "fields": {"m_links": linked[name],
                                            "m_isBuiltByDefault": name in defaults}},
            {"type": "Crossroad", "fields": {"m_roadNode": node_ids[name]}}]})
    segments, cars = ids.take(), ids.take()
    return [
        {"name": "Roads", "components": [{"type": "RoadsContainer", "fields": {"m_roadNodePrefab": "Roads/Node"}}],
         "children": children},
        {"name": "Traffic", "components": [
            {"type": "RoadConnectionBuilder", "fields": {"m_roadConnectionPrefab": "Roads/Segment",
                                                         "m_container": segments}},
            {"type": "RoutingManager", "fields": {}},
            {"type": "CarSpawner", "fields": {
                "m_carPrefabs": [car_template_path(n) for n, _, _ in REGULAR_CARS], "m_container": cars,
                "m_randomSpawnInterval": [2.5, 6], "m_maxCarsCount": 8}}],
         "children": [{"id": segments, "name": "RoadConnections"}, {"id": cars, "name": "Cars"}]},
    ]



# --------------------------------------------------------------------------------------------
# Incidents: fires, crimes, damaged roads, the coins they pay with, and what the service cars
# carry to handle them.
# --------------------------------------------------------------------------------------------
# The fire of every house (BurningHouseLogic): levels, times in seconds, the spread chance.
HOUSE_FIRE = {"m_maxFireLevel": 3, "m_timeToIncrease": [8, 12], "m_timeToDestroy": [14, 20],
              "m_timeToExtinguish": [1.5, 2.5], "m_timeToSpread": [8, 12], "m_probabilityToSpread": 0.2,
              "m_immunityTime": 120}
# How often incidents come: the chance per check by the number already running, how much more
# likely they get per extra service car, and the time between two checks.
FIRES = {"m_newFireProbability": [0.35, 0.15, 0.05], "m_carsMultiplier": 1.3, "m_newFireTime": [25, 50]}
CRIMES = {"m_newCrimeProbability": [0.35, 0.1], "m_carsMultiplier": 1.3, "m_newCrimeTime": [30, 60]}
CRIME = {"m_minSpeed": 0.45, "m_maxSegmentsToDestroy": 2, "m_waitTime": [5, 8], "m_destroyTime": [5, 8],
         "m_roadWidth": 0.5}
# A coin on the ground fades unpaid after this long (seconds).
COIN_LIFETIME = 300
# Per kind of service car: the state machine's tuning (times in seconds, ranges in world units).
SERVICE_TUNING = {
    "b1": ("FirefighterCar", {"m_randomWaitTimeInterval": [2, 4], "m_maxFiresPerMission": 2, "m_range": 1.1}),
    "b2": ("PoliceCar", {"m_randomWaitTimeInterval": [2, 4], "m_range": 1.2, "m_timeToStopTheCrime": [2, 3]}),
    "b6": ("BuilderCar", {"m_randomWaitTimeInterval": [3, 5], "m_maxBuildingsPerMission": 2,
                          "m_randomBuildTime": [3, 5], "m_range": -1}),
    "b7": ("DeliveryCar", {"m_randomWaitTimeInterval": [4, 8], "m_stayAtDestinationTime": 1.5}),
}
GOODS = ["Goods/Parcel", "Goods/Crate", "Goods/Groceries"]


def particles(colour, end_colour, size, end_size, speed, lifetime, rate, spread, gravity=0.0, radius=0.1,
              play=True, maximum=200):
    return {"type": "ParticleEmitter", "fields": {
        "m_startColor": colour, "m_endColor": end_colour, "m_fadeColor": True, "m_size": size, "m_endSize": end_size,
        "m_speed": speed, "m_lifetime": lifetime, "m_rate": rate, "m_spreadAngle": spread,
        "m_gravityModifier": gravity, "m_radius": radius, "m_playOnAwake": play, "m_maxParticles": maximum}}


UP = [-90, 0, 0]  # particles fly along +z: this turns them upwards


def fire_children():
    """The flames of a house (BurningEffect drives the particles and the flame model) and the smoke of a ruin."""
    return [
        {"id": 8, "name": "Fire", "active": False, "components": [
            {"type": "BurningEffect", "fields": {"m_particleSystem": 9, "m_flames": 10, "m_emissionPerSquare": 14,
                                                 "m_radiusPerSize": 0.3}}],
         "children": [
             {"id": 9, "name": "Flames Particles", "rotation": UP, "components": [
                 particles("#FFD54F", "#E5390000", 0.28, 0.06, 0.9, 0.9, 20, 18, radius=0.25)]},
             {"name": "Fire Smoke", "position": [0, 0.4, 0], "rotation": UP, "components": [
                 particles("#424242B0", "#9E9E9E00", 0.25, 0.6, 0.5, 2.4, 5, 15, radius=0.2)]},
             {"id": 10, "name": "Flames", "components": [{"type": "MeshShape", "fields": {"m_primitives": [
                 pyr([0, 0.22, 0], [0.5, 0.45, 0.5], "#F4511E"), pyr([0.12, 0.16, 0.08], [0.3, 0.32, 0.3], "#FB8C00"),
                 pyr([-0.12, 0.14, -0.06], [0.28, 0.28, 0.28], "#FB8C00"),
                 pyr([0, 0.2, 0], [0.24, 0.36, 0.24], "#FFD54F")]}}]}]},
        {"id": 11, "name": "Ruin Smoke", "active": False, "rotation": UP, "components": [
            particles("#616161A0", "#BDBDBD00", 0.2, 0.55, 0.35, 3.0, 3, 12, radius=0.25, play=False)]}]


def coin_model():
    return [cyl([0, 0, 0], [0.5, 0.09, 0.5], "#F9A825", 14), cyl([0, 0, 0], [0.36, 0.1, 0.36], "#FFD54F", 14)]


def coin_template(name, tappable, scale):
    components = [{"type": "Coin", "id": 2, "fields": {
        "m_animation": 3, "m_onCollectedEffect": 5, "m_messagePrefab": "UI/CoinMessage", "m_messageDelay": 0.35,
        "m_onCollectedFeedbacks": 6, "m_maxLifetime": COIN_LIFETIME if tappable else -1}}]
    if tappable:
        components.append({"type": "InputButtonMarker", "fields": {
            "m_clickRadius": 0.65, "m_clickCooldown": 0.05,
            "m_onClickEvent": [{"target": 2, "component": "Coin", "method": "OnCoinClicked"}]}})
    return {"objects": [{"id": 1, "name": name, "components": components, "children": [
        {"id": 3, "name": "Visual", "scale": scale, "components": [
            {"type": "GameplayIndicator", "fields": {"m_visualsRoot": 4, "m_movementDistance": 0.25 if tappable else 0.1,
                                                     "m_rotationDuration": 2.5}}],
         "children": [{"id": 4, "name": "Model", "position": [0, 0.35, 0], "rotation": [90, 0, 0], "components": [
             {"type": "MeshShape", "fields": {"m_primitives": coin_model()}}]}]},
        {"id": 5, "name": "Collected Effect", "active": False, "components": [
            particles("#FFE082", "#FFF8E100", 0.14, 0.02, 2.2, 0.6, 0, 70, gravity=0.4, radius=0.15, play=False),
            {"type": "FeedbackEffect", "id": 6, "fields": {"m_particles": 5, "m_burst": 18}}]}]}]}


def goods_template(name, primitives):
    return {"objects": [{"id": 1, "name": name, "components": [
        {"type": "DeliveryGoods", "fields": {"m_animation": 2, "m_onDeliveredEffect": 4}}], "children": [
        {"id": 2, "name": "Visual", "components": [
            {"type": "GameplayIndicator", "fields": {"m_visualsRoot": 3, "m_doRotate": False, "m_movementDistance": 0.06,
                                                     "m_movementDuration": 0.8, "m_appearanceDuration": 0.35}}],
         "children": [{"id": 3, "name": "Model", "components": [{"type": "MeshShape", "fields": {"m_primitives": primitives}}]}]},
        {"id": 4, "name": "Delivered Effect", "active": False, "rotation": UP, "components": [
            particles("#FFF59D", "#FFFFFF00", 0.1, 0.02, 1.2, 0.5, 30, 50, radius=0.1)]}]}]}


def service_car_parts(bid):
    """The kind, its fields and the extra children (roof marker, spray, feedback) of a service car."""
    kind, fields = SERVICE_TUNING[bid]
    fields = dict(fields)
    extra = [{"id": 20, "name": "Roof Marker", "position": [0, 0.42, -0.05]}]
    fields["m_coinMarker"] = 20
    if kind in ("BuilderCar", "DeliveryCar"):
        fields["m_coinPrefab"] = "Coins/CarCoin"
    if kind == "DeliveryCar":
        fields["m_deliveryGoods"] = GOODS
    if kind in ("FirefighterCar", "BuilderCar"):
        water = kind == "FirefighterCar"
        look = (("#4FC3F7", "#E1F5FEA0", 0.09, 0.05, 0.3, 55, 3, 45) if water else
                ("#FFB300", "#FF6F0000", 0.06, 0.02, 0.6, 35, 12, 60))
        c0, c1, size, end, gravity, rate, spread, angle = look
        fields["m_waterStream"] = 21
        extra.append({"name": "Water Stream" if water else "Work Sparks", "components": [
            {"type": "WaterStreamEffect", "id": 21, "fields": {
                "m_angle": angle, "m_particleSystem": 22, "m_splashesParticles": 24, "m_targetZone": 23,
                "m_waterSound": 25}},
            {"type": "AudioSource", "id": 25, "fields": {
                "m_clip": "water" if water else "repair", "m_loop": True, "m_playOnAwake": False,
                "m_volume": 0.3 if water else 0.25}}],
            "children": [
                {"id": 22, "name": "Nozzle", "position": [0, 0.36, 0.12], "components": [
                    particles(c0, c1, size, end, 3.0, 0.8, rate, spread, gravity=gravity, radius=0.02, play=False,
                              maximum=300)]},
                {"id": 23, "name": "Target Zone", "children": [
                    {"id": 24, "name": "Splashes", "rotation": UP, "components": [
                        particles("#E1F5FE" if water else "#FFE082", "#FFFFFF00", 0.08, 0.02, 1.0, 0.4, 25, 60,
                                  gravity=1.0, radius=0.2, play=False)]}]}]})
    if kind == "PoliceCar":
        fields["m_stopCrimeFeedback"] = 26
        extra.append({"id": 27, "name": "Stop Feedback", "position": [0, 0.5, 0], "rotation": UP, "components": [
            particles("#2979FF", "#FF174400", 0.16, 0.04, 1.5, 0.7, 0, 60, radius=0.1, play=False),
            {"type": "FeedbackEffect", "id": 26, "fields": {"m_particles": 27, "m_burst": 24, "m_sound": "CrimeStopped"}}]})
    return kind, fields, extra


def crime_template():
    skin, hoodie, legs, mask = "#F1C27D", "#6A1B9A", "#263238", "#212121"
    figure = [box([0.07, 0.13, 0], [0.08, 0.26, 0.09], legs), box([-0.07, 0.13, 0], [0.08, 0.26, 0.09], legs),
              box([0, 0.4, 0], [0.26, 0.3, 0.16], hoodie), box([0.17, 0.4, 0.03], [0.07, 0.24, 0.07], hoodie),
              box([-0.17, 0.44, 0.06], [0.07, 0.07, 0.26], hoodie),  # an arm raised with a crowbar
              box([-0.17, 0.5, 0.2], [0.03, 0.22, 0.03], "#90A4AE"),
              box([0, 0.64, 0], [0.17, 0.17, 0.17], skin), box([0, 0.66, 0.075], [0.18, 0.05, 0.04], mask),
              box([0, 0.74, 0], [0.19, 0.05, 0.19], hoodie)]
    return {"objects": [{"id": 1, "name": "Crime", "components": [
        {"type": "Crime", "fields": dict(CRIME, m_effectsRoot=3, m_effectsParticles=[4], m_figure=2)}], "children": [
        {"id": 2, "name": "Figure", "scale": 1.3, "components": [{"type": "MeshShape", "fields": {"m_primitives": figure}}]},
        {"id": 3, "name": "Effects", "position": [0, 1.15, 0], "children": [
            {"id": 4, "name": "Anger", "rotation": UP, "components": [
                particles("#FF1744", "#FF910000", 0.12, 0.03, 0.6, 0.6, 8, 35, radius=0.12)]},
            {"name": "Alert", "components": [{"type": "MeshShape", "fields": {"m_primitives": [
                box([0, 0.12, 0], [0.07, 0.2, 0.07], "#FF1744"), box([0, -0.06, 0], [0.07, 0.07, 0.07], "#FF1744")]}}]}]}]}]}


def write_incidents(w):
    w.write("content/templates/Coins/Coin.json", coin_template("Coin", True, 1.0))
    w.write("content/templates/Coins/CarCoin.json", coin_template("Car Coin", False, 0.7))
    # The rising text of a collected coin: the coin symbol and the amount, outlined so it reads over
    # white roofs.
    w.write("content/templates/UI/CoinMessage.json", {"objects": [{"id": 1, "name": "Coin Message",
        "components": [{"type": "WorldSpaceTextMessagePopup", "fields": {"m_root": 1, "m_text": 2}}],
        "children": [{"id": 2, "name": "Label", "components": world_text("", 44, "#FFD54F", 300)}]}]})
    w.write("content/templates/Goods/Parcel.json", goods_template("Parcel", [
        box([0, 0.08, 0], [0.22, 0.16, 0.22], "#A1887F"), box([0, 0.08, 0], [0.23, 0.03, 0.23], "#FFF176")]))
    w.write("content/templates/Goods/Crate.json", goods_template("Crate", [
        box([0, 0.09, 0], [0.24, 0.18, 0.24], "#8D6E63"), box([0, 0.18, 0], [0.26, 0.02, 0.26], "#6D4C41")]))
    w.write("content/templates/Goods/Groceries.json", goods_template("Groceries", [
        box([0, 0.07, 0], [0.22, 0.14, 0.18], "#66BB6A"), box([0.04, 0.17, 0], [0.08, 0.08, 0.08], "#EF5350"),
        box([-0.05, 0.16, 0.02], [0.07, 0.07, 0.07], "#FFCA28")]))
    # A damaged segment: a dark crack over the road, and the roadwork cone the builder's work follows.
    w.write("content/templates/Roads/Damage.json", {"objects": [{"id": 1, "name": "Damaged Road", "components": [
        {"type": "LineRenderer", "id": 2, "fields": {"m_startWidth": 0.3, "m_endWidth": 0.3,
                                                     "m_startColor": "#3E2723", "m_endColor": "#3E2723"}},
        {"type": "DamagedRoad", "fields": {"m_lineRenderer": 2, "m_showSpeed": 1.5, "m_marker": 3,
                                           "m_onExpandingFeedback": 4}},
        {"type": "FeedbackEffect", "id": 4, "fields": {"m_sound": "RoadDamaged"}}], "children": [
        {"id": 3, "name": "Repair Marker", "components": [{"type": "MeshShape", "fields": {"m_primitives": [
            pyr([0, 0.14, 0], [0.16, 0.28, 0.16], "#FF6D00"), box([0, 0.015, 0], [0.2, 0.03, 0.2], "#FF6D00"),
            box([0, 0.13, 0], [0.1, 0.04, 0.1], "#FAFAFA")]}}]}]}]})
    w.write("content/templates/Crimes/Crime.json", crime_template())


def incident_objects(ids):
    coins, crimes, damaged = ids.take(), ids.take(), ids.take()
    siren, siren_source, fire_source = ids.take(), ids.take(), ids.take()
    return [{"name": "Incidents", "components": [
        {"type": "CoinSpawner", "fields": {"m_coinPrefab": "Coins/Coin", "m_container": coins}},
        {"type": "FiresManager", "fields": dict(FIRES, m_firefighterSirenAudio=siren)},
        {"type": "DamagedRoadsManager", "fields": {"m_damagedRoadPrefab": "Roads/Damage", "m_container": damaged}},
        {"type": "CrimesManager", "fields": dict(CRIMES, m_crimePrefab="Crimes/Crime", m_container=crimes)}],
        "children": [
            {"id": coins, "name": "Coins"}, {"id": crimes, "name": "Crimes"}, {"id": damaged, "name": "DamagedRoads"},
            {"name": "Siren", "components": [
                {"type": "AudioSource", "id": siren_source, "fields": {
                    "m_clip": "siren", "m_loop": True, "m_playOnAwake": False, "m_volume": 0.22}},
                {"type": "FadeInOutAudioSource", "id": siren, "fields": {
                    "m_audioSource": siren_source, "m_durationFadeIn": 0.5, "m_durationFadeOut": 1.0}}]},
            {"name": "Fire Sound", "components": [
                {"type": "AudioSource", "id": fire_source, "fields": {
                    "m_clip": "fire", "m_loop": True, "m_playOnAwake": False, "m_volume": 0.4}},
                {"type": "BurningEffectAudio", "fields": {"m_fireSound": fire_source}}]}]}]


# --------------------------------------------------------------------------------------------
# The scene.
# --------------------------------------------------------------------------------------------


class Ids:
    def __init__(self):
        self.next = 1

    def take(self):
        value = self.next
        self.next += 1
        return value


def world_slots():
    out = []
    for d in districts():
        cx, cz = d["centre"]
        for sid, dx, dz, default, milestone, unlocks, predefined in d["slots"]:
            out.append({"id": sid, "x": cx + dx, "z": cz + dz, "dz": dz, "default": default,
                        "milestone": milestone, "ox": d["ox"],
                        "unlocks": unlocks, "predefined": predefined, "district": d["name"]})
    return out


def world_grids():
    out = []
    for d in districts():
        cx, cz = d["centre"]
        for i, (dx, dz, nx, nz, content, excluded, evo) in enumerate(d["grids"]):
            out.append({"name": "%s Grid %d" % (d["name"], i + 1), "x": cx + dx, "z": cz + dz, "nx": nx, "nz": nz,
                        "content": content, "excluded": excluded, "evo": evo, "district": d["name"],
                        "ox": d["ox"]})
    return out


def world_lines():
    out = []
    for d in districts():
        cx, cz = d["centre"]
        for i, (x0, z0, x1, z1, need, kind) in enumerate(d["lines"]):
            out.append({"name": "%s Line %d" % (d["name"], i + 1), "x0": cx + x0, "z0": cz + z0,
                        "x1": cx + x1, "z1": cz + z1, "need": need, "kind": kind, "ox": d["ox"]})
    return out


def grid_cells(g):
    excluded = {tuple(c) for c in g["excluded"]}
    for x in range(g["nx"]):
        for y in range(g["nz"]):
            if (x, y) not in excluded:
                yield (x, y), (g["x"] + x * CELL, g["z"] + y * CELL)


# The upgrade arrow: a flat shaft and head standing across the object's x axis.
ARROW = [box([0, 0.4, 0], [0.12, 0.8, 0.42], "#2E7D32"), roof([0, 1.2, 0], [0.14, 0.85, 1.2], "#66BB6A")]


def slot_object(slot, ids, slot_component_ids):
    tap, zone_cur, zone_prev = ids.take(), ids.take(), ids.take()
    locked, unlocked, built, container = ids.take(), ids.take(), ids.take(), ids.take()
    visual, arrow_anim, arrow_model, fx_level, fx_unlock = ids.take(), ids.take(), ids.take(), ids.take(), ids.take()
    requirement = ids.take()
    sid = slot_component_ids[slot["id"]]
    fields = {"m_slotId": slot["id"], "m_isUnlockedByDefault": slot["default"],
              "m_milestoneRequired": slot["milestone"],
              "m_unlocksOtherSlots": [slot_component_ids[u] for u in slot["unlocks"]],
              "m_predefinedOptions": ["Buildings/%s" % b for b in slot["predefined"]],
              "m_input": tap}

    def zone(zid, name):
        return {"name": name, "rotation": [90, 0, 0], "position": [0, 0.03, 0], "components": [
            {"type": "LineRenderer", "fields": {"m_useWorldSpace": False, "m_loop": True, "m_startWidth": 0.12,
                                                "m_endWidth": 0.12}},
            {"type": "BuildingSlotInfluenceZoneVisual", "id": zid, "fields": {"m_dotsPerRadius": 10}}]}

    # Buildings face +z in their models: the north row is turned to face the district's middle strip.
    turn = [0, 180, 0] if slot["dz"] > 0 else [0, 0, 0]
    return {"name": "Slot %s" % slot["id"], "position": r3([slot["x"], 0, slot["z"]]), "rotation": turn,
            "components": [
        {"type": "BuildingSlot", "id": sid, "fields": fields},
        {"type": "BuildingSlotInfluenceZoneLogic", "fields": {
            "m_buildingSlot": sid, "m_zoneVisualCurrent": zone_cur, "m_zoneVisualPrevious": zone_prev,
            "m_zoneColorCurrent": [0, 0, 0, 0.5], "m_zoneColorPrevious": [0, 0, 0, 0.25]}},
        {"type": "BuildingSlotVisual", "id": visual, "fields": {
            "m_buildingSlot": sid, "m_buildingMarkerLocked": locked, "m_buildingMarkerUnlocked": unlocked,
            "m_buildingMarkerBuilt": built, "m_buildingContainer": container,
            "m_populationConfig": "Population/PopulationConfig", "m_populationRequiredText": requirement,
            "m_lockedMessagePrefab": "UI/LockedSlotMessage", "m_lockedMessageHeight": 3.6,
            "m_onUnlockedEffect": fx_unlock, "m_onLeveledEffect": fx_level}}],
        "children": [
            {"name": "Plot", "components": [{"type": "MeshShape", "fields": {"m_primitives": [
                quad([0, 0.015, 0], [SLOT_PAD * 2, 0, SLOT_PAD * 2], "#CFC6B4")]}}]},
            # Shown by the slot's visual: waiting for a milestone, open, or built on.
            # While locked it names the population that opens it.
            {"id": locked, "name": "Marker Locked", "active": False, "components": [{"type": "MeshShape", "fields": {
                "m_primitives": [quad([0, 0.02, 0], [SLOT_PAD * 2 - 0.3, 0, SLOT_PAD * 2 - 0.3], "#9E9E9E"),
                                 pyr([0, 0.25, 0], [0.5, 0.45, 0.5], "#757575")]}}],
             "children": [{"id": requirement, "name": "Requirement", "position": [0, 1.0, 0],
                           "components": world_text("", 32)}]},
            {"id": unlocked, "name": "Marker Unlocked", "active": False, "components": [{"type": "MeshShape",
                "fields": {"m_primitives": [
                    disc([0, 0.02, 0], [SLOT_PAD * 2 - 0.3, 0, SLOT_PAD * 2 - 0.3], "#43A047", 24),
                    disc([0, 0.025, 0], [SLOT_PAD * 2 - 0.7, 0, SLOT_PAD * 2 - 0.7], "#A8D08D", 24)]}}]},
            {"id": built, "name": "Marker Built", "active": False, "components": [{"type": "MeshShape", "fields": {
                "m_primitives": [quad([0, 0.02, 0], [SLOT_PAD * 2 - 0.3, 0, SLOT_PAD * 2 - 0.3], "#BDB5A6")]}}]},
            {"id": container, "name": "Building"},
            {"name": "Upgrade Arrow", "position": [0, 3, 0], "components": [
                # It bobs but does not spin: turning, the flat arrow would show its edge.
                {"type": "GameplayIndicator", "id": arrow_anim, "fields": {"m_visualsRoot": arrow_model,
                                                                           "m_doRotate": False}},
                {"type": "BuildingUpgradeIndicator", "fields": {
                    "m_building": sid, "m_buildingVisual": visual, "m_animation": arrow_anim,
                    "m_verticalOffset": 1.2}}],
             # Turned to face the camera (the rig looks along the 45 degree diagonal), so it reads as an
             # arrow, not as a pyramid seen from above.
             "children": [{"id": arrow_model, "name": "Arrow", "rotation": [0, -45 - turn[1], 0],
                           "components": [{"type": "MeshShape", "fields": {"m_primitives": ARROW}}]}]},
            {"id": fx_level, "name": "Levelled Effect", "position": [0, 0.3, 0], "rotation": [-90, 0, 0],
             "components": [{"type": "ParticleEmitter", "fields": {
                 "m_playOnAwake": False, "m_rate": 0, "m_radius": 1.2, "m_speed": 2.5, "m_lifetime": 0.7,
                 "m_size": 0.12, "m_gravityModifier": 0.3, "m_startColor": "#FFD54F", "m_maxParticles": 40}}]},
            {"id": fx_unlock, "name": "Unlocked Effect", "position": [0, 0.2, 0], "rotation": [-90, 0, 0],
             "components": [{"type": "ParticleEmitter", "fields": {
                 "m_playOnAwake": False, "m_rate": 0, "m_radius": 1.4, "m_speed": 1.5, "m_lifetime": 0.8,
                 "m_size": 0.1, "m_startColor": "#A5D6A7", "m_maxParticles": 40}}]},
            {"id": tap, "name": "Tap Target", "position": [0, 0.5, 0], "components": [
                {"type": "InputButtonMarker", "fields": {
                    "m_clickRadius": SLOT_PAD * 1.2,
                    "m_onClickEvent": [{"target": sid, "component": "BuildingSlot", "method": "OnBuildingPressed"}]}}]},
            zone(zone_cur, "Zone Current"), zone(zone_prev, "Zone Previous"),
            parking_object(sid, ids)]}


def grid_object(g, ids):
    container = ids.take()
    return {"name": g["name"], "position": r3([g["x"], 0, g["z"]]), "components": [{"type": "HouseGrid", "fields": {
        "m_gridSize": [g["nx"], g["nz"]], "m_gridCellSize": [CELL, CELL],
        "m_content": "HouseGrids/%s" % g["content"],
        "m_excludedCells": [list(c) for c in g["excluded"]],
        "m_evolutionRequired": [{"position": list(c), "evolutionNumber": n} for c, n in sorted(g["evo"].items())],
        "m_cellsContainer": container, "m_houseSlotPrefab": "Houses/HouseSlot"}}],
        "children": [{"id": container, "name": "Cells"}]}


def line_object(line, ids):
    dx, dz = line["x1"] - line["x0"], line["z1"] - line["z0"]
    length = math.hypot(dx, dz)
    spacing, builder = DECORATIONS[line["kind"]]
    count = max(2, int(length / spacing) + 1)
    decor = []
    for i in range(count):
        t = i / (count - 1)
        side = 0.55 if i % 2 == 0 else -0.55
        nx, nz = -dz / length * side, dx / length * side
        decor.append({"name": "%s %d" % (line["kind"].capitalize(), i + 1),
                      "position": r3([dx * t + nx, 0, dz * t + nz]),
                      "components": [{"type": "MeshShape", "fields": {"m_primitives": builder(i)}}]})
    lr, container = ids.take(), ids.take()
    return {"name": line["name"], "position": r3([line["x0"], 0, line["z0"]]), "components": [
        {"type": "LineRenderer", "id": lr, "fields": {"m_startWidth": 0.45, "m_endWidth": 0.45,
                                                       "m_startColor": "#D7C9A7", "m_endColor": "#D7C9A7"}},
        {"type": "DecorationLine", "fields": {"m_offset": r3([dx, dz]), "m_influenceToActivate": line["need"],
                                              "m_lineRenderer": lr, "m_decorContainer": container,
                                              "m_showSpeed": 3, "m_randomPause": [0, 0.5]}},
        {"type": "DecorationLineVisual", "fields": {"m_appearanceDuration": 0.4}}],
        "children": [{"id": container, "name": "Decorations", "children": decor}]}


def island_objects():
    hx, hz = ISLAND_HALF
    scenery = [
        disc([0, -0.04, 0], [2 * hx + 7, 0, 2 * hz + 7], "#E8D8A8", 28),
        disc([0, 0, 0], [2 * hx, 0, 2 * hz], "#7CB342", 28),
    ]
    for c in CORRIDORS:  # bare earth marks where the roads will run
        axis, centre, half = c
        if axis == "x":
            scenery.append(quad([centre, 0.005, 0], [2 * half, 0, 2 * hz - 6], "#A1887F"))
        else:
            scenery.append(quad([0, 0.005, centre], [2 * hx - 8, 0, 2 * half], "#A1887F"))
    rocks = [(-42, -10), (40, 14), (-30, 28), (30, -28), (0, 31), (-44, 8)]
    for i, (x, z) in enumerate(rocks):
        scenery.append(prim("pyramid", [x, 0.6, z], [2.2 + i % 2, 1.2 + 0.4 * (i % 3), 2.0], "#8D8D80",
                            [0, 30 * i, 0]))
    # Woods on the ring between the districts and the beach, clear of the corridors' ends.
    rng = random.Random(7)
    for i in range(220):
        a = rng.uniform(0, 2 * math.pi)
        k = rng.uniform(0.78, 0.93)
        x, z = math.cos(a) * hx * k, math.sin(a) * hz * k
        if any((c[0] == "x" and abs(x - c[1]) < c[2] + 2) or (c[0] == "z" and abs(z - c[1]) < c[2] + 2)
               for c in CORRIDORS):
            continue
        if abs(x) < 36 and abs(z) < 26:
            continue
        scenery += tree(x, z, rng.uniform(1.1, 1.8), rng.choice(["#2E7D32", "#388E3C", "#1B5E20"]))
    # A lighthouse on the west point and a pier below the harbour.
    lx, lz = -49.0, -6.0
    scenery += [cyl([lx, 0.2, lz], [1.6, 0.4, 1.6], "#9E9E9E", 10)]
    for j in range(4):
        scenery.append(cyl([lx, 0.4 + 0.6 * j + 0.3, lz], [1.0 - 0.08 * j, 0.6, 1.0 - 0.08 * j],
                           "#F5F5F5" if j % 2 == 0 else "#D32F2F", 10))
    scenery += [cyl([lx, 3.0, lz], [0.7, 0.4, 0.7], "#FFE082", 10), pyr([lx, 3.45, lz], [0.9, 0.5, 0.9], "#B71C1C")]
    px, pz = -30.0, -34.0
    scenery.append(box([px, 0.1, pz - 3.0], [1.6, 0.12, 8.0], "#8D6E63"))
    for j in range(5):
        scenery.append(cyl([px - 0.7, -0.2, pz - 6.5 + 1.6 * j], [0.18, 0.8, 0.18], "#5D4037", 6))
        scenery.append(cyl([px + 0.7, -0.2, pz - 6.5 + 1.6 * j], [0.18, 0.8, 0.18], "#5D4037", 6))
    reach = island_offsets()[-1]  # 0 (an int, so the shipped scene keeps its text) for one island
    objects = [
        {"name": "Water", "position": [reach / 2 if reach else 0, -0.3, 0], "components": [{"type": "MeshShape", "fields": {
            "m_primitives": [quad([0, 0, 0], [400 + reach, 0, 400], "#3A8FD0")]}}]},
        {"name": "Island", "components": [{"type": "MeshShape", "fields": {"m_primitives": scenery}}]},
    ]
    for k, ox in enumerate(island_offsets()[1:]):
        objects.append({"name": "Island %d" % (k + 2), "position": [ox, 0, 0], "components": [
            {"type": "MeshShape", "fields": {"m_primitives": scenery}}]})
    return objects


def look_object(ids, objects, camera):
    """Two looks of the city: skin 1 is the day (a first start always shows skin 1), skin 0 the evening."""
    named = {o["name"]: o for o in objects}
    for name in ("Sun", "Water", "Island"):
        named[name].setdefault("id", ids.take())
    grass = named["Island"]["components"][0]["fields"]["m_primitives"][0]["color"]
    copies = [o for o in objects if o["name"].startswith("Island ")]
    for o in copies:
        o.setdefault("id", ids.take())
    return {"name": "Look", "components": [
        {"type": "AmbientLightColorSkin", "fields": {"m_skins": ["#5A5478", "#D8DEE8"]}},
        {"type": "CameraBackgroundSkin", "fields": {"m_skins": ["#2B1E4F", "#3A8FD0"], "m_camera": camera}},
        {"type": "SceneLightSkin", "fields": {"m_skins": ["#F0A070", "#FFFFFF"], "m_light": named["Sun"]["id"]}},
        {"type": "MeshMaterialSkin", "fields": {"m_mesh": named["Water"]["id"], "m_skins": [
            {"materials": [{"index": 0, "material": "#2A3C7A"}]},
            {"materials": [{"index": 0, "material": "#3A8FD0"}]}]}},
        {"type": "MeshMaterialSkin", "fields": {"m_mesh": named["Island"]["id"], "m_skins": [
            {"materials": [{"index": 0, "material": "#4E7A3A"}]},
            {"materials": [{"index": 0, "material": grass}]}]}}] + [
        {"type": "MeshMaterialSkin", "fields": {"m_mesh": o["id"], "m_skins": [
            {"materials": [{"index": 0, "material": "#4E7A3A"}]},
            {"materials": [{"index": 0, "material": grass}]}]}} for o in copies]}


# The camera. At zoom level 1 (the start) it shows CAMERA_SIZE units across a portrait screen; the
# widest zoom at rest shows the whole island from the starting view, the closest a few houses. Zoom
# levels follow the curve geometrically, so each stretch of a pinch scales the view by the same
# factor, and a pinch over about two thirds of the screen's short side runs through the whole range.
CAMERA_SIZE = 26
ZOOM_WIDEST, ZOOM_CLOSEST = 0.24, 2.5
ELASTIC_FORCE = 10  # the zoom controls' default resistance past either end


def zoom_curve():
    """Limits and curve keys. The curve spans the overscroll too: the controls map the zoom position,
    damped past 0 and 1, onto it, so the resting range [0, 1] covers only its middle part."""
    def resolved(p):
        if p > 1:
            return (p - 1) / (ELASTIC_FORCE * (p - 1) + 1) + 1
        return p / (1 - ELASTIC_FORCE * p) if p < 0 else p
    low, high = resolved(-99), resolved(99)
    rest_low, rest_high = (0 - low) / (high - low), (1 - low) / (high - low)

    def level(t):  # geometric between the resting ends, and on beyond them
        return ZOOM_WIDEST * (ZOOM_CLOSEST / ZOOM_WIDEST) ** ((t - rest_low) / (rest_high - rest_low))
    lo, hi = level(0), level(1)
    keys = [[round(t / 10, 2), round((level(t / 10) - lo) / (hi - lo), 5)] for t in range(11)]
    for t in (rest_low, rest_high):
        keys.append([round(t, 5), round((level(t) - lo) / (hi - lo), 5)])
    return [round(lo, 4), round(hi, 4)], sorted(keys)


ZOOM_LIMITS, ZOOM_CURVE = zoom_curve()
PINCH_SPEED = 1.6
# The marker the camera frames stays over the districts, so some land is always in the middle.
LAND_VIEW_HALF = (34.0, 24.0)


def input_objects(ids, camera_target, rig):
    """The input canvas (a full-screen, transparent tap rectangle) and the camera controls."""
    canvas, scaler, rect = ids.take(), ids.take(), ids.take()
    mover, size, zoom = ids.take(), ids.take(), ids.take()
    half_x, half_z = LAND_VIEW_HALF
    return [
        {"id": canvas, "name": "Input Canvas", "components": [
            {"type": "RectTransform", "fields": {}},
            {"type": "Canvas", "fields": {"m_sortingOrder": -10}},
            {"type": "CanvasScaler", "id": scaler, "fields": {
                "m_uiScaleMode": "ScaleWithScreenSize", "m_referenceResolution": [1080, 1920],
                "m_matchWidthOrHeight": 0.5}}],
         "children": [{"id": rect, "name": "Input Rect", "components": [
             {"type": "RectTransform", "fields": {"m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0]}},
             {"type": "Image", "fields": {"m_color": [1, 1, 1, 0]}}]}]},
        {"name": "Camera Controls", "components": [
            {"type": "CameraMover", "id": mover, "fields": {
                "m_cameraMarker": camera_target, "m_virtualCamera": rig, "m_canvasScaler": scaler,
                "m_centerOffsetTop": 4, "m_centerOffsetBottom": 6, "m_centerOffsetHorizontal": 2,
                "m_cameraMovementDuration": 0.5, "m_cameraMovementEasing": "OutQuad",
                "m_cameraLimitTopLeft": [-half_x, half_z],
                "m_cameraLimitBottomRight": [half_x + island_offsets()[-1], -half_z]}},
            {"type": "OrthoCameraSize", "id": size, "fields": {"m_camera": rig, "m_size": [CAMERA_SIZE, CAMERA_SIZE]}},
            {"type": "OrthoCameraZoomControls", "id": zoom, "fields": {
                "m_zoomLimits": ZOOM_LIMITS, "m_zoomCurve": ZOOM_CURVE, "m_cameraSize": size}},
            {"type": "InputController", "fields": {
                "m_inputRectTransform": rect, "m_zoomControls": zoom, "m_cameraMover": mover,
                "m_maxClickDistance": 12, "m_pinchZoomingSpeed": PINCH_SPEED}}]},
    ]


def rect(anchor_min, anchor_max, pivot, position, size):
    return {"type": "RectTransform", "fields": {"m_anchorMin": anchor_min, "m_anchorMax": anchor_max,
                                                "m_pivot": pivot, "m_anchoredPosition": position,
                                                "m_sizeDelta": size}}


def text(value, size, alignment="MiddleLeft", color="#FFFFFF"):
    return {"type": "Text", "fields": {"m_text": value, "m_fontSize": size, "m_alignment": alignment,
                                       "m_color": color, "m_raycastTarget": False}}


def image(sprite, color, **extra):
    fields = {"m_sprite": sprite, "m_color": color, "m_raycastTarget": False}
    fields.update(extra)
    return {"type": "Image", "fields": fields}


HUD_REFERENCE = [1080, 1920]
HUD_MARGIN = 32  # from the top edge, clear of a notch once the safe area is applied


HUD_GAP = 12  # half the gap between the two top panels
HUD_PANEL = [0.05, 0.06, 0.12, 0.55]  # dark enough that texts floating behind do not show through
HUD_ROW = 150  # height of the top panels
HUD_SMALL = 96  # height of the row below them
HUD_MOOD_WIDTH = 240


def button(target, component, method):
    return {"type": "Button", "fields": {"m_transition": "ColorTint",
                                         "m_onClick": [{"target": target, "component": component, "method": method}]}}


def hud_objects(ids):
    """The HUD canvas and the id of its HappinessIndicator (the calculator's m_indicator)."""
    happiness = ids.take()
    money_value, money_income, money_change, money_amount = ids.take(), ids.take(), ids.take(), ids.take()
    people_value, people_bar = ids.take(), ids.take()
    toggle, sound_on, sound_off, happiness_icon, happiness_text = ids.take(), ids.take(), ids.take(), ids.take(), ids.take()
    # The two top panels share the safe area's width: each takes half of it, less the margins, so a
    # notch or a sideways phone narrows them instead of pushing one onto the other.
    left_half = dict(anchor_min=[0, 1], anchor_max=[0.5, 1], pivot=[0, 1])
    right_half = dict(anchor_min=[0.5, 1], anchor_max=[1, 1], pivot=[1, 1])
    top_right = dict(anchor_min=[1, 1], anchor_max=[1, 1], pivot=[1, 1])
    half_width = -(HUD_MARGIN + HUD_GAP)
    second_row = -(HUD_MARGIN + HUD_ROW + 16)
    money = {"name": "Money Counter", "components": [
        rect(position=[HUD_MARGIN, -HUD_MARGIN], size=[half_width, HUD_ROW], **left_half),
        image("", HUD_PANEL),
        {"type": "CurrencyCounter", "fields": {
            "m_valueText": money_value, "m_incomeText": money_income, "m_valueFormat": "<sprite name=\"Coin\"> {0}",
            "m_updateInterval": 2, "m_moneySpentContainer": money_change, "m_moneySpentText": money_amount}}],
        "children": [
            {"id": money_value, "name": "Money", "components": [
                rect([0, 1], [1, 1], [0, 1], [20, -10], [-40, 80]), text("<sprite name=\"Coin\"> 0", 56)]},
            {"id": money_income, "name": "Income", "components": [
                rect([0, 1], [1, 1], [0, 1], [20, -92], [-40, 48]), text("+0/s", 36, color="#C8E6C9")]},
            {"id": money_change, "name": "Money Change", "active": False, "components": [
                rect([0, 0], [1, 0], [0, 1], [20, -8], [-40, 56])],
             "children": [{"id": money_amount, "name": "Amount", "components": [
                 rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), text("", 40, color="#FFE082")]}]}]}
    population = {"name": "Population Counter", "components": [
        rect(position=[-HUD_MARGIN, -HUD_MARGIN], size=[half_width, HUD_ROW], **right_half),
        image("", HUD_PANEL),
        {"type": "PopulationCounter", "fields": {
            "m_valueText": people_value, "m_progressBar": people_bar,
            "m_populationConfig": "Population/PopulationConfig", "m_increaseEasing": "InOutSine",
            "m_increaseDuration": 3}}],
        "children": [
            # White: the dark blue figure of the light popups is lost on the dark panel.
            {"name": "Icon", "components": [rect([0, 1], [0, 1], [0, 1], [20, -10], [80, 80]),
                                            text("<sprite name=\"PopulationWhite\">", 56)]},
            {"id": people_value, "name": "Population", "components": [
                rect([0, 1], [1, 1], [0, 1], [110, -10], [-130, 80]), text("0", 56)]},
            {"name": "Milestone Bar", "components": [
                rect([0, 0], [1, 0], [0, 0], [20, 20], [-40, 32]), image("", [0, 0, 0, 0.5])],
             "children": [{"id": people_bar, "name": "Fill", "components": [
                 rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-6, -6]),
                 image("", "#FFCA28", m_type="Filled", m_fillMethod="Horizontal", m_fillAmount=0)]}]}]}
    sound = {"id": toggle, "name": "Sound Toggle", "components": [
        # Beside the happiness panel: under the money counter its change text shows for a moment.
        rect(position=[-(HUD_MARGIN + HUD_MOOD_WIDTH + 16), second_row], size=[HUD_SMALL, HUD_SMALL], **top_right),
        image("", HUD_PANEL, m_raycastTarget=True),
        button(toggle, "SoundToggle", "Toggle"),
        {"type": "SoundToggle", "fields": {"m_soundOnIcon": sound_on, "m_soundOffIcon": sound_off}},
        {"type": "ButtonSound", "fields": {}}],
        "children": [
            {"id": sound_on, "name": "Sound On", "components": [
                rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-24, -24]), image("SoundOn", "#FFFFFF")]},
            {"id": sound_off, "name": "Sound Off", "active": False, "components": [
                rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-24, -24]), image("SoundOff", "#FFFFFF")]}]}
    mood = {"name": "Happiness", "components": [
        rect(position=[-HUD_MARGIN, second_row], size=[HUD_MOOD_WIDTH, HUD_SMALL], **top_right),
        image("", HUD_PANEL),
        {"type": "HappinessIndicator", "id": happiness, "fields": {
            "m_icon": happiness_icon, "m_valueText": happiness_text,
            "m_icons": [{"sprite": "HappinessLow", "value": 0}, {"sprite": "HappinessMid", "value": 65},
                        {"sprite": "HappinessHigh", "value": 85}]}}],
        "children": [
            {"id": happiness_icon, "name": "Icon", "components": [
                rect([0, 0.5], [0, 0.5], [0, 0.5], [14, 0], [68, 68]), image("HappinessHigh", "#FFFFFF")]},
            {"id": happiness_text, "name": "Value", "components": [
                rect([0, 0], [1, 1], [0, 0.5], [92, 0], [-104, 0]), text("", 48)]}]}
    return [{"name": "HUD", "components": [
        {"type": "RectTransform", "fields": {}},
        {"type": "Canvas", "fields": {"m_sortingOrder": 0}},
        {"type": "CanvasScaler", "fields": {"m_uiScaleMode": 1, "m_referenceResolution": HUD_REFERENCE,
                                            "m_matchWidthOrHeight": 0.5}},
        # Hidden with the rest of the interface by the debug menu's switch (clean captures).
        {"type": "InvisibleUI", "fields": {}}],
        # Inset by the screen's cut-outs (notch, home bar), so the counters stay in view.
        "children": [{"name": "Safe Area", "components": [
            {"type": "RectTransform", "fields": {"m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0]}},
            {"type": "SafeAreaContainer", "fields": {}}],
            "children": [money, population, sound, mood]}]}], happiness


TEASER_AT = (62.0, 0.0, 8.0)  # in the sea east of the island


def feedback_objects(ids):
    messages, locked, unlocked = ids.take(), ids.take(), ids.take()
    teaser_text = ids.take()
    tx, ty, tz = TEASER_AT
    tx += island_offsets()[-1]
    return [
        {"name": "Population Feedback", "components": [{"type": "PopulationIncreasedFeedback", "fields": {
            "m_messagePrefab": "UI/PopulationMessage", "m_messagesContainer": messages,
            "m_appearanceDelay": [0.25, 0.75], "m_appearanceCooldown": 1, "m_offsetVertical": 0.5}}],
         "children": [{"id": messages, "name": "Messages"}]},
        {"name": "Next Island Teaser", "position": [tx, ty, tz], "components": [{"type": "NextIslandTeaser",
            "fields": {"m_populationMilestone": len(POPULATION["milestones"]), "m_lockedVisual": locked,
                       "m_unlockedVisual": unlocked, "m_populationConfig": "Population/PopulationConfig",
                       "m_populationText": teaser_text}}],
         "children": [
             # The island in the mist says how many people open it.
             {"id": locked, "name": "Locked", "components": [{"type": "MeshShape", "fields": {"m_primitives": [
                 disc([0, -0.2, 0], [14, 0, 10], "#CFCFC4", 20), disc([0, 0.4, 0], [11, 0, 8], "#ECEFF1", 16),
                 pyr([0, 1.2, 0], [4, 2.4, 3], "#B0BEC5")]}}],
              "children": [{"id": teaser_text, "name": "Requirement", "position": [0, 4, 0],
                            "components": world_text("", 40)}]},
             {"id": unlocked, "name": "Unlocked", "active": False, "components": [{"type": "MeshShape", "fields": {
                 "m_primitives": [disc([0, -0.2, 0], [14, 0, 10], "#E8D8A8", 20),
                                  disc([0, -0.15, 0], [12, 0, 8.5], "#7CB342", 20)] +
                 tree(-2, 1, 1.4) + tree(1.5, -1, 1.2) + tree(3, 2, 1.6)}}]}]},
    ]


def build_scene():
    ids = Ids()
    camera, camera_target, rig = ids.take(), ids.take(), ids.take()
    slots = world_slots()
    slot_component_ids = {s["id"]: ids.take() for s in slots}
    objects = [
        {"id": camera, "name": "Main Camera", "components": [
            {"type": "Camera", "fields": {"m_backgroundColor": "#3A8FD0", "m_orthographicSize": 14,
                                          "m_farClipPlane": 400}}]},
        {"id": camera_target, "name": "Camera Target", "position": [-12, 0, -17]},
        {"name": "Camera Rig", "components": [{"type": "CameraRig", "id": rig, "fields": {
            "m_target": camera_target, "m_pitch": 50, "m_yaw": 45, "m_orthographicSize": 14, "m_camera": camera}}]},
        {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "fields": {"m_intensity": 1.0}}]},
        {"name": "Gameplay Scene Controller", "components": [{"type": "GameplaySceneController", "fields": {}}]},
        {"name": "City Managers", "components": [
            {"type": "Currency", "fields": {"m_config": "Economy/BuildingsEvolutionConfig"}},
            {"type": "HousesStateUpdater", "fields": {}},
            {"type": "Population", "fields": {"m_populationConfig": "Population/PopulationConfig"}},
            {"type": "DecorationLineActivator", "fields": {}},
            {"type": "HappinessCalculator", "fields": {
                "m_updateInterval": 2, "m_minHappinessValue": 50,
                "m_destroyedBuildingsInfluence": [{"percent": 0, "value": 50}, {"percent": 10, "value": 30},
                                                  {"percent": 30, "value": 0}],
                "m_destroyedRoadsInfluence": [{"percent": 0, "value": 50}, {"percent": 15, "value": 30},
                                              {"percent": 40, "value": 0}]}}]},
    ]
    objects += input_objects(ids, camera_target, rig)
    objects.append({"name": "EventSystem", "components": [{"type": "EventSystem", "fields": {}}]})
    objects.append({"name": "BuildingPopups", "template": "UI/BuildingPopups"})
    objects += island_objects()
    objects.append(look_object(ids, objects, camera))
    hud, happiness = hud_objects(ids)
    objects += hud
    for o in objects:
        for c in o.get("components", []):
            if c["type"] == "HappinessCalculator":
                c["fields"]["m_indicator"] = happiness
    objects += feedback_objects(ids)
    for d in districts():
        children = [slot_object(s, ids, slot_component_ids) for s in slots if s["district"] == d["name"]]
        children += [grid_object(g, ids) for g in world_grids() if g["district"] == d["name"]]
        children += [line_object(l, ids) for l in world_lines()
                     if any(l["name"].startswith(d["name"] + " Line") for _ in [0])]
        objects.append({"name": "District %s" % d["name"], "children": children})
    objects += traffic_objects(ids)
    objects += incident_objects(ids)
    return {"objects": objects}


# --------------------------------------------------------------------------------------------
# Layout checks.
# --------------------------------------------------------------------------------------------


def rect_of_slot(s):
    return (s["x"] - SLOT_PAD, s["z"] - SLOT_PAD, s["x"] + SLOT_PAD, s["z"] + SLOT_PAD)


def rect_of_grid(g):
    h = CELL / 2
    return (g["x"] - h, g["z"] - h, g["x"] + (g["nx"] - 1) * CELL + h, g["z"] + (g["nz"] - 1) * CELL + h)


def rect_of_line(l):
    m = 0.9  # decorations stand beside the path
    return (min(l["x0"], l["x1"]) - m, min(l["z0"], l["z1"]) - m, max(l["x0"], l["x1"]) + m,
            max(l["z0"], l["z1"]) + m)


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def corridor_rect(c):
    axis, centre, half = c
    big = 1000.0
    return (centre - half, -big, centre + half, big) if axis == "x" else (-big, centre - half, big, centre + half)


def on_island(x, z, margin=2.0, ox=0.0):
    hx, hz = ISLAND_HALF
    return ((x - ox) / (hx - margin)) ** 2 + (z / (hz - margin)) ** 2 <= 1.0


def check_layout():
    problems = []
    things = ([("slot " + s["id"], rect_of_slot(s), s["ox"]) for s in world_slots()] +
              [(g["name"], rect_of_grid(g), g["ox"]) for g in world_grids()] +
              [(l["name"], rect_of_line(l), l["ox"]) for l in world_lines()])
    for i, (na, ra, ox) in enumerate(things):
        for c in CORRIDORS:
            if c[0] == "x":
                c = (c[0], c[1] + ox, c[2])
            if overlap(ra, corridor_rect(c)):
                problems.append("%s lies in the road corridor %s=%g" % (na, c[0], c[1]))
        for x, z in [(ra[0], ra[1]), (ra[2], ra[1]), (ra[0], ra[3]), (ra[2], ra[3])]:
            if not on_island(x, z, ox=ox):
                problems.append("%s reaches off the island at (%.1f, %.1f)" % (na, x, z))
                break
        for nb, rb, _ in things[i + 1:]:
            if "Line" in na and "Line" in nb:
                continue
            if overlap(ra, rb):
                problems.append("%s overlaps %s" % (na, nb))
    # A grid's random layout is seeded by the sum of its coordinates: equal sums would look copied.
    seeds = {}
    for g in world_grids():
        seed = round((g["x"] + g["z"]) * 1000)
        if seed in seeds:
            problems.append("%s has the same layout seed as %s" % (g["name"], seeds[seed]))
        seeds[seed] = g["name"]
    ids = [s["id"] for s in world_slots()]
    for s in world_slots():
        for u in s["unlocks"]:
            if u not in ids:
                problems.append("slot %s unlocks unknown slot %s" % (s["id"], u))
    problems += check_roads(things)
    return problems


def rect_of_parking(s):
    turn = -1 if s["dz"] > 0 else 1  # the north row is turned half round
    half = PARKING["first"] - PARKING["spacing"] / 2
    z0, z1 = PARKING["z"] - PARKING["depth"] / 2, PARKING["z"] + PARKING["depth"] / 2
    zs = sorted([s["z"] + turn * z0, s["z"] + turn * z1])
    return (s["x"] + half, zs[0], s["x"] - half, zs[1])


def check_roads(things):
    problems = []
    nodes, links = road_network()
    obstacles = [(n, r) for n, r, _ in things]
    for s in world_slots():
        for n, r, _ in things:
            if n.startswith("slot "):
                continue
            if overlap(rect_of_parking(s), r):
                problems.append("the parking of slot %s overlaps %s" % (s["id"], n))
    for name, (x, z) in nodes.items():
        if not any(on_island(x, z, ox=ox) for ox in island_offsets()):
            problems.append("road node %s lies off the island" % name)
    seen = set()
    for a, b in links:
        if a not in nodes or b not in nodes or a == b or (a, b) in seen or (b, a) in seen:
            problems.append("bad road link %s - %s" % (a, b))
            continue
        seen.add((a, b))
        (ax, az), (bx, bz) = nodes[a], nodes[b]
        length = math.hypot(bx - ax, bz - az)
        if length < 0.01:
            problems.append("road %s - %s has no length" % (a, b))
            continue
        h = ROAD_HALF_WIDTH
        for k in range(int(length / 0.1) + 2):
            t = min(1.0, k * 0.1 / length)
            x, z = ax + (bx - ax) * t, az + (bz - az) * t
            hit = [n for n, r in obstacles if overlap((x - h, z - h, x + h, z + h), r)]
            if hit:
                problems.append("road %s - %s runs over %s" % (a, b, hit[0]))
                break
        for s in world_slots():
            pr = rect_of_parking(s)
            if any(overlap((ax + (bx - ax) * t - h, az + (bz - az) * t - h, ax + (bx - ax) * t + h,
                            az + (bz - az) * t + h), pr) for t in [k / 50 for k in range(51)]):
                problems.append("road %s - %s runs over the parking of slot %s" % (a, b, s["id"]))
    # One network, with entries to the city.
    neighbours = {n: set() for n in nodes}
    for a, b in links:
        neighbours[a].add(b)
        neighbours[b].add(a)
    pieces, reached = 0, set()
    for start in nodes:
        if start in reached:
            continue
        pieces += 1
        todo = [start]
        while todo:
            n = todo.pop()
            if n not in reached:
                reached.add(n)
                todo += list(neighbours[n])
    if pieces != len(island_offsets()):
        problems.append("the road network falls apart into %d pieces on %d islands" % (pieces, len(island_offsets())))
    if sum(1 for n in nodes if len(neighbours[n]) == 1) < 4:
        problems.append("the road network has fewer than 4 dead ends")
    for n in default_road_nodes():
        if n not in nodes:
            problems.append("default road node %s does not exist" % n)
    return problems


def payback(seq, p):
    return upgrade_cost(seq, p) / (income(seq, p + 1) - income(seq, p))


def check_balance():
    """The promises the docs make about the economy, checked on the tables."""
    problems = []
    level = 0
    for i, e in enumerate(EVOLUTIONS[:-1]):
        level += levels_of(e)
        if not payback(1, level + 1) < payback(1, level - 1):
            problems.append("the first upgrade of evolution %d pays back slower than the last of evolution %d"
                            % (i + 2, i + 1))
        if not income(2, level + 1) > income(1, level) + income(2, level):
            problems.append("merging into evolution %d earns less than the two buildings did" % (i + 2))
    for p in range(1, max_level()):
        # A player who looks in a few times a day always has an upgrade coming.
        if not evolution_info(p)[4] and not 0 < payback(1, p) < 4 * 3600:
            problems.append("upgrading from level %d pays back in %.0f s, not within 4 hours" % (p, payback(1, p)))
    return problems


# --------------------------------------------------------------------------------------------
# Pacing estimate: a greedy player on the real layout, with mid-range influence multipliers.
# --------------------------------------------------------------------------------------------


def cell_multiplier(g, x, y):
    grid_content = GRID_CONTENTS[g["content"]]
    lo = (grid_content["max"][0] + grid_content["max"][1]) / 2
    m = min(g["nx"], g["nz"])
    if m <= 2:
        return lo
    d = min(x, y, g["nx"] - 1 - x, g["nz"] - 1 - y)
    t = min(1.0, max(0.0, d / math.floor((m - 1) * 0.5)))
    low = (1 - t) * grid_content["min"][0] + t * grid_content["max"][0]
    high = (1 - t) * grid_content["min"][1] + t * grid_content["max"][1]
    return (low + high) / 2


class CityPopulation:
    """Population of the layout for a set of built slots, recomputed only around changed slots."""

    def __init__(self, slots_pos, cells):
        self.cells = cells
        reach = max(r for _, r, _ in influence_areas(max_level()))
        self.near = {sid: [] for sid in slots_pos}  # slot -> cells it can reach
        self.around = [[] for _ in cells]  # cell -> (slot, distance)
        for sid, (sx, sz) in slots_pos.items():
            for ci, (x, z, _, _) in enumerate(cells):
                d = math.hypot(x - sx, z - sz)
                if d <= reach:
                    self.near[sid].append(ci)
                    self.around[ci].append((sid, d))
        self.people = [0] * len(cells)

    def cell_people(self, ci, state):
        _, _, mult, need = self.cells[ci]
        infl, best_e, best_d = 0.0, 0, 999999.0
        for sid, d in self.around[ci]:
            if sid not in state:
                continue
            for e, r, v in influence_areas(state[sid][2]):
                if d > r:
                    continue
                if e > best_e or (e == best_e and d < best_d):
                    best_e, best_d = e, d
                infl += v * (1 - (d / r) ** 5)
        infl = infl if infl <= 0.001 else max(infl, 1.0)
        if best_e < need:
            return 0
        offset = -sum(full_evolution_influence(k) for k in range(1, need)) if need >= 2 else 0.0
        final = mult * max(0.0, infl + offset)
        level = 0 if final < 0.0001 else max(1, int(math.floor(final)))
        per = POPULATION["populationPerHouseLevel"]
        return level * per[min(max(best_e - 1, 0), len(per) - 1)] if level >= 1 else 0

    def update(self, changed, state):
        for sid in changed:
            for ci in self.near[sid]:
                self.people[ci] = self.cell_people(ci, state)
        return POPULATION["populationBase"] + sum(self.people)


def simulate(max_seconds=72 * 3600):
    """Times (s) at which a greedy player reaches each milestone, and the purchase log."""
    slots = {s["id"]: s for s in world_slots()}
    pos = {sid: (s["x"], s["z"]) for sid, s in slots.items()}
    cells = []
    for g in world_grids():
        for (x, y), (wx, wz) in grid_cells(g):
            cells.append((wx, wz, cell_multiplier(g, x, y), g["evo"].get((x, y), 0)))
    city = CityPopulation(pos, cells)
    opened = {sid for sid, s in slots.items() if s["default"]}
    state = {}  # slot id -> (building id, sequence, power level)
    money = ECONOMY["initialMoney"]
    milestones = POPULATION["milestones"]
    reached, times, log, extra = 0, [], [], 0
    pop = city.update([], state)
    kinds = [b[0] for b in BUILDINGS]
    t = 0
    while t < max_seconds and reached < len(milestones):
        # Cheapest available step first: a new building, an upgrade, or a free merge.
        options = []
        for sid in sorted(opened):
            s = slots[sid]
            if s["milestone"] > reached or sid in state:
                continue
            choices = s["predefined"] if s["predefined"] else kinds
            best = min(choices, key=lambda b: build_cost(1 + max([q for k, q, _ in state.values() if k == b],
                                                                   default=0)))
            seq = 1 + max([q for k, q, _ in state.values() if k == best], default=0)
            options.append((build_cost(seq), "build", sid, best, seq))
        for sid, (bid, seq, p) in state.items():
            info = evolution_info(p)
            if info[5]:
                continue
            if info[4]:
                twins = [o for o, (ob, oq, op) in state.items() if o != sid and ob == bid and op == p]
                if twins:
                    options.append((0.0, "merge", sid, twins[0], 0))
                continue
            options.append((upgrade_cost(seq, p), "upgrade", sid, bid, seq))
        options.sort(key=lambda o: (o[0], o[2]))
        if options and options[0][0] <= money:
            cost, kind, sid, other, seq = options[0]
            money -= cost
            if kind == "build":
                state[sid] = (other, seq, 1)
                opened |= set(slots[sid]["unlocks"])
                pop = city.update([sid], state) + extra
            elif kind == "upgrade":
                bid, sq, p = state[sid]
                state[sid] = (bid, sq, p + 1)
                pop = city.update([sid], state) + extra
            else:
                # The partner's people are kept, as the game does.
                bid, sq, p = state[sid]
                before = city.update([], state)
                oq = state.pop(other)[1]
                extra += max(0, before - city.update([other], state))
                state[sid] = (bid, max(sq, oq), p + 1)
                pop = city.update([sid], state) + extra
            while reached < len(milestones) and pop >= milestones[reached]:
                reached += 1
                times.append(t)
            if len(log) < 12:
                log.append((t, kind, sid, other if kind != "merge" else "", pop))
            continue
        money += sum(income(min(q, ECONOMY["buildingsIncomeMaxSequenceNumber"]), p) for _, q, p in state.values())
        t += 1
    return times, log, len(state)


# --------------------------------------------------------------------------------------------
# The computed part of docs/content.md.
# --------------------------------------------------------------------------------------------
BEGIN = "<!-- generated: economy (scripts/gen_content.py) -->"
END = "<!-- end generated -->"


def fmt(v):
    if v >= 1e6:
        return "%.2fm" % (v / 1e6)
    if v >= 1e4:
        return "%.1fk" % (v / 1e3)
    if v >= 100:
        return "%.0f" % v
    return "%.2f" % v


def economy_section():
    e1, rest = EVOLUTIONS[0], EVOLUTIONS[1:]
    lines = [BEGIN, "",
             "Start money %g; a first building costs %g and earns %g/s. Influence starts at radius %g and value %g "
             "and grows per star by %s (radius) and %s (value) in the %d evolutions. People per house level: %s by "
             "the dominating evolution; %d people live on the empty island. Later evolutions multiply income by %s "
             "while their entry cost factors are %s, so the first upgrade after an evolution pays back faster "
             "than the last one before it, and merging two twins pays (table below)." % (
                 ECONOMY["initialMoney"], build_cost(1), income(1, 1), ECONOMY["initialInfluenceRadius"],
                 ECONOMY["initialInfluenceValue"], ", ".join("%g" % e["influenceRadiusPerStar"] for e in EVOLUTIONS),
                 ", ".join("%g" % e["influenceValuePerStar"] for e in EVOLUTIONS), len(EVOLUTIONS),
                 ", ".join(str(n) for n in POPULATION["populationPerHouseLevel"]), POPULATION["populationBase"],
                 ", ".join("%g" % (e["incomeMultiplier"] / e1["incomeMultiplier"]) for e in rest),
                 ", ".join("%g" % e["upgradeCostMultiplierBase"] for e in rest)), "",
             "Stars and levels: " + ", ".join("evolution %d: %d stars x %d levels" % (i + 1, e["starsCount"],
                                                                                       e["levelsPerStar"])
                                              for i, e in enumerate(EVOLUTIONS)) +
             "; %d levels in all. Milestones: %s people." % (max_level(), ", ".join(
                 str(m) for m in POPULATION["milestones"])), "",
             "First building of a type (sequence 1); payback = upgrade cost / income gained by it.", "",
             "| level | evolution | stars | income/s | upgrade to next | payback (s) |",
             "|---|---|---|---|---|---|"]
    for p in range(1, 21):
        info = evolution_info(p)
        up = upgrade_cost(1, p)
        if info[4]:
            nxt, pay = "merge (free)", "-"
        else:
            nxt, pay = fmt(up), "%.0f" % payback(1, p)
        lines.append("| %d | %d | %d | %s | %s | %s |" % (p, info[1], info[3], fmt(income(1, p)), nxt, pay))
    lines += ["", "Building cost by sequence number: " +
              ", ".join("%d: %s" % (s, fmt(build_cost(s))) for s in range(1, 7)) + ".", ""]
    lines += ["Merges (two buildings of a type at the last level of an evolution, sequences s and s+1):", "",
              "| evolution | level | income before (1+2) | income after | gain |", "|---|---|---|---|---|"]
    level = 0
    for i, e in enumerate(EVOLUTIONS[:-1]):
        level += levels_of(e)
        before = income(1, level) + income(2, level)
        after = income(2, level + 1)
        lines.append("| %d -> %d | %d -> %d | %s | %s | x%.2f |" % (i + 1, i + 2, level, level + 1, fmt(before),
                                                                   fmt(after), after / before))
    lines += ["", "Slots: who opens them and the milestone they wait for (0 = none).", "",
              "| district | slot | opened by | milestone | opens |", "|---|---|---|---|---|"]
    slots = world_slots()
    for s in slots:
        by = "start" if s["default"] else ", ".join(o["id"] for o in slots if s["id"] in o["unlocks"])
        lines.append("| %s | %s | %s | %d | %s |" % (s["district"], s["id"], by, s["milestone"],
                                                     ", ".join(s["unlocks"]) or "-"))
    grids = world_grids()
    cells = sum(len(list(grid_cells(g))) for g in grids)
    lines += ["", "%d slots, %d house grids with %d cells, %d decoration lines." % (
        len(slots), len(grids), cells, len(world_lines()))]
    times, log, built = simulate()
    lines += ["", "Pacing estimate (greedy player: always buys the cheapest step, merges when a twin is ready; "
              "mid-range house multipliers):", "",
              "| milestone | population | reached after (h:mm:ss) |", "|---|---|---|"]
    for i, m in enumerate(POPULATION["milestones"]):
        t = int(times[i]) if i < len(times) else 0
        when = "%d:%02d:%02d" % (t // 3600, t // 60 % 60, t % 60) if i < len(times) else "later than 72 h"
        lines.append("| %d | %d | %s |" % (i + 1, m, when))
    lines += ["", END]
    return "\n".join(lines), times


def write_doc(w):
    section, _ = economy_section()
    if os.path.exists(DOC):
        with open(DOC, encoding="utf-8") as f:
            text = f.read()
    else:
        text = "# The first city\n\n" + BEGIN + "\n" + END + "\n"
    if BEGIN not in text or END not in text:
        sys.exit("docs/content.md lacks the generated-section markers")
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    w.write("docs/content.md", text=head + section + tail)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail when a generated file is out of date")
    parser.add_argument("--pacing", action="store_true", help="print the pacing estimate and stop")
    parser.add_argument("--scale", type=int, default=1,
                        help="islands side by side (with --out; the shipped content is not touched)")
    parser.add_argument("--out", help="content folder to write the scaled city into")
    args = parser.parse_args()
    if args.scale != 1 or args.out:
        return write_scaled(args.scale, args.out)
    problems = check_layout() + check_balance()
    if problems:
        for p in problems:
            print("refused: " + p, file=sys.stderr)
        return 1
    if args.pacing:
        times, log, built = simulate()
        for entry in log:
            print("t=%5ds %-7s %-3s %-3s pop=%d" % entry)
        print("milestones at", times, "slots built", built)
        return 0
    w = Writer(args.check)
    write_buildings(w)
    write_houses(w)
    write_traffic(w)
    write_incidents(w)
    w.write("content/scenes/GameplayScene.json", build_scene())
    write_doc(w)
    if args.check and w.changed:
        print("out of date: " + ", ".join(w.changed), file=sys.stderr)
        return 1
    print("%d files written, %d changed" % (len(w.written), len(w.changed)))
    return 0


def write_scaled(scale, out):
    """A complete content folder with `scale` copies of the island, for measuring bigger cities."""
    global SCALE
    if not out:
        print("--scale needs --out: the shipped content stays as it is", file=sys.stderr)
        return 2
    if scale < 1:
        print("--scale must be 1 or more", file=sys.stderr)
        return 2
    if os.path.abspath(out) == os.path.abspath(CONTENT):
        print("--out may not be the shipped content folder", file=sys.stderr)
        return 2
    SCALE = scale
    problems = check_layout()
    if problems:
        for p in problems:
            print("refused: " + p, file=sys.stderr)
        return 1
    shutil.copytree(CONTENT, out, dirs_exist_ok=True)
    w = Writer(False, content=out)
    write_buildings(w)
    write_houses(w)
    w.write("content/scenes/GameplayScene.json", build_scene())
    print("%s: %d islands, %d slots, %d grids, %d decoration lines" %
          (out, scale, len(world_slots()), len(world_grids()), len(world_lines())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
