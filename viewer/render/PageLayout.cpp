#include "viewer/render/PageLayout.h"

#include "viewer/markup/InlineMarkup.h"
#include "viewer/markup/Waypoints.h"
#include "viewer/render/Fonts.h"
#include "viewer/render/InlineLayout.h"

#include "platform/files/ReadFile.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <future>
#include <thread>
#include <map>
#include <set>
#include <system_error>
#include <optional>

namespace render {

namespace {

using markup::Block;
using markup::BlockKind;

const QColor kRed(200, 0, 0);
constexpr double kCellPad = 0.8; // left and right inner space of table cells
constexpr double kSqueezeLimit = 1.1;
// A line squeezed further than this no longer reads: it is squeezed no more, marked.
constexpr double kMinSqueeze = 0.1;
// A cell's text squeezed further than this is marked (a table's columns stay as they are).
constexpr double kMinCellSqueeze = 0.25;
// Far beyond any report; a document asking for more is cut there, marked. The contents pages
// count too.
constexpr std::size_t kMaxPages = 5000;
// The points of figures (those of inserted blocks counted at each insert) one page and the whole
// document draw: two figures at their limit a page, five in all; our reports draw a few ten
// thousand a figure.
constexpr long kPageFigurePoints = 2 * DxfFigure::kMaxPoints;
constexpr long kDocumentFigurePoints = 5 * DxfFigure::kMaxPoints;
// Thrown where a block would begin a page past the limit: the block ends there.
struct PagesSpent {};
// The lines of a block laid out at a time: more than a paragraph of any report.
constexpr std::size_t kPartLines = 256;

struct FontSpec {
    QString family = QStringLiteral("IPAMincho");
    double sizePt = 10;
    double leading = 6;
    double scale = 1;
    bool underline = false;
};

double LinePitch(const FontSpec& f)
{
    return f.sizePt * kMmPerPoint + f.leading * kLeadingMm;
}

// The height a line of `f` takes: its pitch, a little more where sub- and superscripts reach past
// it; lines of fractions and sums their own height and the leading.
double LineHeight(const Box& b, const FontSpec& f)
{
    const double em = f.sizePt * kMmPerPoint;
    return b.Height() <= 1.5 * em ? std::max(LinePitch(f), b.Height()) : b.Height() + f.leading * kLeadingMm + 0.4;
}

// How far a figure at a fixed Top may reach into the line above it: the leading under its characters.
constexpr double kLeadingReach = 0.3;

// The lines right above what starts a new page that go along with it (its caption or lead-in): at
// most this many.
constexpr int kCarriedLines = 6;

FontSpec FontOf(const markup::Keys& k, FontSpec f)
{
    if (k.Has("FontName"))
        f.family = FamilyFor(k.Text("FontName"));
    if (const auto s = k.Number("FontSize"); s && *s >= markup::kMinFontPoints && *s <= markup::kMaxFontPoints)
        f.sizePt = *s;
    if (const auto l = k.Number("ExternalLeading"); l && *l >= 0 && *l <= 500)
        f.leading = *l;
    if (const auto s = k.Number("Scale"); s && *s >= 0.05 && *s <= 10)
        f.scale = *s;
    f.underline = k.Text("Underline") == "1";
    return f;
}

TextStyle StyleOf(const FontSpec& f)
{
    TextStyle s;
    s.family = f.family;
    s.em = f.sizePt * kMmPerPoint;
    s.hScale = f.scale;
    s.underline = f.underline;
    return s;
}

// 0 left/top, 1 centre, 2 right/bottom, 3 equally; by word or by its first letter.
int AlignOf(std::string_view w, int fallback = 0)
{
    if (w.empty())
        return fallback;
    switch (w[0]) {
    case 'l': case 't': return 0;
    case 'c': return 1;
    case 'r': case 'b': return 2;
    case 'e': return 3;
    default: return fallback;
    }
}

double Margin(const markup::Keys& k)
{
    return std::clamp(k.Number("LeftMargin", 0), 0.0, 400.0) * kColumnMm;
}

// A block the flow lays out by parts. At namespace scope: a class nested in Flow, with default member
// initialisers, is not default constructible to std::optional (clang) until Flow is complete.
struct OpenText {
    FontSpec font;
    double margin = 0;
    int align = 0;
    std::size_t line = 0;                        // text blocks and equations: the next line
    std::unique_ptr<markup::InlineLines> reader; // the text being read
};

// A heading as its contents entry and outline item show it: a line, not a page. A longer one is
// cut, "…" marking the cut.
QString EntryText(const std::string& heading)
{
    constexpr qsizetype kEntryChars = 200;
    QString t = QString::fromStdString(heading.substr(0, 4 * kEntryChars));
    if (t.size() <= kEntryChars && heading.size() <= 4 * kEntryChars)
        return t;
    t.truncate(kEntryChars);
    if (!t.isEmpty() && t.back().isHighSurrogate())
        t.chop(1);
    return t + QStringLiteral("…");
}

struct CellLayout {
    std::vector<Box> lines;
    double sx = 1;
    double height = 0;
};

// A table whose cells are laid out over several parts: what is done of them, up to `row`.
struct TablePart {
    int row = 0;
    std::vector<std::vector<std::pair<int, int>>> owner;
    std::vector<std::vector<CellLayout>> laid;
    std::vector<double> rowH;
    bool squeezedCells = false; // marked once
};

// Cell text laid out in one part of a table: cells of megabytes, or tens of thousands of cells,
// go a part at a time.
constexpr std::size_t kPartCellBytes = 256 * 1024;

class Flow {
public:
    Flow(const markup::Document& doc, DxfCache& figures) : m_doc(doc), m_inline(figures, doc.folder), m_figures(figures) {}

    std::vector<Page> pages;
    std::vector<ContentsEntry> contents;
    const Block* contentsBlock = nullptr;

    void Run()
    {
        Begin();
        Place(0, m_doc.blocks.size());
        Footers(pages.size());
    }

    void Begin() { NewPage(); }
    std::size_t Footed() const { return m_footed; }

    // Lays out blocks [from, to) at the flow. Pages before the last two are final.
    void Place(std::size_t from, std::size_t to)
    {
        for (std::size_t i = from; i < to; ++i)
            while (!PlacePart(i)) {
            }
    }

    // Lays out block i, or the next part of it: false while some of it is left. A block of many
    // lines (a text of a million line breaks, a text block of thousands of lines) goes a part at a
    // time, so that its first pages are final before the rest of it is even read.
    bool PlacePart(std::size_t i)
    {
        if (m_cut)
            return true;
        const Block& b = m_doc.blocks[i];
        try {
            if (m_table) {
                if (!Table(b))
                    return false;
            } else {
                if (!m_open)
                    BeginBlock(b, i);
                if (m_table)
                    return false;
            }
            if (m_open && !TextPart(b))
                return false;
            m_open.reset();
            Problems(b);
        } catch (const PagesSpent&) {
            // Inside a block (a line of a hundred thousand line breaks, say) as between them.
            m_open.reset();
            m_table.reset();
            m_cut = true;
            m_marks.clear();
            Block cut;
            cut.line = b.line;
            cut.problems.push_back("頁が多すぎます: ここから後を省きます");
            Problems(cut);
        }
        return true;
    }

