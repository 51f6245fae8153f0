"""Prop meshes, each built in its own space: origin on the floor at the prop's centre, front toward
+z. Every face samples one swatch of the props atlas, so a prop (or a room's whole furniture) is one
draw. PROPS maps a prop kind to (builder, collider size or None)."""
import math

from .mesh import Mesh, box, cone, cylinder, sphere
from .textures import atlas_cell as C


def _box(m, cx, y0, cz, sx, sy, sz, cell):
    box(m, (cx - sx / 2, y0, cz - sz / 2), (cx + sx / 2, y0 + sy, cz + sz / 2), C(cell))


def table(w=1.6, d=0.9, h=0.76, wood="wood"):
    m = Mesh()
    _box(m, 0, h - 0.05, 0, w, 0.05, d, wood)
    for sx in (-1, 1):
        for sz in (-1, 1):
            _box(m, sx * (w / 2 - 0.08), 0, sz * (d / 2 - 0.08), 0.07, h - 0.05, 0.07, "wood_dark")
    return m


def chair(wood="wood_dark", seat="fabric_red"):
    m = Mesh()
    _box(m, 0, 0.42, 0, 0.46, 0.06, 0.46, seat)
    for sx in (-1, 1):
        for sz in (-1, 1):
            _box(m, sx * 0.19, 0, sz * 0.19, 0.05, 0.42, 0.05, wood)
    _box(m, 0, 0.48, -0.21, 0.46, 0.5, 0.05, wood)
    return m


def bed(w=1.5, length=2.1, quilt="quilt"):
    m = Mesh()
    _box(m, 0, 0.15, 0, w, 0.25, length, "wood_dark")
    _box(m, 0, 0.4, 0.03, w - 0.06, 0.18, length - 0.1, "fabric_cream")
    _box(m, 0, 0.58, 0.25, w - 0.02, 0.04, length - 0.55, quilt)
    _box(m, 0, 0.58, -length / 2 + 0.3, w * 0.7, 0.12, 0.35, "white")
    _box(m, 0, 0, -length / 2 + 0.04, w + 0.06, 1.1, 0.08, "wood_dark")
    _box(m, 0, 0, length / 2 - 0.04, w + 0.06, 0.6, 0.08, "wood_dark")
    return m


def wardrobe():
    m = Mesh()
    _box(m, 0, 0, 0, 1.2, 2.0, 0.6, "wood_dark")
    _box(m, -0.3, 0.1, 0.301, 0.56, 1.8, 0.01, "wood")
    _box(m, 0.3, 0.1, 0.301, 0.56, 1.8, 0.01, "wood")
    _box(m, -0.05, 1.0, 0.31, 0.03, 0.12, 0.03, "brass")
    _box(m, 0.05, 1.0, 0.31, 0.03, 0.12, 0.03, "brass")
    return m


def bookshelf(w=1.2, h=2.0):
    m = Mesh()
    d = 0.35
    _box(m, -w / 2 + 0.02, 0, 0, 0.04, h, d, "wood_dark")
    _box(m, w / 2 - 0.02, 0, 0, 0.04, h, d, "wood_dark")
    _box(m, 0, 0, -d / 2 + 0.01, w, h, 0.02, "wood_dark")
    shelves = 5
    for i in range(shelves + 1):
        y = i * (h - 0.04) / shelves
        _box(m, 0, y, 0, w, 0.04, d, "wood_dark")
        if i < shelves:
            _box(m, 0, y + 0.04, 0.0, w - 0.1, (h / shelves) * 0.7, d - 0.08, "books")
    return m


def dresser(w=1.1):
    m = Mesh()
    _box(m, 0, 0, 0, w, 0.9, 0.5, "wood")
    for i in range(3):
        _box(m, 0, 0.08 + i * 0.27, 0.251, w - 0.1, 0.22, 0.01, "wood_light")
        _box(m, 0, 0.17 + i * 0.27, 0.26, 0.12, 0.03, 0.02, "brass")
    return m


def desk():
    m = table(1.3, 0.7, 0.76, "wood_dark")
    _box(m, 0.4, 0.1, 0, 0.45, 0.6, 0.65, "wood_dark")
    _box(m, -0.3, 0.76, 0.05, 0.35, 0.02, 0.25, "paper")
    _box(m, 0.35, 0.76, -0.15, 0.12, 0.35, 0.12, "brass")
    _box(m, 0.35, 1.05, -0.15, 0.3, 0.18, 0.3, "lampshade")
    return m


