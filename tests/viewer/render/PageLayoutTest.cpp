// Page layout of report documents: what lands on which page, what is drawn, what is marked.
#include "SampleReport.h"

#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "platform/ui/RecordingPaintDevice.h"
#include "tests/support/FileHelpers.h"
#include "viewer/markup/ReportDocument.h"
#include "viewer/render/DxfCache.h"
#include "viewer/render/Fonts.h"
#include "viewer/render/InlineLayout.h"
#include "viewer/render/PageLayout.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using render::ReportLayout;

// Runs the parsing path on literal text: the UTF-8 literal is turned into code page 932 bytes,
// decoded to lines, parsed and built into pages. The folder is set after parsing and before Build,
// for tests whose figure files lie in a temporary folder; the others leave it empty.
ReportLayout PageLayoutOf(const std::string& utf8, const std::filesystem::path& folder = {})
{
    markup::Document doc = markup::Parse(markup::DecodeLines(text::Cp932(utf8)));
    doc.folder = folder;
    return ReportLayout::Build(doc);
}

// Numbers the lines from 0, so Lines("fill", 3) gives fill0, fill1 and fill2. The numbers let a
// test name the exact line that ends or opens a page.
std::string Lines(const std::string& line, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += line + std::to_string(i) + "\r\n";
    return s;
}

// Texts of a page in paint order.
QStringList TextsOf(const render::Page& p)
{
    QStringList out;
    for (const auto& t : p.items.texts)
        out << t.text;
    return out;
}

// The box is measured from the baseline, where a run is anchored: 0.88 em above it and 0.12 em
// below. At 10 pt (3.53 mm) that is about 3.10 mm up and 0.42 mm down. The height is the em,
// without leading, so neighbouring lines of text do not touch.
QRectF Bounds(const render::TextRun& t)
{
    return QRectF(t.at.x(), t.at.y() - 0.88 * t.em, render::EmWidth(t.text) * t.em * t.hScale, t.em);
}

// The first body page (after the contents) that shows the text.
int PageOf(const ReportLayout& l, const QString& text)
{
    // Starts at 1 because page 0 is the contents page, which shows the same headings and would
    // match first. The runs are joined before the search, so a heading drawn in several runs is
    // still found.
    for (int i = 1; i < l.PageCount(); ++i)
        if (TextsOf(l.PageAt(i)).join(QString()).contains(text))
            return i;
    return -1;
}

// 4 headings and 140 lines make 144 lines, which fill the pages as 67, 67 and 10. A change of the
// line pitch or of the body height moves these counts, and with them the line counts in most tests
// below.
TEST(PageLayout, BodyPagesHoldTheLinesTheChaptersCountAndHeadingsAreNumbered)
{
    // 10 pt with ExternalLeading 6 is 3.9 mm: 67 lines in the 262 mm body, more than the 55 the
    // chapters count with.
    const auto l = PageLayoutOf("@Title;FontSize=10.0;Section=1;Text=章;\r\n@Title;Section=2;Text=節;\r\n"
                            "@Title;Section=3;Text=項;\r\n@Title;Section=2;Text=次の節;\r\n" +
                            Lines("line", 140));
    ASSERT_EQ(l.PageCount(), 3) << "no contents block: no contents page";
    EXPECT_EQ(TextsOf(l.PageAt(0)).mid(0, 4), (QStringList{"1. 章", "1.1 節", "1.1.1 項", "1.2 次の節"}));
    // The headings take four of the 67 lines, which leaves 63. The pattern is anchored at the
    // start of the run, so headings and the page number are not counted.
    EXPECT_EQ(TextsOf(l.PageAt(0)).filter(QRegularExpression("^line")).size(), 67 - 4);
    EXPECT_EQ(TextsOf(l.PageAt(1)).filter(QRegularExpression("^line")).size(), 67);
    EXPECT_EQ(l.PageAt(2).number, 3);
    EXPECT_TRUE(TextsOf(l.PageAt(2)).contains("- 3 -"));
}

TEST(PageLayout, SampleReportHasContentsWithPageNumbersAndNothingOverlaps)
{
    testsupport::TempFolder dir;
    msg::Recorder rec;
    const auto l = ReportLayout::FromFile(sample::WriteReport(dir.Path(), 3));
    // The result is dereferenced from here on, so a report that fails to load has to end the test
    // at once.
    ASSERT_TRUE(l);
    ASSERT_GE(l->PageCount(), 5);
    EXPECT_EQ(l->PageAt(0).number, 0) << "the contents page comes first, unnumbered";
    EXPECT_TRUE(TextsOf(l->PageAt(0)).contains("目　次"));
    ASSERT_EQ(l->Contents().size(), 3u * 3 + 1);
    for (const auto& e : l->Contents()) {
        // PageOf gives an index into the layout while e.page is a printed number, so the two are
        // compared through PageAt(page).number and not directly.
        const int page = PageOf(*l, e.text);
        // Must be fatal: PageOf returns -1 for a heading it does not find, and the next line uses
        // the value as a page index.
        ASSERT_GT(page, 0) << e.text.toStdString();
        EXPECT_EQ(l->PageAt(page).number, e.page) << e.text.toStdString();
        EXPECT_TRUE(TextsOf(l->PageAt(0)).contains(QString::number(e.page)));
    }
    for (int i = 0; i < l->PageCount(); ++i) {
        const auto& page = l->PageAt(i);
        const auto& texts = page.items.texts;
        for (std::size_t a = 0; a < texts.size(); ++a) {
            // Both boxes of a pair are shrunk by 0.05 mm a side, so runs that merely touch, as
            // neighbours on a line do, do not count as overlapping. With the 0.1 mm below, a run
            // may stand out of the body by up to 0.15 mm.
            const QRectF ra = Bounds(texts[a]).adjusted(0.05, 0.05, -0.05, -0.05);
            EXPECT_GE(ra.left(), page.geometry.BodyLeft() - 0.1) << texts[a].text.toStdString();
            EXPECT_LE(ra.right(), page.geometry.BodyRight() + 0.1) << texts[a].text.toStdString();
            // Starting at a + 1 compares each pair once and keeps a run from being compared with
            // itself.
            for (std::size_t b = a + 1; b < texts.size(); ++b)
                EXPECT_FALSE(ra.intersects(Bounds(texts[b]).adjusted(0.05, 0.05, -0.05, -0.05)))
                    << "page " << i << ": " << texts[a].text.toStdString() << " / " << texts[b].text.toStdString();
        }
        for (const auto& f : page.items.figures) {
            EXPECT_TRUE(f.figure && f.figure->IsValid()) << f.name.toStdString();
            EXPECT_LE(f.box.bottom(), page.geometry.BodyBottom() + 0.01);
        }
    }
}

