"""Triangle meshes in the engine's axes (x right, y up, z forward, left-handed) and their glTF binary
form. A front face winds so that cross(b - a, c - a) points out of the surface, as the engine's
primitives do; writing to glTF mirrors x (glTF is right-handed) and reverses the winding, which the
engine's loader undoes."""
import json
import math
import struct


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def mul(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    m = math.sqrt(dot(a, a))
    return (a[0] / m, a[1] / m, a[2] / m) if m > 1e-12 else (0.0, 1.0, 0.0)


def rot_y(p, degrees):
    """Turns a point about Y as the engine does: +90 takes forward (z) to the right (x)."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


class Mesh:
    def __init__(self):
        self.positions = []
        self.normals = []
        self.uvs = []
        self.indices = []

    def empty(self):
        return not self.indices

    def vertex(self, p, n, uv):
        self.positions.append(tuple(float(v) for v in p))
        self.normals.append(tuple(float(v) for v in n))
        self.uvs.append((float(uv[0]), float(uv[1])))
        return len(self.positions) - 1

    def quad(self, a, b, c, d, uvs=None, normal=None):
        """a b c d around the quad, seen from its front side in any rotational order; the front is
        where `normal` points (or where cross(b - a, c - a) points when no normal is given)."""
        n = norm(cross(sub(b, a), sub(c, a)))
        if normal is not None and dot(n, normal) < 0:
            a, b, c, d = a, d, c, b
            if uvs:
                uvs = (uvs[0], uvs[3], uvs[2], uvs[1])
            n = norm(normal)
        elif normal is not None:
            n = norm(normal)
        uvs = uvs or ((0, 0), (1, 0), (1, 1), (0, 1))
        i = [self.vertex(p, n, uv) for p, uv in zip((a, b, c, d), uvs)]
        self.indices += [i[0], i[1], i[2], i[0], i[2], i[3]]

    def triangle(self, a, b, c, uvs=((0, 0), (1, 0), (1, 1))):
        n = norm(cross(sub(b, a), sub(c, a)))
        i = [self.vertex(p, n, uv) for p, uv in zip((a, b, c), uvs)]
        self.indices += i

    def append(self, other, offset=(0, 0, 0), yaw=0.0, scale=1.0):
        base = len(self.positions)
        for p, n, uv in zip(other.positions, other.normals, other.uvs):
            q = rot_y((p[0] * scale, p[1] * scale, p[2] * scale), yaw)
            self.positions.append(add(q, offset))
            self.normals.append(rot_y(n, yaw))
            self.uvs.append(uv)
        self.indices += [base + i for i in other.indices]

    def bounds(self):
        xs = [p[0] for p in self.positions]
        ys = [p[1] for p in self.positions]
        zs = [p[2] for p in self.positions]
        return (min(xs), min(ys), min(zs)), (max(xs), max(ys), max(zs))

    # ---- glTF ----
    def write_glb(self, path):
        n = len(self.positions)
        pos = bytearray()
        nrm = bytearray()
        tex = bytearray()
        for p, q, uv in zip(self.positions, self.normals, self.uvs):
            pos += struct.pack("<3f", -p[0], p[1], p[2])
            nrm += struct.pack("<3f", -q[0], q[1], q[2])
            tex += struct.pack("<2f", uv[0], uv[1])
        idx = bytearray()
        for t in range(0, len(self.indices), 3):
            a, b, c = self.indices[t:t + 3]
            idx += struct.pack("<3I", a, c, b)
        blob = pos + nrm + tex + idx
        lo = [-self.positions[0][0], self.positions[0][1], self.positions[0][2]]
        hi = list(lo)
        for p in self.positions:
            m = (-p[0], p[1], p[2])
            for k in range(3):
                lo[k] = min(lo[k], m[k])
                hi[k] = max(hi[k], m[k])
        views = [(0, len(pos), 34962), (len(pos), len(nrm), 34962), (len(pos) + len(nrm), len(tex), 34962),
                 (len(pos) + len(nrm) + len(tex), len(idx), 34963)]
        doc = {
            "asset": {"version": "2.0", "generator": "unseen tools/gen-level"},
            "scene": 0,
            "scenes": [{"nodes": [0]}],
            "nodes": [{"mesh": 0}],
            "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3}]}],
            "buffers": [{"byteLength": len(blob)}],
            "bufferViews": [{"buffer": 0, "byteOffset": o, "byteLength": l, "target": t} for o, l, t in views],
            "accessors": [
                {"bufferView": 0, "componentType": 5126, "count": n, "type": "VEC3", "min": lo, "max": hi},
                {"bufferView": 1, "componentType": 5126, "count": n, "type": "VEC3"},
                {"bufferView": 2, "componentType": 5126, "count": n, "type": "VEC2"},
                {"bufferView": 3, "componentType": 5125, "count": len(self.indices), "type": "SCALAR"},
            ],
        }
        js = json.dumps(doc, separators=(",", ":")).encode()
        js += b" " * ((4 - len(js) % 4) % 4)
        blob += b"\0" * ((4 - len(blob) % 4) % 4)
        total = 12 + 8 + len(js) + 8 + len(blob)
        with open(path, "wb") as f:
            f.write(struct.pack("<4sII", b"glTF", 2, total))
            f.write(struct.pack("<I4s", len(js), b"JSON") + js)
            f.write(struct.pack("<I4s", len(blob), b"BIN\0") + blob)


# ---- shapes for props: every face's texture coordinates fall inside one atlas cell ----

def cell_uv(cell, u, v):
    u0, v0, u1, v1 = cell
    return (u0 + (u1 - u0) * u, v0 + (v1 - v0) * v)


def box(mesh, lo, hi, cell, faces="all"):
    """An axis-aligned box from corner lo to corner hi, every face mapped onto `cell`."""
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    uv = [cell_uv(cell, *t) for t in ((0, 0), (1, 0), (1, 1), (0, 1))]
    sides = {
        "-z": ((x0, y1, z0), (x1, y1, z0), (x1, y0, z0), (x0, y0, z0), (0, 0, -1)),
        "+z": ((x1, y1, z1), (x0, y1, z1), (x0, y0, z1), (x1, y0, z1), (0, 0, 1)),
        "+x": ((x1, y1, z0), (x1, y1, z1), (x1, y0, z1), (x1, y0, z0), (1, 0, 0)),
        "-x": ((x0, y1, z1), (x0, y1, z0), (x0, y0, z0), (x0, y0, z1), (-1, 0, 0)),
        "+y": ((x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0), (0, 1, 0)),
        "-y": ((x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1), (0, -1, 0)),
    }
    for name, (a, b, c, d, n) in sides.items():
        if faces == "all" or name in faces:
            mesh.quad(a, b, c, d, uv, normal=n)


def cylinder(mesh, centre, radius, y0, y1, cell, segments=10, caps=True, radius_top=None):
    cx, _, cz = centre
    rt = radius if radius_top is None else radius_top
    for s in range(segments):
        a0 = 2 * math.pi * s / segments
        a1 = 2 * math.pi * (s + 1) / segments
        p0 = (cx + math.cos(a0) * radius, y0, cz + math.sin(a0) * radius)
        p1 = (cx + math.cos(a1) * radius, y0, cz + math.sin(a1) * radius)
        q0 = (cx + math.cos(a0) * rt, y1, cz + math.sin(a0) * rt)
        q1 = (cx + math.cos(a1) * rt, y1, cz + math.sin(a1) * rt)
        mid = (a0 + a1) / 2
        outward = (math.cos(mid), (radius - rt) / max(y1 - y0, 1e-6), math.sin(mid))
        mesh.quad(q0, q1, p1, p0, [cell_uv(cell, s / segments, 0), cell_uv(cell, (s + 1) / segments, 0),
                                   cell_uv(cell, (s + 1) / segments, 1), cell_uv(cell, s / segments, 1)],
                  normal=outward)
        if caps:
            c1 = (cx, y1, cz)
            c0 = (cx, y0, cz)
            if rt > 0:
                tri_up(mesh, c1, q0, q1, cell)
            tri_down(mesh, c0, p0, p1, cell)


def tri_up(mesh, a, b, c, cell):
    uvs = [cell_uv(cell, 0.5, 0.5), cell_uv(cell, 0, 0), cell_uv(cell, 1, 0)]
    n = cross(sub(b, a), sub(c, a))
    if n[1] < 0:
        b, c = c, b
    mesh.triangle(a, b, c, uvs)


def tri_down(mesh, a, b, c, cell):
    uvs = [cell_uv(cell, 0.5, 0.5), cell_uv(cell, 0, 0), cell_uv(cell, 1, 0)]
    n = cross(sub(b, a), sub(c, a))
    if n[1] > 0:
        b, c = c, b
    mesh.triangle(a, b, c, uvs)


def cone(mesh, centre, radius, y0, y1, cell, segments=10):
    cylinder(mesh, centre, radius, y0, y1, cell, segments, caps=True, radius_top=0.0)


def sphere(mesh, centre, radius, cell, rings=6, segments=10, squash=1.0, stretch_z=1.0):
    cx, cy, cz = centre
    for r in range(rings):
        t0 = math.pi * r / rings
        t1 = math.pi * (r + 1) / rings
        for s in range(segments):
            a0 = 2 * math.pi * s / segments
            a1 = 2 * math.pi * (s + 1) / segments

            def pt(t, a):
                return (cx + radius * math.sin(t) * math.cos(a), cy + radius * squash * math.cos(t),
                        cz + radius * stretch_z * math.sin(t) * math.sin(a))

            p00, p01, p10, p11 = pt(t0, a0), pt(t0, a1), pt(t1, a0), pt(t1, a1)
            mid = pt((t0 + t1) / 2, (a0 + a1) / 2)
            outward = sub(mid, centre)
            uvs = [cell_uv(cell, s / segments, r / rings), cell_uv(cell, (s + 1) / segments, r / rings),
                   cell_uv(cell, (s + 1) / segments, (r + 1) / rings), cell_uv(cell, s / segments, (r + 1) / rings)]
            if r == 0:
                mesh.triangle(p00, p11, p10, (uvs[0], uvs[2], uvs[3])) if dot(cross(sub(p11, p00), sub(p10, p00)), outward) > 0 \
                    else mesh.triangle(p00, p10, p11, (uvs[0], uvs[3], uvs[2]))
            elif r == rings - 1:
                mesh.triangle(p00, p01, p10, (uvs[0], uvs[1], uvs[3])) if dot(cross(sub(p01, p00), sub(p10, p00)), outward) > 0 \
                    else mesh.triangle(p00, p10, p01, (uvs[0], uvs[3], uvs[1]))
            else:
                mesh.quad(p00, p01, p11, p10, uvs, normal=outward)
