"""The level, as data: Grandmother Edith's house on Alder Lane, its yard and outbuildings, at night.
docs/level-design.md tells the story this stages. Engine axes: x east, y up, z north; metres.
The house's front faces south, toward the gate and the lane.

Rooms are axis-aligned rectangles (x0, z0, x1, z1) on a storey; "floor_holes" and "ceiling_holes"
cut openings (the stairwell) out of a room's floor or ceiling. Walls are lines on the room
boundaries: ("x", z, x_from, x_to) runs along x at a fixed z, ("z", x, z_from, z_to) along z at a
fixed x, each with openings (centre along the wall, width, sill, top): a sill of 0 is a doorway.
Each face of a wall takes the material of the room on that side, or the building's outside.
Props: (kind, name, x, z, yaw degrees[, y]) with y the height of what they stand on (default the
floor). Names that the story uses are listed in docs/level-design.md; "" marks plain furniture,
merged into its room's one furniture mesh."""

T = 0.2  # wall thickness

DOOR = (1.6, 0.0, 2.3)         # width, sill, top
DOOR_UP = (1.6, 0.0, 2.3)
WINDOW = (1.3, 0.9, 2.2)
WINDOW_UP = (1.2, 0.9, 2.1)


def door(c, size=DOOR):
    return (c, size[0], size[1], size[2])


def window(c, size=WINDOW):
    return (c, size[0], size[1], size[2])


STAIRWELL = (0.1, 3.0, 1.9, 7.8)  # the opening in the upper floor over the stairs (x0, z0, x1, z1)

HOUSE = {
    "name": "House",
    "outside": "siding",
    "storeys": [
        {
            "name": "Ground", "y": 0.0, "height": 3.0,
            "rooms": {
                "Hall": {"rect": (-2, 0, 2, 12), "floor": "floor_wood", "walls": "wall_plaster", "ceiling": "ceiling",
                         "ceiling_holes": [STAIRWELL]},
                "LivingRoom": {"rect": (-8, 0, -2, 7), "floor": "carpet_red", "walls": "wall_green", "ceiling": "ceiling"},
                "Study": {"rect": (-8, 7, -2, 12), "floor": "floor_boards_dark", "walls": "wall_study", "ceiling": "ceiling"},
                "DiningRoom": {"rect": (2, 0, 8, 5), "floor": "floor_wood", "walls": "wall_rose", "ceiling": "ceiling"},
                "Kitchen": {"rect": (2, 5, 8, 12), "floor": "floor_tiles", "walls": "wall_kitchen", "ceiling": "ceiling"},
            },
            "walls": [
                ("x", 0, -8, 8, [window(-5), door(0, (1.6, 0, 2.4)), window(5)]),
                ("x", 12, -8, 8, [window(-5), door(0), window(5)]),
                ("z", -8, 0, 12, [window(3.5), window(9.5)]),
                ("z", 8, 0, 12, [window(2.5), window(6.5), door(9.8, (1.6, 0, 2.3))]),
                ("z", -2, 0, 12, [door(3.5), door(9.5)]),
                ("z", 2, 0, 12, [door(1.5), door(10)]),
                ("x", 7, -8, -2, [door(-5)]),
                ("x", 5, 2, 8, [door(5)]),
            ],
        },
        {
            "name": "Upper", "y": 3.2, "height": 2.8,
            "rooms": {
                "UpperHall": {"rect": (-2, 0, 2, 12), "floor": "floor_wood", "walls": "wall_plaster", "ceiling": "ceiling",
                              "floor_holes": [STAIRWELL]},
                "ChildRoom": {"rect": (-8, 0, -2, 5.5), "floor": "carpet_blue", "walls": "wall_child", "ceiling": "ceiling"},
                "MasterBedroom": {"rect": (-8, 5.5, -2, 12), "floor": "floor_wood", "walls": "wall_rose", "ceiling": "ceiling"},
                "AtticRoom": {"rect": (2, 0, 8, 5), "floor": "floor_boards_dark", "walls": "wall_planks", "ceiling": "ceiling"},
                "GuestRoom": {"rect": (2, 5, 8, 12), "floor": "floor_wood", "walls": "wall_green", "ceiling": "ceiling"},
            },
            "walls": [
                ("x", 0, -8, 8, [window(-5, WINDOW_UP), window(0, WINDOW_UP), window(5, WINDOW_UP)]),
                ("x", 12, -8, 8, [window(-5, WINDOW_UP), window(0, WINDOW_UP), window(5, WINDOW_UP)]),
                ("z", -8, 0, 12, [window(2.75, WINDOW_UP), window(9, WINDOW_UP)]),
                ("z", 8, 0, 12, [window(2.5, WINDOW_UP), window(8.5, WINDOW_UP)]),
                ("z", -2, 0, 12, [door(1.75, DOOR_UP), door(9.5, DOOR_UP)]),
                ("z", 2, 0, 12, [door(1.5, DOOR_UP), door(10, DOOR_UP)]),
                ("x", 5.5, -8, -2, []),
                ("x", 5, 2, 8, []),
            ],
        },
    ],
    "roof": {"x0": -8.4, "z0": -0.4, "x1": 8.4, "z1": 12.4, "eave": 6.0, "ridge": 8.6, "ridge_along": "x"},
}

