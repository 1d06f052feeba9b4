#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed inputs in fuzz/corpus/<target>/, encoded the way fuzz_input.h decodes them,
so that every seed says in words which calls it makes. Run it again after changing a target's
input layout; the fuzzers start from these and find the rest themselves."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# --- values, as FuzzInput reads them --------------------------------------------------------

SPECIAL_SELECTORS = 0x40
SMALL_FLOAT_BIAS = SPECIAL_SELECTORS + 32
SMALL_INT_BIAS = SPECIAL_SELECTORS + 16
RAW = 0xC0

SPECIAL_FLOATS = ["nan", "-nan", "inf", "-inf", "max", "-max", "min", "-min", "denorm",
                  "0", "-0", "1", "-1", "0.5", "0.0001", "1e-20", "45", "90", "180", "360",
                  "1e10", "-1e10", "1e30", "2^31", "-2^31", "4e9"]
SPECIAL_INTS = ["INT_MIN", "INT_MAX", "INT_MIN+1", "INT_MAX-1", "0", "-1", "1", "2^30",
                "-2^30", "2^16", "-2^16", "2^24", "INT_MIN/2", "INT_MAX/2", "65535", "-65535"]


def byte(v):
    return bytes([v & 0xFF])


def flag(on):
    return byte(1 if on else 0)


def f(v):
    """A float: a named special, a small whole number, or raw bits."""
    if isinstance(v, str):
        return byte(SPECIAL_FLOATS.index(v))
    if float(v).is_integer() and -32 <= v <= 95:
        return byte(int(v) + SMALL_FLOAT_BIAS)
    return byte(RAW) + struct.pack("<f", v)


def i(v):
    """An int: a named special, a small number, or raw bits."""
    if isinstance(v, str):
        return byte(SPECIAL_INTS.index(v))
    if -16 <= v <= 111:
        return byte(v + SMALL_INT_BIAS)
    return byte(RAW) + struct.pack("<i", v)


def small(lo, v):
    return byte(v - lo)


def colour(r, g, b):
    return bytes([r, g, b])


# --- scene operations (scene_ops.cpp) --------------------------------------------------------

def set_rotation(ax, ay, az, reset):
    return byte(0) + f(ax) + f(ay) + f(az) + small(-1, reset)


def translate(x, y, z):
    return byte(1) + f(x) + f(y) + f(z)


def rotate(angle, x, y, z):
    return byte(2) + f(angle) + f(x) + f(y) + f(z)


def set_perspective(fovy, aspect, near, far):
    return byte(3) + f(fovy) + f(aspect) + f(near) + f(far)


def fit_to_box(fovy, aspect):
    return byte(4) + f(fovy) + f(aspect)


def set_viewport(x, y, w, h):
    return byte(5) + i(x) + i(y) + i(w) + i(h)


def project(x, y, z, w):
    return byte(6) + f(x) + f(y) + f(z) + f(w)


def box_values(lo, hi):
    return b"".join(f(v) for v in lo) + b"".join(f(v) for v in hi)


def set_box(lo, hi):
    return byte(7) + box_values(lo, hi)


def helpers(degrees, fov, a, b):
    return byte(8) + f(degrees) + f(fov) + f(a) + f(b)


def refused_attach(memory, lo, hi):
    return byte(9) + flag(memory) + box_values(lo, hi)


UNIT_BOX = ((-1, -1, -1, 1), (1, 1, 1, 1))

SCENE_SEEDS = {
    "fitted_rotations": flag(True) + set_rotation(45, 10, 0, 1) + project(0, 0, 0, 1)
    + project(1, 1, -1, 1) + project(-1, 1, 1, 0) + set_rotation(400, -30, 0, 0)
    + project(1, 1, 1, 1),
    "new_view_transforms": flag(False) + project(1, 1, 0, 0) + set_viewport(0, 0, 640, 480)
    + rotate(30, 1, 1, 1) + rotate(90, 0, 0, 1) + translate(1, 2, 3) + set_rotation(0, 0, 0, 1)
    + project(-1, -1, 0, 1),
    "non_finite": flag(True) + set_rotation("nan", "inf", "-inf", 1) + project("nan", "inf", 0, 1)
    + rotate("inf", 0, 0, 1) + rotate(30, "nan", 1, 0) + set_perspective(45, 0, 1, 10)
    + set_perspective(45, 1, 2, 2) + set_perspective(0, 1, 1, 10)
    + set_perspective(45, 1, "-inf", "inf") + project(1, 1, 1, 1),
    "huge_values": flag(False) + set_box(("-max", "-max", "-max", 1), ("max", "max", "max", 1))
    + fit_to_box(45, 1) + translate("1e30", -1e30, "max") + project("max", "-max", "1e30", 1)
    + set_viewport("INT_MAX", "INT_MIN", "INT_MAX", "INT_MIN") + project(1, 1, 0, 1)
    + rotate("1e30", 1, 0, 0),
    "degenerate_box": flag(False) + set_box((1, 1, 1, 1), (1, 1, 1, 1)) + fit_to_box(45, 1)
    + helpers(0, 45, 1, -1) + helpers(22.5, 0, 2, 2) + refused_attach(True, *UNIT_BOX)
    + refused_attach(False, *UNIT_BOX) + fit_to_box("nan", 1),
    "int_edges": flag(False) + set_viewport(0, 0, "INT_MAX", "INT_MAX") + project(1, 1, 0, 1)
    + project(-1, -1, 0, 1) + set_perspective(90, 1, 0, 1) + set_rotation(0, 0, 0, 1)
    + project(0, 0, 0, 1) + project("2^31", "-2^31", "4e9", 1),
}

