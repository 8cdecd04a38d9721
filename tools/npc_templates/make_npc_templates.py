#!/usr/bin/env python3
"""Writes the NPC templates (content/templates/npc_*.json) from the tables below.

An NPC is a root object (brain, health, weapon, navigation agent, a trigger volume for props it walks
into) with the model as its first child. The model is built of MeshView primitives hung on seven hit
zones, Head, Chest, Hips, ArmL, ArmR, LegL, LegR, each a collision shape on layer 13 with a kinematic body
so that a dead NPC falls as a ragdoll. Each zone's origin is its joint with the part it hangs from (Hips
is the root of the skeleton: Chest and the legs hang from it, the head and the arms from the chest), so
rotating a zone swings it about that joint and a ragdoll can put its joints at the zone origins.

The clips are key frames computed here: a small skeleton is posed per key (joint angles as functions of
the clip's phase), and because the zones are siblings under the model, every key stores each zone's
full pose in model space (position and rotation), so an arm follows a leaning chest. Knees and elbows
are visual children of the legs and arms with their own rotation tracks.

    python3 tools/npc_templates/make_npc_templates.py          # writes every template
    python3 tools/npc_templates/make_npc_templates.py --check  # exits 1 when a file would change

Besides the NPC kinds it writes their dead bodies (npc_<kind>_dead), the guns they drop, the Slender
figure, the golf cart, the "NPC Manager" and a spawn point, and the scenes under tests/fixtures/npcs/
that show them (a lineup, each kind in all its clips, a small arena, the dead bodies).

The output is committed; the build never runs this.
"""

import argparse
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATES = os.path.normpath(os.path.join(HERE, "..", "..", "content", "templates"))

ZONE_LAYER = 13
# The root's layer: off every layer that NPC sight, NPC shots and the player's walker test, so the trigger
# volume on the root is never in the way of a cast.
ROOT_LAYER = 2


# --- rotations (animation keys: Euler degrees (x, y, z) mean Rz * Ry * Rx) --------------------------------

def qmul(a, b):
    w1, x1, y1, z1 = a
    w2, x2, y2, z2 = b
    return (w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2, w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,
            w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2, w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2)


def qaxis(axis, degrees):
    h = math.radians(degrees) / 2
    q = [math.cos(h), 0.0, 0.0, 0.0]
    q[1 + axis] = math.sin(h)
    return tuple(q)


def qeuler(e):
    return qmul(qaxis(2, e[2]), qmul(qaxis(1, e[1]), qaxis(0, e[0])))


def qrotate(q, v):
    w, x, y, z = q
    p = qmul(qmul(q, (0.0, v[0], v[1], v[2])), (w, -x, -y, -z))
    return (p[1], p[2], p[3])


def euler_of(q):
    """Euler degrees (x, y, z) with Rz * Ry * Rx == q."""
    w, x, y, z = q
    m20 = 2 * (x * z - w * y)
    m21 = 2 * (y * z + w * x)
    m22 = 1 - 2 * (x * x + y * y)
    m10 = 2 * (x * y + w * z)
    m00 = 1 - 2 * (y * y + z * z)
    ry = math.asin(max(-1.0, min(1.0, -m20)))
    rx = math.atan2(m21, m22)
    rz = math.atan2(m10, m00)
    return tuple(math.degrees(a) for a in (rx, ry, rz))


def object_euler_of(q):
    """Euler degrees (x, y, z) of an object's "rotation" field, which means Ry * Rx * Rz (yaw, pitch,
    roll): not the order of the animation keys."""
    w, x, y, z = q
    m12 = 2 * (y * z - w * x)
    m02 = 2 * (x * z + w * y)
    m22 = 1 - 2 * (x * x + y * y)
    m10 = 2 * (x * y + w * z)
    m11 = 1 - 2 * (x * x + z * z)
    rx = math.asin(max(-1.0, min(1.0, -m12)))
    return tuple(math.degrees(a) for a in (rx, math.atan2(m02, m22), math.atan2(m10, m11)))