# The staircase in the hall: a solid wedge (its collider) with steps drawn on it.
STAIRS = {"x0": 0.1, "x1": 1.9, "z0": 3.0, "z1": 7.8, "y0": 0.0, "y1": 3.2, "steps": 16}
# Railings around the stairwell upstairs: (x0, z0, x1, z1) lines, 1 m high.
RAILINGS = [(0.1, 3.0, 0.1, 7.8), (0.1, 3.0, 1.9, 3.0)]

SHED = {
    "name": "Shed",
    "outside": "wall_planks",
    "storeys": [{
        "name": "Inside", "y": 0.0, "height": 2.6,
        "rooms": {"Shed": {"rect": (-21, 22, -16, 26), "floor": "floor_boards_dark", "walls": "wall_planks", "ceiling": None}},
        "walls": [
            ("x", 22, -21, -16, [door(-18.5, (1.6, 0, 2.3))]),
            ("x", 26, -21, -16, []),
            ("z", -21, 22, 26, []),
            ("z", -16, 22, 26, [window(24, (1.0, 1.0, 1.8))]),
        ],
    }],
    "roof": {"x0": -21.4, "z0": 21.6, "x1": -15.6, "z1": 26.4, "eave": 2.6, "ridge": 3.7, "ridge_along": "x",
             "inside": "wall_planks"},
}

BARN = {
    "name": "Barn",
    "outside": "barn_red",
    "storeys": [{
        "name": "Inside", "y": 0.0, "height": 4.5,
        "rooms": {"Barn": {"rect": (10, 24, 22, 34), "floor": "dirt", "walls": "wall_planks", "ceiling": None}},
        "walls": [
            ("x", 24, 10, 22, [door(16, (3.2, 0, 3.4))]),
            ("x", 34, 10, 22, [window(16, (1.2, 2.6, 3.6))]),
            ("z", 10, 24, 34, [window(29, (1.2, 2.6, 3.6))]),
            ("z", 22, 24, 34, [window(29, (1.2, 2.6, 3.6))]),
        ],
    }],
    "roof": {"x0": 9.6, "z0": 23.6, "x1": 22.4, "z1": 34.4, "eave": 4.5, "ridge": 7.6, "ridge_along": "z",
             "inside": "wall_planks"},
}