# --- overlay inputs (overlay_fuzzer.cpp) -----------------------------------------------------

MM_TEXT, MM_ISOTROPIC, MM_ANISOTROPIC = 0, 1, 2  # choices, in the target's order


def overlay(fitted, box, ops, axes, coords, context, buffered):
    return (flag(fitted) + box_values(*box) + small(0, len(ops)) + b"".join(ops)
            + small(-1, axes) + small(-1, coords) + context + buffered)


def context(dashed=False, width=1, pen=(255, 255, 0), opaque=True, bk=(0, 0, 128),
            text=(0, 255, 0), mapping=None):
    out = byte(1 if dashed else 0) + small(0, width) + colour(*pen) + flag(opaque) \
        + colour(*bk) + colour(*text)
    if mapping is None:
        return out + flag(False)
    mode, wext, vext, worg, vorg = mapping
    return out + flag(True) + byte(mode) + b"".join(i(v) for v in wext + vext + worg + vorg)


def direct():
    return flag(False)


def buffered(area=None):
    if area is None:
        return flag(True) + flag(True)
    return flag(True) + flag(False) + b"".join(i(v) for v in area)


OVERLAY_SEEDS = {
    "fitted_everything": overlay(True, UNIT_BOX, [set_rotation(45, 10, 0, 1)], 1, 1,
                                 context(), direct()),
    "buffered_axes": overlay(True, ((-2, -2, -2, 1), (2, 2, 2, 1)),
                             [set_viewport(0, 0, 64, 48), fit_to_box(45, 1.3333334),
                              set_rotation(30, -20, 0, 1)],
                             1, 0, context(dashed=True, opaque=False), buffered()),
    "scaled_buffered": overlay(True, UNIT_BOX, [set_viewport(0, 0, 64, 48), fit_to_box(45, 1)],
                               1, 1,
                               context(mapping=(MM_ANISOTROPIC, (2, 2), (3, 3), (0, 0), (5, 5))),
                               buffered((0, 0, 40, 30))),
    "non_finite_box": overlay(False, (("nan", "-inf", "inf", 1), ("inf", "nan", "-max", 0)),
                              [project(0, 0, 0, 1)], 1, 1, context(width=3), direct()),
    "point_box_flipped": overlay(False, ((1, 1, 1, 1), (1, 1, 1, 1)), [fit_to_box(45, 1)], 2, -1,
                                 context(mapping=(MM_ISOTROPIC, (10, -10), (-20, 20), (3, 4),
                                                  (32, 24))),
                                 buffered((-10, -10, 70, 60))),
    "huge_box": overlay(True, (("-max", "-max", "-max", 1), ("max", "max", "max", 1)),
                        [set_viewport(0, 0, 64, 48), fit_to_box(45, 1), set_rotation(10, 20, 30, 1)],
                        1, 1, context(opaque=False), direct()),
}

# --- raster inputs (raster_fuzzer.cpp) -------------------------------------------------------


def sizes(wa, ha, wb, hb):
    return bytes([wa, ha, wb, hb])


def pen_width(width):
    """A narrow width from one byte, anything else as an int."""
    if isinstance(width, int) and -2 <= width <= 7:
        return flag(True) + small(-2, width)
    return flag(False) + i(width)


def line(into_b, a, b, pen=(255, 0, 0), width=1, dashed=False, fill_gaps=False,
         gap=(0, 0, 255), phase=None):
    w = pen_width(width)
    return (byte(0) + flag(into_b) + i(a[0]) + i(a[1]) + i(b[0]) + i(b[1]) + colour(*pen) + w
            + flag(dashed) + flag(fill_gaps) + colour(*gap) + flag(phase is not None)
            + i(phase if phase is not None else 0))


def fill(into_b, rect, c=(9, 9, 9)):
    return byte(1) + flag(into_b) + b"".join(i(v) for v in rect) + colour(*c)


