#!/usr/bin/python3
"""Writes the built-in 8 x 8 and 8 x 14 fonts (platform/graphics/font_8x8.cpp,
platform/machine/font_8x14.cpp).

Reads the public-domain console fonts Uni2-VGA8.psf.gz and Uni2-VGA14.psf.gz of Debian's
console-setup-linux package, maps each code page 437 position 0..255 to its Unicode code point,
finds that glyph through the font's Unicode table (the few characters the fonts lack are drawn
below in their style) and writes the 256 glyphs as readable C++ data:
one binary literal a row, the character named in a comment. Run by hand, not by the build:

    tools/fontgen/fontgen.py [--fonts DIR] [--out DIR]

The PSF formats, as far as they are read here (integers little-endian):
  PSF1: magic 36 04, mode (bit 0: 512 glyphs, bit 1 or 2: Unicode table), glyph height;
        then the glyphs (8 pixels wide, one byte a row); then per glyph a list of 16-bit
        code points, FFFE starting a sequence, FFFF ending the glyph's list.
  PSF2: magic 72 B5 4A 86, version, header size, flags (bit 0: Unicode table), glyph count,
        bytes per glyph, height, width (32-bit each); then the glyphs; then per glyph UTF-8
        code points, FE starting a sequence, FF ending the glyph's list.
"""

import argparse
import gzip
import os
import struct
import sys
import unicodedata

PACKAGE = "console-setup-linux"
FONTS = [
    # (source file, output file under platform/, C++ name, glyph height): the 8 x 8 font is the
    # graphics library's, the 8 x 14 font the machine's own (its text screen)
    ("Uni2-VGA8.psf.gz", "graphics/font_8x8.cpp", "kFont8x8", 8),
    ("Uni2-VGA14.psf.gz", "machine/font_8x14.cpp", "kFont8x14", 14),
]

# Code page 437 positions whose glyphs are pictures rather than control characters; the other
# positions decode with Python's cp437 codec. Position 0 has no code point: it shows as blank.
CP437_PICTURES = {
    0x01: 0x263A, 0x02: 0x263B, 0x03: 0x2665, 0x04: 0x2666, 0x05: 0x2663, 0x06: 0x2660,
    0x07: 0x2022, 0x08: 0x25D8, 0x09: 0x25CB, 0x0A: 0x25D9, 0x0B: 0x2642, 0x0C: 0x2640,
    0x0D: 0x266A, 0x0E: 0x266B, 0x0F: 0x263C, 0x10: 0x25BA, 0x11: 0x25C4, 0x12: 0x2195,
    0x13: 0x203C, 0x14: 0x00B6, 0x15: 0x00A7, 0x16: 0x25AC, 0x17: 0x21A8, 0x18: 0x2191,
    0x19: 0x2193, 0x1A: 0x2192, 0x1B: 0x2190, 0x1C: 0x221F, 0x1D: 0x2194, 0x1E: 0x25B2,
    0x1F: 0x25BC, 0x7F: 0x2302,
}


