#!/usr/bin/env python3
"""Synthesises the game's short sounds into content/sounds as 16-bit mono WAVs (standard library only).

tap, popup, purchase, upgrade, levelup, evolve, milestone, coin, whistle, hiss and crack are
one-shots; fire, siren, water and repair loop, so they start and end
at silence-free zero crossings of a whole number of cycles. A fixed seed keeps the noise the same
on every run, so regenerating changes nothing unless the recipes change.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def envelope(i, n, attack=0.005, release=0.05):
    t = i / RATE
    left = (n - i) / RATE
    return min(1.0, t / attack if attack > 0 else 1.0, left / release if release > 0 else 1.0)


def tone(freq, seconds, volume=0.5, decay=0.0, attack=0.005, release=0.05):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        v = math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t)
        out.append(volume * v / 1.3 * math.exp(-decay * t) * envelope(i, n, attack, release))
    return out


def sequence(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def mix(a, b):
    n = max(len(a), len(b))
    return [(a[i] if i < len(a) else 0) + (b[i] if i < len(b) else 0) for i in range(n)]


def noise(seconds, rng, volume, smooth):
    """Low-passed white noise; smooth near 1 is darker."""
    n = int(seconds * RATE)
    out, last = [], 0.0
    for _ in range(n):
        last = smooth * last + (1 - smooth) * rng.uniform(-1, 1)
        out.append(last * volume)
    return out


def loop_fade(samples, seconds=0.03):
    """Cross-fades the end into the start so the loop has no click."""
    k = int(seconds * RATE)
    head, tail = samples[:k], samples[-k:]
    body = samples[k:-k]
    joined = [tail[i] * (1 - i / k) + head[i] * (i / k) for i in range(k)]
    return joined + body


def tap():
    return tone(1400, 0.05, 0.5, decay=60, attack=0.001, release=0.01)


def purchase():
    return sequence(tone(660, 0.09, 0.45, decay=8), tone(990, 0.18, 0.45, decay=6))


def levelup():
    notes = [523.25, 659.25, 783.99, 1046.5]
    return sequence(*[tone(f, 0.12 if i < 3 else 0.3, 0.4, decay=4) for i, f in enumerate(notes)])


def popup():
    """A soft rising blip for a panel opening."""
    n = int(0.12 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        f = 420 + 380 * i / n
        phase += 2 * math.pi * f / RATE
        out.append(0.3 * math.sin(phase) * envelope(i, n, 0.004, 0.06))
    return out


def upgrade():
    """Two quick rising notes: one level more."""
    return sequence(tone(784, 0.06, 0.4, decay=18, release=0.01), tone(1175, 0.1, 0.4, decay=16))


def evolve():
    """A rising run over a held chord: two buildings became one stronger one."""
    run = sequence(*[tone(f, 0.07, 0.3, decay=6, release=0.02) for f in (392, 523.25, 659.25, 783.99, 1046.5)])
    chord = mix(mix(tone(523.25, 0.9, 0.25, decay=2.5), tone(659.25, 0.9, 0.2, decay=2.5)),
                tone(783.99, 0.9, 0.2, decay=2.5))
    return sequence(run, chord)


def milestone():
    """A short fanfare: the city reached a new population milestone."""
    def chord(root, seconds):
        return mix(mix(tone(root, seconds, 0.25, decay=3), tone(root * 1.25, seconds, 0.2, decay=3)),
                   tone(root * 1.5, seconds, 0.2, decay=3))
    return sequence(chord(392, 0.14), chord(392, 0.14), chord(523.25, 0.7))


def coin():
    return sequence(tone(1318.5, 0.06, 0.4, decay=10, release=0.01), tone(1760, 0.2, 0.4, decay=12))


def fire(rng):
    base = noise(1.6, rng, 0.35, 0.93)
    # Crackles: short bright bursts at random moments.
    for _ in range(40):
        at = rng.randrange(0, len(base) - 400)
        for i in range(400):
            base[at + i] += rng.uniform(-1, 1) * 0.5 * math.exp(-i / 60)
    return loop_fade(base)


def siren():
    seconds = 2.0
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        # One wail up and down per second: whole cycles, so the loop joins smoothly.
        f = 750 + 200 * math.sin(2 * math.pi * i / RATE)
        phase += 2 * math.pi * f / RATE
        out.append(0.35 * (math.sin(phase) + 0.25 * math.sin(3 * phase)))
    return loop_fade(out)


def water(rng):
    hiss = noise(1.6, rng, 0.5, 0.6)
    rumble = noise(1.6, rng, 0.6, 0.97)
    return loop_fade(mix(hiss, rumble))


def repair(rng):
    """A builder at work: a wrench ticking over a low motor, looped."""
    seconds = 1.2
    motor = noise(seconds, rng, 0.3, 0.985)
    for k in range(6):
        at = int(k * seconds / 6 * RATE)
        for i in range(min(900, len(motor) - at)):
            motor[at + i] += 0.5 * math.sin(2 * math.pi * 2200 * i / RATE) * math.exp(-i / 120)
    return loop_fade(motor)


def whistle():
    """Two short police-whistle blasts: a crime is stopped."""
    def blast(seconds):
        n = int(seconds * RATE)
        return [0.4 * math.sin(2 * math.pi * (2800 + 60 * math.sin(2 * math.pi * 35 * i / RATE)) * i / RATE)
                * envelope(i, n, 0.01, 0.03) for i in range(n)]
    return sequence(blast(0.12), [0.0] * int(0.06 * RATE), blast(0.22))


def hiss(rng):
    """Steam as the last flames die: a fire is out."""
    n = int(0.7 * RATE)
    return [s * math.exp(-3.5 * i / RATE) * envelope(i, n, 0.01, 0.1) for i, s in enumerate(noise(0.7, rng, 0.6, 0.3))]


def crack(rng):
    """Asphalt breaking: a road is damaged."""
    out = noise(0.35, rng, 0.2, 0.9)
    for k in range(5):
        at = rng.randrange(0, len(out) - 300)
        for i in range(300):
            out[at + i] += rng.uniform(-1, 1) * 0.8 * math.exp(-i / 40)
    n = len(out)
    return [v * envelope(i, n, 0.002, 0.08) for i, v in enumerate(out)]


def write_wav(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.9 / peak)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")
    out = sys.argv[1] if len(sys.argv) > 1 else root
    os.makedirs(out, exist_ok=True)
    rng = random.Random(20240601)
    sounds = {"tap": tap(), "purchase": purchase(), "levelup": levelup(), "coin": coin(), "fire": fire(rng),
              "siren": siren(), "water": water(rng),
              # After the noisy ones, which draw from the seeded source in this order.
              "popup": popup(), "upgrade": upgrade(), "evolve": evolve(), "milestone": milestone(),
              # The incidents' sounds, after everything that was there before, so those stay the same.
              "repair": repair(rng), "whistle": whistle(), "hiss": hiss(rng), "crack": crack(rng)}
    for name, samples in sounds.items():
        path = os.path.join(out, name + ".wav")
        write_wav(path, samples)
        print("wrote", os.path.relpath(path), f"{len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