// A table of `rows` body rows after a two-row header, with the given extra keys.
std::string Table(int rows, const std::string& keys, bool groups = false)
{
    // The header's first row has a cell spanning two columns, written as @2 followed by an empty
    // field for the covered column. The header therefore shows five texts, not six, and the tests
    // find the first body text at index 5.
    std::string s = "@Chart_Begin;LeftMargin=0;FontSize=10;ExternalLeading=6;Header=2;" + keys + "\r\n" +
                    "Column=3;20;20;20;Switch=4;\r\n4,1,4;見出し@2;;右;\r\n0;左;中;右下;\r\n";
    // With groups set, @& closes rows 4, 9, 14 and so on, which gives groups r0 to r4, r5 to r9
    // and onwards. Rows after the last mark, such as r10 of 11 rows, form a shorter last group.
    for (int i = 0; i < rows; ++i)
        s += "0;r" + std::to_string(i) + ";x;y;" + (groups && i % 5 == 4 ? "@&" : "") + "\r\n";
    return s + "@Chart_End;\r\n";
}

TEST(PageLayout, TablesRepeatTheirHeaderKeepTogetherAndKeepGroups)
{
    {
        // The header is repeated on every page and takes 2 of the 67 lines, so 65 rows fit: 150
        // rows fall as 65, 65 and 20 on three pages.
        const auto l = PageLayoutOf(Table(150, "Paging=0;"));
        ASSERT_EQ(l.PageCount(), 3);
        for (int i = 0; i < 3; ++i) {
            const QStringList t = TextsOf(l.PageAt(i));
            EXPECT_EQ(t.mid(0, 5), (QStringList{"見出し", "右", "左", "中", "右下"})) << "page " << i;
        }
        EXPECT_EQ(TextsOf(l.PageAt(0)).filter(QRegularExpression("^r\\d")).size(), 67 - 2);
    }
    {
        // 50 lines leave 17, and the table needs 22 with its header. With Paging=1 it moves whole
        // to the second page instead of being broken after 15 rows.
        const auto l = PageLayoutOf(Lines("text", 50) + Table(20, "Paging=1;"));
        ASSERT_EQ(l.PageCount(), 2);
        EXPECT_EQ(TextsOf(l.PageAt(1)).filter(QRegularExpression("^r\\d")).size(), 20) << "kept together";
    }
    {
        // 45 lines and the header leave room for 20 rows, which is four groups of five. The other
        // ten rows follow under a repeated header, so r20 comes right after the five header texts.
        const auto l = PageLayoutOf(Lines("text", 45) + Table(30, "Paging=3;", true));
        ASSERT_EQ(l.PageCount(), 2);
        EXPECT_EQ(TextsOf(l.PageAt(0)).filter(QRegularExpression("^r\\d")).size(), 20) << "whole groups of five";
        EXPECT_EQ(TextsOf(l.PageAt(1))[5], "r20");
    }
}

