#!/usr/bin/python3
"""Derives the program's own copy of one face of a Noto CJK collection.

The PDF writer gives each embedded glyph the lowest code point that maps to
it. Noto CJK maps the Kangxi and supplementary radicals (and the
compatibility ideographs) to the glyphs of the ideographs they look like, so
用, 日, 大, 小, 文 and 页 would be extracted from a PDF as radicals. The
derived face leaves those blocks out of its character map, so that every
glyph has one code point: the ideograph's. It carries a family name of its
own, as the font licence asks of a modified version; its copyright and
licence fields stay as they were.

usage: derive_cjk_font.py COLLECTION SOURCE_FAMILY NEW_FAMILY OUTPUT
"""
import os
import sys

from fontTools.ttLib import TTCollection

# Left out of the character map.
DROPPED = ((0x2E80, 0x2FDF), (0xF900, 0xFAFF))


def dropped(code):
    return any(first <= code <= last for first, last in DROPPED)


def main(collection, source_family, new_family, output):
    fonts = TTCollection(collection, lazy=True).fonts
    font = next((f for f in fonts if f["name"].getDebugName(1) == source_family), None)
    if font is None:
        sys.exit(f"{collection}: no face of the family {source_family}")
    # The outlines are copied as they are: recomputing the bounding boxes
    # would decompile every glyph (half a minute per face).
    font.recalcBBoxes = False
    font.recalcTimestamp = False

    for table in font["cmap"].tables:
        if table.format == 14:  # variation sequences: keyed by base characters, kept
            continue
        for code in [c for c in table.cmap if dropped(c)]:
            del table.cmap[code]

    style = font["name"].getDebugName(2) or "Regular"
    postscript = new_family.replace(" ", "") + "-" + style.replace(" ", "")
    names = font["name"]
    for record in list(names.names):
        # Typographic family / subfamily and the variation prefix would keep
        # the old family name alive: the derived face has one family.
        if record.nameID in (16, 17, 21, 22, 25):
            names.removeNames(nameID=record.nameID)
    for name_id, text in (
        (1, new_family),
        (3, f"{postscript};derived from {source_family}"),
        (4, f"{new_family} {style}" if style != "Regular" else new_family),
        (6, postscript),
    ):
        for record in names.names:
            if record.nameID == name_id:
                record.string = text
    cff = font.get("CFF ")
    if cff is not None:
        # The PostScript name of a CFF face is also the font's name inside
        # the outline table; the PDF writer embeds that one.
        cff.cff.fontNames = [postscript]
        top = cff.cff.topDictIndex[0]
        for key in ("FullName", "FamilyName"):
            if hasattr(top, key):
                setattr(top, key, new_family)
    # Written under another name first: an interrupted build leaves no
    # half-written face that the next build would take as done.
    partial = output + ".part"
    font.save(partial)
    os.replace(partial, output)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
