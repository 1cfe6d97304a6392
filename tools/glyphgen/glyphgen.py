#!/usr/bin/python3
"""Writes a program's glyph table as readable C++ source from a 16 x 16 GB2312 bitmap font.

The font is the public-domain GuoBiao Song 16 x 16 font of Debian's xfonts-intl-chinese
(guob16.pcf.gz), turned into BDF text by pcf2bdf. Its ENCODING values are GB2312 codes without
the 0x8080 bits (the first character, A1A1, is ENCODING 0x2121). Each requested character
(UTF-8) is converted to GB2312 by iconv and its bitmap is placed in the 16 x 16 cell exactly as
the font's bounding box puts it: nothing is moved, so the full-width punctuation stays at the
left of its cell as the font draws it.

Usage:
  glyphgen.py --name NAME [--unique | --descending] [--repeat-lowest]
              [--output FILE | --check FILE] TEXT...
  glyphgen.py --glyph-file FILE

--glyph-file writes, instead of a table, the run-time glyph file of every two-byte GB2312
character of the font (the build runs it to make GB2312.FNT for the lessons written as
folders); its layout is documented in lesson/glyph_file.h.

The target glyph_tables of tools/glyphgen/CMakeLists.txt writes the programs' tables with the
arguments kept there; the tests glyphs_*_table_current check that the committed ones match.

Every non-ASCII character of the arguments is one table entry, in the order given, repeats
included; ASCII characters (blanks, style groups, digits of a text) are passed over.
--unique keeps each character once, where it first stands; --descending keeps each character once and orders them by descending code (lead byte x 256 +
trail byte); --repeat-lowest appends the lowest code of the list once more.
Tables are made by hand; the build never makes them. Errors name the character or the font and end with 1.
"""

import argparse
import subprocess
import sys

DEFAULT_FONT = "/usr/share/fonts/X11/misc/guob16.pcf.gz"
GLYPH_SIZE = 16  # pixels each way
HIGH_BITS = 0x8080  # what GB2312 bytes add to the font's row/column code


class GlyphError(Exception):
    pass


def to_gb2312(character):
    """The two-byte GB2312 code of one character, through iconv."""
    result = subprocess.run(["iconv", "-f", "UTF-8", "-t", "GB2312"],
                            input=character.encode("utf-8"), capture_output=True)
    if result.returncode != 0 or len(result.stdout) != 2:
        raise GlyphError(f"'{character}' has no two-byte GB2312 code")
    return result.stdout[0] << 8 | result.stdout[1]


def read_bdf_font(path):
    """Reads the font through pcf2bdf: its ascent and, by GB2312 code, (bbx, bitmap rows)."""
    result = subprocess.run(["pcf2bdf", path], capture_output=True)
    if result.returncode != 0:
        raise GlyphError(f"{path}: pcf2bdf failed: {result.stderr.decode(errors='replace')}")
    lines = result.stdout.decode("latin-1").splitlines()
    ascent = None
    glyphs = {}
    i = 0
    while i < len(lines):
        words = lines[i].split()
        if words and words[0] == "FONT_ASCENT":
            ascent = int(words[1])
        elif words and words[0] == "STARTCHAR":
            encoding, bbx, rows = None, None, []
            i += 1
            while i < len(lines) and lines[i] != "ENDCHAR":
                words = lines[i].split()
                if words and words[0] == "ENCODING":
                    encoding = int(words[1])
                elif words and words[0] == "BBX":
                    bbx = tuple(int(w) for w in words[1:5])
                elif words and words[0] == "BITMAP":
                    i += 1
                    while i < len(lines) and lines[i] != "ENDCHAR":
                        rows.append(lines[i].strip())
                        i += 1
                    break
                i += 1
            if encoding is None or bbx is None:
                raise GlyphError(f"{path}: a character without ENCODING or BBX")
            glyphs[encoding | HIGH_BITS] = (bbx, rows)
        i += 1
    if ascent is None:
        raise GlyphError(f"{path}: no FONT_ASCENT")
    return ascent, glyphs


def cell_picture(character, code, ascent, bbx, rows):
    """The 16 x 16 cell of one glyph as sixteen strings of '#' and '.'."""
    width, height, x_offset, y_offset = bbx
    top = ascent - (y_offset + height)  # cell row of the bitmap's first row
    if len(rows) != height or x_offset < 0 or top < 0 or x_offset + width > GLYPH_SIZE \
            or top + height > GLYPH_SIZE:
        raise GlyphError(f"'{character}' ({code:04X}): bitmap {width} x {height} at "
                         f"{x_offset},{top} does not fit the 16 x 16 cell")
    cell = [["."] * GLYPH_SIZE for _ in range(GLYPH_SIZE)]
    for r, hex_row in enumerate(rows):
        bits = int(hex_row, 16)
        row_bits = len(hex_row) * 4
        for c in range(width):
            if bits >> (row_bits - 1 - c) & 1:
                cell[top + r][x_offset + c] = "#"
    return ["".join(row) for row in cell]


def requested_characters(arguments, unique, descending, repeat_lowest):
    """The table's characters with their codes, in table order."""
    entries = [(ch, to_gb2312(ch)) for text in arguments for ch in text if ord(ch) >= 0x80]
    if unique:
        entries = list(dict.fromkeys(entries))
    if descending:
        entries = sorted(dict(entries).items(), key=lambda entry: entry[1], reverse=True)
    if repeat_lowest and entries:
        entries.append(min(entries, key=lambda entry: entry[1]))
    return entries


