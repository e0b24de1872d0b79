/*
 * Measures and draws a formula by taking one part at a time off the front of its text. Parse
 * splits the text into that part and a rest; GetExtent, GetCenterLine and DrawIn handle the part
 * and recurse into the rest. The parts of a row are aligned on one centre line, which DrawIn
 * derives when it is given 0 and then hands on. DrawIn repeats the spacing that GetExtent adds, so
 * a change to one has to be carried to the other.
 */
#include "main/toolkit/controls/CScriptString.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintDevice>

#include <algorithm>
#include <optional>

namespace {

struct Marker {
    const char16_t* name;
    int kind;
};

// No marker here is the start of another, so two cannot match at the same position and the table's
// order does not affect FindCommand.
constexpr Marker kScriptMarkers[] = {
    {u"^", CScriptString::Superscript}, {u"_", CScriptString::Subscript},
    {u"\\FRAC", CScriptString::Frac},   {u"\\ROOT", CScriptString::Root},
    {u"\\PAREN", CScriptString::Paren}, {u"\\ABS", CScriptString::Abs},
    {u"\\BRACE", CScriptString::Brace},
};

// Both are negative to stay clear of the Kind values, which start at 0.
constexpr int kPlain = -1;
constexpr int kPrefix = -2;

// One step of the parse: plain text, a prefix before a marker, or a construct at the start.
struct Part {
    int kind = kPlain;
    QString head; // prefix text
    QString arg1; // script argument, group content, numerator
    QString arg2; // denominator
    QString rest; // what follows (after a prefix: the text from the marker on)
};

int NameLength(int kind)
{
    for (const Marker& m : kScriptMarkers)
        if (m.kind == kind)
            return static_cast<int>(std::char_traits<char16_t>::length(m.name));
    return 0;
}

// QString::mid past the end gives an empty text, so malformed markup never reads beyond it.
Part Parse(const QString& t)
{
    Part part;
    int pos = -1;
    int kind = 0;
    // With no marker, head and rest stay empty and the callers use their own whole text.
    if (!CScriptString(t).FindCommand(&pos, &kind))
        return part;
    // "x^2" gives head "x" and rest "^2", so parsing the rest finds its marker at position 0.
    if (pos > 0) {
        part.kind = kPrefix;
        part.head = t.left(pos);
        part.rest = t.mid(pos);
        return part;
    }
    part.kind = kind;
    const int n = NameLength(kind);
    switch (kind) {
    case CScriptString::Superscript:
    case CScriptString::Subscript:
        if (t.size() > 1 && t[1] == u'{') {
            // The 3 counts the marker and two braces: "^{ab}c" gives "ab" and a rest from position
            // 5, "c".
            part.arg1 = CScriptString::GetGroup(t.mid(1));
            part.rest = t.mid(3 + part.arg1.size());
        } else {
            part.arg1 = t.mid(1, 1);
            part.rest = t.mid(2);
        }
        break;
    case CScriptString::Frac:
        // Each group takes two braces besides its content: in "\FRAC{a}{bc}d" the second group
        // starts at 5 + 1 + 2 = 8 and the rest at 5 + 4 + 1 + 2 = 12.
        part.arg1 = CScriptString::GetGroup(t.mid(n));
        part.arg2 = CScriptString::GetGroup(t.mid(n + part.arg1.size() + 2));
        part.rest = t.mid(n + 4 + part.arg1.size() + part.arg2.size());
        break;
    default: // one group: \ROOT, \PAREN, \ABS, \BRACE
        part.arg1 = CScriptString::GetGroup(t.mid(n));
        part.rest = t.mid(n + 2 + part.arg1.size());
        break;
    }
    return part;
}

bool IsScript(int kind) { return kind == CScriptString::Superscript || kind == CScriptString::Subscript; }
// Relies on Paren, Abs and Brace standing next to each other in Kind.
bool IsBracket(int kind) { return kind >= CScriptString::Paren && kind <= CScriptString::Brace; }

QSize TextSize(const QPainter& p, const QFont& f, const QString& s)
{
    const QFontMetrics fm(f, p.device());
    return {fm.horizontalAdvance(s), fm.height()};
}

QSize Combine(QSize a, QSize b) { return {a.width() + b.width(), std::max(a.height(), b.height())}; }

int PixelHeight(const QFont& f)
{
    return f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
}

// Text drawn from the top of its box, as the layout measures it.
void TextAt(QPainter& p, const QFont& f, const QColor& color, int x, int y, const QString& s)
{
    if (s.isEmpty())
        return;
    p.save();
    p.setFont(f);
    p.setPen(color);
    p.drawText(QPoint(x, y + QFontMetrics(f, p.device()).ascent()), s);
    p.restore();
}

QFont BracketFont(const QPainter& p, const QString& glyph, int height)
{
    const QFont& base = p.font();
    const int g = TextSize(p, base, glyph).width();
    QFont f = base;
    // setPixelSize needs a size above zero, hence the lower bound.
    f.setPixelSize(std::max(1, height));
    const int natural = TextSize(p, f, glyph).width();
    // The glyph grows to the content's height and keeps its normal width.
    if (natural > 0)
        f.setStretch(std::clamp(100 * g / natural, 1, 4000));
    return f;
}

// Indexed by kind - Paren, so both arrays must follow the order of Paren, Abs and Brace in Kind.
const QString kOpen[] = {QStringLiteral("("), QStringLiteral("|"), QStringLiteral("{")};
const QString kClose[] = {QStringLiteral(")"), QStringLiteral("|"), QStringLiteral("}")};

// The script font of a call: the caller's, or one made for this call and its remainder.
const QFont& ScriptFontFor(const QPainter& p, const QFont* given, std::optional<QFont>& own)
{
    if (given)
        return *given;
    // The font is stored in the caller's own variable, which keeps the returned reference valid
    // while the caller draws or measures the rest with it.
    own = CScriptString::CreateScriptFont(p);
    return *own;
}

} // namespace