// A table breaks only between rows, leaving two data rows or more on either side; a table of up
// to four data rows is not broken; a heading and a table's header with fewer than two rows under
// them never end a page.
TEST(PageLayout, TablesBreakWithTwoRowsOnEitherSide)
{
    const std::string heading = "@Title;Section=1;Text=節;\r\n";
    // The room for rows is 67 less the lines above and the two header lines. With 61 lines above,
    // four of five rows would fit, but that leaves one alone, so the break moves up to 3 and 2.
    // With 62 above and four rows, 3 and 1 is not allowed and 2 and 2 is not used either: the
    // table goes over whole.
    struct Case {
        const char* what;
        std::string doc;
        std::vector<int> rows; // data rows on each page
    };
    // A page holds 67 lines; the table's header takes two.
    const Case cases[] = {
        {"fits below the lines", Lines("fill", 60) + Table(5, "Paging=0;"), {5}},
        {"three rows are not split 2|1", Lines("fill", 63) + Table(3, "Paging=0;"), {0, 3}},
        {"nor four rows 3|1", Lines("fill", 62) + Table(4, "Paging=0;"), {0, 4}},
        {"five rows 3|2", Lines("fill", 62) + Table(5, "Paging=0;"), {3, 2}},
        {"five rows not 4|1", Lines("fill", 61) + Table(5, "Paging=0;"), {3, 2}},
        {"a header and one row at the page's foot go along", Lines("fill", 64) + Table(10, "Paging=0;"), {0, 10}},
        {"two rows may stay", Lines("fill", 63) + Table(10, "Paging=0;"), {2, 8}},
        {"the last row is not carried alone", Table(66, "Paging=0;"), {64, 2}},
        {"a heading with the header and one row", Lines("fill", 63) + heading + Table(10, "Paging=0;"), {0, 10}},
        {"a group of one row does not stand alone", Lines("fill", 55) + Table(11, "Paging=3;", true), {5, 6}},
    };
    // In the grouped case 55 lines leave room for ten rows, two whole groups, but r10 would then
    // stand alone on the next page. The break therefore goes back a whole group, to 5 and 6,
    // rather than splitting one.
    for (const Case& c : cases) {
        const auto l = PageLayoutOf(c.doc);
        std::vector<int> rows;
        // Pages without data rows add a 0, so the vector fixes the number of pages as well as the
        // break: {0, 3} means the table left the first page entirely, its header's place included.
        for (int i = 0; i < l.PageCount(); ++i)
            rows.push_back(static_cast<int>(TextsOf(l.PageAt(i)).filter(QRegularExpression("^r\\d")).size()));
        EXPECT_EQ(rows, c.rows) << c.what;
        // The case with a heading is recognised by its markup. There 63 lines, the heading and the
        // header leave one row's room, so heading and table move together.
        if (c.doc.find(heading) != std::string::npos) {
            EXPECT_FALSE(TextsOf(l.PageAt(0)).contains("1. 節")) << c.what << ": the heading goes along";
            // value(0) gives an empty string when the page has no texts, so a wrong layout fails
            // the comparison instead of reading out of range.
            EXPECT_EQ(TextsOf(l.PageAt(1)).value(0), "1. 節") << c.what;
        }
    }
}

// Strokes of a page as segments.
std::vector<QLineF> Segments(const render::Page& p)
{
    // A segment is made for each line-to element, from the element before it. A move-to starts a
    // new piece and gives none, so separate strokes in one path are not joined by a false segment.
    std::vector<QLineF> out;
    for (const auto& s : p.items.strokes) {
        const QPainterPath path = s.Path();
        for (int i = 1; i < path.elementCount(); ++i)
            if (path.elementAt(i).isLineTo())
                out.emplace_back(QPointF(path.elementAt(i - 1)), QPointF(path.elementAt(i)));
    }
    return out;
}

// Tests the midpoint of a to b, not its whole length. That way it does not matter whether a border
// is drawn cell by cell or as one long line: a 60 mm line counts as covering the 20 mm edge of
// each column.
bool Covers(const std::vector<QLineF>& segs, QPointF a, QPointF b)
{
    const QPointF mid = (a + b) / 2;
    for (const QLineF& s : segs) {
        // The rectangle of a horizontal or vertical line has no height or no width, and
        // QRectF::contains finds no point in such a rectangle, so it is grown by 0.01 mm. It is
        // normalized first because a line may run right to left or upwards.
        const QRectF r = QRectF(s.p1(), s.p2()).normalized().adjusted(-0.01, -0.01, 0.01, 0.01);
        // Slanting segments are ruled out, because their rectangle also contains points far from
        // the line itself.
        if (r.contains(mid) && (std::abs(s.dx()) < 1e-6 || std::abs(s.dy()) < 1e-6))
            return true;
    }
    return false;
}

