#pragma once
// The report document laid out on pages, and the one routine that paints a page.
//
// The page is the one the chapters plan with; every number below comes from what they write.
// - A4 portrait unless "@Page;" says else.
// - Figure positions and sizes (Top, Left, Height, Width of the positioned form) and table column
//   widths are millimetres from the body's top left. The widest figures across the page reach
//   170 mm (the embankment, Left 0); the joint drawings beside their legend (Left 80 to 100) are
//   cut to the body, their drawing keeping its proportions.
// - A line is as tall as its font plus its ExternalLeading, which counts sixteenths of a
//   millimetre: the body (10 pt, 6) is 3.53 + 0.375 = 3.9 mm. The chapters keep the room of a
//   figure at a fixed Top with blank lines, and space such figures by what their lines take: the
//   result diagrams 39 mm apart with ten body lines (caption and nine blanks) between their Tops,
//   the design-model figures 36 mm apart with nine. At 3.9 mm their captions end above their
//   figures (a figure may reach 0.3 mm into the leading of the line above). Where a chapter's lines
//   run past a Top all the same (the plan view at Top 75 under the twenty lines of the outline
//   page), the figure stands right under them.
// - The body is 262 mm tall (top margin 15, bottom 20, the page number below it): the chapters'
//   lowest fixed figures end at 260 mm (the embankment at Top 150, 110 tall) and 253 mm (the
//   seventh design-model figure), and the pages they count hold 55 lines, which takes 215 mm at
//   the body pitch and about 225 mm with their headings and tables; 67 body lines fit.
// - The body is 178 mm wide (left margin 20, right 12): a line of 50 full-width characters, the
//   longest the chapters write, just fits.
// - LeftMargin and the blanks of plain and equation lines are half-width columns of the 10 pt body.
// - The Width of a figure without a position counts half centimetres, cut to the text width: the
//   chapters put two section figures of Width 11 (55 mm) with their element tables and sums on a
//   page, three water-weight figures with their captions and values (14 lines each), and two
//   consolidation curves of Width 21 (105 mm, "two figures a page").
// - A positioned figure without Top stands at the flow and, as one at a fixed Top, leaves the
//   flow where it is: the chapter keeps its room with blank lines (the stress-theory figures are
//   a little taller than theirs, so the next line comes below such a figure in any case). A figure
//   without position (only a Width) moves the flow below it.
// - TableBorder and CellBorder are line widths in points, VSpace the cells' inner space above and
//   below the text in tenths of a millimetre.
// - A heading or a caption never ends a page: when what follows it goes to the next page, the
//   headings at the page's foot and the lines right above (a caption, a lead-in of up to six lines;
//   of a longer paragraph its last line) go along. A figure that goes to the next page also takes
//   along the table it follows (with the table's notes and lead-in) when both fit there: the
//   result tables of twenty spans fill a page, and the figure after them would stand alone.
// Headings are numbered 1, 1.1, 1.1.1; the contents pages come first and are not numbered.
#include "viewer/markup/ReportDocument.h"
#include "viewer/render/DisplayList.h"
#include "viewer/render/DxfCache.h"

#include <QSizeF>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace render {

constexpr double kColumnMm = 10 * 25.4 / 72.0 / 2; // one half-width column of the body font
constexpr double kFigureWidthUnitMm = 5;

// Extra line spacing per unit of ExternalLeading, millimetres.
constexpr double kLeadingMm = 1.0 / 16;

struct PageGeometry {
    QSizeF size{210, 297};
    double top = 15, bottom = 20, left = 20, right = 12;
    double BodyTop() const { return top; }
    double BodyBottom() const { return size.height() - bottom; }
    double BodyLeft() const { return left; }
    double BodyRight() const { return size.width() - right; }
};

// A piece of a document block placed on a page, and where its pieces begin in the page's lists.
struct Placed {
    enum class Kind { Heading, Text, Blank, Figure, Table, Other };
    Kind kind = Kind::Other;
    int block = -1; // index into the document's blocks
    QRectF box;
    std::size_t fills = 0, strokes = 0, texts = 0, figures = 0;
};

