"""The level's textures. Each function paints one image; ATLAS_CELLS names the swatches of the props
atlas, which prop meshes point their texture coordinates into (one texture, one draw per prop)."""
import math
import random

from .noise import Fbm
from .png import Image


def mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def scale(c, k):
    return [c[0] * k, c[1] * k, c[2] * k]


def planks(size_x, size_y, seed, base, rows, gap=(0.12, 0.09, 0.07), vertical=False, stagger=True, grain=0.35):
    """Boards with grain, seams and a stagger of their ends."""
    img = Image(size_x, size_y)
    rnd = random.Random(seed)
    grain_noise = Fbm(seed, 256, base_cells=2, octaves=3)
    spot = Fbm(seed + 7, 256, base_cells=8, octaves=3)
    along, across = (size_y, size_x) if vertical else (size_x, size_y)
    board = across / rows
    tones = [0.8 + rnd.random() * 0.35 for _ in range(rows * 4)]
    cuts = [rnd.random() * along for _ in range(rows)]
    for y in range(size_y):
        for x in range(size_x):
            a, c = (y, x) if vertical else (x, y)
            r = int(c // board)
            in_board = c - r * board
            seg = 0
            if stagger:
                seg = 1 if (a + cuts[r]) % along > along / 2 else 0
            tone = tones[(r * 2 + seg) % len(tones)]
            g = grain_noise(a * 0.25, c * 4.0 + r * 13)
            lines = 0.5 + 0.5 * math.sin((c * 0.9 + g * 18.0) * 1.7)
            col = scale(base, tone * (1.0 - grain * 0.5 + grain * lines * 0.5 + grain * (g - 0.5)))
            col = scale(col, 0.85 + 0.3 * spot(x, y))
            seam = in_board < 1.5 or (stagger and abs(((a + cuts[r]) % (along / 2))) < 1.2)
            if seam:
                col = mix(col, gap, 0.75)
            img.set(x, y, col)
    return img


def noise_fill(size_x, size_y, seed, dark, light, cells=4, octaves=5, contrast=1.0):
    img = Image(size_x, size_y)
    f = Fbm(seed, max(size_x, size_y), base_cells=cells, octaves=octaves)
    for y in range(size_y):
        for x in range(size_x):
            t = min(1.0, max(0.0, 0.5 + (f(x, y) - 0.5) * 2.0 * contrast))
            img.set(x, y, mix(dark, light, t))
    return img


def stains(img, seed, colour, amount=0.25, cells=3):
    f = Fbm(seed, max(img.width, img.height), base_cells=cells, octaves=4)
    for y in range(img.height):
        for x in range(img.width):
            v = f(x, y)
            if v > 0.58:
                img.blend(x, y, colour, min(1.0, (v - 0.58) * 4.0) * amount)
    return img


def wall(seed, base, pattern=None, skirting=(0.22, 0.16, 0.11), cornice=(0.78, 0.76, 0.7), panel=None):
    """256 x 512, mapped once over the wall's height: skirting board at the bottom, cornice on top."""
    w, h = 256, 512
    img = noise_fill(w, h, seed, scale(base, 0.82), scale(base, 1.05), cells=4, contrast=0.6)
    if pattern == "stripes":
        for y in range(h):
            for x in range(w):
                if (x // 16) % 2 == 0:
                    img.blend(x, y, scale(base, 0.78), 0.55)
                if x % 32 in (15, 16):
                    img.blend(x, y, [0.75, 0.62, 0.35], 0.35)
    elif pattern == "damask":
        for y in range(h):
            for x in range(w):
                cx, cy = (x % 64) - 32, (y % 80) - 40
                d = (cx * cx) / 180.0 + (cy * cy) / 420.0
                ring = abs(math.sin(d * 1.3)) < 0.25 and d < 4.0
                if ring:
                    img.blend(x, y, scale(base, 1.35), 0.5)
    elif pattern == "stars":
        rnd = random.Random(seed)
        for _ in range(60):
            cx, cy = rnd.randrange(w), rnd.randrange(40, h - 60)
            for dy in range(-4, 5):
                for dx in range(-4, 5):
                    if abs(dx) + abs(dy) <= 4 and (dx == 0 or dy == 0 or abs(dx) == abs(dy)):
                        img.blend(cx + dx, cy + dy, [0.95, 0.88, 0.55], 0.8)
    if panel:
        # Wainscot: wooden panelling over the lower third.
        top = int(h * 0.62)
        for y in range(top, h):
            for x in range(w):
                col = scale(panel, 0.9 + 0.2 * ((x * 7 + y * 3) % 11) / 11.0)
                frame = (x % 128) < 6 or (x % 128) > 121 or y < top + 6 or y > h - 40
                img.set(x, y, scale(col, 0.8) if frame else col)
    stains(img, seed + 3, [0.25, 0.2, 0.12], 0.22)
    # skirting (bottom 4 %) and cornice (top 2 %)
    for y in range(h - 20, h):
        for x in range(w):
            img.set(x, y, scale(skirting, 1.0 if y > h - 18 else 0.6))
    for y in range(0, 10):
        for x in range(w):
            img.set(x, y, scale(cornice, 0.85 + 0.03 * y))
    return img


def tiles(seed, a, b, n=8, grout=(0.35, 0.34, 0.32)):
    w = 256
    img = Image(w, w)
    f = Fbm(seed, w, base_cells=8, octaves=3)
    t = w // n
    for y in range(w):
        for x in range(w):
            col = a if ((x // t) + (y // t)) % 2 == 0 else b
            col = scale(col, 0.85 + 0.25 * f(x, y))
            if x % t < 2 or y % t < 2:
                col = grout
            img.set(x, y, col)
    return stains(img, seed + 1, [0.2, 0.18, 0.1], 0.3)


def carpet(seed, base, accent):
    w = 256
    img = noise_fill(w, w, seed, scale(base, 0.75), scale(base, 1.05), cells=32, octaves=3)
    for y in range(w):
        for x in range(w):
            u, v = (x % 128) - 64, (y % 128) - 64
            if abs(abs(u) + abs(v) - 40) < 5 or abs(abs(u) + abs(v) - 20) < 2:
                img.blend(x, y, accent, 0.6)
            if x % 128 < 4 or y % 128 < 4:
                img.blend(x, y, scale(accent, 0.7), 0.5)
    return img


def shingles(seed):
    w = 256
    img = Image(w, w)
    rnd = random.Random(seed)
    f = Fbm(seed, w, base_cells=8, octaves=4)
    rows = 8
    rh = w // rows
    tones = [0.7 + 0.5 * rnd.random() for _ in range(rows * 16)]
    for y in range(w):
        r = y // rh
        off = (rh // 2) * (r % 2)
        for x in range(w):
            c = ((x + off) % w) // 32
            tone = tones[r * 16 + c]
            col = scale([0.22, 0.2, 0.22], tone * (0.8 + 0.4 * f(x, y)))
            if (x + off) % 32 < 2 or y % rh > rh - 3:
                col = [0.06, 0.06, 0.07]
            img.set(x, y, col)
    return img


def bricks(seed, base=(0.45, 0.2, 0.14)):
    w = 256
    img = Image(w, w)
    rnd = random.Random(seed)
    f = Fbm(seed, w, base_cells=16, octaves=3)
    bh, bw = 16, 64
    tones = [0.75 + 0.45 * rnd.random() for _ in range(16 * 8)]
    for y in range(w):
        r = y // bh
        off = (bw // 2) * (r % 2)
        for x in range(w):
            c = ((x + off) % w) // bw
            col = scale(base, tones[r * 4 + c] * (0.8 + 0.35 * f(x, y)))
            if y % bh < 2 or (x + off) % bw < 2:
                col = [0.55, 0.52, 0.47]
            img.set(x, y, col)
    return img


def stone(seed):
    w = 256
    img = Image(w, w)
    f = Fbm(seed, w, base_cells=6, octaves=5)
    g = Fbm(seed + 1, w, base_cells=12, octaves=2)
    for y in range(w):
        for x in range(w):
            v = f(x, y)
            cell = g(x, y)
            col = scale([0.42, 0.41, 0.38], 0.7 + 0.6 * v)
            if abs(cell - 0.5) < 0.025:
                col = [0.15, 0.15, 0.14]
            img.set(x, y, col)
    return img


def grass(seed):
    w = 256
    img = noise_fill(w, w, seed, [0.09, 0.14, 0.06], [0.2, 0.3, 0.12], cells=8, octaves=5, contrast=1.2)
    rnd = random.Random(seed)
    for _ in range(2600):
        x, y = rnd.randrange(w), rnd.randrange(w)
        length = rnd.randrange(3, 8)
        col = [0.18 + rnd.random() * 0.15, 0.3 + rnd.random() * 0.2, 0.1]
        for i in range(length):
            img.blend(x + (i // 3), y - i, col, 0.6)
    return stains(img, seed + 2, [0.2, 0.16, 0.1], 0.45, cells=2)


def dirt(seed):
    w = 256
    img = noise_fill(w, w, seed, [0.18, 0.14, 0.1], [0.34, 0.28, 0.2], cells=8, octaves=5, contrast=1.1)
    rnd = random.Random(seed)
    for _ in range(900):
        x, y = rnd.randrange(w), rnd.randrange(w)
        k = 0.5 + rnd.random() * 0.7
        img.rect(x, y, x + 2, y + 2, [0.4 * k, 0.37 * k, 0.33 * k], 0.8)
    return img


def glass_pane(seed):
    w = 128
    img = noise_fill(w, w, seed, [0.55, 0.65, 0.62], [0.8, 0.88, 0.85], cells=4, contrast=0.8)
    return stains(img, seed + 1, [0.3, 0.35, 0.2], 0.6)


# ---- the props atlas: 8 x 8 cells of 64 px ----

ATLAS_SIZE = 512
ATLAS_GRID = 8
# name: (kind, colour)
ATLAS_CELLS = {
    "wood_dark": ("wood", (0.24, 0.14, 0.08)),
    "wood": ("wood", (0.42, 0.27, 0.15)),
    "wood_light": ("wood", (0.62, 0.47, 0.3)),
    "wood_white": ("paint", (0.78, 0.76, 0.7)),
    "wood_green": ("paint", (0.2, 0.32, 0.24)),
    "wood_red": ("paint", (0.48, 0.14, 0.1)),
    "wood_grey": ("wood", (0.42, 0.4, 0.37)),
    "bark": ("bark", (0.22, 0.17, 0.12)),
    "fabric_red": ("fabric", (0.5, 0.1, 0.1)),
    "fabric_blue": ("fabric", (0.16, 0.22, 0.42)),
    "fabric_cream": ("fabric", (0.8, 0.75, 0.62)),
    "fabric_grey": ("fabric", (0.4, 0.4, 0.42)),
    "fabric_green": ("fabric", (0.2, 0.34, 0.2)),
    "fabric_pink": ("fabric", (0.75, 0.5, 0.55)),
    "fabric_brown": ("fabric", (0.35, 0.24, 0.16)),
    "quilt": ("quilt", (0.6, 0.3, 0.25)),
    "iron": ("metal", (0.18, 0.18, 0.2)),
    "steel": ("metal", (0.55, 0.57, 0.6)),
    "brass": ("metal", (0.7, 0.52, 0.2)),
    "rust": ("rust", (0.4, 0.22, 0.12)),
    "porcelain": ("plain", (0.88, 0.88, 0.85)),
    "paper": ("paper", (0.85, 0.8, 0.66)),
    "books": ("books", (0.4, 0.2, 0.15)),
    "black": ("plain", (0.05, 0.05, 0.06)),
    "leaves": ("leaves", (0.1, 0.2, 0.08)),
    "pine": ("leaves", (0.06, 0.14, 0.09)),
    "hay": ("hay", (0.66, 0.55, 0.26)),
    "stone": ("stone", (0.45, 0.44, 0.4)),
    "brick": ("brick", (0.45, 0.2, 0.14)),
    "glass": ("plain", (0.7, 0.82, 0.85)),
    "lampshade": ("fabric", (0.95, 0.85, 0.6)),
    "bulb": ("plain", (1.0, 0.95, 0.8)),
    "fur_orange": ("fur", (0.75, 0.42, 0.16)),
    "fur_black": ("fur", (0.08, 0.08, 0.09)),
    "fur_grey": ("fur", (0.5, 0.5, 0.52)),
    "toy_yellow": ("plain", (0.9, 0.75, 0.15)),
    "toy_red": ("plain", (0.8, 0.15, 0.12)),
    "croc_green": ("scales", (0.25, 0.45, 0.15)),
    "soil": ("stone", (0.2, 0.14, 0.1)),
    "terracotta": ("plain", (0.65, 0.32, 0.2)),
    "water": ("plain", (0.05, 0.08, 0.1)),
    "rope": ("fabric", (0.6, 0.5, 0.32)),
    "screen": ("plain", (0.12, 0.16, 0.15)),
    "pale": ("skin", (0.78, 0.76, 0.72)),
    "skin": ("skin", (0.8, 0.62, 0.5)),
    "denim": ("fabric", (0.2, 0.26, 0.38)),
    "coat": ("fabric", (0.3, 0.25, 0.18)),
    "white": ("plain", (0.95, 0.95, 0.93)),
    "candle": ("plain", (0.92, 0.88, 0.75)),
    "flame": ("plain", (1.0, 0.7, 0.25)),
    "car_blue": ("metal", (0.15, 0.25, 0.4)),
    "rubber": ("plain", (0.07, 0.07, 0.07)),
    "frame_gold": ("metal", (0.6, 0.45, 0.18)),
    "mailbox": ("paint", (0.55, 0.1, 0.08)),
}


def atlas_cell(name):
    """(u0, v0, u1, v1) of a swatch, inset half a texel so filtering stays inside it."""
    index = list(ATLAS_CELLS).index(name)
    cx, cy = index % ATLAS_GRID, index // ATLAS_GRID
    cell = 1.0 / ATLAS_GRID
    inset = 2.0 / ATLAS_SIZE
    return (cx * cell + inset, cy * cell + inset, (cx + 1) * cell - inset, (cy + 1) * cell - inset)


def atlas(seed):
    img = Image(ATLAS_SIZE, ATLAS_SIZE)
    n = ATLAS_SIZE // ATLAS_GRID
    f = Fbm(seed, ATLAS_SIZE, base_cells=32, octaves=3)
    rnd = random.Random(seed)
    for index, (name, (kind, colour)) in enumerate(ATLAS_CELLS.items()):
        ox, oy = (index % ATLAS_GRID) * n, (index // ATLAS_GRID) * n
        spine_colours = [[0.4, 0.1, 0.1], [0.1, 0.2, 0.35], [0.15, 0.3, 0.15], [0.45, 0.35, 0.15], [0.25, 0.12, 0.25]]
        for y in range(n):
            for x in range(n):
                v = f(ox + x, oy + y)
                c = list(colour)
                if kind == "wood":
                    c = scale(c, 0.8 + 0.3 * (0.5 + 0.5 * math.sin((y + v * 20) * 0.8)))
                elif kind == "paint":
                    c = scale(c, 0.85 + 0.25 * v)
                elif kind == "bark":
                    c = scale(c, 0.6 + 0.8 * abs(math.sin((x + v * 16) * 0.5)))
                elif kind in ("fabric", "fur", "skin"):
                    c = scale(c, 0.85 + 0.2 * v + (0.05 if (x + y) % 2 else 0.0))
                elif kind == "quilt":
                    c = [0.6, 0.3, 0.25] if ((x // 8) + (y // 8)) % 2 else [0.75, 0.7, 0.55]
                    c = scale(c, 0.85 + 0.2 * v)
                elif kind == "metal":
                    c = scale(c, 0.8 + 0.35 * v)
                elif kind == "rust":
                    c = scale(c, 0.6 + 0.8 * v)
                elif kind == "paper":
                    c = scale(c, 0.9 + 0.1 * v)
                    if y % 6 == 0 and 6 < x < n - 6:
                        c = scale(c, 0.75)
                elif kind == "books":
                    c = scale(spine_colours[(x // 7) % len(spine_colours)], 0.8 + 0.3 * v)
                    if x % 7 == 0:
                        c = [0.05, 0.04, 0.03]
                    if y in (10, 11, n - 12):
                        c = [0.7, 0.58, 0.25]
                elif kind == "leaves":
                    c = scale(c, 0.5 + 1.0 * v)
                elif kind == "hay":
                    c = scale(c, 0.7 + 0.5 * abs(math.sin((x * 0.7 + y * 0.2 + v * 10))))
                elif kind in ("stone", "brick", "scales"):
                    c = scale(c, 0.7 + 0.5 * v)
                    if kind == "scales" and (x % 8 == 0 or y % 8 == 0):
                        c = scale(c, 0.6)
                elif kind == "plain":
                    c = scale(c, 0.95 + 0.08 * v)
                img.set(ox + x, oy + y, c)
    return img


def painting(seed, style):
    """Small oil paintings for the house's walls: a landscape, a portrait, the house, a stormy sea, a cat."""
    w, h = 128, 160
    rnd = random.Random(seed)
    f = Fbm(seed, 160, base_cells=4, octaves=5)
    img = Image(w, h)
    for y in range(h):
        for x in range(w):
            t = y / h
            v = f(x, y)
            if style == "landscape":
                sky = mix([0.12, 0.16, 0.3], [0.55, 0.4, 0.3], t * 1.6)
                hill = 0.55 + 0.08 * math.sin(x * 0.05 + 1) + (v - 0.5) * 0.1
                c = sky if t < hill else mix([0.15, 0.25, 0.1], [0.05, 0.1, 0.04], (t - hill) * 2)
            elif style == "portrait":
                c = mix([0.12, 0.08, 0.06], [0.25, 0.15, 0.1], v)
                dx, dy = (x - 64) / 30.0, (y - 62) / 40.0
                if dx * dx + dy * dy < 1.0:
                    c = mix([0.75, 0.6, 0.5], [0.55, 0.4, 0.32], v)
                    if abs(y - 58) < 3 and (abs(x - 52) < 4 or abs(x - 76) < 4):
                        c = [0.05, 0.03, 0.02]  # the eyes
                dx2, dy2 = (x - 64) / 55.0, (y - 160) / 60.0
                if dx2 * dx2 + dy2 * dy2 < 1.0:
                    c = mix([0.1, 0.1, 0.16], [0.2, 0.2, 0.3], v)
            elif style == "house":
                c = mix([0.05, 0.06, 0.12], [0.15, 0.14, 0.22], t + (v - 0.5) * 0.3)
                if 40 < x < 100 and 70 < y < 130:
                    c = [0.3, 0.28, 0.26]
                    if ((x - 50) % 20 < 8) and ((y - 80) % 22 < 10):
                        c = [0.85, 0.7, 0.3]  # lit windows
                if 34 < x < 106 and y <= 70 and y > 70 - (36 - abs(x - 70)) * 0.9:
                    c = [0.12, 0.1, 0.1]
                if y >= 130:
                    c = mix([0.08, 0.12, 0.05], [0.03, 0.05, 0.02], v)
                if (x - 100) ** 2 + (y - 25) ** 2 < 80:
                    c = [0.9, 0.9, 0.8]  # the moon
            elif style == "sea":
                horizon = 70
                if y < horizon:
                    c = mix([0.2, 0.22, 0.25], [0.35, 0.35, 0.35], v)
                else:
                    c = mix([0.04, 0.1, 0.14], [0.3, 0.4, 0.42], max(0.0, math.sin(x * 0.2 + y * 0.35 + v * 6)) * 0.8)
            else:  # cat
                c = mix([0.35, 0.2, 0.2], [0.45, 0.28, 0.26], v)
                dx, dy = (x - 64) / 40.0, (y - 100) / 45.0
                head = ((x - 64) / 28.0) ** 2 + ((y - 58) / 24.0) ** 2 < 1.0
                ear = y < 45 and y > 25 and (abs(x - 46 - (45 - y) * 0.1) < (y - 25) * 0.4 or abs(x - 82 + (45 - y) * 0.1) < (y - 25) * 0.4)
                if dx * dx + dy * dy < 1.0 or head or ear:
                    c = mix([0.05, 0.05, 0.06], [0.12, 0.12, 0.14], v)
                if head and abs(y - 56) < 4 and (abs(x - 54) < 4 or abs(x - 74) < 4):
                    c = [0.85, 0.8, 0.2]
            img.set(x, y, scale(c, 0.85 + 0.3 * v))
    # varnish cracks
    for _ in range(40):
        x, y = rnd.randrange(w), rnd.randrange(h)
        for i in range(rnd.randrange(4, 14)):
            img.blend(x + i, y + (i * 3) // 5, [0.1, 0.08, 0.05], 0.35)
    return img


def poster_drawing(seed):
    """A child's crayon drawing on paper (the Eight pages and the child's room)."""
    w = 128
    img = Image(w, w, fill=(0.88, 0.85, 0.74))
    rnd = random.Random(seed)
    for _ in range(6):
        col = rnd.choice([[0.8, 0.1, 0.1], [0.1, 0.2, 0.7], [0.1, 0.55, 0.15], [0.9, 0.7, 0.1], [0.1, 0.1, 0.1]])
        cx, cy, r = rnd.randrange(20, 108), rnd.randrange(20, 108), rnd.randrange(6, 22)
        for a in range(0, 360, 2):
            x = cx + int(r * math.cos(math.radians(a)))
            y = cy + int(r * math.sin(math.radians(a)))
            img.rect(x, y, x + 2, y + 2, col, 0.9)
    # a tall figure with no face
    for y in range(30, 110):
        img.rect(60, y, 66, y + 1, [0.05, 0.05, 0.05], 0.9)
    for y in range(18, 32):
        img.rect(56, y, 70, y + 1, [0.05, 0.05, 0.05], 0.9)
    return img


TEXTURES = {
    "floor_wood": lambda: planks(256, 256, 11, [0.4, 0.26, 0.15], rows=8),
    "floor_boards_dark": lambda: planks(256, 256, 12, [0.26, 0.17, 0.1], rows=6),
    "floor_tiles": lambda: tiles(13, [0.7, 0.68, 0.62], [0.2, 0.22, 0.24]),
    "carpet_red": lambda: carpet(14, [0.38, 0.08, 0.08], [0.65, 0.5, 0.2]),
    "carpet_blue": lambda: carpet(15, [0.12, 0.16, 0.3], [0.6, 0.6, 0.5]),
    "wall_plaster": lambda: wall(21, [0.62, 0.58, 0.5]),
    "wall_green": lambda: wall(22, [0.3, 0.38, 0.3], pattern="damask"),
    "wall_rose": lambda: wall(23, [0.55, 0.38, 0.36], pattern="stripes"),
    "wall_child": lambda: wall(24, [0.35, 0.42, 0.55], pattern="stars"),
    "wall_study": lambda: wall(25, [0.4, 0.32, 0.22], pattern="stripes", panel=[0.28, 0.17, 0.1]),
    "wall_kitchen": lambda: wall(26, [0.62, 0.6, 0.5], panel=[0.55, 0.56, 0.5]),
    "wall_planks": lambda: planks(256, 512, 27, [0.35, 0.28, 0.2], rows=6, vertical=True, stagger=False),
    "ceiling": lambda: stains(noise_fill(256, 256, 31, [0.5, 0.48, 0.44], [0.62, 0.6, 0.56], contrast=0.5), 32, [0.3, 0.25, 0.15], 0.35),
    "siding": lambda: planks(256, 256, 41, [0.55, 0.55, 0.52], rows=10, stagger=False, grain=0.15),
    "barn_red": lambda: planks(256, 256, 42, [0.45, 0.13, 0.09], rows=8, vertical=True, stagger=False, grain=0.25),
    "roof_shingles": lambda: shingles(43),
    "bricks": lambda: bricks(44),
    "stone": lambda: stone(45),
    "grass": lambda: grass(51),
    "dirt": lambda: dirt(52),
    "glass": lambda: glass_pane(53),
    "props_atlas": lambda: atlas(61),
    "painting_landscape": lambda: painting(71, "landscape"),
    "painting_portrait": lambda: painting(72, "portrait"),
    "painting_house": lambda: painting(73, "house"),
    "painting_sea": lambda: painting(74, "sea"),
    "painting_cat": lambda: painting(75, "cat"),
    "drawing": lambda: poster_drawing(81),
}
