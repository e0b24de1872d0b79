// Figures and documents made to hurt the layout: arcs of enormous angles, blocks that insert
// themselves, coordinates past any page, numbers that are none, markup nested by the thousand.
// Each ends quickly, marked where it stands, and what follows stays.
#include "fuzz/HostileInputs.h"
#include "platform/dxf/DxfDrawing.h"
#include "platform/text/Cp932.h"
#include "platform/ui/RecordingPaintDevice.h"
#include "tests/support/Bounded.h"
#include "tests/support/EzdxfCheck.h"
#include "tests/support/FileHelpers.h"
#include "tests/viewer/render/FigureLines.h"
#include "viewer/markup/ReportDocument.h"
#include "viewer/render/DisplayList.h"
#include "viewer/render/DxfFigure.h"
#include "viewer/render/PageLayout.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>

#include <atomic>
#include <functional>
#include <cmath>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Repeat(std::string_view s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

std::string Entities(const std::string& entities, const std::string& blocks = {})
{
    std::string s;
    if (!blocks.empty())
        s += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    return s + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

std::string Arc(const char* a1, const char* a2)
{
    return std::string("0\nARC\n8\n0\n10\n50\n20\n50\n30\n0\n40\n10\n50\n") + a1 + "\n51\n" + a2 + "\n";
}

const char* const kLine = "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n";

std::string Insert(const char* name, const char* x = "0")
{
    return std::string("0\nINSERT\n8\n0\n2\n") + name + "\n10\n" + x + "\n20\n0\n30\n0\n";
}

std::string Block(const char* name, const std::string& body)
{
    return std::string("0\nBLOCK\n8\n0\n2\n") + name + "\n70\n0\n10\n0\n20\n0\n30\n0\n" + body + "0\nENDBLK\n8\n0\n";
}

std::shared_ptr<const render::DxfFigure> LoadText(const testsupport::TempFolder& dir, const std::string& dxf)
{
    EXPECT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), dxf));
    return render::DxfFigure::Load(dir.File("f.dxf"));
}

int PaintedPaths(const render::DxfFigure& f)
{
    ui::RecordingPaintDevice dev(QSize(400, 400));
    {
        QPainter p(&dev);
        f.Paint(p, QRectF(0, 0, 400, 400));
    }
    return static_cast<int>(dev.records().size());
}

TEST(HostileFigure, ArcsOfAnyAngleAreTheirPlaceOnTheCircle)
{
    testsupport::TempFolder dir;
    for (const auto& [a1, a2] : {std::pair{"0", "1e11"}, {"1e15", "1e300"}, {"-1e300", "90"}, {"-7e15", "-3e15"}}) {
        const auto f = LoadText(dir, Entities(Arc(a1, a2)));
        ASSERT_TRUE(f->IsValid()) << a1 << " " << f->Error().toStdString();
        const QRectF e = f->Extents();
        EXPECT_GE(e.left(), 40 - 1e-6) << a1;
        EXPECT_LE(e.right(), 60 + 1e-6) << a1;
        EXPECT_GT(PaintedPaths(*f), 0) << a1;
    }
    const auto nan = LoadText(dir, Entities(Arc("nan", "90") + kLine));
    EXPECT_TRUE(nan->IsValid()) << "an arc of no angle is left out, the rest drawn";

    // What our writer writes for such an arc, the viewer reads as the same place on the circle.
    DxfDrawing d;
    d.SetExtent(0, 0);
    d.SetExtent(100, 100);
    d.DrawArc(50, 50, 10, 1e20, -1e20 + 90);
    ASSERT_TRUE(d.SaveDxf(dir.File("w.dxf")));
    const auto written = render::DxfFigure::Load(dir.File("w.dxf"));
    ASSERT_TRUE(written->IsValid()) << written->Error().toStdString();
    EXPECT_GT(PaintedPaths(*written), 0);
}

TEST(HostileFigure, BlocksInsertingThemselvesHaveATotalAndAreMarked)
{
    testsupport::TempFolder dir;
    // Ten inserts of itself at each of eight levels: a hundred million lines when drawn in full.
    const auto storm = LoadText(dir, Entities(Insert("B"), Block("B", kLine + Repeat(Insert("B", "1"), 10))));
    ASSERT_TRUE(storm->IsValid());
    EXPECT_EQ(storm->Notice().toStdString(), "図の要素が多すぎます（一部を省きます）: f.dxf");
    // A polyline announcing a hundred million vertices is refused before room is made for them.
    const auto announced = LoadText(dir, Entities("0\nLWPOLYLINE\n8\n0\n90\n100000000\n70\n0\n10\n0\n20\n0\n10\n5\n20\n5\n"));
    EXPECT_EQ(announced->Error().toStdString(), "図の要素が多すぎます: f.dxf");
    // So is one giving more than a million vertices under a count of 1.
    std::string understated = hostile::Lwpolyline(1000001, false);
    understated.replace(understated.find("\n90\n1000001\n"), 12, "\n90\n1\n");
    EXPECT_EQ(LoadText(dir, Entities(understated))->Error().toStdString(), "図の要素が多すぎます: f.dxf");
    // A block inserted a few hundred times, as a figure of ours might, is drawn.
    const auto fine = LoadText(dir, Entities(Repeat(Insert("C", "5"), 300), Block("C", kLine)));
    ASSERT_TRUE(fine->IsValid()) << fine->Error().toStdString();
    EXPECT_GE(PaintedPaths(*fine), 300);
}

// Each character of a text is a glyph to shape and draw, and costs the figure's budget as such:
// a block of long texts inserted by the thousand, a few kilobytes as a fuzzer cuts it, draws a
// bounded number of characters, marked, where it drew millions at a point a character.
TEST(HostileFigure, InsertedLongTextsDrawABoundedNumberOfCharacters)
{
    testsupport::TempFolder dir;
    const auto f = LoadText(dir, hostile::LongTextInserts().substr(0, 4096));
    ASSERT_TRUE(f->IsValid()) << f->Error().toStdString();
    EXPECT_TRUE(f->Notice().startsWith(QStringLiteral("図の要素が多すぎます（一部を省きます）"))) << f->Notice().toStdString();
    ui::RecordingPaintDevice dev(QSize(200, 200));
    {
        QPainter p(&dev);
        f->Paint(p, QRectF(0, 0, 200, 200));
    }
    long characters = 0;
    for (const auto& r : dev.recordsOf(ui::PaintRecord::Kind::Text))
        characters += r.text.size();
    EXPECT_GT(characters, 0);
    EXPECT_LE(characters, render::DxfFigure::kMaxPoints / 16) << "characters drawn";
}