    // Lays out a block, or opens one that goes by parts (m_open).
    void BeginBlock(const Block& b, std::size_t i)
    {
        {
            if (pages.size() >= kMaxPages)
                throw PagesSpent{};
            m_block = static_cast<int>(i);
            if (b.kind != BlockKind::Blank) {
                // What follows a figure standing at the flow comes below it, however few blank
                // lines the chapter kept for it.
                m_y = std::max(m_y, m_floor);
                m_floor = 0;
            }
            switch (b.kind) {
            case BlockKind::Contents:
                if (!contentsBlock)
                    contentsBlock = &b;
                break;
            case BlockKind::PageBreak:
                if (!PageIsEmpty())
                    NewPage();
                break;
            case BlockKind::PageSetup: PageSetup(b); break;
            case BlockKind::Text: Open(FontOf(b.keys, m_body), Margin(b.keys)); break;
            case BlockKind::Title: Title(b); break;
            case BlockKind::Plain: Open(m_body, b.indent * kColumnMm); break;
            case BlockKind::Blank: {
                const double pitch = LinePitch(m_body);
                if (m_y + pitch > m_geo.BodyBottom() + 1e-6) {
                    NewPageCarrying(Carry::Headings);
                } else {
                    Record(Placed::Kind::Blank, QRectF(m_geo.BodyLeft(), m_y, 0, pitch), Mark());
                    m_y += pitch;
                }
                break;
            }
            case BlockKind::Figure: Figure(b); break;
            case BlockKind::Table: Table(b); break;
            case BlockKind::Equation: Open(FontOf(b.keys, m_body), Margin(b.keys)); break;
            case BlockKind::TextBlock:
                Open(FontOf(b.keys, m_body), Margin(b.keys), AlignOf(b.keys.Text("Align")));
                break;
            case BlockKind::Include:
            case BlockKind::Unknown: {
                FontSpec f = m_body;
                TextStyle s = StyleOf(f);
                s.color = kRed;
                const std::string literal = b.kind == BlockKind::Include ? "@ADD " + b.file : b.text;
                for (const Box& line : m_inline.Lines({markup::Inline{markup::Inline::Kind::Text, literal, false, {}}}, s,
                                                      Avail(0)))
                    PlaceLine(line, m_geo.BodyLeft(), LineHeight(line, f), 0);
                break;
            }
            }
        }
    }

    void Open(const FontSpec& f, double margin, int align = 0)
    {
        m_open.emplace();
        m_open->font = f;
        m_open->margin = margin;
        m_open->align = align;
    }

    // Places the next part of the open block's lines: true when none are left.
    bool TextPart(const Block& b)
    {
        OpenText& t = *m_open;
        if (b.kind == BlockKind::Equation) {
            for (std::size_t n = 0; t.line < b.lines.size() && n < kPartLines; ++n)
                EquationLine(b.lines[t.line++], t.font, t.margin);
            return t.line >= b.lines.size();
        }
        const bool block = b.kind == BlockKind::TextBlock;
        if (block && t.line >= b.lines.size())
            return true;
        if (!t.reader)
            t.reader = std::make_unique<markup::InlineLines>(block ? b.lines[t.line] : b.text);
        // Whether a line too wide wraps is weighed over the part: a whole paragraph of ours.
        TextLines(t.reader->Next(kPartLines), t.font, t.margin, t.align);
        if (!t.reader->Done())
            return false;
        t.reader.reset();
        return !block || ++t.line >= b.lines.size();
    }

    // Page numbers under the pages [footed, upTo).
    void Footers(std::size_t upTo)
    {
        for (; m_footed < upTo && m_footed < pages.size(); ++m_footed) {
            Page& p = pages[m_footed];
            SpendFigurePoints(p);
            TextStyle s;
            s.em = 9 * kMmPerPoint;
            Box b = m_inline.Layout({markup::Inline{markup::Inline::Kind::Text,
                                                    "- " + std::to_string(p.number) + " -", false, {}}},
                                    s);
            p.items.Append(b.list, QPointF((p.geometry.size.width() - b.width) / 2, p.geometry.size.height() - 14));
        }
    }

    // Contents pages from the headings met, placed before the body.
    std::vector<Page> ContentsPages()
    {
        std::vector<Page> out;
        if (!contentsBlock)
            return out;
        PageGeometry g;
        const std::size_t allowed = pages.size() < kMaxPages ? kMaxPages - pages.size() : 1;
        auto fresh = [&] {
            out.push_back(Page{g, {}, 0, {}, {}});
            m_y = g.BodyTop();
        };
        fresh();
        FontSpec headFont = FontOf(contentsBlock->keys, {QStringLiteral("IPAGothic"), 12, 6, 1, false});
        const Box head = m_inline.Layout(markup::ParseInline(contentsBlock->head), StyleOf(headFont));
        const double headPitch = LinePitch(headFont) * 2;
        out.back().items.Append(head.list, QPointF((g.size.width() - head.width) / 2, m_y + headPitch / 2));
        m_y += headPitch;
        for (const ContentsEntry& e : contents) {
            const std::size_t lvl = static_cast<std::size_t>(std::clamp(e.level, 1, 3) - 1);
            const markup::Keys& k = lvl < contentsBlock->sections.size() ? contentsBlock->sections[lvl] : markup::Keys{};
            const FontSpec f = FontOf(k, {QStringLiteral("IPAGothic"), lvl == 0 ? 11.0 : 10.0, 6, 1, false});
            const double pitch = LinePitch(f) * 1.3;
            if (m_y + pitch > g.BodyBottom()) {
                if (out.size() >= allowed) {
                    // The contents pages share the document's pages: the entries past them are
                    // left out, marked at the last one's foot.
                    TextStyle red = StyleOf({QStringLiteral("IPAGothic"), 8, 2, 1, false});
                    red.color = kRed;
                    const Box mark = m_inline.Layout({markup::Inline{markup::Inline::Kind::Text,
                                                                     "※ 頁が多すぎます: 目次のここから後を省きます", false, {}}},
                                                     red);
                    out.back().items.Append(mark.list, QPointF(g.BodyLeft(), g.BodyBottom() + mark.ascent));
                    break;
                }
                fresh();
            }
            const TextStyle s = StyleOf(f);
            const double x = g.BodyLeft() + static_cast<double>(lvl) * 2 * s.em;
            const Box number = m_inline.Layout({markup::Inline{markup::Inline::Kind::Text, std::to_string(e.page), false, {}}}, s);
            Box text = m_inline.Layout(markup::ParseInline(e.text.toStdString()), s);
            const double numberX = g.BodyRight() - number.width;
            const double room = numberX - 3 - x;
            const double sx = text.width > room && text.width > 0 ? std::max(0.3, room / text.width) : 1.0;
            const double base = m_y + (pitch - s.em) / 2 + 0.88 * s.em;
            out.back().items.Append(text.list, QPointF(x, base), sx);
            out.back().items.Append(number.list, QPointF(numberX, base));
            out.back().links.push_back({QRectF(x, m_y, g.BodyRight() - x, pitch), e.page, e.top});
            const double from = x + text.width * sx + 1.5, to = numberX - 1.5;
            const int line = k.Int("Line", 3, -1, 100);
            if (to > from && line == 1) {
                out.back().items.AddLine({from, base - 0.3 * s.em}, {to, base - 0.3 * s.em}, 0.15);
            } else if (to > from + 0.3 && line != 0) {
                // One dotted line, not a path of its dots: contents of many pages stay small.
                QPainterPath dots;
                dots.moveTo(from, base - 0.1);
                dots.lineTo(from + std::floor((to - from - 0.3) / 1.2) * 1.2 + 0.3, base - 0.1);
                out.back().items.strokes.push_back({dots, 0.3, Qt::black, true});
            }
            m_y += pitch;
        }
        return out;
    }

private:
    // Figures past the points a page and the document may draw are left out, marked where they
    // stand: a figure of many points placed again and again would take minutes and gigabytes to
    // print or write as PDF. Pages are spent in order.
    void SpendFigurePoints(Page& p)
    {
        long page = 0;
        for (FigurePlace& f : p.items.figures) {
            if (!f.figure || !f.figure->IsValid() || Spend(*f.figure, page, m_figurePoints))
                continue;
            auto& refused = m_overBudget[f.name];
            if (!refused)
                refused = DxfFigure::Refused(QStringLiteral("図が多すぎます（ここでは省きます）: ") + f.name);
            f.figure = refused;
        }
    }