// The first field of a row picks its borders: 0 draws them, 1 only the horizontal ones, 2 only the
// vertical ones, 3 none, and 4 leaves out those listed after it. The list counts bottom and
// right-hand edge by column: 1 is the bottom of column 0, 2 the vertical after it, 3 the bottom of
// column 1, 4 the vertical after that.
TEST(PageLayout, BorderTypesAndTheBordersListedAsNotDrawn)
{
    // 3 columns of 20 mm, rows 3.9 mm high, from the text area's top left.
    const auto l = PageLayoutOf("@Chart_Begin;LeftMargin=0;FontSize=10;ExternalLeading=6;\r\nColumn=3;20;20;20;Switch=4;\r\n"
                            "4,1,4;a;b;c;\r\n1;d;e;f;\r\n2;g;h;i;\r\n3;j;k;l;\r\n0;m@2;;n;\r\n@Chart_End;\r\n");
    const auto segs = Segments(l.PageAt(0));
    const double x0 = l.PageAt(0).geometry.BodyLeft();
    const double x[] = {x0, x0 + 20, x0 + 40, x0 + 60};
    // Row pitch in mm: 10 pt is 3.528 mm and a leading of 6 adds 6/16 = 0.375 mm, together about
    // 3.903 mm.
    const double h = 10 * 25.4 / 72 + 6.0 / 16;
    // y(r) is the top of row r and so also the bottom of row r - 1; y(5) is the lower edge of the
    // five-row table.
    auto y = [&](int r) { return l.PageAt(0).geometry.BodyTop() + r * h; };
    struct Case {
        const char* what;
        QPointF a, b;
        bool drawn;
    };
    const Case cases[] = {
        {"row 0: bottom of column 0 listed (1)", {x[0], y(1)}, {x[1], y(1)}, false},
        {"row 0: bottom of column 1 drawn (3)", {x[1], y(1)}, {x[2], y(1)}, true},
        {"row 0: vertical left of column 2 listed (4)", {x[2], y(0)}, {x[2], y(1)}, false},
        {"row 0: vertical left of column 1 drawn (2)", {x[1], y(0)}, {x[1], y(1)}, true},
        {"row 1 horizontal only: bottom drawn", {x[1], y(2)}, {x[2], y(2)}, true},
        {"row 1 horizontal only: no vertical", {x[1], y(1)}, {x[1], y(2)}, false},
        {"row 2 vertical only: vertical drawn", {x[1], y(2)}, {x[1], y(3)}, true},
        {"row 2 vertical only: no bottom", {x[1], y(3)}, {x[2], y(3)}, false},
        {"row 3 none: no vertical", {x[2], y(3)}, {x[2], y(4)}, false},
        {"row 4: no vertical inside a span", {x[1], y(4)}, {x[1], y(5)}, false},
        {"row 4: vertical after the span", {x[2], y(4)}, {x[2], y(5)}, true},
        {"the table is closed at the bottom", {x[0], y(5)}, {x[3], y(5)}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Covers(segs, c.a, c.b), c.drawn) << c.what;
}

TEST(PageLayout, DamagedInputIsMarkedInPlace)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("bad.dxf"), "this is not a drawing\n"));
    // The file stops after group code 10, before the coordinate that belongs to it, so it begins
    // as a proper DXF and fails in the middle of an entity.
    ASSERT_TRUE(testsupport::WriteFile(dir.File("cut.dxf"), "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n"));
    // The table is left open at the end of the text and has a figure inside a cell. It must still
    // be laid out, since that cell's figure is the fourth one counted below.
    const auto l = PageLayoutOf("@Grap=missing.dxf;LeftMargin=0;Width=5.0;Align=left;Valign=top;NextPos=0\r\n"
                            "@Grap=bad.dxf;Top=+1.0;Height=20.0;Width=50.0;Align=left;Valign=top;NextPos=0\r\n"
                            "@Grap=cut.dxf;LeftMargin=0;Width=5.0;Align=left;Valign=top;NextPos=0\r\n"
                            "@Oops;\r\n@Font;Text=a@frac{b\r\n@Chart_Begin;\r\nColumn=2;1;2;Switch=4;\r\n0;{@Grap=missing.dxf;};x;\r\n",
                            dir.Path());
    ASSERT_EQ(l.PageCount(), 1);
    const auto& page = l.PageAt(0);
    ASSERT_EQ(page.items.figures.size(), 4u);
    // The figure is dereferenced without a null test: a file that is missing or cannot be read
    // still has to give a figure object, one that is not valid and can say why.
    for (const auto& f : page.items.figures)
        EXPECT_FALSE(f.figure->IsValid()) << f.name.toStdString();
    const QStringList t = TextsOf(page);
    EXPECT_TRUE(t.contains("@Oops;"));
    EXPECT_TRUE(t.contains("@frac{b"));
    EXPECT_EQ(t.filter("※").size(), 2) << t.join("|").toStdString();

    // 420 by 594 is the 210 by 297 mm of A4 doubled, so the page is painted without being
    // distorted.
    ui::RecordingPaintDevice dev(QSize(420, 594));
    {
        // The block ends the painter before the device is read; QPainter finishes its work on the
        // device in its destructor.
        QPainter p(&dev);
        l.PaintPage(p, 0, QRectF(0, 0, 420, 594));
    }
    // The messages are looked for in the joined output, so one that is drawn in several pieces
    // still matches.
    EXPECT_TRUE(dev.texts().join(QString()).contains("図のファイルがありません: missing.dxf"));
    EXPECT_TRUE(dev.texts().join(QString()).contains("DXF ではありません: bad.dxf"));
}

TEST(DxfFigure, ReadsWhatOurWriterWrites)
{
    testsupport::TempFolder dir;
    sample::WriteFigure(dir.File("f.dxf"), 160, 100, "横断図");
    const auto f = render::DxfFigure::Load(dir.File("f.dxf"));
    ASSERT_TRUE(f->IsValid()) << f->Error().toStdString();
    // The extents are in drawing units with y pointing up, while QRectF calls its smaller y the
    // top. So bottom() near 100 is the upper edge of the drawing, and a negative top() is what
    // lies below its base line.
    const QRectF e = f->Extents();
    EXPECT_NEAR(e.left(), 0, 0.5);
    EXPECT_NEAR(e.right(), 160, 0.5);
    EXPECT_NEAR(e.bottom(), 100, 0.5);
    EXPECT_LT(e.top(), -10) << "the dimension below the drawing";
    bool label = false, dashed = false;
    for (const auto& s : f->Shapes()) {
        label = label || s.text == "横断図";
        dashed = dashed || (s.kind == render::DxfFigure::Shape::Kind::Path && s.style.line != Qt::SolidLine);
    }
    EXPECT_TRUE(label);
    EXPECT_TRUE(dashed);

    const QRectF box(10, 10, 100, 100);
    // The width sets the scale: about 160 units into 100 mm gives roughly 0.625 for both
    // directions. The height then needs less than the box offers, and the figure stands on the
    // box's lower edge at 10 + 100 = 110, here with y pointing down.
    const QRectF used = f->FitInto(box, 1, 2);
    EXPECT_NEAR(used.width(), 100, 1e-6);
    EXPECT_NEAR(used.bottom(), 110, 1e-6) << "aspect kept, placed at the bottom";
}

// A DXF file of the given entities, in the system code page.
void WriteDxf(const std::filesystem::path& file, const std::string& entities)
{
    // The bytes must agree with the ANSI_932 declared in the header, so the whole file is
    // converted together. Entities have to end with a line break, because the next group code
    // follows directly. A failed ASSERT leaves just this helper; the calling test runs on.
    ASSERT_TRUE(testsupport::WriteFile(file, text::Cp932("0\nSECTION\n2\nHEADER\n9\n$DWGCODEPAGE\n3\nANSI_932\n0\nENDSEC\n"
                                                         "0\nSECTION\n2\nENTITIES\n" + entities +
                                                         "0\nENDSEC\n0\nEOF\n")));
}