// Paints into a small image, as a window would.
void PaintSmall(const render::DxfFigure& f)
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    f.Paint(p, QRectF(0, 0, 300, 300));
}

TEST(HostileFigure, ThePointsAFigureExpandsToHaveOneBudgetMarkedWhenSpent)
{
    testsupport::TempFolder dir;
    struct Case {
        const char* name;
        std::string dxf;
        const char* notice;
    };
    const Case cases[] = {
        {"999,999 bulged vertices", hostile::BulgedPolyline(), "図の要素が多すぎます（一部を省きます）: f.dxf"},
        {"a 100,000-vertex block inserted 1,000 times", hostile::NestedInserts(), "図の要素が多すぎます（一部を省きます）: f.dxf"},
        {"blocks nested 1,001 deep", hostile::DeepBlocks(1001), "図のブロックの入れ子が深すぎます（一部を省きます）: f.dxf"},
        {"blocks nested 8 deep", hostile::DeepBlocks(8), ""},
        {"10,000 bulged vertices", hostile::Dxf(hostile::Lwpolyline(10000, true)), ""},
        {"an array insert of a billion copies", hostile::ArrayInsert(32767, 32767, true), "図の要素が多すぎます（一部を省きます）: f.dxf"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), c.dxf));
        testsupport::ExpectBounded([&] {
            const auto f = render::DxfFigure::Load(dir.File("f.dxf"));
            ASSERT_TRUE(f->IsValid()) << c.name << ": " << f->Error().toStdString();
            EXPECT_EQ(f->Notice().toStdString(), c.notice) << c.name;
            EXPECT_GT(f->Extents().width(), 0) << c.name << ": what fits is drawn";
            PaintSmall(*f);
        });
    }
}

// A copy of a block costs the points of the work it takes, not one: an array insert of a billion
// copies of a two-point line, bounded by the points a figure may draw, makes no more draw calls
// than a tenth of those points, so that it paints in a fraction of a second (and a sanitized
// fuzz run well inside its time-out), not in the hundreds of thousands of calls one point each
// allowed.
TEST(HostileFigure, ACopyOfABlockCostsTheWorkItTakes)
{
    testsupport::TempFolder dir;
    const auto f = LoadText(dir, hostile::ArrayInsert(32767, 32767, true));
    ASSERT_TRUE(f->IsValid());
    const int calls = PaintedPaths(*f);
    EXPECT_LE(calls, render::DxfFigure::kMaxPoints / 10);
    EXPECT_GT(calls, 1000) << "what fits is drawn";
}

// Each class of figure that once hung the reader, took minutes or was drawn in part unmarked:
// read and painted under the limits, with what is left out named.
TEST(HostileFigure, EveryFigureEndsBoundedWithWhatItLeavesOutNamed)
{
    testsupport::TempFolder dir;
    const auto longLines = hostile::LongLines();
    struct Case {
        const char* name;
        std::string dxf;
        std::string error;  // empty: the figure is drawn
        std::string notice; // what it names as left out
    };
    const std::string cutShort = "図のファイルが途中で切れています（EOF がありません）: f.dxf";
    const Case cases[] = {
        {"a TEXT of 1,023 characters", longLines[0], "", "図の長すぎる行の後を省きます: f.dxf"},
        {"a comment of 5,000 characters", longLines[1], "", ""},
        {"no line breaks past the head", longLines[2], "図の長すぎる行の後を省きます、" + cutShort.substr(0, cutShort.size() - 7) + ": f.dxf", ""},
        {"the last 4 KB zeros", longLines[3], "", cutShort},
        {"20,000 entities announcing a million points", hostile::AnnouncedCounts(), "", "図の SPLINE は描きません: f.dxf"},
        {"a long text inserted 400,000 times", hostile::LongTextInserts(), "", "図の要素が多すぎます（一部を省きます）: f.dxf"},
        {"entities of other kinds", hostile::OtherEntities(), "", "図の HATCH, RAY, SPLINE, XLINE は描きません: f.dxf"},
        {"cut at half", hostile::CutShort(), "", cutShort},
        {"a HATCH of many edges", hostile::Hatch(100000), "", "図の HATCH は描きません: f.dxf"},
        {"a HATCH alone", Entities("0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n91\n0\n"),
         "図の HATCH は描きません: f.dxf", ""},
        {"a SOLID alone", Entities("0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n1\n23\n1\n"),
         "図の SOLID は描きません: f.dxf", ""},
        {"an MTEXT of 100,000 characters", hostile::LongMText(100000), "", "図の文字列が長すぎます（後を省きます）: f.dxf"},
        {"radii and bulges of NaN and inf", hostile::NoNumbers(), "", "図の CIRCLE, LWPOLYLINE は数値が読めないため描きません: f.dxf"},
        {"a paper-space line", hostile::PaperSpace(), "", "図のペーパー空間の要素は描きません: f.dxf"},
        {"groups out of step", hostile::OutOfStep(), "", "図のファイルが壊れています（読めない部分を省きます）: f.dxf"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), c.dxf));
        testsupport::ExpectBounded(
            [&] {
                const auto f = render::DxfFigure::Load(dir.File("f.dxf"));
                EXPECT_EQ(f->Error().toStdString(), c.error) << c.name;
                EXPECT_EQ(f->Notice().toStdString(), c.notice) << c.name;
                if (f->IsValid())
                    PaintSmall(*f);
            },
            std::size_t{1} << 30, 20);
    }
}

using ShapeKind = render::DxfFigure::Shape::Kind;

std::vector<const render::DxfFigure::Shape*> ShapesOf(const render::DxfFigure& f, ShapeKind kind)
{
    std::vector<const render::DxfFigure::Shape*> out;
    for (const auto& s : f.Shapes())
        if (s.kind == kind)
            out.push_back(&s);
    return out;
}

QStringList TextsOf(const render::DxfFigure& f)
{
    QStringList out;
    for (const auto* s : ShapesOf(f, ShapeKind::Text))
        out << s->text;
    return out;
}