def sofa(w=2.0, fabric="fabric_green"):
    m = Mesh()
    _box(m, 0, 0, 0, w, 0.42, 0.9, fabric)
    _box(m, 0, 0.42, -0.35, w, 0.45, 0.2, fabric)
    _box(m, -w / 2 + 0.1, 0.42, 0, 0.2, 0.22, 0.9, fabric)
    _box(m, w / 2 - 0.1, 0.42, 0, 0.2, 0.22, 0.9, fabric)
    for i in range(2):
        _box(m, (i - 0.5) * w * 0.45, 0.42, 0.05, w * 0.42, 0.1, 0.6, "fabric_cream")
    return m


def armchair(fabric="fabric_red"):
    return sofa(0.95, fabric)


def rocking_chair():
    m = chair("wood_dark", "fabric_brown")
    for sx in (-1, 1):
        _box(m, sx * 0.19, -0.03, 0, 0.05, 0.05, 0.8, "wood_dark")
    _box(m, 0, 0.95, -0.21, 0.46, 0.3, 0.05, "wood_dark")
    return m


def fireplace():
    m = Mesh()
    _box(m, 0, 0, 0, 1.8, 1.2, 0.5, "brick")
    _box(m, 0, 1.2, 0, 2.0, 0.1, 0.6, "wood_dark")
    _box(m, 0, 0.05, 0.2, 0.9, 0.75, 0.12, "black")
    _box(m, 0, 0.05, 0.27, 0.6, 0.12, 0.2, "wood_dark")
    _box(m, 0, 1.3, -0.15, 1.6, 1.6, 0.2, "brick")
    return m


def counter(w=2.4):
    m = Mesh()
    _box(m, 0, 0, 0, w, 0.86, 0.6, "wood_white")
    _box(m, 0, 0.86, 0, w + 0.04, 0.05, 0.64, "stone")
    for i in range(int(w / 0.6)):
        x = -w / 2 + 0.3 + i * 0.6
        _box(m, x, 0.1, 0.301, 0.54, 0.7, 0.01, "wood_white")
        _box(m, x, 0.7, 0.31, 0.1, 0.03, 0.02, "steel")
    return m


def stove():
    m = Mesh()
    _box(m, 0, 0, 0, 0.7, 0.9, 0.62, "iron")
    _box(m, 0, 0.1, 0.311, 0.55, 0.45, 0.01, "black")
    for sx in (-1, 1):
        for sz in (-1, 1):
            cylinder(m, (sx * 0.16, 0, sz * 0.14), 0.1, 0.9, 0.92, C("black"), 8)
    _box(m, 0, 0.9, -0.27, 0.7, 0.25, 0.08, "iron")
    return m


def fridge():
    m = Mesh()
    _box(m, 0, 0, 0, 0.75, 1.8, 0.7, "porcelain")
    _box(m, 0, 1.15, 0.351, 0.7, 0.01, 0.01, "steel")
    _box(m, 0.3, 0.6, 0.36, 0.03, 0.45, 0.03, "steel")
    _box(m, 0.3, 1.3, 0.36, 0.03, 0.3, 0.03, "steel")
    return m


def sink_cabinet():
    m = counter(1.2)
    _box(m, 0, 0.86, 0.02, 0.6, 0.06, 0.42, "steel")
    _box(m, 0, 0.92, -0.22, 0.04, 0.25, 0.04, "steel")
    return m


def wall_shelf(w=1.2):
    m = Mesh()
    for i in range(3):
        _box(m, 0, 1.2 + i * 0.4, 0, w, 0.03, 0.28, "wood")
        for k in range(5):
            _box(m, -w / 2 + 0.15 + k * 0.22, 1.23 + i * 0.4, 0, 0.1, 0.16 + 0.05 * ((k + i) % 3), 0.1,
                 ["porcelain", "terracotta", "glass", "brass", "paper"][(k + i) % 5])
    return m


def crate(s=0.8, wood="wood_light"):
    m = Mesh()
    _box(m, 0, 0, 0, s, s, s, wood)
    for y in (0.0, s - 0.08):
        _box(m, 0, y, 0, s + 0.02, 0.08, s + 0.02, "wood_dark")
    return m


def barrel():
    m = Mesh()
    cylinder(m, (0, 0, 0), 0.3, 0.0, 0.45, C("wood"), 12, radius_top=0.34)
    cylinder(m, (0, 0, 0), 0.34, 0.45, 0.9, C("wood"), 12, radius_top=0.3)
    cylinder(m, (0, 0, 0), 0.345, 0.42, 0.48, C("iron"), 12, caps=False)
    return m


def hay_bale():
    m = Mesh()
    _box(m, 0, 0, 0, 1.1, 0.5, 0.55, "hay")
    _box(m, -0.3, 0, 0, 0.04, 0.51, 0.56, "rope")
    _box(m, 0.3, 0, 0, 0.04, 0.51, 0.56, "rope")
    return m