def vadd(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def r3(v):
    return [round(c, 3) + 0.0 for c in v]


# --- bodies -------------------------------------------------------------------------------------------

class Body:
    """Proportions in metres; the feet stand at y = 0 and the NPC faces +z (its left is +x)."""

    def __init__(self, **kw):
        self.leg = 0.9           # hip joint to floor
        self.leg_r = 0.07
        self.thigh = 0.46        # hip to knee
        self.hips = (0.34, 0.2, 0.22)
        self.torso = 0.5         # waist to neck
        self.chest = (0.42, 0.22)  # width, depth
        self.shoulder = 0.23     # half distance between the shoulder joints
        self.arm = 0.68
        self.arm_r = 0.055
        self.upper_arm = 0.32
        self.head = 0.125        # radius
        self.neck = 0.06
        self.hip_spread = 0.095  # half distance between the hip joints
        self.head_box = None     # box size instead of a round head
        self.limb_boxes = False  # boxy limbs (robot)
        self.__dict__.update(kw)

    # Joint positions in model space, at rest.
    def hips_origin(self):
        return (0.0, self.leg + 0.02, 0.0)

    def chest_local(self):
        return (0.0, self.hips[1] / 2, 0.0)

    def head_local(self):
        return (0.0, self.torso, 0.0)

    def arm_local(self, side):
        return (side * self.shoulder, self.torso - 0.05, 0.0)

    def leg_local(self, side):
        return (side * self.hip_spread, -0.02, 0.0)

    def height(self):
        head = self.head_box[1] if self.head_box else 2 * self.head
        return self.hips_origin()[1] + self.chest_local()[1] + self.torso + self.neck + head


# --- poses --------------------------------------------------------------------------------------------
# A pose is a dict of joint -> Euler degrees, plus "hips_pos" (an offset added to the hips origin).
# Joints: hips chest head armL armR legL legR kneeL kneeR elbowL elbowR.
# Signs: a limb swings forward with negative x, a knee bends with positive x, an elbow with negative x,
# the chest leans forward with positive x, the head nods down with positive x. Left is +x.

JOINTS = ("hips", "chest", "head", "armL", "armR", "legL", "legR", "kneeL", "kneeR", "elbowL", "elbowR")


def pose(**kw):
    p = {j: (0.0, 0.0, 0.0) for j in JOINTS}
    p["hips_pos"] = (0.0, 0.0, 0.0)
    for k, v in kw.items():
        p[k] = tuple(float(c) for c in v)
    return p


def add(p, **kw):
    out = dict(p)
    for k, v in kw.items():
        out[k] = vadd(out[k], v)
    return out


def lerp_pose(a, b, t):
    return {k: tuple(a[k][i] + (b[k][i] - a[k][i]) * t for i in range(3)) for k in a}


class Style:
    """How a kind moves: its rest pose and the sizes of its motions."""

    def __init__(self, **kw):
        self.rest = pose(armL=(0, 0, 6), armR=(0, 0, -6), elbowL=(-8, 0, 0), elbowR=(-8, 0, 0))
        self.walk_cycle = 1.1    # seconds per two steps at walkAnimSpeed 1
        self.run_cycle = 0.62
        self.walk_leg = 24       # degrees either way
        self.run_leg = 42
        self.walk_knee = 35
        self.run_knee = 80
        self.walk_arm = 20
        self.run_arm = 45
        self.run_elbow = -75
        self.run_lean = 14
        self.bob = 0.03
        self.stiff = False       # no knees, no elbows (robot)
        self.arms_held = None    # arms stay at the rest pose while walking (zombie arms, a held gun)
        self.limp = 0.0          # 0..1: the right leg drags
        self.strike = "claw"     # claw | gun | cane | none
        self.shoot_length = 0.8
        self.__dict__.update(kw)


def sin2(p, phase=0.0):
    return math.sin(2 * math.pi * (p + phase))


def cos2(p, phase=0.0):
    return math.cos(2 * math.pi * (p + phase))


def locomotion(style, p, leg, knee, arm, elbow, lean, bob, twist):
    s, c = sin2(p), cos2(p)
    r = style.rest
    limp = style.limp
    pz = add(r,
             legL=(-leg * s, 0, 0),
             legR=(leg * (1 - 0.5 * limp) * s, 0, 0),
             kneeL=(0 if style.stiff else knee * max(0.0, c), 0, 0),
             kneeR=(0 if style.stiff else knee * (1 - 0.6 * limp) * max(0.0, -c), 0, 0),
             hips=(0, twist * s, limp * 4 * s),
             chest=(lean, -1.5 * twist * s, -limp * 3 * s),
             head=(-lean * 0.6, 0.8 * twist * s, 0),
             hips_pos=(0, bob * (abs(c) - 1) - limp * 0.03 * max(0.0, s), 0))
    if style.arms_held is None:
        pz = add(pz, armL=(arm * s, 0, 0), armR=(-arm * s, 0, 0))
        if not style.stiff:
            pz = add(pz, elbowL=(elbow, 0, 0), elbowR=(elbow, 0, 0))
    else:
        # Held arms bob a little with the steps instead of swinging.
        pz = add(pz, armL=(style.arms_held * s, 0, 0), armR=(-style.arms_held * s, 0, 0))
    return pz


def clip_idle(style, p):
    s = sin2(p)
    return add(style.rest, chest=(1.5 * s, 0, 0), head=(-1 * s, 6 * sin2(p, 0.2), 0),
               armL=(-2 * s, 0, 1 * s), armR=(-2 * s, 0, -1 * s), hips_pos=(0, -0.005 * (1 + s), 0))


def clip_walk(style, p):
    return locomotion(style, p, style.walk_leg, style.walk_knee, style.walk_arm, 0, 0, style.bob, 4)


def clip_run(style, p):
    return locomotion(style, p, style.run_leg, style.run_knee, style.run_arm, style.run_elbow,
                      style.run_lean, style.bob * 2.2, 7)


def put(p, **kw):
    """The pose with the given joints set outright (not added to what they were)."""
    out = dict(p)
    for k, v in kw.items():
        out[k] = tuple(float(c) for c in v)
    return out


def shoot_keys(style):
    """(fraction of the clip, pose) keys of one strike; the blow lands at 0.45 of the clip."""
    r = style.rest
    if style.strike == "gun":
        # From the ready pose the rifle comes up to the shoulder, kicks at the shot and stays aimed.
        aim = add(put(r, armR=(-80, 0, 0), elbowR=(-8, 0, 0), armL=(-72, 0, -34), elbowL=(-22, 0, 0)),
                  chest=(2, 8, 0), head=(-4, -8, 0))
        kick = add(aim, armR=(-8, 0, 0), elbowR=(-6, 0, 0), armL=(-6, 0, 0), chest=(-5, 0, 0), head=(-4, 0, 0))
        return [(0, r), (0.25, aim), (0.45, kick), (0.55, aim), (0.85, aim), (1, r)]
    if style.strike == "cane":
        up = add(put(r, armR=(-150, 0, -10), elbowR=(-30, 0, 0), armL=(-20, 0, 10)), chest=(-8, 15, 0))
        hit = add(put(r, armR=(-45, 0, 0), elbowR=(-5, 0, 0), armL=(10, 0, 10)), chest=(25, -10, 0),
                  head=(-15, 0, 0))
        return [(0, r), (0.3, up), (0.45, hit), (0.65, hit), (1, r)]
    # Claws: both arms come up and slash down across the front.
    up = add(put(r, armL=(-155, 0, 15), armR=(-155, 0, -15), elbowL=(-35, 0, 0), elbowR=(-35, 0, 0)),
             chest=(-10, 0, 0), head=(-6, 0, 0))
    hit = add(put(r, armL=(-55, 0, -20), armR=(-55, 0, 20), elbowL=(-5, 0, 0), elbowR=(-5, 0, 0)),
              chest=(22, 0, 0), head=(-12, 0, 0), hips_pos=(0, -0.04, 0))
    return [(0, r), (0.3, up), (0.45, hit), (0.7, hit), (1, r)]


def keyed(keys):
    def at(style, p):
        for (t0, a), (t1, b) in zip(keys, keys[1:]):
            if p <= t1:
                f = 0 if t1 == t0 else (p - t0) / (t1 - t0)
                f = f * f * (3 - 2 * f)  # ease in and out
                return lerp_pose(a, b, f)
        return keys[-1][1]
    return at


def gshot_keys(style):
    r = style.rest
    jerk = add(r, chest=(-16, 12, 0), head=(-22, -10, 0), armL=(-30, 0, 35), armR=(-20, 0, -40),
               elbowL=(-30, 0, 0), elbowR=(-30, 0, 0))
    return [(0, r), (0.2, jerk), (1, r)]


def die_pose(body, style):
    """Lying on the back: the whole skeleton turned about the heels."""
    lie = -84.0
    heel = (0.0, 0.0, -0.05)
    hips = body.hips_origin()
    q = qaxis(0, lie)
    rel = (hips[0] - heel[0], hips[1] - heel[1], hips[2] - heel[2])
    moved = vadd(heel, qrotate(q, rel))
    offset = (moved[0] - hips[0], moved[1] - hips[1] + 0.1, moved[2] - hips[2])
    return pose(hips=(lie, 0, 0), hips_pos=offset, head=(-20, 25, 0), armL=(-10, 0, 60), armR=(-30, 0, -45),
                legL=(-6, 0, 6), legR=(-14, 0, -4), kneeR=(30, 0, 0), elbowL=(-40, 0, 0), elbowR=(-10, 0, 0),
                chest=(-4, 0, 0))


def die_keys(body, style):
    r = style.rest
    down = die_pose(body, style)
    buckle = add(lerp_pose(r, down, 0.25), kneeL=(45, 0, 0), kneeR=(45, 0, 0), chest=(18, 0, 0),
                 head=(20, 0, 0))
    return [(0, r), (0.35, buckle), (1.0, down)]


def prone_pose(body, style):
    """Face down, the hips a hand above the floor, the head raised to see ahead."""
    hips = body.hips_origin()
    return pose(hips=(82, 0, 0), hips_pos=(0, 0.22 - hips[1], -0.35), head=(-65, 0, 0), chest=(2, 0, 0),
                legL=(8, 0, 4), legR=(8, 0, -4), kneeL=(20, 0, 0), kneeR=(20, 0, 0))


def clip_crawling(body, style):
    base = prone_pose(body, style)

    def at(style_, p):
        s, c = sin2(p), cos2(p)
        return add(base, armL=(-150 + 35 * s, 0, 10), armR=(-150 - 35 * s, 0, -10),
                   elbowL=(-25 + 20 * c, 0, 0), elbowR=(-25 - 20 * c, 0, 0),
                   legL=(6 * s, 0, 0), legR=(-6 * s, 0, 0), kneeL=(15 * max(0.0, c), 0, 0),
                   kneeR=(15 * max(0.0, -c), 0, 0), hips=(0, 0, 4 * s), hips_pos=(0, 0, 0.05 * s))
    return at


def crawl_attack_keys(body, style):
    base = prone_pose(body, style)
    up = add(base, armL=(-190, 0, 20), armR=(-190, 0, -20), chest=(-20, 0, 0), head=(-10, 0, 0))
    hit = add(base, armL=(-120, 0, -10), armR=(-120, 0, 10), chest=(6, 0, 0))
    return [(0, base), (0.3, up), (0.45, hit), (0.7, hit), (1, base)]


# --- forward kinematics: joint angles -> zone poses in model space ---------------------------------------

def solve(body, p):
    """Model-space (position, rotation) of each zone, and local rotations of knees and elbows."""
    out = {}
    hips_q = qeuler(p["hips"])
    hips_pos = vadd(body.hips_origin(), p["hips_pos"])
    out["Hips"] = (hips_pos, hips_q)
    chest_q = qmul(hips_q, qeuler(p["chest"]))
    chest_pos = vadd(hips_pos, qrotate(hips_q, body.chest_local()))
    out["Chest"] = (chest_pos, chest_q)
    out["Head"] = (vadd(chest_pos, qrotate(chest_q, body.head_local())), qmul(chest_q, qeuler(p["head"])))
    for side, name, joint in ((1, "ArmL", "armL"), (-1, "ArmR", "armR")):
        out[name] = (vadd(chest_pos, qrotate(chest_q, body.arm_local(side))), qmul(chest_q, qeuler(p[joint])))
    for side, name, joint in ((1, "LegL", "legL"), (-1, "LegR", "legR")):
        out[name] = (vadd(hips_pos, qrotate(hips_q, body.leg_local(side))), qmul(hips_q, qeuler(p[joint])))
    local = {"KneeL": p["kneeL"], "KneeR": p["kneeR"], "ElbowL": p["elbowL"], "ElbowR": p["elbowR"]}
    return out, local


ZONES = ("Head", "Chest", "Hips", "ArmL", "ArmR", "LegL", "LegR")


class Clip:
    def __init__(self, name, length, wrap, layer, sample, keys, parts=None):
        self.name, self.length, self.wrap, self.layer = name, length, wrap, layer
        self.sample = sample          # (style, phase 0..1) -> pose
        self.keys = keys              # phases at which keys are written
        self.parts = parts            # zone and joint names to track (None: all)
        self.hold = None              # seconds the clip lasts past its last key (die: lie still)

    def definition(self):
        return f"{self.name}:{fmt(self.length + (self.hold or 0))}:{self.wrap}:{self.layer}"


def fmt(x):
    s = f"{x:.3f}".rstrip("0").rstrip(".")
    return s if s not in ("-0", "") else "0"


def cyc(n):
    return [i / n for i in range(n + 1)]


def make_clips(body, style):
    """The eight clips every humanoid template carries, with their lengths, wraps and layers."""
    upper = ("Head", "Chest", "ArmL", "ArmR", "ElbowL", "ElbowR")
    shoot = keyed(shoot_keys(style))
    times_keyed = lambda keys: sorted({k[0] for k in keys} | {i / 10 for i in range(11)})
    die = Clip("die", 1.3, "once", 2, keyed(die_keys(body, style)), times_keyed(die_keys(body, style)))
    # The robot plays "die" once and must stay down until its body is removed: the clip goes on long
    # after its last key, which holds.
    die.hold = 60.0
    return [
        Clip("idle", 2.4, "loop", -1, clip_idle, cyc(8)),
        Clip("walk", style.walk_cycle, "loop", -1, clip_walk, cyc(12)),
        Clip("run", style.run_cycle, "loop", -1, clip_run, cyc(12)),
        Clip("shoot", style.shoot_length, "once", 0, shoot, times_keyed(shoot_keys(style))),
        Clip("gshot", 0.45, "once", 1, keyed(gshot_keys(style)), [0, 0.1, 0.2, 0.4, 0.6, 0.8, 1], upper),
        die,
        Clip("crawling", 1.6, "loop", -1, clip_crawling(body, style), cyc(12)),
        Clip("crawlingattack", 0.8, "once", 0, keyed(crawl_attack_keys(body, style)),
             times_keyed(crawl_attack_keys(body, style))),
    ]


def tracks_for(body, style, clips):
    """zone or joint name -> list of AnimationTrack components."""
    tracks = {}
    for clip in clips:
        times, poses, locals_ = [], {}, {}
        for phase in clip.keys:
            zones, local = solve(body, clip.sample(style, phase))
            times.append(round(phase * clip.length, 4))
            for name, (pos, q) in zones.items():
                poses.setdefault(name, []).append((pos, euler_of(q)))
            for name, e in local.items():
                locals_.setdefault(name, []).append(e)
        for name, keys in poses.items():
            if clip.parts and name not in clip.parts:
                continue
            tracks.setdefault(name, []).append({
                "type": "AnimationTrack", "clip": clip.name, "times": times,
                "positions": [r3(k[0]) for k in keys], "rotations": [r3(k[1]) for k in keys]})
        if style.stiff:
            continue
        for name, keys in locals_.items():
            if clip.parts and name not in clip.parts:
                continue
            if all(abs(c) < 0.01 for k in keys for c in k) and clip.name not in ("idle",):
                continue
            tracks.setdefault(name, []).append({
                "type": "AnimationTrack", "clip": clip.name, "times": times,
                "rotations": [r3(k) for k in keys]})
    return tracks


# --- model building -----------------------------------------------------------------------------------

def mesh(shape, size, color, offset=(0, 0, 0)):
    m = {"type": "MeshView", "shape": shape, "size": r3(size), "color": color}
    if any(abs(c) > 1e-9 for c in offset):
        m["offset"] = r3(offset)
    return m


def obj(name, position=None, rotation=None, components=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    if position is not None and any(abs(c) > 1e-9 for c in position):
        o["position"] = r3(position)
    if rotation is not None and any(abs(c) > 1e-9 for c in rotation):
        o["rotation"] = r3(rotation)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


class Look:
    """Colours and extra parts of a kind. Extras are functions (body) -> list of child objects per zone."""

    def __init__(self, **kw):
        self.skin = "#E0B896"
        self.shirt = "#6A7F99"
        self.pants = "#3F4A5A"
        self.shoes = "#2A2622"
        self.sleeves = None   # upper arm colour (default: shirt)
        self.forearm = None   # forearm colour (default: skin)
        self.thigh = None     # upper leg colour (default: pants)
        self.shin = None      # lower leg colour (default: pants)
        self.extras = {}      # zone or joint name -> function(body) -> list of objects
        self.__dict__.update(kw)


def zone_components(kind, name, shape, mass):
    comps = [shape]
    if kind.zone_bodies:
        comps.append({"type": "PhysicsBody", "mass": mass, "isKinematic": True})
    comps.extend(kind.zone_extra(name))
    return comps


ZONE_DAMAGE = {"Head": 4.0, "Chest": 1.0, "Hips": 0.9, "ArmL": 0.5, "ArmR": 0.5, "LegL": 0.6, "LegR": 0.6}
ZONE_MASS = {"Head": 5, "Chest": 22, "Hips": 14, "ArmL": 4, "ArmR": 4, "LegL": 9, "LegR": 9}


def build_zones(kind):
    """The seven zones with their shapes, visual parts and animation tracks, in the fixed order."""
    b, look = kind.body, kind.look
    rest = solve(b, kind.style.rest)[0]
    tracks = tracks_for(b, kind.style, kind.clips) if kind.clips else {}
    extras = look.extras

    def extra(name):
        return [e for e in (extras.get(name, lambda body: [])(b) or [])]

    def part_tracks(name):
        return tracks.get(name, [])

    zones = []
    # Head.
    if b.head_box:
        hs = b.head_box
        shape = {"type": "BoxShape", "size": r3(hs), "center": r3((0, b.neck + hs[1] / 2, 0))}
        head_mesh = mesh("box", hs, look.skin, (0, b.neck + hs[1] / 2, 0))
    else:
        shape = {"type": "SphereShape", "radius": round(b.head, 3), "center": r3((0, b.neck + b.head, 0))}
        head_mesh = mesh("sphere", kind.head_size or (2 * b.head,) * 3, look.skin,
                         (0, b.neck + b.head, 0))
    neck = mesh("cylinder", (b.head * 0.7, b.neck + 0.04, b.head * 0.7), look.skin, (0, b.neck / 2, 0))
    zones.append(obj("Head", rest["Head"][0], object_euler_of(rest["Head"][1]),
                     zone_components(kind, "Head", shape, ZONE_MASS["Head"]) + [head_mesh, neck]
                     + part_tracks("Head"), extra("Head")))
    # Chest.
    cw, cd = b.chest
    shape = {"type": "BoxShape", "size": r3((cw, b.torso, cd)), "center": r3((0, b.torso / 2, 0))}
    zones.append(obj("Chest", rest["Chest"][0], object_euler_of(rest["Chest"][1]),
                     zone_components(kind, "Chest", shape, ZONE_MASS["Chest"])
                     + [mesh("box", (cw, b.torso, cd), look.shirt, (0, b.torso / 2, 0))] + part_tracks("Chest"),
                     extra("Chest")))
    # Hips.
    shape = {"type": "BoxShape", "size": r3(b.hips)}
    zones.append(obj("Hips", rest["Hips"][0], object_euler_of(rest["Hips"][1]),
                     zone_components(kind, "Hips", shape, ZONE_MASS["Hips"])
                     + [mesh("box", b.hips, look.pants)] + part_tracks("Hips"), extra("Hips")))
    # Arms: the upper arm on the zone, the forearm and hand on an elbow child.
    for side, name, elbow in ((1, "ArmL", "ElbowL"), (-1, "ArmR", "ElbowR")):
        shape = {"type": "CapsuleShape", "radius": round(b.arm_r, 3), "height": round(b.arm + 0.04, 3),
                 "center": r3((0, -b.arm / 2 + 0.02, 0))}
        if b.limb_boxes:
            shape = {"type": "BoxShape", "size": r3((2 * b.arm_r, b.arm, 2 * b.arm_r)),
                     "center": r3((0, -b.arm / 2, 0))}
        lower = b.arm - b.upper_arm
        w = 2 * b.arm_r
        upper_mesh = mesh("box" if b.limb_boxes else "capsule", (w * 1.05, b.upper_arm + w * 0.5, w * 1.05),
                          look.sleeves or look.shirt, (0, -b.upper_arm / 2, 0))
        fore = mesh("box" if b.limb_boxes else "capsule", (w * 0.9, lower, w * 0.9), look.forearm or look.skin,
                    (0, -lower / 2 + 0.02, 0))
        hand = mesh("box" if b.limb_boxes else "sphere", (w * 1.3, w * 1.5, w * 1.1), kind.hand_color or look.skin,
                    (0, -lower + 0.01, 0.005))
        elbow_obj = obj(elbow, (0, -b.upper_arm, 0), kind.style.rest[elbow[0].lower() + elbow[1:]],
                        [fore, hand] + part_tracks(elbow), extra(elbow))
        zones.append(obj(name, rest[name][0], object_euler_of(rest[name][1]),
                         zone_components(kind, name, shape, ZONE_MASS[name]) + [upper_mesh] + part_tracks(name),
                         [elbow_obj] + extra(name)))
    # Legs: the thigh on the zone, shin and foot on a knee child.
    for side, name, knee in ((1, "LegL", "KneeL"), (-1, "LegR", "KneeR")):
        shape = {"type": "CapsuleShape", "radius": round(b.leg_r, 3), "height": round(b.leg, 3),
                 "center": r3((0, -b.leg / 2, 0))}
        if b.limb_boxes:
            shape = {"type": "BoxShape", "size": r3((2 * b.leg_r, b.leg, 2 * b.leg_r)),
                     "center": r3((0, -b.leg / 2, 0))}
        w = 2 * b.leg_r
        shin_len = b.leg - b.thigh
        thigh = mesh("box" if b.limb_boxes else "capsule", (w * 1.1, b.thigh + w * 0.4, w * 1.1),
                     look.thigh or look.pants, (0, -b.thigh / 2, 0))
        shin = mesh("box" if b.limb_boxes else "capsule", (w * 0.95, shin_len, w * 0.95),
                    look.shin or look.pants, (0, -shin_len / 2 + 0.03, 0))
        foot = mesh("box", (w * 1.15, 0.07, w * 2.1), look.shoes, (0, -shin_len + 0.035, w * 0.45))
        knee_obj = obj(knee, (0, -b.thigh, 0), kind.style.rest[knee[0].lower() + knee[1:]],
                       [shin, foot] + part_tracks(knee), extra(knee))
        zones.append(obj(name, rest[name][0], object_euler_of(rest[name][1]),
                         zone_components(kind, name, shape, ZONE_MASS[name]) + [thigh] + part_tracks(name),
                         [knee_obj] + extra(name)))
    return zones


# --- kinds --------------------------------------------------------------------------------------------

class Kind:
    def __init__(self, name, body, style, look, **kw):
        self.name, self.body, self.style, self.look = name, body, style, look
        self.zone_bodies = True
        self.zone_tag = "Flesh"  # the impact effects and sounds of the player's hits go by this tag
        self.head_size = None
        self.hand_color = None
        self.state_animator = False
        self.lifebar = False
        self.zones_on_root = False
        self.comment = ""
        self.__dict__.update(kw)
        fit_cycles(self)
        self.clips = make_clips(body, style)

    def zone_extra(self, zone):
        # Hits on a body part reach the brain's health scaled by the part: the head counts most.
        hit = {"type": "LocationDamage", "AIComponent": "~:AI", "damageMultiplier": ZONE_DAMAGE[zone]}
        if self.name == "robot" and zone == "Head":
            hit["damageMultiplier"] = 2.5  # armour plate: a headshot hurts a robot less
        if self.name == "brian":
            # The first hit that wakes him shows the scream once.
            hit["brian"] = True
            hit["scream"] = "~/Scream"
        return [hit]


def eyes(color, y, z, spread=0.045, size=0.035, pupil=None):
    def make(b):
        out = []
        for side in (1, -1):
            comps = [mesh("sphere", (size, size, size * 0.6), color)]
            out.append(obj("Eye" + ("L" if side > 0 else "R"), (side * spread, y, z), None, comps))
        return out
    return make


def zombie():
    body = Body()
    style = Style(walk_cycle=1.6, run_cycle=0.8, walk_leg=18, walk_knee=25, run_leg=30, run_knee=55,
                  arms_held=6, limp=0.5, bob=0.04, run_lean=22,
                  rest=pose(armL=(-78, 0, 4), armR=(-70, 0, -8), elbowL=(-12, 0, 0), elbowR=(-20, 0, 0),
                            head=(14, 0, 16), chest=(10, 0, 0), kneeL=(6, 0, 0), kneeR=(10, 0, 0)))
    skin = "#7E9C6B"

    def head(b):
        y = b.neck + b.head
        return [obj("Hair", None, None, [mesh("sphere", (0.2, 0.12, 0.2), "#2C2A22", (0.02, y + 0.07, -0.03))]),
                obj("Jaw", None, None, [mesh("box", (0.13, 0.05, 0.06), "#5E4038", (0, y - 0.08, 0.09))])] \
            + eyes("#E8E060", y + 0.02, b.head * 0.85)(b)

    def chest(b):
        return [obj("Tear", None, None, [mesh("box", (0.16, 0.14, 0.02), skin, (-0.06, b.torso * 0.35, b.chest[1] / 2))]),
                obj("Wound", None, None, [mesh("box", (0.08, 0.07, 0.025), "#6A1010", (0.08, b.torso * 0.6, b.chest[1] / 2))])]

    look = Look(skin=skin, shirt="#4A6A86", pants="#5B4A36", shoes="#2E2A24", sleeves="#4A6A86",
                extras={"Head": head, "Chest": chest})
    return Kind("zombie", body, style, look, hand_color="#6E8C5B",
                comment="A shambling zombie: green skin, a torn blue shirt, arms held out, a dragging right leg.")


def robot():
    body = Body(leg=0.92, leg_r=0.09, thigh=0.46, hips=(0.42, 0.2, 0.28), torso=0.56, chest=(0.56, 0.34),
                shoulder=0.33, arm=0.66, arm_r=0.075, upper_arm=0.3, head_box=(0.32, 0.28, 0.3),
                hip_spread=0.12, limb_boxes=True, neck=0.06)
    style = Style(stiff=True, walk_cycle=1.5, run_cycle=0.9, walk_leg=16, run_leg=26, walk_arm=14, run_arm=24,
                  bob=0.015, strike="gun", run_lean=6, rest=pose(armL=(-4, 0, 8), armR=(-4, 0, -8)))
    metal = "#9AA3AD"

    def head(b):
        y = b.neck + b.head_box[1] / 2
        return [obj("Visor", None, None, [mesh("box", (0.26, 0.07, 0.03), "#FF3020", (0, y + 0.03, b.head_box[2] / 2))]),
                obj("Antenna", None, None, [mesh("cylinder", (0.02, 0.18, 0.02), "#5A6068", (0.1, y + 0.2, 0)),
                                            mesh("sphere", (0.05, 0.05, 0.05), "#FF3020", (0.1, y + 0.3, 0))]),
                obj("Jaw", None, None, [mesh("box", (0.2, 0.04, 0.03), "#4A5058", (0, y - 0.08, b.head_box[2] / 2))])]

    def chest(b):
        return [obj("Panel", None, None, [mesh("box", (0.32, 0.26, 0.03), "#5C646E", (0, b.torso * 0.55, b.chest[1] / 2))]),
                obj("Core", None, None, [mesh("cylinder", (0.11, 0.04, 0.11), "#40D0FF", (0, b.torso * 0.55, b.chest[1] / 2 + 0.02))]),
                obj("Shoulders", None, None, [mesh("box", (0.72, 0.1, 0.26), "#7A838D", (0, b.torso - 0.04, 0))])]

    def elbow_r(b):
        lower = b.arm - b.upper_arm
        # A laser emitter in place of the right hand; its flash shows with each shot.
        return [obj("Emitter", (0, -lower - 0.04, 0), None, [mesh("cylinder", (0.07, 0.1, 0.07), "#30343A")],
                    [obj("MuzzleFlash", (0, -0.1, 0), None,
                         [dict(mesh("sphere", (0.12, 0.16, 0.12), "#FF4030"), enabled=False)])])]

    look = Look(skin=metal, shirt="#8C96A0", pants="#6A737D", shoes="#3A3F45", sleeves="#8C96A0",
                forearm="#B4BCC4", thigh="#8C96A0", shin="#B4BCC4",
                extras={"Head": head, "Chest": chest, "ElbowR": elbow_r})
    return Kind("robot", body, style, look, zone_bodies=False, zone_tag="Metal", hand_color="#4A5058",
                comment="A slow, tough robot: boxy, metallic, a red visor and a glowing core. Its zones have "
                        "no bodies of their own, so it dies in place and plays \"die\".")


def alien():
    body = Body(leg=1.08, leg_r=0.05, thigh=0.54, hips=(0.26, 0.16, 0.18), torso=0.52, chest=(0.3, 0.18),
                shoulder=0.18, arm=0.86, arm_r=0.04, upper_arm=0.4, head=0.2, neck=0.14, hip_spread=0.08)
    style = Style(walk_cycle=0.78, run_cycle=0.46, walk_leg=20, run_leg=40, walk_arm=24, run_arm=40,
                  run_lean=20, bob=0.03, rest=pose(armL=(-6, 0, 10), armR=(-6, 0, -10), elbowL=(-14, 0, 0),
                                                   elbowR=(-14, 0, 0), head=(-6, 0, 0)))
    skin = "#B7C3D8"

    def head(b):
        y = b.neck + b.head
        # Slanted almond eyes: the slant is the eye object's roll, so each sits at its own position.
        return [obj("EyeL", (0.075, y - 0.01, b.head * 0.84), (0, 0, -25), [mesh("sphere", (0.1, 0.05, 0.05), "#080810")]),
                obj("EyeR", (-0.075, y - 0.01, b.head * 0.84), (0, 0, 25), [mesh("sphere", (0.1, 0.05, 0.05), "#080810")]),
                obj("Mouth", None, None, [mesh("box", (0.05, 0.008, 0.02), "#4A4C60", (0, y - 0.13, b.head * 0.78))])]

    def chest(b):
        return [obj("Band", None, None, [mesh("box", (b.chest[0] + 0.02, 0.08, b.chest[1] + 0.02), "#7A3FA8", (0, b.torso * 0.7, 0))])]

    look = Look(skin=skin, shirt="#6E4A96", pants="#4E3672", shoes=skin, sleeves=skin, thigh="#4E3672",
                shin=skin, extras={"Head": head, "Chest": chest})
    return Kind("alien", body, style, look, head_size=(0.36, 0.46, 0.4), hand_color="#A0ACC4",
                comment="A quick alien: tall and thin, a large grey-blue head with big black eyes, a purple suit.")


def granny():
    body = Body(leg=0.74, leg_r=0.06, thigh=0.37, hips=(0.34, 0.18, 0.24), torso=0.42, chest=(0.38, 0.24),
                shoulder=0.2, arm=0.56, arm_r=0.05, upper_arm=0.27, head=0.11, hip_spread=0.085)
    style = Style(walk_cycle=1.2, run_cycle=0.7, walk_leg=18, run_leg=32, walk_arm=10, run_arm=30,
                  walk_knee=30, run_knee=60, bob=0.02, run_lean=10, strike="cane",
                  rest=pose(chest=(34, 0, 0), head=(-30, 0, 0), armL=(-24, 0, 8), armR=(-30, 0, -6),
                            elbowL=(-30, 0, 0), elbowR=(-40, 0, 0), kneeL=(14, 0, 0), kneeR=(14, 0, 0),
                            legL=(-6, 0, 0), legR=(-6, 0, 0)))

    def head(b):
        y = b.neck + b.head
        return [obj("Hair", None, None, [mesh("sphere", (0.235, 0.2, 0.23), "#E4E4E8", (0, y + 0.03, -0.02))]),
                obj("Bun", None, None, [mesh("sphere", (0.11, 0.11, 0.11), "#E4E4E8", (0, y + 0.09, -0.11))]),
                obj("Glasses", None, None, [mesh("box", (0.17, 0.035, 0.02), "#202020", (0, y + 0.01, b.head * 0.95))])] \
            + eyes("#301010", y + 0.01, b.head * 0.9, 0.04, 0.03)(b)

    def hips(b):
        return [obj("Skirt", None, None, [mesh("cylinder", (0.44, 0.42, 0.36), "#B85C8A", (0, -0.17, 0))])]

    def chest(b):
        return [obj("Shawl", None, None, [mesh("box", (b.chest[0] + 0.04, 0.12, b.chest[1] + 0.04), "#8A6AA8", (0, b.torso - 0.06, 0))])]

    def elbow_r(b):
        lower = b.arm - b.upper_arm
        # The cane hangs from the right hand to the floor.
        return [obj("Cane", (0, -lower, 0.02), (36, 0, 0), [mesh("cylinder", (0.025, 0.8, 0.025), "#6A4424", (0, -0.38, 0)),
                                                           mesh("sphere", (0.05, 0.05, 0.05), "#6A4424")])]

    look = Look(skin="#EBCDB5", shirt="#B85C8A", pants="#B85C8A", shoes="#4A2A3A", sleeves="#8A6AA8",
                thigh="#9E9EA6", shin="#9E9EA6",
                extras={"Head": head, "Hips": hips, "Chest": chest, "ElbowR": elbow_r})
    return Kind("granny", body, style, look, state_animator=True, lifebar=True,
                comment="A granny monster: small and hunched, white hair in a bun, a pink dress and a cane.")


def gun_user_look_gun(color, flash_name="MuzzleFlash", length=0.5):
    def elbow_r(b):
        lower = b.arm - b.upper_arm
        # The gun points along the forearm, out of the hand; the flash sits at its muzzle.
        # Turned half round, the gun's +y runs on out of the hand along the forearm and its +z points
        # to the palm side, where the grip and the magazine hang.
        return [obj("Gun", (0, -lower + 0.02, 0), (180, 0, 0), [
            mesh("box", (0.06, length, 0.1), color, (0, length * 0.3, 0)),
            mesh("box", (0.05, 0.07, 0.14), color, (0, 0.0, 0.08)),
            mesh("box", (0.05, 0.06, 0.16), color, (0, length * 0.4, 0.09))],
            [obj(flash_name, (0, length * 0.8, 0), None,
                 [dict(mesh("sphere", (0.14, 0.2, 0.14), "#FFD040"), enabled=False)])])]
    return elbow_r


def swat():
    body = Body(chest=(0.46, 0.28), shoulder=0.25, arm_r=0.062, leg_r=0.08, hips=(0.36, 0.2, 0.24))
    style = Style(walk_cycle=1.0, run_cycle=0.6, strike="gun", arms_held=3, shoot_length=0.7,
                  rest=pose(armR=(-55, 0, 0), armL=(-62, 0, -30), elbowR=(-30, 0, 0), elbowL=(-45, 0, 0),
                            chest=(4, 0, 0)))

    def head(b):
        y = b.neck + b.head
        return [obj("Helmet", None, None, [mesh("sphere", (0.28, 0.2, 0.29), "#14171B", (0, y + 0.05, -0.005))]),
                obj("Visor", None, None, [mesh("box", (0.2, 0.06, 0.03), "#2A3A4A", (0, y + 0.01, b.head * 0.95))])]

    def chest(b):
        return [obj("Vest", None, None, [mesh("box", (b.chest[0] + 0.04, b.torso * 0.7, b.chest[1] + 0.05), "#333B46", (0, b.torso * 0.5, 0))]),
                obj("Pouches", None, None, [mesh("box", (0.3, 0.08, 0.04), "#3A424C", (0, b.torso * 0.3, b.chest[1] / 2 + 0.035))]),
                obj("Badge", None, None, [mesh("box", (0.2, 0.05, 0.01), "#C8C8C8", (0, b.torso * 0.7, b.chest[1] / 2 + 0.03))])]

    look = Look(skin="#22262C", shirt="#272D36", pants="#22272F", shoes="#0E0F11", forearm="#272D36",
                extras={"Head": head, "Chest": chest, "ElbowR": gun_user_look_gun("#0A0A0A")})
    return Kind("swat", body, style, look, state_animator=True, lifebar=True, hand_color="#101214",
                comment="Armed police: dark uniform, helmet and vest, a rifle held ready.")


def kid():
    body = Body(leg=0.5, leg_r=0.05, thigh=0.25, hips=(0.24, 0.14, 0.16), torso=0.32, chest=(0.28, 0.16),
                shoulder=0.16, arm=0.42, arm_r=0.04, upper_arm=0.2, head=0.115, neck=0.03, hip_spread=0.065)
    style = Style(walk_cycle=0.7, run_cycle=0.42, walk_leg=28, run_leg=46, walk_arm=26, run_arm=50, bob=0.025)

    def head(b):
        y = b.neck + b.head
        return [obj("Cap", None, None, [mesh("sphere", (0.24, 0.13, 0.24), "#2050C0", (0, y + 0.06, 0)),
                                         mesh("box", (0.16, 0.015, 0.1), "#2050C0", (0, y + 0.04, 0.13))]),
                obj("Hair", None, None, [mesh("sphere", (0.22, 0.16, 0.2), "#6A4020", (0, y + 0.01, -0.04))])] \
            + eyes("#202020", y + 0.01, b.head * 0.9, 0.04, 0.03)(b)

    look = Look(skin="#F0C8A0", shirt="#F2C230", pants="#C83030", shin="#F0C8A0", thigh="#C83030",
                shoes="#FFFFFF", extras={"Head": head})
    return Kind("kid", body, style, look, zone_tag="kid",
                comment="The kid to rescue: small, a yellow shirt, red shorts and a blue cap.")


def brian():
    body = Body()
    style = Style(walk_cycle=1.05, run_cycle=0.62)

    def head(b):
        y = b.neck + b.head
        return [obj("Hair", None, None, [mesh("sphere", (0.26, 0.16, 0.26), "#5A3A1E", (0, y + 0.05, -0.02))]),
                obj("Glasses", None, None, [mesh("box", (0.19, 0.04, 0.02), "#101010", (0, y + 0.01, b.head * 0.95))])] \
            + eyes("#202020", y + 0.01, b.head * 0.9)(b)

    def chest(b):
        return [obj("Tie", None, None, [mesh("box", (0.05, b.torso * 0.7, 0.02), "#B02020", (0, b.torso * 0.55, b.chest[1] / 2 + 0.01))]),
                obj("Jacket", None, None, [mesh("box", (b.chest[0] + 0.03, b.torso * 0.98, b.chest[1] * 0.8), "#3A3F4A", (0, b.torso * 0.5, -0.03))])]

    look = Look(skin="#E6BC98", shirt="#F2F2F2", pants="#585C64", sleeves="#3A3F4A", shoes="#201A14",
                extras={"Head": head, "Chest": chest})
    return Kind("brian", body, style, look, zone_tag="Brian", zones_on_root=True,
                comment="Brian, the scenario character: an office man in a white shirt, red tie and glasses.")


def ally():
    body = Body(chest=(0.44, 0.26), shoulder=0.24, arm_r=0.06, leg_r=0.075)
    style = Style(walk_cycle=1.0, run_cycle=0.6, strike="gun", arms_held=3, shoot_length=0.7,
                  rest=pose(armR=(-50, 0, 0), armL=(-58, 0, -28), elbowR=(-30, 0, 0), elbowL=(-45, 0, 0)))

    def head(b):
        y = b.neck + b.head
        return [obj("Helmet", None, None, [mesh("sphere", (0.28, 0.19, 0.29), "#4E5A2C", (0, y + 0.055, 0))])] \
            + eyes("#202020", y + 0.0, b.head * 0.9)(b)

    def chest(b):
        return [obj("Vest", None, None, [mesh("box", (b.chest[0] + 0.03, b.torso * 0.65, b.chest[1] + 0.04), "#8C7A52", (0, b.torso * 0.5, 0))])]

    look = Look(skin="#C89870", shirt="#56663A", pants="#4A5732", sleeves="#56663A", shoes="#2A2218",
                extras={"Head": head, "Chest": chest, "ElbowR": gun_user_look_gun("#1A1A1A")})
    return Kind("ally", body, style, look,
                comment="A friendly soldier: olive uniform, tan vest, helmet and rifle; follows when used.")


# The brain of each kind (AI fields by their registered names). Speeds in m/s (walkSpeed rises by 0.03
# per level for all but granny, brian and swat), ranges in metres, times in seconds. Footstep times are half
# a walk or run cycle, so each step sounds when a foot lands.
def sounds(prefix, *names):
    return [prefix + "_" + n for n in names]


BRAINS = {
    # Slow and clumsy, but it never stops coming: short reach, a long recovery after each bite.
    "zombie": dict(walkSpeed=0.6, runSpeed=2.0, factionNum=2, eyeHeight=1.6, attackRange=25, listenRange=25,
                   shootRange=1.7, delayShootTime=0.45, shotDuration=0.3, randShotDelay=0.6,
                   alertSnds=sounds("zombie", "alert1", "alert2"), footSteps=sounds("zombie", "step1", "step2"),
                   walkStepTime=0.8, runStepTime=0.4, vocalVol=0.8, pickNextDestDist=1.5),
    # Slow and tough; shoots a laser from range.
    "robot": dict(walkSpeed=0.5, runSpeed=1.4, factionNum=2, eyeHeight=1.72, attackRange=30, listenRange=30,
                  shootRange=12, delayShootTime=0.5, shotDuration=0.6, randShotDelay=0.5, robot=True,
                  alertSnds=sounds("robot", "alert1", "alert2"), footSteps=sounds("robot", "step1", "step2"),
                  walkStepTime=0.75, runStepTime=0.45, footStepVol=0.6),
    # Quick: fast steps, quick strikes, sharp eyes.
    "alien": dict(walkSpeed=1.6, runSpeed=4.2, factionNum=2, eyeHeight=1.95, attackRange=35, listenRange=35,
                  shootRange=1.9, delayShootTime=0.3, shotDuration=0.1, randShotDelay=0.35, alien=True,
                  alertSnds=sounds("alien", "alert1", "alert2"), footSteps=sounds("alien", "step1", "step2"),
                  walkStepTime=0.39, runStepTime=0.23),
    "granny": dict(walkSpeed=1.1, runSpeed=2.8, factionNum=2, eyeHeight=1.2, attackRange=25, listenRange=30,
                   shootRange=1.7, delayShootTime=0.35, shotDuration=0.3, useStateAnimator=True, granny=True,
                   alertSnds=sounds("granny", "alert1", "alert2"), footSteps=sounds("granny", "step1", "step2"),
                   walkStepTime=0.6, runStepTime=0.35),
    # Keeps its distance and fires bursts.
    "swat": dict(walkSpeed=1.3, runSpeed=3.6, factionNum=2, eyeHeight=1.62, attackRange=35, listenRange=40,
                 shootRange=16, delayShootTime=0.3, shotDuration=0.4, useStateAnimator=True, swat=True,
                 alertSnds=sounds("swat", "alert1", "alert2"), footSteps=sounds("swat", "step1", "step2"),
                 walkStepTime=0.5, runStepTime=0.3),
    # The kid looks for no fight: it sees no farther than arm's length and follows the player when used.
    "kid": dict(walkSpeed=1.0, runSpeed=2.8, factionNum=1, eyeHeight=1.0, attackRange=0.5, listenRange=0,
                shootRange=0, followOnUse=True, ignoreFriendlyFire=True, pickNextDestDist=1.8,
                footSteps=sounds("kid", "step1", "step2"), walkStepTime=0.35, runStepTime=0.21),
    # Asleep until shot: the brain starts disabled; the hit that wakes it sets `brian`.
    "brian": dict(walkSpeed=1.2, runSpeed=3.5, factionNum=1, eyeHeight=1.6, attackRange=20, shootRange=1.6,
                  alertSnds=["brian_alert"], footSteps=sounds("brian", "step1", "step2"), walkStepTime=0.52,
                  runStepTime=0.31, enabled=False),
    "ally": dict(walkSpeed=1.4, runSpeed=4.0, factionNum=1, eyeHeight=1.62, attackRange=35, listenRange=35,
                 shootRange=18, delayShootTime=0.3, shotDuration=0.3, followOnUse=True, ignoreFriendlyFire=True,
                 footSteps=sounds("ally", "step1", "step2"), walkStepTime=0.5, runStepTime=0.3,
                 stayFx1="ally_stay1", stayFx2="ally_stay2", followFx1="ally_follow1", followFx2="ally_follow2",
                 moveToFx1="ally_move1", moveToFx2="ally_move2", jokeFx="ally_joke1", jokeFx2="ally_joke2"),
}


def fit_cycles(kind):
    """Walk and run cycles that carry the body as far as the brain moves it, so the feet do not slide: in
    one cycle the two stances move the hips 4 L sin(swing) for legs of length L. The footsteps come at
    every landing, twice a cycle."""
    fields = BRAINS.get(kind.name)
    if not fields:
        return
    style, leg = kind.style, kind.body.leg
    stride = lambda swing: 4 * leg * math.sin(math.radians(swing))
    style.walk_cycle = round(min(2.0, max(0.6, stride(style.walk_leg) / fields["walkSpeed"])), 2)
    style.run_cycle = round(min(1.0, max(0.35, stride(style.run_leg) / fields["runSpeed"])), 2)
    fields["walkStepTime"] = round(style.walk_cycle / 2, 3)
    fields["runStepTime"] = round(style.run_cycle / 2, 3)


def brain(kind):
    fields = dict(BRAINS[kind.name])
    enabled = fields.pop("enabled", True)
    comp = {"type": "AI"}
    if not enabled:
        comp["enabled"] = False
    if not kind.zones_on_root:
        comp["objectWithAnims"] = "~/Model"
    comp.update(fields)
    return comp


GUN = "~/Model/ArmR/ElbowR/Gun"
FLASH = "~/Model/ArmR/ElbowR/Gun/MuzzleFlash:MeshView"

# Health (CharacterDamage) and weapon (NPCAttack) of each kind, by their registered names. Hostile NPCs take
# their health from the difficulty when one is chosen; the values here hold otherwise (and for survival,
# where granny and swat NPCs lose one point per hit). Damage is per hit, from `damage` to twice that.
COMBAT = {
    "zombie": (dict(initialHitPoints=100, dieSound="zombie_die", deadReplacement="@npc_zombie_dead"),
               dict(damage=8, inaccuracy=0.3, force=5, isMeleeAttack=True)),
    # Robots lose health by the damage itself (not a thousandfold) and die in place playing "die".
    "robot": (dict(initialHitPoints=150, robot=True, dieSound="robot_die"),
              dict(damage=6, inaccuracy=0.8, force=10, fireRate=0.25, burstShots=2, firesnd="robot_fire",
                   muzzleFlash="~/Model/ArmR/ElbowR/Emitter/MuzzleFlash:MeshView")),
    "alien": (dict(initialHitPoints=80, dieSound="alien_die", deadReplacement="@npc_alien_dead"),
              dict(damage=10, inaccuracy=0.3, force=8, isMeleeAttack=True)),
    "granny": (dict(initialHitPoints=15, dieSound="granny_die", deadReplacement="@npc_granny_dead"),
               dict(damage=7, inaccuracy=0.3, force=6, isMeleeAttack=True, firesnd="granny_fire")),
    "swat": (dict(initialHitPoints=12, dieSound="swat_die", deadReplacement="@npc_swat_dead", gunObj=GUN,
                  gunItem="@npc_swat_gun", gunStayTime=30),
             dict(damage=5, inaccuracy=0.7, force=15, fireRate=0.12, burstShots=3, randomShots=3,
                  firesnd="swat_fire", muzzleFlash=FLASH)),
    "kid": (dict(initialHitPoints=100, dieSound="kid_die", deadReplacement="@npc_kid_dead"),
            dict(damage=0, inaccuracy=0)),
    "brian": (dict(initialHitPoints=100, dieSound="brian_die", deadReplacement="@npc_brian_dead"),
              dict(damage=5, isMeleeAttack=True)),
    "ally": (dict(initialHitPoints=100, dieSound="ally_die", deadReplacement="@npc_ally_dead", gunObj=GUN,
                  gunItem="@npc_ally_gun", gunStayTime=30),
             dict(damage=8, inaccuracy=0.5, force=15, fireRate=0.12, burstShots=3, firesnd="ally_fire",
                  muzzleFlash=FLASH)),
}


def combat(kind):
    health, weapon = COMBAT[kind.name]
    comps = [dict({"type": "CharacterDamage", "AIComponent": "~:AI", "removeBody": True}, **health),
             dict({"type": "NPCAttack"}, **weapon),
             # Enabled by the health component at death: the body goes after a while.
             {"type": "RemoveBody", "enabled": False, "bodyStayTime": 15}]
    return comps


KIND_MAKERS = {"zombie": zombie, "robot": robot, "alien": alien, "granny": granny, "swat": swat, "kid": kid,
               "brian": brian, "ally": ally}


# --- templates ----------------------------------------------------------------------------------------

def animation_components(kind):
    comps = [{"type": "AnimationPlayer", "clips": [c.definition() for c in kind.clips], "wrapMode": "loop",
              "defaultFade": 0.25}]
    if kind.state_animator:
        comps.append({"type": "StateAnimator",
                      "parameters": ["Idle=true", "Walk", "Run", "Attacking", "Shoot"],
                      "states": ["Attacking=shoot", "Shoot=shoot", "Run=run", "Walk=walk", "Idle=idle"],
                      "fadeSeconds": 0.25})
    return comps


def root_components(kind):
    b = kind.body
    h = b.height()
    return [
        {"type": "NavAgent", "radius": round(max(0.3, b.shoulder + 0.1), 2), "height": round(h, 2),
         "acceleration": 60, "angularSpeed": 360, "stoppingDistance": 0},
        brain(kind),
        *combat(kind),
    ] + root_volume(kind)


def root_volume(kind):
    """A trigger volume on the root, only where something reads it: a granny notices the props she walks
    into through it, and the kid's escape zone knows the kid by it (the tag "kid1" is on the root). On
    the others it would only cost: it encloses the NPC's own hit zones, and the physics tests those
    pairs every step (200 zombies: about 4 ms a frame with it, 1 ms without)."""
    if kind.name not in ("granny", "kid"):
        return []
    b = kind.body
    h = b.height()
    return [{"type": "CapsuleShape", "isTrigger": True, "radius": round(max(0.3, b.shoulder + 0.12), 2),
             "height": round(h, 2), "center": r3((0, h / 2, 0))}]


def lifebar(kind):
    h = kind.body.height() + 0.25
    return obj("LifeBar", (0, h, 0), None, None, [
        obj("Back", None, None, [mesh("box", (0.62, 0.09, 0.01), "#202020")]),
        # The fill sits in the middle of the back and is thicker than it, so it shows on whichever side
        # the bar turns to; its mesh is cut to the image's fill amount.
        obj("Fill", None, None, [
            {"type": "UiImage", "color": "#E02020", "filled": True, "fillAmount": 1, "raycastTarget": False},
            mesh("box", (0.58, 0.06, 0.03), "#E02020")]),
    ])


def mirror_x(node):
    """Mirrors a built object tree across its x = 0 plane. The tables above are written with the NPC's
    left at +x; the engine's right is +x (Placement::right), so every model is mirrored once on output.
    A mirror keeps rotations about x and turns those about y and z the other way, in any Euler order."""
    if isinstance(node, list):
        for n in node:
            mirror_x(n)
        return
    if "position" in node:
        node["position"][0] = -node["position"][0] + 0.0
    if "rotation" in node:
        node["rotation"] = [node["rotation"][0], -node["rotation"][1] + 0.0, -node["rotation"][2] + 0.0]
    for c in node.get("components", []):
        for key in ("offset", "center"):
            if key in c:
                c[key][0] = -c[key][0] + 0.0
        if c.get("type") == "AnimationTrack":
            for p in c.get("positions", []):
                p[0] = -p[0] + 0.0
            c["rotations"] = [[r[0], -r[1] + 0.0, -r[2] + 0.0] for r in c.get("rotations", [])]
    mirror_x(node.get("children", []))


def humanoid_template(kind):
    zones = build_zones(kind)
    mirror_x(zones)
    for z in zones:
        z["layer"] = ZONE_LAYER
        if kind.zone_tag:
            z["tag"] = kind.zone_tag
    root = {"name": "npc_" + kind.name, "layer": ROOT_LAYER}
    if kind.name == "kid":
        root["tag"] = "kid1"
    comps = root_components(kind)
    children = []
    if kind.zones_on_root:
        comps += animation_components(kind)
        children = zones
    if kind.name == "brian":
        children.append(obj("Scream", None, None, [
            {"type": "AudioSource", "clip": "brian_alert", "playOnAwake": True, "spatialBlend": 1,
             "maxDistance": 40, "linearRolloff": True}], active=False))
    else:
        children.append(obj("Model", None, None, animation_components(kind), zones))
        if kind.lifebar:
            children.append(lifebar(kind))
    if kind.name == "kid":
        # The escape zone hides the kid's fourth and fifth children once it is safe: the marker over its
        # head and the ring at its feet that lead the player to it.
        h = kind.body.height()
        children += [
            obj("Shadow", (0, 0.01, 0), None, [mesh("cylinder", (0.5, 0.01, 0.5), "#00000060")]),
            obj("Anchor", (0, h, 0)),
            obj("Marker", (0, h + 0.45, 0), None, [mesh("box", (0.08, 0.25, 0.08), "#FFE030", (0, 0.12, 0)),
                                                   mesh("sphere", (0.1, 0.1, 0.1), "#FFE030", (0, -0.08, 0))]),
            obj("Ring", (0, 0.02, 0), None, [mesh("cylinder", (1.2, 0.02, 1.2), "#FFE03070")]),
        ]
    root["components"] = comps
    root["children"] = children
    return root, kind.comment


def qinv(q):
    return (q[0], -q[1], -q[2], -q[3])


def visual_copy(node, rename=None):
    """An object tree with only what shows: MeshViews (hidden flashes left out)."""
    if node["name"] == "MuzzleFlash":
        return None
    out = {k: v for k, v in node.items() if k not in ("components", "children", "layer", "tag")}
    if rename:
        out["name"] = rename
    comps = [c for c in node.get("components", []) if c.get("type") == "MeshView"]
    if comps:
        out["components"] = comps
    kids = [c for c in (visual_copy(k) for k in node.get("children", [])) if c]
    if kids:
        out["children"] = kids
    return out


def dead_template(kind):
    """The body left when the NPC dies by replacement: one rigid body named "Chest" (the push of the
    death lands on it) carrying the whole model as it stands at rest, relative to the chest. The death
    copies the NPC's pose onto the objects of the same names (the root, "Model", "Chest"), so the corpse
    starts where and as the NPC was, then falls."""
    b = kind.body
    zones = build_zones(kind)
    rest = solve(b, kind.style.rest)[0]
    chest_pos, chest_q = rest["Chest"]
    inv = qinv(chest_q)
    parts = []
    for z in zones:
        pos, q = rest[z["name"]]
        local_pos = qrotate(inv, (pos[0] - chest_pos[0], pos[1] - chest_pos[1], pos[2] - chest_pos[2]))
        part = visual_copy(z, "Corpse" + z["name"])
        part["position"] = r3(local_pos)
        part["rotation"] = r3(object_euler_of(qmul(inv, q)))
        parts.append(part)
    hips_pos = rest["Hips"][0]
    legs_centre = qrotate(inv, (0.0, hips_pos[1] / 2 - chest_pos[1], hips_pos[2] - chest_pos[2]))
    head_pos, head_q = rest["Head"]
    head_up = b.neck + (b.head_box[1] / 2 if b.head_box else b.head)
    head_world = vadd(head_pos, qrotate(head_q, (0, head_up, 0)))
    head_centre = qrotate(inv, (head_world[0] - chest_pos[0], head_world[1] - chest_pos[1],
                                head_world[2] - chest_pos[2]))
    cw, cd = b.chest
    chest = obj("Chest", chest_pos, object_euler_of(chest_q), [
        {"type": "BoxShape", "size": r3((cw, b.torso, cd)), "center": r3((0, b.torso / 2, 0))},
        {"type": "BoxShape", "size": r3((b.hips[0], hips_pos[1] + b.hips[1] / 2, b.hips[2])), "center": r3(legs_centre)},
        {"type": "SphereShape", "radius": round(b.head_box[1] / 2 if b.head_box else b.head, 3), "center": r3(head_centre)},
        {"type": "PhysicsBody", "mass": 60, "angularDrag": 0.5},
    ], parts, layer=ZONE_LAYER, tag="Metal" if kind.name == "robot" else "Flesh")
    mirror_x([chest])
    root = {"name": "npc_" + kind.name + "_dead", "layer": ROOT_LAYER,
            "components": [{"type": "RemoveBody", "enabled": False, "bodyStayTime": 15}]}
    root["children"] = [chest] if kind.zones_on_root else [obj("Model", None, None, None, [chest])]
    return root, f"The {kind.name}'s dead body, left in its place when it dies by replacement."


def gun_pickup_template(name, weapon_number, length=0.5, color="#0A0A0A"):
    """A dropped gun: it falls to the ground and the player picks it up with the use action."""
    return {"name": name, "tag": "Usable", "layer": ROOT_LAYER, "components": [
        {"type": "WeaponPickup", "weaponNumber": weapon_number, "ammoAmount": 30},
        {"type": "BoxShape", "size": r3((0.08, 0.14, length))},
        {"type": "PhysicsBody", "mass": 3},
        # A generous volume, so the use action finds the gun lying on the floor.
        {"type": "SphereShape", "isTrigger": True, "radius": 0.45},
        mesh("box", (0.06, 0.1, length), color),
        mesh("box", (0.05, 0.14, 0.07), color, (0, -0.08, -length * 0.2)),
        mesh("box", (0.05, 0.16, 0.06), color, (0, -0.09, length * 0.15)),
    ]}, f"The gun a dead NPC drops (weapon {weapon_number} of the player's weapon order)."


def golfcart_template():
    white, green, black = "#F2F2EE", "#2E8B4A", "#151515"
    body = obj("Body", None, None, [
        {"type": "BoxShape", "size": [1.2, 0.9, 2.3], "center": [0, 0.65, 0]},
        {"type": "PhysicsBody", "mass": 300, "isKinematic": True},
        {"type": "LocationDamage", "AIComponent": "~:AI", "damageMultiplier": 1},
        mesh("box", (1.2, 0.5, 2.3), white, (0, 0.5, 0)),
        mesh("box", (1.1, 0.35, 0.5), white, (0, 0.9, 0.85)),
        mesh("box", (1.0, 0.12, 0.6), "#303030", (0, 0.85, -0.1)),
        mesh("box", (1.0, 0.55, 0.12), "#303030", (0, 1.1, -0.45)),
        mesh("box", (1.3, 0.06, 1.7), green, (0, 2.0, -0.05)),
        mesh("cylinder", (0.05, 1.15, 0.05), "#C0C0C0", (0.55, 1.45, 0.65)),
        mesh("cylinder", (0.05, 1.15, 0.05), "#C0C0C0", (-0.55, 1.45, 0.65)),
        mesh("cylinder", (0.05, 1.15, 0.05), "#C0C0C0", (0.55, 1.45, -0.75)),
        mesh("cylinder", (0.05, 1.15, 0.05), "#C0C0C0", (-0.55, 1.45, -0.75)),
        mesh("box", (0.9, 0.5, 0.04), "#A8D8F0", (0, 1.35, 1.05)),
        mesh("box", (0.3, 0.08, 0.03), "#FFF4A0", (0.4, 0.6, 1.16)),
        mesh("box", (0.3, 0.08, 0.03), "#FFF4A0", (-0.4, 0.6, 1.16)),
    ], [
        obj("Wheel" + n, p, (0, 0, 90), [mesh("cylinder", (0.44, 0.2, 0.44), black)])
        for n, p in (("FL", (0.6, 0.22, 0.75)), ("FR", (-0.6, 0.22, 0.75)), ("BL", (0.6, 0.22, -0.75)),
                     ("BR", (-0.6, 0.22, -0.75)))
    ] + [obj("Steering", (-0.25, 1.15, 0.55), (-55, 0, 0), [mesh("cylinder", (0.3, 0.03, 0.3), black)])])
    body["layer"] = ZONE_LAYER
    # Shown when the cart is enabled: the driver on the seat.
    driver = obj("Driver", (-0.25, 0.95, -0.15), None, [
        mesh("box", (0.36, 0.5, 0.24), "#E05030", (0, 0.25, 0)),
        mesh("sphere", (0.23, 0.23, 0.23), "#E0B896", (0, 0.65, 0)),
        mesh("sphere", (0.26, 0.1, 0.26), "#F0F0F0", (0, 0.74, 0)),
        mesh("box", (0.34, 0.14, 0.5), "#3A4A6A", (0, 0.02, 0.2)),
    ], active=False)
    model = obj("Model", None, None, None, [body, driver])
    root = {"name": "npc_golfcart", "layer": ROOT_LAYER,
            "components": [{"type": "NavAgent", "radius": 0.9, "height": 2.0, "speed": 3, "acceleration": 8,
                            "angularSpeed": 90},
                           {"type": "AI", "objectWithAnims": "~/Model", "golfcar": True, "factionNum": 1,
                            "walkSpeed": 3.0, "runSpeed": 5.0, "eyeHeight": 1.3, "attackRange": 20,
                            "shootRange": 0, "pickNextDestDist": 3.0, "alertSnds": ["golfcart_horn"]},
                           {"type": "CharacterDamage", "AIComponent": "~:AI", "initialHitPoints": 100,
                            "removeBody": True, "dieSound": "golfcart_motor", "deadReplacement": "@npc_golfcart_dead"},
                           {"type": "NPCAttack", "damage": 0},
                           {"type": "RemoveBody", "enabled": False, "bodyStayTime": 15}],
            "children": [model]}
    return root, ("The golf cart: its model's first child is the cart (its one hit body), the second the "
                  "driver, hidden until the cart is enabled.")


def slender_template():
    """The faceless figure of the page levels: very tall and thin, a black suit, a blank white head. It
    does not walk; it turns to face the player (FacePlayer) and the player's shots hit its one shape,
    tagged "Slender" on layer 1 (hit by shots, unseen by NPC sight)."""
    body = Body(leg=1.22, leg_r=0.055, thigh=0.6, hips=(0.3, 0.18, 0.2), torso=0.74, chest=(0.38, 0.2),
                shoulder=0.22, arm=1.02, arm_r=0.045, upper_arm=0.48, head=0.125, neck=0.12, hip_spread=0.08)
    style = Style(rest=pose(armL=(0, 0, 3), armR=(0, 0, -3), head=(6, 0, 8), elbowL=(-4, 0, 0), elbowR=(-4, 0, 0)))

    def chest(b):
        return [obj("Shirt", None, None, [mesh("box", (0.12, b.torso * 0.8, 0.01), "#EDEDED", (0, b.torso * 0.55, b.chest[1] / 2 + 0.005))]),
                obj("Tie", None, None, [mesh("box", (0.04, b.torso * 0.7, 0.012), "#080808", (0, b.torso * 0.55, b.chest[1] / 2 + 0.012))])]

    look = Look(skin="#F4F4F0", shirt="#0C0C0E", pants="#0C0C0E", shoes="#050505", sleeves="#0C0C0E",
                forearm="#0C0C0E", extras={"Chest": chest})
    kind = Kind("slender", body, style, look, zone_bodies=False, head_size=(0.24, 0.36, 0.26), hand_color="#F4F4F0")
    kind.zone_extra = lambda zone: []
    zones = build_zones(kind)
    for z in zones:
        # Only the figure's one shape takes the hits; its parts just show and sway.
        z["components"] = [c for c in z["components"] if "Shape" not in c["type"]]
        for c in z["components"]:
            if c["type"] == "AnimationTrack" and c["clip"] != "idle":
                z["components"] = [x for x in z["components"] if not (x.get("type") == "AnimationTrack" and x["clip"] != "idle")]
        for child in z.get("children", []):
            child["components"] = [c for c in child.get("components", [])
                                   if not (c.get("type") == "AnimationTrack" and c["clip"] != "idle")]
    mirror_x(zones)
    h = body.height()
    root = {"name": "npc_slender", "tag": "Slender", "layer": 1, "components": [
        {"type": "CapsuleShape", "radius": 0.3, "height": round(h, 2), "center": r3((0, h / 2, 0))},
        {"type": "FacePlayer", "turnSpeed": 45},
        {"type": "AudioSource", "clip": "slender_static", "loop": True, "playOnAwake": True, "spatialBlend": 1,
         "volume": 0.6, "minDistance": 2, "maxDistance": 25, "linearRolloff": True},
    ], "children": [obj("Model", None, None, [
        {"type": "AnimationPlayer", "clips": [c.definition() for c in kind.clips if c.name == "idle"],
         "wrapMode": "loop", "playAutomatically": True,
         "defaultClip": "idle"}], zones)]}
    return root, ("The Slender figure of the page levels: tall, faceless, tagged \"Slender\"; it stands "
                  "where it is put and turns to face the player.")


def golfcart_dead_template():
    burnt, dark = "#4A4A46", "#1A1A1A"
    hull = obj("Chest", None, None, [
        {"type": "BoxShape", "size": [1.2, 0.9, 2.3], "center": [0, 0.65, 0]},
        {"type": "PhysicsBody", "mass": 300, "angularDrag": 0.5},
        mesh("box", (1.2, 0.5, 2.3), burnt, (0, 0.5, 0)),
        mesh("box", (1.1, 0.35, 0.5), burnt, (0, 0.9, 0.85)),
        mesh("box", (1.0, 0.55, 0.12), dark, (0, 1.1, -0.45)),
        mesh("box", (1.3, 0.06, 1.7), "#1E3A24", (0.1, 1.6, -0.2)),
    ], [obj("Wheel" + n, p, (0, 0, 90), [mesh("cylinder", (0.44, 0.2, 0.44), dark)])
        for n, p in (("FL", (0.6, 0.22, 0.75)), ("FR", (-0.6, 0.22, 0.75)), ("BL", (0.6, 0.22, -0.75)))],
        layer=ZONE_LAYER, tag="Metal")
    root = {"name": "npc_golfcart_dead", "layer": ROOT_LAYER,
            "components": [{"type": "RemoveBody", "enabled": False, "bodyStayTime": 15}],
            "children": [obj("Model", None, None, None, [hull])]}
    return root, "The burnt-out golf cart left when the cart is destroyed; one rigid body named \"Chest\"."


def npc_manager_template():
    return {"name": "NPC Manager", "components": [{"type": "NPCRegistry"}]}, \
        "The object every NPC looks up by name to find the registry of live NPCs; one per level with NPCs."


def npc_spawner_template():
    return {"name": "npc_spawner", "components": [
        {"type": "NPCSpawner", "NPCTemplates": ["@npc_zombie"] * 5, "spawnDelay": 30, "maxActiveNpcs": 10}]}, \
        ("A spawn point with five template entries, of which each spawn picks one at random; a level sets "
         "its own mix through NPCSpawner.NPCTemplates.")


# --- output -------------------------------------------------------------------------------------------

def dumps(value, indent=0):
    """JSON with small lists and small objects on one line, so key frames read as rows."""
    pad = "  " * indent
    if isinstance(value, dict):
        flat = json.dumps(value, separators=(", ", ": "))
        if len(flat) <= 110 and not any(isinstance(v, (dict, list)) and v and isinstance(v, dict) for v in value.values()):
            if all(not isinstance(v, list) or all(not isinstance(x, (dict,)) for x in v) for v in value.values()):
                if len(pad) + len(flat) <= 118:
                    return flat
        items = [f'{pad}  {json.dumps(k)}: {dumps(v, indent + 1).lstrip()}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        flat = json.dumps(value, separators=(", ", ": "))
        if len(pad) + len(flat) <= 118 or all(isinstance(v, list) and all(isinstance(x, (int, float)) for x in v) for v in value) and len(flat) < 2000:
            return flat
        items = [pad + "  " + dumps(v, indent + 1).lstrip() for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def render(template, comment):
    head = "// Made by tools/npc_templates/make_npc_templates.py; edit the tables there, not this file.\n"
    head += "".join(f"// {line}\n" for line in wrap(comment))
    return head + dumps(template) + "\n"


def wrap(text, width=108):
    words, lines, line = text.split(), [], ""
    for w in words:
        if line and len(line) + 1 + len(w) > width:
            lines.append(line)
            line = w
        else:
            line = (line + " " + w).strip()
    if line:
        lines.append(line)
    return lines


def all_templates():
    out = {}
    for name, maker in KIND_MAKERS.items():
        out["npc_" + name] = humanoid_template(maker())
    out["npc_golfcart"] = golfcart_template()
    for name, maker in KIND_MAKERS.items():
        if COMBAT[name][0].get("deadReplacement"):
            out["npc_" + name + "_dead"] = dead_template(maker())
    out["npc_golfcart_dead"] = golfcart_dead_template()
    out["npc_slender"] = slender_template()
    out["npc_swat_gun"] = gun_pickup_template("npc_swat_gun", 4)
    out["npc_ally_gun"] = gun_pickup_template("npc_ally_gun", 5, 0.6, "#1A1A1A")
    out["npc_manager"] = npc_manager_template()
    out["npc_spawner"] = npc_spawner_template()
    return out


# --- showcase scenes (tests/fixtures/npcs) -------------------------------------------------------------

SHOWCASE = os.path.normpath(os.path.join(HERE, "..", "..", "tests", "fixtures", "npcs", "scenes"))
LINEUP = ("zombie", "robot", "alien", "granny", "swat", "kid", "brian", "ally", "slender", "golfcart")


def placed(kind, position, yaw, clip=None, name=None):
    entry = {"template": "@npc_" + kind, "name": name or kind, "position": r3(position), "rotation": [0, yaw, 0]}
    if clip:
        animated = "" if kind == "brian" else "Model"
        entry["set"] = {animated + ":AnimationPlayer.playAutomatically": True,
                        animated + ":AnimationPlayer.defaultClip": clip}
    return entry


def stage(camera_pos, camera_rot, fov=50):
    return [
        {"name": "Main Camera", "tag": "MainCamera", "position": r3(camera_pos), "rotation": r3(camera_rot),
         "components": [{"type": "Camera", "fieldOfView": fov, "nearClip": 0.1, "farClip": 200,
                         "background": "#8FA8C8"}]},
        {"name": "Sun", "rotation": [50, 150, 0],
         "components": [{"type": "DirectionalLight", "color": "#FFFFFF", "intensity": 0.85, "ambient": "#707070"}]},
        {"name": "Floor", "scale": [60, 1, 60], "components": [{"type": "MeshView", "shape": "plane", "color": "#6C7A5C"}]},
    ]


def showcase_scenes():
    """Scenes to look at the kinds side by side and at their clips (screenshots under Xvfb)."""
    scenes = {}
    spacing = 1.75
    lineup = [placed(k, ((len(LINEUP) // 2 - i) * spacing - (0.6 if k == "golfcart" else 0), 0, 0), 180)
              for i, k in enumerate(LINEUP)]
    scenes["NpcShowcase"] = ("Every NPC kind side by side, facing the camera, standing at rest.",
                             {"objects": stage((0, 1.25, -15.5), (3, 0, 0), 38) + lineup})
    clips = ("idle", "walk", "run", "shoot", "gshot", "die", "crawling", "crawlingattack")
    for kind in ("zombie", "robot", "alien", "granny", "swat", "kid", "brian", "ally"):
        row = [placed(kind, ((len(clips) / 2 - 0.5 - i) * 1.7, 0, 0), 135, clip, clip) for i, clip in enumerate(clips)]
        title = kind[0].upper() + kind[1:]
        scenes["NpcClips" + title] = (f"The {kind} in each of its clips, turned to show arms and legs from the side.",
                                     {"objects": stage((0, 1.6, -10), (5, 0, 0), 50) + row})
    # A small level with a navigation mesh, the player and the NPCs around him: they see him, close in
    # and strike, so screenshots show walking, running, turning and attacking.
    arena = [
        {"name": "Sun", "rotation": [50, 150, 0], "components": [{"type": "DirectionalLight"}]},
        {"template": "@level_ground", "set": {":MeshView.color": [0.45, 0.55, 0.38, 1]}},
        {"template": "@npc_manager"},
        {"name": "StartPositions", "children": [{"name": f"Start{i}", "position": [0, 0, -6]} for i in range(4)]},
        {"template": "@level_play", "name": "Level",
         "set": {"Player:MovePlayerAndCamera.movePos": [f"/StartPositions/Start{i}" for i in range(4)]}},
    ]
    ring = ("zombie", "robot", "alien", "granny", "swat", "zombie")
    for i, kind in enumerate(ring):
        angle = math.radians(-60 + i * 24)
        pos = (9 * math.sin(angle), 0, -6 + 9 * math.cos(angle))
        entry = placed(kind, pos, 180, name=f"{kind}{i}")
        arena.append(entry)
    arena.append(placed("golfcart", (18, 0, 18), 90, name="golfcart"))
    # The allied soldier beside the player against a row of zombies: he shoots, they fall as ragdolls.
    fight = arena[:5] + [placed("ally", (1.5, 0, -6), 0, name="ally")]
    fight += [placed("zombie", (-3 + 2 * i, 0, 4), 180, name=f"zombie{i}") for i in range(4)]
    scenes["NpcAllyFight"] = ("The allied soldier beside the player against four zombies.", {"objects": fight})
    dead = stage((0, 1.6, -9), (8, 0, 0), 50)[:2] + [
        {"template": "@level_ground", "set": {":MeshView.color": [0.45, 0.55, 0.38, 1]}}]
    for i, kind in enumerate(("zombie", "alien", "granny", "swat", "kid", "brian", "ally", "golfcart")):
        entry = {"template": f"@npc_{kind}_dead", "name": f"{kind}_dead",
                 "position": r3(((3.5 - i) * 1.8, 0, 0)), "rotation": [8, 160, 0]}
        dead.append(entry)
    dead.append({"template": "@npc_swat_gun", "position": [1, 1, -2]})
    dead.append({"template": "@npc_ally_gun", "position": [-1, 1, -2]})
    scenes["NpcDeadBodies"] = ("The dead-body templates, dropped tilted so that each falls, and the two gun "
                               "pickups.", {"objects": dead})
    scenes["NpcArena"] = ("The NPCs of the hostile kinds around the player on a small level.", {"objects": arena})
    return scenes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="report templates that differ; write nothing")
    parser.add_argument("--out", default=TEMPLATES)
    args = parser.parse_args()
    stale = []
    for name, (template, comment) in all_templates().items():
        text = render(template, comment)
        path = os.path.join(args.out, name + ".json")
        old = open(path).read() if os.path.exists(path) else None
        if old != text:
            stale.append(name)
            if not args.check:
                with open(path, "w") as f:
                    f.write(text)
    os.makedirs(SHOWCASE, exist_ok=True)
    for name, (comment, scene) in showcase_scenes().items():
        text = "".join(f"// {line}\n" for line in wrap("Made by tools/npc_templates/make_npc_templates.py. " + comment))
        text += dumps(scene) + "\n"
        path = os.path.join(SHOWCASE, name + ".json")
        old = open(path).read() if os.path.exists(path) else None
        if old != text:
            stale.append(name)
            if not args.check:
                with open(path, "w") as f:
                    f.write(text)
    if args.check:
        for name in stale:
            print(f"{name}.json differs from what the tables make", file=sys.stderr)
        return 1 if stale else 0
    print(f"wrote {len(stale)} template(s) to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