// An area of a page that leads to another page: a contents entry.
struct PageLink {
    QRectF area;    // millimetres on the page
    int number = 0; // the printed number of the page it leads to
    double top = 0; // where on that page its heading begins, millimetres
};

struct Page {
    PageGeometry geometry;
    DisplayList items;
    int number = 0; // printed page number; 0 on contents pages
    std::vector<Placed> placed; // in the order placed
    std::vector<PageLink> links;
};

// Paints a page scaled into `target` (painter units), white paper included; `images` and `stop` as
// for DisplayList::Paint.
void PaintPage(QPainter& p, const Page& page, const QRectF& target, FigureImages* images = nullptr,
               const std::atomic<bool>* stop = nullptr);

struct ContentsEntry {
    int level = 1;
    QString text; // with its number
    int page = 0;
    double top = 0; // the heading's top on its page, millimetres
};

class LayoutJob;

class ReportLayout {
public:
    // Lays out a parsed document (figures are read from its folder).
    static ReportLayout Build(const markup::Document& doc);
    // Reads and lays out a document; nullopt (with `error`) when the file cannot be read at all.
    static std::optional<ReportLayout> FromFile(const std::filesystem::path& file, QString* error = nullptr);

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    const Page& PageAt(int i) const { return m_pages.at(static_cast<std::size_t>(i)); }
    const std::vector<ContentsEntry>& Contents() const { return m_contents; }

    // Paints page i scaled into `target` (painter units), white paper included; once `stop` is
    // set the painting ends soon.
    void PaintPage(QPainter& p, int i, const QRectF& target, const std::atomic<bool>* stop = nullptr) const;

private:
    friend class LayoutJob;
    std::vector<Page> m_pages;
    std::vector<ContentsEntry> m_contents;
    std::shared_ptr<DxfCache> m_figures;
};

// Lays a document out a piece at a time, so that a window shows the first pages while the rest is
// laid out. Finish gives the same layout as ReportLayout::Build. Body pages become ready in order;
// the contents pages, which need every heading, come with Finish.
class LayoutJob {
public:
    explicit LayoutJob(markup::Document doc);
    // Reads the document file on a thread of its own first, then lays it out. Until it is read
    // nothing is laid out (Reading, ReadProgress); a file that cannot be read leaves an empty
    // layout and ReadError. Destroying the job stops the reading within a line or an include.
    explicit LayoutJob(const std::filesystem::path& file);
    ~LayoutJob();
    LayoutJob(const LayoutJob&) = delete;
    LayoutJob& operator=(const LayoutJob&) = delete;

    // Lays out blocks, or parts of a long one, for about `budget`; true once the whole document
    // is laid out. A figure still being read is waited for until the budget is spent, no longer.
    bool Step(std::chrono::milliseconds budget);
    bool Done() const;
    // The last step ended waiting for a figure being read.
    bool Waiting() const;
    double Progress() const; // share of the document's blocks laid out
    bool Reading() const;
    double ReadProgress() const; // share of the document read
    // Why the document could not be read (empty: it was read, or is being read).
    const std::string& ReadError() const;
    // What of the document was left unread as a whole (empty: all of it was read).
    const std::string& Cut() const;
    int ReadyPages() const;  // body pages that will not change any more
    int LaidPages() const;   // body pages laid out so far, the last two still open
    // A body page laid out so far (one of the last two may still change).
    const Page& ReadyPage(int i) const;
    // Hands over the ready body pages not handed over yet; they stay empty in the job and in the
    // layout Finish gives.
    std::vector<Page> TakeReadyPages();
    // Lays out the rest and hands the layout over; the job is spent afterwards.
    ReportLayout Finish();

private:
    // Whether the document is read, waiting for it until `end`.
    bool Read(std::chrono::steady_clock::time_point end);
    void Begin(); // sets the figures reading and the flow going
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace render