def workbench():
    m = table(2.0, 0.8, 0.9, "wood_light")
    _box(m, 0, 0.2, 0, 1.8, 0.04, 0.7, "wood")
    _box(m, 0, 0.9, -0.38, 2.0, 0.9, 0.04, "wood_grey")
    for k in range(6):
        _box(m, -0.8 + k * 0.3, 1.3, -0.34, 0.05, 0.35, 0.02, ["iron", "steel", "wood", "iron", "rust", "steel"][k])
    _box(m, 0.55, 0.9, 0.1, 0.45, 0.18, 0.22, "toy_red")  # a toolbox
    return m


def metal_shelf(w=1.2, h=1.9):
    m = Mesh()
    for sx in (-1, 1):
        for sz in (-1, 1):
            _box(m, sx * (w / 2 - 0.02), 0, sz * 0.18, 0.04, h, 0.04, "steel")
    for i in range(4):
        y = 0.1 + i * (h - 0.2) / 3
        _box(m, 0, y, 0, w, 0.03, 0.4, "steel")
        for k in range(3):
            _box(m, -w / 3 + k * w / 3, y + 0.03, 0, 0.28, 0.22, 0.3, ["rust", "fabric_brown", "toy_yellow"][(k + i) % 3])
    return m


def cart():
    m = Mesh()
    _box(m, 0, 0.5, 0, 1.4, 0.08, 2.2, "wood")
    for sx in (-1, 1):
        _box(m, sx * 0.68, 0.58, 0, 0.05, 0.45, 2.2, "wood")
        cylinder_x(m, sx * 0.76, 0.4, 0.4, 0.5, "wood_dark")
    _box(m, 0, 0.58, 1.08, 1.4, 0.45, 0.05, "wood")
    _box(m, 0, 0.45, -1.6, 0.08, 0.08, 1.2, "wood_dark")
    return m


def cylinder_x(m, x, y, z, r, cell):
    """A wheel: a short cylinder whose axis is x."""
    seg = 10
    for s in range(seg):
        a0 = 2 * math.pi * s / seg
        a1 = 2 * math.pi * (s + 1) / seg
        p = [(x + dx, y + r * math.cos(a), z + r * math.sin(a)) for a in (a0, a1) for dx in (-0.05, 0.05)]
        m.quad(p[0], p[2], p[3], p[1], None, normal=(0, math.cos((a0 + a1) / 2), math.sin((a0 + a1) / 2)))
        for dx, sign in ((-0.05, -1), (0.05, 1)):
            c = (x + dx, y, z)
            q0 = (x + dx, y + r * math.cos(a0), z + r * math.sin(a0))
            q1 = (x + dx, y + r * math.cos(a1), z + r * math.sin(a1))
            from .mesh import cross, sub
            n = cross(sub(q0, c), sub(q1, c))
            tri = (c, q0, q1) if n[0] * sign > 0 else (c, q1, q0)
            m.triangle(*tri, uvs=[(0.5, 0.5), (0, 0), (1, 0)])
    u = C(cell)
    for i in range(len(m.uvs) - seg * 10, len(m.uvs)):
        m.uvs[i] = ((u[0] + u[2]) / 2, (u[1] + u[3]) / 2)


def stall():
    m = Mesh()
    _box(m, 0, 0, 0, 0.1, 1.4, 3.0, "wood_grey")
    _box(m, 0, 1.4, 0, 0.14, 0.08, 3.0, "wood_dark")
    return m


def trough():
    m = Mesh()
    _box(m, 0, 0, 0, 1.6, 0.45, 0.5, "wood_grey")
    _box(m, 0, 0.4, 0, 1.45, 0.06, 0.35, "water")
    return m


def ladder(h=3.0):
    m = Mesh()
    for sx in (-1, 1):
        _box(m, sx * 0.22, 0, 0, 0.06, h, 0.06, "wood")
    n = int(h / 0.3)
    for i in range(1, n):
        _box(m, 0, i * 0.3, 0, 0.44, 0.04, 0.04, "wood")
    return m


def floor_lamp():
    m = Mesh()
    cylinder(m, (0, 0, 0), 0.18, 0, 0.04, C("brass"), 10)
    cylinder(m, (0, 0, 0), 0.02, 0.04, 1.45, C("brass"), 6)
    cylinder(m, (0, 0, 0), 0.26, 1.35, 1.65, C("lampshade"), 10, caps=False, radius_top=0.16)
    return m


def table_lamp():
    m = Mesh()
    cylinder(m, (0, 0, 0), 0.08, 0, 0.3, C("porcelain"), 8)
    cylinder(m, (0, 0, 0), 0.18, 0.28, 0.5, C("lampshade"), 10, caps=False, radius_top=0.11)
    return m


