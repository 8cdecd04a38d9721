"""Plans of the other places: the pizza house, the museum, the bunker, the city streets, the supermarket
and the station."""

from levelkit import Level
from plans_a import perimeter, railing


def italy():
    lv = Level("italy", """Level scene "italy": Pizzeria Da Nonna on a small Italian piazza.
The pizzeria fills the north: the dining room with its tables, the bar and the family's furniture (the
crockery cabinet, a chest of drawers with the TV's remote on it, the bookcase of recipe books), the
kitchen round the wood-fired oven, the store room of crates where the night baker keeps his cot, two
bedside tables and the staff lockers, and the cellar shelves of wine. The doorways on the piazza and the kitchen's back door stand
open and let a chase run through; the wine cellar has a door to the dining room, its outside door is
locked by key and the store room's staff door by code (the store is reached through the cellar). Doors
in walls along z hang in a turned frame, since their clips turn them within it. The piazza in the south holds the fountain, the terrace tables,
market stalls, a parked car and the musicians' loggia (a raised stage on steps) by the church front.""", seed=33)
    lv.ground = (0.7, 0.62, 0.52, 1)
    lv.sun.update(rotation=[42, 30, 0], color=[1, 0.9, 0.75, 1], intensity=1.1, ambient=[0.42, 0.37, 0.34, 1])
    ochre = (0.85, 0.6, 0.38, 1)
    terracotta = (0.72, 0.38, 0.26, 1)
    plaster = (0.95, 0.9, 0.8, 1)
    perimeter(lv, ochre, h=5)
    win = (1.0, 2.2)
    # The pizzeria: x -20..14, z -24.5..-4.
    lv.wall("FrontWall", (-20, -4), (14, -4), terracotta, h=3.5,
            doors=[(8, 1.8), (26, 1.6)], windows=[(3, 2.0) + win, (13, 2.0) + win, (19, 2.0) + win, (31, 1.4) + win])
    # The cellar's outside door stays clear of the cellar wall's end.
    lv.wall("WestWall", (-20, -24.5), (-20, -4), terracotta, h=3.5, doors=[(5.5, 1.4)], windows=[(14, 1.6) + win])
    lv.wall("EastWall", (14, -24.5), (14, -4), terracotta, h=3.5, doors=[(14, 1.4)])
    lv.wall("KitchenWall", (2, -24.5), (2, -4), plaster, h=3.5, doors=[(6, 1.4), (16, 1.6)])
    lv.wall("StoreWall", (2, -14), (14, -14), plaster, h=3.5, doors=[(6, 1.4)])
    lv.wall("CellarWall", (-20, -18), (-6, -18), plaster, h=3.5, doors=[(4, 1.4), (11, 1.4)])
    lv.floor("DiningTiles", -20, -18, 2, -4, (0.8, 0.7, 0.55, 1))
    lv.floor("KitchenTiles", 2, -14, 14, -4, (0.85, 0.85, 0.82, 1))
    lv.floor("CellarStone", -20, -24.5, 2, -18, (0.45, 0.4, 0.36, 1))
    # Dining room: six tables of four and the bar.
    for tx in (-16, -10, -4):
        for tz in (-14.5, -9):
            lv.table(tx, tz, 0, bottles=3, chairs=4, color=(0.85, 0.2, 0.2, 1))
    lv.counter(-1.2, -16.5, 0, ("bottle", "bottle", "bottle"), color=(0.4, 0.22, 0.12, 1))
    lv.counter(0.95, -15.3, 90, ("vase", "bottle"), color=(0.4, 0.22, 0.12, 1))
    lv.shelf(-0.5, -17.6, 0, ("bottle", "bottle", "bottle"), per_board=4, colors=((0.35, 0.2, 0.1, 1), (0.45, 0.3, 0.2, 1)))
    lv.prop("tv", -4.0, 0, -17.5, 0)  # the family's TV by the chest of drawers
    # Kitchen: the oven, prep counters, a flour table.
    lv.box("Oven", (11.5, 1.1, -12.2), (3.0, 2.2, 2.6), (0.75, 0.45, 0.3, 1))
    lv.deco("OvenDome", (11.5, 2.2, -12.2), (3.0, 1.6, 2.6), (0.7, 0.4, 0.28, 1), "sphere")
    lv.deco("OvenMouth", (11.5, 0.9, -10.88), (1.0, 0.7, 0.05), (0.1, 0.05, 0.02, 1))
    lv.counter(4.5, -13.4, 0, ("bottle", "vase", "bottle"), color=(0.7, 0.7, 0.72, 1))
    lv.counter(6.6, -13.4, 0, ("bottle", "bottle"), color=(0.7, 0.7, 0.72, 1))
    lv.counter(2.6, -11.6, 90, ("bottle", "bottle", "vase"), color=(0.7, 0.7, 0.72, 1))  # clear of the dining door
    lv.table(8, -7.5, 0, bottles=4, chairs=0, color=(0.9, 0.88, 0.8, 1))
    # Store room: crates, a shelf and the night baker's cot. The furniture that opens (bedside tables,
    # lockers, the dining room's cabinet, chest and bookcase) and the doors are scenario pieces
    # (tools/scenarios/spots.json).
    lv.crate_pile(11.0, -22.5, 0)
    lv.crate_pile(6.6, -22.5, 0)
    lv.bed(3.15, -21.5, 90, color=(0.85, 0.82, 0.7, 1), small=True)
    lv.crates(12.9, -17.5, [2, 2, 1], 90)
    lv.shelf(3, -16.8, 90, ("bottle", "vase", "bottle"), per_board=4)
    # Wine cellar: racks of bottles.
    for sx in (-17, -13, -9):
        lv.shelf(sx, -23.9, 0, ("bottle", "bottle", "bottle"), per_board=4, colors=((0.3, 0.18, 0.1, 1), (0.4, 0.25, 0.15, 1)))
    lv.crates(-3, -22, [3, 2])
    lv.box("Barrel", (-19, 0.6, -21), (1.2, 1.2, 1.2), (0.45, 0.28, 0.15, 1), shape="cylinder")
    # The piazza: fountain, terrace, stalls, car, loggia.
    lv.box("FountainBasin", (-2, 0.4, 8), (6, 0.8, 6), (0.8, 0.78, 0.72, 1), shape="cylinder")
    lv.deco("FountainWater", (-2, 0.82, 8), (5.4, 0.05, 5.4), (0.3, 0.5, 0.7, 1), "cylinder")
    lv.box("FountainPillar", (-2, 1.4, 8), (0.8, 2.8, 0.8), (0.85, 0.82, 0.75, 1), shape="cylinder")
    for tx, tz in ((-15, 0), (-10, 0), (-15, 5), (-10, 5)):
        lv.table(tx, tz, 0, bottles=2, chairs=2, color=(0.95, 0.95, 0.9, 1))
        lv.deco("Umbrella", (tx, 2.4, tz), (2.6, 0.3, 2.6), (0.2, 0.55, 0.3, 1), "cylinder")
        lv.deco("UmbrellaPole", (tx, 1.6, tz), (0.06, 1.6, 0.06), (0.9, 0.9, 0.9, 1), "cylinder")
    for sx in (8, 13, 18):
        lv.counter(sx, 3, 0, ("vase", "vase", "bottle"), color=(0.55, 0.35, 0.2, 1), top=(0.9, 0.85, 0.6, 1))
        lv.deco("Awning", (sx, 2.6, 3.3), (2.4, 0.1, 1.6), (0.85, 0.2, 0.2, 1))
    lv.car(20, 12, 90, (0.2, 0.35, 0.6, 1))
    lv.crates(22.5, 19, [3, 2, 1], 90)
    lv.box("ChurchFront", (-14, 3, 22.5), (16, 6, 3), (0.9, 0.86, 0.76, 1))
    lv.platform("Loggia", 0, 17, 10, 21, 1.0, (0.78, 0.72, 0.62, 1))
    lv.steps("LoggiaSteps", 5, 14.9, 180)
    for px in (0.3, 9.7):
        lv.pillar("LoggiaColumn", px, 20.7, 3.0, 0.4, (0.9, 0.88, 0.82, 1), y=1.0)
    lv.table(2.2, 19.6, 0, bottles=3, chairs=2, y=1.0)
    lv.crates(-23, -2, [2, 1], 90)
    lv.crates(17, -22, [3, 2])
    lv.tree(-22, 14)
    lv.tree(22, -8)
    lv.area("SupplyKitchen", 8, 0, -10)
    lv.area("SupplyLoggia", 5, 1, 18)
    lv.area("AmbushCellar", -8, 0, -21)
    lv.area("AmbushStore", 8, 0, -19)
    lv.area("SpawnChurch", -14, 0, 18)
    lv.area("SpawnAlley", 20, 0, -16)
    lv.start(-6, 2)
    lv.start(5, 10)
    lv.start(14, 14)
    lv.start(-20, 12)
    lv.granny_slots([(-17, 1, -22), (-12, 1, -21), (-7, 1, -21), (9, 1, -20), (12, 1, -16)])
    return lv


