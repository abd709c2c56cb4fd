# Writes tall_bar.ttf: one glyph, a bar 200 units wide from 5 ems below the baseline to 6 ems above,
# drawn by "I", in a font of 1000 units to the em whose head box is the bar's own.
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def rectangle(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()
    return pen.glyph()


builder = FontBuilder(1000, isTTF=True)
builder.setupGlyphOrder([".notdef", "bar"])
builder.setupCharacterMap({ord("I"): "bar"})
builder.setupGlyf({".notdef": rectangle(50, 0, 450, 700), "bar": rectangle(100, -5000, 300, 6000)})
builder.setupHorizontalMetrics({".notdef": (500, 50), "bar": (400, 100)})
builder.setupHorizontalHeader(ascent=800, descent=-200)
builder.setupNameTable({"familyName": "Tall Bar", "styleName": "Regular"})
builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
builder.setupPost()
builder.save("tall_bar.ttf")
