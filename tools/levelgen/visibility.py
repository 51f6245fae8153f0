"""The level's visibility zones and portals. Every room is a VisibilityZone box with its zone bit as
its group, and the yard one box around everything with the yard's and the outer walls' bits; every
opening between two zones (a doorway, a window, the stairwell, a face of a glass house) is a
VisibilityPortal joining their groups. Each mesh the level places carries its zone's bits in
"visibilityGroups". From the room the camera stands in, the renderer follows the portals it can see
through, narrowing the view at each, and skips the meshes of every room it does not reach. Doors
count as open whatever their state (they open and close in the story)."""
from .zones import FACADES, OUTSIDE, as_int32


def _group(bit):
    # the yard's side of an opening shows the yard and the buildings' outer faces together
    return OUTSIDE | FACADES if bit == OUTSIDE else bit


def _box(name, lo, hi, component):
    component["size"] = [round(hi[i] - lo[i], 4) for i in range(3)]
    return {"name": name, "position": [round((lo[i] + hi[i]) / 2, 4) for i in range(3)], "components": [component]}


def visibility_object(zones, yard_lo, yard_hi):
    """The "Visibility" object: a zone per room, the yard's zone (yard_lo..yard_hi, metres), and a
    portal per opening."""
    rooms = [_box(zones.room_names[bit], lo, hi, {"type": "VisibilityZone", "group": as_int32(bit)})
             for bit, (lo, hi) in sorted(zones.room_boxes.items())]
    yard = _box("Yard", yard_lo, yard_hi, {"type": "VisibilityZone", "group": as_int32(_group(OUTSIDE))})
    names = dict(zones.room_names)
    names[OUTSIDE] = "Yard"
    portals = []
    for i, (lo, hi, a, b) in enumerate(zones.openings):
        portals.append(_box("%d %s-%s" % (i + 1, names[a], names[b]), lo, hi,
                            {"type": "VisibilityPortal", "groupA": as_int32(_group(a)), "groupB": as_int32(_group(b))}))
    return {"name": "Visibility", "children": [{"name": "Zones", "children": rooms + [yard]},
                                               {"name": "Portals", "children": portals}]}
