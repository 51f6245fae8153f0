"""Turns the layout into meshes (content/meshes/level, content/meshes/props) and the scene template
content/templates/level.json: one "Level" object with the buildings, the yard, the lights, the
colliders the navigation mesh is baked from, and named spots for the story."""
import json
import math
import os

from . import layout as L
from .mesh import Mesh, box, rot_y
from .props import PROPS
from .textures import atlas_cell
from .visibility import front_face, mark_front_yard, visibility_object
from .zones import FACADES, OUTSIDE, Zones

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
TEXTURE_DIR = "textures/level"
MESH_DIR = "meshes/level"
PROP_DIR = "meshes/props"

WALL_TEXTURE_SPAN = 2.0   # metres of wall one texture width covers
FLOOR_TEXTURE_SPAN = 2.0  # metres of floor one texture covers
VISIBILITY_HEIGHT = 14.0  # metres: above this (over the roofs) the camera stands in no zone and sees all
GLASS_COLOUR = [0.75, 0.85, 0.9, 0.28]
# A glass wall's single pane covers as its two faces (inside and out) did: 1 - (1 - 0.28)^2.
GLASS_WALL_COLOUR = GLASS_COLOUR[:3] + [round(1 - (1 - GLASS_COLOUR[3]) ** 2, 4)]


def r3(v):
    return [round(float(x), 4) for x in v]


class Writer:
    """Collects the meshes written and the template's objects."""

    def __init__(self):
        self.meshes_written = []
        self.props_written = set()
        self.bounds = {}  # mesh path -> (lo, hi) in the mesh's own axes, metres

    def mesh(self, mesh, name):
        rel = "%s/%s.glb" % (MESH_DIR, name)
        mesh.write_glb(os.path.join(CONTENT, rel))
        self.meshes_written.append(rel)
        self.bounds[rel] = mesh.bounds()
        return rel

    def prop_mesh(self, kind):
        rel = "%s/%s.glb" % (PROP_DIR, kind)
        if kind not in self.props_written:
            mesh = PROPS[kind][0]()
            mesh.write_glb(os.path.join(CONTENT, rel))
            self.props_written.add(kind)
            self.bounds[rel] = mesh.bounds()
        return rel


class ByRoom:
    """Meshes kept apart by the room they face, so each is lit by that room's lamps (and the yard's)
    only; a building with glass walls keeps one."""

    def __init__(self, single=False):
        self.single = single
        self.meshes = {}

    def get(self, room):
        key = None if self.single or room is None else room.name
        return self.meshes.setdefault(key, Mesh())

    def empty(self):
        return all(m.empty() for m in self.meshes.values())


def renderer(mesh_path, texture, colour=(1, 1, 1, 1), emission=None):
    c = {"type": "MeshRenderer", "mesh": mesh_path, "color": list(colour)}
    if texture:
        c["albedoTexture"] = "%s/%s.png" % (TEXTURE_DIR, texture)
    if emission:
        c["emissionColor"] = list(emission[0]) + [1]
        c["emissionIntensity"] = emission[1]
    return c


def box_collider_object(name, lo, hi, yaw=0.0):
    centre = [(lo[i] + hi[i]) / 2 for i in range(3)]
    size = [hi[i] - lo[i] for i in range(3)]
    o = {"name": name, "position": r3(centre), "components": [{"type": "BoxCollider", "size": r3(size)}]}
    if yaw:
        o["rotation"] = [0, round(yaw, 3), 0]
    return o


def subtract_rect(rect, hole):
    """Axis-aligned rect minus a hole inside it: up to four rects."""
    x0, z0, x1, z1 = rect
    hx0, hz0, hx1, hz1 = max(hole[0], x0), max(hole[1], z0), min(hole[2], x1), min(hole[3], z1)
    if hx0 >= hx1 or hz0 >= hz1:
        return [rect]
    out = []
    if hz0 > z0:
        out.append((x0, z0, x1, hz0))
    if hz1 < z1:
        out.append((x0, hz1, x1, z1))
    if hx0 > x0:
        out.append((x0, hz0, hx0, hz1))
    if hx1 < x1:
        out.append((hx1, hz0, x1, hz1))
    return out


def rects_minus(rect, holes):
    rects = [rect]
    for h in holes:
        rects = [piece for r in rects for piece in subtract_rect(r, h)]
    return rects


def horizontal_quad(mesh, rect, y, up, span=FLOOR_TEXTURE_SPAN):
    x0, z0, x1, z1 = rect
    uv = lambda x, z: (x / span, -z / span)
    pts = [(x0, y, z1), (x1, y, z1), (x1, y, z0), (x0, y, z0)]
    mesh.quad(*pts, [uv(p[0], p[2]) for p in pts], normal=(0, 1 if up else -1, 0))


# ---------------------------------------------------------------- buildings

class Room:
    def __init__(self, building, storey, name, plan, multi_storey):
        self.building = building
        self.storey = storey
        self.name = name
        self.rect = plan["rect"]
        self.floor = plan["floor"]
        self.walls_texture = plan["walls"]
        self.ceiling = plan["ceiling"]
        self.floor_holes = plan.get("floor_holes", [])
        self.ceiling_holes = plan.get("ceiling_holes", [])
        self.y = storey["y"]
        self.height = storey["height"]
        self.path_parts = [building["name"], storey["name"], name] if multi_storey else [building["name"]]
        self.walls_mesh = Mesh()
        self.object = None  # the room's template object

    def contains(self, x, z, y):
        x0, z0, x1, z1 = self.rect
        return x0 < x < x1 and z0 < z < z1 and self.y - 0.01 <= y <= self.y + self.height + 0.01