    // Whether SpendFigurePoints will leave out `f`, placed next on this page: a figure left out
    // shows its mark, which needs its room (five flat figures marked in boxes a point high would
    // print their marks over one another). The pages not yet footed are spent as it spends them.
    bool PastFigurePoints(const DxfFigure& f) const
    {
        if (!f.IsValid())
            return false;
        long document = m_figurePoints, page = 0;
        for (std::size_t i = m_footed; i < pages.size(); ++i) {
            page = 0;
            for (const FigurePlace& placed : pages[i].items.figures)
                if (placed.figure && placed.figure->IsValid())
                    Spend(*placed.figure, page, document);
        }
        return !Spend(f, page, document);
    }
    // Counts the figure's points into what the page and the document have drawn: false, nothing
    // counted, when they would pass what either may draw.
    static bool Spend(const DxfFigure& f, long& page, long& document)
    {
        const long n = std::max(1L, f.Points());
        if (page + n > kPageFigurePoints || document + n > kDocumentFigurePoints)
            return false;
        page += n;
        document += n;
        return true;
    }

    bool PageIsEmpty() const { return m_y <= m_geo.BodyTop() + 1e-6 && pages.back().items.Empty(); }

    void NewPage()
    {
        // Past the limit only the mark of the cut itself, at the foot of the last page, may still
        // need a page.
        if (pages.size() >= kMaxPages && !m_cut)
            throw PagesSpent{};
        m_geo = m_nextGeo;
        pages.push_back(Page{m_geo, {}, static_cast<int>(pages.size()) + 1, {}, {}});
        m_y = m_geo.BodyTop();
        m_floor = 0;
    }

    // What a page's lists hold so far: where the next placed piece begins.
    Placed Mark() const
    {
        const DisplayList& items = pages.back().items;
        Placed at;
        at.fills = items.fills.size();
        at.strokes = items.strokes.size();
        at.texts = items.texts.size();
        at.figures = items.figures.size();
        return at;
    }

    void Record(Placed::Kind kind, const QRectF& box, Placed at)
    {
        at.kind = kind;
        at.block = m_block;
        at.box = box;
        pages.back().placed.push_back(at);
    }

    // What goes along to a new page with the next piece: the headings at the page's foot (with the
    // blank lines under them), and with `lines` also the text lines right above the piece (its
    // caption or lead-in), at most kCarriedLines of them. A figure also takes along the table it
    // follows, with that table's notes and lead-in, when they fit on the new page together: a
    // figure never stands alone on the page its caption starts.
    enum class Carry { Headings, Lines, Figure };

    // Moves to a new page unless h fits below, or the page has nothing yet; the lines that go with
    // the next piece come along to the new page's top.
    void Fit(double h, Carry carry = Carry::Headings)
    {
        if (m_y + h > m_geo.BodyBottom() + 1e-6 && m_y > m_geo.BodyTop() + 1e-6)
            NewPageCarrying(carry, h);
    }

    // Where the table piece right above `from` begins, with the text lines right above it (its
    // lead-in), when the notes under it and its blank lines are all that lie between; else `from`.
    std::size_t TableAbove(std::size_t from) const
    {
        const std::vector<Placed>& placed = pages.back().placed;
        auto kind = [&](std::size_t i) { return placed[i].kind; };
        std::size_t i = from;
        int notes = 0;
        while (i > 0 && (kind(i - 1) == Placed::Kind::Blank || kind(i - 1) == Placed::Kind::Text) && notes <= kCarriedLines)
            notes += kind(--i) == Placed::Kind::Text;
        if (i == 0 || kind(i - 1) != Placed::Kind::Table || notes > kCarriedLines)
            return from;
        std::size_t t = i - 1; // its header is a piece of its own
        while (t > 0 && kind(t - 1) == Placed::Kind::Table && placed[t - 1].block == placed[t].block)
            --t;
        const std::size_t table = t;
        for (int lead = 0; t > 0 && kind(t - 1) == Placed::Kind::Text && lead < kCarriedLines; ++lead)
            --t;
        return t > 0 && kind(t - 1) == Placed::Kind::Text ? table : t;
    }

    // `next` is the height of the piece that starts the new page.
    void NewPageCarrying(Carry carry, double next = 0)
    {
        std::vector<Placed>& placed = pages.back().placed;
        auto is = [&](std::size_t i, Placed::Kind k) { return placed[i].kind == k && placed[i].box.bottom() <= m_y + 1e-6; };
        std::size_t from = placed.size();
        bool headings = true;
        if (carry != Carry::Headings) {
            // The text lines right above; of a longer paragraph only its last line.
            std::size_t i = from;
            while (i > 0 && is(i - 1, Placed::Kind::Text))
                --i;
            headings = from - i <= static_cast<std::size_t>(kCarriedLines);
            from = headings ? i : from - std::min<std::size_t>(1, from - i);
        }
        // With the headings above (and the blank lines under them), without blank lines on top.
        auto withHeadings = [&](std::size_t from) {
            while (headings && from > 0) {
                std::size_t i = from;
                while (i > 0 && is(i - 1, Placed::Kind::Blank))
                    --i;
                if (i == 0 || !is(i - 1, Placed::Kind::Heading))
                    break;
                from = i - 1;
            }
            while (from < placed.size() && placed[from].kind == Placed::Kind::Blank)
                ++from;
            return from;
        };
        std::size_t lines = from;
        from = withHeadings(lines);
        if (carry == Carry::Figure && headings) {
            const std::size_t t = withHeadings(TableAbove(lines));
            if (t < from && placed[t].box.top() > m_geo.BodyTop() + 1e-6 &&
                m_y - placed[t].box.top() + next <= m_geo.BodyBottom() - m_geo.BodyTop() + 1e-6)
                from = t;
        }
        if (from == 0 || from == placed.size() || placed[from].box.top() <= m_geo.BodyTop() + 1e-6) {
            NewPage();
            return;
        }
        // The carried pieces are the last of the page's lists.
        const Placed cut = placed[from];
        std::vector<Placed> carried(placed.begin() + static_cast<std::ptrdiff_t>(from), placed.end());
        placed.resize(from);
        DisplayList& items = pages.back().items;
        DisplayList moved;
        auto take = [](auto& list, auto& to, std::size_t at) {
            to.assign(list.begin() + static_cast<std::ptrdiff_t>(at), list.end());
            list.resize(at);
        };
        take(items.fills, moved.fills, cut.fills);
        take(items.strokes, moved.strokes, cut.strokes);
        take(items.texts, moved.texts, cut.texts);
        take(items.figures, moved.figures, cut.figures);
        const double rest = m_y - cut.box.top();
        NewPage();
        const double dy = m_geo.BodyTop() - cut.box.top();
        pages.back().items.Append(moved, QPointF(0, dy));
        int carriedHeading = -1;
        for (Placed p : carried) {
            p.box.translate(0, dy);
            p.fills -= cut.fills;
            p.strokes -= cut.strokes;
            p.texts -= cut.texts;
            p.figures -= cut.figures;
            if (p.kind == Placed::Kind::Heading)
                if (const auto e = m_entryOfBlock.find(p.block); e != m_entryOfBlock.end() && p.block != carriedHeading) {
                    contents[e->second].page = pages.back().number;
                    contents[e->second].top = p.box.top();
                    carriedHeading = p.block; // a heading of several lines begins at its first
                }
            pages.back().placed.push_back(p);
        }
        m_y = m_geo.BodyTop() + rest;
    }

    double Avail(double margin) const { return std::max(10.0, m_geo.BodyRight() - m_geo.BodyLeft() - margin); }

    // A place beyond the page's body (Left=1e6) would put a table or figure where no page shows
    // it: it comes to the body's edge, marked.
    double OnPage(const Block& b, std::string_view key, double value, double room)
    {
        if (value <= room + 1e-6)
            return value;
        m_marks.push_back("頁の外の位置です: " + std::string(key) + "=" + b.keys.Text(key) + " (頁の端に置きます)");
        return std::max(0.0, room);
    }