// (x, y) is the first point of the text and (ax, ay) the second one, which the justified forms are
// placed by; hj and vj are the horizontal and vertical justification codes. With both at 0 the
// text starts at the first point.
std::string DxfText(double x, double y, double ax, double ay, double h, double angle, const std::string& t, int hj, int vj)
{
    auto n = [](double v) { return std::to_string(v); };
    return "0\nTEXT\n8\n0\n10\n" + n(x) + "\n20\n" + n(y) + "\n30\n0\n40\n" + n(h) + "\n1\n" + t + "\n50\n" + n(angle) +
           "\n72\n" + std::to_string(hj) + "\n11\n" + n(ax) + "\n21\n" + n(ay) + "\n31\n0\n73\n" + std::to_string(vj) + "\n";
}

// Texts that look like DXF control codes come back from our writer as drawn; the codes of other
// writers still give their signs.
TEST(DxfFigure, TextsPrintAsDrawnAndCodesOfOtherWritersAsSigns)
{
    testsupport::TempFolder dir;
    const std::vector<std::string> drawn = {"第1径間%%p", "%%d%%c%%u%%o%%123", "%%%", "50%", "a%%%%b", "%%", "%"};
    DxfDrawing d;
    d.SetExtent(0, 0);
    d.SetExtent(100, 100);
    // The texts are set 10 units apart at a height of 3, so they stay clear of each other.
    for (std::size_t i = 0; i < drawn.size(); ++i)
        d.DrawText(0, 10.0 * static_cast<double>(i), drawn[i], 3);
    ASSERT_TRUE(d.SaveDxf(dir.File("ours.dxf")));
    // Collects the texts in the order of the shapes. The comparison with the drawn list therefore
    // also requires that writing and reading keep that order.
    auto texts = [](const render::DxfFigure& f) {
        std::vector<std::string> out;
        for (const auto& s : f.Shapes())
            if (s.kind == render::DxfFigure::Shape::Kind::Text)
                out.push_back(s.text.toStdString());
        return out;
    };
    const auto ours = render::DxfFigure::Load(dir.File("ours.dxf"));
    ASSERT_TRUE(ours->IsValid());
    // The reader turns %%p into a sign, as the second half shows, so a drawn %%p can come back
    // unchanged only if the writer puts something else into the file for it.
    EXPECT_EQ(texts(*ours), drawn);

    // Codes are read from left to right, in either case of the letter. %%u and %%U vanish, %%%
    // becomes one percent sign, and an unknown %%x stays. In %%%%c the first three signs become
    // one and the rest, %c, is no code, which leaves %%c and not a diameter sign.
    WriteDxf(dir.File("other.dxf"), DxfText(0, 0, 0, 0, 3, 0, "%%c500 %%p0.5%%D %%uA%%U 10%%% %%%%c %%x", 0, 0));
    const auto other = render::DxfFigure::Load(dir.File("other.dxf"));
    ASSERT_TRUE(other->IsValid());
    EXPECT_EQ(texts(*other), std::vector<std::string>{"φ500 ±0.5° A 10% %%c %%x"});
}

TEST(DxfFigure, TextsStandWhereTheDrawingAnchorsThem)
{
    testsupport::TempFolder dir;
    // Widths follow from half-width characters at 0.5 em and full-width ones at 1 em: "500(常)" is
    // 5 × 0.5 + 1 = 3.5 em, at height 3 that is 10.5 units. Centred on 50 it runs from 44.75 to
    // 55.25.
    struct Case {
        const char* what;
        std::string entities;
        QRectF extents; // of the text alone, in drawing units
    };
    // ABCD is 2 em wide. Aligned, a run of 30 units makes the em 30 / 2 = 15, so the height given
    // as 3 is overruled. Fit keeps the 3 and stretches the natural width of 6 to 30.
    const Case cases[] = {
        // A dimension text turned 90° and centred 0.3 left of its line at x 75: all of it stays
        // on the left, its characters standing on the baseline.
        {"rotated", DxfText(74.7, 45, 74.7, 50, 3, 90, "500(常)", 1, 0), QRectF(71.7, 44.75, 3, 10.5)},
        {"above its line", DxfText(45, 30.3, 50, 30.3, 3, 0, "500(常)", 1, 0), QRectF(44.75, 30.3, 10.5, 3)},
        {"middle", DxfText(0, 0, 50, 20, 2, 0, "ab", 4, 0), QRectF(49, 19, 2, 2)},
        // Aligned: the baseline runs from the first point to the second, the height follows.
        {"aligned", DxfText(10, 10, 40, 10, 3, 0, "ABCD", 3, 0), QRectF(10, 10, 30, 15)},
        // Fit: the same run, the height kept.
        {"fit", DxfText(10, 10, 40, 10, 3, 0, "ABCD", 5, 0), QRectF(10, 10, 30, 3)},
    };
    for (const Case& c : cases) {
        // The same file is overwritten for each case, so Load has to read it anew every time; a
        // figure kept by path would give the extents of the case before.
        WriteDxf(dir.File("t.dxf"), c.entities);
        const auto f = render::DxfFigure::Load(dir.File("t.dxf"));
        ASSERT_TRUE(f->IsValid()) << c.what << ": " << f->Error().toStdString();
        const QRectF e = f->Extents();
        EXPECT_NEAR(e.left(), c.extents.left(), 1e-6) << c.what;
        EXPECT_NEAR(e.right(), c.extents.right(), 1e-6) << c.what;
        EXPECT_NEAR(e.top(), c.extents.top(), 1e-6) << c.what;
        EXPECT_NEAR(e.bottom(), c.extents.bottom(), 1e-6) << c.what;
    }
}