def ceiling_lamp(drop=0.5):
    """Hangs down from y = 0 (the ceiling) by `drop`."""
    m = Mesh()
    cylinder(m, (0, 0, 0), 0.01, -drop, 0, C("black"), 4, caps=False)
    cylinder(m, (0, 0, 0), 0.32, -drop - 0.18, -drop, C("lampshade"), 12, caps=False, radius_top=0.1)
    return m


def bulb():
    m = Mesh()
    sphere(m, (0, 0, 0), 0.08, C("bulb"), 4, 8)
    return m


def rug(w=2.4, d=1.7, cell="fabric_red"):
    m = Mesh()
    _box(m, 0, 0, 0, w, 0.015, d, cell)
    _box(m, 0, 0.001, 0, w - 0.3, 0.015, d - 0.3, "fabric_cream")
    _box(m, 0, 0.002, 0, w - 0.5, 0.015, d - 0.5, cell)
    return m


def painting_frame(w=0.8, h=1.0):
    """Hangs with its back on the wall at z = 0, centre at y = 0."""
    m = Mesh()
    t = 0.07
    _box(m, 0, -h / 2, 0.02, w, t, 0.05, "frame_gold")
    _box(m, 0, h / 2 - t, 0.02, w, t, 0.05, "frame_gold")
    _box(m, -w / 2 + t / 2, -h / 2, 0.02, t, h, 0.05, "frame_gold")
    _box(m, w / 2 - t / 2, -h / 2, 0.02, t, h, 0.05, "frame_gold")
    _box(m, 0, -h / 2, 0.005, w, h, 0.01, "black")
    return m


def canvas(w=0.68, h=0.88):
    m = Mesh()
    z = 0.025
    m.quad((-w / 2, h / 2, z), (w / 2, h / 2, z), (w / 2, -h / 2, z), (-w / 2, -h / 2, z),
           ((0, 0), (1, 0), (1, 1), (0, 1)), normal=(0, 0, 1))
    return m


def paper_page():
    m = Mesh()
    _box(m, 0, 0, 0, 0.21, 0.004, 0.29, "paper")
    return m


def drawing_sheet(w=0.5, h=0.5):
    m = Mesh()
    z = 0.01
    m.quad((-w / 2, h / 2, z), (w / 2, h / 2, z), (w / 2, -h / 2, z), (-w / 2, -h / 2, z),
           ((0, 0), (1, 0), (1, 1), (0, 1)), normal=(0, 0, 1))
    return m


def cat(fur="fur_black"):
    m = Mesh()
    sphere(m, (0, 0.17, 0), 0.16, C(fur), 5, 8, squash=0.75, stretch_z=1.7)
    sphere(m, (0, 0.32, 0.26), 0.1, C(fur), 5, 8)
    cone(m, (-0.05, 0, 0.27), 0.035, 0.38, 0.46, C(fur), 5)
    cone(m, (0.05, 0, 0.27), 0.035, 0.38, 0.46, C(fur), 5)
    _box(m, -0.035, 0.32, 0.355, 0.025, 0.02, 0.01, "toy_yellow")
    _box(m, 0.035, 0.32, 0.355, 0.025, 0.02, 0.01, "toy_yellow")
    for sx in (-1, 1):
        for sz in (-1, 1):
            _box(m, sx * 0.07, 0, sz * 0.14, 0.05, 0.1, 0.05, fur)
    _box(m, 0, 0.16, -0.42, 0.04, 0.04, 0.22, fur)
    return m


def music_box():
    m = Mesh()
    _box(m, 0, 0, 0, 0.26, 0.14, 0.18, "wood_red")
    _box(m, 0, 0.14, -0.09, 0.26, 0.16, 0.02, "wood_red")
    cylinder(m, (0, 0, 0.0), 0.02, 0.14, 0.2, C("brass"), 6)
    sphere(m, (0, 0.24, 0), 0.04, C("pale"), 4, 6)
    return m


def trunk_chest():
    m = Mesh()
    _box(m, 0, 0, 0, 1.0, 0.5, 0.55, "wood_dark")
    _box(m, 0, 0.5, 0, 1.02, 0.12, 0.57, "wood")
    for x in (-0.4, 0.4):
        _box(m, x, 0, 0, 0.06, 0.63, 0.58, "iron")
    _box(m, 0, 0.4, 0.285, 0.1, 0.12, 0.02, "brass")
    return m


def fuse():
    m = Mesh()
    cylinder(m, (0, 0, 0), 0.03, 0, 0.1, C("porcelain"), 8)
    cylinder(m, (0, 0, 0), 0.032, 0.0, 0.015, C("brass"), 8, caps=False)
    cylinder(m, (0, 0, 0), 0.032, 0.085, 0.1, C("brass"), 8, caps=False)
    return m