GREENHOUSE = {
    "name": "Greenhouse",
    "outside": "glass",
    "glass": True,
    "storeys": [{
        "name": "Inside", "y": 0.0, "height": 2.6,
        "rooms": {"Greenhouse": {"rect": (-22, 32, -14, 38), "floor": "dirt", "walls": "glass", "ceiling": None}},
        "walls": [
            ("x", 32, -22, -14, []),
            ("x", 38, -22, -14, []),
            ("z", -22, 32, 38, []),
            ("z", -14, 32, 38, [door(35, (1.6, 0, 2.3))]),
        ],
    }],
    "roof": {"x0": -22.2, "z0": 31.8, "x1": -13.8, "z1": 38.2, "eave": 2.6, "ridge": 3.8, "ridge_along": "x",
             "glass": True},
}

BUILDINGS = [HOUSE, SHED, BARN, GREENHOUSE]

# Doors with a leaf. "open": the leaf stands swung back and nothing blocks the way; "closed": a leaf
# with a kinematic body blocks the way (not baked into the navigation mesh, so a path still runs
# through it) until the story switches the door's "Closed" child off and its "Open" child on.
# (name, building, x, z, wall axis, width, height, state, hinge side, swing yaw)
DOORS = [
    ("FrontDoor", "House", 0.0, 0.0, "x", 1.6, 2.4, "open", -1, 1),
    ("BackDoor", "House", 0.0, 12.0, "x", 1.6, 2.3, "open", -1, -1),
    ("KitchenDoor", "House", 8.0, 9.8, "z", 1.6, 2.3, "open", -1, -1),
    ("AtticDoor", "House", 2.0, 1.5, "z", 1.6, 2.3, "closed", -1, 1, 3.2),
    ("ShedDoor", "Shed", -18.5, 22.0, "x", 1.6, 2.3, "closed", -1, -1),
    ("GreenhouseDoor", "Greenhouse", -14.0, 35.0, "z", 1.6, 2.3, "open", -1, -1),
]

# ---- outdoors ----
YARD = {"x0": -30, "z0": -15, "x1": 30, "z1": 44}  # the fence
GROUND = {"x0": -34, "z0": -27, "x1": 34, "z1": 48, "tile": 12}
ROAD = {"z0": -24, "z1": -16}  # the lane outside the gate; invisible walls close it at both ends
GATE = {"x": 0.0, "width": 3.0}

# Dirt paths: polylines of (x, z) with a width.
PATHS = [
    ([(0, -16), (0, -0.2)], 1.8),
    ([(0, 12.2), (1.5, 18), (3, 22.5), (9, 23), (16, 23.6)], 1.6),
    ([(3, 22.5), (-8, 21), (-18.5, 21.6)], 1.4),
    ([(-18.5, 21.6), (-17, 28), (-13.6, 35)], 1.2),
    ([(8.2, 9.8), (14, 10), (24, 6)], 1.2),
    ([(-30, -20), (30, -20)], 5.0),
]

TREES = [
    ("tree_pine", -26, -10, 0), ("tree_pine", -24, 4, 40), ("tree_pine", -27, 14, 10), ("tree_oak", -12, 14, 0),
    ("tree_pine", -27, 30, 70), ("tree_pine", -26, 41, 20), ("tree_oak", -6, 34, 30), ("tree_dead", 6, 27, 0),
    ("tree_pine", 26, 40, 50), ("tree_pine", 27, 18, 0), ("tree_oak", 24, 12, 15), ("tree_pine", 26, -8, 60),
    ("tree_oak", 12, -8, 0), ("tree_oak", -12, -7, 45), ("tree_pine", 4, 40, 10), ("tree_pine", -4, 42, 35),
    # beyond the fence and the lane: a dark wall of pines
    ("tree_pine", -20, -26, 0), ("tree_pine", -8, -27, 30), ("tree_pine", 6, -26, 60), ("tree_pine", 18, -27, 10),
    ("tree_pine", 30, -26, 20), ("tree_pine", -32, -26, 40),
]

