# Writes bars.ttf, a font of 1000 units to the em whose head box is the union of its glyphs' boxes:
#   "I"  a bar 200 units wide from 5 ems below the baseline to 6 ems above;
#   "O"  a bar 13 ems wide and 200 units tall, its outline flagged as overlapping;
#   "P"  the same bar, not flagged.
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._g_l_y_f import flagOverlapSimple


def rectangle(x0, y0, x1, y1, overlapping=False):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()
    glyph = pen.glyph()
    if overlapping:
        glyph.flags[0] |= flagOverlapSimple
    return glyph


builder = FontBuilder(1000, isTTF=True)
builder.setupGlyphOrder([".notdef", "tall", "wide", "plain"])
builder.setupCharacterMap({ord("I"): "tall", ord("O"): "wide", ord("P"): "plain"})
builder.setupGlyf({
    ".notdef": rectangle(50, 0, 450, 700),
    "tall": rectangle(100, -5000, 300, 6000),
    "wide": rectangle(50, 100, 13050, 300, overlapping=True),
    "plain": rectangle(50, 100, 13050, 300),
})
builder.setupHorizontalMetrics({
    ".notdef": (500, 50), "tall": (400, 100), "wide": (13100, 50), "plain": (13100, 50),
})
builder.setupHorizontalHeader(ascent=800, descent=-200)
builder.setupNameTable({"familyName": "Bars", "styleName": "Regular"})
builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
builder.setupPost()
builder.save("bars.ttf")