    // Places one line box `pitch` tall at the flow, aligned in the text width from `x`, squeezed if
    // too wide.
    void PlaceLine(const Box& b, double x, double pitch, int align, Placed::Kind kind = Placed::Kind::Text)
    {
        Fit(pitch);
        const double avail = std::max(1.0, m_geo.BodyRight() - x);
        double sx = b.width > avail && b.width > 0 ? std::max(kMinSqueeze, avail / b.width) : 1.0;
        if (b.width * sx > avail + 1e-6) {
            // Squeezed past reading, it still stays on the page.
            sx = avail / b.width;
            const std::string mark = "行が頁の幅の十倍より長いため、縮めて頁に収めます";
            if (std::find(m_marks.begin(), m_marks.end(), mark) == m_marks.end())
                m_marks.push_back(mark);
        }
        const double w = b.width * sx;
        const double left = align == 1 ? x + (avail - w) / 2 : align == 2 ? m_geo.BodyRight() - w : x;
        const double base = m_y + (pitch - b.Height()) / 2 + b.ascent;
        const Placed at = Mark();
        pages.back().items.Append(b.list, QPointF(left, base), sx);
        Record(kind, QRectF(left, m_y, w, pitch), at);
        m_y += pitch;
    }

    void TextLines(const markup::InlineList& list, const FontSpec& f, double margin, int align,
                   Placed::Kind kind = Placed::Kind::Text)
    {
        const double x = m_geo.BodyLeft() + margin;
        // The chapters break their lines themselves: a line a little too wide is squeezed to keep
        // its columns, only a much wider one wraps.
        std::vector<Box> lines = m_inline.Lines(list, StyleOf(f), 0);
        if (std::any_of(lines.begin(), lines.end(), [&](const Box& l) { return l.width > Avail(margin) * kSqueezeLimit; }))
            lines = m_inline.Lines(list, StyleOf(f), Avail(margin));
        for (const Box& line : lines)
            PlaceLine(line, x, LineHeight(line, f), align, kind);
    }

    // What reading the block met, and what laying it out met, in red under it.
    void Problems(const Block& b)
    {
        std::vector<std::string> marks = std::move(m_marks);
        m_marks.clear();
        if (b.problems.empty() && marks.empty())
            return;
        FontSpec f{QStringLiteral("IPAGothic"), 8, 2, 1, false};
        TextStyle s = StyleOf(f);
        s.color = kRed;
        marks.insert(marks.begin(), b.problems.begin(), b.problems.end());
        for (const auto& p : marks) {
            const std::string text = "※ " + std::to_string(b.line) + " 行目: " + p;
            for (const Box& line : m_inline.Lines({markup::Inline{markup::Inline::Kind::Text, text, false, {}}}, s, Avail(0)))
                PlaceLine(line, m_geo.BodyLeft(), LineHeight(line, f), 0);
        }
    }

    void PageSetup(const Block& b)
    {
        PageGeometry g;
        if (b.keys.Text("Paper") == "A3")
            g.size = QSizeF(297, 420);
        if (b.keys.Text("Orientation") == "2")
            g.size.transpose();
        m_nextGeo = g;
        if (PageIsEmpty()) {
            m_geo = g;
            pages.back().geometry = g;
        }
    }

    void Title(const Block& b)
    {
        const int level = std::clamp(b.level, 1, 3);
        ++m_counters[static_cast<std::size_t>(level - 1)];
        for (std::size_t i = static_cast<std::size_t>(level); i < m_counters.size(); ++i)
            m_counters[i] = 0;
        std::string number;
        for (int i = 0; i < level; ++i)
            number += (i ? "." : "") + std::to_string(std::max(1, m_counters[static_cast<std::size_t>(i)]));
        if (level == 1)
            number += ".";
        const std::string text = number + " " + b.text;
        const FontSpec f = FontOf(b.keys, m_body);
        const double margin = std::clamp(b.keys.Number("LeftMargin", 0), 0.0, 400.0) * kColumnMm;
        Fit(LinePitch(f) + LinePitch(m_body)); // a heading never ends a page
        m_entryOfBlock[m_block] = contents.size();
        contents.push_back({level, EntryText(text), pages.back().number, m_y});
        TextLines(markup::ParseInline(text), f, margin, AlignOf(b.keys.Text("Align")), Placed::Kind::Heading);
    }

    void Figure(const Block& b)
    {
        auto fig = m_figures.GetBeside(m_doc.folder, b.file);
        const QRectF e = fig->Extents();
        const double aspect = fig->IsValid() && e.width() > 0 && std::isfinite(e.height() / e.width()) ? e.height() / e.width() : 0.4;
        const int hAlign = AlignOf(b.keys.Text("Align"));
        const int vAlign = AlignOf(b.keys.Text("Valign"));
        const QString name = QString::fromStdString(b.file);
        const double bodyH = m_geo.BodyBottom() - m_geo.BodyTop();
        const double markRoom = fig->IsValid() && fig->Notice().isEmpty() && !PastFigurePoints(*fig) ? 0.0 : kFigureMarkRoom;
        auto put = [&](const QRectF& box) {
            const Placed at = Mark();
            pages.back().items.figures.push_back({fig, box, hAlign, vAlign, name});
            Record(Placed::Kind::Figure, box, at);
        };
        if (!b.keys.Has("Height")) {
            // By width only: the figure takes its room in the flow.
            const double margin = Margin(b.keys);
            const double avail = Avail(margin);
            double w = std::min(std::max(b.keys.Number("Width", 100), 1.0) * kFigureWidthUnitMm, avail);
            double h = w * aspect;
            if (h > bodyH) {
                w *= bodyH / h;
                h = bodyH;
            }
            h = std::max(h, markRoom);
            Fit(h, Carry::Figure);
            const double x = m_geo.BodyLeft() + margin + (hAlign == 1 ? (avail - w) / 2 : hAlign == 2 ? avail - w : 0);
            put(QRectF(x, m_y, w, h));
            m_y += h;
            return;
        }
        // Positioned: at its Top on the page, or at the flow without one. The chapter keeps the
        // figure's room with its own blank lines, so the flow stays where it is (at the flow, the
        // next line still comes below the figure). A figure beside the text (far from the left)
        // stands at its place with the lines that run beside it.
        const double left = OnPage(b, "Left", std::max(0.0, b.keys.Number("Left", 0)), Avail(0) - 10);
        const double width = std::clamp(b.keys.Number("Width", 100), 1.0, Avail(left));
        const double height = std::clamp(b.keys.Number("Height", 50), 1.0, bodyH);
        const bool atTop = b.keys.Has("Top") && !b.keys.IsRelative("Top");
        const bool beside = atTop && left >= (m_geo.BodyRight() - m_geo.BodyLeft()) / 4;
        double top = m_y;
        if (atTop)
            top = m_geo.BodyTop() + OnPage(b, "Top", std::max(0.0, b.keys.Number("Top", 0)), bodyH);
        else if (b.keys.Has("Top"))
            top = m_y + OnPage(b, "Top", std::max(0.0, b.keys.Number("Top", 0)), bodyH);
        QRectF box(m_geo.BodyLeft() + left, top, width, height);
        if (beside) {
            if (box.bottom() > m_geo.BodyBottom())
                box.moveBottom(m_geo.BodyBottom());
            put(box);
            return;
        }
        if (box.top() < m_y - kLeadingReach)
            box.moveTop(m_y); // the lines ran past its place: right under them
        if (box.bottom() > m_geo.BodyBottom() + 1e-6) {
            // Not on this page: to the next one with its caption, right under it; the lines that
            // follow then go below it.
            Fit(height, Carry::Figure);
            box.moveTop(m_y);
            put(box);
            m_y = box.bottom();
            return;
        }
        put(box);
        if (!atTop)
            m_floor = fig->IsValid() ? std::max(fig->FitInto(box, hAlign, vAlign).bottom(), box.top() + markRoom)
                                     : box.bottom();
    }