def wall_top(building, storey_index):
    storeys = building["storeys"]
    if storey_index + 1 < len(storeys):
        return storeys[storey_index + 1]["y"]
    return storeys[storey_index]["y"] + storeys[storey_index]["height"]


def build_walls(building, storey_index, rooms, exterior, windows, trim, colliders, panes):
    storey = building["storeys"][storey_index]
    y0 = storey["y"]
    top = wall_top(building, storey_index)
    glass_walls = building.get("glass", False)
    h = L.T / 2
    for wi, (axis, fixed, a, b, openings) in enumerate(storey["walls"]):
        a, b = a - h, b + h

        def point(s, y, off):
            return (s, y, fixed + off) if axis == "x" else (fixed + off, y, s)

        # collision: doors cut the wall, windows do not
        doors = sorted([o for o in openings if o[2] == 0], key=lambda o: o[0])
        cursor = a
        pieces = []
        for c, w, sill, otop in doors:
            pieces.append((cursor, c - w / 2, y0, top))
            pieces.append((c - w / 2, c + w / 2, y0 + otop, top))
            cursor = c + w / 2
        pieces.append((cursor, b, y0, top))
        for k, (s, e, ya, yb) in enumerate(pieces):
            if e - s < 1e-3 or yb - ya < 1e-3:
                continue
            lo, hi = point(s, ya, -h), point(e, yb, h)
            lo, hi = [min(lo[i], hi[i]) for i in range(3)], [max(lo[i], hi[i]) for i in range(3)]
            colliders.append(box_collider_object("%s %s Wall %d.%d" % (building["name"], storey["name"], wi + 1, k + 1), lo, hi))

        # faces: split at openings and at room edges along the wall
        cuts = {a, b}
        for c, w, _, _ in openings:
            cuts |= {c - w / 2, c + w / 2}
        for room in rooms:
            x0, z0, x1, z1 = room.rect
            for v in ((x0, x1) if axis == "x" else (z0, z1)):
                if a < v < b:
                    cuts.add(v)
        cuts = sorted(cuts)
        for s, e in zip(cuts, cuts[1:]):
            mid = (s + e) / 2
            opening = next((o for o in openings if o[0] - o[1] / 2 - 1e-6 <= mid <= o[0] + o[1] / 2 + 1e-6), None)
            bands = [(y0, top)]
            if opening:
                c, w, sill, otop = opening
                bands = ([(y0, y0 + sill)] if sill > 0 else []) + [(y0 + otop, top)]
            # A glass wall is one pane in the wall's middle, seen from both sides: its two faces would
            # be two blended layers over the whole view for the look of one (panes' colour is the
            # two layers' together).
            for side in ((1,) if glass_walls else (1, -1)):
                probe = point(mid, y0 + 0.5, side * (h + 0.05))
                room = next((r for r in rooms if r.contains(probe[0], probe[2], probe[1])), None)
                outward = (0, 0, side) if axis == "x" else (side, 0, 0)
                for ya, yb in bands:
                    if room:
                        ceiling = room.y + room.height
                        yb2 = min(yb, ceiling)
                        if yb2 - ya < 1e-3:
                            continue
                        target = room.walls_mesh
                        uvv = lambda y, r=room: (r.y + r.height - y) / r.height
                    else:
                        yb2 = yb
                        target = windows.get(None) if glass_walls else exterior
                        uvv = lambda y: -y / WALL_TEXTURE_SPAN
                    off = side * h
                    if glass_walls:
                        target, off = panes.get(room), 0.0
                    pts = [point(s, yb2, off), point(e, yb2, off), point(e, ya, off), point(s, ya, off)]
                    uvs = [(s / WALL_TEXTURE_SPAN, uvv(yb2)), (e / WALL_TEXTURE_SPAN, uvv(yb2)),
                           (e / WALL_TEXTURE_SPAN, uvv(ya)), (s / WALL_TEXTURE_SPAN, uvv(ya))]
                    target.quad(*pts, uvs, normal=outward)
                    if glass_walls:
                        target.quad(*pts, uvs, normal=(-outward[0], 0, -outward[2]))
        # jambs, lintel undersides, sills; glass and frames in windows
        for c, w, sill, otop in openings:
            probe_rooms = [next((r for r in rooms if r.contains(*(lambda p: (p[0], p[2], p[1]))(point(c, y0 + 0.5, sd * (h + 0.05))))), None)
                           for sd in (1, -1)]
            room = probe_rooms[0] or probe_rooms[1]
            target = windows.get(room) if glass_walls else (room.walls_mesh if room else exterior)
            ya, yb = y0 + sill, y0 + otop
            span = WALL_TEXTURE_SPAN
            for s, direction in ((c - w / 2, 1), (c + w / 2, -1)):
                n = (direction, 0, 0) if axis == "x" else (0, 0, direction)
                pts = [point(s, yb, -h), point(s, yb, h), point(s, ya, h), point(s, ya, -h)]
                target.quad(*pts, [(0, 0.1), (0.1, 0.1), (0.1, 0.9), (0, 0.9)], normal=n)
            for y, up in ((yb, False), (ya, True)):
                if up and sill == 0:
                    continue
                pts = [point(c - w / 2, y, -h), point(c + w / 2, y, -h), point(c + w / 2, y, h), point(c - w / 2, y, h)]
                target.quad(*pts, [(0, 0.5), (w / span, 0.5), (w / span, 0.52), (0, 0.52)], normal=(0, 1 if up else -1, 0))
            if sill > 0:
                # the glass, seen from both sides, and a cross of glazing bars
                g = [point(c - w / 2, yb, 0), point(c + w / 2, yb, 0), point(c + w / 2, ya, 0), point(c - w / 2, ya, 0)]
                uvs = [(0, 0), (1, 0), (1, 1), (0, 1)]
                normal = (0, 0, 1) if axis == "x" else (1, 0, 0)
                windows.get(room).quad(*g, uvs, normal=normal)
                windows.get(room).quad(*g, uvs, normal=(-normal[0], 0, -normal[2]))
                cell = atlas_cell("wood_white")
                bars = [(c - 0.03, c + 0.03, ya, yb), (c - w / 2, c + w / 2, (ya + yb) / 2 - 0.03, (ya + yb) / 2 + 0.03)]
                for s0, s1, b0, b1 in bars:
                    lo, hi = point(s0, b0, -0.03), point(s1, b1, 0.03)
                    box(trim.get(room), [min(lo[i], hi[i]) for i in range(3)], [max(lo[i], hi[i]) for i in range(3)], cell)