def blit(pair, pattern, to, size, frm):
    out = byte(2) + byte(pair) + flag(pattern is not None)
    if pattern is not None:
        out += byte(pattern)
    return out + i(to[0]) + i(to[1]) + i(size[0]) + i(size[1]) + i(frm[0]) + i(frm[1])


def masked_image(into_a, seed, masked, mask, at, narrower=None):
    # narrower: the image as a view that many pixels wide, its rows as far apart as before.
    view = flag(False) if narrower is None else flag(True) + byte(narrower)
    return (byte(3) + flag(into_a) + byte(seed) + view + flag(masked) + bytes(mask) + i(at[0])
            + i(at[1]))


def map_mode(choice, mode=None):
    return byte(4) + byte(choice) + (i(mode) if choice == 3 else b"")


def origin(window, p):
    return byte(5) + flag(window) + i(p[0]) + i(p[1])


def extent(window, e):
    return byte(6) + flag(window) + i(e[0]) + i(e[1])


def select_pen(slot, style=0, width=1, c=(0, 255, 0), raw_style=None):
    if slot == 2:
        return byte(7) + byte(2)
    w = pen_width(width)
    s = byte(style) + (i(raw_style) if style == 2 else b"")
    return byte(7) + byte(slot) + s + w + colour(*c)


def background(choice, c, mode=None):
    return byte(8) + byte(choice) + (i(mode) if choice == 2 else b"") + colour(*c)


def move_to(p):
    return byte(9) + i(p[0]) + i(p[1])


def line_to(p):
    return byte(10) + i(p[0]) + i(p[1])


def fill_solid_rect(p, s, c):
    return byte(11) + i(p[0]) + i(p[1]) + i(s[0]) + i(s[1]) + colour(*c)


def bit_blt(from_b, pattern, to, size, frm, rop=None):
    out = byte(12) + flag(from_b) + flag(pattern is not None)
    if pattern is not None:
        out += byte(pattern)
    out += i(to[0]) + i(to[1]) + i(size[0]) + i(size[1]) + i(frm[0]) + i(frm[1])
    return out + (flag(True) if rop is None else flag(False) + i(rop))


def conversions(a, b):
    return byte(13) + i(a[0]) + i(a[1]) + i(b[0]) + i(b[1])


def bitmaps(refused, b=False):
    return byte(14) + (flag(True) if refused else flag(False) + flag(b))


TEXT_UNITS = ["+X", "(-1.0, 1.0, -1.0)", "W", " ", "Grüße — € "]
TEXT_REPEATS = [1, 2, 15, 200, 5000, 100000]


def text(unit, repeats, at, c=(255, 25, 255)):
    return (byte(15) + byte(TEXT_UNITS.index(unit)) + byte(TEXT_REPEATS.index(repeats))
            + i(at[0]) + i(at[1]) + colour(*c))


