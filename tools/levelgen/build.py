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

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
TEXTURE_DIR = "textures/level"
MESH_DIR = "meshes/level"
PROP_DIR = "meshes/props"

WALL_TEXTURE_SPAN = 2.0   # metres of wall one texture width covers
FLOOR_TEXTURE_SPAN = 2.0  # metres of floor one texture covers
GLASS_COLOUR = [0.75, 0.85, 0.9, 0.28]


def r3(v):
    return [round(float(x), 4) for x in v]


class Writer:
    """Collects the meshes written and the template's objects."""

    def __init__(self):
        self.meshes_written = []
        self.props_written = set()

    def mesh(self, mesh, name):
        rel = "%s/%s.glb" % (MESH_DIR, name)
        mesh.write_glb(os.path.join(CONTENT, rel))
        self.meshes_written.append(rel)
        return rel

    def prop_mesh(self, kind):
        rel = "%s/%s.glb" % (PROP_DIR, kind)
        if kind not in self.props_written:
            PROPS[kind][0]().write_glb(os.path.join(CONTENT, rel))
            self.props_written.add(kind)
        return rel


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


def build_walls(building, storey_index, rooms, exterior, windows, trim, colliders):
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
            for side in (1, -1):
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
                        target = windows if glass_walls else exterior
                        uvv = lambda y: -y / WALL_TEXTURE_SPAN
                    if room and glass_walls:
                        target = windows
                    pts = [point(s, yb2, side * h), point(e, yb2, side * h), point(e, ya, side * h), point(s, ya, side * h)]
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
            target = windows if glass_walls else (room.walls_mesh if room else exterior)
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
                windows.quad(*g, uvs, normal=normal)
                windows.quad(*g, uvs, normal=(-normal[0], 0, -normal[2]))
                cell = atlas_cell("wood_white")
                bars = [(c - 0.03, c + 0.03, ya, yb), (c - w / 2, c + w / 2, (ya + yb) / 2 - 0.03, (ya + yb) / 2 + 0.03)]
                for s0, s1, b0, b1 in bars:
                    lo, hi = point(s0, b0, -0.03), point(s1, b1, 0.03)
                    box(trim, [min(lo[i], hi[i]) for i in range(3)], [max(lo[i], hi[i]) for i in range(3)], cell)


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


def build_building(w, building):
    multi = len(building["storeys"]) > 1 or len(building["storeys"][0]["rooms"]) > 1
    exterior, windows, trim = Mesh(), Mesh(), Mesh()
    colliders = []
    storey_objects = []
    all_rooms = []
    for si, storey in enumerate(building["storeys"]):
        rooms = [Room(building, storey, n, plan, multi) for n, plan in storey["rooms"].items()]
        all_rooms += rooms
        build_walls(building, si, rooms, exterior, windows, trim, colliders)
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
            room.object = {"name": room.name, "children": children}
            room_objects.append(room.object)
        if multi:
            storey_objects.append({"name": storey["name"], "children": room_objects})
        else:
            storey_objects += room_objects[0]["children"]

    slug = building["name"].lower()
    outside = []
    if not exterior.empty():
        outside.append({"name": "Exterior", "components": [renderer(w.mesh(exterior, slug + "_exterior"), building["outside"])]})
    roof_outer, roof_inner = Mesh(), Mesh() if building["roof"].get("inside") else None
    build_roof(building["roof"], roof_outer, roof_inner, windows)
    if not roof_outer.empty():
        outside.append({"name": "Roof", "components": [renderer(w.mesh(roof_outer, slug + "_roof"), "roof_shingles")]})
    if roof_inner is not None and not roof_inner.empty():
        outside.append({"name": "RoofInside", "components": [renderer(w.mesh(roof_inner, slug + "_roof_inside"), building["roof"]["inside"])]})
    if not trim.empty():
        outside.append({"name": "WindowFrames", "components": [renderer(w.mesh(trim, slug + "_window_frames"), "props_atlas")]})
    if not windows.empty():
        outside.append({"name": "Glass", "components": [renderer(w.mesh(windows, slug + "_glass"), "glass", GLASS_COLOUR)]})
    extra = []
    if building is L.HOUSE:
        extra = [stairs_objects(w), railing_objects(w)]
    doors = [door_object(w, d) for d in L.DOORS if d[1] == building["name"]]
    if doors:
        extra.append({"name": "Doors", "children": doors})
    extra.append({"name": "WallColliders", "children": colliders})
    return {"name": building["name"], "children": storey_objects + outside + extra}


# ---------------------------------------------------------------- outdoors

