#!/usr/bin/env python3
"""Writes text/unicode_tables.cpp from Python's Unicode database: the ranges of wide and zero-width
characters (as the C library's wcwidth sees them) and the canonical pairs that NFC composes.
Run it again when the Unicode version should move on: tools/make_unicode_tables.py > text/unicode_tables.cpp"""
import sys
import unicodedata as ud


def ranges(pred):
    out, start = [], None
    for cp in range(0x110000):
        if pred(cp):
            if start is None:
                start = cp
        elif start is not None:
            out.append((start, cp - 1))
            start = None
    if start is not None:
        out.append((start, 0x10FFFF))
    return out


def wide(cp):
    return ud.east_asian_width(chr(cp)) in ("W", "F") and ud.category(chr(cp)) not in ("Mn", "Me", "Cf", "Cn")


def zero(cp):
    if 0x1160 <= cp <= 0x11FF or cp == 0x200B:
        return True
    return ud.category(chr(cp)) in ("Mn", "Me", "Cf") and cp != 0x00AD


def pairs():
    out = []
    for cp in range(0x110000):
        d = ud.decomposition(chr(cp))
        if not d or d.startswith("<"):
            continue
        parts = [int(p, 16) for p in d.split()]
        if len(parts) != 2:
            continue
        if ud.normalize("NFC", chr(parts[0]) + chr(parts[1])) != chr(cp):
            continue  # a composition exclusion
        out.append((parts[0], parts[1], cp))
    return sorted(out)


def table(name, rows, fmt):
    lines = [f"const {name}[] = {{"]
    for i in range(0, len(rows), 4):
        lines.append("    " + " ".join(fmt(r) + "," for r in rows[i:i + 4]))
    lines.append("};")
    return "\n".join(lines)


def main():
    rng = lambda r: "{0x%05X, 0x%05X}" % r
    print("// Made by tools/make_unicode_tables.py from Unicode %s; do not edit." % ud.unidata_version)
    print('#include "text/unicode_tables.h"\n')
    print("namespace mura::text::tables {\n")
    w = ranges(wide)
    z = ranges(zero)
    c = pairs()
    print(table("CodeRange wideRanges", w, rng))
    print(f"const std::size_t wideRangeCount = {len(w)};\n")
    print(table("CodeRange zeroWidthRanges", z, rng))
    print(f"const std::size_t zeroWidthRangeCount = {len(z)};\n")
    print(table("Composition compositions", c, lambda r: "{0x%05X, 0x%05X, 0x%05X}" % r))
    print(f"const std::size_t compositionCount = {len(c)};\n")
    print("}  // namespace mura::text::tables")


if __name__ == "__main__":
    sys.exit(main())
