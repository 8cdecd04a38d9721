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
    lv.box("Fridge", (-13.45, 1.0, -15.45), (0.8, 2.0, 0.8), (0.9, 0.9, 0.92, 1))
    lv.counter(-11.9, -15.5, 0, ("bottle", "bottle", "bottle"))
    lv.counter(-6.2, -15.5, 0, ("bottle", "vase", "bottle"))
    lv.counter(-13.5, -12.6, 90, ("bottle", "bottle"))
    lv.box("Stove", (-4.7, 0.45, -15.5), (0.9, 0.9, 0.7), (0.25, 0.25, 0.27, 1))
    lv.table(-9, -11.5, 0, bottles=4, chairs=4)
    # Dining room: one long table of two, a sideboard of vases.
    lv.table(-1, -13.0, 90, bottles=3, chairs=4, color=(0.4, 0.25, 0.15, 1))
    lv.table(-1, -11.2, 90, bottles=3, chairs=4, color=(0.4, 0.25, 0.15, 1))
    lv.shelf(1.6, -12, -90, ("vase", "bottle", "vase"), per_board=4)
    # Bedroom: bed between night stands, wardrobe, a dresser with the second TV.
    lv.bed(6, -14.6)
    lv.box("NightStand", (4.6, 0.25, -15.4), (0.5, 0.5, 0.5), (0.4, 0.26, 0.16, 1))
    lv.box("NightStand", (7.4, 0.25, -15.4), (0.5, 0.5, 0.5), (0.4, 0.26, 0.16, 1))
    lv.prop("vase", 4.6, 0.5, -15.4)
    lv.prop("vase", 7.4, 0.5, -15.4)
    lv.box("Wardrobe", (9.45, 1.05, -11.5), (0.8, 2.1, 1.8), (0.45, 0.3, 0.18, 1))
    lv.counter(3.6, -8.5, 180, ("vase", "bottle"), color=(0.45, 0.3, 0.18, 1), top=(0.5, 0.34, 0.2, 1))
    lv.prop("tv", 8.6, 0, -9.0, 180)
    lv.shelf(2.4, -10.5, 90, ("bottle", "vase", None), per_board=3)
    # Living room: sofa facing the TV, coffee table, bookcase, two armchairs.
    lv.prop("tv", -8, 0, -4.95, 0)
    lv.sofa(-8, -1.3, 180)
    lv.table(-8, -3.0, 0, bottles=2, chairs=0)
    lv.shelf(-13.6, -2.2, 90, ("vase", "bottle", "vase"), per_board=4, colors=((0.45, 0.3, 0.18, 1), (0.5, 0.34, 0.2, 1)))
    lv.prop("chair", -11.2, 0, -2.6, 60)
    lv.prop("chair", -4.8, 0, -2.6, -60)
    lv.box("SideTable", (-2.6, 0.3, 1.3), (0.6, 0.6, 0.6), (0.4, 0.26, 0.16, 1))
    lv.prop("vase", -2.6, 0.6, 1.3)
    # Bathroom: tub, basin counter with bottles, toilet.
    lv.box("Bathtub", (0, 0.3, 1.1), (1.6, 0.6, 0.8), (0.95, 0.95, 0.97, 1))
    lv.counter(-1.5, -2.4, 90, ("bottle", "bottle", "bottle", "bottle"), color=(0.9, 0.9, 0.9, 1), top=(0.75, 0.8, 0.85, 1))
    lv.box("Toilet", (1.5, 0.22, -4.7), (0.45, 0.45, 0.6), (0.95, 0.95, 0.97, 1))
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
    lv.box("Well", (-2, 0.45, 19), (1.8, 0.9, 1.8), (0.6, 0.58, 0.55, 1), shape="cylinder")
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
    lv.box("DogHouse", (-22, 0.5, -18), (1.2, 1.0, 1.4), (0.7, 0.3, 0.2, 1))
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
    lv.start(-8, 12)
    lv.start(17, -8)
    lv.start(6, 15.5)
    lv.start(-19, -6)
    lv.granny_slots([(-6, 1, -18), (-3, 1, -18), (0, 1, -18), (3, 1, -18), (6, 1, -18)])
    return lv