bool CScriptString::FindCommand(int* pos, int* kind) const
{
    *pos = -1;
    *kind = 0;
    for (const Marker& m : kScriptMarkers) {
        const int at = text.indexOf(QString::fromUtf16(m.name));
        if (at >= 0 && (*pos < 0 || at < *pos)) {
            *pos = at;
            *kind = m.kind;
        }
    }
    return *pos >= 0;
}

QString CScriptString::GetGroup(const QString& t)
{
    // The first character is taken as the opening brace without a look at it, so the level starts
    // at 1 and the scan at the second character.
    int level = 1;
    int lastBrace = -1;
    for (int i = 1; i < t.size(); ++i) {
        if (t[i] == u'{') {
            ++level;
            lastBrace = i;
        } else if (t[i] == u'}') {
            --level;
            lastBrace = i;
            if (level == 0)
                return t.mid(1, i - 1);
        }
    }
    // "{a{b}" never gets back to level 0 and yields "a{b"; "{ab" has no further brace and yields
    // an empty text.
    return lastBrace < 0 ? QString() : t.mid(1, lastBrace - 1);
}

int CScriptString::TwipsToLogical(const QPainter& p, int twips, bool vertical)
{
    const QPaintDevice* d = p.device();
    const int dpi = d ? (vertical ? d->logicalDpiY() : d->logicalDpiX()) : 96;
    // An inch has 1440 twips, and the added half rounds to the nearest pixel: 220 twips at 96 dpi
    // are 14.67, so 15.
    return static_cast<int>(twips * dpi / 1440.0 + 0.5);
}

QFont CScriptString::CreateScriptFont(const QPainter& p)
{
    QFont f = p.font();
    f.setPixelSize(std::max(8, PixelHeight(p.font()) / 2));
    // Memory and printer contexts, not windows, get the heavier script.
    const QPaintDevice* d = p.device();
    const int type = d ? d->devType() : QInternal::Widget;
    if (type == QInternal::Image || type == QInternal::Pixmap || type == QInternal::Printer)
        f.setWeight(QFont::DemiBold);
    return f;
}