def record_openings(zones, building, storey_index, rooms, rooms_below):
    """The storey's doorways and windows, the stairwell down to the storey below, and glass walls,
    as openings between the zones on their two sides."""
    storey = building["storeys"][storey_index]
    y0 = storey["y"]
    h = L.T / 2
    for axis, fixed, a, b, openings in storey["walls"]:
        def point(s, y, off):
            return (s, y, fixed + off) if axis == "x" else (fixed + off, y, s)
        for c, w, sill, top in openings:
            sides = []
            for sd in (1, -1):
                probe = point(c, y0 + 0.5, sd * (h + 0.05))
                sides.append(next((r for r in rooms if r.contains(probe[0], probe[2], probe[1])), None))
            lo, hi = point(c - w / 2, y0 + sill, 0), point(c + w / 2, y0 + top, 0)
            zones.add_opening([min(lo[i], hi[i]) for i in range(3)], [max(lo[i], hi[i]) for i in range(3)], *sides)
    for room in rooms:
        for hx0, hz0, hx1, hz1 in room.floor_holes:
            cx, cz = (hx0 + hx1) / 2, (hz0 + hz1) / 2
            below = next((r for r in rooms_below if r.contains(cx, cz, r.y + 0.5)), None)
            zones.add_opening((hx0, room.y, hz0), (hx1, room.y, hz1), room, below)
        if building.get("glass"):
            # every face of the room's box but the floor is glass, up to the roof's ridge
            x0, z0, x1, z1 = room.rect
            y0, top = room.y, building["roof"]["ridge"]
            for lo, hi in (((x0, y0, z0), (x0, top, z1)), ((x1, y0, z0), (x1, top, z1)), ((x0, y0, z0), (x1, top, z0)),
                           ((x0, y0, z1), (x1, top, z1)), ((x0, top, z0), (x1, top, z1))):
                zones.add_opening(lo, hi, room, None)


def rooms_at(rooms, x, z, y):
    return [r for r in rooms if r.contains(x, z, y)]


def build_roof(plan, outer, inner, glass):
    x0, z0, x1, z1 = plan["x0"], plan["z0"], plan["x1"], plan["z1"]
    eave, ridge = plan["eave"], plan["ridge"]
    span = WALL_TEXTURE_SPAN
    if plan["ridge_along"] == "x":
        zm = (z0 + z1) / 2
        slopes = [((x0, eave, z0), (x1, eave, z0), (x1, ridge, zm), (x0, ridge, zm)),
                  ((x1, eave, z1), (x0, eave, z1), (x0, ridge, zm), (x1, ridge, zm))]
        gables = [((x0, eave, z0), (x0, eave, z1), (x0, ridge, zm), (-1, 0, 0)),
                  ((x1, eave, z1), (x1, eave, z0), (x1, ridge, zm), (1, 0, 0))]
    else:
        xm = (x0 + x1) / 2
        slopes = [((x0, eave, z1), (x0, eave, z0), (xm, ridge, z0), (xm, ridge, z1)),
                  ((x1, eave, z0), (x1, eave, z1), (xm, ridge, z1), (xm, ridge, z0))]
        gables = [((x1, eave, z0), (x0, eave, z0), (xm, ridge, z0), (0, 0, -1)),
                  ((x0, eave, z1), (x1, eave, z1), (xm, ridge, z1), (0, 0, 1))]
    for quad in slopes:
        a, b, c, d = quad
        length = math.dist(a, d)
        width = math.dist(a, b)
        uvs = [(0, length / span), (width / span, length / span), (width / span, 0), (0, 0)]
        up = (0, 1, 0)
        target = glass if plan.get("glass") else outer
        target.quad(a, b, c, d, uvs, normal=_up_normal(a, b, c))
        if inner is not None or plan.get("glass"):
            (glass if plan.get("glass") else inner).quad(a, b, c, d, uvs, normal=_neg(_up_normal(a, b, c)))
    for a, b, c, n in gables:
        width = math.dist(a, b)
        uvs = [(0, 0), (width / span, 0), (width / span / 2, -(ridge - eave) / span)]
        target = glass if plan.get("glass") else outer
        _tri(target, a, b, c, uvs, n)
        if inner is not None:
            _tri(inner, a, b, c, uvs, _neg(n))
        if plan.get("glass"):
            _tri(glass, a, b, c, uvs, _neg(n))


def _neg(n):
    return (-n[0], -n[1], -n[2])


def _up_normal(a, b, c):
    from .mesh import cross, norm, sub
    n = norm(cross(sub(b, a), sub(c, a)))
    return n if n[1] > 0 else _neg(n)


