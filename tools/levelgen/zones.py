"""Which lamps light which meshes: every room is a zone with a bit of its own, the yard (and every
building's outer faces) another, and each mesh the level places carries its zone's bits in its
renderer's "renderingLayerMask". A lamp lights its own zone and the zones it can reach through an
opening (a doorway, a window, the stairwell, a glass wall) within its range, plus bit 0, which is
what renderers placed by the story (people, the enemy, items) keep: they are lit by every lamp
near them as before. So a lamp no longer shines through a wall into the next room, and the
renderer has fewer lights to weigh on each pixel. The buildings' outer walls and roofs have a bit of
their own, lit by the yard's lamps only: a lamp inside lights the yard through a window, never the
wall around it from behind."""
import math

STAGED = 1 << 0   # renderers the level does not place keep the default mask, 1
OUTSIDE = 1 << 1  # the yard
FACADES = 1 << 31 # the buildings' outer walls and roofs: they face away from every lamp inside
FRONT_YARD = 1 << 30  # seen from the yard before the house's front (for visibility only; no lamp uses it)


def _distance_to_box(p, lo, hi):
    d = [max(lo[i] - p[i], 0.0, p[i] - hi[i]) for i in range(3)]
    return math.sqrt(sum(v * v for v in d))


def as_int32(mask):
    """The mask as the signed 32-bit integer the scene field holds."""
    return mask - (1 << 32) if mask & (1 << 31) else mask


class Zones:
    def __init__(self):
        self._bits = {}
        # (box lo, box hi, zone mask of one side, zone mask of the other)
        self.openings = []
        self.room_boxes = {}  # zone bit -> (lo, hi): where a camera stands in the room
        self.room_names = {}

    def add_room(self, room, lo, hi):
        self.room_boxes[self.bit(room)] = (tuple(lo), tuple(hi))
        self.room_names[self.bit(room)] = room.name

    def bit(self, room):
        """The bit of a room (OUTSIDE for None)."""
        if room is None:
            return OUTSIDE
        key = (room.building["name"], room.name)
        if key not in self._bits:
            index = 2 + len(self._bits)
            if index > 29:
                raise ValueError("more rooms than light layers: %s" % (key,))
            self._bits[key] = 1 << index
        return self._bits[key]

    def add_opening(self, lo, hi, room_a, room_b):
        a, b = self.bit(room_a), self.bit(room_b)
        if a != b:
            self.openings.append((tuple(lo), tuple(hi), a, b))

    def light_mask(self, zone, position, reach):
        """The zones a lamp in `zone` at `position` lights, `reach` metres around it."""
        mask = STAGED | zone
        if zone == OUTSIDE:
            mask |= FACADES
        for lo, hi, a, b in self.openings:
            if zone not in (a, b) or _distance_to_box(position, lo, hi) >= reach:
                continue
            mask |= b if zone == a else a
        return mask

    def apply(self, obj, zone=None, origin=(0.0, 0.0, 0.0), seen=0):
        """Writes the masks into the template: each renderer takes the nearest "_zone" above it (or
        on its own object), each light its reach through the openings; a renderer is drawn where its
        zone is seen, or where a "_seen_from" above it is (a roof's underside that overhangs the
        yard). Drops the "_zone" and "_seen_from" keys."""
        zone = obj.pop("_zone", zone)
        seen = obj.pop("_seen_from", seen)
        p = obj.get("position", (0, 0, 0))
        origin = (origin[0] + p[0], origin[1] + p[1], origin[2] + p[2])
        for c in obj.get("components", []):
            if zone is None:
                continue
            if c["type"] == "MeshRenderer":
                c["renderingLayerMask"] = as_int32(zone)
                c["visibilityGroups"] = as_int32(zone | seen)
            elif c["type"] == "Light":
                if bin(zone).count("1") != 1:
                    raise ValueError("a light in %s stands in no single zone" % obj["name"])
                c["renderingLayerMask"] = as_int32(self.light_mask(zone, origin, c["range"]))
        for child in obj.get("children", []):
            self.apply(child, zone, origin, seen)
