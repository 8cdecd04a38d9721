"""Plans of the first places: the house, the office floor, the pizza house and the museum."""

from levelkit import Level

SAND = (0.76, 0.66, 0.45, 1)
ADOBE = (0.85, 0.75, 0.55, 1)


def perimeter(lv, color, h=4.0):
    """The outer walls every place keeps: inner faces at 24.5 m from the middle."""
    lv.box("WallNorth", (0, h / 2, -25), (50, h, 1), color)
    lv.box("WallSouth", (0, h / 2, 25), (50, h, 1), color)
    lv.box("WallEast", (25, h / 2, 0), (1, h, 50), color)
    lv.box("WallWest", (-25, h / 2, 0), (1, h, 50), color)


def dust():
    lv = Level("dust", """Level scene "dust": the house on Dune Street, a one-storey adobe house in a walled desert yard.
Rooms off one long hall: kitchen, dining room and bedroom to the north; living room (with the TV the
first level opens on), bathroom and the kid's room to the south. The yard holds a tool shed, a pickup,
a well and a picnic table; low garden walls and crate piles give cover between the house and the yard
walls. Doors: the front door (south), the back door (north) and one at each end of the hall, so a chase
can run round the house. The shared level template brings the player, the referee, the HUD, the pause
menu and the end panels; the five granny slots wait in the back yard.""", seed=11)
    lv.ground = SAND
    lv.sun.update(rotation=[48, -35, 0], color=[1, 0.94, 0.82, 1], intensity=1.05, ambient=[0.4, 0.38, 0.36, 1])
    perimeter(lv, ADOBE)
    inner = (0.92, 0.88, 0.8, 1)
    win = (1.0, 2.2)
    # Outer walls of the house, x -14..10, z -16..2.
    lv.wall("HouseSouth", (-14, 2), (10, 2), ADOBE, doors=[(10, 1.6)],
            windows=[(2, 1.4) + win, (6, 1.4) + win, (20, 1.4) + win])
    lv.wall("HouseNorth", (-14, -16), (10, -16), ADOBE, doors=[(5, 1.4)], windows=[(13, 1.4) + win, (20, 1.4) + win])
    lv.wall("HouseWest", (-14, -16), (-14, 2), ADOBE, doors=[(9.25, 1.4)], windows=[(4, 1.4) + win, (14, 1.4) + win])
    lv.wall("HouseEast", (10, -16), (10, 2), ADOBE, doors=[(9.25, 1.4)], windows=[(4, 1.4) + win, (15, 1.4) + win])
    # The hall, z -8..-5.5, and the rooms off it.
    lv.wall("HallNorth", (-14, -8), (10, -8), inner, doors=[(5, 1.4), (13, 1.4), (20, 1.4)])
    lv.wall("HallSouth", (-14, -5.5), (10, -5.5), inner, doors=[(3, 1.4), (9, 1.4), (14, 1.2), (20, 1.4)])
    lv.wall("KitchenDining", (-4, -16), (-4, -8), inner, doors=[(4, 3.0)])
    lv.wall("DiningBedroom", (2, -16), (2, -8), inner)
    lv.wall("LivingBath", (-2, -5.5), (-2, 2), inner)
    lv.wall("BathKid", (2, -5.5), (2, 2), inner)
    lv.floor("KitchenTiles", -14, -16, -4, -8, (0.78, 0.8, 0.78, 1))
    lv.floor("DiningBoards", -4, -16, 2, -8, (0.55, 0.38, 0.24, 1))
    lv.floor("BedroomCarpet", 2, -16, 10, -8, (0.45, 0.5, 0.62, 1))
    lv.floor("HallBoards", -14, -8, 10, -5.5, (0.5, 0.34, 0.2, 1))
    lv.floor("LivingRug", -14, -5.5, -2, 2, (0.6, 0.42, 0.26, 1))
    lv.floor("BathTiles", -2, -5.5, 2, 2, (0.7, 0.82, 0.86, 1))
    lv.floor("KidCarpet", 2, -5.5, 10, 2, (0.55, 0.7, 0.45, 1))
    lv.floor("Porch", -6, 2, -2, 5, (0.62, 0.5, 0.36, 1))

    # Kitchen: counters on two walls, the fridge in the corner, a table in the middle.
    lv.box("Fridge", (-13.45, 1.0, -15.45), (0.8, 2.0, 0.8), (0.9, 0.9, 0.92, 1), furniture=True)
    lv.counter(-11.9, -15.5, 0, ("bottle", "bottle", "bottle"))
    lv.counter(-6.2, -15.5, 0, ("bottle", "vase", "bottle"))
    lv.counter(-13.5, -12.6, 90, ("bottle", "bottle"))
    lv.box("Stove", (-4.7, 0.45, -15.5), (0.9, 0.9, 0.7), (0.25, 0.25, 0.27, 1), furniture=True)
    lv.table(-9, -11.5, 0, bottles=4, chairs=4)
    # Dining room: one long table of two, a sideboard of vases.
    lv.table(-1, -13.0, 90, bottles=3, chairs=4, color=(0.4, 0.25, 0.15, 1))
    lv.table(-1, -11.2, 90, bottles=3, chairs=4, color=(0.4, 0.25, 0.15, 1))
    lv.shelf(1.6, -12, -90, ("vase", "bottle", "vase"), per_board=4)
    # Bedroom: bed between night stands, wardrobe, a dresser with the second TV.
    lv.bed(6, -14.6)
    # The night stands and the two closets by the wardrobe wall are usable furniture of the scenario
    # (tools/scenarios): drawers and doors that open.
    lv.prop("vase", 5.0, 0.6, -8.9)
    lv.counter(3.6, -8.5, 180, ("vase", "bottle"), color=(0.45, 0.3, 0.18, 1), top=(0.5, 0.34, 0.2, 1))
    lv.prop("tv", 8.6, 0, -9.0, 180)
    lv.shelf(2.4, -9.9, 90, ("bottle", "vase", None), per_board=3)
    # Living room: sofa facing the TV, coffee table, bookcase, two armchairs.
    lv.prop("tv", -8, 0, -4.95, 0)
    lv.sofa(-8, -1.3, 180)
    lv.table(-8, -3.3, 0, bottles=2, chairs=0)
    lv.shelf(-13.6, -2.2, 90, ("vase", "bottle", "vase"), per_board=4, colors=((0.45, 0.3, 0.18, 1), (0.5, 0.34, 0.2, 1)))
    lv.prop("chair", -11.2, 0, -2.6, 60)
    lv.prop("chair", -4.8, 0, -2.6, -60)
    lv.prop("vase", -13.4, 0, 1.4)
    lv.prop("vase", -2.5, 0, -4.9)
    # Bathroom: tub, basin counter with bottles, toilet.
    lv.box("Bathtub", (0, 0.3, 1.1), (1.6, 0.6, 0.8), (0.95, 0.95, 0.97, 1), furniture=True)
    lv.counter(-1.5, -2.4, 90, ("bottle", "bottle", "bottle", "bottle"), color=(0.9, 0.9, 0.9, 1), top=(0.75, 0.8, 0.85, 1))
    lv.box("Toilet", (1.5, 0.3, -4.7), (0.45, 0.6, 0.6), (0.95, 0.95, 0.97, 1), furniture=True)
    # Kid's room: bed, toy shelf, a desk, a toy chest of crates.
    lv.bed(8.9, -3.7, 0, color=(0.9, 0.6, 0.3, 1), small=True)
    lv.shelf(9.6, 0.3, -90, ("vase", "bottle", "vase"), per_board=4, colors=((0.9, 0.85, 0.4, 1), (0.3, 0.55, 0.8, 1)))
    lv.table(4.2, -4.4, 0, bottles=2, chairs=1, things="vase", color=(0.8, 0.6, 0.3, 1))
    lv.crates(3.6, 1.1, [2, 1])

    # Yard: the pickup, the shed, the well, a picnic table, palms and low walls.
    lv.car(-19.5, 13, 0, (0.6, 0.32, 0.18, 1))
    lv.crate_pile(-22.3, 19, 90)
    lv.wall("ShedWest", (14, 8), (14, 16), (0.6, 0.45, 0.3, 1), h=2.8, t=0.2, doors=[(4, 1.6)])
    lv.wall("ShedEast", (22, 8), (22, 16), (0.6, 0.45, 0.3, 1), h=2.8, t=0.2)
    lv.wall("ShedNorth", (14, 8), (22, 8), (0.6, 0.45, 0.3, 1), h=2.8, t=0.2, windows=[(4, 1.2, 1.1, 2.0)])
    lv.wall("ShedSouth", (14, 16), (22, 16), (0.6, 0.45, 0.3, 1), h=2.8, t=0.2, doors=[(5, 1.6)])
    lv.floor("ShedFloor", 14, 8, 22, 16, (0.42, 0.36, 0.3, 1))
    lv.crate_pile(20.5, 10.2, 0)
    lv.crates(16.0, 9.0, [2, 2, 1])
    lv.shelf(21.6, 13.8, -90, ("bottle", "bottle", "vase"), per_board=4)
    lv.table(17.5, 13.5, 0, bottles=3, chairs=0, things="bottle")
    lv.table(2, 12, 0, bottles=4, chairs=4, color=(0.6, 0.45, 0.3, 1))
    lv.box("Well", (-2, 0.45, 19), (1.8, 0.9, 1.8), (0.6, 0.58, 0.55, 1), shape="cylinder", furniture=True)
    lv.box("GardenWall", (-14.5, 0.55, 6), (7, 1.1, 0.4), ADOBE)
    lv.box("GardenWall", (8, 0.55, 20), (6, 1.1, 0.4), ADOBE)
    lv.box("GardenWall", (-8, 0.55, -20.5), (0.4, 1.1, 5), ADOBE)
    lv.tree(-12, 9)
    lv.tree(12, 21)
    lv.tree(-22, 23)
    lv.tree(22, -22.5)
    lv.prop("chair", -5.2, 0, 3.6, 20)
    lv.prop("chair", -2.8, 0, 3.6, -20)
    lv.crates(7.5, 22.6, [3, 2])
    # East side: the water tank and a crate pile.
    lv.box("WaterTank", (19, 1.5, -19), (3, 3, 3), (0.55, 0.6, 0.62, 1), shape="cylinder")
    lv.crate_pile(14, -20.5, 0)
    lv.crates(22.7, -2, [2, 1], 90)
    # West side: firewood crates and the dog house.
    lv.box("DogHouse", (-22, 0.5, -18), (1.2, 1.0, 1.4), (0.7, 0.3, 0.2, 1), furniture=True)
    lv.crate_pile(-17.5, -21.5, 0)
    lv.crates(-22.7, 0, [2, 1], 90)
    # Back yard: crates by the back door.
    lv.crates(-11.5, -17.2, [3, 2, 1])
    lv.crates(4, -17.2, [2, 1])

    lv.area("TvCorner", -8, 0, -3.8)
    lv.area("KidRoom", 6, 0, -1.5)
    lv.area("SupplyShed", 18, 0, 12)
    lv.area("SupplyKitchen", -9, 0, -9.5)
    lv.area("AmbushHall", -2, 0, -6.75)
    lv.area("AmbushBackYard", 0, 0, -20.5)
    lv.area("SpawnFront", 0, 0, 22)
    lv.area("SpawnBack", 12, 0, -21)
    lv.start(17, -8)
    lv.start(6, 15.5)
    lv.start(-19, -6)
    lv.start(-8, 12)
    lv.granny_slots([(-6, 1, -18), (-3, 1, -18), (0, 1, -18), (3, 1, -18), (6, 1, -18)])
    return lv