    void EquationLine(const std::string& l, const FontSpec& f, double margin)
    {
        const std::size_t n = std::min(l.find_first_not_of(' '), l.size());
        const Box box = m_inline.Layout(markup::ParseInline(std::string_view(l).substr(n)), StyleOf(f));
        PlaceLine(box, m_geo.BodyLeft() + margin + static_cast<double>(n) * kColumnMm, LineHeight(box, f), 0);
    }

    // Lays out a table, or the next part of its cells: false while some are left (m_table).
    bool Table(const Block& b);
    // The steps of Table, in order.
    struct TableRun;
    struct TableCaption;
    void TableKeys(TableRun& run);
    void TableColumns(TableRun& run);
    bool TableCells(TableRun& run);
    void TableSpans(TableRun& run);
    void TableUnitsAfterHeader(TableRun& run);
    void TableUnits(TableRun& run);
    TableCaption TableCaptionOf(const TableRun& run);
    void PlaceTableCaption(const TableRun& run, const TableCaption& caption);
    void TablePosition(const TableRun& run, double bodyH);
    static bool TableRule(const TableRun& run, int r, bool horizontal, int number);
    void TableRows(TableRun& run, int from, int to);
    void TablePieces(TableRun& run, const TableCaption& caption, double bodyH);

    const markup::Document& m_doc;
    InlineLayout m_inline;
    DxfCache& m_figures;
    FontSpec m_body;
    PageGeometry m_geo, m_nextGeo;
    double m_y = 0;
    double m_floor = 0; // the bottom of a figure at the flow, on the current page
    int m_block = -1;
    std::size_t m_footed = 0;
    long m_figurePoints = 0; // drawn by the figures of the pages footed
    std::map<QString, std::shared_ptr<const DxfFigure>> m_overBudget;
    bool m_cut = false; // the page limit was reached: nothing more is placed
    std::vector<std::string> m_marks; // what laying out the block met, shown with its problems
    std::array<int, 3> m_counters{};
    std::map<int, std::size_t> m_entryOfBlock; // contents entry of each heading block
    // The lines of a text, text block or equation laid out a part at a time.
    std::optional<OpenText> m_open;
    std::optional<TablePart> m_table;
};

// ---- tables ----

// What laying out one table (or one part of its cells) works with: its keys, read once, its
// columns, the cells laid so far and the rows that stay together on a page.
struct Flow::TableRun {
    TableRun(const Block& block) : b(block), t(block.table), cols(t.columns), rows(static_cast<int>(t.rows.size())) {}
    const Block& b;
    const markup::Table& t;
    int cols, rows;
    FontSpec f;
    TextStyle style;
    double pitch = 0, pad = 0, outer = 0, inner = 0;
    int header = 0, paging = 0, vDefault = 1;
    bool splitLine = false;
    double x0 = 0;
    std::vector<double> colX;
    TablePart part;
    std::vector<int> unitEnd; // last row of each unit after the header
    double headerH = 0;
    bool cutRows = false, cutCells = false;
    std::vector<double> rowTop;