def neverdanger():
    lv = Level("neverdanger", """Level scene "neverdanger": the Neverdanger Museum, a hall of natural history.
The great hall in the middle holds the dinosaur on its plinth between two rows of columns; galleries
run along both sides at the first floor, up two staircases, for shooting down into the hall. The west
wing shows vases in glass cases, the east wing statues and pottery; the foyer in the south has the
ticket desk and the gift shop, the restoration store in the north its crates.""", seed=44)
    lv.ground = (0.6, 0.56, 0.5, 1)
    lv.sun.update(rotation=[70, 10, 0], color=[1, 0.98, 0.92, 1], intensity=0.9, ambient=[0.45, 0.43, 0.4, 1])
    stone = (0.86, 0.82, 0.74, 1)
    marble = (0.93, 0.92, 0.9, 1)
    perimeter(lv, stone, h=7)
    # The great hall: x -12..12, z -18..12, galleries on both long sides.
    lv.wall("HallWest", (-12, -18), (-12, 12), stone, h=3.0, doors=[(6, 2.0), (20, 2.0)])
    lv.wall("HallEast", (12, -18), (12, 12), stone, h=3.0, doors=[(6, 2.0), (20, 2.0)])
    lv.wall("HallNorth", (-24.5, -18), (24.5, -18), stone, h=3.0, doors=[(24.5, 2.4), (10, 1.6), (39, 1.6)])
    lv.wall("FoyerNorth", (-24.5, 12), (-12, 12), stone, h=3.0, doors=[(6, 1.6)])
    lv.wall("FoyerNorthE", (12, 12), (24.5, 12), stone, h=3.0, doors=[(6, 1.6)])
    lv.floor("HallMarble", -12, -18, 12, 12, (0.78, 0.74, 0.68, 1))
    for side in (-1, 1):
        x0, x1 = sorted((side * 12, side * 8))
        lv.slab("Gallery", x0, -18, x1, 6.0, 3.0, (0.7, 0.62, 0.52, 1))
        railing(lv, (side * 8.1, -18), (side * 8.1, 6.0), (0.5, 0.4, 0.3, 1), 3.0)
        lv.wall("GalleryBack", (side * 12, -18), (side * 12, 6.0), stone, h=3.0, y=3.0)
        lv.stairs("GalleryStairs", side * 10, 12, 0, color=marble)
        # The open end of the gallery, railed on both sides of the stairs' top.
        railing(lv, (side * 8.1, 6.1), (side * 8.8, 6.1), (0.5, 0.4, 0.3, 1), 3.0)
        railing(lv, (side * 11.2, 6.1), (side * 11.9, 6.1), (0.5, 0.4, 0.3, 1), 3.0)
        for gz in (-15, -9, -3, 3):
            lv.box("Plinth", (side * 11.4, 3.4, gz), (0.6, 0.8, 0.6), marble)
            lv.prop("vase", side * 11.4, 3.8, gz)
        lv.table(side * 10.6, -6, 90, bottles=0, chairs=0)
        for dz in (-6.6, -5.4):
            lv.prop("vase", side * 10.6, 3.78, dz)
        for cz in (-14, -6, 2):
            lv.pillar("Column", side * 7.2, cz, 3.0, 0.7, marble)
    # The dinosaur on its plinth.
    lv.box("DinoPlinth", (0, 0.3, -4), (6, 0.6, 12), (0.5, 0.45, 0.4, 1))
    bone = (0.9, 0.86, 0.72, 1)
    lv.box("DinoBody", (0, 2.6, -4), (1.4, 1.6, 4.5), bone)
    lv.deco("DinoNeck", (0, 3.8, -7), (0.6, 0.6, 2.4), bone)
    lv.deco("DinoHead", (0, 4.3, -8.6), (0.9, 0.9, 1.6), bone)
    lv.deco("DinoTail", (0, 2.4, 0.4), (0.5, 0.5, 5.0), bone)
    for lx in (-0.6, 0.6):
        for lz in (-5.3, -2.7):
            lv.box("DinoLeg", (lx, 1.3, lz), (0.35, 1.4, 0.35), bone)
    for vx in (-2.5, 2.5):
        for vz in (-9, 1):
            lv.prop("vase", vx, 0.6, vz)
    lv.counter(-4.5, -13, 90, ("vase", "vase", "vase"), color=(0.3, 0.3, 0.35, 1))
    lv.counter(4.5, -13, 90, ("vase", "vase", "vase"), color=(0.3, 0.3, 0.35, 1))
    lv.counter(-4.5, 7, 90, ("vase", "vase"), color=(0.3, 0.3, 0.35, 1))
    lv.counter(4.5, 7, 90, ("vase", "vase"), color=(0.3, 0.3, 0.35, 1))
    # West wing: glass cases of vases in rows.
    for cz in (-14, -8, -2, 4, 9):
        lv.counter(-18, cz, 0, ("vase", "vase", "vase"), color=(0.35, 0.3, 0.28, 1), top=(0.7, 0.85, 0.9, 1))
    lv.shelf(-24, -5, -90, ("vase", "vase", "vase"), per_board=3)
    lv.shelf(-24, 3, -90, ("vase", "vase", "vase"), per_board=3)
    # East wing: statues on pedestals, pottery tables.
    for sz in (-14, -6, 2, 9):
        lv.box("Pedestal", (17, 0.6, sz), (1.0, 1.2, 1.0), marble)
        lv.box("Statue", (17, 2.0, sz), (0.6, 1.6, 0.6), (0.75, 0.75, 0.72, 1), shape="capsule")
        lv.table(21.5, sz, 90, bottles=3, chairs=0, things="vase")
    # Foyer: ticket desk, gift shop shelves, benches.
    lv.counter(-2, 17, 0, ("vase", "bottle"), color=(0.4, 0.25, 0.15, 1))
    lv.counter(2, 17, 0, ("tv",), color=(0.4, 0.25, 0.15, 1))
    lv.shelf(-18, 24.1, 180, ("bottle", "vase", "bottle"), per_board=4)
    lv.shelf(-14, 24.1, 180, ("vase", "bottle", "vase"), per_board=4)
    lv.shelf(-22, 16, 90, ("bottle", "vase", "bottle"), per_board=3)
    lv.box("Bench", (14, 0.25, 18), (3, 0.5, 0.6), (0.4, 0.25, 0.15, 1))
    lv.box("Bench", (18, 0.25, 22), (3, 0.5, 0.6), (0.4, 0.25, 0.15, 1))
    # Restoration store behind the hall.
    lv.crate_pile(-18, -22, 0)
    lv.crate_pile(18, -22, 0)
    lv.crates(-6, -23.5, [3, 2, 1])
    lv.table(6, -22, 0, bottles=3, chairs=1, things="vase")
    lv.crate_pile(10, -22.5, 0)
    lv.crates(-12, -23.2, [3, 2])
    lv.table(20, 19, 0, bottles=4, chairs=2, things="vase")
    lv.area("SupplyFoyer", 8, 0, 20)
    lv.area("SupplyGallery", 10, 3, -12)
    lv.area("AmbushStore", 0, 0, -22)
    lv.area("AmbushWestWing", -18, 0, 0)
    lv.area("PageDino", 0, 0.6, 1)
    lv.area("SpawnEntrance", 0, 0, 23)
    lv.start(0, 5)
    lv.start(-3, -12)
    lv.start(20, 15)
    lv.start(-18, 19)
    lv.granny_slots([(-20, 1, -21), (-15, 1, -22), (15, 1, -22), (20, 1, -21), (0, 1, -21)])
    return lv