def _tri(mesh, a, b, c, uvs, n):
    from .mesh import cross, dot, sub
    if dot(cross(sub(b, a), sub(c, a)), n) < 0:
        b, c = c, b
        uvs = [uvs[0], uvs[2], uvs[1]]
    mesh.triangle(a, b, c, uvs)


def stairs_objects(w):
    s = L.STAIRS
    x0, x1, z0, z1, y0, y1, n = s["x0"], s["x1"], s["z0"], s["z1"], s["y0"], s["y1"], s["steps"]
    mesh = Mesh()
    cell = atlas_cell("wood_dark")
    tread = atlas_cell("wood")
    rise, run = (y1 - y0) / n, (z1 - z0) / n
    for i in range(n):
        za, ya = z0 + i * run, y0 + (i + 1) * rise
        box(mesh, (x0, y0, za), (x1, ya, za + run), tread if i % 2 == 0 else cell, faces=("+y", "-z", "-x"))
    # the balustrade along the open side
    for i in range(0, n + 1, 3):
        z = z0 + i * run
        y = y0 + i * rise
        box(mesh, (x0 - 0.04, y, z - 0.02), (x0 + 0.04, y + 1.0, z + 0.06), cell)
    length = math.dist((z0, y0), (z1, y1))
    rail = Mesh()
    box(rail, (-0.05, -0.04, 0), (0.05, 0.04, length), cell)
    angle = math.atan2(y1 - y0, z1 - z0)
    for i, p in enumerate(rail.positions):
        zz, yy = p[2] * math.cos(angle) - p[1] * math.sin(angle), p[2] * math.sin(angle) + p[1] * math.cos(angle)
        rail.positions[i] = (p[0] + x0, y0 + 1.0 + yy, z0 + zz)
    mesh.append(rail)
    # the banister keeps walkers off the stairs' open edge, where the railing upstairs would catch
    # their shoulders as they come up
    slope = math.degrees(math.atan2(y1 - y0, z1 - z0))
    # (it stops 0.8 m short of the top, where the railing upstairs takes over, so it never stands
    # above the upper floor)
    cut = 0.8
    mid = (length - cut) / 2 / length
    banister = {"name": "Banister",
                "position": r3((x0, y0 + (y1 - y0) * mid + 0.5, z0 + (z1 - z0) * mid)), "rotation": [round(-slope, 3), 0, 0],
                "components": [{"type": "BoxCollider", "size": r3((0.1, 1.0, length - cut))}]}
    # the wedge the player walks on: a solid prism under the treads
    verts = [[x0, y0, z0], [x1, y0, z0], [x1, y1, z1], [x0, y1, z1], [x0, y0, z1], [x1, y0, z1]]
    tris = [0, 3, 2, 0, 2, 1,   # slope (faces up and back toward -z)
            4, 5, 2, 4, 2, 3,   # back wall at z1
            0, 4, 3,            # west side
            1, 2, 5,            # east side
            0, 1, 5, 0, 5, 4]   # bottom
    return {"name": "Stairs", "components": [renderer(w.mesh(mesh, "house_stairs"), "props_atlas"),
                                             {"type": "MeshCollider", "vertices": [r3(v) for v in verts], "indices": tris}],
            "children": [banister]}


def railing_objects(w):
    mesh = Mesh()
    cell = atlas_cell("wood_dark")
    y = L.HOUSE["storeys"][1]["y"]
    colliders = []
    for i, (x0, z0, x1, z1) in enumerate(L.RAILINGS):
        length = math.dist((x0, z0), (x1, z1))
        posts = max(1, int(length / 0.6))
        for k in range(posts + 1):
            t = k / posts
            x, z = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
            box(mesh, (x - 0.03, y, z - 0.03), (x + 0.03, y + 0.95, z + 0.03), cell)
        lo = (min(x0, x1) - 0.05, y + 0.95, min(z0, z1) - 0.05)
        hi = (max(x0, x1) + 0.05, y + 1.02, max(z0, z1) + 0.05)
        box(mesh, lo, hi, cell)
        colliders.append(box_collider_object("Railing %d" % (i + 1), (lo[0], y, lo[2]), (hi[0], y + 1.0, hi[2])))
    return {"name": "Railing", "components": [renderer(w.mesh(mesh, "house_railing"), "props_atlas")], "children": colliders}


def door_object(w, plan):
    name, building, x, z, axis, width, height, state, hinge, swing = plan[:10]
    y = plan[10] if len(plan) > 10 else 0.0
    kind = "door"
    leaf = PROPS[kind][0](width - 0.04, height - 0.02, "wood_white" if building == "House" else "wood_grey")
    rel = w.mesh(leaf, "door_%s" % name.lower())
    # The closed leaf fills the opening; the hinge is at the opening's left end (seen from +z/+x).
    wall_yaw = 0 if axis == "x" else 90
    hx, hz = (x - width / 2 + 0.02, z) if axis == "x" else (x, z + width / 2 - 0.02)
    closed = {
        "name": "Closed",
        "active": state == "closed",
        "position": r3((hx, y, hz)),
        "rotation": [0, wall_yaw, 0],
        "components": [renderer(rel, "props_atlas"), {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                       {"type": "BoxCollider", "center": r3((width / 2, height / 2, 0)), "size": r3((width, height, 0.1))}],
    }
    opened = {
        "name": "Open",
        "active": state == "open",
        "position": r3((hx, y, hz)),
        "rotation": [0, wall_yaw + 95 * swing, 0],
        "components": [renderer(rel, "props_atlas")],
    }
    return {"name": name, "position": r3((x, y, z)), "children": [_relative(closed, (x, y, z)), _relative(opened, (x, y, z))]}


def _relative(obj, origin):
    p = obj["position"]
    obj["position"] = r3((p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]))
    return obj


