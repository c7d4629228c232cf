#!/usr/bin/python3
"""Derives the program's own copy of one face of a Noto CJK collection.

A PDF's text layer maps each embedded glyph back to a character: the PDF
writer takes the lowest code point whose character-map entry reaches that
glyph, and a glyph that no entry reaches gets none. Noto CJK shares glyphs
between the ideographs and the radicals and compatibility ideographs that
look like them (用 and the radical U+2F64), and between ordinary and rarer
forms of spaces and punctuation (the ideographic space U+3000 and the em
space U+2003); its substitution table puts glyphs that no entry reaches in
place of digits after Latin letters and of the ellipsis. So a PDF printed in
the installed face extracts 用, 日, 大, 小, 文 and 页 as radicals and loses
digits.

The derived face draws the same outlines, but every glyph it draws has one
code point: the radical and compatibility blocks are left out of its
character map, of the other code points sharing a glyph the one Chinese text
is typed with stays, and the glyph substitution table is left out (it holds
only vertical, Hangul, ligature and locale forms, none of which the program
uses). It carries a family name of its own, as the font licence asks of a
modified version; its copyright, trademark and licence fields stay.

usage: derive_cjk_font.py COLLECTION SOURCE_FAMILY NEW_FAMILY OUTPUT
"""
import os
import sys

from fontTools.ttLib import TTCollection

# Left out of the character map: the CJK radicals supplement, the Kangxi
# radicals, the ideographic description characters, and the compatibility
# ideographs.
DROPPED = ((0x2E80, 0x2FDF), (0xF900, 0xFAFF))


def dropped(code):
    return any(first <= code <= last for first, last in DROPPED)


def typed_first(code):
    """Sort key among code points sharing a glyph: the one a Chinese input
    method types first (a GBK character; full-width forms and CJK
    punctuation before their narrow twins), then the lowest."""
    try:
        chr(code).encode("gbk")
        gbk = True
    except UnicodeEncodeError:
        gbk = False
    wide = 0x3000 <= code <= 0x303F or 0xFF01 <= code <= 0xFF5E
    return (not gbk, not wide, code)


def one_code_point_per_glyph(font):
    # The Unicode maps; variation sequences (format 14) are keyed by base
    # characters and stay, as do the legacy Macintosh maps.
    tables = [t for t in font["cmap"].tables if t.isUnicode() and t.format != 14]
    best = {}
    for table in tables:
        for code in [c for c in table.cmap if dropped(c)]:
            del table.cmap[code]
        for code, glyph in table.cmap.items():
            if glyph not in best or typed_first(code) < typed_first(best[glyph]):
                best[glyph] = code
    for table in tables:
        for code in [c for c, g in table.cmap.items() if best[g] != c]:
            del table.cmap[code]


def rename(font, source_family, new_family):
    style = font["name"].getDebugName(2) or "Regular"
    postscript = new_family.replace(" ", "") + "-" + style.replace(" ", "")
    names = font["name"]
    # Typographic family / subfamily and the variation prefix would keep the
    # old family name alive: the derived face has one family.
    for name_id in (16, 17, 21, 22, 25):
        names.removeNames(nameID=name_id)
    for name_id, text in (
        (1, new_family),
        (3, f"{postscript};derived from {source_family}"),
        (4, new_family if style == "Regular" else f"{new_family} {style}"),
        (6, postscript),
    ):
        for record in names.names:
            if record.nameID == name_id:
                record.string = text
    if "CFF " in font:
        # The outline table carries the PostScript name too; the PDF writer
        # embeds the face under that one.
        cff = font["CFF "].cff
        cff.fontNames = [postscript]
        top = cff.topDictIndex[0]
        for key in ("FullName", "FamilyName"):
            if hasattr(top, key):
                setattr(top, key, new_family)


def main(collection, source_family, new_family, output):
    fonts = TTCollection(collection, lazy=True).fonts
    font = next((f for f in fonts if f["name"].getDebugName(1) == source_family), None)
    if font is None:
        sys.exit(f"{collection}: no face of the family {source_family}")
    # The outlines are copied as they are: recomputing the bounding boxes
    # would decompile every glyph (half a minute a face).
    font.recalcBBoxes = False
    font.recalcTimestamp = False
    one_code_point_per_glyph(font)
    if "GSUB" in font:
        del font["GSUB"]
    rename(font, source_family, new_family)
    # Written under another name first: an interrupted build leaves no
    # half-written face that the next build would take as done.
    partial = output + ".part"
    font.save(partial)
    os.replace(partial, output)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