YARD_PROPS = [
    ("car", "Car", -3.0, -19.6, 90),
    ("mailbox", "Mailbox", 2.4, -15.6, 0),
    ("lamp_post", "GateLampPost", 2.4, -13.8, 0),
    ("bench", "", -9, 8, 90),
    ("woodpile", "Woodpile", -9.5, 13.5, 0),
    ("clothesline", "Clothesline", -7, 18, 0),
    ("well", "Well", 3.0, 24.5, 0),
    ("bush", "", -4, -1.2, 0), ("bush", "", -6.5, -1.2, 0), ("bush", "", 4, -1.2, 0), ("bush", "", 6.5, -1.2, 0),
    ("bush", "", -14, 25, 0), ("bush", "", 20, 20, 0),
    ("crate", "", 22.6, 27, 10), ("barrel", "", 22.8, 25.5, 0),
    ("lamp_post", "BarnLampPost", 12.2, 22.6, 0),
]

# ---- furniture and story objects, room by room ----
FURNITURE = {
    "Hall": [
        ("clock", "GrandfatherClock", -1.55, 6.0, 90),
        ("side_table", "", -1.6, 1.4, 90), ("photo", "", -1.6, 1.3, 90, 0.6),
        ("rug", "", -0.9, 10.2, 90),
    ],
    "LivingRoom": [
        ("fireplace", "Fireplace", -7.65, 3.5, 90),
        ("sofa", "", -4.6, 3.5, -90), ("armchair", "", -6.0, 1.0, 20), ("armchair", "", -6.0, 6.0, 160),
        ("rug", "", -5.6, 3.5, 90), ("side_table", "", -3.3, 5.9, 0), ("floor_lamp", "", -2.6, 0.6, 0),
        ("bookshelf", "", -3.5, 0.3, 180),
    ],
    "Study": [
        ("desk", "Desk", -6.4, 10.8, 180), ("chair", "", -6.4, 10.0, 0),
        ("bookshelf", "", -7.7, 8.4, 90), ("bookshelf", "", -7.7, 9.7, 90), ("bookshelf", "", -4.2, 11.75, 180),
        ("armchair", "", -3.0, 7.8, -45), ("rug_blue", "", -5.0, 9.4, 0), ("trunk", "", -2.8, 10.8, -90),
    ],
    "DiningRoom": [
        ("dining_table", "DiningTable", 5.0, 2.5, 0),
        ("chair", "", 4.2, 1.6, 0), ("chair", "", 5.8, 1.6, 0), ("chair", "", 4.2, 3.4, 180), ("chair", "", 5.8, 3.4, 180),
        ("chair", "", 3.4, 2.5, 90), ("dresser", "", 7.65, 3.8, -90), ("candle", "", 5.0, 2.5, 0, 0.76),
        ("candle", "", 4.5, 2.4, 0, 0.76),
    ],
    "Kitchen": [
        ("counter", "", 6.6, 11.6, 180), ("stove", "Stove", 4.8, 11.6, 180), ("sink", "", 3.0, 11.6, 180),
        ("fridge", "Fridge", 7.5, 6.0, -90), ("kitchen_table", "KitchenTable", 5.0, 8.2, 0),
        ("kitchen_chair", "", 4.2, 7.5, 0), ("kitchen_chair", "", 5.8, 7.5, 0), ("kitchen_chair", "", 5.0, 9.0, 180),
        ("wall_shelf", "", 2.2, 7.5, 90),
    ],
    "UpperHall": [
        ("side_table", "", -1.6, 11.4, 90), ("table_lamp", "", -1.6, 11.4, 0, 0.6), ("rug", "", -0.9, 1.5, 90),
    ],
    "ChildRoom": [
        ("child_bed", "ChildBed", -7.3, 1.5, 0), ("dresser", "", -5.0, 5.2, 180), ("toy_blocks", "", -4.5, 1.8, 20),
        ("teddy", "Teddy", -7.3, 2.2, 0, 0.6), ("rug_blue", "", -5.2, 2.5, 0), ("rocking_chair", "", -3.2, 4.5, 200),
        ("crate_small", "ToyChest", -3.0, 0.6, 10),
    ],
    "MasterBedroom": [
        ("bed", "GrandmaBed", -6.8, 9.0, 90), ("wardrobe", "", -4.0, 11.65, 180), ("dresser", "Dresser", -5.5, 5.95, 0),
        ("side_table", "", -7.6, 7.6, 90), ("table_lamp", "", -7.6, 7.6, 0, 0.6), ("rug", "", -5.0, 9.0, 0),
        ("armchair", "", -2.9, 6.7, -135),
    ],
    "AtticRoom": [
        ("trunk", "AtticTrunk", 7.2, 3.8, -90), ("rocking_chair", "RockingChair", 5.5, 1.4, 150),
        ("ladder", "", 7.7, 0.5, -90), ("crate", "", 2.9, 4.3, 15), ("crate_small", "", 3.0, 3.4, 40),
        ("crate", "", 7.3, 1.6, -10), ("barrel", "", 3.0, 0.6, 0),
    ],
    "GuestRoom": [
        ("guest_bed", "", 6.9, 7.0, -90), ("wardrobe", "", 4.0, 5.35, 0), ("bathtub", "", 7.4, 11.0, 0),
        ("side_table", "", 7.6, 5.7, -90), ("chair", "", 3.0, 11.3, 150),
    ],
    "Shed": [
        ("workbench", "Workbench", -18.5, 25.5, 180), ("metal_shelf", "", -20.7, 24.0, 90),
        ("crate", "", -16.6, 25.3, 20), ("barrel", "", -16.6, 22.7, 0), ("crate_small", "", -20.5, 22.6, 10),
    ],
    "Barn": [
        ("stall", "", 13.0, 31.0, 0), ("stall", "", 16.0, 31.0, 0), ("stall", "", 19.0, 31.0, 0),
        ("hay_bale", "", 11.0, 25.6, 90), ("hay_bale", "", 11.0, 26.8, 90), ("hay_bale", "", 11.0, 26.2, 90, 0.5),
        ("hay_bale", "HayStack", 20.8, 25.8, 90), ("hay_bale", "", 20.8, 27.0, 90),
        ("cart", "Cart", 13.5, 27.0, 10), ("trough", "", 17.5, 33.5, 0), ("ladder", "", 21.6, 30.0, -90),
        ("crate", "", 20.9, 33.0, 5), ("barrel", "", 10.7, 33.2, 0),
    ],
    "Greenhouse": [
        ("planting_table", "PlantingTable", -18.0, 33.0, 0), ("planting_table", "", -18.0, 37.0, 180),
        ("pot_plant", "", -21.4, 35.0, 0), ("pot_plant", "", -21.4, 34.2, 0), ("barrel", "", -21.3, 36.0, 0),
    ],
}

