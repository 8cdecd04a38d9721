"""Who lives in each place: the routes and the two spawn points and the ally (always there, so every mode
has life), two patrols and a guard (in every assault and survival run, and with the zombie toggle), and
the groups of zombies, robots and aliens that come only with their monster toggle or in survival."""

# Per scene: routes (name -> points x, z or x, y, z), spawn points (name, point, kinds, route), the
# patrolling zombie (route, start), the guard (kind, point, yaw), the ally (point), and the kind groups.
PEOPLE = {
    "dust": {
        "routes": {"RouteYard": [(-8, 9), (8, 8), (10, 21), (-10, 21)],
                   "RouteBack": [(-19, -20), (0, -21.5), (12, -21), (18, -10)],
                   "RouteHall": [(-11, -6.75), (8, -6.75), (16, -6.75), (-18, -12)]},
        "spawns": [("SpawnFront", (0, 0, 22), "zzszs", "RouteYard"), ("SpawnBack", (12, 0, -21), "zszzs", "RouteBack")],
        "patrols": [("RouteYard", (-9, 0, 20)), ("RouteHall", (-11, 0, -6.75))],
        "guard": ("swat", (0, 0, -20.5), 180),
        "ally": (-1.3, 0, 1.3),  # waits in the bathroom, out of the first fights
        "zombies": [(-20, 0, 21), (20, 0, 21), (-20, 0, -12)],
        "robots": [(18, 0, -16), (-21, 0, 9)],
        "aliens": [(15, 0, -2), (-5, 0, -22)],
    },
    "dust2": {
        "routes": {"RouteFloor": [(0, -8), (0, 12), (14.5, 11), (14.5, -9), (-7, -9), (-7, 12)],
                   "RouteNorth": [(-12, -15.5), (0, -12), (16, -12), (0, -21.5)]},
        "spawns": [("SpawnLifts", (0, 0, 21.5), "zszzs", "RouteFloor"), ("SpawnManager", (16, 0, -17), "szzsz", "RouteNorth")],
        "patrols": [("RouteFloor", (-7, 0, 11)), ("RouteNorth", (-12, 0, -15.5))],
        "guard": ("swat", (3, 0, 21), 0),
        "ally": (-1, 0, 18.5),
        "zombies": [(-20.5, 0, -1), (21, 0, 0), (-13, 0, 13)],
        "robots": [(-20.5, 0, 7), (12, 0, -16)],
        "aliens": [(0, 0, -18), (20, 0, 12)],
    },
    "italy": {
        "routes": {"RoutePiazza": [(-6, 2), (10, 8), (5, 14), (-18, 12), (-20, -1)],
                   "RoutePizzeria": [(-7, -11.75), (-7, -2), (8, -10), (8, -19), (-8, -21)]},
        "spawns": [("SpawnChurch", (-14, 0, 18), "zzszs", "RoutePiazza"), ("SpawnAlley", (20, 0, -16), "szzzs", "RoutePizzeria")],
        "patrols": [("RoutePiazza", (10, 0, 9)), ("RoutePizzeria", (-7, 0, -11.75))],
        "guard": ("swat", (5, 1.0, 18), 180),
        "ally": (-6, 0, 0),
        "zombies": [(-22, 0, 20), (22, 0, 0), (-8, 0, -21)],
        "robots": [(18, 0, -20), (-18, 0, 16)],
        "aliens": [(10, 0, -5.5), (-22, 0, 5)],
    },
    "neverdanger": {
        "routes": {"RouteHall": [(0, 10), (-5, -16), (5, -16), (0, 10)],
                   "RouteWings": [(-21, -16), (-18, 10.5), (-6, 20), (14, 20), (19, 10.5), (19, -16)]},
        "spawns": [("SpawnEntrance", (0, 0, 23), "zszzs", "RouteWings"), ("SpawnStore", (0, 0, -21), "zzszs", "RouteHall")],
        "patrols": [("RouteHall", (5, 0, -16)), ("RouteWings", (-18, 0, 10.5))],
        "guard": ("swat", (-10, 3.0, -12), 90),
        "ally": (6, 0, 20),
        "zombies": [(-22, 0, -16), (22, 0, -17), (-20, 0, 22)],
        "robots": [(20, 0, -2), (-14, 0, -21)],
        "aliens": [(10, 3.0, 0), (14, 0, -21)],
    },
    "nuke": {
        "routes": {"RouteRing": [(-12, -12.0 + 2), (12, -10), (12, 12 - 2), (-12, 10)],
                   "RouteRooms": [(-12, -17), (2, -19), (19, -7), (19, 18), (-8, 17)]},
        "spawns": [("SpawnBlastDoor", (21, 0, 21), "zzszs", "RouteRooms"), ("SpawnStore", (18, 0, -22), "szzsz", "RouteRing")],
        "patrols": [("RouteRing", (-12, 0, 6)), ("RouteRooms", (-12, 0, -17))],
        "guard": ("swat", (0, 1.0, 1.0), 180),
        "ally": (-19, 0, 2.5),
        "zombies": [(-20, 0, 22), (8, 0, 22), (-19, 0, -8)],
        "robots": [(0, 0, -7.5), (7.5, 0, 0)],
        "aliens": [(-7.5, 0, 0), (19, 0, -3)],
    },
    "proB": {
        "routes": {"RouteStreets": [(0, -22), (0, 22), (-22, 1), (22, -1)],
                   "RouteBlocks": [(-9, -11), (-12, -20), (10, -15), (19, 3.0, -13), (-14, 11)]},
        "spawns": [("SpawnNorthStreet", (0, 0, -23), "zzszs", "RouteBlocks"), ("SpawnSouthStreet", (0, 0, 23), "szzsz", "RouteStreets")],
        "patrols": [("RouteStreets", (0, 0, 20)), ("RouteBlocks", (-12, 0, -20))],
        "guard": ("swat", (19, 3.0, -9), 180),
        "ally": (-9, 0, -8),
        "zombies": [(-22, 0, -2.5), (22, 0, 3), (-2, 0, 17)],
        "robots": [(10, 0, -14.5), (-16, 0, 8)],
        "aliens": [(14, 0, 5), (-9, 0, 4.5)],
    },
    "sunny": {
        "routes": {"RouteAisles": [(-14.5, -16), (-14.5, 2), (16, 2), (16, -16), (0.5, -8.5)],
                   "RouteBack": [(-20, -19), (20, 0, -19), (18, 3.0, -20), (0, 14), (-20, 14)]},
        "spawns": [("SpawnCarPark", (0, 0, 20), "zzszs", "RouteAisles"), ("SpawnLoadingBay", (-20, 0, -19), "szzsz", "RouteBack")],
        "patrols": [("RouteAisles", (-14.5, 0, -14)), ("RouteBack", (-18, 0, -19))],
        "guard": ("swat", (18, 3.0, -19), 180),
        "ally": (0, 0, 7.5),
        "zombies": [(-22, 0, 20), (22, 0, 22), (0, 0, -15)],
        "robots": [(-10.5, 0, -2), (10.5, 0, -15)],
        "aliens": [(-20, 0, -4), (22, 0, 8)],
    },
    "train": {
        "routes": {"RoutePlatforms": [(-16, 1.0, 11), (16, 1.0, 11), (2, 1.0, 0.5), (-16, 1.0, 0.5)],
                   "RouteTracks": [(-22, 0, -12.5), (22, 0, -12.5), (22, 0, 5.5), (-23, 0, 5.5)]},
        "spawns": [("SpawnTunnelWest", (-23, 0, -8), "zzszs", "RouteTracks"), ("SpawnTunnelEast", (23, 0, 5.5), "szzsz", "RoutePlatforms")],
        "patrols": [("RouteTracks", (0, 0, -12.5)), ("RoutePlatforms", (-10, 1.0, 11))],
        "guard": ("swat", (12, 1.0, -1.5), 0),
        "ally": (-3, 0, 20),
        "zombies": [(-22, 0, -17), (20, 1.0, 12), (0, 0, -4.5)],
        "robots": [(-4, 1.0, 5.5), (10, 0, -17)],
        "aliens": [(16, 0, 20), (-20, 1.0, 0)],
    },
}