def table_source(name, entries, pictures):
    """The C++ source of the table."""
    lines = [
        "// Generated by tools/glyphgen from guob16.pcf.gz (xfonts-intl-chinese); do not edit.",
        "// Written by the target glyph_tables of tools/glyphgen/CMakeLists.txt.",
        f"// The glyph table of `{name.lower()}`: {len(entries)} entries, each its character, "
        "its GB2312 code and its picture.",
        "#pragma once", "", "#include <array>", "", "#include \"glyphs/glyphs.h\"", "",
        "// clang-format off",
        f"inline constexpr std::array<GlyphSource, {len(entries)}> k{name}GlyphSources = {{{{",
    ]
    for n, ((character, code), picture) in enumerate(zip(entries, pictures), start=1):
        lines.append(f"    // {n}")
        lines.append(f"    {{\"{character}\", 0x{code:04X}, {{")
        lines.extend(f"        \"{row}\"," for row in picture)
        lines.append("    }},")
    lines += ["}};", "// clang-format on", "",
              f"inline constexpr auto k{name}Glyphs = make_glyph_set(k{name}GlyphSources);"]
    return "\n".join(lines) + "\n"


GLYPH_FILE_MAGIC = b"GB16GLYF"


def glyph_file(font):
    """The bytes of the glyph file: every GB2312 character of the font, in code order."""
    ascent, glyphs = read_bdf_font(font)
    codes = sorted(code for code in glyphs
                   if 0xA1 <= code >> 8 <= 0xF7 and 0xA1 <= code & 0xFF <= 0xFE)
    # One iconv call for all of them: each code on a line of its own, so that a code without a
    # Unicode character gives an empty line instead of stopping the conversion.
    joined = b"\n".join(bytes([code >> 8, code & 0xFF]) for code in codes)
    result = subprocess.run(["iconv", "-c", "-f", "GB2312", "-t", "UTF-8"], input=joined,
                            capture_output=True)
    characters = result.stdout.decode("utf-8").split("\n")
    if len(characters) != len(codes):
        raise GlyphError(f"{font}: iconv gave {len(characters)} characters for {len(codes)} codes")
    records = []
    for code, character in zip(codes, characters):
        if len(character) != 1:
            continue
        bbx, rows = glyphs[code]
        record = bytearray(ord(character).to_bytes(4, "little"))
        record += bytes([code >> 8, code & 0xFF])
        for row in cell_picture(character, code, ascent, bbx, rows):
            word = int(row.replace("#", "1").replace(".", "0"), 2)
            record += word.to_bytes(2, "little")
        records.append(bytes(record))
    return GLYPH_FILE_MAGIC + len(records).to_bytes(2, "little") + b"".join(records)


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "--glyph-file":
        if len(sys.argv) not in (3, 5) or (len(sys.argv) == 5 and sys.argv[3] != "--font"):
            print("usage: glyphgen.py --glyph-file FILE [--font FONT]", file=sys.stderr)
            return 2
        try:
            data = glyph_file(sys.argv[4] if len(sys.argv) == 5 else DEFAULT_FONT)
            with open(sys.argv[2], "wb") as out:
                out.write(data)
        except (GlyphError, OSError) as error:
            print(f"glyphgen: {error}", file=sys.stderr)
            return 1
        return 0
    parser = argparse.ArgumentParser(description="Writes a glyph table as C++ source.")
    parser.add_argument("--name", required=True, help="table name, as in k<Name>GlyphSources")
    parser.add_argument("--font", default=DEFAULT_FONT, help="the 16 x 16 GB2312 PCF font")
    parser.add_argument("--unique", action="store_true",
                        help="each character once, where it first stands")
    parser.add_argument("--descending", action="store_true",
                        help="each character once, by descending code")
    parser.add_argument("--repeat-lowest", action="store_true",
                        help="append the lowest code once more")
    parser.add_argument("--output", help="write the table to this file (else standard output)")
    parser.add_argument("--check", help="compare the table with this file instead of writing it")
    parser.add_argument("characters", nargs="+", help="the characters or texts (UTF-8)")
    args = parser.parse_args()
    try:
        entries = requested_characters(args.characters, args.unique, args.descending,
                                       args.repeat_lowest)
        if not entries:
            raise GlyphError("no two-byte character requested")
        ascent, glyphs = read_bdf_font(args.font)
        pictures = []
        for character, code in entries:
            if code not in glyphs:
                raise GlyphError(f"'{character}' ({code:04X}) is not in {args.font}")
            bbx, rows = glyphs[code]
            pictures.append(cell_picture(character, code, ascent, bbx, rows))
        source = table_source(args.name, entries, pictures)
        if args.check:
            with open(args.check, encoding="utf-8") as committed:
                if committed.read() != source:
                    raise GlyphError(f"{args.check} differs from the table the font gives")
        elif args.output:
            with open(args.output, "w", encoding="utf-8") as out:
                out.write(source)
        else:
            sys.stdout.write(source)
    except (GlyphError, OSError) as error:
        print(f"glyphgen: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
