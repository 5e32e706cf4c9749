#!/usr/bin/env python3
# Prints the RidgeKernels.cpp tables: directions 1 to 7 made from the direction-0 kernels read
# from RidgeKernels.cpp, which holds them once.
import math
import os
import re

def direction0(name, n):
    # The direction-0 kernel of `name` as RidgeKernels.cpp holds it: its first n rows.
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "RidgeKernels.cpp")
    text = open(path).read()
    family = text[text.index(f"const std::int32_t {name}["):]
    rows = re.findall(r"^\s*\{([-\d,\s]+)\},", family, re.M)[:n]
    return [[int(x) for x in row.split(",") if x.strip()] for row in rows]
K11_0 = direction0("RidgeKernel11", 11)
K9_0 = direction0("RidgeKernel9", 9)
def sample(K, R, u, v):
    # bilinear over rows (v) and columns (u); u clamped to the kernel, v beyond the edge is 0
    u = max(-R, min(R, u))
    def row_at(ri, uu):
        if ri < -R or ri > R: return 0.0
        row = K[ri + R]
        c0 = math.floor(uu); f = uu - c0
        c1 = min(c0 + 1, R)
        return row[c0 + R] * (1 - f) + row[c1 + R] * f
    r0 = math.floor(v); g = v - r0
    return row_at(r0, u) * (1 - g) + row_at(r0 + 1, u) * g
def turned(K, R, deg, target):
    th = math.radians(deg)
    n = 2 * R + 1
    w = [[0.0] * n for _ in range(n)]
    for r in range(n):
        for c in range(n):
            dx, dy = c - R, r - R
            u = dx * math.cos(th) + dy * math.sin(th)
            v = -dx * math.sin(th) + dy * math.cos(th)
            w[r][c] = sample(K, R, u, v)
    pos = sum(x for row in w for x in row if x > 0)
    neg = sum(x for row in w for x in row if x < 0)
    s = (target - pos) / neg
    out = [[int(math.floor(x * (s if x < 0 else 1) + 0.5)) if x >= 0 else -int(math.floor(-x * s + 0.5)) for x in row] for row in w]
    n = len(out)
    total = sum(map(sum, out))
    while total > target:
        # lower the strongest negative weight and its point-mirror, keeping the 180-degree symmetry
        r, c = min(((r, c) for r in range(n) for c in range(n)), key=lambda p: (out[p[0]][p[1]], p))
        out[r][c] -= 1; out[n-1-r][n-1-c] -= 1
        total -= 2
    return out
def transpose(K): return [list(r) for r in zip(*K)]
def mirror(K): return [list(reversed(r)) for r in K]
def family(K0, R, target):
    k1 = turned(K0, R, 22.5, target)
    k2 = turned(K0, R, 45.0, target)
    k3 = transpose(k1); k4 = transpose(K0)
    return [K0, k1, k2, k3, k4, mirror(k3), mirror(k2), mirror(k1)]
def emit(name, fam, n):
    print(f"const std::int32_t {name}[8][{n}][{n}] = {{")
    for d, k in enumerate(fam):
        print(f"    {{ // direction {d}, sum {sum(map(sum,k))}, centre {k[n//2][n//2]}")
        for row in k:
            print("        {" + ", ".join(f"{x:4d}" for x in row) + "},")
        print("    },")
    print("};")
f11 = family(K11_0, 5, -16); f9 = family(K9_0, 4, -4)
emit("RidgeKernel11", f11, 11); emit("RidgeKernel9", f9, 9)
