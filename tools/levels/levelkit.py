"""Building blocks for the level scenes: walls with doorways and windows, floors, stairs, furniture and the
breakable props set on them, written out as a scene file of the shared level templates.

Coordinates are metres, x east, y up, z south; yaw in degrees (turns about y, 90 turns +x into -z).
Every place is drawn inside the level ground (60 m x 60 m) and its outer walls.
"""

import json
import math
import os
import random

# SD_LEVELS_CONTENT writes the scenes into another content folder (a preview copy) instead.
CONTENT = os.environ.get("SD_LEVELS_CONTENT") or os.path.join(os.path.dirname(__file__), "..", "..", "content")

# Breakable props by template; the spots of a prop kind whose template is missing are left empty, so the
# scenes can be built before every prop exists.
PROP_HEIGHT = {"crate": 0.8, "bottle": 0.36, "chair": 1.0, "tv": 0.95, "vase": 0.6, "barrel": 1.0}

DOOR_HEIGHT = 2.3


def have_template(name):
    return os.path.exists(os.path.join(CONTENT, "templates", name + ".json"))


def r3(v):
    return [round(float(x), 3) for x in v]


def turn(dx, dz, yaw):
    """Local offset (dx, dz) of something turned by yaw, in world axes."""
    a = math.radians(yaw)
    return dx * math.cos(a) + dz * math.sin(a), -dx * math.sin(a) + dz * math.cos(a)