QSize CScriptString::GetExtent(QPainter& p, const QFont* scriptFont) const
{
    const Part part = Parse(text);
    const QFont& base = p.font();
    auto T = [&](int twips) { return TwipsToLogical(p, twips); };
    auto restExtent = [&](const QFont* sf) { return CScriptString(part.rest).GetExtent(p, sf); };
    if (part.kind == kPlain)
        return TextSize(p, base, text);
    if (part.kind == kPrefix)
        return Combine(TextSize(p, base, part.head), restExtent(scriptFont));
    if (IsScript(part.kind)) {
        std::optional<QFont> own;
        const QFont& sf = ScriptFontFor(p, scriptFont, own);
        // A script's argument is measured as plain text, as DrawIn draws it; it is not parsed for
        // further markers.
        const QSize arg = TextSize(p, sf, part.arg1);
        // An empty rest would still measure one line of the base font, so a closing script skips
        // it and keeps its own smaller height.
        return part.rest.isEmpty() ? arg : Combine(arg, restExtent(&sf));
    }
    const QSize a = CScriptString(part.arg1).GetExtent(p, scriptFont);
    QSize own;
    if (part.kind == Frac) {
        const QSize b = CScriptString(part.arg2).GetExtent(p, scriptFont);
        // Leaves 110 twips on both sides and 10 above and below the bar. At 96 dpi, arguments 10
        // and 30 wide and 16 high give a box 45 by 33.
        own = QSize(std::max(a.width(), b.width()) + T(220), a.height() + b.height() + T(20));
    } else if (part.kind == Root) {
        own = QSize(a.width() + T(150), a.height() + T(40));
    } else {
        own = QSize(a.width() + TextSize(p, base, QStringLiteral("()")).width(), a.height());
    }
    // An empty rest adds no width but one base line of height, so these constructs are at least
    // that high.
    return Combine(own, restExtent(scriptFont));
}

int CScriptString::GetCenterLine(QPainter& p, int top, const QFont* scriptFont) const
{
    const Part part = Parse(text);
    const QFont& base = p.font();
    auto T = [&](int twips) { return TwipsToLogical(p, twips); };
    auto withRest = [&](int line, const QFont* sf) {
        if (part.rest.isEmpty())
            return line;
        // The lower of the two lines wins, so a tall part pushes the whole row down: a 16 px high
        // prefix alone asks for top + 8, a fraction with a 16 px numerator after it for top + 17
        // at 96 dpi, and both use top + 17.
        return std::max(line, CScriptString(part.rest).GetCenterLine(p, top, sf));
    };
    if (part.kind == kPlain)
        return top + GetExtent(p, scriptFont).height() / 2;
    if (part.kind == kPrefix)
        return withRest(top + TextSize(p, base, part.head).height() / 2, scriptFont);
    if (IsScript(part.kind)) {
        // A script on its own is placed as if normal text stood beside it; with a rest, the rest
        // alone decides the line.
        if (part.rest.isEmpty())
            return top + TextSize(p, base, QStringLiteral("M")).height() / 2;
        std::optional<QFont> own;
        const QFont& sf = ScriptFontFor(p, scriptFont, own);
        return CScriptString(part.rest).GetCenterLine(p, top, &sf);
    }
    const QSize a = CScriptString(part.arg1).GetExtent(p, scriptFont);
    // The centre line of a fraction is its bar, just below the numerator, not the middle of the
    // box.
    if (part.kind == Frac)
        return withRest(top + a.height() + T(10), scriptFont);
    if (part.kind == Root)
        return withRest(top + a.height() / 2 + T(40), scriptFont);
    return withRest(CScriptString(part.arg1).GetCenterLine(p, top, scriptFont), scriptFont);
}

bool CScriptString::Draw(QPainter& p, int x, int y, const QFont* scriptFont, int c) const
{
    // The text colour is read once here, because DrawIn sets a black pen for its lines and nested
    // calls could no longer take the colour from the painter.
    return DrawIn(p, x, y, scriptFont, c, p.pen().color());
}