// Within the chords an arc is drawn with.
void ExpectNear(const QRectF& a, const QRectF& b, const char* what)
{
    EXPECT_NEAR(a.left(), b.left(), 0.02) << what;
    EXPECT_NEAR(a.top(), b.top(), 0.02) << what;
    EXPECT_NEAR(a.right(), b.right(), 0.02) << what;
    EXPECT_NEAR(a.bottom(), b.bottom(), 0.02) << what;
}

// What is not drawn as the file says is marked with its true reason, and what is drawn whole is
// not marked: a NUL byte is damage, not the file's end; texts of no height are left out, named,
// and widen nothing; a SOLID of a block nothing inserts is no part of the drawing; negative radii
// and array counts are refused, named, as are inserts of scale 0, arrays of no copies and ellipses
// whose axes' ratio is not above 0; a polyline is drawn through the vertices it gives whatever
// count it announces; a block named "" is inserted where the file says; bytes windows-1252 leaves
// undefined are marked; a name cut short is damage, not an entity.
TEST(HostileFigure, WhatIsNotDrawnAsTheFileSaysIsMarkedWithItsTrueReason)
{
    testsupport::TempFolder dir;
    const std::string damaged = "図のファイルが壊れています（読めない部分を省きます）: f.dxf";
    const QRectF line(0, 0, 100, 50); // hostile::kLine
    struct Expected {
        std::string error, notice;
        QRectF extents;
    };
    const std::map<std::string, Expected> expected = {
        {"nul", {"", damaged, QRectF(0, 0, 200, 50)}},
        {"text height 0", {"", "図の TEXT は文字の高さが 0 以下のため描きません: f.dxf", line}},
        {"text height -5", {"", "図の TEXT は文字の高さが 0 以下のため描きません: f.dxf", line}},
        {"text height 1e-300", {"", "図の TEXT は文字が小さすぎるため描きません: f.dxf", line}},
        {"only a text of height 0", {"図の TEXT は文字の高さが 0 以下のため描きません: f.dxf", "", {}}},
        {"mtext height 0", {"", "図の MTEXT は文字の高さが 0 以下のため描きません: f.dxf", line}},
        {"arrowhead block", {"", "", line}},
        {"solid in an inserted block", {"", "図の SOLID は描きません: f.dxf", line}},
        {"circle radius -5", {"", "図の CIRCLE は半径が負のため描きません: f.dxf", line}},
        {"arc radius -10", {"", "図の ARC は半径が負のため描きません: f.dxf", line}},
        {"minsert -32768", {"", "図の INSERT は列数か行数が負のため描きません: f.dxf", line}},
        {"minsert x", {"", "図の INSERT は数値が読めないため描きません: f.dxf", line}},
        {"block named nothing", {"", "", QRectF(100, 0, 10, 10)}},
        {"windows-1252 undefined", {"", "図の文字列に ANSI_1252 の文字でないバイトがあります: f.dxf", line}},
        {"cut entity name", {"", damaged, line}},
        {"lwpolyline count -5", {"", "", QRectF(0, -40, 200, 100)}},
        {"lwpolyline count 0", {"", "", QRectF(0, -40, 200, 100)}},
        {"lwpolyline count 1", {"", "", QRectF(0, -40, 200, 100)}},
        {"lwpolyline without count", {"", "", QRectF(0, -40, 200, 100)}},
        {"insert scale 0", {"", "図の INSERT は尺度が 0 のため描きません: f.dxf", line}},
        {"minsert 0 x 0", {"", "図の INSERT は列数か行数が 0 のため描きません: f.dxf", line}},
        {"ellipse ratio 0", {"", "図の ELLIPSE は軸の比が 0 以下のため描きません: f.dxf", line}},
        {"ellipse ratio -0.5", {"", "図の ELLIPSE は軸の比が 0 以下のため描きません: f.dxf", line}},
    };
    const auto figures = hostile::MisreadFigures();
    ASSERT_EQ(figures.size(), expected.size());
    for (const auto& [name, dxf] : figures) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(expected.contains(name));
        const Expected& e = expected.at(name);
        ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), dxf));
        const auto f = render::DxfFigure::Load(dir.File("f.dxf"));
        EXPECT_EQ(f->Error().toStdString(), e.error);
        EXPECT_EQ(f->Notice().toStdString(), e.notice);
        if (f->IsValid())
            ExpectNear(f->Extents(), e.extents, name.c_str());
    }
    // A text bytes of windows-1252 leaves undefined stand in as replacement characters.
    ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), figures[13].second));
    EXPECT_EQ(TextsOf(*render::DxfFigure::Load(dir.File("f.dxf"))), QStringList{QStringLiteral("A\uFFFDB\uFFFD")});
}