def furniture_objects(w, room_key, items, floor_y, mesh_name):
    merged = Mesh()
    children = []
    counts = {}
    for item in items:
        kind, name, x, z, yaw = item[:5]
        y = floor_y + (item[5] if len(item) > 5 else 0.0)
        builder, collider = PROPS[kind]
        merged.append(builder(), offset=(x, y, z), yaw=yaw)
        if collider or name:
            counts[kind] = counts.get(kind, 0) + 1
            obj = {"name": name or "%s %d" % (kind.replace("_", " ").title(), counts[kind]),
                   "position": r3((x, y, z)), "rotation": [0, yaw, 0]}
            if collider:
                obj["components"] = [{"type": "BoxCollider", "center": r3((0, collider[1] / 2, 0)), "size": r3(collider)}]
            children.append(obj)
    obj = {"name": "Furniture", "components": [renderer(w.mesh(merged, mesh_name), "props_atlas")]}
    if children:
        obj["children"] = children
    return obj


def story_prop_object(w, kind, name, x, y, z, yaw):
    rel = w.prop_mesh(kind)
    o = {"name": name, "position": r3((x, y, z)), "rotation": [0, yaw, 0], "components": [renderer(rel, "props_atlas")]}
    if kind == "drawing":
        o["components"] = [renderer(rel, "drawing")]
    return o


def painting_object(w, name, texture, x, y, z, yaw):
    return {"name": name, "position": r3((x, y, z)), "rotation": [0, yaw, 0],
            "components": [renderer(w.prop_mesh("painting_frame"), "props_atlas")],
            "children": [{"name": "Canvas", "components": [renderer(w.prop_mesh("canvas"), texture)]}]}


def light_object(w, name, x, y, z, colour, intensity, rng, state, fixture):
    light = {"name": "Light", "active": state == "on",
             "components": [{"type": "Light", "lightType": 0, "color": list(colour) + [1], "intensity": intensity, "range": rng}]}
    obj = {"name": name, "position": r3((x, y, z)), "children": [light]}
    if fixture == "ceiling":
        obj["components"] = [renderer(w.prop_mesh("ceiling_lamp"), "props_atlas")]
        light["position"] = [0, -0.62, 0]
    if name not in ("FireGlow", "Candles"):
        light["children"] = [{"name": "Bulb", "components": [renderer(w.prop_mesh("bulb"), "props_atlas", emission=(colour, 1.6))]}]
    return obj