RASTER_SEEDS = {
    "inside_lines_fills_copies": sizes(40, 30, 20, 10)
    + line(False, (2, 3), (30, 20)) + line(False, (0, 0), (39, 29), dashed=True, fill_gaps=True,
                                           phase=5)
    + line(False, (5, 25), (35, 5), width=3) + fill(False, (3, 4, 17, 9))
    + blit(0b10, 7, (4, 4), (12, 8), (2, 1)) + blit(0b00, None, (3, 2), (20, 20), (0, 0)),
    "int_extremes": sizes(16, 12, 8, 8)
    + line(False, ("INT_MIN", "INT_MIN"), ("INT_MAX", "INT_MAX"))
    + line(False, ("INT_MIN", 5), ("INT_MAX", 7), dashed=True, phase="INT_MIN")
    + line(True, (3, "INT_MIN"), (4, "INT_MAX"), width="INT_MAX")
    + line(False, (-5, 6), (20, 6), dashed=True, fill_gaps=True, phase=-1)
    + fill(False, ("INT_MIN", "INT_MIN", "INT_MAX", "INT_MAX"))
    + blit(0b10, 3, ("INT_MIN", 0), ("INT_MAX", "INT_MAX"), (0, "INT_MIN"))
    + blit(0b11, None, (-3, -3), (8, 8), (0, 0)),
    "context_scaled": sizes(40, 30, 24, 16)
    + map_mode(MM_ANISOTROPIC) + extent(True, (4, 4)) + extent(False, (3, 5))
    + origin(True, (2, 2)) + origin(False, (1, -1))
    + select_pen(0, style=1, c=(255, 128, 0)) + background(0, (0, 0, 255))
    + move_to((0, 0)) + line_to((30, 20)) + line_to((10, 40)) + line_to((-20, 5))
    + fill_solid_rect((5, 5), (10, 8), (50, 60, 70))
    + bit_blt(True, 11, (1, 1), (20, 12), (0, 0)) + bit_blt(True, None, (0, 0), (5, 5), (0, 0),
                                                            rop=1)
    + conversions((7, 9), ("INT_MAX", "INT_MIN")),
    "context_flipped_wide": sizes(32, 32, 16, 16)
    + map_mode(MM_ISOTROPIC) + extent(True, (100, -100)) + extent(False, (32, 32))
    + origin(False, (16, 16)) + select_pen(1, width=5, c=(0, 200, 200)) + background(1, (1, 1, 1))
    + move_to((-50, -50)) + line_to((50, 50)) + select_pen(0, style=2, raw_style=77, width="INT_MAX")
    + line_to(("INT_MAX", "INT_MIN")) + select_pen(2) + move_to(("INT_MIN", 0))
    + line_to(("INT_MAX", 0)) + map_mode(3, mode=99) + map_mode(MM_TEXT)
    + bit_blt(False, None, (4, 4), (10, 10), (0, 0)) + conversions((1, 2), (3, 4)),
    "masks_and_empty": sizes(0, 5, 6, 4)
    + masked_image(True, 1, True, [0, 1] * 12, (-2, 1)) + line(False, (0, 0), (5, 5))
    + fill(True, (0, 0, 100, 100)) + blit(0b01, 2, (0, 0), (6, 4), (0, 0))
    + masked_image(False, 9, False, [], (3, 3)),
    "wide_row_masks": sizes(10, 8, 7, 5)
    + masked_image(True, 3, True, [1, 0, 1, 1, 0] * 5, (1, 2), narrower=5)
    + masked_image(False, 4, True, [0, 1, 1] * 8, (-1, 0), narrower=3)
    + masked_image(True, 5, False, [], (2, 2), narrower=0),
    "bitmap_selection": sizes(12, 10, 8, 6)
    + fill(False, (0, 0, 12, 10), (200, 0, 0)) + bitmaps(True) + bitmaps(False, b=True)
    + blit(0b10, None, (1, 1), (6, 4), (0, 0)) + bitmaps(False) + line(False, (0, 0), (11, 9))
    + map_mode(MM_ANISOTROPIC) + extent(True, (2, 2)) + bitmaps(False)
    + bit_blt(True, None, (0, 0), (8, 6), (0, 0)),
    "long_texts": sizes(40, 20, 8, 8)
    + text("+X", 1, (2, 3)) + background(0, (0, 0, 90))
    + text("(-1.0, 1.0, -1.0)", 100000, (-500, 4)) + text("Grüße — € ", 5000, (30, -6))
    + background(1, (0, 0, 0)) + text("W", 200, ("INT_MIN", 10))
    + map_mode(MM_ANISOTROPIC) + extent(True, (1, 1)) + extent(False, (3, -2))
    + text(" ", 15, (5, -5)) + text("W", 100000, ("INT_MAX", "INT_MAX")),
}


# --- formula_fuzzer: the text typed, as it is -----------------------------------------------

FORMULA_SEEDS = {
    "wave": b"sin(2 * pi * x) * cos(pi * y) / 2",
    "saddle": b"z = x^2 - y^2",
    "ripple": b"sinc(3 * pi * hypot(x, y))",
    "every_function": b"sin(x)+cos(y)+tan(x)+asin(x)+acos(y)+atan(x)+atan2(y,x)+sqrt(x)"
    b"+abs(y)+exp(x)+log(y)+log10(x)+pow(x,y)+min(x,y)+max(x,y)+floor(x)+ceil(y)"
    b"+hypot(x,y)+sinc(x)",
    "numbers": b"1 + .5 - 3. * 2.5e-3 / 1E+4 ^ -2 + 007 + 1e-400 + e + pi",
    "signs_and_powers": b"--x ^ -+y ^ 2 ^ 0.5",
    "unbalanced": b"z = (x + sin(y)) )",
    "unknown_names": b"foo(x) + bar + Sin(y) + x(2)",
    "bad_characters": "x \u00e9 # \x01 ,".encode() + b"\xff\xc3",
    "division_by_zero": b"1 / x + log(0) + sqrt(-1)",
    "deep_parentheses": b"(" * 100 + b"x" + b")" * 100,
    "deep_calls": b"1+2*hypot(0," * 100 + b"y" + b")" * 100,
    "too_deep": b"-" * 101 + b"x",
    "too_long": b"(" * 2001,
}


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    write("scene_view_fuzzer", SCENE_SEEDS)
    write("overlay_fuzzer", OVERLAY_SEEDS)
    write("raster_fuzzer", RASTER_SEEDS)
    write("formula_fuzzer", FORMULA_SEEDS)