// What the file defines is drawn as it defines it: blocks by the names its code page gives them,
// MTEXT paragraphs as lines and its format codes as what they show, a UTF-8 file's texts, entities
// in a mirrored coordinate system where they stand; what is not drawn or not read is named.
TEST(HostileFigure, BlocksTextsAndCoordinateSystemsAreDrawnAsTheFileDefinesThem)
{
    testsupport::TempFolder dir;
    struct Case {
        const char* name;
        std::string dxf;
        std::string notice;
        std::function<void(const render::DxfFigure&)> check;
    };
    const Case cases[] = {
        {"blocks named in CP932", hostile::JapaneseBlocks(), "図のブロック NOBLOCK がありません: f.dxf",
         [](const render::DxfFigure& f) { EXPECT_EQ(f.Extents(), QRectF(0, 0, 70, 10)) << "four inserts 20 apart"; }},
        {"MTEXT codes", hostile::MTextCodes(), "",
         [](const render::DxfFigure& f) {
             EXPECT_EQ(TextsOf(f), (QStringList{"one", "two", "three", "1/2 日 bold red a b {x} \\Q"}));
             const auto texts = ShapesOf(f, ShapeKind::Text);
             ASSERT_EQ(texts.size(), 4u);
             for (int i = 0; i < 3; ++i) {
                 EXPECT_NEAR(texts[i]->at.y(), 100 - i * 5 * 5.0 / 3, 1e-9) << "lines hang from the top, 5/3 of the height apart";
                 EXPECT_EQ(texts[i]->vAlign, 3);
             }
         }},
        {"a UTF-8 file", hostile::Utf8Texts(), "", [](const render::DxfFigure& f) {
             EXPECT_EQ(TextsOf(f), (QStringList{"日本語テキスト", "複数行の", "文字列"}));
         }},
        {"a file in windows-1252", hostile::CodePage1252(), "",
         [](const render::DxfFigure& f) { EXPECT_EQ(TextsOf(f), (QStringList{"90°"})); }},
        {"bytes that are no CP932", hostile::NoCp932(), "図の文字列に CP932 の文字でないバイトがあります: f.dxf",
         [](const render::DxfFigure& f) { EXPECT_EQ(TextsOf(f), (QStringList{"AB\uFFFD CD\uFFFD\uFFFDEF"})); }},
        {"groups out of step", hostile::OutOfStep(), "図のファイルが壊れています（読めない部分を省きます）: f.dxf",
         [](const render::DxfFigure& f) {
             const auto lines = testsupport::FigureLines(f);
             // The damaged one has no length: a path of one style may keep it or not.
             ASSERT_GE(lines.size(), 2u) << "the line before and the one after the damage";
             EXPECT_EQ(lines.back().boundingRect(), QRectF(0, 0, 100, 50)) << "the line after the damage";
         }},
        {"mirrored by an extrusion of -Z", hostile::Mirrored(), "図の TEXT は XY 面に平行でない座標系のため描きません: f.dxf",
         [](const render::DxfFigure& f) {
             const auto paths = testsupport::FigureLines(f);
             ASSERT_EQ(paths.size(), 6u);
             ExpectNear(paths[0].boundingRect(), QRectF(40, 50, 10, 10), "the arc: 90° to 180° about (50, 50)");
             ExpectNear(paths[1].boundingRect(), QRectF(15, 15, 10, 10), "the circle about (20, 20)");
             ExpectNear(paths[2].boundingRect(), QRectF(70, 10, 20, 10), "the half circle from (70, 10) up to (90, 10)");
             ExpectNear(paths[3].boundingRect(), QRectF(10, 80, 20, 0), "the polyline");
             ExpectNear(paths[4].boundingRect(), QRectF(-5, 0, 10, 0), "the tilted circle seen from above");
             const auto text = ShapesOf(f, ShapeKind::Text);
             ASSERT_EQ(text.size(), 1u);
             EXPECT_EQ(text[0]->at, QPointF(60, 70));
             EXPECT_EQ(text[0]->widthFactor, -1) << "it runs to the left, mirrored";
             const auto insert = ShapesOf(f, ShapeKind::Insert);
             ASSERT_EQ(insert.size(), 1u);
             EXPECT_EQ(insert[0]->at, QPointF(80, 40));
             EXPECT_EQ(insert[0]->scale, QPointF(-1, 1));
             EXPECT_EQ(f.Extents(), QRectF(-5, 0, 105, 80)) << "the block's line from (80, 40) to (70, 45) inside";
             // Drawn on the page the mirrored text runs from its point to the left.
             const auto placed = f.Texts(QRectF(0, 0, 105, 80));
             ASSERT_EQ(placed.size(), 1u);
             EXPECT_LT(placed[0].corners[1].x(), placed[0].corners[0].x());
         }},
    };
    for (const Case& c : cases) {
        const auto f = LoadText(dir, c.dxf);
        ASSERT_TRUE(f->IsValid()) << c.name << ": " << f->Error().toStdString();
        EXPECT_EQ(f->Notice().toStdString(), c.notice) << c.name;
        SCOPED_TRACE(c.name);
        c.check(*f);
        PaintSmall(*f);
    }
}

// The same drawn from files that ezdxf writes, as a CAD program of R2000 (CP932) and R2018
// (UTF-8) writes them.
TEST(HostileFigure, FiguresThatACadProgramWritesAreDrawnAsTheyDefineThem)
{
    testsupport::TempFolder dir;
    const std::string written = testsupport::WriteWithEzdxf(R"PY(
out = sys.argv[1]
doc = ezdxf.new("R2000"); doc.encoding = "cp932"; msp = doc.modelspace()
for i, name in enumerate(["あ", "表", "ｱ", "ブロック1"]):
    doc.blocks.new(name=name).add_lwpolyline([(0, 0), (10, 0), (10, 10)])
    msp.add_blockref(name, (20 * i, 0))
msp.add_mtext("一行目\P{\C1;二}行目\P三行目", dxfattribs={"char_height": 3, "insert": (0, 50), "attachment_point": 7})
doc.saveas(os.path.join(out, "r2000.dxf"))
doc = ezdxf.new("R2018"); msp = doc.modelspace()
msp.add_text("日本語テキスト", dxfattribs={"height": 5, "insert": (0, 0)})
ex = {"extrusion": (0, 0, -1)}
msp.add_circle((-20, 60), 10, dxfattribs=ex)
msp.add_arc((-60, 60), 10, 0, 90, dxfattribs=ex)
msp.add_lwpolyline([(-80, 10), (-100, 10), (-100, 30)], dxfattribs=ex)
doc.saveas(os.path.join(out, "r2018.dxf"))
)PY",
                                                            dir.Path());
    ASSERT_EQ(written, "");
    const auto r2000 = render::DxfFigure::Load(dir.File("r2000.dxf"));
    ASSERT_TRUE(r2000->IsValid()) << r2000->Error().toStdString();
    EXPECT_EQ(r2000->Notice().toStdString(), "");
    EXPECT_EQ(TextsOf(*r2000), (QStringList{"一行目", "二行目", "三行目"}));
    EXPECT_EQ(r2000->Extents().left(), 0);
    EXPECT_EQ(r2000->Extents().top(), 0) << "the four blocks drawn; the texts stand higher";
    EXPECT_NEAR(r2000->Extents().right(), 70, 1e-9);
    const auto r2018 = render::DxfFigure::Load(dir.File("r2018.dxf"));
    ASSERT_TRUE(r2018->IsValid()) << r2018->Error().toStdString();
    EXPECT_EQ(r2018->Notice().toStdString(), "");
    EXPECT_EQ(TextsOf(*r2018), (QStringList{"日本語テキスト"}));
    const auto paths = testsupport::FigureLines(*r2018);
    ASSERT_EQ(paths.size(), 3u);
    ExpectNear(paths[0].boundingRect(), QRectF(10, 50, 20, 20), "the circle about (20, 60)");
    ExpectNear(paths[1].boundingRect(), QRectF(50, 60, 10, 10), "the arc: 90° to 180° about (60, 60)");
    ExpectNear(paths[2].boundingRect(), QRectF(80, 10, 20, 20), "the polyline");
}

