/*
 * Tests the dialogs for span lengths, blocks and section drawings: each test fills a dialog's
 * public members, shows it, and then edits cells or lists or checks what is drawn. SaveInput is
 * the turning point: it refuses with a message that the recorder holds, or leaves the input in the
 * members. Tests on sections share the globals g_KeijyoYoko and theApp, so their fixture sets
 * these up first. Drawings are checked by counting pixels and by comparing recorded lines and
 * texts through Ink and Crosses. The last test needs the string table installed before its dialogs
 * are built.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "main/dialogs/CDlg_Keijyo_Point.h"
#include "main/dialogs/CDlg_Keijyo_TateBlock.h"
#include "main/dialogs/CDlg_Keijyo_Tate_Danmen.h"
#include "main/dialogs/CDlg_Tugite_S.h"
#include "main/model/CKd4App.h"
#include "main/res/StringTable.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/RecordingPaintDevice.h"
#include "platform/ui/StringTable.h"
#include "tests/support/RecordGuard.h"

namespace {

// Span n stands in grid row n + 1. With a count of 3 the fourth length, 2, is held but not shown;
// a count of 5 brings it back, and the fifth length, still 0, makes SaveInput fail.
TEST(SpanSettingDialog, CountChangesShowHeldLengthsAndOkRefusesZeros)
{
    msg::Recorder messages;
    CDlg_Keijyo_Point dlg;
    dlg.m_model.spanCount = 3;
    dlg.m_model.spanLength[0] = 10;
    dlg.m_model.spanLength[1] = 5;
    dlg.m_model.spanLength[2] = 5;
    dlg.m_model.spanLength[3] = 2; // held beyond the count
    dlg.show();
    CGridStd& g = *dlg.Grid();
    EXPECT_EQ(g.CellText(1, 2), "10.000");
    EXPECT_EQ(g.CellText(1, 5), "");
    dlg.CountEdit()->setText("5");
    EXPECT_EQ(g.CellText(1, 5), "2.000");
    EXPECT_FALSE(dlg.SaveInput());
    EXPECT_EQ(messages.Last().text,
              "未入力のスパン長があります。\n\n5 スパン目のスパン長 の値 0.000 は範囲外です。\n\n0.001～99.999 の範囲で設定してください。");
    EXPECT_EQ(g.CurRow(), 2 + 4); // the fifth span's empty length is made current
    EXPECT_EQ(g.CurCol(), 1);
    // 10 m → 4 + 6 m.
    dlg.CountEdit()->setText("2");
    g.SetCellText(1, 2, "4");
    g.SetCellText(1, 3, "6");
    EXPECT_TRUE(dlg.SaveInput());
    EXPECT_EQ(dlg.m_model.spanCount, 2);
    EXPECT_EQ(dlg.m_model.spanLength[0], 4.0);
    EXPECT_EQ(dlg.m_model.spanLength[1], 6.0);
    EXPECT_EQ(dlg.m_model.spanLength[2], 5.0); // kept in the record
}

// A new dialog has a count of 0, below the smallest allowed count of 1, so the refusal names the
// count rather than a length.
TEST(SpanSettingDialog, NoSpansOpensEmptyAndIsRefused)
{
    msg::Recorder messages;
    CDlg_Keijyo_Point dlg;
    dlg.show();
    EXPECT_EQ(dlg.Grid()->CellText(1, 2), "");
    EXPECT_FALSE(dlg.SaveInput());
    EXPECT_EQ(messages.Last().text, "スパン数 の値 0 は範囲外です。\n\n1～20 の範囲で設定してください。");
}

// The guard and the recorder are members, so they exist before SetUp changes the globals and live
// until the test body has ended. Three sections exist but just the first is named here, which lets
// a list show both a given name and a numbered default.
struct SectionsFixture : ::testing::Test {
    void SetUp() override
    {
        theApp.ResetKeijyoYoko();
        theApp.m_danmenCount = 3;
        std::strcpy(g_KeijyoYoko.page[0][0].name, "A");
    }
    testsupport::RecordGuard records;
    msg::Recorder messages;
};

using BlockDialog = SectionsFixture;

// Blocks hold section indexes counted from zero: 0 lists as A and 2 as the default name of the
// third section. Block n stands in row n + 1, with its section in column 1 and its length in
// column 2.
TEST_F(BlockDialog, ListsTheSectionsAndRefusesZeroLengths)
{
    CDlg_Keijyo_TateBlock dlg;
    dlg.m_blockCount = 3;
    // The last two entries lie beyond the block count of 3. Their index 4 matches none of the
    // three sections, and the fourth must come back unchanged after saving.
    const int sections[5] = {0, 2, 1, 4, 4};
    const double lengths[5] = {2, 3, 0, 9, 9};
    std::copy(sections, sections + 5, dlg.m_sections);
    std::copy(lengths, lengths + 5, dlg.m_lengths);
    dlg.show();
    CGridStd& g = *dlg.Grid();
    EXPECT_EQ(g.CellText(1, 2), "A");
    EXPECT_EQ(g.CellText(1, 3), "定義断面３");
    EXPECT_EQ(g.GetCellKind(2, 5), kReadOnly); // block 4 is beyond the count
    EXPECT_FALSE(dlg.SaveInput());
    EXPECT_EQ(
        messages.Last().text,
        "ブロック長［スパン 1 ブロック 3］ の値 0.000 は範囲外です。\n\n0.001～99.999 の範囲で設定してください。");
    // 0.001 is the lower end of the range, so this also shows that the end itself is accepted.
    g.SetCellText(2, 4, "0.001");
    EXPECT_TRUE(dlg.SaveInput());
    EXPECT_EQ(dlg.m_sections[1], 2);
    EXPECT_EQ(dlg.m_lengths[2], 0.001);
    EXPECT_EQ(dlg.m_sections[3], 4); // not read
}

using SectionDrawing = SectionsFixture;

// The list runs through the spans and their blocks: 1 + 2 blocks give 3 entries, and m_span = 1,
// counted from zero, opens at index 1. That block uses section 0 of type 1, which has outlines;
// the next uses section 1 of type 8.
TEST_F(SectionDrawing, ListsEveryBlockAndDrawsTheChosenPage)
{
    for (int s = 0; s < 2; ++s) {
        SectionPage& p = g_KeijyoYoko.page[s][0];
        g_KeijyoYoko.page[s][3].typeCode = p.typeCode = s == 0 ? 1 : 8;
        p.footingWidth = 3;
        p.topThickness = p.bottomThickness = p.wallThickness = p.footingThickness = 0.3;
        // Copied last, once the sizes are set: the image below is drawn from page 3, and an
        // earlier copy would lack the thicknesses.
        g_KeijyoYoko.page[s][3] = p;
    }
    KeijyoTateData a{};
    a.spanCount = 2;
    a.blockCount[0] = 1;
    a.blockCount[1] = 2;
    a.blockSection[1][1] = 1;
    a.innerWidth = a.innerHeight = 2;
    a.topHaunchHeight = a.topHaunchWidth = 0.2;
    CDlg_Keijyo_Tate_Danmen dlg;
    dlg.m_axis = a;
    dlg.m_span = 1;
    dlg.show();
    ASSERT_EQ(dlg.BlockList()->count(), 3);
    EXPECT_EQ(dlg.BlockList()->itemText(2), "スパン 2 －ブロック 2");
    EXPECT_EQ(dlg.BlockList()->currentIndex(), 1); // span 2, block 1
    EXPECT_EQ(dlg.CurrentFigure().outlines.size(), 2u);
    dlg.BlockList()->setCurrentIndex(2);
    // QComboBox sends activated for a user's choice but not for setCurrentIndex, so the test emits
    // it itself.
    emit dlg.BlockList()->activated(2);
    EXPECT_TRUE(dlg.CurrentFigure().Empty()); // type 8 has no drawing
    // The picture: a white frame with black outlines and blue dimensions.
    QImage img(400, 300, QImage::Format_RGB32);
    QPainter p(&img);
    PaintSectionFigure(p, img.rect(), shape::SectionFigure(g_KeijyoYoko, 0, 3, a), 12);
    p.end();
    int blue = 0, black = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // Pure blue (0, 0, 255) counts as blue alone, black as black alone and white as
            // neither; the margins still admit slightly blended pixels.
            blue += qBlue(c) > 200 && qRed(c) < 80;
            black += qRed(c) < 60 && qBlue(c) < 60;
        }
    EXPECT_GT(blue, 200);
    EXPECT_GT(black, 200);
}

// The part of a text's box its digits cover: from the baseline up, for a text set along x or one
// set upwards (turned by 90 degrees, its baseline vertical at the box's ascent).
QRectF Ink(const ui::PaintRecord& t)
{
    // A text along x with box x 10 to 50, y 20 to 36 and base (10, 32) gives ink y 20 to 32. A
    // turned one with box x 100 to 116, y 40 to 80 and base (112, 80) gives ink x 100 to 112.
    const QPointF base = t.p1();
    // The second condition matters for a text along x whose baseline is the box's bottom: without
    // it the ink would run from left to left, have no width and hide crossings.
    if (std::abs(base.y() - t.rect.bottom()) < 0.5 && std::abs(base.x() - t.rect.left()) > 0.5)
        return QRectF(QPointF(t.rect.left(), t.rect.top()), QPointF(base.x(), t.rect.bottom()));
    return QRectF(QPointF(t.rect.left(), t.rect.top()), QPointF(t.rect.right(), base.y()));
}

bool Crosses(const QLineF& l, const QRectF& box)
{
    // The half-pixel inset lets a line touch the edge. For a box from 0 to 10, a line along y =
    // 0.3 is clear and one along y = 1 crosses.
    const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
    if (inner.contains(l.p1()) || inner.contains(l.p2()))
        return true;
    const QPointF c[4] = {inner.topLeft(), inner.topRight(), inner.bottomRight(), inner.bottomLeft()};
    // With both ends outside, a line through the box must cut one of its sides; the modulo joins
    // the last corner to the first.
    for (int i = 0; i < 4; ++i)
        if (l.intersects(QLineF(c[i], c[(i + 1) % 4]), nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

// Small parts (100 mm overhangs, slabs, walls and haunches) of every drawn type, in the smallest
// frame and a large one, with the dialog fonts of 96 dpi and of a large scale: each dimension text
// stands whole in the frame, no line of the picture crosses it and no two texts overlap.
TEST_F(SectionDrawing, EveryDimensionTextStandsWholeAndClear)
{
    const auto page = [](int type) {
        SectionPage p{};
        p.typeCode = type;
        p.autoCalc = 1;
        p.topThickness = p.bottomThickness = p.wallThickness = 0.3;
        p.footingThickness = 0.1;
        return p;
    };
    struct Case {
        const char* name;
        SectionPage p;
    };
    std::vector<Case> cases;
    SectionPage box = page(1);
    box.footingWidth = 3.2; // 100 mm overhangs on a 3.0 m body
    cases.push_back({"one-cell box", box});
    SectionPage twin = page(2);
    twin.middleWallThickness = 0.1;
    // Two outer walls of 0.3, cells of 2.4 and 1.2 and a middle wall of 0.1 make a 4.3 m body; the
    // last 0.2 is an overhang of 0.1 on both sides.
    twin.footingWidth = 2 * 0.3 + 2.4 + 1.2 + 0.1 + 0.2;
    cases.push_back({"two-cell box", twin});
    SectionPage open = page(5);
    open.bottomThickness = 0.1;
    open.footingThickness = 0.2;
    open.innerWidth1 = 2.4;
    open.wallHeight = 2.0;
    open.footingWidth = 3.2;
    cases.push_back({"open channel", open});
    SectionPage pipe = page(3);
    pipe.wallThickness = 0.2;
    pipe.bottomThickness = 0.15;
    pipe.topThickness = 0.1;
    pipe.haunch = 0.1;
    pipe.footingWidth = 2 * 0.2 + 1.2 + 0.2;
    cases.push_back({"pipe on a foundation", pipe});
    KeijyoTateData a{};
    a.innerWidth = 2.4;
    a.innerWidth2 = 1.2;
    a.innerHeight = 2.4;
    a.outerDiameter = 1.2;
    a.innerDiameter = 1.0;
    // Four sections, two frames and three font sizes make 24 pictures; the trace names the one
    // that fails.
    for (const Case& c : cases)
        for (const QSize frame : {QSize(520, 420), QSize(900, 700)})
            for (const int fontPixels : {12, 16, 24}) {
                SCOPED_TRACE(std::string(c.name) + " " + std::to_string(frame.width()) + " font " +
                             std::to_string(fontPixels));
                g_KeijyoYoko.page[0][0] = g_KeijyoYoko.page[0][1] = c.p;
                const shape::Figure f = shape::SectionFigure(g_KeijyoYoko, 0, 0, a);
                // Without dimensions the checks below would loop over nothing and pass.
                ASSERT_FALSE(f.dims.empty());
                ui::RecordingPaintDevice dev(frame);
                {
                    // The painter lives in its own block so that painting has ended before the
                    // records are read.
                    QPainter painter(&dev);
                    PaintSectionFigure(painter, QRect(QPoint(0, 0), frame), f, fontPixels);
                }
                std::vector<QLineF> lines;
                for (const ui::PaintRecord& r : dev.records()) {
                    if (r.kind == ui::PaintRecord::Kind::Line)
                        lines.emplace_back(r.p1(), r.p2());
                    // A polygon of n points adds n segments, the last one closing it.
                    if (r.kind == ui::PaintRecord::Kind::Polygon)
                        for (int i = 0; i < r.points.size(); ++i)
                            lines.emplace_back(r.points[i], r.points[(i + 1) % r.points.size()]);
                }
                const auto texts = dev.recordsOf(ui::PaintRecord::Kind::Text);
                ASSERT_EQ(texts.size(), f.dims.size());
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    const ui::PaintRecord& t = texts[i];
                    const std::string label = t.text.toStdString();
                    // The whole box, descent included, must lie in the frame, while crossings and
                    // overlaps are judged on the ink alone.
                    EXPECT_TRUE(QRectF(QPoint(0, 0), frame).contains(t.rect)) << label;
                    const QRectF ink = Ink(t);
                    for (const QLineF& l : lines)
                        EXPECT_FALSE(Crosses(l, ink))
                            << label << " crossed by " << l.x1() << "," << l.y1() << " " << l.x2() << "," << l.y2();
                    // Comparing with earlier texts alone tests a pair once: 4 texts give 6 pairs.
                    for (std::size_t j = 0; j < i; ++j)
                        EXPECT_FALSE(ink.intersects(Ink(texts[j]))) << label << " over " << texts[j].text.toStdString();
                }
            }
}

// The status line has one line: a narrow dialog is as wide as its longest help, here that of a
// button (the program's string table).
TEST(NarrowDialogs, ShowTheirLongestHelpWhole)
{
    ui::setStringTable(res::StringTable());
    CDlg_Keijyo_TateBlock blocks;
    blocks.m_blockCount = 1;
    CDlg_Keijyo_Point spans;
    CDlg_Tugite_S joints;
    for (CRecordDlg* d : std::initializer_list<CRecordDlg*>{&blocks, &spans, &joints}) {
        d->show();
        // Focus follows the active window, so the dialog is activated before a button takes the
        // focus.
        QApplication::setActiveWindow(d);
        for (int id : {1, 2, 1000}) {
            QPushButton* b = d->Button(id);
            if (!b)
                continue;
            b->setFocus();
            // Brings the status text in line with the newly focused button before it is read.
            d->StatusBar().Poll();
            const QString help = d->StatusBar().Text();
            ASSERT_FALSE(help.isEmpty()) << id;
            // Leaves a margin of 8 pixels: a help text 300 pixels wide needs a line wider than
            // 308.
            EXPECT_LT(QFontMetrics(d->StatusBar().font()).horizontalAdvance(help), d->StatusBar().width() - 8)
                << d->windowTitle().toStdString() << " " << id;
        }
        d->close();
    }
    ui::setStringTable({});
}

} // namespace
