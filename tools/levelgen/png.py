"""PNG writing and small image helpers with the standard library only."""
import struct
import zlib


def write_png(path, width, height, rgb):
    """rgb: bytearray of width*height*3 bytes, row 0 at the top."""
    raw = bytearray()
    stride = width * 3
    for y in range(height):
        raw.append(0)  # filter: none
        raw += rgb[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Image:
    """A float RGB image (0..1 per channel) that writes itself as 8-bit PNG."""

    def __init__(self, width, height, fill=(0.0, 0.0, 0.0)):
        self.width = width
        self.height = height
        self.px = [list(fill) for _ in range(width * height)]

    def get(self, x, y):
        return self.px[(y % self.height) * self.width + (x % self.width)]

    def set(self, x, y, c):
        self.px[(y % self.height) * self.width + (x % self.width)] = [c[0], c[1], c[2]]

    def blend(self, x, y, c, a):
        p = self.get(x, y)
        self.set(x, y, [p[i] + (c[i] - p[i]) * a for i in range(3)])

    def rect(self, x0, y0, x1, y1, c, a=1.0):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.blend(x, y, c, a)

    def save(self, path):
        out = bytearray(self.width * self.height * 3)
        i = 0
        for p in self.px:
            for ch in p:
                v = int(round(ch * 255.0))
                out[i] = 0 if v < 0 else 255 if v > 255 else v
                i += 1
        write_png(path, self.width, self.height, out)
