#!/usr/bin/env python3
"""Writes the game's synthesised sound clips as 16-bit mono WAV files under content/sounds/.

Every clip is one row of SOUNDS: a file name, a recipe (one of the functions in RECIPES) and that
recipe's settings. The output is deterministic (each clip seeds its own random source from its name), so
running the script again rewrites the same bytes and the files can be committed: the build never needs
Python.

    python3 tools/sounds/make_sounds.py                # every clip
    python3 tools/sounds/make_sounds.py zombie_alert1  # only the named ones
    python3 tools/sounds/make_sounds.py --list         # names and lengths

To add a sound, add a row (reuse a recipe, or add a recipe function and list it in RECIPES).
"""

import argparse
import math
import os
import random
import struct
import sys
import wave
import zlib

RATE = 22050
TWO_PI = 2.0 * math.pi


# --- building blocks -----------------------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def envelope(samples, attack=0.005, release=0.05):
    """Short fades at both ends so no clip starts or stops with a click."""
    n = len(samples)
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    for i in range(min(a, n)):
        samples[i] *= i / a
    for i in range(min(r, n)):
        samples[n - 1 - i] *= i / r
    return samples


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def lowpass(samples, cutoff):
    """One-pole low-pass; cutoff in Hz."""
    k = 1.0 - math.exp(-TWO_PI * cutoff / RATE)
    y = 0.0
    out = []
    for v in samples:
        y += k * (v - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [a - b for a, b in zip(samples, low)]


def resonator(samples, freq, bandwidth):
    """Two-pole band-pass: the formant filter of the voice recipes."""
    r = math.exp(-math.pi * bandwidth / RATE)
    c = 2.0 * r * math.cos(TWO_PI * freq / RATE)
    gain = 1.0 - r
    y1 = y2 = 0.0
    out = []
    for v in samples:
        y = gain * v + c * y1 - r * r * y2
        y2, y1 = y1, y
        out.append(y)
    return out


def noise(rng, seconds):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def tone(freq_at, seconds, shape="sine", rng=None, jitter=0.0):
    """A tone whose frequency follows freq_at(t) (t in 0..1 of the clip)."""
    n = int(seconds * RATE)
    phase = 0.0
    out = []
    for i in range(n):
        t = i / max(1, n - 1)
        f = freq_at(t)
        if jitter and rng:
            f *= 1.0 + rng.uniform(-jitter, jitter)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(TWO_PI * p)
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif shape == "saw":
            v = 2.0 * p - 1.0
        else:  # triangle
            v = 4.0 * abs(p - 0.5) - 1.0
        out.append(v)
    return out


def gain_curve(samples, level_at):
    n = len(samples)
    return [v * level_at(i / max(1, n - 1)) for i, v in enumerate(samples)]


def decay(samples, seconds):
    """Exponential decay to about -60 dB after `seconds`."""
    k = math.log(1000.0) / max(1e-3, seconds * RATE)
    return [v * math.exp(-k * i) for i, v in enumerate(samples)]


def voiced(rng, seconds, pitch_at, formants, breath=0.08, jitter=0.01):
    """A vowel: a buzzing source through formant resonators, pitch following pitch_at(t)."""
    source = tone(pitch_at, seconds, "saw", rng, jitter)
    source = [v + rng.uniform(-breath, breath) for v in source]
    out = [0.0] * len(source)
    for freq, bw, amp in formants:
        band = resonator(source, freq, bw)
        for i, v in enumerate(band):
            out[i] += amp * v
    return out


# Vowel formants (Hz, bandwidth Hz, weight), for the syllables of the voice lines.
VOWELS = {
    "a": [(800, 80, 1.0), (1200, 90, 0.6), (2500, 120, 0.2)],
    "e": [(500, 70, 1.0), (1800, 100, 0.5), (2500, 120, 0.25)],
    "i": [(300, 60, 1.0), (2300, 100, 0.4), (3000, 150, 0.2)],
    "o": [(500, 70, 1.0), (850, 80, 0.6), (2500, 120, 0.1)],
    "u": [(350, 60, 1.0), (700, 80, 0.4), (2400, 120, 0.1)],
    "uh": [(600, 80, 1.0), (1100, 90, 0.5), (2400, 120, 0.15)],
}


# --- recipes (settings dict, random source) -> samples ---------------------------------------------------

def groan(s, rng):
    """A zombie moan: a low vowel sliding in pitch, throaty and rough."""
    base, slide, seconds = s.get("pitch", 90), s.get("slide", -0.3), s.get("seconds", 1.2)
    vowel = VOWELS[s.get("vowel", "uh")]
    wobble = s.get("wobble", 5.0)
    out = voiced(rng, seconds,
                 lambda t: base * (1 + slide * t) * (1 + 0.06 * math.sin(TWO_PI * wobble * t)),
                 vowel, breath=0.35, jitter=0.04)
    out = gain_curve(out, lambda t: math.sin(math.pi * min(1.0, t * 1.1)) ** 0.7)
    return envelope(out, 0.03, 0.15)


def beeps(s, rng):
    """A robot's chirps: a sequence of square-wave notes."""
    out = []
    for freq, length in s["notes"]:
        note = tone(lambda t, f=freq: f, length, "square")
        note = decay(note, length * 3)
        out.extend(envelope(lowpass(note, 3500), 0.002, 0.01))
        out.extend(silence(s.get("gap", 0.03)))
    return out


def warble(s, rng):
    """An alien call: a sine sweeping fast up and down, with a shimmering second voice."""
    lo, hi, rate, seconds = s["low"], s["high"], s.get("rate", 9), s.get("seconds", 0.9)
    a = tone(lambda t: lo + (hi - lo) * (0.5 + 0.5 * math.sin(TWO_PI * rate * t * seconds)) * (1 - 0.4 * t),
             seconds, "sine")
    b = tone(lambda t: 1.51 * (lo + (hi - lo) * (0.5 + 0.5 * math.cos(TWO_PI * rate * 0.7 * t * seconds))),
             seconds, "triangle")
    out = mix(a, [0.35 * v for v in b])
    out = gain_curve(out, lambda t: math.sin(math.pi * t) ** 0.5)
    return envelope(out, 0.01, 0.1)


def cackle(s, rng):
    """A laugh: short breathy syllables on one vowel, each a little lower."""
    out = []
    pitch = s.get("pitch", 320)
    for k in range(s.get("count", 5)):
        p = pitch * (1 - 0.05 * k)
        syl = voiced(rng, s.get("syllable", 0.11), lambda t, p=p: p * (1 + 0.15 * (1 - t)),
                     VOWELS[s.get("vowel", "a")], breath=0.5, jitter=0.03)
        out.extend(envelope(syl, 0.005, 0.04))
        out.extend(silence(s.get("gap", 0.05)))
    return out


def syllables(s, rng):
    """A voice line: a few vowels with a pitch contour and small consonant bursts between them."""
    out = []
    base = s.get("pitch", 130)
    for vowel, length, rise in s["sounds"]:
        if vowel == "-":
            out.extend(silence(length))
            continue
        if vowel in ("s", "t", "k", "f"):
            burst = highpass(noise(rng, length), 2500 if vowel == "s" else 1200)
            burst = decay(burst, length * (2.0 if vowel == "s" else 0.6))
            out.extend(envelope([0.5 * v for v in burst], 0.003, 0.01))
            continue
        syl = voiced(rng, length, lambda t, r=rise: base * (1 + r * t), VOWELS[vowel], breath=0.06)
        out.extend(envelope(syl, 0.015, 0.04))
    return out


def step(s, rng):
    """A footstep: a low thump and a short scuff of filtered noise."""
    seconds = s.get("seconds", 0.22)
    thump = tone(lambda t: s.get("thump", 70) * (1 - 0.5 * t), seconds, "sine")
    thump = decay(thump, s.get("thumpDecay", 0.08))
    scuff = lowpass(noise(rng, seconds), s.get("scuff", 1800))
    scuff = decay(scuff, s.get("scuffDecay", 0.06))
    out = mix([0.9 * v for v in thump], [s.get("scuffLevel", 0.6) * v for v in scuff])
    return envelope(out, 0.001, 0.03)


def clank(s, rng):
    """A metal footstep or hit: inharmonic ringing partials over a click."""
    seconds = s.get("seconds", 0.35)
    base = s.get("pitch", 420)
    parts = [tone(lambda t, f=base * m: f, seconds, "sine") for m in (1.0, 2.76, 5.4, 8.9)]
    ring = mix(*[decay([v / (i + 1) for v in p], seconds * (0.9 - 0.15 * i)) for i, p in enumerate(parts)])
    click = decay(noise(rng, 0.02), 0.01)
    thump = decay(tone(lambda t: 60, seconds, "sine"), 0.07)
    return envelope(mix(ring, click, [0.8 * v for v in thump]), 0.001, 0.03)


def squish(s, rng):
    """A wet step: noise through a resonance that slides down."""
    seconds = s.get("seconds", 0.25)
    n = noise(rng, seconds)
    out = []
    half = len(n) // 2
    out.extend(resonator(n[:half], s.get("high", 900), 200))
    out.extend(resonator(n[half:], s.get("low", 400), 150))
    out = decay([3.0 * v for v in out], seconds * 0.8)
    return envelope(out, 0.003, 0.03)


def gunshot(s, rng):
    """A gun: a sharp crack of noise, a low boom and a short tail."""
    seconds = s.get("seconds", 0.5)
    crack = decay(highpass(noise(rng, seconds), 800), s.get("crack", 0.05))
    boom = decay(tone(lambda t: s.get("boom", 90) * (1 - 0.6 * t), seconds, "sine"), s.get("boomDecay", 0.15))
    tail = decay(lowpass(noise(rng, seconds), 700), seconds * 0.7)
    return envelope(mix(crack, [1.2 * v for v in boom], [0.4 * v for v in tail]), 0.0005, 0.05)


def zap(s, rng):
    """A laser: a fast downward sweep with a buzzing edge."""
    seconds = s.get("seconds", 0.3)
    hi, lo = s.get("high", 2200), s.get("low", 200)
    a = tone(lambda t: hi * (lo / hi) ** t, seconds, "square")
    out = decay(lowpass(a, 5000), seconds * 1.2)
    return envelope(out, 0.001, 0.03)


def whack(s, rng):
    """A blunt strike (a cane, a fist): a knock of band-passed noise."""
    seconds = s.get("seconds", 0.25)
    knock = decay(resonator(noise(rng, seconds), s.get("pitch", 300), 120), 0.06)
    swish = gain_curve(highpass(noise(rng, 0.12), 1500), lambda t: math.sin(math.pi * t))
    return envelope(concat([0.25 * v for v in swish], [6.0 * v for v in knock]), 0.002, 0.03)


def powerdown(s, rng):
    """A machine dying: a hum sliding down to nothing, with a crackle."""
    seconds = s.get("seconds", 1.4)
    hum = tone(lambda t: s.get("pitch", 440) * (0.1 + 0.9 * (1 - t) ** 2), seconds, "saw")
    hum = lowpass(hum, 2000)
    crackle = [v if rng.random() < 0.02 else 0.0 for v in noise(rng, seconds)]
    out = mix(gain_curve(hum, lambda t: 1 - t), crackle)
    return envelope(out, 0.005, 0.1)


def scream(s, rng):
    """A death cry: a vowel falling in pitch, loud then fading."""
    seconds = s.get("seconds", 0.9)
    p, fall = s.get("pitch", 300), s.get("fall", 0.5)
    out = voiced(rng, seconds, lambda t: p * (1 + 0.1 * math.sin(TWO_PI * 4 * t)) * (1 - fall * t),
                 VOWELS[s.get("vowel", "a")], breath=s.get("breath", 0.3), jitter=0.03)
    out = gain_curve(out, lambda t: (1 - t) ** 0.8)
    return envelope(out, 0.01, 0.1)


def engine_hum(s, rng):
    """A small electric motor (the golf cart), steady with a little flutter."""
    seconds = s.get("seconds", 1.0)
    f = s.get("pitch", 120)
    a = tone(lambda t: f * (1 + 0.02 * math.sin(TWO_PI * 7 * t)), seconds, "saw")
    b = tone(lambda t: 2 * f, seconds, "square")
    out = lowpass(mix(a, [0.3 * v for v in b]), 1200)
    return envelope(out, 0.05, 0.1)


def horn(s, rng):
    """A small horn: two detuned square notes."""
    notes = []
    for freq, length in s["notes"]:
        a = tone(lambda t, f=freq: f, length, "square")
        b = tone(lambda t, f=freq * 1.26: f, length, "square")
        notes.extend(envelope(lowpass(mix(a, b), 2500), 0.01, 0.03))
        notes.extend(silence(0.06))
    return notes


def static_hiss(s, rng):
    """Broken-radio static with a slow pulse (the faceless figure)."""
    seconds = s.get("seconds", 1.5)
    n = lowpass(noise(rng, seconds), s.get("cutoff", 3000))
    pulse = s.get("pulse", 3.0)
    out = gain_curve(n, lambda t: 0.4 + 0.6 * abs(math.sin(math.pi * pulse * t * seconds)))
    low = tone(lambda t: 55, seconds, "sine")
    return envelope(mix(out, [0.5 * v for v in low]), 0.1, 0.3)


def slide(s, rng):
    """Wood sliding on wood (a drawer, a door swinging): a swell of rough noise ending in a knock."""
    seconds = s.get("seconds", 0.45)
    rub = resonator(noise(rng, seconds), s.get("pitch", 500), s.get("width", 400))
    rub = gain_curve(rub, lambda t: math.sin(math.pi * min(1.0, t * 1.15)) ** 2)
    knock = decay(resonator(noise(rng, 0.12), s.get("knock", 180), 90), 0.04)
    out = mix([2.0 * v for v in rub], [0.0] * int(seconds * 0.8 * RATE) + [5.0 * v for v in knock])
    return envelope(out, 0.005, 0.03)


def creak(s, rng):
    """A hinge creak: a thin, scratchy tone that bends as the door moves."""
    seconds = s.get("seconds", 0.7)
    p = s.get("pitch", 380)
    buzz = tone(lambda t: p * (1 + 0.35 * math.sin(TWO_PI * 1.3 * t)) * (1 + 0.02 * rng.random()), seconds, "saw")
    out = resonator(buzz, p * 3, 300)
    out = gain_curve(out, lambda t: math.sin(math.pi * t))
    return envelope([2.5 * v for v in out], 0.01, 0.05)


def knocks(s, rng):
    """Knocks or rattles: a few short band-passed hits (a locked door, a lid banging open, a remote click)."""
    hits = s.get("hits", [0.0, 0.12, 0.22])
    seconds = hits[-1] + 0.2
    out = [0.0] * int(seconds * RATE)
    for h in hits:
        k = decay(resonator(noise(rng, 0.15), s.get("pitch", 220), s.get("width", 110)), s.get("decay", 0.05))
        start = int(h * RATE)
        for i, v in enumerate(k):
            if start + i < len(out):
                out[start + i] += 6.0 * v
    return envelope(out, 0.001, 0.03)


def chime(s, rng):
    """A signal of a few bell notes (the waves coming, the waves cleared)."""
    out = []
    for freq, seconds in s.get("notes", [(523, 0.18), (659, 0.18), (784, 0.4)]):
        partials = mix(tone(lambda t, f=freq: f, seconds, "sine"),
                       [0.4 * v for v in tone(lambda t, f=freq: 2.01 * f, seconds, "sine")])
        out.extend(decay(partials, seconds * 0.9))
    return envelope(out, 0.003, 0.08)


def rustle(s, rng):
    """Paper picked up: a bright crackle of noise in bursts."""
    seconds = s.get("seconds", 0.4)
    n = highpass(noise(rng, seconds), 2500)
    out = gain_curve(n, lambda t: (0.5 + 0.5 * math.sin(TWO_PI * 9 * t + rng.random())) * (1 - t))
    return envelope(out, 0.003, 0.04)


RECIPES = {f.__name__: f for f in (groan, beeps, warble, cackle, syllables, step, clank, squish, gunshot, zap,
                                     whack, powerdown, scream, engine_hum, horn, static_hiss, slide, creak, knocks,
                                     chime, rustle)}

# --- the clips ----------------------------------------------------------------------------------------
# name: (recipe, settings). Names are what templates put in their sound fields (file sounds/<name>.wav).

SOUNDS = {
    # Zombie: slow moans, shuffling steps, a gurgling death.
    "zombie_alert1": ("groan", {"pitch": 95, "slide": -0.35, "seconds": 1.3, "vowel": "uh"}),
    "zombie_alert2": ("groan", {"pitch": 80, "slide": 0.2, "seconds": 1.1, "vowel": "o", "wobble": 3}),
    "zombie_step1": ("step", {"thump": 60, "scuff": 900, "scuffDecay": 0.12, "scuffLevel": 0.8, "seconds": 0.3}),
    "zombie_step2": ("step", {"thump": 55, "scuff": 700, "scuffDecay": 0.15, "scuffLevel": 0.8, "seconds": 0.32}),
    "zombie_bite": ("whack", {"pitch": 220, "seconds": 0.22}),
    "zombie_die": ("groan", {"pitch": 110, "slide": -0.6, "seconds": 1.5, "vowel": "a", "wobble": 9}),

    # Robot: chirps, heavy metal steps, a laser, a power-down.
    "robot_alert1": ("beeps", {"notes": [(880, 0.08), (660, 0.08), (990, 0.14)]}),
    "robot_alert2": ("beeps", {"notes": [(520, 0.1), (520, 0.1), (1040, 0.2)], "gap": 0.05}),
    "robot_step1": ("clank", {"pitch": 380, "seconds": 0.35}),
    "robot_step2": ("clank", {"pitch": 340, "seconds": 0.35}),
    "robot_fire": ("zap", {"high": 2600, "low": 180, "seconds": 0.28}),
    "robot_die": ("powerdown", {"pitch": 520, "seconds": 1.6}),

    # Alien: warbles, wet steps, a shriek.
    "alien_alert1": ("warble", {"low": 500, "high": 1400, "rate": 11, "seconds": 0.8}),
    "alien_alert2": ("warble", {"low": 700, "high": 1900, "rate": 16, "seconds": 0.6}),
    "alien_step1": ("squish", {"high": 1100, "low": 450, "seconds": 0.2}),
    "alien_step2": ("squish", {"high": 950, "low": 380, "seconds": 0.22}),
    "alien_claw": ("whack", {"pitch": 600, "seconds": 0.2}),
    "alien_die": ("warble", {"low": 300, "high": 2400, "rate": 25, "seconds": 1.1}),

    # Granny monster: cackles, slippers, a cane.
    "granny_alert1": ("cackle", {"pitch": 360, "count": 6, "vowel": "e"}),
    "granny_alert2": ("cackle", {"pitch": 300, "count": 4, "vowel": "a", "syllable": 0.14}),
    "granny_step1": ("step", {"thump": 90, "scuff": 2500, "scuffDecay": 0.09, "scuffLevel": 0.9, "seconds": 0.2}),
    "granny_step2": ("step", {"thump": 85, "scuff": 2200, "scuffDecay": 0.1, "scuffLevel": 0.9, "seconds": 0.2}),
    "granny_fire": ("whack", {"pitch": 340, "seconds": 0.26}),
    "granny_die": ("scream", {"pitch": 420, "fall": 0.6, "vowel": "e", "seconds": 1.2}),

    # Swat: a radio shout, boots, a rifle.
    "swat_alert1": ("syllables", {"pitch": 120, "sounds": [("f", 0.05, 0), ("i", 0.18, 0.1), ("-", 0.02, 0),
                                                           ("s", 0.08, 0), ("o", 0.3, -0.25)]}),
    "swat_alert2": ("syllables", {"pitch": 135, "sounds": [("e", 0.22, 0.2), ("-", 0.05, 0), ("t", 0.03, 0),
                                                           ("u", 0.28, -0.2)]}),
    "swat_step1": ("step", {"thump": 80, "scuff": 3000, "scuffDecay": 0.03, "scuffLevel": 0.7, "seconds": 0.18}),
    "swat_step2": ("step", {"thump": 75, "scuff": 3200, "scuffDecay": 0.03, "scuffLevel": 0.7, "seconds": 0.18}),
    "swat_fire": ("gunshot", {"boom": 100, "crack": 0.04, "seconds": 0.45}),
    "swat_die": ("scream", {"pitch": 150, "fall": 0.4, "vowel": "o", "seconds": 0.8}),

    # The kid: light quick steps and a yelp.
    "kid_step1": ("step", {"thump": 120, "scuff": 2800, "scuffDecay": 0.04, "scuffLevel": 0.5, "seconds": 0.14}),
    "kid_step2": ("step", {"thump": 130, "scuff": 3000, "scuffDecay": 0.04, "scuffLevel": 0.5, "seconds": 0.14}),
    "kid_die": ("scream", {"pitch": 520, "fall": 0.3, "vowel": "i", "seconds": 0.7}),

    # Brian: an ordinary man's steps, a startled shout.
    "brian_step1": ("step", {"thump": 75, "scuff": 2000, "scuffDecay": 0.05, "seconds": 0.2}),
    "brian_step2": ("step", {"thump": 70, "scuff": 1900, "scuffDecay": 0.05, "seconds": 0.2}),
    "brian_alert": ("syllables", {"pitch": 160, "sounds": [("a", 0.35, 0.4)]}),
    "brian_die": ("scream", {"pitch": 180, "fall": 0.5, "vowel": "a", "seconds": 0.9}),

    # The allied soldier: answers to stay, follow and move orders, two jokes, a rifle.
    "ally_step1": ("step", {"thump": 78, "scuff": 2900, "scuffDecay": 0.035, "scuffLevel": 0.7, "seconds": 0.18}),
    "ally_step2": ("step", {"thump": 72, "scuff": 3100, "scuffDecay": 0.035, "scuffLevel": 0.7, "seconds": 0.18}),
    "ally_stay1": ("syllables", {"pitch": 125, "sounds": [("s", 0.09, 0), ("t", 0.02, 0), ("e", 0.28, -0.15)]}),
    "ally_stay2": ("syllables", {"pitch": 118, "sounds": [("o", 0.16, 0.1), ("k", 0.03, 0), ("e", 0.24, -0.2)]}),
    "ally_follow1": ("syllables", {"pitch": 130, "sounds": [("o", 0.16, 0.05), ("-", 0.02, 0), ("u", 0.12, 0),
                                                            ("-", 0.04, 0), ("i", 0.22, -0.2)]}),
    "ally_follow2": ("syllables", {"pitch": 122, "sounds": [("a", 0.14, 0.15), ("-", 0.03, 0), ("e", 0.12, 0),
                                                            ("-", 0.03, 0), ("o", 0.26, -0.25)]}),
    "ally_move1": ("syllables", {"pitch": 128, "sounds": [("o", 0.18, 0.1), ("-", 0.03, 0), ("i", 0.22, -0.1)]}),
    "ally_move2": ("syllables", {"pitch": 120, "sounds": [("u", 0.2, 0.05), ("f", 0.04, 0), ("i", 0.12, 0),
                                                          ("-", 0.02, 0), ("a", 0.25, -0.2)]}),
    "ally_joke1": ("cackle", {"pitch": 150, "count": 7, "vowel": "a", "syllable": 0.13, "gap": 0.06}),
    "ally_joke2": ("syllables", {"pitch": 140, "sounds": [("e", 0.15, 0.3), ("-", 0.05, 0), ("a", 0.2, -0.1),
                                                          ("-", 0.1, 0), ("a", 0.12, 0.2), ("a", 0.12, 0.1),
                                                          ("a", 0.16, -0.1)]}),
    "ally_fire": ("gunshot", {"boom": 110, "crack": 0.035, "seconds": 0.4}),
    "ally_die": ("scream", {"pitch": 140, "fall": 0.45, "vowel": "uh", "seconds": 0.8}),

    # The golf cart: a horn when it sets off, its motor.
    "golfcart_horn": ("horn", {"notes": [(440, 0.15), (440, 0.3)]}),
    "golfcart_motor": ("engine_hum", {"pitch": 110, "seconds": 0.8}),

    # The faceless figure of the page levels.
    "slender_static": ("static_hiss", {"seconds": 1.8, "pulse": 2.5}),

    # Furniture and doors.
    "drawer_open": ("slide", {"pitch": 650, "seconds": 0.35, "knock": 240}),
    "drawer_close": ("slide", {"pitch": 520, "seconds": 0.3, "knock": 160}),
    "cabinet_open": ("creak", {"pitch": 420, "seconds": 0.5}),
    "cabinet_close": ("knocks", {"hits": [0.0], "pitch": 200, "decay": 0.07}),
    "closet_open": ("creak", {"pitch": 300, "seconds": 0.8}),
    "closet_close": ("knocks", {"hits": [0.0, 0.05], "pitch": 150, "decay": 0.08}),
    "closet_creak": ("creak", {"pitch": 240, "seconds": 1.1}),
    "book_slide": ("slide", {"pitch": 300, "width": 250, "seconds": 1.2, "knock": 90}),
    "remote_click": ("knocks", {"hits": [0.0], "pitch": 2400, "width": 600, "decay": 0.01}),
    "door_open": ("creak", {"pitch": 330, "seconds": 0.7}),
    "door_close": ("knocks", {"hits": [0.0], "pitch": 130, "decay": 0.1}),
    "door_locked": ("knocks", {"hits": [0.0, 0.09, 0.17, 0.26], "pitch": 600, "width": 300, "decay": 0.03}),

    # Supply boxes, waves and the page.
    "boxopen": ("knocks", {"hits": [0.0, 0.35], "pitch": 260, "decay": 0.06}),
    "wave_start": ("chime", {"notes": [(392, 0.16), (523, 0.16), (659, 0.5)]}),
    "wave_end": ("chime", {"notes": [(784, 0.16), (659, 0.16), (523, 0.16), (784, 0.6)]}),
    "page_pickup": ("rustle", {"seconds": 0.45}),
}


# --- breaking props and weapon impacts --------------------------------------------------------------------

def crash(s, rng):
    """Wood or a casing giving way: a thump and a run of cracks that thin out."""
    seconds = s.get("seconds", 0.7)
    thump = decay(tone(lambda t: s.get("thump", 90) * (1 - 0.5 * t), seconds, "sine"), 0.09)
    out = [0.9 * v for v in thump]
    t = 0.0
    while t < seconds * 0.8:
        start = int(t * RATE)
        crack = decay(resonator(noise(rng, 0.06), s.get("pitch", 900) * rng.uniform(0.7, 1.4), 400), 0.02)
        level = 4.0 * (1 - t / seconds)
        for i, v in enumerate(crack):
            if start + i < len(out):
                out[start + i] += level * v
        t += rng.uniform(0.02, 0.09) * (1 + 2 * t / seconds)
    return envelope(out, 0.001, 0.05)


def shatter(s, rng):
    """Glass or pottery breaking: a bright smash and shards tinkling down."""
    seconds = s.get("seconds", 0.9)
    smash = decay(highpass(noise(rng, seconds), s.get("cutoff", 2500)), 0.06)
    out = list(smash)
    for _ in range(s.get("shards", 14)):
        start = int(rng.uniform(0.03, seconds * 0.8) * RATE)
        f = rng.uniform(s.get("low", 2500), s.get("high", 6000))
        ping = decay(tone(lambda t, f=f: f, 0.12, "sine"), 0.04)
        for i, v in enumerate(ping):
            if start + i < len(out):
                out[start + i] += 0.35 * v
    return envelope(out, 0.001, 0.05)


def thud(s, rng):
    """A bullet or blade meeting something: a short knock, bright or dull by the material."""
    seconds = s.get("seconds", 0.15)
    knock = decay(resonator(noise(rng, seconds), s.get("pitch", 500), s.get("width", 300)), s.get("decay", 0.03))
    return envelope([5.0 * v for v in knock], 0.0005, 0.02)


RECIPES.update({f.__name__: f for f in (crash, shatter, thud)})

SOUNDS.update({
    # Props breaking (their own break sound, heard where they stood).
    "break_wood": ("crash", {"pitch": 800, "thump": 85, "seconds": 0.8}),
    "break_tv": ("crash", {"pitch": 1400, "thump": 70, "seconds": 0.7}),
    "break_glass": ("shatter", {"cutoff": 3000, "low": 3000, "high": 7000, "shards": 16, "seconds": 0.9}),
    "break_ceramic": ("shatter", {"cutoff": 1800, "low": 1500, "high": 4000, "shards": 12, "seconds": 0.8}),

    # Where the player's shots and blows land, by material.
    "impact_dirt": ("thud", {"pitch": 250, "width": 400, "decay": 0.03}),
    "impact_metal": ("clank", {"pitch": 900, "seconds": 0.3}),
    "impact_wood": ("thud", {"pitch": 600, "width": 250, "decay": 0.04}),
    "impact_glass": ("shatter", {"cutoff": 3500, "low": 3500, "high": 7500, "shards": 5, "seconds": 0.35}),
    "impact_flesh": ("squish", {"high": 700, "low": 300, "seconds": 0.15}),
    "impact_stone": ("thud", {"pitch": 1200, "width": 500, "decay": 0.02}),
    "impact_water": ("squish", {"high": 1400, "low": 900, "seconds": 0.25}),
    "melee_flesh": ("whack", {"pitch": 180, "seconds": 0.22}),
    "melee_hard": ("whack", {"pitch": 700, "seconds": 0.2}),
})


# --- the player's weapons ----------------------------------------------------------------------------------

def swish(s, rng):
    """A blade, bat or arm cutting the air: band-passed noise that swells and fades, its pitch sliding."""
    seconds = s.get("seconds", 0.25)
    n = int(seconds * RATE)
    raw = noise(rng, seconds)
    lo, hi = s.get("low", 600), s.get("high", 1800)
    # The band sweeps up then down as the swing passes the ear; done in short blocks of a fixed filter.
    out = []
    block = 256
    for start in range(0, n, block):
        t = start / max(1, n - 1)
        f = lo + (hi - lo) * math.sin(math.pi * t)
        out.extend(resonator(raw[start:start + block], f, s.get("width", 500)))
    out = gain_curve(out, lambda t: math.sin(math.pi * min(1.0, t * 1.1)) ** 2)
    return envelope([3.0 * v for v in out], 0.002, 0.03)


def twang(s, rng):
    """A bow string let go: a plucked tone dying fast, over the thump of the limbs."""
    seconds = s.get("seconds", 0.45)
    pitch = s.get("pitch", 150)
    string = decay(mix(tone(lambda t: pitch * (1 + 0.04 * (1 - t)), seconds, "saw"),
                       [0.5 * v for v in tone(lambda t: pitch * 2.01, seconds, "sine")]), s.get("ring", 0.25))
    thump = decay(lowpass(noise(rng, seconds), 300), 0.04)
    return envelope(mix([0.6 * v for v in lowpass(string, 2500)], [2.0 * v for v in thump]), 0.001, 0.05)


def launch(s, rng):
    """A rocket leaving the tube: a hard pop, then a roaring rush of noise that rises and thins."""
    seconds = s.get("seconds", 0.9)
    pop = decay(tone(lambda t: 70 * (1 - 0.5 * t), seconds, "sine"), 0.08)
    rush = gain_curve(lowpass(noise(rng, seconds), s.get("roar", 1500)),
                      lambda t: min(1.0, t * 8.0) * (1 - t) ** 1.5)
    hiss = gain_curve(highpass(noise(rng, seconds), 3000), lambda t: 0.3 * (1 - t) ** 3)
    return envelope(mix([1.5 * v for v in pop], [1.2 * v for v in rush], hiss), 0.0005, 0.08)


RECIPES.update({f.__name__: f for f in (swish, twang, launch)})

SOUNDS.update({
    # Player guns, one voice per class: the bigger the round, the lower the boom and the longer the tail.
    "pistol_fire": ("gunshot", {"boom": 150, "crack": 0.03, "boomDecay": 0.08, "seconds": 0.35}),
    "smg_fire": ("gunshot", {"boom": 170, "crack": 0.02, "boomDecay": 0.05, "seconds": 0.22}),
    "rifle_fire": ("gunshot", {"boom": 105, "crack": 0.04, "boomDecay": 0.12, "seconds": 0.45}),
    "carbine_fire": ("gunshot", {"boom": 125, "crack": 0.03, "boomDecay": 0.1, "seconds": 0.38}),
    "shotgun_fire": ("gunshot", {"boom": 65, "crack": 0.07, "boomDecay": 0.25, "seconds": 0.75}),
    "sniper_fire": ("gunshot", {"boom": 55, "crack": 0.06, "boomDecay": 0.35, "seconds": 1.1}),
    "minigun_fire": ("gunshot", {"boom": 190, "crack": 0.015, "boomDecay": 0.03, "seconds": 0.12}),
    "rocket_fire": ("launch", {"roar": 1400, "seconds": 0.9}),
    "bow_release": ("twang", {"pitch": 140, "ring": 0.2, "seconds": 0.45}),
    # Swings and throws.
    "swing_light": ("swish", {"low": 900, "high": 2600, "width": 600, "seconds": 0.18}),
    "swing_blade": ("swish", {"low": 1400, "high": 4200, "width": 700, "seconds": 0.28}),
    "swing_heavy": ("swish", {"low": 300, "high": 900, "width": 300, "seconds": 0.32}),
    "grenade_throw": ("swish", {"low": 450, "high": 1300, "width": 400, "seconds": 0.4}),
})


def render(name):
    recipe, settings = SOUNDS[name]
    rng = random.Random(zlib.crc32(name.encode()))
    samples = RECIPES[recipe](settings, rng)
    peak = max((abs(v) for v in samples), default=0.0)
    scale = 0.8 / peak if peak > 0 else 0.0
    return [max(-1.0, min(1.0, v * scale)) for v in samples]


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", int(round(v * 32767))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "content", "sounds"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("names", nargs="*", help="clips to write (default: all)")
    parser.add_argument("--out", default=default_out, help="folder for the WAV files")
    parser.add_argument("--list", action="store_true", help="print the clips and their lengths")
    args = parser.parse_args()

    unknown = [n for n in args.names if n not in SOUNDS]
    if unknown:
        print("unknown clip(s): " + ", ".join(unknown), file=sys.stderr)
        return 2
    names = args.names or sorted(SOUNDS)
    os.makedirs(args.out, exist_ok=True)
    for name in names:
        samples = render(name)
        if args.list:
            print(f"{name:20s} {len(samples) / RATE:5.2f} s  {SOUNDS[name][0]}")
            continue
        write_wav(os.path.join(args.out, name + ".wav"), samples)
    if not args.list:
        print(f"wrote {len(names)} clip(s) to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