// An array insert draws its rows × columns, as R12 and R2000 write it; the figure is the model
// without the layouts' entities; an MTEXT of many chunks keeps its last one.
TEST(HostileFigure, ArrayInsertsTheModelAndLongMTextsAreDrawnWhole)
{
    testsupport::TempFolder dir;
    for (const bool r2000 : {false, true}) {
        const auto f = LoadText(dir, hostile::ArrayInsert(3, 2, r2000));
        ASSERT_TRUE(f->IsValid()) << f->Error().toStdString();
        EXPECT_EQ(f->Notice().toStdString(), "");
        EXPECT_EQ(f->Extents(), QRectF(0, 0, 50, 20)) << "three columns 20 apart, two rows 15 apart; R2000 " << r2000;
    }
    // Only the model's line: a layout's lines reach 500 away.
    const auto model = LoadText(dir, hostile::PaperSpace());
    EXPECT_EQ(model->Extents(), QRectF(0, 0, 100, 50));
    const auto f = LoadText(dir, hostile::LongMText(50000));
    ASSERT_TRUE(f->IsValid()) << f->Error().toStdString();
    EXPECT_EQ(f->Notice().toStdString(), "");
    ASSERT_FALSE(f->Shapes().empty());
    const QString& text = f->Shapes().front().text;
    EXPECT_EQ(text.size(), 50000);
    EXPECT_TRUE(text.endsWith('Z'));
}

// A figure of one flat line fits a box of no height: its mark still reads.
TEST(HostileFigure, TheMarkOfAFlatFigureIsReadable)
{
    testsupport::TempFolder dir;
    const auto f = LoadText(dir, "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n0\nENDSEC\n");
    ASSERT_TRUE(f->IsValid()) << f->Error().toStdString();
    ASSERT_FALSE(f->Notice().isEmpty());
    render::DisplayList list;
    list.figures.push_back({f, f->FitInto(QRectF(0, 0, 100, 100)), 0, 0, "f.dxf"});
    ASSERT_EQ(list.figures[0].box.height(), 0);
    ui::RecordingPaintDevice dev(QSize(400, 400));
    {
        QPainter p(&dev);
        p.scale(4, 4); // millimetres to pixels, about
        list.Paint(p);
    }
    QString drawn;
    double height = 0;
    for (const auto& r : dev.recordsOf(ui::PaintRecord::Kind::Text)) {
        drawn += r.text;
        height = std::max(height, r.rect.height());
    }
    EXPECT_TRUE(drawn.contains(QStringLiteral("途中で切れています"))) << drawn.toStdString();
    EXPECT_GE(height, 6) << "pixels: 2 mm at least";
}

// What is simple to draw is drawn: an ellipse, a leader, an MTEXT of many chunks whole.
TEST(HostileFigure, EllipsesLeadersAndLongMTextsAreDrawn)
{
    testsupport::TempFolder dir;
    const auto f = LoadText(dir, hostile::OtherEntities());
    ASSERT_TRUE(f->IsValid()) << f->Error().toStdString();
    QString mtext;
    for (const auto& s : f->Shapes())
        if (s.kind == render::DxfFigure::Shape::Kind::Text)
            mtext = s.text;
    const std::vector<QPolygonF> paths = testsupport::FigureLines(*f);
    const QRectF ellipse = paths.size() > 1 ? paths[1].boundingRect() : QRectF();
    EXPECT_EQ(mtext, QString(250, 'a') + QString(250, 'b') + "ccc");
    EXPECT_EQ(paths.size(), 3u) << "the line, the ellipse and the leader";
    EXPECT_NEAR(ellipse.left(), 30, 0.1);
    EXPECT_NEAR(ellipse.right(), 70, 0.1);
    EXPECT_NEAR(ellipse.top(), 40, 0.1);
    EXPECT_NEAR(ellipse.bottom(), 60, 0.1);
}

TEST(HostileFigure, ALineOfMillionsOfPointsIsDrawnAPixelAtATime)
{
    testsupport::TempFolder dir;
    const auto f = LoadText(dir, hostile::Dxf(hostile::Lwpolyline(20000, true)));
    ASSERT_TRUE(f->IsValid());
    // The points as drawn into a box of `size` pixels, scaled to a box of 400.
    auto drawn = [&](double size) {
        ui::RecordingPaintDevice dev(QSize(400, 400));
        {
            QPainter p(&dev);
            f->Paint(p, QRectF(0, 0, size, size));
        }
        QPolygonF points;
        for (const auto& r : dev.records())
            points += r.points;
        return QTransform::fromScale(400 / size, 400 / size).map(points);
    };
    const QPolygonF fine = drawn(40000), screen = drawn(400);
    EXPECT_GT(fine.size(), 500000) << "at a hundred times the size nearly every point counts";
    EXPECT_LT(screen.size(), fine.size() / 10);
    const QRectF a = fine.boundingRect(), d = screen.boundingRect();
    EXPECT_NEAR(d.left(), a.left(), 1);
    EXPECT_NEAR(d.right(), a.right(), 1);
    EXPECT_NEAR(d.top(), a.top(), 1);
    EXPECT_NEAR(d.bottom(), a.bottom(), 1);
}

TEST(HostileFigure, OnlyTheFirstBytesOfAFileAreReadToTellADxf)
{
    testsupport::TempFolder dir;
    // Eight gigabytes without a line break, taking no room on the disk.
    const std::filesystem::path sparse = dir.File("big.dxf");
    ASSERT_TRUE(testsupport::WriteFile(sparse, "0"));
    ASSERT_EQ(::truncate(sparse.c_str(), off_t{8} << 30), 0);
    testsupport::ExpectBounded([&] {
        const long before = testsupport::PeakKilobytes();
        const auto f = render::DxfFigure::Load(sparse);
        EXPECT_EQ(f->Error().toStdString(), "DXF ではありません: big.dxf");
        EXPECT_LT(testsupport::PeakKilobytes() - before, 64 * 1024) << "KB read for the sniff";
    });
}