TEST(InlineLayout, MathBoxesGrowWithTheirParts)
{
    render::DxfCache cache;
    render::InlineLayout il(cache, {});
    const render::TextStyle s;
    auto box = [&](const char* m) { return il.Layout(markup::ParseInline(m), s); };
    const auto plain = box("x");
    EXPECT_GT(box("@frac{a}{b}").Height(), 1.8 * plain.Height());
    EXPECT_GT(box("@sum{i;n}{x}").Height(), 2 * plain.Height());
    EXPECT_GT(box("@(@frac{a}{b}@)").width, box("@frac{a}{b}").width);
    EXPECT_GT(box("@sqrt{x}").ascent, plain.ascent);
    // Positions are relative to the baseline at y = 0 with y pointing down, so a subscript has a
    // positive y and a superscript a negative one. Run 0 is the x, run 1 the raised or lowered
    // part.
    const auto sub = box("x@_{i}");
    EXPECT_GT(sub.list.texts[1].at.y(), 0) << "subscript below the baseline";
    EXPECT_LT(box("x@^{2}").list.texts[1].at.y(), 0);
    EXPECT_DOUBLE_EQ(box("ab").width, box("あ").width) << "two half-width characters take one full width";
    // A marked value has its background; an underlined one only its line.
    EXPECT_EQ(box("{@BColor=yellow;@Underline=single;1.5}").list.fills.size(), 1u);
    // A marked maximum (the tables' "下線部") shows its underline under the ground, thick enough to
    // be seen at 100 dpi (a pixel is 0.254 mm), not hidden as the ground's edge.
    for (const double em : {2.0, 3.5}) {
        render::TextStyle small = s;
        small.em = em;
        const auto marked = il.Layout(markup::ParseInline("{@BColor=yellow;@Underline=single;1.5}"), small);
        ASSERT_EQ(marked.list.strokes.size(), 1u);
        const auto& rule = marked.list.strokes[0];
        const QRectF& ground = marked.list.fills.at(0).rect;
        EXPECT_GE(rule.width, 0.25) << em;
        // The line has its width around its y, so its upper edge is y less half the width. That
        // edge may not lie above the ground's bottom, or the ground's colour would swallow part of
        // the rule.
        EXPECT_GE(rule.line.y1() - rule.width / 2, ground.bottom() - 1e-9) << em;
        EXPECT_DOUBLE_EQ(rule.line.length(), ground.width()) << em;
        // The descent reaches exactly to the lower edge of the rule. The room for the rule is thus
        // part of the box, and the row below does not run into it.
        EXPECT_NEAR(marked.descent, rule.line.y1() + rule.width / 2, 1e-9) << em << ": rows keep their height";
    }
    EXPECT_EQ(box("{@BColor=olive;1.5}").list.fills.at(0).color, QColor("olive"));
    EXPECT_TRUE(box("{@Underline=single;1.5}").list.fills.empty());
    EXPECT_EQ(box("{@Underline=single;1.5}").list.strokes.size(), 1u);
    // 2.5 em holds two full-width characters, as a third would need 3 em. The four before @n
    // therefore give two lines, and the forced break puts the last character on a third.
    const auto lines = il.Lines(markup::ParseInline("ああああ@nい"), s, 2.5 * s.em);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0].width, 2 * s.em);
}

TEST(PageLayout, FiguresAtAFixedTopStandAtTheirPlaceUnderTheirCaptions)
{
    // Six captioned figures across the page, each with the empty lines that keep its room, as the
    // result diagrams place them; behind them lines that push a seventh off the page.
    std::string doc;
    // The tops are 39 or 40 mm apart, and a caption with nine empty lines takes ten lines, about
    // 39 mm. So the flow keeps step with the fixed places, and every caption comes out just above
    // its own figure.
    const int tops[] = {6, 46, 85, 124, 163, 202};
    for (int d = 0; d < 6; ++d) {
        doc += "@Font;FontSize=10.0;ExternalLeading=" + std::string(d == 0 ? "9" : "6") + ";Text=caption" +
               std::to_string(d) + "\r\n";
        doc += "@Grap=f" + std::to_string(d) + ".dxf;Top=" + std::to_string(tops[d]) +
               ";Left=10;Height=29.0;Width=155.0;Align=;Valign=;NextPos=\r\n";
        for (int i = 0; i < 9; ++i)
            doc += "\r\n";
    }
    // By now 60 lines have taken about 234 mm. The figure would run from 240 to 269 mm, past the
    // 262 mm of the body, so it cannot stay at its Top on this page.
    doc += "@Font;Text=caption6\r\n@Grap=f6.dxf;Top=240;Left=10;Height=29.0;Width=155.0;Align=;Valign=;NextPos=\r\n";
    const auto l = PageLayoutOf(doc);
    ASSERT_EQ(l.PageCount(), 2);
    const auto& first = l.PageAt(0);
    ASSERT_EQ(first.items.figures.size(), 6u);
    for (const auto& f : first.items.figures) {
        // The digit in the file name ties a figure to its entry in tops, so the check does not
        // depend on the order of the figures on the page.
        const int d = f.name.mid(1, 1).toInt();
        EXPECT_NEAR(f.box.top(), first.geometry.BodyTop() + tops[d], 1e-9) << d;
        EXPECT_NEAR(f.box.height(), 29, 1e-9);
        for (const auto& t : first.items.texts)
            EXPECT_FALSE(Bounds(t).intersects(f.box)) << d << " " << t.text.toStdString();
        const auto caption = std::find_if(first.items.texts.begin(), first.items.texts.end(),
                                          [&](const auto& t) { return t.text == "caption" + QString::number(d); });
        // Fatal, because the iterator is dereferenced on the next line.
        ASSERT_NE(caption, first.items.texts.end());
        EXPECT_LT(f.box.top() - caption->at.y(), 4) << d << ": its caption right above it";
    }
    // The seventh, below the page's end at its place, takes its caption along, right above it.
    EXPECT_FALSE(TextsOf(first).contains("caption6"));
    const auto& second = l.PageAt(1);
    ASSERT_EQ(TextsOf(second).value(0), "caption6");
    ASSERT_EQ(second.items.figures.size(), 1u);
    EXPECT_LT(second.items.texts.at(0).at.y(), second.items.figures.at(0).box.top());
    // On the new page Top=240 no longer holds: the figure stands under its caption, whose one line
    // takes about 3.9 mm.
    EXPECT_LT(second.items.figures.at(0).box.top() - second.geometry.BodyTop(), 5);
}