class Level:
    def __init__(self, name, comment, seed):
        self.name = name
        self.comment = comment
        self.rng = random.Random(seed)
        self.geometry = []  # solid boxes: collided with and baked
        self.furniture = []  # shared furniture and stairs templates, also collided with and baked
        self.decor = []  # looks only: floor patches, pictures, glass
        self.props = []
        self.areas = []
        self.starts = []
        self.grannies = []
        self.sun = {"rotation": [50, -30, 0], "color": [1, 0.96, 0.9, 1], "intensity": 1, "ambient": [0.35, 0.37, 0.42, 1]}
        self.ground = [0.5, 0.5, 0.5, 1]
        self.counts = {}
        self.skipped = 0
        self.routes = []
        self.npcs = []  # always there, in every mode
        self.waves = []  # kind-gated groups

    def _name(self, base):
        n = self.counts.get(base, 0)
        self.counts[base] = n + 1
        return base if n == 0 and not base[-1].isdigit() else "%s%d" % (base, n)

    # --- solids -------------------------------------------------------------------------------------------
    def box(self, name, centre, size, color, walkable=False, blocks=True, yaw=0, shape=None, furniture=False):
        o = {"template": "@level_box", "name": self._name(name), "position": r3(centre), "scale": r3(size)}
        if yaw:
            o["rotation"] = [0, yaw, 0]
        s = {":MeshView.color": r3(color)}
        if shape:
            s[":MeshView.shape"] = shape
        if walkable:
            s[":NavStatic.walkable"] = True
        if not blocks:
            s[":NavStatic.blocks"] = False
        o["set"] = s
        (self.furniture if furniture else self.geometry).append(o)
        return o

    def block(self, name, x0, z0, x1, z1, y0, y1, color, **kw):
        """An axis-aligned solid from corner to corner."""
        return self.box(name, ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2),
                        (abs(x1 - x0), abs(y1 - y0), abs(z1 - z0)), color, **kw)

    def wall(self, name, a, b, color, h=3.2, t=0.3, y=0.0, doors=(), windows=(), door_h=DOOR_HEIGHT):
        """A straight wall from point a to point b (x, z), along x or along z. doors: (centre along the wall
        measured from a, width); windows: (centre, width, sill, top). Openings get a lintel to the top."""
        (ax, az), (bx, bz) = a, b
        along_x = az == bz
        length = abs(bx - ax) if along_x else abs(bz - az)
        sign = 1 if (bx - ax if along_x else bz - az) >= 0 else -1
        gaps = sorted([(c - w / 2, c + w / 2, 0.0, door_h) for c, w in doors] +
                      [(c - w / 2, c + w / 2, s, tp) for c, w, s, tp in windows])

        def piece(s0, s1, y0, y1, tag):
            if s1 - s0 < 0.01 or y1 - y0 < 0.01:
                return
            if along_x:
                x0, x1 = ax + sign * s0, ax + sign * s1
                self.block(name + tag, min(x0, x1), az - t / 2, max(x0, x1), az + t / 2, y + y0, y + y1, color)
            else:
                z0, z1 = az + sign * s0, az + sign * s1
                self.block(name + tag, ax - t / 2, min(z0, z1), ax + t / 2, max(z0, z1), y + y0, y + y1, color)

        pos = 0.0
        for g0, g1, gy0, gy1 in gaps:
            piece(pos, g0, 0, h, "")
            piece(g0, g1, 0, gy0, "Sill")
            piece(g0, g1, gy1, h, "Lintel")
            pos = g1
        piece(pos, length, 0, h, "")

    def slab(self, name, x0, z0, x1, z1, top, color, thick=0.2):
        """An upper floor: walkable on top, open below (the room under it keeps its floor)."""
        return self.block(name, x0, z0, x1, z1, top - thick, top, color, walkable=True, blocks=False)

    def platform(self, name, x0, z0, x1, z1, top, color):
        """A solid raised floor (a stage, a station platform): walkable on top, solid down to the ground."""
        return self.block(name, x0, z0, x1, z1, 0, top, color, walkable=True)

    def placed(self, template, name, x, y, z, yaw=0, sets=None):
        o = {"template": "@" + template, "name": self._name(name), "position": r3((x, y, z))}
        if yaw:
            o["rotation"] = [0, yaw, 0]
        if sets:
            o["set"] = sets
        self.furniture.append(o)
        return o

    def stairs(self, name, x, z, yaw=0, y=0.0, color=None):
        """Twenty steps up 3 m over 6 m from (x, y, z), climbing towards local -z (yaw 0: north)."""
        sets = None
        if color:
            sets = {"Step%d:MeshView.color" % i: r3(color) for i in range(20)}
        return self.placed("level_stairs", name, x, y, z, yaw, sets)

    def steps(self, name, x, z, yaw=0, y=0.0, color=None):
        sets = None
        if color:
            sets = {"Step%d:MeshView.color" % i: r3(color) for i in range(7)}
        return self.placed("level_steps", name, x, y, z, yaw, sets)

    def ramp(self, name, x, z, length, rise, width, color, yaw=0, y=0.0, tilt_sign=1):
        """A walkable slope from (x, y, z) up `rise` over `length`, climbing towards local -z."""
        angle = math.degrees(math.atan2(rise, length))
        slope = math.hypot(length, rise)
        cx, cz = turn(0, -length / 2, yaw)
        o = self.box(name, (x + cx, y + rise / 2 - 0.1, z + cz), (width, 0.2, slope), color, walkable=True)
        o["rotation"] = [round(tilt_sign * angle, 2), yaw, 0]
        return o

    def pillar(self, name, x, z, h, d, color, y=0.0, round_=True):
        return self.box(name, (x, y + h / 2, z), (d, h, d), color, shape="cylinder" if round_ else None)

    # --- looks only ---------------------------------------------------------------------------------------
    def deco(self, name, centre, size, color, shape="box", yaw=0):
        o = {"name": self._name(name), "position": r3(centre),
             "components": [{"type": "MeshView", "shape": shape, "size": r3(size), "color": r3(color), "castShadows": False}]}
        if yaw:
            o["rotation"] = [0, yaw, 0]
        self.decor.append(o)
        return o

    def floor(self, name, x0, z0, x1, z1, color, y=0.0):
        return self.deco(name, ((x0 + x1) / 2, y + 0.012, (z0 + z1) / 2), (abs(x1 - x0), 1, abs(z1 - z0)), color, "plane")

    # --- furniture with props -----------------------------------------------------------------------------
    def prop(self, kind, x, y, z, yaw=None):
        if not have_template("prop_" + kind):
            self.skipped += 1
            return None
        if yaw is None:
            yaw = self.rng.choice([0, 5, -5, 10, -10, 15, -15, 90, 180])
        o = {"template": "@prop_" + kind, "name": self._name(kind.capitalize()), "position": r3((x, y, z))}
        if yaw:
            o["rotation"] = [0, yaw, 0]
        self.props.append(o)
        return o

    def crates(self, x, z, layout, yaw=0, y=0.0):
        """A stack of crates: layout is the number of crates per layer, each layer a row along local x."""
        for level, n in enumerate(layout):
            for i in range(n):
                dx = (i - (n - 1) / 2) * 0.82
                wx, wz = turn(dx, 0, yaw)
                self.prop("crate", x + wx, y + level * 0.8, z + wz, yaw + self.rng.choice([0, 3, -3, 6, -6]))

    def crate_pile(self, x, z, yaw=0):
        """Two rows of crates, the back row one higher: cover a body can crouch behind."""
        fx, fz = turn(0, 0.45, yaw)
        self.crates(x + fx, z + fz, [3, 2], yaw)
        bx, bz = turn(0, -0.45, yaw)
        self.crates(x + bx, z + bz, [3, 2, 1], yaw)

    def table(self, x, z, yaw=0, bottles=3, chairs=2, color=None, things="bottle", y=0.0):
        """A table with things on it and chairs round it (chairs: 0 to 4, on the long sides first)."""
        self.placed("level_table", "Table", x, y, z, yaw, {"Top:MeshView.color": r3(color)} if color else None)
        for i in range(bottles):
            dx = (i - (bottles - 1) / 2) * (1.3 / max(bottles, 1)) + self.rng.uniform(-0.05, 0.05)
            dz = self.rng.uniform(-0.22, 0.22)
            wx, wz = turn(dx, dz, yaw)
            self.prop(things, x + wx, y + 0.78, z + wz)
        seats = [(-0.4, 0.75, 0), (0.4, -0.75, 180), (0.4, 0.75, 0), (-0.4, -0.75, 180)]
        for dx, dz, face in seats[:chairs]:
            wx, wz = turn(dx, dz, yaw)
            self.prop("chair", x + wx, y, z + wz, yaw + face + self.rng.choice([0, 8, -8, 15]))

    def shelf(self, x, z, yaw=0, fill=("bottle", "vase", "bottle"), per_board=4, y=0.0, colors=None):
        """A shelf unit with things on its three upper boards (fill: the kind per board, None for empty)."""
        sets = None
        if colors:
            sets = {}
            for part in ("Back", "SideL", "SideR"):
                sets[part + ":MeshView.color"] = r3(colors[0])
            for i in range(4):
                sets["Board%d:MeshView.color" % i] = r3(colors[1])
        self.placed("level_shelf", "Shelf", x, y, z, yaw, sets)
        for board, kind in enumerate(fill):
            if not kind:
                continue
            top = (0.65, 1.25, 1.85)[board]
            for i in range(per_board):
                dx = (i - (per_board - 1) / 2) * (1.7 / per_board)
                wx, wz = turn(dx, 0.02, yaw)
                self.prop(kind, x + wx, y + top, z + wz, yaw + self.rng.choice([0, 10, -10]))

    def counter(self, x, z, yaw=0, things=(), color=None, top=None, y=0.0):
        sets = {}
        if color:
            sets[":MeshView.color"] = r3(color)
        if top:
            sets["Top:MeshView.color"] = r3(top)
        self.placed("level_counter", "Counter", x, y, z, yaw, sets or None)
        for i, kind in enumerate(things):
            dx = (i - (len(things) - 1) / 2) * (1.8 / max(len(things), 1))
            wx, wz = turn(dx, self.rng.uniform(-0.1, 0.1), yaw)
            self.prop(kind, x + wx, y + 1.0, z + wz)

    def bed(self, x, z, yaw=0, color=(0.75, 0.78, 0.85, 1), frame=(0.4, 0.26, 0.16, 1), small=False):
        w, l = (1.0, 1.9) if small else (1.6, 2.1)
        self.box("Bed", (x, 0.3, z), (w, 0.6, l), frame, yaw=yaw, furniture=True)
        self.deco("Mattress", (x, 0.64, z), (w - 0.06, 0.14, l - 0.06), color, yaw=yaw)
        hx, hz = turn(0, -l / 2 + 0.05, yaw)
        self.box("Headboard", (x + hx, 0.55, z + hz), (w, 1.1, 0.1), frame, yaw=yaw, furniture=True)
        px, pz = turn(0, -l / 2 + 0.35, yaw)
        self.deco("Pillow", (x + px, 0.76, z + pz), (w * 0.7, 0.12, 0.35), (0.95, 0.95, 0.95, 1), yaw=yaw)

    def sofa(self, x, z, yaw=0, color=(0.55, 0.2, 0.2, 1), length=2.2):
        # Seats are a little higher than a body steps up, so nobody walks over the furniture.
        # Half turns keep the boxes unturned: the same box, the back on the other side.
        box_yaw = yaw % 180
        self.box("Sofa", (x, 0.3, z), (length, 0.6, 0.9), color, yaw=box_yaw, furniture=True)
        bx, bz = turn(0, -0.35, yaw)
        self.box("SofaBack", (x + bx, 0.55, z + bz), (length, 0.9, 0.2), color, yaw=box_yaw, furniture=True)
        self.deco("Cushions", (x, 0.65, z + 0.05), (length - 0.3, 0.1, 0.6), [c * 1.15 for c in color[:3]] + [1], yaw=yaw)

    def car(self, x, z, yaw=0, color=(0.7, 0.15, 0.12, 1)):
        """A parked car: cover up to the chest, a solid you cannot climb."""
        self.box("Car", (x, 0.6, z), (1.8, 0.9, 4.2), color, yaw=yaw)
        self.box("CarCabin", (x, 1.35, z + turn(0, 0.2, yaw)[1]), (1.6, 0.6, 2.2), [c * 0.8 for c in color[:3]] + [1], yaw=yaw)
        self.deco("CarGlass", (x, 1.36, z + turn(0, 0.2, yaw)[1]), (1.62, 0.45, 2.0), (0.25, 0.32, 0.4, 1), yaw=yaw)
        for sx in (-0.85, 0.85):
            for sz in (-1.3, 1.3):
                wx, wz = turn(sx, sz, yaw)
                self.deco("Wheel", (x + wx, 0.33, z + wz), (0.66, 0.25, 0.66), (0.08, 0.08, 0.08, 1), "cylinder")

    def tree(self, x, z, trunk=(0.45, 0.3, 0.18, 1), crown=(0.25, 0.5, 0.2, 1), h=4.0):
        self.box("Trunk", (x, h / 2, z), (0.4, h, 0.4), trunk, shape="cylinder")
        self.deco("Crown", (x, h + 0.6, z), (2.8, 1.8, 2.8), crown, "sphere")

    # --- people and places --------------------------------------------------------------------------------
    def start(self, x, z, y=0.0):
        self.starts.append({"name": "Start%d" % len(self.starts), "position": r3((x, y, z))})

    def granny_slots(self, spots):
        """The five granny monsters the player set-up switches on; spots are their feet."""
        for i, (x, y, z) in enumerate(spots):
            self.grannies.append({"template": "@npc_granny", "name": "Granny%d" % i, "position": r3((x, y - 1, z)),
                                  "active": False})

    def route(self, name, points):
        """A patrol route: a WaypointGroup whose children are its points, walked in order."""
        self.routes.append({"name": name, "components": [{"type": "WaypointGroup", "drawWaypoints": False}],
                            "children": [{"name": "P%d" % i, "position": r3(p if len(p) == 3 else (p[0], 0, p[1]))}
                                         for i, p in enumerate(points)]})
        return "/Routes/%s:WaypointGroup" % name

    @staticmethod
    def npc(kind, name, x, y, z, yaw=0, route=None, guard=False, sets=None):
        o = {"template": "@npc_" + kind, "name": name, "position": r3((x, y, z))}
        if yaw:
            o["rotation"] = [0, yaw, 0]
        s = dict(sets or {})
        if route:
            s[":AI.waypointGroup"] = route
        if guard:
            s[":AI.standWatch"] = True
            s[":AI.walkOnPatrol"] = False
        if s:
            o["set"] = s
        return o

    @staticmethod
    def spawner(name, x, y, z, kinds, route=None, delay=30, most=4):
        s = {":NPCSpawner.NPCTemplates": ["@npc_" + k for k in kinds], ":NPCSpawner.spawnDelay": delay,
             ":NPCSpawner.maxActiveNpcs": most}
        if route:
            s[":NPCSpawner.waypointGroup"] = route
        return {"template": "@npc_spawner", "name": name, "position": r3((x, y, z)), "set": s}

    def wave(self, name, members, robot=False, alien=False):
        """NPCs of one kind that stay only when that kind is chosen (monster toggles, or survival: all)."""
        c = {"type": "wave"}
        if robot:
            c["robot"] = True
        if alien:
            c["alien"] = True
        self.waves.append({"name": name, "components": [c], "children": members})

    def gated(self, name, members, modes):
        """NPCs kept only in the modes a mode gate ticks (ModeGate fields by name)."""
        self.waves.append({"name": name, "components": [dict({"type": "ModeGate"}, **modes)], "children": members})

    def area(self, name, x, y, z):
        """A named spot kept free for the scenario pieces of the place (supply boxes, ambushes, objectives)."""
        self.areas.append({"name": name, "position": r3((x, y, z))})

    # --- output -------------------------------------------------------------------------------------------
    def write(self):
        assert len(self.starts) == 4, self.name
        assert len(self.grannies) == 5, self.name

        def line(o):
            return json.dumps(o, separators=(", ", ": "))

        def group(name, items, indent="    "):
            if not items:
                return None
            body = (",\n" + indent + "  ").join(line(i) for i in items)
            return '%s{\n%s  "name": "%s",\n%s  "children": [\n%s  %s\n%s  ]\n%s}' % (
                indent, indent, name, indent, indent, body, indent, indent)

        sun = {"name": "Sun", "rotation": self.sun["rotation"],
               "components": [{"type": "DirectionalLight", "color": self.sun["color"], "intensity": self.sun["intensity"], "ambient": self.sun["ambient"]}]}
        parts = ["    " + line(sun),
                 "    " + line({"template": "@level_ground", "set": {":MeshView.color": r3(self.ground)}})]
        parts.append("    " + line({"template": "@npc_manager"}))
        for name, items in (("Geometry", self.geometry), ("Furniture", self.furniture), ("Decor", self.decor), ("Props", self.props),
                            ("Areas", self.areas), ("StartPositions", self.starts), ("Routes", self.routes),
                            ("NPCs", self.npcs)):
            g = group(name, items)
            if g:
                parts.append(g)
        parts += ["    " + line(w) for w in self.waves]
        parts += ["    " + line(g) for g in self.grannies]
        play = {"template": "@level_play", "name": "Level", "set": {
            "Player:FPSPlayer.Granny%d" % i: "/Granny%d" % i for i in range(5)}}
        play["set"]["Player:MovePlayerAndCamera.movePos"] = ["/StartPositions/Start%d" % i for i in range(4)]
        parts.append("    " + json.dumps(play, indent=2).replace("\n", "\n    "))
        # The scene's scenario pieces (tools/scenarios/build_scenarios.py), placed once at the origin.
        placements = os.path.join(os.path.dirname(__file__), "..", "scenarios", "placements.json")
        if os.path.exists(placements):
            placement = json.load(open(placements)).get(self.name)
            if placement:
                parts.append("    " + line(placement))
        head = "".join("// " + l + "\n" if l else "//\n" for l in self.comment.strip().split("\n"))
        head += ("// Written by tools/levels/build_levels.py (edit the script and run it again; the output is\n"
                 "// committed so that building the game needs no Python).\n")
        text = head + '{\n  "objects": [\n' + ",\n".join(parts) + "\n  ]\n}\n"
        path = os.path.join(CONTENT, "scenes", self.name + ".json")
        with open(path, "w") as f:
            f.write(text)
        return len(self.props), self.skipped
