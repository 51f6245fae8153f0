"""The level's visibility zones and portals. Every room is a VisibilityZone box with its zone bit as
its group, and the yard one box around everything with the yard's and the outer walls' bits; every
opening between two zones (a doorway, a window, the stairwell, a face of a glass house) is a
VisibilityPortal joining their groups. Each mesh the level places carries its zone's bits in
"visibilityGroups". From the room the camera stands in, the renderer follows the portals it can see
through, narrowing the view at each, and skips the meshes of every room it does not reach. Doors
count as open whatever their state (they open and close in the story).

The yard before the house's front is a zone of its own (FrontYard), so the house's solid front hides
the yard behind it: the front yard sees the rest of the yard only past the house's sides, over its
front wall, or through its front doorway and windows and on through the rooms. Yard meshes reaching
before the front carry the front yard's bit and show from there whole; the rest show from there only
where seen through those openings."""
import math

from .zones import FACADES, FRONT_YARD, OUTSIDE, as_int32

FAR = 1000.0  # metres: the portals past the house's sides and over it reach beyond anything placed


def _group(bit):
    # the yard's side of an opening shows the yard and the buildings' outer faces together
    return bit | FACADES if bit in (OUTSIDE, FRONT_YARD) else bit


def _box(name, lo, hi, component):
    component["size"] = [round(hi[i] - lo[i], 4) for i in range(3)]
    return {"name": name, "position": [round((lo[i] + hi[i]) / 2, 4) for i in range(3)], "components": [component]}


def front_face(house, thickness):
    """The house's front (the side toward the gate, at the rooms' lowest z) as (x0, x1, z, top): its outer
    face, solid from the ground to `top` but for its openings. Every storey must have that wall whole."""
    storeys = house["storeys"]
    rects = [r["rect"] for s in storeys for r in s["rooms"].values()]
    z = min(r[1] for r in rects)
    x0, x1 = min(r[0] for r in rects), max(r[2] for r in rects)
    for s in storeys:
        if not any(axis == "x" and fixed == z and a <= x0 and b >= x1 for axis, fixed, a, b, _ in s["walls"]):
            raise ValueError("%s's %s storey has no whole front wall" % (house["name"], s["name"]))
    h = thickness / 2
    return (x0 - h, x1 + h, z - h, storeys[-1]["y"] + storeys[-1]["height"])


def _on_front(lo, hi, face, thickness):
    x0, x1, z, top = face
    return (abs(lo[2] - (z + thickness / 2)) <= thickness / 2 + 1e-6 and abs(hi[2] - (z + thickness / 2)) <= thickness / 2 + 1e-6
            and lo[0] >= x0 - 1e-6 and hi[0] <= x1 + 1e-6)


def visibility_object(zones, yard_lo, yard_hi, face, thickness=0.2):
    """The "Visibility" object: a zone per room, the yard's zone (yard_lo..yard_hi, metres), the front
    yard's before the house's `face` (front_face), and a portal per opening."""
    rooms = [_box(zones.room_names[bit], lo, hi, {"type": "VisibilityZone", "group": as_int32(bit)})
             for bit, (lo, hi) in sorted(zones.room_boxes.items())]
    yard = _box("Yard", yard_lo, yard_hi, {"type": "VisibilityZone", "group": as_int32(_group(OUTSIDE))})
    x0, x1, z, top = face
    front = _box("FrontYard", yard_lo, (yard_hi[0], yard_hi[1], z),
                 {"type": "VisibilityZone", "group": as_int32(_group(FRONT_YARD))})
    names = dict(zones.room_names)
    names[OUTSIDE] = "Yard"
    names[FRONT_YARD] = "FrontYard"
    portals = []
    for lo, hi, a, b in zones.openings:
        # the house's front doorway and windows open on the front yard
        if OUTSIDE in (a, b) and _on_front(lo, hi, face, thickness):
            a, b = (FRONT_YARD if a == OUTSIDE else a), (FRONT_YARD if b == OUTSIDE else b)
        portals.append((lo, hi, a, b))
    # past the house's sides and over its front wall; never under it (nothing placed is below the ground)
    for lo, hi in (((-FAR, -1.0, z), (x0, FAR, z)), ((x1, -1.0, z), (FAR, FAR, z)), ((x0, top, z), (x1, FAR, z))):
        portals.append((lo, hi, FRONT_YARD, OUTSIDE))
    portal_objects = [_box("%d %s-%s" % (i + 1, names[a], names[b]), lo, hi,
                           {"type": "VisibilityPortal", "groupA": as_int32(_group(a)), "groupB": as_int32(_group(b))})
                      for i, (lo, hi, a, b) in enumerate(portals)]
    return {"name": "Visibility", "children": [{"name": "Zones", "children": rooms + [yard, front]},
                                               {"name": "Portals", "children": portal_objects}]}


def mark_front_yard(obj, bounds, face, origin=(0.0, 0.0, 0.0), slack=0.0, turned=False):
    """Adds the front yard's bit to the visibility groups of every yard mesh (one with the yard's bit) whose
    bounds reach before the house's `face`. `bounds` maps a mesh path to its (lo, hi). Under a turned
    object the mesh's extent is taken whole around its origin, and every offset below it may point
    anywhere (`slack`), so the test errs toward the front yard."""
    p = obj.get("position", (0, 0, 0))
    if turned:
        slack += 2 * math.sqrt(sum(v * v for v in p))
    origin = (origin[0] + p[0], origin[1] + p[1], origin[2] + p[2])
    turned = turned or any(abs(v) > 1e-9 for v in obj.get("rotation", (0, 0, 0)))
    for c in obj.get("components", []):
        if c["type"] != "MeshRenderer" or not (c.get("visibilityGroups", 0) & OUTSIDE):
            continue
        near_z = -FAR  # a mesh of unknown bounds shows from the front yard
        if c["mesh"] in bounds:
            lo, hi = bounds[c["mesh"]]
            if turned:
                near_z = origin[2] - slack - math.sqrt(sum(max(abs(lo[i]), abs(hi[i])) ** 2 for i in range(3)))
            else:
                near_z = origin[2] - slack + lo[2]
        if near_z < face[2]:
            c["visibilityGroups"] = as_int32((c["visibilityGroups"] & 0xFFFFFFFF) | FRONT_YARD)
    for child in obj.get("children", []):
        mark_front_yard(child, bounds, face, origin, slack, turned)