bool CScriptString::DrawIn(QPainter& p, int x, int y, const QFont* scriptFont, int c,
                           const QColor& textColor) const
{
    if (c == 0)
        c = GetCenterLine(p, y, scriptFont);
    auto T = [&](int twips) { return TwipsToLogical(p, twips); };
    p.save();
    p.setPen(QPen(Qt::black, T(11)));
    const Part part = Parse(text);
    const QFont base = p.font();
    // H is the height of the whole remaining formula, L the pixel size of the base font.
    const int H = GetExtent(p, scriptFont).height();
    const int L = PixelHeight(base);
    auto drawRest = [&](const QString& rest, int rx, int ry, const QFont* sf) {
        CScriptString(rest).DrawIn(p, rx, ry, sf, c, textColor);
    };

    if (part.kind == kPlain) {
        TextAt(p, base, textColor, x, c - TextSize(p, base, text).height() / 2, text);
    } else if (part.kind == kPrefix) {
        const QSize head = TextSize(p, base, part.head);
        TextAt(p, base, textColor, x, c - head.height() / 2, part.head);
        drawRest(part.rest, x + head.width(), y, scriptFont);
    } else if (IsScript(part.kind)) {
        std::optional<QFont> own;
        const QFont& sf = ScriptFontFor(p, scriptFont, own);
        const int w = TextSize(p, sf, part.arg1).width();
        if (part.kind == Superscript) {
            // Before a rest, the script starts at the top of an L-high band centred in the box: H
            // 40 and L 16 put it 12 below y. A lone script fills its box and starts at y.
            const int yt = part.rest.isEmpty() ? y : y + (H - L) / 2;
            TextAt(p, sf, textColor, x, yt, part.arg1);
            drawRest(part.rest, x + w, y, &sf);
        } else {
            // The script's pixel size ends level with L / 2 below the centre line: with L 12 and a
            // script of 8 it runs from c - 2 to c + 6.
            TextAt(p, sf, textColor, x, c + (L - 2 * PixelHeight(sf)) / 2, part.arg1);
            // A superscript right after a subscript stands above it.
            const int back = part.rest.startsWith(u'^') ? w : 0;
            if (!part.rest.isEmpty())
                drawRest(part.rest, x + w - back, y, &sf);
        }
    } else if (part.kind == Frac) {
        const CScriptString num(part.arg1);
        const CScriptString den(part.arg2);
        const QSize n = num.GetExtent(p, scriptFont);
        const QSize d = den.GetExtent(p, scriptFont);
        const int M = std::max(n.width(), d.width());
        num.DrawIn(p, x + T(110) + (M - n.width()) / 2, c - (n.height() + T(10)), scriptFont, 0, textColor);
        den.DrawIn(p, x + T(110) + (M - d.width()) / 2, c + T(10), scriptFont, 0, textColor);
        // The bar reaches 55 twips past the wider argument on both sides, and another 55 separate
        // it from the rest.
        p.drawLine(x + T(55), c, x + M + T(165), c);
        const int restH = CScriptString(part.rest).GetExtent(p, scriptFont).height();
        drawRest(part.rest, x + M + T(165) + T(55), c - restH / 2, scriptFont);
    } else if (part.kind == Root) {
        const QSize a = CScriptString(part.arg1).GetExtent(p, scriptFont);
        const int tr = c - a.height() / 2;
        const int b = tr + a.height();
        // The points run from the short hook on the left down to the content's bottom, then up to
        // the left end of the overbar.
        const QPoint sign[] = {{x, b - T(55)}, {x + T(25), b - T(85)}, {x + T(55), b}, {x + T(110), tr - T(20)}};
        p.drawPolyline(sign, 4);
        CScriptString(part.arg1).DrawIn(p, x + T(110) + T(20), tr, scriptFont, c, textColor);
        // The overbar lies 20 twips above the content and extends 20 beyond it on both sides.
        p.drawLine(x + T(110), tr - T(20), x + T(110) + a.width() + T(40), tr - T(20));
        drawRest(part.rest, x + T(110) + a.width() + T(40), tr, scriptFont);
    } else if (IsBracket(part.kind)) {
        const int i = part.kind - Paren;
        const QSize a = CScriptString(part.arg1).GetExtent(p, scriptFont);
        const int g = TextSize(p, base, kOpen[i]).width();
        const int tb = c - a.height() / 2;
        // The closing glyph uses the font fitted to the opening one, so g serves as the width of
        // both.
        const QFont bf = BracketFont(p, kOpen[i], a.height());
        TextAt(p, bf, textColor, x, tb, kOpen[i]);
        CScriptString(part.arg1).DrawIn(p, x + g, tb, scriptFont, c, textColor);
        TextAt(p, bf, textColor, x + g + a.width(), tb, kClose[i]);
        int rx = x + 2 * g + a.width();
        QString rest = part.rest;
        if (rest.startsWith(u'^')) {
            // An exponent after a bracket stands at the bracket's top.
            const int len = rest.size() > 1 && rest[1] == u'{' ? 3 + GetGroup(rest.mid(1)).size() : 2;
            // The exponent keeps its marker to be parsed as a superscript again; having no rest,
            // it is drawn right at tb. "^{10}+1" gives length 5, "^2+1" gives 2.
            const CScriptString exponent(rest.left(len));
            exponent.DrawIn(p, rx, tb, scriptFont, c, textColor);
            rx += exponent.GetExtent(p, scriptFont).width();
            // Cut off here so that the exponent is not drawn a second time with the rest.
            rest = rest.mid(len);
        }
        const int restH = CScriptString(rest).GetExtent(p, scriptFont).height();
        drawRest(rest, rx, y + (H - restH) / 2, scriptFont);
    }
    // Gives the caller back its pen, so the DrawIn calls do not affect one another.
    p.restore();
    return p.isActive();
}