KINDS = {"z": "zombie", "s": "swat"}


def pt(p):
    return p if len(p) == 3 else (p[0], 0, p[1])


def populate(lv):
    people = PEOPLE[lv.name]
    paths = {name: lv.route(name, [pt(p) for p in points]) for name, points in people["routes"].items()}
    for name, (x, y, z), kinds, route in people["spawns"]:
        lv.npcs.append(lv.spawner(name, x, y, z, [KINDS[k] for k in kinds], paths[route]))
    # The patrols and the guard stand in every assault and survival run (hostiles to kill from the
    # start) and, in the level mode, come with the zombie toggle: the level mode without monsters is the
    # smash-the-props game, with the spawn points' visitors only.
    foes = [lv.npc("zombie", "Patrol%d" % i, x, y, z, route=paths[route])
            for i, (route, (x, y, z)) in enumerate(people["patrols"])]
    kind, (x, y, z), yaw = people["guard"]
    foes.append(lv.npc(kind, "Guard", x, y, z, yaw, guard=True))
    lv.gated("Foes", foes, {"levelMode": True, "survival": True, "assault": True, "zombieToggle": True})
    x, y, z = people["ally"]
    lv.npcs.append(lv.npc("ally", "Ally", x, y, z, 180, guard=True))
    # Short paths ("/Zombies/Z0", "/Foes/Guard"): the headless sound log keeps the path of every sound's
    # object, and names this short stay in the string's own buffer, so footsteps allocate nothing frame
    # to frame.
    lv.wave("Zombies", [lv.npc("zombie", "Z%d" % i, *p) for i, p in enumerate(people["zombies"])])
    lv.wave("Robots", [lv.npc("robot", "R%d" % i, *p) for i, p in enumerate(people["robots"])], robot=True)
    lv.wave("Aliens", [lv.npc("alien", "A%d" % i, *p) for i, p in enumerate(people["aliens"])], alien=True)