# Code page 437 characters that the source fonts lack or leave blank, drawn here in their style
# (two-pixel verticals, capitals on rows 3..10 of the 14-row cell): code point -> rows by height.
DRAWN = {
    0x25BA: {  # ► BLACK RIGHT-POINTING POINTER
        8: ["#.......", "###.....", "#####...", "#######.", "#####...", "###.....", "#.......",
            "........"],
        14: ["........", "........", "#.......", "###.....", "####....", "######..", "#######.",
             "######..", "####....", "###.....", "#.......", "........", "........", "........"],
    },
    0x25C4: {  # ◄ BLACK LEFT-POINTING POINTER
        8: ["......#.", "....###.", "..#####.", "#######.", "..#####.", "....###.", "......#.",
            "........"],
        14: ["........", "........", "......#.", "....###.", "...####.", ".######.", "#######.",
             ".######.", "...####.", "....###.", "......#.", "........", "........", "........"],
    },
    0x20A7: {  # ₧ PESETA SIGN
        8: ["####....", "##.##...", "##.##.#.", "####.###", "##....#.", "##....#.", "##.....#",
            "........"],
        14: ["........", "........", "........", "####....", "##.##...", "##.##...", "##.##.#.",
             "####.###", "##....#.", "##....#.", "##.....#", "........", "........", "........"],
    },
    0x2310: {  # ⌐ REVERSED NOT SIGN
        8: ["........", "........", "........", ".#######", ".##.....", ".##.....", "........",
            "........"],
        14: ["........", "........", "........", "........", "........", "........", "........",
             ".#######", ".##.....", ".##.....", ".##.....", "........", "........", "........"],
    },
    0x221E: {  # ∞ INFINITY
        8: ["........", "........", ".##.##..", "#..#..#.", "#..#..#.", ".##.##..", "........",
            "........"],
        14: ["........", "........", "........", "........", "........", ".##.##..", "#..#..#.",
             "#..#..#.", "#..#..#.", ".##.##..", "........", "........", "........", "........"],
    },
    0x2229: {  # ∩ INTERSECTION
        8: ["..###...", ".##.##..", "##...##.", "##...##.", "##...##.", "##...##.", "........",
            "........"],
        14: ["........", "........", "........", "..###...", ".##.##..", "##...##.", "##...##.",
             "##...##.", "##...##.", "##...##.", "##...##.", "........", "........", "........"],
    },
    0x2261: {  # ≡ IDENTICAL TO
        8: ["........", "#######.", "........", "#######.", "........", "#######.", "........",
            "........"],
        14: ["........", "........", "........", "........", "#######.", "........", "........",
             "#######.", "........", "........", "#######.", "........", "........", "........"],
    },
    0x00B6: {  # ¶ PILCROW SIGN: blank in the 8 x 14 source font
        14: ["........", "........", "........", ".#######", "##.##.##", "##.##.##", "##.##.##",
             ".####.##", "...##.##", "...##.##", "...##.##", "...##.##", "........", "........"],
    },
    0x207F: {  # ⁿ SUPERSCRIPT LATIN SMALL LETTER N
        14: ["........", "........", ".#.##...", ".##..#..", ".#...#..", ".#...#..", ".#...#..",
             "........", "........", "........", "........", "........", "........", "........"],
    },
}


# The characters whose glyph is rightly blank.
BLANKS = {0x0020, 0x00A0}


def drawn_rows(picture):
    return bytes(int(row.replace(".", "0").replace("#", "1"), 2) for row in picture)


class FontError(Exception):
    pass


def cp437_code_point(position):
    """The Unicode code point that code page 437 shows at `position`, None for position 0."""
    if position == 0:
        return None
    if position in CP437_PICTURES:
        return CP437_PICTURES[position]
    return ord(bytes([position]).decode("cp437"))


def read_psf1(data, name):
    """Glyph rows and a code point -> glyph index map of a PSF1 font."""
    if len(data) < 4:
        raise FontError(f"{name}: truncated PSF1 header")
    mode, height = data[2], data[3]
    count = 512 if mode & 0x01 else 256
    if not mode & 0x06:
        raise FontError(f"{name}: PSF1 font has no Unicode table")
    glyphs_end = 4 + count * height
    if len(data) < glyphs_end:
        raise FontError(f"{name}: PSF1 glyphs truncated")
    glyphs = [data[4 + i * height : 4 + (i + 1) * height] for i in range(count)]
    table = {}
    glyph, offset, in_sequence = 0, glyphs_end, False
    while glyph < count:
        if offset + 2 > len(data):
            raise FontError(f"{name}: PSF1 Unicode table truncated at glyph {glyph}")
        (value,) = struct.unpack_from("<H", data, offset)
        offset += 2
        if value == 0xFFFF:
            glyph, in_sequence = glyph + 1, False
        elif value == 0xFFFE:
            in_sequence = True
        elif not in_sequence:
            table.setdefault(value, glyph)
    return height, 8, glyphs, table