def railing(lv, a, b, color, y):
    """A waist-high rail along the open edge of an upper floor."""
    lv.wall("Rail", a, b, color, h=1.0, t=0.12, y=y)


def dust2():
    lv = Level("dust2", """Level scene "dust2": the 14th floor of Meridian Tower, an open-plan office.
The lift lobby and reception open on the south; four cubicle pods of low partitions fill the middle
(cover to crouch behind, long aisles to run down); glass meeting rooms, the break room and the
manager's office line the north wall; the server room (rows of racks) is on the west, the print and
store room on the east. Stairs by the lobby climb to the executive lounge, a mezzanine over the mail
room that looks down on the whole floor.""", seed=22)
    lv.ground = (0.42, 0.44, 0.48, 1)
    lv.sun.update(rotation=[60, 20, 0], color=[0.95, 0.97, 1, 1], intensity=0.95, ambient=[0.42, 0.43, 0.46, 1])
    shell = (0.78, 0.8, 0.82, 1)
    perimeter(lv, shell, h=5)
    part = (0.36, 0.45, 0.6, 1)
    glass = (0.55, 0.7, 0.78, 1)
    # Cubicle pods: a cross of partitions with a desk and chair in each quarter.
    for px in (-10, -4, 4, 10):
        for pz in (-1, 7):
            lv.box("Partition", (px, 0.65, pz), (4, 1.3, 0.1), part)
            lv.box("Partition", (px, 0.65, pz), (0.1, 1.3, 4), part)
            for sx in (-1, 1):
                for sz in (-1, 1):
                    dx, dz = px + sx * 1.0, pz + sz * 1.3
                    lv.counter(dx, dz, 0 if sz > 0 else 180, ("bottle",) if (sx + sz + px) % 3 == 0 else ("tv",) if sx > 0 and sz > 0 else (),
                               color=(0.8, 0.8, 0.78, 1), top=(0.9, 0.88, 0.82, 1))
                    lv.prop("chair", dx + sx * 0.2, 0, pz + sz * 1.95, 0 if sz > 0 else 180)
    lv.floor("Carpet", -14, -6, 14, 11, (0.3, 0.33, 0.4, 1))
    # North row: meeting rooms (glass), break room, manager's office.
    lv.wall("MeetingSouth", (-24.5, -14), (-8, -14), glass, h=3.0, t=0.08, doors=[(5, 1.4), (13, 1.4)])
    lv.wall("MeetingSplit", (-16, -24.5), (-16, -14), glass, h=3.0, t=0.08)
    lv.wall("MeetingEast", (-8, -24.5), (-8, -14), shell, h=3.0)
    for mx in (-20.2, -12):
        lv.table(mx, -19.6, 90, bottles=3, chairs=4, color=(0.85, 0.85, 0.85, 1))
        lv.table(mx, -17.9, 90, bottles=2, chairs=4, color=(0.85, 0.85, 0.85, 1))
    lv.wall("BreakSouth", (-8, -16), (8, -16), shell, h=3.0, doors=[(4, 1.6), (12, 1.6)])
    lv.wall("BreakEast", (8, -24.5), (8, -16), shell, h=3.0)
    lv.floor("BreakTiles", -8, -24.5, 8, -16, (0.8, 0.78, 0.7, 1))
    for cx in (-6, -2, 2):
        lv.counter(cx, -24.0, 0, ("bottle", "bottle", "vase"), color=(0.6, 0.3, 0.2, 1))
    lv.box("Fridge", (5.2, 1.0, -24.0), (0.9, 2.0, 0.8), (0.9, 0.9, 0.92, 1), furniture=True)
    lv.table(-3, -19.5, 0, bottles=3, chairs=4)
    lv.table(3, -19.5, 0, bottles=3, chairs=4)
    lv.wall("ManagerSouth", (8, -14), (24.5, -14), glass, h=3.0, t=0.08, doors=[(8, 1.4)])
    lv.floor("ManagerRug", 8, -24.5, 24.5, -14, (0.5, 0.2, 0.2, 1))
    lv.counter(16, -20.5, 0, ("vase", "tv", "bottle"), color=(0.35, 0.22, 0.12, 1))
    lv.prop("chair", 16, 0, -21.7, 180)
    lv.shelf(22, -24, 0, ("vase", "bottle", "vase"), per_board=4, colors=((0.35, 0.22, 0.12, 1), (0.45, 0.3, 0.18, 1)))
    lv.shelf(12, -24, 0, ("bottle", "vase", "bottle"), per_board=4, colors=((0.35, 0.22, 0.12, 1), (0.45, 0.3, 0.18, 1)))
    lv.sofa(22.5, -16.5, 90, (0.2, 0.2, 0.25, 1))
    # West: the server room, racks in rows.
    lv.wall("ServerEast", (-17, -10), (-17, 8), shell, h=3.0, doors=[(4, 1.4), (14, 1.4)])
    lv.wall("ServerNorth", (-24.5, -10), (-17, -10), shell, h=3.0)
    lv.wall("ServerSouth", (-24.5, 8), (-17, 8), shell, h=3.0)
    for rz in (-7, -3, 1, 5):
        lv.box("Rack", (-21.5, 1.0, rz), (4, 2.0, 0.8), (0.12, 0.13, 0.15, 1))
        lv.crates(-18.6, rz, [1, 1], 90)
    # East: print and store room.
    lv.wall("StoreWest", (17, -10), (17, 8), shell, h=3.0, doors=[(9, 1.6)])
    lv.wall("StoreNorth", (17, -10), (24.5, -10), shell, h=3.0)
    lv.wall("StoreSouth", (17, 8), (24.5, 8), shell, h=3.0)
    lv.box("Copier", (23.6, 0.6, -8), (1.2, 1.2, 1.0), (0.85, 0.85, 0.82, 1))
    lv.crate_pile(21.5, -4, 90)
    lv.crate_pile(21.5, 3.5, 90)
    lv.shelf(23.9, 6.5, -90, ("bottle", "bottle", "bottle"), per_board=4)
    # South: lift lobby, reception, and the lounge mezzanine over the mail room.
    lv.wall("LobbyWest", (-6, 17), (-6, 24.5), shell, h=3.0)
    lv.floor("LobbyStone", -6, 17, 6, 24.5, (0.82, 0.8, 0.74, 1))
    for ex in (-3, 0, 3):
        lv.deco("LiftDoor", (ex, 1.2, 24.45), (1.4, 2.4, 0.05), (0.7, 0.72, 0.75, 1))
    lv.counter(-3, 15, 0, ("vase", "bottle"), color=(0.3, 0.3, 0.34, 1))
    lv.counter(-1, 15, 0, ("tv",), color=(0.3, 0.3, 0.34, 1))
    lv.prop("vase", -5.5, 0, 17.6)
    lv.prop("vase", 5.5, 0, 17.6)
    lv.stairs("LoungeStairs", 7, 8.9, 180)
    lv.slab("Lounge", 5.8, 14.9, 24.5, 24.5, 3.0, (0.4, 0.3, 0.25, 1))
    railing(lv, (8.2, 15.0), (24.5, 15.0), (0.2, 0.2, 0.22, 1), 3.0)
    railing(lv, (5.9, 14.9), (5.9, 24.5), (0.2, 0.2, 0.22, 1), 3.0)
    for px in (8.5, 16, 23.8):
        lv.pillar("Pillar", px, 15.4, 2.6, 0.5, shell)  # kept short of the floor above, which it would cut
    lv.table(11, 20.5, 0, bottles=3, chairs=4, y=3.0)
    lv.table(20, 20.5, 0, bottles=3, chairs=4, y=3.0)
    lv.prop("tv", 15.5, 3.0, 24.0, 180)
    lv.prop("vase", 23.8, 3.0, 17)
    lv.prop("vase", 23.8, 3.0, 23.5)
    lv.crates(12, 22.5, [3, 2])  # the mail room under the lounge
    lv.crates(20, 22.5, [2, 1])
    lv.table(16, 18.5, 0, bottles=3, chairs=0)
    lv.area("SupplyBreakRoom", 0, 0, -21.5)
    lv.area("SupplyLounge", 16, 3, 17)
    lv.area("AmbushServers", -19.5, 0, -1)
    lv.area("AmbushStore", 20, 0, 0)
    lv.area("SpawnLifts", 0, 0, 22)
    lv.area("SpawnManager", 16, 0, -17)
    lv.start(-7, 3)
    lv.start(7, 3)
    lv.start(0, -8)
    lv.start(14.5, 3)
    lv.granny_slots([(-12, 1, 14), (-9, 1, 14), (-6, 1, 13), (10, 1, -10), (13, 1, -10)])
    return lv