def fuse_box():
    m = Mesh()
    _box(m, 0, 0, 0, 0.5, 0.7, 0.18, "iron")
    _box(m, 0, 0.05, 0.091, 0.44, 0.6, 0.01, "steel")
    _box(m, 0.18, 0.3, 0.1, 0.04, 0.1, 0.03, "black")
    _box(m, -0.1, 0.5, 0.1, 0.16, 0.04, 0.01, "toy_yellow")
    return m


def key():
    m = Mesh()
    cylinder(m, (0, 0, -0.04), 0.02, 0, 0.006, C("brass"), 8)
    _box(m, 0, 0, 0.02, 0.012, 0.006, 0.08, "brass")
    _box(m, 0.01, 0, 0.05, 0.02, 0.006, 0.012, "brass")
    return m


def photo_frame():
    m = Mesh()
    _box(m, 0, 0, 0, 0.2, 0.26, 0.02, "frame_gold")
    _box(m, 0, 0.03, 0.011, 0.15, 0.2, 0.005, "paper")
    _box(m, 0, 0, -0.06, 0.03, 0.2, 0.1, "frame_gold")
    return m


def candle():
    m = Mesh()
    cylinder(m, (0, 0, 0), 0.05, 0, 0.02, C("brass"), 8)
    cylinder(m, (0, 0, 0), 0.025, 0.02, 0.22, C("candle"), 8)
    cone(m, (0, 0, 0), 0.012, 0.22, 0.27, C("flame"), 5)
    return m


def toy_bomber():
    """A toy bomber plane with a crocodile's head: the secret."""
    m = Mesh()
    cylinder_z(m, 0, 0.1, 0, 0.06, 0.5, "croc_green")
    _box(m, 0, 0.09, 0.0, 0.7, 0.02, 0.14, "steel")
    _box(m, 0, 0.1, -0.22, 0.24, 0.02, 0.08, "steel")
    _box(m, 0, 0.1, -0.22, 0.02, 0.12, 0.08, "steel")
    _box(m, 0, 0.07, 0.26, 0.09, 0.06, 0.16, "croc_green")
    _box(m, 0, 0.12, 0.29, 0.08, 0.03, 0.12, "croc_green")
    _box(m, -0.03, 0.14, 0.26, 0.02, 0.02, 0.02, "toy_yellow")
    _box(m, 0.03, 0.14, 0.26, 0.02, 0.02, 0.02, "toy_yellow")
    for sx in (-0.22, 0.22):
        _box(m, sx, 0.03, 0.02, 0.05, 0.05, 0.12, "black")
    return m


def cylinder_z(m, x, y, z, r, length, cell):
    seg = 8
    for s in range(seg):
        a0 = 2 * math.pi * s / seg
        a1 = 2 * math.pi * (s + 1) / seg
        p = lambda a, dz: (x + r * math.cos(a), y + r * math.sin(a), z + dz)
        mid = (a0 + a1) / 2
        m.quad(p(a0, -length / 2), p(a1, -length / 2), p(a1, length / 2), p(a0, length / 2),
               [C(cell)[:2]] * 4, normal=(math.cos(mid), math.sin(mid), 0))


def teddy():
    m = Mesh()
    sphere(m, (0, 0.14, 0), 0.12, C("fabric_brown"), 5, 8)
    sphere(m, (0, 0.33, 0), 0.09, C("fabric_brown"), 5, 8)
    sphere(m, (-0.07, 0.41, 0), 0.035, C("fabric_brown"), 3, 6)
    sphere(m, (0.07, 0.41, 0), 0.035, C("fabric_brown"), 3, 6)
    return m


def toy_blocks():
    m = Mesh()
    for i, (x, z, cell) in enumerate([(0, 0, "toy_red"), (0.13, 0.02, "toy_yellow"), (0.06, 0.11, "fabric_blue"),
                                      (0.05, 0.04, "wood_green")]):
        y = 0.12 if i == 3 else 0
        _box(m, x, y, z, 0.12, 0.12, 0.12, cell)
    return m


def crib_bed():
    return bed(1.0, 1.8, "fabric_pink")


def bathtub():
    m = Mesh()
    _box(m, 0, 0, 0, 0.8, 0.55, 1.7, "porcelain")
    _box(m, 0, 0.5, 0, 0.6, 0.06, 1.5, "water")
    return m


def clock():
    """A grandfather clock."""
    m = Mesh()
    _box(m, 0, 0, 0, 0.5, 2.0, 0.3, "wood_dark")
    _box(m, 0, 1.45, 0.151, 0.36, 0.36, 0.01, "paper")
    _box(m, 0, 1.62, 0.16, 0.02, 0.14, 0.01, "black")
    _box(m, 0, 0.5, 0.151, 0.2, 0.7, 0.01, "glass")
    cylinder(m, (0, 0, 0.16), 0.06, 0.45, 0.47, C("brass"), 8)
    return m