def nuke():
    lv = Level("nuke", """Level scene "nuke": Bunker 9, a cold-war command bunker under the desert.
A ring corridor of bare concrete runs round the generator hall in the middle (four big turbines, a
raised control platform on steps). Off the ring: the control room with its consoles and screens, the
barracks of bunk beds, the mess hall, the armoury and two store rooms; sandbag walls at the corners of
the ring make cover for the fights in the corridor. The blast door is in the south wall.""", seed=55)
    lv.ground = (0.32, 0.33, 0.32, 1)
    lv.sun.update(rotation=[80, 0, 0], color=[0.85, 0.9, 0.85, 1], intensity=0.75, ambient=[0.3, 0.32, 0.3, 1])
    conc = (0.55, 0.56, 0.54, 1)
    dark = (0.4, 0.41, 0.4, 1)
    sand = (0.6, 0.55, 0.4, 1)
    perimeter(lv, conc, h=4)
    # Generator hall x -10..10, z -10..10, its walls with four doors onto the ring.
    lv.wall("HallNorth", (-10, -10), (10, -10), dark, h=3.5, doors=[(10, 2.0)])
    lv.wall("HallSouth", (-10, 10), (10, 10), dark, h=3.5, doors=[(10, 2.0)])
    lv.wall("HallWest", (-10, -10), (-10, 10), dark, h=3.5, doors=[(10, 2.0)])
    lv.wall("HallEast", (10, -10), (10, 10), dark, h=3.5, doors=[(10, 2.0)])
    lv.floor("HallPlate", -10, -10, 10, 10, (0.28, 0.3, 0.32, 1))
    for gx, gz in ((-5.5, -5.5), (5.5, -5.5), (-5.5, 5.5), (5.5, 5.5)):
        lv.box("Turbine", (gx, 1.4, gz), (3.0, 2.8, 3.0), (0.35, 0.45, 0.4, 1), shape="cylinder")
        lv.deco("TurbineCap", (gx, 2.9, gz), (2.0, 0.3, 2.0), (0.8, 0.6, 0.1, 1), "cylinder")
    lv.platform("ControlDeck", -2, -2, 2, 2, 1.0, (0.5, 0.45, 0.2, 1))
    lv.steps("DeckSteps", 0, 4.1, 0)
    lv.counter(0, -1.2, 0, ("tv", "bottle"), color=(0.3, 0.35, 0.3, 1), y=1.0)
    lv.crates(-8.8, 0, [2, 1], 90)
    lv.crates(8.8, 0, [2, 1], 90)
    # Rooms outside the ring (ring corridor: 10..14 m out from the middle).
    lv.wall("RingNorth", (-14, -14), (14, -14), conc, h=3.5, doors=[(4, 1.6), (14, 1.6), (24, 1.6)])
    lv.wall("RingSouth", (-14, 14), (14, 14), conc, h=3.5, doors=[(4, 1.6), (14, 1.6), (24, 1.6)])
    lv.wall("RingWest", (-14, -14), (-14, 14), conc, h=3.5, doors=[(5, 1.6), (23, 1.6)])
    lv.wall("RingEast", (14, -14), (14, 14), conc, h=3.5, doors=[(5, 1.6), (23, 1.6)])
    lv.wall("SplitNW", (-2, -24.5), (-2, -14), conc, h=3.5)
    lv.wall("SplitNE", (6, -24.5), (6, -14), conc, h=3.5)
    lv.wall("SplitSW", (-2, 14), (-2, 24.5), conc, h=3.5)
    lv.wall("SplitSE", (6, 14), (6, 24.5), conc, h=3.5)
    lv.wall("SplitW", (-24.5, 0), (-14, 0), conc, h=3.5)
    lv.wall("SplitE", (14, 0), (24.5, 0), conc, h=3.5)
    for (x, z) in ((-12, -12), (12, -12), (-12, 12), (12, 12)):
        lv.box("Sandbags", (x, 0.5, z), (1.6, 1.0, 1.6), sand)
    # Control room (north-west): consoles and screens.
    for cx in (-20, -15, -10, -5):
        lv.counter(cx, -22, 0, ("tv",), color=(0.25, 0.3, 0.28, 1), top=(0.2, 0.22, 0.2, 1))
        lv.prop("chair", cx, 0, -20.8, 0)
    lv.table(-12, -17.5, 0, bottles=3, chairs=2)
    lv.deco("WallMap", (-12, 2.0, -24.45), (6, 2, 0.05), (0.2, 0.4, 0.3, 1))
    # Armoury (north, middle): shelves of crates and bottles.
    lv.shelf(0.2, -24.0, 0, ("bottle", "bottle", "bottle"), per_board=4)
    lv.shelf(3.8, -24.0, 0, ("bottle", "vase", "bottle"), per_board=4)
    lv.crates(2, -16.5, [3, 2, 1])
    # Store (north-east).
    lv.crate_pile(15, -21, 0)
    lv.crate_pile(21, -17, 90)
    lv.crates(10, -22.5, [3, 2])
    # Barracks (west): bunk beds.
    for bz in (-11, -6, 6, 11):
        lv.bed(-22.8, bz, 90, color=(0.35, 0.4, 0.3, 1), frame=(0.3, 0.3, 0.3, 1), small=True)
        lv.box("BunkTop", (-22.8, 1.6, bz), (1.9, 0.2, 1.0), (0.3, 0.3, 0.3, 1))
        lv.crates(-17.5, bz, [1], 0)
    lv.table(-19, -2.5, 0, bottles=2, chairs=2)
    # Mess hall (south-west and south middle).
    for mx in (-20, -13, -7):
        lv.table(mx, 19, 90, bottles=3, chairs=4)
    lv.counter(2, 23.9, 0, ("bottle", "bottle", "bottle"), color=(0.5, 0.5, 0.52, 1))
    lv.counter(2, 17, 0, ("bottle", "bottle"), color=(0.5, 0.5, 0.52, 1))
    # Radio room and blast door (south-east), infirmary (east).
    lv.counter(12, 23.9, 0, ("tv", "bottle"), color=(0.3, 0.3, 0.3, 1))
    lv.counter(16, 23.9, 0, ("tv",), color=(0.3, 0.3, 0.3, 1))
    lv.deco("BlastDoor", (21, 1.5, 24.45), (3, 3, 0.1), (0.6, 0.5, 0.15, 1))
    lv.crates(22.5, 17, [2, 1], 90)
    for iz in (-10, -5, 5, 10):
        lv.bed(22.6, iz, 90, color=(0.9, 0.9, 0.9, 1), frame=(0.6, 0.6, 0.62, 1), small=True)
        lv.prop("bottle", 20.9, 0, iz + 0.9)
    lv.shelf(17, -1.0, 180, ("bottle", "bottle", "bottle"), per_board=4)
    # Supplies stacked along the ring corridor.
    lv.crates(-12.2, -6.5, [2, 1], 90)
    lv.crates(12.2, 7.5, [2, 1], 90)
    lv.crate_pile(-21, 2.6, 0)
    lv.crate_pile(21, 21.5, 0)
    lv.shelf(-24, 23.9, 0, ("bottle", "bottle", "bottle"), per_board=4)
    lv.area("SupplyArmoury", 2, 0, -19)
    lv.area("SupplyInfirmary", 19, 0, 2)
    lv.area("AmbushRingNorth", 0, 0, -12)
    lv.area("AmbushRingSouth", 0, 0, 12)
    lv.area("TrapDeck", 0, 1, 0)
    lv.area("SpawnBlastDoor", 21, 0, 21)
    lv.area("SpawnStore", 18, 0, -22)
    lv.start(-12, -4)
    lv.start(12, 5)
    lv.start(-4, 12)
    lv.start(4, -12)
    lv.granny_slots([(-8, 1, 21), (-4, 1, 22), (10, 1, 18), (17, 1, -20), (20, 1, -14)])
    return lv