# Story objects: separate objects the story switches, picks up or talks to.
# (kind, name, room, x, z, yaw, y above the floor)
STORY_PROPS = [
    # items to pick up
    ("key", "Item_AtticKey", "Study", -6.1, 10.9, 30, 0.77),
    ("fuse", "Item_Fuse", "Shed", -18.8, 25.5, 0, 0.9),
    ("music_box", "Item_MusicBox", "AtticRoom", 7.2, 3.8, -90, 0.62),
    ("photo", "Item_Photo", "MasterBedroom", -5.5, 5.95, 0, 0.9),
    ("key", "Item_ShedKey", "Kitchen", 5.3, 8.1, 110, 0.77),
    # the eight diary pages (Eight)
    ("page", "Page_1", "Hall", -1.5, 1.2, 15, 0.6),
    ("page", "Page_2", "LivingRoom", -3.3, 5.9, 40, 0.6),
    ("page", "Page_3", "Kitchen", 4.6, 8.4, -20, 0.77),
    ("page", "Page_4", "ChildRoom", -4.8, 2.4, 70, 0.02),
    ("page", "Page_5", "GuestRoom", 7.6, 5.7, 10, 0.6),
    ("page", "Page_6", "Shed", -18.0, 25.4, -30, 0.9),
    ("page", "Page_7", "Barn", 13.5, 27.0, 0, 1.06),
    ("page", "Page_8", "Greenhouse", -17.4, 37.1, 60, 0.8),
    # the three cats (Cats)
    ("cat_black", "Cat_Kitchen", "Kitchen", 5.6, 8.4, 200, 0.0),
    ("cat_orange", "Cat_Barn", "Barn", 20.8, 25.8, -100, 1.0),
    ("cat_grey", "Cat_Greenhouse", "Greenhouse", -20.6, 33.4, 60, 0.0),
    # the secret (Bombardiro)
    ("toy_bomber", "ToyBomber", "Greenhouse", -18.2, 33.1, 200, 0.8),
    # the caretaker's job (Job)
    ("fuse_box", "FuseBox", "Barn", 21.8, 28.0, -90, 1.2),
    # the child's drawings on the wall
    ("drawing", "Drawing", "ChildRoom", -3.2, 0.12, 0, 1.5),
]