    double X(int c) const { return colX[static_cast<std::size_t>(c)]; }
    const markup::Cell& CellAt(int r, int c) const { return t.rows[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(c)]; }
    double Height(int from, int to) const
    {
        double h = 0;
        for (int i = from; i <= to; ++i)
            h += part.rowH[static_cast<std::size_t>(i)];
        return h;
    }
    // Data rows of units [from, to).
    int RowsOf(std::size_t from, std::size_t to) const
    {
        return from >= to ? 0 : unitEnd[to - 1] - (from == 0 ? header : unitEnd[from - 1] + 1) + 1;
    }
};

// The caption above or below a table, "@l", "@c", "@r" or "@e" at its end aligning it.
struct Flow::TableCaption {
    std::string text;
    int align = 1;
    bool below = false;
    Box box;
    double height = 0;
};

bool Flow::Table(const Block& b)
{
    TableRun run(b);
    if (run.cols <= 0)
        return true;
    // What a part after the first meets again here was marked by the first.
    const std::size_t marks = m_marks.size();
    TableKeys(run);
    TableColumns(run);

    // Owners of every grid place, cell contents and row heights.
    if (m_table) {
        run.part = std::move(*m_table);
        m_table.reset();
        m_marks.resize(marks);
    } else {
        run.part.owner.assign(static_cast<std::size_t>(run.rows), std::vector<std::pair<int, int>>(static_cast<std::size_t>(run.cols), {-1, -1}));
        run.part.laid.assign(static_cast<std::size_t>(run.rows), std::vector<CellLayout>(static_cast<std::size_t>(run.cols)));
        run.part.rowH.assign(static_cast<std::size_t>(run.rows), run.pitch + 2 * run.pad);
    }
    if (!TableCells(run))
        return false;
    TableSpans(run);
    TableUnits(run);

    const double bodyH = m_geo.BodyBottom() - m_geo.BodyTop();
    const TableCaption caption = TableCaptionOf(run);
    TablePosition(run, bodyH);
    TablePieces(run, caption, bodyH);
    if (caption.below) {
        Fit(caption.height);
        PlaceTableCaption(run, caption);
    }
    if (run.cutRows || run.cutCells)
        m_marks.push_back("表の行が頁より高いため、頁に入らない部分を省きます");
    return true;
}

void Flow::TableKeys(TableRun& run)
{
    const Block& b = run.b;
    run.f = FontOf(b.keys, m_body);
    run.style = StyleOf(run.f);
    run.style.underline = false;
    run.pitch = LinePitch(run.f);
    run.pad = std::clamp(b.keys.Number("VSpace", 0), 0.0, 100.0) * 0.1;
    run.outer = std::clamp(b.keys.Number("TableBorder", 0.4), 0.0, 10.0) * kMmPerPoint;
    run.inner = std::clamp(b.keys.Number("CellBorder", 0.4), 0.0, 10.0) * kMmPerPoint;
    run.header = b.keys.Int("Header", 0, 0, run.rows);
    run.paging = b.keys.Int("Paging", 0, -1, 100);
    run.vDefault = AlignOf(b.keys.Text("VAlign"), 1);
    run.splitLine = b.keys.Text("SplitLine") == "1";
}

// Columns, squeezed into the text width when they are wider.
void Flow::TableColumns(TableRun& run)
{
    const Block& b = run.b;
    const int cols = run.cols;
    run.x0 = m_geo.BodyLeft() + Margin(b.keys) + OnPage(b, "Left", std::max(0.0, b.keys.Number("Left", 0)), Avail(Margin(b.keys)) - 10);
    const double avail = std::max(10.0, m_geo.BodyRight() - run.x0);
    double total = 0;
    for (double w : run.t.widths) {
        if (!(w >= 0))
            m_marks.push_back("列の幅が負です: " + QString::number(w).toStdString() + " (幅 0 とします)");
        total += std::max(0.0, w);
    }
    run.colX.assign(static_cast<std::size_t>(cols) + 1, run.x0);
    for (int c = 0; c < cols; ++c) {
        const double w = total > 0 ? std::max(0.0, run.t.widths[static_cast<std::size_t>(c)]) * std::min(1.0, avail / total)
                                   : avail / cols;
        run.colX[static_cast<std::size_t>(c) + 1] = run.colX[static_cast<std::size_t>(c)] + w;
    }
}

// Lays the cells' text from the part's row on, up to kPartCellBytes: false, the part kept in
// m_table, when rows are left.
bool Flow::TableCells(TableRun& run)
{
    const int cols = run.cols, rows = run.rows;
    const double pitch = run.pitch, pad = run.pad;
    const TextStyle& style = run.style;
    TablePart& part = run.part;
    auto& owner = part.owner;
    auto& laid = part.laid;
    auto& rowH = part.rowH;
    std::size_t bytes = 0;
    for (int r = part.row; r < rows; ++r) {
        if (bytes >= kPartCellBytes) {
            part.row = r;
            m_table = std::move(part);
            return false;
        }
        for (int c = 0; c < cols; ++c) {
            const markup::Cell& cell = run.CellAt(r, c);
            if (cell.covered)
                continue;
            bytes += cell.text.size() + 64; // a cell's own work counts as text
            for (int i = r; i < r + cell.vSpan && i < rows; ++i)
                for (int j = c; j < c + cell.hSpan && j < cols; ++j)
                    owner[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = {r, c};
            const double innerW = std::max(1.0, run.X(c + cell.hSpan) - run.X(c) - 2 * kCellPad);
            m_inline.SetFigureWidth(innerW);
            CellLayout& cl = laid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            const auto list = markup::ParseInline(cell.text);
            if (cell.hAlign == 'e' && list.size() == 1 && list[0].kind == markup::Inline::Kind::Text) {
                // Spread the characters over the cell.
                const std::u32string chars = Ucs4(QString::fromStdString(list[0].text));
                Box line = m_inline.Layout({}, style);
                double used = 0;
                for (uint ch : chars)
                    used += (IsHalfWidth(ch) ? 0.5 : 1.0) * style.em * style.hScale;
                const double gap = chars.size() > 1 && used < innerW ? (innerW - used) / (chars.size() - 1) : 0;
                double x = 0;
                for (uint ch : chars) {
                    const char32_t c32 = ch;
                    const Box g = m_inline.Layout({markup::Inline{markup::Inline::Kind::Text, QString::fromUcs4(&c32, 1).toStdString(), false, {}}}, style);
                    line.list.Append(g.list, QPointF(x, 0));
                    x += g.width + gap;
                }
                line.width = std::max(0.0, x - gap);
                cl.lines.push_back(std::move(line));
            } else {
                cl.lines = m_inline.Lines(list, style, 0);
            }
            double w = 0;
            for (const Box& l : cl.lines) {
                w = std::max(w, l.width);
                cl.height += std::max(pitch, l.Height());
            }
            cl.sx = w > innerW && w > 0 ? innerW / w : 1.0;
            if (cl.sx < kMinCellSqueeze && !part.squeezedCells) {
                // The text stays in its cell, too narrow to be read there.
                m_marks.push_back("表の文字が列の幅の四倍より長いため、縮めて列に収めます");
                part.squeezedCells = true;
            }
            cl.height += 2 * pad;
            const int last = std::min(rows, r + cell.vSpan) - 1;
            if (last == r) {
                rowH[static_cast<std::size_t>(r)] = std::max(rowH[static_cast<std::size_t>(r)], cl.height);
            }
        }
    }
    return true;
}

// A spanning cell taller than its rows widens the last one.
void Flow::TableSpans(TableRun& run)
{
    auto& rowH = run.part.rowH;
    for (int r = 0; r < run.rows; ++r)
        for (int c = 0; c < run.cols; ++c) {
            const markup::Cell& cell = run.CellAt(r, c);
            if (cell.covered || cell.vSpan <= 1)
                continue;
            const int last = std::min(run.rows, r + cell.vSpan) - 1;
            double have = 0;
            for (int i = r; i <= last; ++i)
                have += rowH[static_cast<std::size_t>(i)];
            const double need = run.part.laid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].height;
            if (need > have)
                rowH[static_cast<std::size_t>(last)] += need - have;
        }
}

// Rows that stay on one page: spanned rows, paging groups, or (kept together) the whole table.
void Flow::TableUnitsAfterHeader(TableRun& run)
{
    run.unitEnd.clear();
    int r = run.header;
    while (r < run.rows) {
        int end = r;
        if (run.paging == 3) {
            while (end < run.rows - 1 && !run.t.rows[static_cast<std::size_t>(end)].groupEnd)
                ++end;
        }
        for (int i = r; i <= end; ++i)
            for (int c = 0; c < run.cols; ++c)
                if (!run.CellAt(i, c).covered)
                    end = std::max(end, std::min(run.rows, i + run.CellAt(i, c).vSpan) - 1);
        run.unitEnd.push_back(end);
        r = end + 1;
    }
}

// The units, the header that repeats and the rows cut or broken to fit a page.
void Flow::TableUnits(TableRun& run)
{
    TableUnitsAfterHeader(run);
    const double bodyH = m_geo.BodyBottom() - m_geo.BodyTop();
    // A header repeated on every page leaves at least half of each for the rows; a taller one
    // stands once, as rows.
    if (run.Height(0, run.header - 1) > bodyH / 2) {
        m_marks.push_back("表の見出しが頁の半分より高いため、次の頁には繰り返しません");
        run.header = 0;
        TableUnitsAfterHeader(run);
    }
    run.headerH = run.Height(0, run.header - 1);
    // A row taller than a page under the header is cut at the page's foot; rows spanned together
    // taller than that are broken between them.
    const double rowRoom = bodyH - run.headerH;
    bool brokenSpans = false;
    for (double& h : run.part.rowH)
        if (h > rowRoom) {
            h = rowRoom;
            run.cutRows = true;
        }
    std::vector<int>& unitEnd = run.unitEnd;
    for (std::size_t i = 0; i < unitEnd.size(); ++i) {
        const int a = i == 0 ? run.header : unitEnd[i - 1] + 1;
        if (unitEnd[i] > a && run.Height(a, unitEnd[i]) > rowRoom + 1e-6) {
            std::vector<int> single;
            for (int r = a; r < unitEnd[i]; ++r)
                single.push_back(r);
            unitEnd.insert(unitEnd.begin() + static_cast<std::ptrdiff_t>(i), single.begin(), single.end());
            i += single.size();
            brokenSpans = true;
        }
    }
    if (brokenSpans)
        m_marks.push_back("表の結合した行が頁より高いため、頁の境で分けます");
}

Flow::TableCaption Flow::TableCaptionOf(const TableRun& run)
{
    TableCaption caption;
    caption.text = run.b.keys.Text("Caption");
    std::string& text = caption.text;
    if (text.size() >= 2 && text[text.size() - 2] == '@' && std::string_view("lcre").find(text.back()) != std::string_view::npos) {
        caption.align = AlignOf(std::string_view(&text.back(), 1));
        text.resize(text.size() - 2);
    }
    caption.below = run.b.keys.Text("CaptionPos") == "bottom";
    caption.box = m_inline.Layout(markup::ParseInline(text), run.style);
    caption.height = text.empty() ? 0 : std::max(run.pitch, caption.box.Height() + 0.4);
    return caption;
}

void Flow::PlaceTableCaption(const TableRun& run, const TableCaption& caption)
{
    if (caption.text.empty())
        return;
    const double x0 = run.x0;
    const Box& box = caption.box;
    const double w = run.X(run.cols) - x0;
    const double sx = box.width > w && box.width > 0 ? w / box.width : 1.0;
    const double cx = caption.align == 1 ? x0 + (w - box.width * sx) / 2 : caption.align == 2 ? run.X(run.cols) - box.width * sx : x0;
    const Placed at = Mark();
    pages.back().items.Append(box.list, QPointF(cx, m_y + (caption.height - box.Height()) / 2 + box.ascent), sx);
    Record(Placed::Kind::Text, QRectF(x0, m_y, w, caption.height), at);
    m_y += caption.height;
}

// Position.
void Flow::TablePosition(const TableRun& run, double bodyH)
{
    const Block& b = run.b;
    if (!b.keys.Has("Top"))
        return;
    const double top = OnPage(b, "Top", b.keys.Number("Top", 0), bodyH);
    if (b.keys.IsRelative("Top")) {
        m_y += std::max(0.0, top);
    } else if (m_geo.BodyTop() + top >= m_y) {
        m_y = m_geo.BodyTop() + top;
    } else {
        NewPage();
        m_y = m_geo.BodyTop() + std::max(0.0, top);
    }
}

bool Flow::TableRule(const TableRun& run, int r, bool horizontal, int number)
{
    const markup::Row& row = run.t.rows[static_cast<std::size_t>(r)];
    switch (row.borderType) {
    case 1: return horizontal;
    case 2: return !horizontal;
    case 3: return false;
    case 4: return std::find(row.hiddenBorders.begin(), row.hiddenBorders.end(), number) == row.hiddenBorders.end();
    default: return true;
    }
}

// Draws rows from..to, which lie on the current page, with their cells and borders.
void Flow::TableRows(TableRun& run, int from, int to)
{
    const int cols = run.cols, rows = run.rows;
    const double pitch = run.pitch, pad = run.pad, outer = run.outer, inner = run.inner;
    const auto& owner = run.part.owner;
    const auto& laid = run.part.laid;
    const auto& rowH = run.part.rowH;
    std::vector<double>& rowTop = run.rowTop;
    auto X = [&run](int c) { return run.X(c); };
    DisplayList& items = pages.back().items;
    const Placed at = Mark();
    const double pieceTop = m_y;
    for (int r = from; r <= to; ++r) {
        rowTop[static_cast<std::size_t>(r)] = m_y;
        m_y += rowH[static_cast<std::size_t>(r)];
    }
    for (int r = from; r <= to; ++r)
        for (int c = 0; c < cols; ++c) {
            const markup::Cell& cell = run.CellAt(r, c);
            if (cell.covered)
                continue;
            const int last = std::min(to, r + cell.vSpan - 1);
            const double top = rowTop[static_cast<std::size_t>(r)];
            const double bottom = rowTop[static_cast<std::size_t>(last)] + rowH[static_cast<std::size_t>(last)];
            const double left = X(c) + kCellPad, right = X(std::min(cols, c + cell.hSpan)) - kCellPad;
            const CellLayout& cl = laid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            const double contentH = cl.height - 2 * pad;
            const int va = cell.vAlign ? AlignOf(std::string_view(&cell.vAlign, 1)) : run.vDefault;
            const bool tooTall = contentH > bottom - top - 2 * pad + 1e-6;
            double y = va == 0 || tooTall ? top + pad : va == 2 ? bottom - pad - contentH : top + (bottom - top - contentH) / 2;
            const int ha = cell.hAlign ? AlignOf(std::string_view(&cell.hAlign, 1)) : 0;
            for (const Box& l : cl.lines) {
                const double lp = std::max(pitch, l.Height());
                if (tooTall && y + lp > bottom - pad + 1e-6) {
                    run.cutCells = true;
                    break;
                }
                const double w = l.width * cl.sx;
                const double x = ha == 1 ? left + (right - left - w) / 2 : ha == 2 ? right - w : left;
                items.Append(l.list, QPointF(x, y + (lp - l.Height()) / 2 + l.ascent), cl.sx);
                y += lp;
            }
        }
    for (int r = from; r <= to; ++r) {
        const double top = rowTop[static_cast<std::size_t>(r)], bottom = top + rowH[static_cast<std::size_t>(r)];
        for (int c = 0; c <= cols; ++c) {
            const bool edge = c == 0 || c == cols;
            if (!edge && owner[static_cast<std::size_t>(r)][static_cast<std::size_t>(c - 1)] ==
                             owner[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                continue;
            if (TableRule(run, r, false, 2 * c))
                items.AddLine({X(c), top}, {X(c), bottom}, edge ? outer : inner);
        }
        for (int c = 0; c < cols; ++c) {
            const auto o = owner[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            const bool spanEnds = o.first < 0 || std::min(rows, o.first + run.CellAt(o.first, o.second).vSpan) - 1 <= r;
            if (r == to || !spanEnds || !TableRule(run, r, true, 2 * c + 1))
                continue;
            items.AddLine({X(c), bottom}, {X(c + 1), bottom}, inner);
        }
        if (run.splitLine && r == run.header - 1 && r < to)
            items.AddLine({X(0), bottom - 0.5}, {X(cols), bottom - 0.5}, inner);
    }
    // Top and bottom of every piece of the table are closed.
    items.AddLine({X(0), rowTop[static_cast<std::size_t>(from)]}, {X(cols), rowTop[static_cast<std::size_t>(from)]}, outer);
    items.AddLine({X(0), m_y}, {X(cols), m_y}, outer);
    Record(Placed::Kind::Table, QRectF(X(0), pieceTop, X(cols) - X(0), m_y - pieceTop), at);
}

// The caption above, then the pieces: a piece is the header (repeated on each page) plus the
// units that fit below it.
void Flow::TablePieces(TableRun& run, const TableCaption& caption, double bodyH)
{
    const int header = run.header, rows = run.rows;
    const double headerH = run.headerH;
    const std::vector<int>& unitEnd = run.unitEnd;
    // A table is broken only between rows, with at least two data rows on either side of a break;
    // a short table stays whole.
    constexpr int kRowsAtBreak = 2, kShortTable = 4;
    const double all = caption.height + run.Height(0, rows - 1);
    std::size_t lead = 0; // the units the first page of the table takes at least
    while (lead < unitEnd.size() && run.RowsOf(0, lead) < kRowsAtBreak)
        ++lead;
    const double first = lead == 0 ? 0 : run.Height(header, unitEnd[lead - 1]);
    const bool whole = (run.paging == 1 || rows - header <= kShortTable) && all <= bodyH;
    Fit(whole ? all : (caption.below ? 0 : caption.height) + headerH + first, Carry::Lines);
    if (!caption.below)
        PlaceTableCaption(run, caption);

    run.rowTop.assign(static_cast<std::size_t>(rows), 0);
    std::size_t u = 0;
    bool carried = false;
    if (unitEnd.empty() && header > 0)
        TableRows(run, 0, header - 1);
    while (u < unitEnd.size()) {
        const int from = u == 0 ? header : unitEnd[u - 1] + 1;
        double room = m_geo.BodyBottom() - m_y - (header > 0 ? headerH : 0);
        std::size_t v = u;
        double used = 0;
        while (v < unitEnd.size()) {
            const int a = v == 0 ? header : unitEnd[v - 1] + 1;
            const double h = run.Height(a, unitEnd[v]);
            if (used + h > room + 1e-6 && v > u)
                break;
            if (used + h > room + 1e-6 && v == u && m_y > m_geo.BodyTop() + 1e-6) {
                break; // not even one unit: next page
            }
            used += h;
            ++v;
        }
        // The break leaves two data rows on the next page; when that leaves fewer than two here,
        // the piece starts on the next page (unless nothing stands above it there either).
        if (v < unitEnd.size()) {
            std::size_t w = v;
            while (w > u && run.RowsOf(w, unitEnd.size()) < kRowsAtBreak)
                --w;
            if (w > u && run.RowsOf(u, w) >= kRowsAtBreak)
                v = w;
            else if (m_y > m_geo.BodyTop() + 1e-6)
                v = u;
        }
        if (v == u) {
            // What goes along with the table's start goes once: a start too tall with it then
            // begins the next page alone.
            if (u == 0 && !carried)
                NewPageCarrying(Carry::Lines, headerH + first);
            else
                NewPage();
            carried = true;
            continue;
        }
        const int to = unitEnd[v - 1];
        if (header > 0) {
            // The header and the first rows of the piece share borders.
            const double top = m_y;
            TableRows(run, 0, header - 1);
            m_y = top + headerH;
            TableRows(run, from, to);
        } else {
            TableRows(run, from, to);
        }
        u = v;
        if (u < unitEnd.size())
            NewPage();
    }
}

// The figure files the document places, each with the first block that needs it, in order, for
// reading ahead: figure blocks, and figures inside texts, lines and cells.
std::vector<std::pair<std::size_t, std::filesystem::path>> FigureFiles(const markup::Document& doc)
{
    std::vector<std::pair<std::size_t, std::filesystem::path>> files;
    std::set<std::string> seen;
    std::string last; // a document may name one figure a million times in a row
    auto add = [&](std::size_t block, std::string_view name) {
        if (name == last)
            return;
        last = std::string(name);
        if (seen.insert(last).second)
            if (auto file = markup::ResolveFigure(doc.folder, name))
                files.emplace_back(block, std::move(*file));
    };
    auto inside = [&](std::size_t block, std::string_view text) {
        constexpr std::string_view kFigure = "{@Grap=";
        for (std::size_t at = text.find(kFigure); at != std::string_view::npos; at = text.find(kFigure, at + 1)) {
            std::string_view name = text.substr(at + kFigure.size());
            name = name.substr(0, name.find('}'));
            if (!name.empty() && name.back() == ';')
                name.remove_suffix(1);
            add(block, name);
        }
    };
    for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
        const Block& b = doc.blocks[i];
        if (b.kind == BlockKind::Figure)
            add(i, b.file);
        inside(i, b.text);
        for (const std::string& l : b.lines)
            inside(i, l);
        for (const markup::Row& r : b.table.rows)
            for (const markup::Cell& c : r.cells)
                inside(i, c.text);
    }
    return files;
}

} // namespace

ReportLayout ReportLayout::Build(const markup::Document& doc)
{
    return LayoutJob(doc).Finish();
}

struct LayoutJob::Impl {
    // The reading of the document file, on a thread of its own.
    struct Reader {
        markup::LoadControl control;
        std::promise<std::optional<markup::Document>> promise;
        std::future<std::optional<markup::Document>> read = promise.get_future();
        std::string error;
        std::thread thread;
    };
    std::unique_ptr<Reader> reader;
    std::string readError;
    markup::Document doc;
    std::shared_ptr<DxfCache> figures = std::make_shared<DxfCache>();
    std::optional<Flow> flow;
    std::size_t next = 0;
    int taken = 0; // body pages handed out by TakeReadyPages
    std::vector<std::pair<std::size_t, std::filesystem::path>> read; // figures read ahead, by first block
    std::size_t awaited = 0;                                           // those read already
    bool waiting = false;

    // Whether the figures the next block needs are read, waiting for them until `end`.
    bool FiguresRead(std::chrono::steady_clock::time_point end)
    {
        for (; awaited < read.size() && read[awaited].first <= next; ++awaited)
            if (!figures->Await(read[awaited].second, end))
                return false;
        return true;
    }
};

LayoutJob::LayoutJob(markup::Document doc) : m(std::make_unique<Impl>())
{
    m->doc = std::move(doc);
    Begin();
}

LayoutJob::LayoutJob(const std::filesystem::path& file) : m(std::make_unique<Impl>())
{
    m->reader = std::make_unique<Impl::Reader>();
    Impl::Reader* r = m->reader.get();
    try {
        r->thread = std::thread([r, file] {
            try {
                r->promise.set_value(markup::Load(file, &r->error, &r->control));
            } catch (...) {
                r->error = "ファイルを読めません: " + file.string();
                r->promise.set_value(std::nullopt);
            }
        });
    } catch (const std::system_error&) {
        // No thread to read it on (no room for its stack): a document not read for want of memory.
        r->error = "ファイルを読めません: " + file.string() + "\n" + files::WriteErrorText(ENOMEM);
        r->promise.set_value(std::nullopt);
    }
}

bool LayoutJob::Read(std::chrono::steady_clock::time_point end)
{
    if (!m->reader)
        return true;
    if (m->reader->read.wait_until(end) != std::future_status::ready)
        return false;
    std::optional<markup::Document> doc = m->reader->read.get();
    if (m->reader->thread.joinable())
        m->reader->thread.join();
    m->readError = doc ? std::string() : m->reader->error;
    m->reader.reset();
    if (doc)
        m->doc = std::move(*doc);
    Begin();
    return true;
}

void LayoutJob::Begin()
{
    m->read = FigureFiles(m->doc);
    std::vector<std::filesystem::path> files;
    for (const auto& f : m->read)
        files.push_back(f.second);
    m->figures->Prefetch(files);
    m->flow.emplace(m->doc, *m->figures);
    m->flow->Begin();
}

LayoutJob::~LayoutJob()
{
    if (m->reader && m->reader->thread.joinable()) {
        m->reader->control.stop.store(true);
        m->reader->thread.join();
    }
}

bool LayoutJob::Step(std::chrono::milliseconds budget)
{
    const auto end = std::chrono::steady_clock::now() + budget;
    // The document still being read holds the layout up to the end of the step, never longer.
    m->waiting = !Read(end);
    if (m->waiting)
        return false;
    const std::size_t blocks = m->doc.blocks.size();
    m->waiting = false;
    const std::size_t stepParts = waypoints::LayoutStepParts ? waypoints::LayoutStepParts() : 0;
    for (std::size_t parts = 1; m->next < blocks; ++parts) {
        // A figure still being read holds the layout up to the end of the step, never longer.
        if (!m->FiguresRead(end)) {
            m->waiting = true;
            break;
        }
        if (m->flow->PlacePart(m->next))
            ++m->next;
        if (std::chrono::steady_clock::now() >= end || parts == stepParts)
            break;
    }
    // The last two pages may still take lines back or move them on.
    const std::size_t pages = m->flow->pages.size();
    m->flow->Footers(Done() ? pages : pages > 2 ? pages - 2 : 0);
    return Done();
}

const std::string& LayoutJob::Cut() const
{
    return m->doc.cut;
}

bool LayoutJob::Done() const
{
    return !m->reader && m->next >= m->doc.blocks.size();
}

bool LayoutJob::Reading() const
{
    return m->reader != nullptr;
}

double LayoutJob::ReadProgress() const
{
    return m->reader ? m->reader->control.read.load() / 1000.0 : 1.0;
}

const std::string& LayoutJob::ReadError() const
{
    return m->readError;
}

double LayoutJob::Progress() const
{
    if (m->reader)
        return 0;
    return m->doc.blocks.empty() ? 1.0 : static_cast<double>(m->next) / static_cast<double>(m->doc.blocks.size());
}

bool LayoutJob::Waiting() const
{
    return m->waiting;
}

int LayoutJob::ReadyPages() const
{
    return m->flow ? static_cast<int>(m->flow->Footed()) : 0;
}

int LayoutJob::LaidPages() const
{
    return m->flow ? static_cast<int>(m->flow->pages.size()) : 0;
}

const Page& LayoutJob::ReadyPage(int i) const
{
    return m->flow->pages.at(static_cast<std::size_t>(i));
}

std::vector<Page> LayoutJob::TakeReadyPages()
{
    std::vector<Page> out;
    for (const int ready = ReadyPages(); m->taken < ready; ++m->taken)
        out.push_back(std::move(m->flow->pages[static_cast<std::size_t>(m->taken)]));
    return out;
}

ReportLayout LayoutJob::Finish()
{
    while (!Step(std::chrono::hours(1))) {
    }
    ReportLayout out;
    out.m_figures = m->figures;
    out.m_contents = m->flow->contents;
    out.m_pages = m->flow->ContentsPages();
    out.m_pages.reserve(out.m_pages.size() + m->flow->pages.size());
    for (Page& p : m->flow->pages)
        out.m_pages.push_back(std::move(p));
    m->flow->pages.clear();
    return out;
}

std::optional<ReportLayout> ReportLayout::FromFile(const std::filesystem::path& file, QString* error)
{
    std::string why;
    auto doc = markup::Load(file, &why);
    if (!doc) {
        if (error)
            *error = QString::fromStdString(why);
        return std::nullopt;
    }
    return LayoutJob(std::move(*doc)).Finish();
}

void ReportLayout::PaintPage(QPainter& p, int i, const QRectF& target, const std::atomic<bool>* stop) const
{
    render::PaintPage(p, PageAt(i), target, nullptr, stop);
}

void PaintPage(QPainter& p, const Page& page, const QRectF& target, FigureImages* images, const std::atomic<bool>* stop)
{
    const QSizeF size = page.geometry.size;
    p.save();
    p.translate(target.topLeft());
    p.scale(target.width() / size.width(), target.height() / size.height());
    p.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    page.items.Paint(p, images, stop);
    p.restore();
}

} // namespace render
