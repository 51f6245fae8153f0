"""Tileable value noise: same seed, same picture, on every machine."""
import math
import random


class Noise:
    def __init__(self, seed, period):
        rnd = random.Random(seed)
        self.period = period
        self.grid = [rnd.random() for _ in range(period * period)]

    def value(self, x, y):
        """x, y in lattice units; wraps every `period` units."""
        p = self.period
        xi, yi = math.floor(x), math.floor(y)
        fx, fy = x - xi, y - yi
        fx = fx * fx * (3 - 2 * fx)
        fy = fy * fy * (3 - 2 * fy)
        x0, y0 = xi % p, yi % p
        x1, y1 = (x0 + 1) % p, (y0 + 1) % p
        g = self.grid
        a = g[y0 * p + x0] + (g[y0 * p + x1] - g[y0 * p + x0]) * fx
        b = g[y1 * p + x0] + (g[y1 * p + x1] - g[y1 * p + x0]) * fx
        return a + (b - a) * fy


class Fbm:
    """Octaves of tileable noise over an image of `size` pixels; fbm(x, y) in 0..1."""

    def __init__(self, seed, size, base_cells=4, octaves=4):
        self.layers = []
        cells = base_cells
        for o in range(octaves):
            self.layers.append((Noise(seed * 31 + o, cells), cells / size, 0.5 ** o))
            cells *= 2
        self.norm = sum(w for _, _, w in self.layers)

    def __call__(self, x, y):
        s = 0.0
        for n, scale, w in self.layers:
            s += n.value(x * scale, y * scale) * w
        return s / self.norm