// A figure that a CAD program is still saving grows while it is read: it is read no further than
// the size checked before. Here it grows from its whole drawing past the largest size read, then
// to gigabytes of zeros, again and again, while it is read as often as it can be.
TEST(HostileFigure, AFigureThatGrowsWhileItIsReadIsReadAsFarAsItWasChecked)
{
    if (!testsupport::AddressLimitWorks())
        GTEST_SKIP() << "what is read past the size checked is caught by the address-space limit";
    testsupport::TempFolder dir;
    const std::filesystem::path file = dir.File("f.dxf");
    const std::string dxf = hostile::Dxf(hostile::Lines(50));
    ASSERT_TRUE(testsupport::WriteFile(file, dxf));
    testsupport::ExpectBounded(
        [&] {
            using namespace std::chrono_literals;
            std::atomic<bool> done{false};
            std::atomic<int> read{0};
            std::thread growing([&] {
                for (int cycle = 0; cycle < 4; ++cycle) {
                    EXPECT_EQ(::truncate(file.c_str(), static_cast<off_t>(dxf.size())), 0);
                    // At its own size until a read has begun and ended there, however busy the machine.
                    for (const int before = read.load(); read.load() <= before + 1;)
                        std::this_thread::sleep_for(1ms);
                    for (off_t size = static_cast<off_t>(dxf.size()); size < off_t{40} << 20; size += off_t{64} << 10)
                        ::truncate(file.c_str(), size);
                    ::truncate(file.c_str(), off_t{4} << 30);
                    std::this_thread::sleep_for(300ms);
                }
                done.store(true);
            });
            while (!done.load()) {
                const auto f = render::DxfFigure::Load(file);
                if (f->IsValid()) {
                    EXPECT_EQ(testsupport::FigureLines(*f).size(), 50u);
                    ++read;
                } else {
                    EXPECT_EQ(f->Error().toStdString(), "図のファイルが大きすぎます: f.dxf");
                }
            }
            growing.join();
            EXPECT_GT(read.load(), 0) << "the figure was read at its size";
        },
        std::size_t{1} << 30, 30);
}

TEST(HostileFigure, ATextWithoutAlignmentPointStandsAtItsInsertionPoint)
{
    testsupport::TempFolder dir;
    const auto f = LoadText(dir, hostile::PlainText());
    ASSERT_TRUE(f->IsValid()) << f->Error().toStdString();
    EXPECT_TRUE(f->Notice().isEmpty());
    const render::DxfFigure::Shape* text = nullptr;
    for (const auto& s : f->Shapes())
        if (s.kind == render::DxfFigure::Shape::Kind::Text)
            text = &s;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "ABC");
    EXPECT_EQ(text->at, QPointF(20, 30));
    EXPECT_EQ(text->hAlign, 0);
    EXPECT_EQ(text->vAlign, 0);
}

TEST(HostileFigure, CoordinatesBeyondAnyPageAreMarked)
{
    testsupport::TempFolder dir;
    for (const char* x : {"1e300", "-1e12"}) {
        const auto f = LoadText(dir, Entities(std::string("0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n") + x + "\n21\n1\n31\n0\n"));
        EXPECT_FALSE(f->IsValid()) << x;
        EXPECT_EQ(f->Error().toStdString(), "図の座標が範囲外です: f.dxf") << x;
    }
}

QStringList Texts(const render::ReportLayout& l)
{
    QStringList out;
    for (int i = 0; i < l.PageCount(); ++i)
        for (const auto& t : l.PageAt(i).items.texts) {
            EXPECT_TRUE(std::isfinite(t.at.x()) && std::isfinite(t.at.y())) << t.text.toStdString();
            out << t.text;
        }
    return out;
}

render::ReportLayout LayoutOf(const std::string& utf8, const std::filesystem::path& folder = {})
{
    markup::Document doc = markup::Parse(markup::DecodeLines(text::Cp932(utf8)));
    doc.folder = folder;
    return render::ReportLayout::Build(doc);
}

TEST(HostileLayout, NumbersThatAreNoneLeaveTheLinesAfterThemInPlace)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), Entities(kLine)));
    for (const char* keys : {"LeftMargin=0;Width=nan", "LeftMargin=nan;Width=inf", "Top=nan;Height=20;Width=nan",
                             "Top=+inf;Left=-inf;Height=1e308;Width=5"}) {
        const auto l = LayoutOf(std::string("前\r\n@Grap=f.dxf;") + keys + ";Align=left;Valign=top;NextPos=0\r\n後\r\n", dir.Path());
        const QStringList t = Texts(l);
        EXPECT_TRUE(t.contains("後")) << keys;
        EXPECT_FALSE(t.filter("数値が範囲外です").isEmpty()) << keys;
        ASSERT_EQ(l.PageAt(0).items.figures.size(), 1u) << keys;
        const QRectF box = l.PageAt(0).items.figures[0].box;
        EXPECT_TRUE(std::isfinite(box.top()) && std::isfinite(box.height()) && std::isfinite(box.width())) << keys;
    }
    const auto l = LayoutOf("@Contents_Begin;\r\n@Head=目次;\r\n@Section1;Line=9e18;\r\n@Contents_End;\r\n"
                            "@Title;Section=-9e18;Text=章;\r\n@Chart_Begin;Header=1e300;Paging=-1e300;\r\nColumn=1;10;Switch=4;\r\n0;a;\r\n"
                            "@Chart_End;\r\n後\r\n");
    const QStringList t = Texts(l);
    EXPECT_TRUE(t.contains("後"));
    EXPECT_TRUE(t.contains("a"));
}

TEST(HostileLayout, PagesPastAnyReportAreCutMarked)
{
    const auto l = LayoutOf(Repeat("x\r\n@f;\r\n", 5200) + "後\r\n");
    EXPECT_EQ(l.PageCount(), 5000);
    const QStringList last = Texts(l).filter("頁が多すぎます");
    ASSERT_EQ(last.size(), 1);
    EXPECT_EQ(last[0], "※ 9999 行目: 頁が多すぎます: ここから後を省きます");
}

// The texts of every page that begin with `prefix`.
QStringList TextsStarting(const render::ReportLayout& l, const QString& prefix)
{
    QStringList out;
    for (int i = 0; i < l.PageCount(); ++i)
        for (const auto& t : l.PageAt(i).items.texts)
            if (t.text.startsWith(prefix))
                out << t.text;
    return out;
}

