#pragma once
// A formula in a small markup that measures and draws itself with any QPainter:
//   ^x or ^{..}  superscript      _x or _{..}   subscript
//   \FRAC{a}{b}  stacked fraction \ROOT{..}     square root with an overbar
//   \PAREN{..} \ABS{..} \BRACE{..}  content between (), || or {} stretched to its height
// Groups nest; there are no escapes. The text is read character by character, so Japanese text
// around the markup is never mistaken for a marker. Layout distances are in twips, converted
// with the device's horizontal resolution; the painter's font is the base font.
#include <QFont>
#include <QPainter>
#include <QSize>
#include <QString>

class CScriptString {
public:
    enum Kind { Superscript = 0, Subscript, Frac, Root, Paren, Abs, Brace };

    CScriptString() = default;
    CScriptString(const QString& text) : text(text) {} // implicit: used like the text it holds
    virtual ~CScriptString() = default;
    CScriptString& operator=(const QString& t) { text = t; return *this; }
    const QString& Text() const { return text; }

    // Width and height of the formula; scriptFont null: one is made when a script is met.
    QSize GetExtent(QPainter& p, const QFont* scriptFont = nullptr) const;
    // Draws the formula with its box's top-left at (x, y). centerLine 0 derives it from y. Text is
    // drawn in the colour of the painter's pen, lines with a black pen 11 twips wide.
    bool Draw(QPainter& p, int x, int y, const QFont* scriptFont = nullptr, int centerLine = 0) const;
    // The line the formula's parts are centred on when its box starts at top.
    int GetCenterLine(QPainter& p, int top, const QFont* scriptFont = nullptr) const;
    // The earliest marker: its position and kind. False (position -1, kind 0) when none.
    bool FindCommand(int* pos, int* kind) const;

    // Content of the group that text opens with its first character; braces nest, and an
    // unclosed group ends at the last brace found.
    static QString GetGroup(const QString& text);
    static int TwipsToLogical(const QPainter& p, int twips, bool vertical = false);
    // Half the base font's height, at least 8 px; demibold on images, pixmaps and printers.
    static QFont CreateScriptFont(const QPainter& p);

private:
    bool DrawIn(QPainter& p, int x, int y, const QFont* scriptFont, int c, const QColor& textColor) const;

    QString text;
};