# The five paintings (ArtChallenge): (name, texture, room, x, z, yaw of the front, centre height)
PAINTINGS = [
    ("Painting_Landscape", "painting_landscape", "Hall", -1.88, 8.6, 90, 1.7),
    ("Painting_Portrait", "painting_portrait", "LivingRoom", -2.12, 5.6, -90, 1.7),
    ("Painting_House", "painting_house", "Study", -5.0, 7.12, 0, 1.7),
    ("Painting_Sea", "painting_sea", "DiningRoom", 5.0, 0.12, 0, 1.7),
    ("Painting_Cat", "painting_cat", "UpperHall", -1.88, 6.5, 90, 1.6),
]

# Lights. "on": lit at the start; "off": the lamp hangs dark (its Light child inactive) until the
# story switches it on. (name, room or None for outdoors, x, y, z, colour, intensity, range, state, fixture)
WARM = (1.0, 0.72, 0.45)
LIGHTS = [
    ("CeilingLamp", "Hall", 0.0, 3.0, 1.5, WARM, 1.6, 6.5, "off", "ceiling"),
    ("CeilingLamp", "LivingRoom", -5.0, 3.0, 3.5, WARM, 2.2, 7.5, "off", "ceiling"),
    ("FireGlow", "LivingRoom", -7.1, 0.6, 3.5, (1.0, 0.45, 0.2), 2.6, 6.0, "on", None),
    ("FloorLamp", "LivingRoom", -2.6, 1.55, 0.6, WARM, 1.6, 5.5, "on", None),
    ("DeskLamp", "Study", -6.75, 1.15, 10.95, WARM, 2.0, 6.0, "on", None),
    ("Candles", "DiningRoom", 5.0, 1.1, 2.5, (1.0, 0.6, 0.3), 1.4, 4.5, "on", None),
    ("CeilingLamp", "Kitchen", 5.0, 3.0, 8.5, (0.95, 0.9, 0.75), 2.4, 8.0, "on", "ceiling"),
    ("CeilingLamp", "UpperHall", -0.9, 6.0, 10.0, WARM, 1.4, 6.0, "off", "ceiling"),
    ("TableLamp", "UpperHall", -1.6, 4.2, 11.4, WARM, 1.0, 4.0, "on", None),
    ("NightLight", "ChildRoom", -5.0, 4.25, 5.15, (0.45, 0.55, 1.0), 1.4, 5.5, "on", None),
    ("BedsideLamp", "MasterBedroom", -7.6, 4.3, 7.6, WARM, 1.6, 5.5, "on", None),
    ("CeilingLamp", "GuestRoom", 5.0, 6.0, 8.5, WARM, 1.8, 7.0, "off", "ceiling"),
    ("CeilingLamp", "AtticRoom", 5.0, 6.0, 2.5, WARM, 1.5, 6.0, "off", "ceiling"),
    ("Lamp", "Shed", -18.5, 2.5, 24.0, WARM, 1.6, 5.0, "off", "ceiling"),
    ("Lamp", "Barn", 16.0, 4.4, 29.0, WARM, 2.6, 10.0, "off", "ceiling"),
    ("GrowLight", "Greenhouse", -18.0, 2.4, 35.0, (0.5, 1.0, 0.6), 1.2, 6.0, "on", None),
    ("GateLamp", None, 2.4, 3.5, -13.8, WARM, 3.0, 11.0, "on", None),
    ("PorchLight", None, 0.0, 2.7, -0.5, WARM, 2.2, 7.0, "on", None),
    ("BackPorchLight", None, 0.0, 2.6, 12.5, (0.9, 0.8, 0.6), 1.4, 6.0, "on", None),
    ("BarnLamp", None, 12.2, 3.5, 22.6, (0.9, 0.8, 0.6), 2.6, 10.0, "on", None),
]