def proB():
    lv = Level("proB", """Level scene "proB": Harbour Street, a downtown crossing in the city.
Two streets cross in the middle between four blocks of buildings; an alley runs behind the north-west
block. You can go into the corner shop (shelves and a counter), the cafe (tables inside and on the
pavement) and the garage; the fire escape of the east block climbs to a flat roof with its crates and
air-con units, a perch over the crossing. Parked cars, a bus shelter, a news stand and road works give
cover along the streets.""", seed=66)
    lv.ground = (0.3, 0.3, 0.32, 1)
    lv.sun.update(rotation=[55, -60, 0], color=[1, 0.95, 0.88, 1], intensity=1.0, ambient=[0.38, 0.4, 0.45, 1])
    brick = (0.62, 0.32, 0.24, 1)
    concrete = (0.7, 0.7, 0.68, 1)
    pave = (0.55, 0.55, 0.52, 1)
    perimeter(lv, (0.5, 0.48, 0.46, 1), h=8)
    # Pavements round the blocks; the streets are the ground between, 8 m wide along x = 0 and z = 0.
    for sx in (-1, 1):
        for sz in (-1, 1):
            x0, x1 = sorted((sx * 4, sx * 24.5))
            z0, z1 = sorted((sz * 4, sz * 24.5))
            lv.floor("Pavement", x0, z0, x1, z1, pave, y=-0.008)
    lv.deco("Crossing", (0, 0.013, 0), (8, 1, 8), (0.35, 0.35, 0.37, 1), "plane")
    for i in range(-3, 4):
        lv.deco("Stripe", (i * 1.0, 0.016, 5.2), (0.5, 1, 2.0), (0.9, 0.9, 0.9, 1), "plane")
        lv.deco("Stripe", (5.2, 0.016, i * 1.0), (2.0, 1, 0.5), (0.9, 0.9, 0.9, 1), "plane")
    # North-west block: a solid building, the alley behind it, the corner shop at its street corner.
    lv.block("TowerNW", -24.5, -24.5, -12, -15, 0, 8, brick)
    lv.wall("ShopNorth", (-12, -15), (-6, -15), brick, h=4.0)
    lv.wall("ShopWest", (-12, -15), (-12, -6), brick, h=4.0, doors=[(4.5, 1.4)])
    lv.wall("ShopSouth", (-12, -6), (-6, -6), brick, h=4.0, doors=[(3, 1.8)], windows=[(1.2, 1.2, 0.9, 2.4), (4.8, 1.2, 0.9, 2.4)])
    lv.wall("ShopEast", (-6, -15), (-6, -6), brick, h=4.0, windows=[(4.5, 3.0, 0.9, 2.6)])
    lv.floor("ShopFloor", -12, -15, -6, -6, (0.8, 0.78, 0.7, 1))
    lv.shelf(-9, -14.5, 0, ("bottle", "bottle", "vase"), per_board=4)
    lv.shelf(-11.4, -11.5, 90, ("bottle", "bottle", "bottle"), per_board=4)
    lv.counter(-8.2, -9.5, 90, ("bottle", "tv"), color=(0.3, 0.5, 0.35, 1))
    lv.block("BlockW", -24.5, -12, -15, -6, 0, 6, (0.55, 0.5, 0.45, 1))
    lv.crates(-8, -21.5, [3, 2, 1])  # the alley behind the shop
    lv.crates(-11, -16.2, [2, 1])
    lv.box("Dumpster", (-10, 0.7, -22.8), (2.4, 1.4, 1.2), (0.2, 0.4, 0.25, 1))
    # North-east block: the garage (open front) and the tall block with the fire escape and roof.
    lv.wall("GarageWest", (6, -24.5), (6, -12), concrete, h=4.0)
    lv.wall("GarageNorth", (6, -24.5), (14, -24.5), concrete, h=4.0)
    lv.wall("GarageSouth", (6, -12), (14, -12), concrete, h=4.0, doors=[(4, 4.0)], door_h=3.2)
    lv.car(10, -19, 0, (0.85, 0.8, 0.2, 1))
    lv.shelf(13.5, -21, -90, ("bottle", "vase", "bottle"), per_board=4)
    lv.crate_pile(8, -14, 0)
    lv.block("RoofBlock", 14, -24.5, 24.5, -6, 0, 3.0, concrete, walkable=True)
    lv.stairs("FireEscape", 16, 0, 0, color=(0.25, 0.25, 0.27, 1))
    railing(lv, (14.1, -6.1), (14.7, -6.1), (0.25, 0.25, 0.27, 1), 3.0)
    railing(lv, (17.3, -6.1), (24.5, -6.1), (0.25, 0.25, 0.27, 1), 3.0)
    railing(lv, (14.1, -24.5), (14.1, -6.1), (0.25, 0.25, 0.27, 1), 3.0)
    for ux, uz in ((17, -20), (22, -20)):
        lv.box("AirCon", (ux, 3.6, uz), (1.6, 1.2, 1.6), (0.75, 0.75, 0.78, 1))
    lv.crates(20, -10, [3, 2, 1], y=3.0)
    lv.crates(17, -15, [2, 1], y=3.0)
    lv.prop("tv", 22.5, 3.0, -14)
    lv.prop("chair", 21, 3.0, -16, 30)
    lv.prop("chair", 23, 3.0, -16.5, -40)
    # South-west block: the cafe.
    lv.wall("CafeNorth", (-22, 6), (-6, 6), (0.85, 0.8, 0.65, 1), h=4.0, doors=[(8, 1.8)], windows=[(3, 3.0, 0.9, 2.6), (13, 3.0, 0.9, 2.6)])
    lv.wall("CafeEast", (-6, 6), (-6, 16), (0.85, 0.8, 0.65, 1), h=4.0, doors=[(6, 1.6)])
    lv.wall("CafeSouth", (-22, 16), (-6, 16), (0.85, 0.8, 0.65, 1), h=4.0)
    lv.wall("CafeWest", (-22, 6), (-22, 16), (0.85, 0.8, 0.65, 1), h=4.0)
    lv.floor("CafeFloor", -22, 6, -6, 16, (0.6, 0.4, 0.3, 1))
    for tx in (-19, -14.5):
        for tz in (9, 13):
            lv.table(tx, tz, 0, bottles=2, chairs=4)
    lv.counter(-9, 14.8, 0, ("bottle", "bottle", "vase"), color=(0.3, 0.2, 0.15, 1))
    lv.shelf(-10, 15.5, 180, ("bottle", "vase", "bottle"), per_board=4)
    for tx in (-19, -13):
        lv.table(tx, 4.8, 0, bottles=2, chairs=2, color=(0.9, 0.9, 0.9, 1))
    lv.block("BlockSW", -24.5, 18, -6, 24.5, 0, 7, (0.45, 0.5, 0.55, 1))
    # South-east block: offices, a solid block with a recessed entrance and planters.
    lv.block("BlockSE", 8, 10, 24.5, 24.5, 0, 9, (0.5, 0.55, 0.6, 1))
    for px in (10, 14, 18, 22):
        lv.box("Planter", (px, 0.4, 7.5), (1.6, 0.8, 1.0), (0.5, 0.45, 0.4, 1))
        lv.deco("Shrub", (px, 1.0, 7.5), (1.4, 0.8, 0.9), (0.25, 0.5, 0.25, 1), "sphere")
    lv.crates(20, 5.3, [3, 2])
    # Street furniture: cars, bus shelter, news stand, road works.
    lv.car(-2, -14, 0, (0.7, 0.1, 0.1, 1))
    lv.car(2, 15, 180, (0.2, 0.2, 0.22, 1))
    lv.car(-17, -2, 90, (0.9, 0.9, 0.9, 1))
    lv.car(16, 2, 90, (0.15, 0.35, 0.2, 1))
    lv.box("BusShelter", (6.2, 1.2, 20), (0.2, 2.4, 4), (0.6, 0.7, 0.75, 1))
    lv.box("ShelterBench", (5.7, 0.25, 20), (0.5, 0.5, 3), (0.4, 0.4, 0.42, 1))
    lv.counter(5.2, -7.5, 90, ("vase", "bottle", "bottle"), color=(0.2, 0.3, 0.55, 1))
    lv.deco("NewsRoof", (5.2, 2.5, -7.5), (1.4, 0.1, 2.6), (0.2, 0.3, 0.55, 1))
    lv.crate_pile(-3, 21, 90)
    for i in range(4):
        lv.box("Barrier", (-2 + i * 1.4, 0.45, -22), (1.2, 0.9, 0.3), (0.95, 0.5, 0.1, 1))
    lv.crates(22, -2.5, [3, 2, 1])
    lv.crates(-20, -13.2, [3, 2, 1], y=0)
    lv.crates(-4.6, -22.8, [2, 1])
    lv.crates(11, -8.0, [3, 2])
    lv.shelf(-6.6, -9.5, -90, ("vase", "bottle", "vase"), per_board=3)
    lv.table(20.5, -20, 0, bottles=3, chairs=2, y=3.0)
    lv.area("SupplyShop", -9, 0, -12)
    lv.area("SupplyRoof", 19, 3, -13)
    lv.area("AmbushAlley", -12, 0, -20)
    lv.area("AmbushGarage", 10, 0, -16)
    lv.area("SpawnNorthStreet", 0, 0, -23)
    lv.area("SpawnSouthStreet", 0, 0, 23)
    lv.start(-1.5, -2)
    lv.start(20, -0.5)
    lv.start(-2, 10)
    lv.start(-20, 1)
    lv.granny_slots([(-8, 1, -19), (-10, 1, -19), (10, 1, -22), (-14, 1, 17), (14, 1, 6)])
    return lv