TEST(HostileLayout, ThePageLimitHoldsInsideOneBlockAndForTheContents)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), Entities(kLine)));
    struct Case {
        const char* name;
        std::string doc;
        const char* mark;
    };
    const Case cases[] = {
        {"16 MB of line breaks in one line", hostile::LineBreaks(), "※ 1 行目: 頁が多すぎます: ここから後を省きます"},
        {"a text block of 8 million line breaks", hostile::LineBreakBlock(), "※ 1 行目: 頁が多すぎます: ここから後を省きます"},
        {"200,000 headings", hostile::Headings(), "※ 頁が多すぎます: 目次のここから後を省きます"},
        {"15.8 MB of figures in lines", hostile::InlineFigures(), "※ "},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(dir.File("doc.out"), c.doc));
        testsupport::ExpectBounded([&] {
            std::string error;
            const auto doc = markup::Load(dir.File("doc.out"), &error);
            ASSERT_TRUE(doc) << error;
            const auto l = render::ReportLayout::Build(*doc);
            EXPECT_LE(l.PageCount(), 5001) << c.name;
            EXPECT_FALSE(TextsStarting(l, c.mark).isEmpty()) << c.name;
        });
    }
}

// Steps of no budget, as the window takes before it shows, until page 1 is final.
void StepToFirstPage(render::LayoutJob& job)
{
    while (job.ReadyPages() < 1 && !job.Step(std::chrono::milliseconds(0))) {
    }
}

TEST(HostileLayout, PageOneIsFinalBeforeAHugeBlockIsLaidOut)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), Entities(kLine)));
    for (const std::string& text : hostile::Documents()) {
        ASSERT_TRUE(testsupport::WriteFile(dir.File("doc.out"), text));
        auto doc = markup::Load(dir.File("doc.out"));
        if (!doc)
            continue; // refused: the window shows the reason
        testsupport::ExpectBounded([&] {
            const std::string head = text.substr(0, 24);
            render::LayoutJob job(std::move(*doc));
            StepToFirstPage(job);
            // A part of a block is a few hundred lines: a few pages.
            EXPECT_LE(job.LaidPages(), 10) << head;
            ASSERT_GE(job.ReadyPages(), 1) << head;
            EXPECT_EQ(job.ReadyPage(0).number, 1) << head;
            // The rest as before, marked where the pages end.
            const render::ReportLayout l = job.Finish();
            EXPECT_LE(l.PageCount(), 5001) << head;
        });
    }
}

TEST(HostileLayout, AFigureBeingReadHoldsUpNoStep)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), hostile::BulgedPolyline()));
    ASSERT_TRUE(testsupport::WriteFile(dir.File("doc.out"), "@Title;Section=1;Text=fig\r\n@Font;Text=before\r\n"
                                                            "@Grap=f.dxf;Width=30\r\n@Font;Text=after\r\n"));
    testsupport::ExpectBounded([&] {
        auto doc = markup::Load(dir.File("doc.out"));
        ASSERT_TRUE(doc);
        render::LayoutJob job(std::move(*doc));
        // Reading 19 MB of figure takes the worker far longer than these steps.
        for (int i = 0; i < 10; ++i)
            job.Step(std::chrono::milliseconds(0));
        EXPECT_FALSE(job.Done());
        EXPECT_TRUE(job.Waiting());
        ASSERT_EQ(job.LaidPages(), 1);
        const render::Page& first = job.ReadyPage(0);
        EXPECT_TRUE(first.items.figures.empty());
        bool before = false;
        for (const auto& t : first.items.texts)
            before = before || t.text == "before";
        EXPECT_TRUE(before) << "what stands above the figure is laid out";
        const render::ReportLayout l = job.Finish();
        ASSERT_EQ(l.PageAt(0).items.figures.size(), 1u);
        EXPECT_EQ(l.PageAt(0).items.figures[0].figure->Notice().toStdString(),
                  "図の要素が多すぎます（一部を省きます）: f.dxf");
        EXPECT_TRUE(Texts(l).contains("after"));
    });
}

// A layout dropped while its figures are read (the window closed) stops its readers within a
// piece of a file: the one reading, and those waiting their turn, which begin none.
TEST(HostileLayout, ALayoutDroppedWhileItsFiguresAreReadStopsItsReadersAtOnce)
{
    testsupport::TempFolder dir;
    const std::string figure = hostile::ScatteredPolyline(600000); // 17 MB
    std::string doc;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "p" + std::to_string(i) + ".dxf";
        ASSERT_TRUE(testsupport::WriteFile(dir.File(name), figure));
        doc += "@Grap=" + name + ";Width=20\r\n";
    }
    ASSERT_TRUE(testsupport::WriteFile(dir.File("doc.out"), doc));
    auto read = markup::Load(dir.File("doc.out"));
    ASSERT_TRUE(read);
    auto job = std::make_unique<render::LayoutJob>(std::move(*read));
    // Time for the readers to begin (on a machine too busy for that nothing is shown either way).
    job->Step(std::chrono::milliseconds(200));
    ASSERT_FALSE(job->Done());
    // Reading one of these figures whole costs about 0.4 s of CPU.
    EXPECT_LT(testsupport::CpuSecondsWaitedFor([&] { job.reset(); }), 0.25) << "CPU seconds to stop the readers";
}

TEST(HostileLayout, FiguresOutsideTheDocumentsFolderAreRefusedMarked)
{
    testsupport::TempFolder dir, elsewhere;
    ASSERT_TRUE(testsupport::WriteFile(elsewhere.File("out.dxf"), Entities(kLine)));
    ASSERT_TRUE(testsupport::WriteFile(dir.File("in.dxf"), Entities(kLine)));
    std::filesystem::create_symlink(elsewhere.File("out.dxf"), dir.File("link.dxf"));
    const std::string abs = elsewhere.File("out.dxf").string();
    const auto l = LayoutOf("@Grap=" + abs + ";Width=20\r\n@Grap=link.dxf;Width=20\r\n@Font;Text={@Grap=" + abs +
                                ";}\r\n@Grap=..\\sub\\in.dxf;Width=20\r\n",
                            dir.Path());
    std::vector<std::string> errors;
    for (int i = 0; i < l.PageCount(); ++i)
        for (const auto& f : l.PageAt(i).items.figures)
            errors.push_back(f.figure->Error().toStdString());
    EXPECT_EQ(errors, (std::vector<std::string>{"図は文書と同じフォルダーのものだけを読みます: " + abs,
                                                "図は文書と同じフォルダーのものだけを読みます: link.dxf",
                                                "図は文書と同じフォルダーのものだけを読みます: " + abs, ""}))
        << "a name with another system's folders is read by its last part, beside the document";
}

