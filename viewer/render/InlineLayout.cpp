/*
 * Turns parsed inline markup into boxes by recursion. Layout and Lines set pieces side by side
 * with Put; Node makes the box of one piece and calls Layout again for the lists inside it, often
 * with a smaller style. Since a box's drawing is relative to its own baseline, placing it inside
 * another is one Append with an offset, after which the outer box's width, ascent and descent are
 * worked out from the parts. The figure width is kept between calls, so a caller sets it before
 * laying out a list that holds figures.
 */
#include "viewer/render/InlineLayout.h"

#include "viewer/markup/ReportDocument.h"
#include "viewer/render/Fonts.h"

#include <algorithm>

namespace render {

namespace {

using Kind = markup::Inline::Kind;

constexpr double kAscent = 0.88;  // of an em, for the fixed-pitch CJK fonts
constexpr double kDescent = 0.12;
constexpr double kScript = 0.7;   // size of super- and subscripts
constexpr double kFrac = 0.9;     // size of numerator and denominator
constexpr double kAxis = 0.3;     // height of the fraction bar above the baseline, in ems

// Factors multiply with nesting: a script within a script has 0.7 * 0.7 = 0.49 of the outer size.
// The underline is dropped, so a raised or lowered part draws no second line at a height of its
// own.
TextStyle Scaled(TextStyle s, double f)
{
    s.em *= f;
    s.underline = false;
    return s;
}

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// Empty text gives a box of no width but full height, without a run or an underline.
Box InlineLayout::Text(const QString& text, const TextStyle& style)
{
    Box b;
    b.width = EmWidth(text) * style.em * style.hScale;
    b.ascent = kAscent * style.em;
    b.descent = kDescent * style.em;
    if (!text.isEmpty())
        b.list.texts.push_back({QPointF(0, 0), text, style.family, style.em, style.hScale, style.color});
    if (style.underline && b.width > 0)
        b.list.AddLine({0, 0.1 * style.em}, {b.width, 0.1 * style.em}, 0.06 * style.em, style.color);
    return b;
}

// The piece goes in at the line's old width, so the append must come before the width grows. The
// tallest piece sets the height of the line.
void InlineLayout::Put(Box& line, const Box& piece)
{
    line.list.Append(piece.list, QPointF(line.width, 0));
    line.width += piece.width;
    line.ascent = std::max(line.ascent, piece.ascent);
    line.descent = std::max(line.descent, piece.descent);
}

Box InlineLayout::Layout(const markup::InlineList& list, const TextStyle& style)
{
    Box line;
    // The line starts with the height of plain text, so an empty list still gives a box one em
    // tall.
    line.ascent = kAscent * style.em;
    line.descent = kDescent * style.em;
    for (const auto& n : list)
        if (n.kind != Kind::Break)
            Put(line, Node(n, style));
    return line;
}

// Gives at least one line, even for an empty list. Plain and bad text may break within itself;
// other kinds move to the next line whole.
std::vector<Box> InlineLayout::Lines(const markup::InlineList& list, const TextStyle& style, double maxWidth)
{
    std::vector<Box> lines(1);
    auto fresh = [&] {
        Box b;
        b.ascent = kAscent * style.em;
        b.descent = kDescent * style.em;
        return b;
    };
    // The box the vector was made with has no height yet.
    lines.back() = fresh();
    // A line always takes its first piece, however wide.
    auto fits = [&](double w, bool first) { return maxWidth <= 0 || first || lines.back().width + w <= maxWidth + 1e-6; };
    for (const auto& n : list) {
        // Two breaks in a row leave an empty line between them, and one at the end leaves an empty
        // last line.
        if (n.kind == Kind::Break) {
            lines.push_back(fresh());
            continue;
        }
        if (n.kind != Kind::Text && n.kind != Kind::Bad) {
            const Box b = Node(n, style);
            if (!fits(b.width, lines.back().width == 0))
                lines.push_back(fresh());
            Put(lines.back(), b);
            continue;
        }
        // Text wraps between any two characters (the report's texts are Japanese).
        const TextStyle s = n.kind == Kind::Bad ? TextStyle{style.family, style.em, style.hScale, true, QColor(200, 0, 0)} : style;
        // A line's run is taken whole once it ends, not a character at a time.
        const std::u32string chars = Ucs4(Q(n.text));
        const char32_t* all = chars.data();
        const auto size = static_cast<qsizetype>(chars.size());
        qsizetype run = 0;
        double runWidth = 0;
        // The characters from `run` up to k are waiting: their width is in runWidth and not yet in
        // the line's. With maxWidth 10 and characters 4 wide, the third would reach 12, so the
        // first two are put on the line and a new run starts at the third. The widths counted here
        // must agree with those Text gives, or lines would end elsewhere than measured.
        for (qsizetype k = 0; k < size; ++k) {
            const double w = (IsHalfWidth(all[k]) ? 0.5 : 1.0) * s.em * s.hScale;
            if (!fits(runWidth + w, lines.back().width == 0 && k == run)) {
                // Nothing waits when an earlier piece has already filled the line; then only a new
                // line is begun.
                if (k > run)
                    Put(lines.back(), Text(QString::fromUcs4(all + run, k - run), s));
                run = k;
                runWidth = 0;
                lines.push_back(fresh());
            }
            runWidth += w;
        }
        Put(lines.back(), Text(QString::fromUcs4(all + run, size - run), s));
    }
    return lines;
}

// The node must bring the lists its kind needs: one for scripts, roots, brackets and highlights,
// two for fractions, three for sums.
Box InlineLayout::Node(const markup::Inline& n, const TextStyle& style)
{
    const double em = style.em;
    switch (n.kind) {
    case Kind::Text:
        return Text(Q(n.text), style);
    case Kind::Bad: {
        TextStyle s = style;
        s.color = QColor(200, 0, 0);
        s.underline = true;
        return Text(Q(n.text), s);
    }
    case Kind::Break:
        return Box{};
    case Kind::Sup:
    case Kind::Sub: {
        const Box c = Layout(n.args[0], Scaled(style, kScript));
        // Negative is up. At em 10 a plain superscript, 6.16 above its own baseline, is raised by
        // 4 and makes the ascent 10.16; a subscript lowered by 2 makes the descent 2.84. The other
        // side keeps the height of plain text.
        const double shift = n.kind == Kind::Sup ? -0.4 * em : 0.2 * em;
        Box b;
        b.list.Append(c.list, QPointF(0, shift));
        b.width = c.width;
        b.ascent = std::max(kAscent * em, c.ascent - shift);
        b.descent = std::max(kDescent * em, c.descent + shift);
        return b;
    }
    case Kind::Frac: {
        const Box a = Layout(n.args[0], Scaled(style, kFrac));
        const Box d = Layout(n.args[1], Scaled(style, kFrac));
        const double gap = 0.12 * em;
        const double axis = kAxis * em;
        Box b;
        b.width = std::max(a.width, d.width) + 0.3 * em;
        // The numerator's lower edge and the denominator's upper edge each lie `gap` from the bar.
        // At em 10 with plain text in both, the baselines come to -5.28 and 6.12, the ascent to
        // 13.2 and the descent to 7.2.
        const double numBase = -axis - gap - a.descent;
        const double denBase = -axis + gap + d.ascent;
        b.list.Append(a.list, QPointF((b.width - a.width) / 2, numBase));
        b.list.Append(d.list, QPointF((b.width - d.width) / 2, denBase));
        // The box is 0.3 em wider than the wider part and the bar stops 0.05 em short of its ends,
        // so it reaches 0.1 em past that part on either side.
        b.list.AddLine({0.05 * em, -axis}, {b.width - 0.05 * em, -axis}, 0.05 * em, style.color);
        b.ascent = axis + gap + a.Height();
        b.descent = std::max(0.0, denBase + d.descent);
        return b;
    }
    case Kind::Sum: {
        const TextStyle big = Scaled(style, 1.4);
        const Box sigma = Text(QStringLiteral("Σ"), big);
        const Box lo = Layout(n.args[0], Scaled(style, kScript));
        const Box hi = Layout(n.args[1], Scaled(style, kScript));
        const Box term = Layout(n.args[2], style);
        // Sign and limits are centred in a column as wide as the widest of them, so a long limit
        // pushes the term to the right instead of running into it.
        const double col = std::max({sigma.width, lo.width, hi.width});
        const double sigmaBase = 0.3 * em; // centres the sign on the fraction axis
        const double sigmaTop = sigmaBase - sigma.ascent;
        const double hiBase = sigmaTop - 0.05 * em - hi.descent;
        const double loBase = sigmaBase + sigma.descent + 0.05 * em + lo.ascent;
        Box b;
        b.list.Append(sigma.list, QPointF((col - sigma.width) / 2, sigmaBase));
        b.list.Append(hi.list, QPointF((col - hi.width) / 2, hiBase));
        b.list.Append(lo.list, QPointF((col - lo.width) / 2, loBase));
        b.list.Append(term.list, QPointF(col + 0.15 * em, 0));
        b.width = col + 0.15 * em + term.width;
        // hiBase is negative, being above the baseline, hence the sign. At em 10 with plain limits
        // it is -10.66, and the upper limit's top makes the ascent 16.82.
        b.ascent = std::max(term.ascent, -(hiBase - hi.ascent));
        b.descent = std::max(term.descent, loBase + lo.descent);
        return b;
    }
    case Kind::Sqrt: {
        const Box c = Layout(n.args[0], style);
        const double top = -(c.ascent + 0.12 * em);
        const double bottom = c.descent + 0.05 * em;
        const double h = bottom - top;
        QPainterPath path;
        // One stroke draws the tick and the bar over the content. At em 10 and a content 20 wide
        // the bar runs from 6.5 to 28.5, the content starts at 7.5 and the box is 29 wide.
        path.moveTo(0.05 * em, top + 0.6 * h);
        path.lineTo(0.2 * em, top + 0.5 * h);
        path.lineTo(0.4 * em, bottom);
        path.lineTo(0.65 * em, top);
        path.lineTo(0.75 * em + c.width + 0.1 * em, top);
        Box b;
        b.list.strokes.push_back({path, 0.05 * em, style.color});
        b.list.Append(c.list, QPointF(0.75 * em, 0));
        b.width = 0.75 * em + c.width + 0.15 * em;
        b.ascent = -top + 0.05 * em;
        b.descent = bottom;
        return b;
    }
    case Kind::Bracket: {
        const Box c = Layout(n.args[0], style);
        const double top = -c.ascent - 0.05 * em, bottom = c.descent + 0.05 * em, mid = (top + bottom) / 2;
        const double w = 0.35 * em;
        // No text means round brackets; a character other than '(' and '[' gives braces.
        const char open = n.text.empty() ? '(' : n.text[0];
        auto side = [&](double x0, double dir) { // dir +1: opening (left), -1: closing (right)
            QPainterPath p;
            const double in = x0 + dir * 0.25 * w * 4 / 3, out = x0 + dir * 0.05 * em;
            if (open == '(') {
                p.moveTo(in, top);
                // The control point lies outside the box, but the curve goes only halfway to it:
                // at em 10 the left bracket's control is at -0.5 and its middle at 0.33.
                p.quadTo(out - dir * 0.1 * em, mid, in, bottom);
            } else if (open == '[') {
                p.moveTo(in, top);
                p.lineTo(out, top);
                p.lineTo(out, bottom);
                p.lineTo(in, bottom);
            } else {
                // A brace: its ends turn towards the content, its tip points away at mid height.
                const double inner = x0 + dir * 0.3 * em, stem = x0 + dir * 0.17 * em, tip = x0 + dir * 0.03 * em;
                // At most a sixth of the height, so that the two curves in each half leave a
                // straight stem between them on low content too.
                const double r = std::min(0.12 * em, (bottom - top) / 6);
                p.moveTo(inner, top);
                p.quadTo(stem, top, stem, top + r);
                p.lineTo(stem, mid - r);
                p.quadTo(stem, mid, tip, mid);
                p.quadTo(stem, mid, stem, mid + r);
                p.lineTo(stem, bottom - r);
                p.quadTo(stem, bottom, inner, bottom);
            }
            return p;
        };
        Box b;
        b.width = c.width + 2 * w + 0.1 * em;
        b.list.strokes.push_back({side(0, 1), 0.06 * em, style.color});
        // The closing side is the opening one mirrored, measured inwards from the box's right
        // edge.
        b.list.strokes.push_back({side(b.width, -1), 0.06 * em, style.color});
        b.list.Append(c.list, QPointF(w + 0.05 * em, 0));
        b.ascent = -top + 0.05 * em;
        b.descent = bottom + 0.05 * em;
        return b;
    }
    case Kind::Highlight: {
        const Box c = Layout(n.args[0], style);
        // Keeps the content's measures but empties the drawing, so that the ground is added ahead
        // of the content.
        Box b = c;
        b.list = DisplayList();
        // The underline is what the document's note names ("下線部"): it stands under the ground, at
        // least 0.25 mm thick, so that it reads as a line of its own in print and at 100 dpi, not
        // as the ground's edge.
        const double rule = std::max(0.08 * em, 0.25);
        const double ruleY = c.descent - rule * 0.5; // within the line's descent: rows keep their height
        // A background only when one is named (an unknown name still shows as marked).
        if (!n.text.empty()) {
            QColor bg(Q(n.text));
            if (!bg.isValid())
                bg = QColor(255, 255, 0);
            // The ground ends where the rule begins. At em 3.5 with a descent of 0.42 the rule is
            // 0.28 thick, fills 0.14 to 0.42, and the ground stops at 0.14.
            const double bottom = n.underline ? c.descent - rule : c.descent;
            b.list.fills.push_back({QRectF(0, -c.ascent, c.width, c.ascent + bottom), bg});
        }
        b.list.Append(c.list, {0, 0});
        if (n.underline)
            b.list.AddLine({0, ruleY}, {c.width, ruleY}, rule, style.color);
        return b;
    }
    case Kind::Figure: {
        auto fig = m_figures.GetBeside(m_folder, n.text);
        const QRectF e = fig->Extents();
        // The height follows the drawing's proportions: at a width of 40, a drawing of 400 by 100
        // gets 10, and one that is not valid gets 20. The limits below change the height only,
        // never the width.
        double h = fig->IsValid() && e.width() > 0 ? m_figureWidth * e.height() / e.width() : m_figureWidth * 0.5;
        h = std::clamp(h, 5.0, 120.0);
        Box b;
        b.width = m_figureWidth;
        b.ascent = h;
        // The figure stands on the baseline, centred in its rectangle both ways.
        b.list.figures.push_back({fig, QRectF(0, -h, m_figureWidth, h), 1, 1, Q(n.text)});
        return b;
    }
    }
    return Box{};
}

} // namespace render