def sunny():
    lv = Level("sunny", """Level scene "sunny": Sunny Mart, a supermarket on the edge of town.
Through the front doors from the car park: the checkouts, then six long aisles of shelves (sight lines
down each aisle, cover at the ends), the fruit and vegetable stands on the east, the freezers and the
deli counter on the west. The store room at the back holds pallets of crates; stairs beside it climb to
the manager's office on a mezzanine with a window over the shop floor.""", seed=77)
    lv.ground = (0.38, 0.38, 0.4, 1)
    lv.sun.update(rotation=[58, 40, 0], color=[1, 0.97, 0.9, 1], intensity=1.0, ambient=[0.45, 0.45, 0.45, 1])
    cream = (0.92, 0.9, 0.82, 1)
    yellow = (0.95, 0.78, 0.2, 1)
    perimeter(lv, (0.6, 0.6, 0.6, 1), h=4)
    # The shop: x -24.5..24.5, z -24.5..10; front wall with two sets of doors.
    lv.wall("FrontWall", (-24.5, 10), (24.5, 10), yellow, h=4.5, doors=[(14, 3.0), (34, 3.0)],
            windows=[(5, 6, 0.8, 3.2), (24.5, 8, 0.8, 3.2), (44, 6, 0.8, 3.2)])
    lv.floor("ShopFloor", -24.5, -24.5, 24.5, 10, (0.74, 0.74, 0.72, 1))
    # Six aisles, each two rows of shelves back to back, with gaps to cut across.
    for ax in (-12, -7, -2, 3, 8, 13):
        for sz in (-12.5, -10.5, -6.5, -4.5):
            front = sz in (-10.5, -4.5)
            lv.shelf(ax - 0.26, sz, 90, ("bottle", None, "vase" if ax % 2 else "bottle") if front else (None, "bottle", None),
                     per_board=2, colors=((0.3, 0.45, 0.7, 1), (0.8, 0.8, 0.82, 1)))
            lv.shelf(ax + 0.26, sz, -90, (None, "bottle", None) if front else ("bottle", None, "bottle"), per_board=2,
                     colors=((0.3, 0.45, 0.7, 1), (0.8, 0.8, 0.82, 1)))
    # Checkouts by the doors.
    for cx in (-9, -4, 4, 9):
        lv.counter(cx, 5, 90, ("bottle", "bottle"), color=(0.8, 0.3, 0.2, 1))
        lv.prop("chair", cx - 0.9, 0, 5, 90)
    lv.deco("Sign", (0, 3.5, 9.8), (10, 1, 0.1), (0.9, 0.2, 0.15, 1))
    # Fruit and vegetables (east), freezers and deli (west).
    for fz in (-14, -9, -4, 1):
        lv.table(20, fz, 90, bottles=4, chairs=0, things="vase", color=(0.45, 0.7, 0.3, 1))
    lv.crates(23.6, -6, [3, 2], 90)
    for fz in (-12, -7, -2, 3):
        lv.box("Freezer", (-23.7, 1.0, fz), (1.2, 2.0, 4), (0.75, 0.85, 0.95, 1))
    lv.counter(-19, -14.6, 0, ("bottle", "vase", "bottle"), color=(0.9, 0.9, 0.92, 1), top=(0.7, 0.8, 0.85, 1))
    lv.counter(-17, -14.6, 0, ("bottle", "bottle"), color=(0.9, 0.9, 0.92, 1), top=(0.7, 0.8, 0.85, 1))
    lv.table(-18, -8, 0, bottles=3, chairs=2)
    # The store room behind the shop, and the office over its east half.
    lv.wall("StoreWall", (-24.5, -17), (24.5, -17), cream, h=3.0, doors=[(10, 2.4), (24.5, 3.0), (40, 2.4)])
    lv.floor("StoreFloor", -24.5, -24.5, 24.5, -17, (0.5, 0.48, 0.45, 1))
    lv.crate_pile(-20, -21, 0)
    lv.crate_pile(-13, -22, 0)
    lv.crate_pile(-5, -21, 90)
    lv.crates(2, -23.6, [3, 3, 2])
    lv.crates(7, -23.6, [3, 2])
    lv.stairs("OfficeStairs", 8.2, -18.6, -90)
    lv.slab("Office", 14.2, -24.5, 24.5, -17, 3.0, (0.5, 0.35, 0.25, 1))
    lv.wall("OfficeFront", (14.2, -17), (24.5, -17), cream, h=2.8, y=3.0, windows=[(5, 6, 1.0, 2.4)])
    lv.wall("OfficeWest", (14.2, -24.5), (14.2, -17), cream, h=2.8, y=3.0, doors=[(5.9, 1.4)])
    lv.counter(21, -22.5, 0, ("tv", "bottle", "vase"), color=(0.35, 0.22, 0.12, 1), y=3.0)
    lv.prop("chair", 21, 3.0, -23.6, 180)
    lv.shelf(24.0, -20, -90, ("vase", "bottle", "vase"), per_board=3, y=3.0)
    lv.crates(17, -23.5, [2, 1], y=3.0)
    # The car park.
    lv.floor("Lines", -20, 14, 20, 14.15, (0.95, 0.95, 0.95, 1))
    lv.car(-16, 18, 0, (0.7, 0.15, 0.12, 1))
    lv.car(-8, 19, 0, (0.2, 0.3, 0.6, 1))
    lv.car(12, 18.5, 180, (0.9, 0.9, 0.88, 1))
    lv.box("CartBay", (20, 0.6, 16), (1.2, 1.2, 4), (0.7, 0.72, 0.75, 1))
    lv.crates(-22.5, 13, [2, 1], 90)
    lv.crates(4, 22.8, [3, 2])
    lv.area("SupplyStore", 0, 0, -20)
    lv.area("SupplyOffice", 18, 3, -20)
    lv.area("AmbushAisles", 0.5, 0, -8.5)
    lv.area("AmbushStore", -10, 0, -19)
    lv.area("SpawnCarPark", 0, 0, 20)
    lv.area("SpawnLoadingBay", -20, 0, -19)
    lv.start(-14.5, 0)
    lv.start(16, -3)
    lv.start(0, 15)
    lv.start(-5, -1)
    lv.granny_slots([(-18, 1, -19), (-8, 1, -19), (4, 1, -20), (-20, 1, 20), (18, 1, 22)])
    return lv