# ---- outdoors ----

def tree(height=7.0, kind="pine"):
    m = Mesh()
    cylinder(m, (0, 0, 0), 0.22, 0, height * 0.45, C("bark"), 8, caps=False, radius_top=0.14)
    if kind == "pine":
        for i in range(4):
            y0 = height * (0.25 + i * 0.17)
            cone(m, (0, 0, 0), height * (0.28 - i * 0.05), y0, y0 + height * 0.32, C("pine"), 9)
    else:
        sphere(m, (0, height * 0.62, 0), height * 0.3, C("leaves"), 5, 9, squash=0.85)
        sphere(m, (height * 0.12, height * 0.5, height * 0.08), height * 0.2, C("leaves"), 4, 8)
    return m


def dead_tree(height=6.0):
    m = Mesh()
    cylinder(m, (0, 0, 0), 0.25, 0, height, C("bark"), 8, caps=False, radius_top=0.05)
    for i, (ang, y) in enumerate([(20, 0.5), (140, 0.62), (260, 0.72), (320, 0.55)]):
        a = math.radians(ang)
        length = height * 0.35
        x1, z1 = math.cos(a) * length, math.sin(a) * length
        y0 = height * y
        seg = Mesh()
        box(seg, (-0.05, 0, -0.05), (0.05, length, 0.05), C("bark"))
        # lean the branch outward by shearing its upper vertices
        for k, p in enumerate(seg.positions):
            t = p[1] / length
            seg.positions[k] = (p[0] + x1 * t, y0 + p[1] * 0.5, p[2] + z1 * t)
        m.append(seg)
    return m


def bush(r=0.8):
    m = Mesh()
    sphere(m, (0, r * 0.6, 0), r, C("leaves"), 4, 8, squash=0.7)
    return m


def fence_run(length, height=1.3, post_every=2.5):
    """Posts and two rails from x = 0 to x = length along +x."""
    m = Mesh()
    n = max(1, int(round(length / post_every)))
    for i in range(n + 1):
        x = i * length / n
        _box(m, x, 0, 0, 0.12, height, 0.12, "wood_grey")
    for y in (0.45, height - 0.25):
        box(m, (0, y, -0.03), (length, y + 0.1, 0.03), C("wood_grey"))
    for i in range(int(length / 0.25)):
        x = i * 0.25 + 0.12
        _box(m, x, 0.1, 0.05, 0.09, height - 0.2 + 0.08 * ((i * 7) % 3 - 1), 0.02, "wood_grey")
    return m


def gate_leaf(width=1.5, height=1.4):
    m = Mesh()
    for x in (0.05, width - 0.05):
        _box(m, x, 0, 0, 0.08, height, 0.08, "iron")
    for y in (0.1, height / 2, height - 0.08):
        box(m, (0, y, -0.03), (width, y + 0.06, 0.03), C("iron"))
    for i in range(1, int(width / 0.15)):
        _box(m, i * 0.15, 0.1, 0, 0.03, height - 0.1, 0.03, "iron")
    return m


def lamp_post(h=3.2):
    m = Mesh()
    cylinder(m, (0, 0, 0), 0.12, 0, 0.3, C("iron"), 8)
    cylinder(m, (0, 0, 0), 0.06, 0.3, h, C("iron"), 8)
    box(m, (-0.16, h, -0.16), (0.16, h + 0.05, 0.16), C("iron"))
    box(m, (-0.14, h + 0.05, -0.14), (0.14, h + 0.35, 0.14), C("glass"))
    cone(m, (0, 0, 0), 0.24, h + 0.35, h + 0.55, C("iron"), 4)
    return m


def well():
    m = Mesh()
    seg = 14
    for s in range(seg):
        a = 2 * math.pi * s / seg
        x, z = math.cos(a) * 0.85, math.sin(a) * 0.85
        stone = Mesh()
        box(stone, (-0.22, 0, -0.13), (0.22, 0.8, 0.13), C("stone"))
        m.append(stone, offset=(x, 0, z), yaw=-math.degrees(a) + 90)
    box(m, (-0.7, 0.05, -0.7), (0.7, 0.1, 0.7), C("water"))
    for sx in (-1, 1):
        box(m, (sx * 1.0 - 0.06, 0, -0.06), (sx * 1.0 + 0.06, 2.3, 0.06), C("wood_dark"))
    box(m, (-1.1, 1.8, -0.04), (1.1, 1.88, 0.04), C("wood_dark"))
    roof = Mesh()
    roof.quad((-1.3, 2.2, 0), (1.3, 2.2, 0), (1.3, 1.9, 0.9), (-1.3, 1.9, 0.9), None, normal=(0, 1, 0.3))
    roof.quad((1.3, 2.2, 0), (-1.3, 2.2, 0), (-1.3, 1.9, -0.9), (1.3, 1.9, -0.9), None, normal=(0, 1, -0.3))
    cell = C("wood_dark")
    roof.uvs = [((cell[0] + cell[2]) / 2, (cell[1] + cell[3]) / 2)] * len(roof.positions)
    m.append(roof)
    cylinder(m, (0.3, 0, 0), 0.12, 1.2, 1.45, C("wood"), 8)  # the bucket on the rim
    return m