def build_building(w, zones, building):
    multi = len(building["storeys"]) > 1 or len(building["storeys"][0]["rooms"]) > 1
    exterior = Mesh()
    windows, trim = ByRoom(single=building.get("glass", False)), ByRoom(single=building.get("glass", False))
    panes = ByRoom(single=True)  # glass walls
    colliders = []
    storey_objects = []
    all_rooms = []
    for si, storey in enumerate(building["storeys"]):
        rooms = [Room(building, storey, n, plan, multi) for n, plan in storey["rooms"].items()]
        rooms_below = [r for r in all_rooms if r.storey is building["storeys"][si - 1]] if si > 0 else []
        all_rooms += rooms
        build_walls(building, si, rooms, exterior, windows, trim, colliders, panes)
        record_openings(zones, building, si, rooms, rooms_below)
        for room in rooms:
            # up to the next floor, or under the roof where the room has no ceiling
            top = wall_top(building, si) if room.ceiling else building["roof"]["ridge"]
            x0, z0, x1, z1 = room.rect
            zones.add_room(room, (x0, room.y, z0), (x1, top, z1))
        room_objects = []
        for room in rooms:
            children = []
            slug = "_".join(p.lower() for p in room.path_parts)
            floor = Mesh()
            for rect in rects_minus(room.rect, room.floor_holes):
                horizontal_quad(floor, rect, room.y + (0.01 if room.y == 0 else 0.0), True)
                if room.y > 0:
                    colliders.append(box_collider_object("%s %s Floor %d" % (room.name, storey["name"], len(colliders) + 1),
                                                         (rect[0], room.y - 0.2, rect[1]), (rect[2], room.y, rect[3])))
            for hx0, hz0, hx1, hz1 in room.floor_holes:
                # the cut edge of the floor slab, seen from the stairs
                yb, yt = room.y - 0.2, room.y
                for a, b, n in (((hx0, hz0), (hx1, hz0), (0, 0, 1)), ((hx1, hz1), (hx0, hz1), (0, 0, -1)),
                                ((hx0, hz1), (hx0, hz0), (1, 0, 0)), ((hx1, hz0), (hx1, hz1), (-1, 0, 0))):
                    pts = [(a[0], yt, a[1]), (b[0], yt, b[1]), (b[0], yb, b[1]), (a[0], yb, a[1])]
                    floor.quad(*pts, [(0, 0), (1, 0), (1, 0.1), (0, 0.1)], normal=n)
            children.append({"name": "Floor", "components": [renderer(w.mesh(floor, slug + "_floor"), room.floor)]})
            glass = building.get("glass", False)
            if not room.walls_mesh.empty():
                children.append({"name": "Walls", "components": [renderer(w.mesh(room.walls_mesh, slug + "_walls"), room.walls_texture)]})
            if room.ceiling:
                ceiling = Mesh()
                for rect in rects_minus(room.rect, room.ceiling_holes):
                    horizontal_quad(ceiling, rect, room.y + room.height, False)
                children.append({"name": "Ceiling", "components": [renderer(w.mesh(ceiling, slug + "_ceiling"), room.ceiling)]})
            items = L.FURNITURE.get(room.name, [])
            if items:
                children.append(furniture_objects(w, room.name, items, room.y, slug + "_furniture"))
            for kind, name, rname, x, z, yaw, dy in L.STORY_PROPS:
                if rname == room.name:
                    children.append(story_prop_object(w, kind, name, x, room.y + dy, z, yaw))
            for name, tex, rname, x, z, yaw, cy in L.PAINTINGS:
                if rname == room.name:
                    children.append(painting_object(w, name, tex, x, room.y + cy, z, yaw))
            for plan in L.LIGHTS:
                if plan[1] == room.name:
                    children.append(light_object(w, plan[0], plan[2], plan[3], plan[4], *plan[5:]))
            room.object = {"name": room.name, "_zone": zones.bit(room), "children": children}
            room_objects.append(room.object)
        if multi:
            storey_objects.append({"name": storey["name"], "children": room_objects})
        else:
            for child in room_objects[0]["children"]:
                child["_zone"] = room_objects[0]["_zone"]
            storey_objects += room_objects[0]["children"]

    slug = building["name"].lower()
    every_room = 0
    for room in all_rooms:
        every_room |= zones.bit(room)
    outside = []
    if not exterior.empty():
        outside.append({"name": "Exterior", "_zone": FACADES,
                        "components": [renderer(w.mesh(exterior, slug + "_exterior"), building["outside"])]})
    roof_outer, roof_inner = Mesh(), Mesh() if building["roof"].get("inside") else None
    build_roof(building["roof"], roof_outer, roof_inner, windows.get(None))
    if not roof_outer.empty():
        outside.append({"name": "Roof", "_zone": FACADES,
                        "components": [renderer(w.mesh(roof_outer, slug + "_roof"), "roof_shingles")]})
    if roof_inner is not None and not roof_inner.empty():
        # its eaves overhang the walls: seen from the yard too
        outside.append({"name": "RoofInside", "_zone": every_room, "_seen_from": OUTSIDE,
                        "components": [renderer(w.mesh(roof_inner, slug + "_roof_inside"), building["roof"]["inside"])]})
    # Window frames and glass face a room on one side and the yard on the other.
    for name, meshes, suffix, texture, colour in (("WindowFrames", trim, "_window_frames", "props_atlas", (1, 1, 1, 1)),
                                                  ("Glass", windows, "_glass", "glass", GLASS_COLOUR),
                                                  ("GlassWalls", panes, "_glass_walls", "glass", GLASS_WALL_COLOUR)):
        parts = [(room_name, mesh) for room_name, mesh in sorted(meshes.meshes.items(), key=lambda kv: kv[0] or "")
                 if not mesh.empty()]
        by_name = {r.name: r for r in all_rooms}
        if len(parts) == 1:
            room_name, mesh = parts[0]
            outside.append({"name": name, "_zone": OUTSIDE | (zones.bit(by_name[room_name]) if room_name else every_room),
                            "components": [renderer(w.mesh(mesh, slug + suffix), texture, colour)]})
        elif parts:
            outside.append({"name": name, "children": [
                {"name": room_name, "_zone": OUTSIDE | zones.bit(by_name[room_name]),
                 "components": [renderer(w.mesh(mesh, slug + suffix + "_" + room_name.lower()), texture, colour)]}
                for room_name, mesh in parts]})
    extra = []
    if building is L.HOUSE:
        st = L.STAIRS
        cx, cz = (st["x0"] + st["x1"]) / 2, (st["z0"] + st["z1"]) / 2
        stair_zone = 0
        for r in rooms_at(all_rooms, cx, cz, st["y0"] + 0.5) + rooms_at(all_rooms, cx, cz, st["y1"] + 0.5):
            stair_zone |= zones.bit(r)
        extra = [dict(stairs_objects(w), _zone=stair_zone), dict(railing_objects(w), _zone=stair_zone)]
    doors = []
    for d in L.DOORS:
        if d[1] != building["name"]:
            continue
        x, z, axis, y = d[2], d[3], d[4], (d[10] if len(d) > 10 else 0.0)
        door_zone = 0
        for off in (0.3, -0.3):
            px, pz = (x, z + off) if axis == "x" else (x + off, z)
            door_zone |= zones.bit(next(iter(rooms_at(all_rooms, px, pz, y + 1.0)), None))
        doors.append(dict(door_object(w, d), _zone=door_zone))
    if doors:
        extra.append({"name": "Doors", "children": doors})
    extra.append({"name": "WallColliders", "children": colliders})
    return {"name": building["name"], "children": storey_objects + outside + extra}


# ---------------------------------------------------------------- outdoors

def tile_pieces(row, col):
    """The yard's ground on tile (row, column) around the buildings (x0, z0, x1, z1): the whole tile, or
    the pieces a building cuts it into. Each piece is a mesh of its own, and so is what stands on it:
    lamps are chosen by a mesh's bounds, and a tile's bounds would hold the building and every lamp
    inside it."""
    g = L.GROUND
    x0, z0 = g["x0"] + col * g["tile"], g["z0"] + row * g["tile"]
    return rects_minus((x0, z0, min(x0 + g["tile"], g["x1"]), min(z0 + g["tile"], g["z1"])), footprints())