def train():
    lv = Level("train", """Level scene "train": Central Station, two tracks between three platforms.
The concourse in the south has the ticket hall, the kiosk and the waiting benches; steps lead up to the
south platform and an island platform runs between the two tracks. A passenger train stands on the south track with its doors open (walk through its carriages
from platform to platform), wagons of freight stand on the north track, and the track beds between
the platforms are ground for the chases. Past the freight, the yard in the north has the parcel office.""", seed=88)
    lv.ground = (0.38, 0.33, 0.28, 1)
    lv.sun.update(rotation=[50, 70, 0], color=[1, 0.95, 0.85, 1], intensity=1.0, ambient=[0.4, 0.4, 0.44, 1])
    stone = (0.7, 0.68, 0.62, 1)
    plat = (0.6, 0.58, 0.55, 1)
    perimeter(lv, (0.55, 0.45, 0.38, 1), h=6)
    # Platforms (1 m high): south z 8..14, island z -3..3, north z -20..-14. Tracks z 3..8 and -14..-3.
    lv.platform("SouthPlatform", -24.5, 7.45, 24.5, 14, 1.0, plat)
    lv.platform("IslandPlatform", -20, -3, 20, 3.55, 1.0, plat)
    lv.floor("FreightYard", -24.5, -24.5, 24.5, -14, (0.45, 0.42, 0.38, 1))
    for x in (-18, 18):
        lv.steps("SouthSteps", x, 16.1, 0)
    lv.steps("IslandStepsW", -22.1, 0, -90)
    lv.steps("IslandStepsE", 22.1, 0, 90)
    for z in (3.3, 7.7, -3.3, -13.7):
        lv.deco("Rail", (0, 0.06, z + (0.7 if z in (3.3, -13.7) else -0.7)), (49, 0.12, 0.1), (0.5, 0.5, 0.52, 1))
    lv.floor("TrackBedS", -24.5, 3, 24.5, 8, (0.3, 0.26, 0.22, 1))
    lv.floor("TrackBedN", -24.5, -14, 24.5, -3, (0.3, 0.26, 0.22, 1))
    # The passenger train on the south track: three carriages with a floor at platform height.
    red = (0.7, 0.12, 0.1, 1)
    for i, cx in enumerate((-16, -4, 8)):
        x0, x1 = cx - 5.5, cx + 5.5
        lv.slab("CarriageFloor", x0, 3.6, x1, 7.4, 1.0, (0.3, 0.3, 0.32, 1), thick=0.4)
        lv.block("Bogie", x0 + 1, 3.9, x1 - 1, 7.1, 0, 0.6, (0.1, 0.1, 0.1, 1))
        lv.wall("CarriageNorth", (x0, 3.6), (x1, 3.6), red, h=2.5, t=0.15, y=1.0, doors=[(2.5, 1.4), (8.5, 1.4)], windows=[(5.5, 3, 1.0, 2.0)])
        lv.wall("CarriageSouth", (x0, 7.4), (x1, 7.4), red, h=2.5, t=0.15, y=1.0, doors=[(2.5, 1.4), (8.5, 1.4)], windows=[(5.5, 3, 1.0, 2.0)])
        lv.wall("CarriageEnd", (x0, 3.6), (x0, 7.4), red, h=2.5, t=0.15, y=1.0)
        lv.wall("CarriageEnd", (x1, 3.6), (x1, 7.4), red, h=2.5, t=0.15, y=1.0)
        lv.block("CarriageRoof", x0, 3.5, x1, 7.5, 3.5, 3.7, (0.75, 0.75, 0.78, 1))
        for sx in (-1.5, 1.5):
            lv.box("Seat", (cx + sx, 1.25, 4.2), (1.8, 0.5, 0.6), (0.2, 0.3, 0.6, 1))
            lv.box("Seat", (cx + sx, 1.25, 6.8), (1.8, 0.5, 0.6), (0.2, 0.3, 0.6, 1))
            lv.prop("bottle", cx + sx, 1.5, 4.2)
            lv.prop("bottle", cx + sx - 0.5, 1.5, 6.8)
        lv.crates(cx - 4.6, 5.5, [1, 1], 90, y=1.0)
        lv.prop("vase", cx + 4.6, 1.0, 5.5)
    lv.block("Locomotive", 14, 3.6, 20, 7.4, 0, 3.8, (0.2, 0.25, 0.3, 1))
    # Freight on the north track, with gaps to cross between the wagons.
    for i, wx in enumerate((-18, -8, 4, 15)):
        lv.block("Wagon", wx - 3.5, -11, wx + 3.5, -6, 0, 3.2, ((0.3, 0.4, 0.3, 1), (0.5, 0.3, 0.2, 1))[i % 2])
    lv.crate_pile(-13, -8.5, 90)
    lv.crate_pile(10, -8.5, 90)
    # Concourse: ticket hall, kiosk, benches.
    lv.wall("ConcourseWall", (-24.5, 15.2), (24.5, 15.2), stone, h=4.0, doors=[(6.5, 2.6), (18.5, 3.0), (24.5, 3.0), (30.5, 3.0), (42.5, 2.6)],
            door_h=3.4)  # the steps up to the platform climb through the outer two
    lv.floor("ConcourseFloor", -24.5, 15.2, 24.5, 24.5, (0.75, 0.72, 0.66, 1))
    for tx in (-10, -7):
        lv.counter(tx, 22.5, 0, ("tv", "bottle"), color=(0.4, 0.3, 0.2, 1))
    lv.counter(10, 21, 0, ("bottle", "bottle", "vase"), color=(0.2, 0.45, 0.3, 1))
    lv.shelf(10, 23.9, 180, ("bottle", "bottle", "bottle"), per_board=4)
    lv.shelf(13, 23.9, 180, ("vase", "bottle", "vase"), per_board=4)
    for bx in (-16, 0, 18):
        lv.box("Bench", (bx, 0.25, 19), (3, 0.5, 0.6), (0.4, 0.25, 0.15, 1))
        lv.prop("bottle", bx - 1, 0.5, 19)
    lv.table(-20, 21.5, 0, bottles=3, chairs=3)
    lv.table(3, 22, 0, bottles=3, chairs=3)
    # Platform furniture: benches, parcel office, luggage.
    for bx in (-12, 0, 12):
        lv.box("PlatformBench", (bx, 1.25, 12.5), (2.5, 0.5, 0.6), (0.35, 0.2, 0.12, 1))
    for bx in (-7, 5):
        lv.box("PlatformBench", (bx, 1.25, 0), (2.5, 0.5, 0.6), (0.35, 0.2, 0.12, 1))
    lv.crates(-6, 0, [3, 2], y=1.0)
    lv.crates(14, 1.5, [2, 1], y=1.0)
    lv.crates(-22.5, 11, [2, 2, 1], 90, y=1.0)
    lv.crates(22.5, 11, [2, 1], 90, y=1.0)
    lv.wall("ParcelFront", (-8, -15), (4, -15), stone, h=3.0, doors=[(6, 1.6)], windows=[(2, 2, 1.0, 2.2), (10, 2, 1.0, 2.2)])
    lv.wall("ParcelWest", (-8, -20), (-8, -15), stone, h=3.0)
    lv.wall("ParcelEast", (4, -20), (4, -15), stone, h=3.0)
    lv.counter(-2, -16.2, 0, ("vase", "bottle"), color=(0.4, 0.3, 0.2, 1))
    lv.crates(-6.5, -19.2, [3, 2, 1])
    lv.crates(2, -19.2, [2, 2])
    lv.crates(14, -17, [3, 2])
    lv.crates(-16, -17, [3, 2, 1])
    lv.crates(-12, -1.2, [3, 2, 1], y=1.0)
    lv.crates(8, 12.9, [3, 2], y=1.0)
    lv.crates(-2, 12.9, [2, 1], y=1.0)
    lv.crate_pile(-22, 18.5, 90)
    lv.table(-13, 22, 0, bottles=3, chairs=2)
    lv.table(18, 22.5, 0, bottles=3, chairs=2)
    lv.area("SupplyConcourse", 0, 0, 21)
    lv.area("SupplyParcels", -2, 0, -18)
    lv.area("AmbushTrain", -4, 1, 5.5)
    lv.area("AmbushFreight", 0, 0, -12.5)
    lv.area("SpawnTunnelWest", -23, 0, -8)
    lv.area("SpawnTunnelEast", 23, 0, 5.5)
    lv.start(-16, 11, 1.0)
    lv.start(2, 0, 1.0)
    lv.start(-6, 20)
    lv.start(-3, -12)
    lv.granny_slots([(-20, 1, 22), (20, 1, 22), (-20, 1, -18), (18, 1, -18), (-10, 1, -17)])
    return lv