def read_psf2(data, name):
    """Glyph rows and a code point -> glyph index map of a PSF2 font."""
    if len(data) < 32:
        raise FontError(f"{name}: truncated PSF2 header")
    _, _, header_size, flags, count, glyph_bytes, height, width = struct.unpack_from("<8I", data)
    if not flags & 0x01:
        raise FontError(f"{name}: PSF2 font has no Unicode table")
    if glyph_bytes != height * ((width + 7) // 8):
        raise FontError(f"{name}: PSF2 glyph size {glyph_bytes} does not match {width} x {height}")
    glyphs_end = header_size + count * glyph_bytes
    if len(data) < glyphs_end:
        raise FontError(f"{name}: PSF2 glyphs truncated")
    glyphs = [data[header_size + i * glyph_bytes : header_size + (i + 1) * glyph_bytes]
              for i in range(count)]
    table = {}
    offset = glyphs_end
    for glyph in range(count):
        end = data.find(b"\xff", offset)
        if end < 0:
            raise FontError(f"{name}: PSF2 Unicode table truncated at glyph {glyph}")
        singles = data[offset:end].split(b"\xfe")[0]
        for character in singles.decode("utf-8", errors="strict"):
            table.setdefault(ord(character), glyph)
        offset = end + 1
    return height, width, glyphs, table


def read_font(path):
    name = os.path.basename(path)
    try:
        with gzip.open(path, "rb") as source:
            data = source.read()
    except OSError as error:
        raise FontError(f"{name}: cannot read: {error}")
    if data[:2] == b"\x36\x04":
        return read_psf1(data, name)
    if data[:4] == b"\x72\xb5\x4a\x86":
        return read_psf2(data, name)
    raise FontError(f"{name}: not a PSF font (bad magic)")


def character_comment(position, code_point):
    if code_point is None:
        return f"0x{position:02X} (blank)"
    character = chr(code_point)
    label = unicodedata.name(character, f"U+{code_point:04X}")
    return f"0x{position:02X} {character} {label}"


def cp437_glyphs(path, height):
    """The 256 glyphs of code page 437 from the font at `path`, each `height` row bytes."""
    name = os.path.basename(path)
    font_height, width, glyphs, table = read_font(path)
    if width != 8 or font_height != height:
        raise FontError(f"{name}: glyphs are {width} x {font_height}, expected 8 x {height}")
    result = []
    for position in range(256):
        code_point = cp437_code_point(position)
        comment = character_comment(position, code_point)
        if code_point is None:
            rows = bytes(height)
        elif code_point in table and (any(glyphs[table[code_point]]) or code_point in BLANKS):
            rows = glyphs[table[code_point]]
        elif height in DRAWN.get(code_point, {}):
            rows = drawn_rows(DRAWN[code_point][height])
            comment += " (drawn by the generator)"
        else:
            raise FontError(f"{name}: no (or a blank) glyph for U+{code_point:04X} "
                            f"(code page 437 position 0x{position:02X})")
        result.append((comment, rows))
    return result


def write_source(path, output_name, source_name, array_name, height, glyphs):
    lines = [
        f"// Generated by tools/fontgen/fontgen.py from {source_name} of Debian's {PACKAGE}",
        "// package (public domain); do not edit.",
        "//",
        f"// The built-in 8 x {height} font in code page 437 order: one binary literal a row,"
        " top row",
        "// first, bit 7 the leftmost pixel.",
        f'#include "platform/{os.path.splitext(output_name)[0]}.h"',
        "",
        "namespace ega {",
        "",
        f"const std::uint8_t {array_name}[256][kFont8x{height}Height] = {{",
    ]
    for comment, rows in glyphs:
        lines.append(f"    // {comment}")
        lines.append("    {")
        lines.extend(f"        0b{row:08b}," for row in rows)
        lines.append("    },")
    lines += ["};", "", "}  // namespace ega", ""]
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))
    os.replace(temporary, path)


def main():
    repo = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description="Write the built-in 8 x 8 and 8 x 14 fonts.")
    parser.add_argument("--fonts", default="/usr/share/consolefonts",
                        help="folder of the console fonts (default: %(default)s)")
    parser.add_argument("--out", default=os.path.join(repo, "platform"),
                        help="folder to write the C++ files to (default: the repo's platform/)")
    arguments = parser.parse_args()
    try:
        for source_name, output_name, array_name, height in FONTS:
            glyphs = cp437_glyphs(os.path.join(arguments.fonts, source_name), height)
            write_source(os.path.join(arguments.out, output_name), output_name, source_name,
                         array_name, height, glyphs)
    except (FontError, OSError) as error:
        print(f"fontgen: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