TEST(HostileLayout, FilesThatAreNoneBesideTheDocumentAreRefusedForWhatTheyAre)
{
    testsupport::TempFolder dir;
    std::filesystem::create_directory(dir.File("d.dxf"));
    ASSERT_EQ(::mkfifo(dir.File("p.dxf").c_str(), 0600), 0);
    const auto l = LayoutOf("@Grap=d.dxf;Width=20\r\n@Grap=p.dxf;Width=20\r\n", dir.Path());
    std::vector<std::string> errors;
    for (int i = 0; i < l.PageCount(); ++i)
        for (const auto& f : l.PageAt(i).items.figures)
            errors.push_back(f.figure->Error().toStdString());
    EXPECT_EQ(errors, (std::vector<std::string>{"図のファイルが通常のファイルではありません: d.dxf",
                                                "図のファイルが通常のファイルではありません: p.dxf"}));
}

// What a document asks for that a page cannot show is marked where it stands, and a mark takes
// its room: the line after a flat figure's mark comes below it.
TEST(HostileLayout, WhatAPageCannotShowIsMarkedInItsRoom)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("flat.dxf"), "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n0\nENDSEC\n"));
    const auto l = LayoutOf("@Font;FontSize=1000000;Text=big\r\n"
                            "@Chart_Begin;\r\nColumn=2;20;30;Switch=4;\r\n0;" + std::string(100, 'x') + ";b;\r\n@Chart_End;\r\n"
                            "@Chart_Begin;\r\nColumn=2;20;30;Switch=4;\r\n0;" + std::string(10000, 'x') + ";b;\r\n@Chart_End;\r\n"
                            "@Chart_Begin;\r\nColumn=2;20;30;Switch=4;\r\n0;" + std::string(20, 'x') + ";b;\r\n@Chart_End;\r\n"
                            "@Grap=flat.dxf;Width=30\r\n後\r\n",
                            dir.Path());
    const QStringList t = Texts(l);
    EXPECT_EQ(t.filter("数値が範囲外です: FontSize=1000000").size(), 1);
    EXPECT_EQ(t.filter("表の文字が列の幅の四倍より長いため").size(), 2) << "100 and 10,000 characters; 20 are squeezed unmarked";
    ASSERT_EQ(l.PageAt(0).items.figures.size(), 1u);
    const QRectF box = l.PageAt(0).items.figures[0].box;
    EXPECT_GE(box.height(), render::kFigureMarkRoom);
    int after = 0;
    for (const auto& r : l.PageAt(0).items.texts) {
        if (r.text == "後") {
            ++after;
            EXPECT_GE(r.at.y() - r.em, box.top() + 3) << "the line's top under the mark (2 mm letters on a baseline 2.5 mm down)";
        }
    }
    EXPECT_EQ(after, 1);
}

// Flat figures of many points, more than a page may draw: each one left out shows its mark in a
// box of its own, high enough to read, none over another.
TEST(HostileLayout, MarksOfFiguresLeftOutStandEachInItsOwnBox)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("flat.dxf"), hostile::FlatFigureOfManyPoints()));
    const auto l = LayoutOf(hostile::Repeat("@Grap=flat.dxf;Width=100\r\n", 6), dir.Path());
    ASSERT_GE(l.PageCount(), 1);
    const auto& figures = l.PageAt(0).items.figures;
    ASSERT_EQ(figures.size(), 6u);
    int marked = 0;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const bool left = !figures[i].figure || !figures[i].figure->IsValid();
        marked += left;
        if (left) {
            EXPECT_GE(figures[i].box.height(), render::kFigureMarkRoom - 1e-9) << "figure " << i;
        }
        if (i > 0) {
            EXPECT_GE(figures[i].box.top(), figures[i - 1].box.bottom() - 1e-9) << "figure " << i;
        }
    }
    EXPECT_GE(marked, 3) << "left out past the page's points";
}

TEST(HostileLayout, TablesAndFiguresPlacedOffThePageComeToItsEdgeMarked)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), Entities(kLine)));
    const auto l = LayoutOf(hostile::OffPage(), dir.Path());
    ASSERT_GE(l.PageCount(), 1);
    const render::Page& p = l.PageAt(0);
    ASSERT_EQ(p.items.figures.size(), 2u);
    EXPECT_LE(p.items.figures[0].box.right(), p.geometry.BodyRight() + 1e-6);
    EXPECT_EQ(TextsStarting(l, "※ 1 行目: 頁の外の位置です: Left=1e6").size(), 1);
    EXPECT_EQ(TextsStarting(l, "※ 2 行目: 頁の外の位置です: Left=1e6").size(), 1);
    EXPECT_EQ(TextsStarting(l, "※ 6 行目: 数値ではありません: Top=0x10").size(), 1);
    bool cell = false;
    for (const auto& t : p.items.texts)
        cell = cell || (t.text == "a" && t.at.x() < p.geometry.BodyRight());
    EXPECT_TRUE(cell) << "the table's cell is on the page";
}

TEST(HostileLayout, DeepMarkupAndHugeTablesEndMarked)
{
    const int n = 10000;
    const auto l = LayoutOf("@Font;Text=x" + Repeat("@^{", n) + "y" + Repeat("}", n) + "\r\n" +
                            "@equation_Begin;\r\n" + Repeat("@frac{", n) + "1" + Repeat("}{2}", n) + "\r\n@equation_End;\r\n" +
                            "@Chart_Begin;\r\nColumn=1000;" + Repeat("1;", 1000) + "Switch=4;\r\n" + Repeat("0;\r\n", 1000) +
                            "@Chart_End;\r\n後\r\n");
    const QStringList t = Texts(l);
    EXPECT_TRUE(t.contains("後"));
    EXPECT_FALSE(t.filter("表が大きすぎます").isEmpty());
    // The deep form is one red literal at the text's size, wrapped over the lines it needs.
    QString red;
    for (int i = 0; i < l.PageCount(); ++i)
        for (const auto& r : l.PageAt(i).items.texts)
            if (r.color == QColor(200, 0, 0) && !r.text.startsWith("※")) {
                red += r.text;
                EXPECT_NEAR(r.em, 10 * 25.4 / 72, 1e-9);
            }
    EXPECT_TRUE(red.startsWith("@^{@^{")) << red.left(40).toStdString();
    EXPECT_EQ(red.count("@^{"), n);
    EXPECT_EQ(red.count("@frac{"), n);
}

} // namespace