// The first text run of a page that reads `text`; null when none does.
const render::TextRun* RunOf(const render::Page& p, const QString& text)
{
    // The pointer leads into the page's own list and is good only as long as the layout it comes
    // from.
    for (const auto& t : p.items.texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

TEST(PageLayout, HeadingsAndCaptionsGoToThePageOfWhatFollows)
{
    // 64 of the page's 67 lines are taken; what follows does not fit below them.
    const std::string fill = Lines("fill", 64);
    // Two header lines and five rows, seven lines in all. Even without a lead-in it does not fit
    // into the three lines left, and the one row that would fit may not stand alone under the
    // header.
    const std::string table = Table(5, "Paging=0;");
    struct Case {
        const char* what;
        std::string doc;
        QStringList carried; // the lines that open the second page, in order
    };
    // A Section=2 heading with no Section=1 before it is numbered 1.1, as if the first chapter
    // were open. In the case of a longer paragraph 50 + 14 lines fill 64, and para13 alone is
    // taken along. In the last case 49 + 1 + 1 + 7 + 1 + 1 + 1 gives the 61 lines above the
    // figure.
    const Case cases[] = {
        {"a heading and the lead-in lines of a table",
         fill + "@Title;Section=2;Text=節;\r\n@Font;Text=lead1\r\n@Font;Text=lead2\r\n" + table,
         {"1.1 節", "lead1", "lead2", "見出し"}},
        {"a heading with the blank line under it",
         fill + "@Title;Section=2;Text=節;\r\n\r\n" + table, {"1.1 節", "見出し"}},
        {"a heading whose blank lines run past the page's end",
         fill + "@Title;Section=2;Text=節;\r\n\r\n\r\n\r\n@Font;Text=text\r\n", {"1.1 節", "text"}},
        {"the caption of a figure placed by width",
         fill + "@Font;Text=caption\r\n@Grap=f.dxf;LeftMargin=0;Width=20.0;Align=left;Valign=top;NextPos=0\r\n",
         {"caption"}},
        {"the caption of a figure at the flow",
         fill + "@Font;Text=caption\r\n@Grap=f.dxf;Left=10;Height=40;Width=100;Align=left;Valign=top;NextPos=0\r\n",
         {"caption"}},
        {"up to six lines right above", Lines("fill", 58) + "\r\n" + Lines("lead", 6) + table,
         {"lead0", "lead1", "lead2", "lead3", "lead4", "lead5", "見出し"}},
        {"of a longer paragraph only its last line",
         Lines("fill", 50) + Lines("para", 14) + "@Grap=f.dxf;LeftMargin=0;Width=20.0;Align=left;Valign=top;NextPos=0\r\n",
         {"para13"}},
        // 40 mm of figure under 61 lines: it would stand alone with its caption.
        {"the table a figure follows, with the table's lead-in and notes",
         Lines("fill", 49) + "\r\n@Font;Text=lead\r\n" + table + "@Font;Text=note\r\n\r\n@Font;Text=caption\r\n" +
             "@Grap=f.dxf;LeftMargin=0;Width=20.0;Align=left;Valign=top;NextPos=0\r\n",
         {"lead", "見出し", "右", "左", "中", "右下", "r0", "x", "y"}},
    };
    for (const Case& c : cases) {
        const auto l = PageLayoutOf(c.doc);
        ASSERT_EQ(l.PageCount(), 2) << c.what;
        const QStringList first = TextsOf(l.PageAt(0)), second = TextsOf(l.PageAt(1));
        EXPECT_EQ(second.mid(0, c.carried.size()), c.carried) << c.what;
        for (const QString& t : c.carried)
            EXPECT_FALSE(first.contains(t)) << c.what << ": " << t.toStdString();
        // The page number is painted last, so the text before it is the lowest line of the body.
        // It must be a filler line: anything else would be a lead-in left behind without what it
        // leads to.
        const QString end = first.value(first.size() - 2); // above the page number
        EXPECT_TRUE(end.startsWith("fill") || end.startsWith("para")) << c.what << ": " << end.toStdString();
        // The first baseline lies about 3.3 mm below the body's top, half the leading plus 0.88
        // em. One blank line above would make it about 7.2 mm, so this also shows that the page
        // opens without a gap.
        EXPECT_LT(l.PageAt(1).items.texts.front().at.y(), l.PageAt(1).geometry.BodyTop() + 4) << c.what;
    }
    {
        // A table too tall to go along with the figure stays; the caption goes alone.
        const auto l = PageLayoutOf(Lines("fill", 3) + Table(56, "Paging=0;") + "@Font;Text=caption\r\n" +
                                "@Grap=f.dxf;LeftMargin=0;Width=20.0;Align=left;Valign=top;NextPos=0\r\n");
        // 3 lines, the table's 58 and the caption fill 62 of the 67 lines. The table's last row,
        // r55, stays on the first page, and the second opens with the caption.
        ASSERT_EQ(l.PageCount(), 2);
        EXPECT_TRUE(TextsOf(l.PageAt(0)).contains("r55"));
        EXPECT_EQ(TextsOf(l.PageAt(1)).value(0), "caption");
    }
    // A heading carried along keeps its page in the contents.
    const auto l = PageLayoutOf("@Contents_Begin;\r\n@Head=目次;\r\n@Contents_End;\r\n" + cases[0].doc);
    ASSERT_EQ(l.Contents().size(), 1u);
    // With a contents page at index 0 and numbered 0, index and printed number agree: page 1 holds
    // the filler lines, page 2 the heading that was carried over. An entry noted before the move
    // would still say 1.
    EXPECT_EQ(l.Contents()[0].page, 2);
    EXPECT_NEAR(l.Contents()[0].top, l.PageAt(2).geometry.BodyTop(), 1e-6) << "and its place on the page";
    EXPECT_NEAR(l.PageAt(0).links.at(0).top, l.PageAt(2).geometry.BodyTop(), 1e-6);
    const auto placed = PageLayoutOf("@Contents_Begin;\r\n@Head=目次;\r\n@Contents_End;\r\n" + Lines("fill", 10) +
                                 "@Title;Section=2;Text=節;\r\n");
    ASSERT_EQ(placed.Contents().size(), 1u);
    // Ten lines of about 3.903 mm stand above the heading, so its entry points 39.03 mm below the
    // top of the body.
    EXPECT_NEAR(placed.Contents()[0].top, placed.PageAt(1).geometry.BodyTop() + 10 * (10 * 25.4 / 72 + 6.0 / 16), 0.01);
}

TEST(PageLayout, FiguresBesideTheTextAndAtTheFlowKeepTheirPlace)
{
    // A joint drawing at Top 40, Left 80 beside the legend that runs down from the page's top.
    {
        const auto l = PageLayoutOf(Lines("legend", 20) +
                                "@Grap=j.dxf;Top=40.0;Left=80.0;Height=55.0;Width=100.0;Align=left;Valign=top;NextPos=0\r\n"
                                "\r\n@Font;Text=after\r\n");
        ASSERT_EQ(l.PageCount(), 1);
        const auto& page = l.PageAt(0);
        ASSERT_EQ(page.items.figures.size(), 1u);
        const QRectF box = page.items.figures[0].box;
        // Top and Left count from the corner of the body, not from where the text has got to; the
        // 20 legend lines have already reached 78 mm.
        EXPECT_NEAR(box.top(), page.geometry.BodyTop() + 40, 1e-9);
        EXPECT_NEAR(box.left(), page.geometry.BodyLeft() + 80, 1e-9);
        EXPECT_LE(box.right(), page.geometry.BodyRight() + 1e-9);
        const double pitch = 10 * 25.4 / 72 + 6.0 / 16;
        // The blank line and "after" follow the legend at the normal pitch. Were the flow pushed
        // below the drawing, "after" would start no higher than 40 + 55 = 95 mm instead of at
        // about 82 mm.
        EXPECT_NEAR(RunOf(page, "after")->at.y(), RunOf(page, "legend19")->at.y() + 2 * pitch, 1e-6)
            << "the lines go on under the legend, beside the drawing";
    }
    // A figure at the flow without Top, and the blank lines the chapter keeps for it: the line
    // after them comes below the figure, and no lower when the blank lines are fewer.
    for (const int blanks : {20, 30}) {
        std::string doc = "@Font;Text=above\r\n@Grap=m.dxf;Left=10.0;Height=100.0;Width=150.0;Align=left;Valign=top;NextPos=0\r\n";
        for (int i = 0; i < blanks; ++i)
            doc += "\r\n";
        const auto l = PageLayoutOf(doc + "@Font;Text=caption\r\n");
        ASSERT_EQ(l.PageCount(), 1) << blanks;
        const auto& page = l.PageAt(0);
        const QRectF box = page.items.figures.at(0).box;
        const double pitch = 10 * 25.4 / 72 + 6.0 / 16;
        // The larger of the two decides. 20 blank lines take 78 mm, less than the figure's 100 mm,
        // so the caption starts at the figure's bottom; 30 take 117 mm, and it starts after them.
        // The blank lines are not added to the figure's height.
        const double captionTop = std::max(box.bottom(), box.top() + blanks * pitch);
        // From the top of a line to its baseline it is half the leading, 0.19 mm, plus 0.88 em,
        // 3.10 mm.
        EXPECT_NEAR(RunOf(page, "caption")->at.y(), captionTop + (pitch - 10 * 25.4 / 72) / 2 + 0.88 * 10 * 25.4 / 72, 1e-6)
            << blanks;
    }
}

} // namespace