def tile_of(x, z):
    """The ground tile (row, column, piece) a point of the yard lies on; for a point inside a
    building, the tile's nearest piece."""
    g = L.GROUND
    row, col = int((z - g["z0"]) // g["tile"]), int((x - g["x0"]) // g["tile"])
    pieces = tile_pieces(row, col)
    away = lambda r: math.hypot(max(r[0] - x, 0.0, x - r[2]), max(r[1] - z, 0.0, z - r[3]))
    return (row, col, min(range(len(pieces)), key=lambda k: away(pieces[k])) if pieces else 0)


def piece_suffix(piece, separator=" "):
    """The first piece of a tile goes by the tile's name; the others add b, c, ..."""
    return separator + chr(ord("a") + piece) if piece else ""


def tiled_parts(w, meshes, slug, texture, colour=(1, 1, 1, 1)):
    """One child object per ground tile (and piece) for meshes kept apart by tile: the lamps near one
    piece of a yard-wide mesh are not asked to light all of it."""
    return [{"name": "Tile %d.%d%s" % (row + 1, col + 1, piece_suffix(piece)),
             "components": [renderer(w.mesh(m, "%s_%d_%d%s" % (slug, row, col, piece_suffix(piece, "_"))), texture, colour)]}
            for (row, col, piece), m in sorted(meshes.items()) if not m.empty()]


def footprints():
    """The buildings' floor plans (x0, z0, x1, z1): the grass and dirt stop at their walls."""
    out = []
    for b in L.BUILDINGS:
        for storey in b["storeys"][:1]:
            rects = [r["rect"] for r in storey["rooms"].values()]
            out.append((min(r[0] for r in rects) - L.T / 2, min(r[1] for r in rects) - L.T / 2,
                        max(r[2] for r in rects) + L.T / 2, max(r[3] for r in rects) + L.T / 2))
    return out


def build_yard(w):
    children = []
    g = L.GROUND
    tile = g["tile"]
    tiles = []
    for row in range(int(math.ceil((g["z1"] - g["z0"]) / tile - 1e-6))):
        z1 = min(g["z0"] + (row + 1) * tile, g["z1"])
        for col in range(int(math.ceil((g["x1"] - g["x0"]) / tile - 1e-6))):
            tex = "dirt" if z1 <= L.YARD["z0"] + 1e-6 else "grass"
            for piece, rect in enumerate(tile_pieces(row, col)):
                m = Mesh()
                horizontal_quad(m, rect, 0.0, True, span=4.0)
                tiles.append({"name": "Ground %d.%d%s" % (row + 1, col + 1, piece_suffix(piece)),
                              "components": [renderer(w.mesh(m, "ground_%d_%d%s" % (row, col, piece_suffix(piece, "_"))), tex)]})
    children.append({"name": "Ground", "components": [{"type": "BoxCollider", "center": r3(((g["x0"] + g["x1"]) / 2, -0.5, (g["z0"] + g["z1"]) / 2)),
                                                       "size": r3((g["x1"] - g["x0"], 1.0, g["z1"] - g["z0"]))}],
                     "children": tiles})
    # paths, in pieces of at most half a tile, kept apart by tile
    paths = {}
    for points, width in L.PATHS:
        for (ax, az), (bx, bz) in zip(points, points[1:]):
            dx, dz = bx - ax, bz - az
            length = math.hypot(dx, dz)
            nx, nz = -dz / length * width / 2, dx / length * width / 2
            y = 0.02
            pieces = max(1, int(math.ceil(length / (tile / 2))))
            for k in range(pieces):
                t0, t1 = k / pieces, (k + 1) / pieces
                sx, sz, ex, ez = ax + dx * t0, az + dz * t0, ax + dx * t1, az + dz * t1
                pts = [(sx + nx, y, sz + nz), (ex + nx, y, ez + nz), (ex - nx, y, ez - nz), (sx - nx, y, sz - nz)]
                paths.setdefault(tile_of((sx + ex) / 2, (sz + ez) / 2), Mesh()).quad(
                    *pts, [(p[0] / 3, -p[2] / 3) for p in pts], normal=(0, 1, 0))
            # round the joint with a small square
            horizontal_quad(paths.setdefault(tile_of(bx, bz), Mesh()),
                            (bx - width / 2, bz - width / 2, bx + width / 2, bz + width / 2), 0.019, True, span=3.0)
    children.append({"name": "Paths", "children": tiled_parts(w, paths, "yard_paths", "dirt", (0.85, 0.8, 0.75, 1))})
    # the fence, with a gap for the gate
    y = L.YARD
    gate_half = L.GATE["width"] / 2
    runs = [((y["x0"], y["z0"]), (L.GATE["x"] - gate_half, y["z0"])), ((L.GATE["x"] + gate_half, y["z0"]), (y["x1"], y["z0"])),
            ((y["x1"], y["z0"]), (y["x1"], y["z1"])), ((y["x1"], y["z1"]), (y["x0"], y["z1"])),
            ((y["x0"], y["z1"]), (y["x0"], y["z0"]))]
    # The fence, the trees and the loose props on a tile are one mesh of the props atlas: the same
    # texture and, being on one tile, the same lamps near them; one draw instead of three.
    tile_props = {}
    fence_colliders = []
    for i, ((ax, az), (bx, bz)) in enumerate(runs):
        length = math.hypot(bx - ax, bz - az)
        yaw = -math.degrees(math.atan2(bz - az, bx - ax))
        # built in lengths of about a tile, each kept with the tile it stands on
        pieces = max(1, int(round(length / tile)))
        for k in range(pieces):
            sx, sz = ax + (bx - ax) * k / pieces, az + (bz - az) * k / pieces
            mx, mz = ax + (bx - ax) * (k + 0.5) / pieces, az + (bz - az) * (k + 0.5) / pieces
            tile_props.setdefault(tile_of(mx, mz), Mesh()).append(PROPS_fence(length / pieces), offset=(sx, 0, sz), yaw=yaw)
        lo = (min(ax, bx) - 0.1, 0, min(az, bz) - 0.1)
        hi = (max(ax, bx) + 0.1, 2.2, max(az, bz) + 0.1)
        fence_colliders.append(box_collider_object("Fence %d" % (i + 1), lo, hi))
    # the lane: invisible walls at its far side and ends
    rz0, rz1 = g["z0"] + 1.5, y["z0"]
    for name, lo, hi in (("Lane End West", (y["x0"] - 0.2, 0, rz0), (y["x0"], 3, rz1)),
                         ("Lane End East", (y["x1"], 0, rz0), (y["x1"] + 0.2, 3, rz1)),
                         ("Lane Far Side", (y["x0"], 0, rz0 - 0.2), (y["x1"], 3, rz0))):
        fence_colliders.append(box_collider_object(name, lo, hi))
    children.append({"name": "Fence", "children": fence_colliders})
    # the front gate: closed at the start
    gx, gz = L.GATE["x"], y["z0"]
    leaf = w.prop_mesh("gate_leaf")
    closed = {"name": "Closed", "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                                                {"type": "BoxCollider", "center": [0, 1.1, 0], "size": r3((L.GATE["width"], 2.2, 0.2))}],
              "children": [{"name": "LeafWest", "position": r3((-gate_half, 0, 0)), "components": [renderer(leaf, "props_atlas")]},
                           {"name": "LeafEast", "position": r3((gate_half, 0, 0)), "rotation": [0, 180, 0],
                            "components": [renderer(leaf, "props_atlas")]}]}
    opened = {"name": "Open", "active": False,
              "children": [{"name": "LeafWest", "position": r3((-gate_half, 0, 0)), "rotation": [0, 100, 0],
                            "components": [renderer(leaf, "props_atlas")]},
                           {"name": "LeafEast", "position": r3((gate_half, 0, 0)), "rotation": [0, 80, 0],
                            "components": [renderer(leaf, "props_atlas")]}]}
    children.append({"name": "FrontGate", "position": r3((gx, 0, gz)), "children": [closed, opened]})
    # trees, merged by tile, each trunk a collider
    trunk_colliders = []
    for i, (kind, x, z, yaw) in enumerate(L.TREES):
        tile_props.setdefault(tile_of(x, z), Mesh()).append(PROPS[kind][0](), offset=(x, 0, z), yaw=yaw)
        trunk_colliders.append(box_collider_object("Trunk %d" % (i + 1), (x - 0.3, 0, z - 0.3), (x + 0.3, 3.0, z + 0.3)))
    children.append({"name": "Trees", "children": trunk_colliders})
    # yard props: named ones stand alone, the rest are merged by tile
    loose = []
    for kind, name, x, z, yaw in L.YARD_PROPS:
        builder, collider = PROPS[kind]
        if name:
            o = {"name": name, "position": r3((x, 0, z)), "rotation": [0, yaw, 0],
                 "components": [renderer(w.prop_mesh(kind), "props_atlas")]}
            if collider:
                o["components"].append({"type": "BoxCollider", "center": r3((0, collider[1] / 2, 0)), "size": r3(collider)})
            children.append(o)
        else:
            tile_props.setdefault(tile_of(x, z), Mesh()).append(builder(), offset=(x, 0, z), yaw=yaw)
            if collider:
                loose.append({"name": "%s %d" % (kind.title(), len(loose) + 1), "position": r3((x, 0, z)), "rotation": [0, yaw, 0],
                              "components": [{"type": "BoxCollider", "center": r3((0, collider[1] / 2, 0)), "size": r3(collider)}]})
    children.append({"name": "YardProps", "children": tiled_parts(w, tile_props, "yard_props", "props_atlas") + loose})
    for plan in L.LIGHTS:
        if plan[1] is None:
            children.append(light_object(w, plan[0], plan[2], plan[3], plan[4], *plan[5:]))
    return {"name": "Yard", "_zone": OUTSIDE, "children": children}


def PROPS_fence(length):
    from .props import fence_run
    return fence_run(length)


def build_spots():
    return {"name": "Spots", "children": [{"name": n, "position": r3((x, y, z)), "rotation": [0, yaw, 0]}
                                          for n, x, y, z, yaw in L.SPOTS]}


def build():
    for d in (MESH_DIR, PROP_DIR):
        os.makedirs(os.path.join(CONTENT, d), exist_ok=True)
    w = Writer()
    zones = Zones()
    level = {"name": "Level", "children": [build_building(w, zones, b) for b in L.BUILDINGS] + [build_yard(w), build_spots()]}
    g = L.GROUND
    face = front_face(L.HOUSE, L.T)
    level["children"].append(visibility_object(zones, (g["x0"], -1.0, g["z0"]), (g["x1"], VISIBILITY_HEIGHT, g["z1"]), face))
    zones.apply(level)
    mark_front_yard(level, w.bounds, face)
    doc = {"notes": "Generated by tools/gen-level from tools/levelgen/layout.py; edit the layout and rerun, not this "
                    "file. docs/level-design.md names the places and objects the story uses. Place at the root of a "
                    "level scene as {\"name\": \"Level\", \"template\": \"level\"}.",
           "object": level}
    path = os.path.join(CONTENT, "templates", "level.json")
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    # drop meshes of earlier runs that the layout no longer makes
    keep = set(os.path.basename(p) for p in w.meshes_written)
    for name in os.listdir(os.path.join(CONTENT, MESH_DIR)):
        if name.endswith(".glb") and name not in keep:
            os.remove(os.path.join(CONTENT, MESH_DIR, name))
    return w, path