# Named places the story stages things at: (name, x, y, z, yaw)
SPOTS = [
    ("PlayerStart", 0.0, 0.0, -13.0, 0),
    ("Gate", 0.0, 0.0, -15.0, 0),
    ("Road", 0.0, 0.0, -20.0, 180),
    ("FrontPorch", 0.0, 0.0, -1.2, 0),
    ("BackPorch", 0.0, 0.0, 13.2, 0),
    ("HallFoot", -0.9, 0.0, 2.0, 0),
    ("StairsFoot", 1.0, 0.0, 2.4, 0),
    ("StairsTop", -0.6, 3.2, 8.6, 180),
    ("AtLivingRoom", -5.0, 0.0, 5.0, 0),
    ("AtStudy", -5.0, 0.0, 9.4, 0),
    ("AtDiningRoom", 3.6, 0.0, 4.0, 90),
    ("AtKitchen", 5.0, 0.0, 6.2, 0),
    ("UpperLanding", -0.9, 3.2, 1.5, 0),
    ("AtChildRoom", -4.5, 3.2, 3.0, -90),
    ("AtMasterBedroom", -4.5, 3.2, 9.0, -90),
    ("AtGuestRoom", 4.0, 3.2, 9.0, 90),
    ("AtAtticRoom", 4.5, 3.2, 2.5, 90),
    ("AtticDoorFront", 0.9, 3.2, 1.5, 90),
    ("AtWell", 3.0, 0.0, 22.4, 0),
    ("ShedFront", -18.5, 0.0, 20.8, 0),
    ("ShedInside", -18.5, 0.0, 24.0, 0),
    ("BarnFront", 16.0, 0.0, 22.0, 0),
    ("BarnInside", 16.0, 0.0, 27.5, 0),
    ("GreenhouseFront", -12.6, 0.0, 35.0, -90),
    ("GreenhouseInside", -16.0, 0.0, 35.0, -90),
    ("Orchard", -9.0, 0.0, 30.0, 0),
    ("EastYard", 20.0, 0.0, 6.0, 90),
    # where the neighbour and the caretaker stand
    ("Neighbour", 28.2, 0.0, 3.0, -90),
    ("Caretaker", 18.5, 0.0, 29.0, 200),
    ("LilyAtWell", 4.2, 0.0, 25.6, 200),
    # enemy appearances
    ("Enemy_UpperHall", -0.9, 3.2, 11.3, 180),
    ("Enemy_Kitchen", 7.2, 0.0, 11.2, 225),
    ("Enemy_Orchard", -8.0, 0.0, 33.0, 160),
    ("Enemy_BarnDoor", 16.0, 0.0, 25.5, 180),
    ("Enemy_Well", 6.5, 0.0, 27.0, 220),
    ("Enemy_Greenhouse", -20.0, 0.0, 30.0, 120),
    ("Enemy_Attic", 6.8, 3.2, 1.0, 300),
    ("Enemy_Road", 8.0, 0.0, -20.0, 270),
]