def car():
    m = Mesh()
    _box(m, 0, 0.3, 0, 1.8, 0.65, 4.3, "car_blue")
    _box(m, 0, 0.95, -0.2, 1.6, 0.55, 2.2, "car_blue")
    _box(m, 0, 1.0, -0.2, 1.62, 0.42, 2.0, "screen")
    for sx in (-1, 1):
        for sz in (-1, 1):
            cylinder_x(m, sx * 0.85, 0.33, sz * 1.35, 0.33, "rubber")
    _box(m, -0.6, 0.6, 2.151, 0.3, 0.15, 0.01, "bulb")
    _box(m, 0.6, 0.6, 2.151, 0.3, 0.15, 0.01, "bulb")
    return m


def mailbox():
    m = Mesh()
    _box(m, 0, 0, 0, 0.08, 1.1, 0.08, "wood_dark")
    _box(m, 0, 1.1, 0, 0.25, 0.25, 0.45, "mailbox")
    return m


def bench():
    m = Mesh()
    _box(m, 0, 0.42, 0, 1.6, 0.06, 0.4, "wood")
    _box(m, 0, 0.55, -0.2, 1.6, 0.4, 0.05, "wood")
    for sx in (-1, 1):
        _box(m, sx * 0.7, 0, 0, 0.06, 0.42, 0.38, "iron")
    return m


def woodpile():
    m = Mesh()
    for row in range(4):
        for i in range(6 - row):
            x = -0.75 + i * 0.27 + row * 0.13
            cylinder_z(m, x, 0.13 + row * 0.22, 0, 0.12, 1.0, "wood")
    return m


def clothesline():
    m = Mesh()
    for x in (-2.5, 2.5):
        _box(m, x, 0, 0, 0.08, 2.0, 0.08, "wood_dark")
    box(m, (-2.5, 1.9, -0.005), (2.5, 1.91, 0.005), C("rope"))
    for i, cell in enumerate(["white", "fabric_blue", "white", "fabric_pink"]):
        x = -1.8 + i * 1.1
        box(m, (x - 0.3, 1.1, -0.01), (x + 0.3, 1.9, 0.01), C(cell))
    return m


def pot_plant(r=0.18, h=0.25):
    m = Mesh()
    cylinder(m, (0, 0, 0), r * 0.75, 0, h, C("terracotta"), 8, radius_top=r)
    sphere(m, (0, h + r * 0.6, 0), r * 1.2, C("leaves"), 4, 7)
    return m


def planting_table(length=3.0):
    m = table(length, 0.8, 0.8, "wood_grey")
    for i in range(int(length / 0.5)):
        pot = pot_plant(0.12 + 0.03 * (i % 2), 0.18)
        m.append(pot, offset=(-length / 2 + 0.25 + i * 0.5, 0.8, 0.1 * ((i % 3) - 1)))
    return m


def door_panel(w=1.5, h=2.3, cell="wood"):
    """A door leaf from its hinge at x = 0 to x = w, seen from +z."""
    m = Mesh()
    _box(m, w / 2, 0, 0, w, h, 0.05, cell)
    for y0 in (0.2, h * 0.55):
        _box(m, w / 2, y0, 0.026, w * 0.7, h * 0.32, 0.01, "wood_dark")
    _box(m, w - 0.12, 1.0, 0.04, 0.04, 0.04, 0.06, "brass")
    return m


def enemy_marker():
    """Stand-in for the enemy's spot in screenshots: a tall thin pale figure (the enemy brings its own)."""
    m = Mesh()
    cylinder(m, (0, 0, 0), 0.18, 0, 1.6, C("black"), 8, radius_top=0.22)
    sphere(m, (0, 1.85, 0), 0.17, C("pale"), 5, 8, squash=1.3)
    return m