def build_yard(w):
    children = []
    g = L.GROUND
    tile = g["tile"]
    tiles = []
    z = g["z0"]
    row = 0
    while z < g["z1"] - 1e-6:
        x = g["x0"]
        col = 0
        z1 = min(z + tile, g["z1"])
        while x < g["x1"] - 1e-6:
            x1 = min(x + tile, g["x1"])
            m = Mesh()
            horizontal_quad(m, (x, z, x1, z1), 0.0, True, span=4.0)
            tex = "dirt" if z1 <= L.YARD["z0"] + 1e-6 else "grass"
            tiles.append({"name": "Ground %d.%d" % (row + 1, col + 1),
                          "components": [renderer(w.mesh(m, "ground_%d_%d" % (row, col)), tex)]})
            x = x1
            col += 1
        z = z1
        row += 1
    children.append({"name": "Ground", "components": [{"type": "BoxCollider", "center": r3(((g["x0"] + g["x1"]) / 2, -0.5, (g["z0"] + g["z1"]) / 2)),
                                                       "size": r3((g["x1"] - g["x0"], 1.0, g["z1"] - g["z0"]))}],
                     "children": tiles})
    # paths
    paths = Mesh()
    for points, width in L.PATHS:
        for (ax, az), (bx, bz) in zip(points, points[1:]):
            dx, dz = bx - ax, bz - az
            length = math.hypot(dx, dz)
            nx, nz = -dz / length * width / 2, dx / length * width / 2
            y = 0.02
            pts = [(ax + nx, y, az + nz), (bx + nx, y, bz + nz), (bx - nx, y, bz - nz), (ax - nx, y, az - nz)]
            paths.quad(*pts, [(p[0] / 3, -p[2] / 3) for p in pts], normal=(0, 1, 0))
            # round the joint with a small square
            horizontal_quad(paths, (bx - width / 2, bz - width / 2, bx + width / 2, bz + width / 2), 0.019, True, span=3.0)
    children.append({"name": "Paths", "components": [renderer(w.mesh(paths, "yard_paths"), "dirt", (0.85, 0.8, 0.75, 1))]})
    # the fence, with a gap for the gate
    y = L.YARD
    gate_half = L.GATE["width"] / 2
    runs = [((y["x0"], y["z0"]), (L.GATE["x"] - gate_half, y["z0"])), ((L.GATE["x"] + gate_half, y["z0"]), (y["x1"], y["z0"])),
            ((y["x1"], y["z0"]), (y["x1"], y["z1"])), ((y["x1"], y["z1"]), (y["x0"], y["z1"])),
            ((y["x0"], y["z1"]), (y["x0"], y["z0"]))]
    fence = Mesh()
    fence_colliders = []
    for i, ((ax, az), (bx, bz)) in enumerate(runs):
        length = math.hypot(bx - ax, bz - az)
        yaw = -math.degrees(math.atan2(bz - az, bx - ax))
        fence.append(PROPS_fence(length), offset=(ax, 0, az), yaw=yaw)
        lo = (min(ax, bx) - 0.1, 0, min(az, bz) - 0.1)
        hi = (max(ax, bx) + 0.1, 2.2, max(az, bz) + 0.1)
        fence_colliders.append(box_collider_object("Fence %d" % (i + 1), lo, hi))
    # the lane: invisible walls at its far side and ends
    rz0, rz1 = g["z0"] + 1.5, y["z0"]
    for name, lo, hi in (("Lane End West", (y["x0"] - 0.2, 0, rz0), (y["x0"], 3, rz1)),
                         ("Lane End East", (y["x1"], 0, rz0), (y["x1"] + 0.2, 3, rz1)),
                         ("Lane Far Side", (y["x0"], 0, rz0 - 0.2), (y["x1"], 3, rz0))):
        fence_colliders.append(box_collider_object(name, lo, hi))
    children.append({"name": "Fence", "components": [renderer(w.mesh(fence, "yard_fence"), "props_atlas")],
                     "children": fence_colliders})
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
    # trees, merged by quarter of the yard, each trunk a collider
    quarters = {}
    trunk_colliders = []
    for i, (kind, x, z, yaw) in enumerate(L.TREES):
        key = ("North" if z > 14 else "South") + ("East" if x > 0 else "West")
        quarters.setdefault(key, Mesh()).append(PROPS[kind][0](), offset=(x, 0, z), yaw=yaw)
        trunk_colliders.append(box_collider_object("Trunk %d" % (i + 1), (x - 0.3, 0, z - 0.3), (x + 0.3, 3.0, z + 0.3)))
    trees = [{"name": "Trees " + k, "components": [renderer(w.mesh(m, "trees_" + k.lower()), "props_atlas")]}
             for k, m in sorted(quarters.items())]
    children.append({"name": "Trees", "children": trees + trunk_colliders})
    # yard props: named ones stand alone, the rest are merged
    merged = Mesh()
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
            merged.append(builder(), offset=(x, 0, z), yaw=yaw)
            if collider:
                loose.append({"name": "%s %d" % (kind.title(), len(loose) + 1), "position": r3((x, 0, z)), "rotation": [0, yaw, 0],
                              "components": [{"type": "BoxCollider", "center": r3((0, collider[1] / 2, 0)), "size": r3(collider)}]})
    children.append({"name": "YardProps", "components": [renderer(w.mesh(merged, "yard_props"), "props_atlas")], "children": loose})
    for plan in L.LIGHTS:
        if plan[1] is None:
            children.append(light_object(w, plan[0], plan[2], plan[3], plan[4], *plan[5:]))
    return {"name": "Yard", "children": children}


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
    level = {"name": "Level", "children": [build_building(w, b) for b in L.BUILDINGS] + [build_yard(w), build_spots()]}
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