# kind -> (builder, collider (size x, y, z) centred over the origin or None)
PROPS = {
    "table": (table, (1.6, 0.76, 0.9)),
    "kitchen_table": (lambda: table(1.8, 1.0, 0.76, "wood_light"), (1.8, 0.76, 1.0)),
    "dining_table": (lambda: table(2.4, 1.1, 0.76, "wood_dark"), (2.4, 0.76, 1.1)),
    "side_table": (lambda: table(0.6, 0.5, 0.6, "wood_dark"), (0.6, 0.6, 0.5)),
    "chair": (chair, (0.5, 0.95, 0.5)),
    "kitchen_chair": (lambda: chair("wood_light", "wood_light"), (0.5, 0.95, 0.5)),
    "bed": (bed, (1.56, 1.1, 2.1)),
    "child_bed": (crib_bed, (1.06, 1.1, 1.8)),
    "guest_bed": (lambda: bed(1.2, 2.0, "fabric_blue"), (1.26, 1.1, 2.0)),
    "wardrobe": (wardrobe, (1.2, 2.0, 0.6)),
    "bookshelf": (bookshelf, (1.2, 2.0, 0.35)),
    "dresser": (dresser, (1.1, 0.9, 0.5)),
    "desk": (desk, (1.3, 0.76, 0.7)),
    "sofa": (sofa, (2.0, 0.87, 0.9)),
    "armchair": (armchair, (0.95, 0.87, 0.9)),
    "rocking_chair": (rocking_chair, (0.5, 1.25, 0.8)),
    "fireplace": (fireplace, (2.0, 2.9, 0.6)),
    "counter": (counter, (2.44, 0.91, 0.64)),
    "stove": (stove, (0.7, 1.15, 0.62)),
    "fridge": (fridge, (0.75, 1.8, 0.7)),
    "sink": (sink_cabinet, (1.24, 0.91, 0.64)),
    "wall_shelf": (wall_shelf, None),
    "crate": (crate, (0.82, 0.8, 0.82)),
    "crate_small": (lambda: crate(0.5, "wood"), (0.52, 0.5, 0.52)),
    "barrel": (barrel, (0.68, 0.9, 0.68)),
    "hay_bale": (hay_bale, (1.1, 0.5, 0.55)),
    "workbench": (workbench, (2.0, 0.9, 0.8)),
    "metal_shelf": (metal_shelf, (1.2, 1.9, 0.4)),
    "cart": (cart, (1.6, 1.05, 2.2)),
    "stall": (stall, (0.14, 1.48, 3.0)),
    "trough": (trough, (1.6, 0.45, 0.5)),
    "ladder": (ladder, None),
    "floor_lamp": (floor_lamp, (0.36, 1.65, 0.36)),
    "table_lamp": (table_lamp, None),
    "ceiling_lamp": (ceiling_lamp, None),
    "bulb": (bulb, None),
    "rug": (rug, None),
    "rug_blue": (lambda: rug(2.0, 1.4, "fabric_blue"), None),
    "painting_frame": (painting_frame, None),
    "canvas": (canvas, None),
    "page": (paper_page, None),
    "drawing": (drawing_sheet, None),
    "cat_black": (lambda: cat("fur_black"), None),
    "cat_orange": (lambda: cat("fur_orange"), None),
    "cat_grey": (lambda: cat("fur_grey"), None),
    "music_box": (music_box, None),
    "trunk": (trunk_chest, (1.02, 0.62, 0.57)),
    "fuse": (fuse, None),
    "fuse_box": (fuse_box, None),
    "key": (key, None),
    "photo": (photo_frame, None),
    "candle": (candle, None),
    "toy_bomber": (toy_bomber, None),
    "teddy": (teddy, None),
    "toy_blocks": (toy_blocks, None),
    "bathtub": (bathtub, (0.8, 0.55, 1.7)),
    "clock": (clock, (0.5, 2.0, 0.3)),
    "tree_pine": (lambda: tree(8.0, "pine"), (0.5, 3.0, 0.5)),
    "tree_oak": (lambda: tree(7.0, "oak"), (0.5, 3.0, 0.5)),
    "tree_dead": (dead_tree, (0.5, 3.0, 0.5)),
    "bush": (bush, None),
    "gate_leaf": (gate_leaf, None),
    "lamp_post": (lamp_post, (0.3, 3.0, 0.3)),
    "well": (well, (2.0, 0.8, 2.0)),
    "car": (car, (1.8, 1.5, 4.3)),
    "mailbox": (mailbox, (0.3, 1.35, 0.45)),
    "bench": (bench, (1.6, 0.95, 0.45)),
    "woodpile": (woodpile, (1.7, 0.9, 1.0)),
    "clothesline": (clothesline, None),
    "pot_plant": (pot_plant, None),
    "planting_table": (planting_table, (3.0, 0.8, 0.8)),
    "door": (door_panel, None),
    "enemy_marker": (enemy_marker, None),
}
