// The window's store of figure images: a figure of many points placed many times, or painted
// again, draws its paths once per size, within a byte cap that gives up the least recently used.
#include "fuzz/HostileInputs.h"
#include "platform/text/Cp932.h"
#include "platform/ui/RecordingPaintDevice.h"
#include "tests/support/Bounded.h"
#include "tests/support/FileHelpers.h"
#include "viewer/markup/ReportDocument.h"
#include "viewer/render/DisplayList.h"
#include "viewer/render/FigureImages.h"
#include "viewer/render/PageLayout.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <sys/resource.h>

namespace {

using Kind = ui::PaintRecord::Kind;

// Images painted, and the most points any one record holds.
struct Painted {
    int images = 0;
    int mostPoints = 0;
};

Painted PaintOnce(const render::Page& page, QSize size, render::FigureImages* images)
{
    ui::RecordingPaintDevice dev(size);
    {
        QPainter p(&dev);
        render::PaintPage(p, page, QRectF(QPointF(0, 0), size), images);
    }
    Painted out;
    for (const ui::PaintRecord& r : dev.records()) {
        out.images += r.kind == Kind::Image;
        out.mostPoints = std::max(out.mostPoints, static_cast<int>(r.points.size()));
    }
    return out;
}

render::ReportLayout InlineCopies(const testsupport::TempFolder& dir, const std::string& dxf, int copies)
{
    EXPECT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), dxf));
    markup::Document doc = markup::Parse(
        markup::DecodeLines(text::Cp932("@Font;Text=" + hostile::Repeat("{@Grap=f.dxf;}", copies) + "\r\n")));
    doc.folder = dir.Path();
    return render::ReportLayout::Build(doc);
}

TEST(FigureImages, ManyCopiesOfAHeavyFigureDrawItsPathsOncePerSize)
{
    testsupport::TempFolder dir;
    const render::ReportLayout l = InlineCopies(dir, hostile::Dxf(hostile::Lwpolyline(30000, false)), 12);
    ASSERT_GE(l.PageCount(), 1);
    const render::Page& page = l.PageAt(0);
    ASSERT_EQ(page.items.figures.size(), 12u);
    ASSERT_GT(page.items.figures[0].figure->Points(), render::FigureImages::kMinPoints);

    render::FigureImages images;
    for (int pass = 0; pass < 2; ++pass) {
        const Painted p = PaintOnce(page, QSize(800, 1131), &images);
        EXPECT_EQ(images.Made(), 1) << "pass " << pass;
        EXPECT_EQ(p.images, 12) << "pass " << pass;
        EXPECT_LT(p.mostPoints, 100) << "no copy drawn from its paths, pass " << pass;
    }
    // Zoomed: once more, at the new size.
    EXPECT_EQ(PaintOnce(page, QSize(1600, 2262), &images).images, 12);
    PaintOnce(page, QSize(1600, 2262), &images);
    EXPECT_EQ(images.Made(), 2);
    EXPECT_LE(images.Bytes(), images.MaxBytes());

    // Printing and PDF are given no store: the paths.
    const Painted vectors = PaintOnce(page, QSize(800, 1131), nullptr);
    EXPECT_EQ(vectors.images, 0);
    EXPECT_GT(vectors.mostPoints, 100);
}

TEST(FigureImages, AFigureOfFewPointsIsDrawnFromItsPaths)
{
    testsupport::TempFolder dir;
    const render::ReportLayout l =
        InlineCopies(dir, hostile::Dxf("0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n"), 3);
    render::FigureImages images;
    EXPECT_EQ(PaintOnce(l.PageAt(0), QSize(800, 1131), &images).images, 0);
    EXPECT_EQ(images.Made(), 0);
    EXPECT_EQ(images.Bytes(), 0u);
}

TEST(FigureImages, TheByteCapHoldsTheLeastRecentlyUsedGoFirst)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), hostile::Dxf(hostile::Lwpolyline(30000, false))));
    const auto figure = render::DxfFigure::Load(dir.File("f.dxf"));
    ASSERT_TRUE(figure->IsValid());
    QImage screen(1200, 600, QImage::Format_ARGB32_Premultiplied);
    auto paint = [&](render::FigureImages& images, double width) {
        QPainter p(&screen);
        return images.Paint(p, figure, QRectF(10, 10, width, 500), 0, 0);
    };
    // Three sizes of about the same bytes, a cap that holds two.
    render::FigureImages measure;
    ASSERT_TRUE(paint(measure, 1000));
    render::FigureImages images(measure.Bytes() * 5 / 2);
    for (const double w : {1000.0, 998.0, 1000.0, 996.0}) {
        ASSERT_TRUE(paint(images, w));
        EXPECT_LE(images.Bytes(), images.MaxBytes()) << w;
    }
    EXPECT_EQ(images.Made(), 3);
    ASSERT_TRUE(paint(images, 1000)); // kept: used just before the third came
    EXPECT_EQ(images.Made(), 3);
    ASSERT_TRUE(paint(images, 998)); // given up for the third
    EXPECT_EQ(images.Made(), 4);
    EXPECT_LE(images.Bytes(), images.MaxBytes());

    // An image past what the store may hold is not made: the caller draws the paths.
    render::FigureImages tiny(1000);
    EXPECT_FALSE(paint(tiny, 1000));
    EXPECT_EQ(tiny.Made(), 0);
    EXPECT_EQ(tiny.Bytes(), 0u);
}

// Painted aside (the window), every figure's image is made on a worker thread, a figure of few
// points too: until it is ready the paint shows a placeholder and returns, and the widget is asked
// to paint again. An image too large to keep is made smaller rather than drawn from the paths.
TEST(FigureImages, PaintedAsideAFigureShowsAPlaceholderUntilAWorkerHasMadeItsImage)
{
    testsupport::TempFolder dir;
    // Points enough that the worker is still drawing when the test looks right after the paint.
    ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), hostile::ScatteredPolyline(19000)));
    const auto figure = render::DxfFigure::Load(dir.File("f.dxf"));
    ASSERT_TRUE(figure->IsValid());
    ASSERT_LT(figure->Points(), render::FigureImages::kMinPoints);
    QWidget widget;
    int updates = 0;
    struct Count : QObject {
        int& n;
        explicit Count(int& c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            n += e->type() == QEvent::MetaCall;
            return false;
        }
    } count(updates);
    widget.installEventFilter(&count);
    auto paint = [&](render::FigureImages& images, QSize size) {
        images.WaitUntil(std::chrono::steady_clock::now()); // no waiting
        ui::RecordingPaintDevice dev(size);
        {
            // Millimetres on the page, as a page is painted: the pen is a pixel wide.
            QPainter p(&dev);
            p.scale(4, 4);
            EXPECT_TRUE(images.Paint(p, figure, QRectF(QPointF(2, 2), QSizeF(size) * 0.2), 0, 0));
        }
        Painted out;
        for (const ui::PaintRecord& r : dev.records()) {
            out.images += r.kind == Kind::Image;
            out.mostPoints = std::max(out.mostPoints, static_cast<int>(r.points.size()));
        }
        return out;
    };
    render::FigureImages images;
    images.PaintAside(&widget);
    const Painted first = paint(images, QSize(800, 800));
    EXPECT_EQ(first.images, 0);
    EXPECT_LT(first.mostPoints, 10) << "a placeholder, not the figure's lines";
    EXPECT_EQ(images.Pending(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return images.Pending() == 0 && updates > 0; }, testsupport::kWaitForever));
    EXPECT_EQ(updates, 1) << "the widget is asked to paint again";
    const Painted second = paint(images, QSize(800, 800));
    EXPECT_EQ(second.images, 1);
    EXPECT_EQ(images.Made(), 1);

    // Far past the store's cap: made smaller, never drawn on the painting thread.
    render::FigureImages small(400 * 400 * 4);
    small.PaintAside(&widget);
    const Painted large = paint(small, QSize(1200, 1200));
    EXPECT_LT(large.mostPoints, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return small.Pending() == 0; }, testsupport::kWaitForever));
    EXPECT_EQ(paint(small, QSize(1200, 1200)).images, 1);
    EXPECT_LE(small.Bytes(), small.MaxBytes());
}

// Run by the test below in a process of its own, whose image workers have not started yet.
TEST(FigureImages, DISABLED_AnImageThatCannotBeMadeAsideIsSaidOnTheFigure)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), hostile::ScatteredPolyline(2000)));
    const auto figure = render::DxfFigure::Load(dir.File("f.dxf"));
    ASSERT_TRUE(figure->IsValid());
    QWidget widget;
    // The texts painted, the images painted.
    auto paint = [&](render::FigureImages& images, QSizeF box) {
        images.WaitUntil(std::chrono::steady_clock::now() + std::chrono::hours(1)); // the image made
        ui::RecordingPaintDevice dev(QSize(800, 800));
        {
            QPainter p(&dev);
            EXPECT_TRUE(images.Paint(p, figure, QRectF(QPointF(2, 2), box), 0, 0));
        }
        std::pair<QStringList, int> out;
        for (const ui::PaintRecord& r : dev.records()) {
            if (r.kind == Kind::Text)
                out.first << r.text;
            out.second += r.kind == Kind::Image;
        }
        return out;
    };
    const QString said = QStringLiteral("図を描くメモリーが足りません");
    {
        QImage scratch(200, 200, QImage::Format_ARGB32_Premultiplied); // (the fonts read)
        QPainter p(&scratch);
        render::PaintFigureMark(p, QRectF(0, 0, 100, 100), said);
    }
    render::FigureImages images;
    images.PaintAside(&widget);
    {
        // No thread can start to make it: the figure says so, and nothing waits for a worker.
        const testsupport::AddressSpaceHeld held(4 << 20);
        const auto [texts, pictures] = paint(images, QSizeF(300, 300));
        EXPECT_TRUE(texts.join("").contains(said)) << texts.join(" | ").toStdString();
        EXPECT_EQ(pictures, 0);
        EXPECT_EQ(images.Pending(), 0);
    }
    // With room again, it is made at the next paint.
    const auto [again, pictures] = paint(images, QSizeF(300, 300));
    EXPECT_FALSE(again.join("").contains(said));
    EXPECT_EQ(pictures, 1);

    // No memory for the image itself (larger than the address space): said, not a placeholder
    // for ever.
    render::FigureImages huge(std::size_t{64} << 30);
    huge.PaintAside(&widget);
    const auto [texts, none] = paint(huge, QSizeF(50000, 50000));
    EXPECT_TRUE(texts.join("").contains(said)) << texts.join(" | ").toStdString();
    EXPECT_EQ(none, 0);
}

TEST(FigureImages, AnImageThatCannotBeMadeAsideIsSaidOnTheFigure)
{
    if (!testsupport::AddressLimitWorks())
        GTEST_SKIP() << "the sanitizers reserve more address space than any limit";
    testsupport::ExpectOwnTestsPass("FigureImages.DISABLED_AnImageThatCannotBeMadeAsideIsSaidOnTheFigure",
                                    std::size_t{4} << 30, 60);
}

} // namespace

namespace {

// A figure's curves are flattened on the device, and its pen is as wide as on the page, whatever
// the figure's units: a circle one unit across, drawn 800 pixels wide, passes through its points at
// every angle, not along a few chords inside them, in a line a few pixels wide.
TEST(FigureImages, ACircleOfSmallUnitsIsRoundWhenDrawnLarge)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("c.dxf"), hostile::Dxf("0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n0.5\n")));
    const auto circle = render::DxfFigure::Load(dir.File("c.dxf"));
    ASSERT_TRUE(circle->IsValid());
    QImage image(820, 820, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.scale(4, 4);
        circle->Paint(p, QRectF(2.5, 2.5, 200, 200), 1, 1);
    }
    const QPointF centre(410, 410);
    for (int degrees = 0; degrees < 360; degrees += 15) {
        const double a = degrees * 3.14159265358979 / 180;
        const QPoint at = (centre + QPointF(std::cos(a), std::sin(a)) * 400).toPoint();
        int ink = 0;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                ink = std::max(ink, qAlpha(image.pixel(at + QPoint(dx, dy))));
        EXPECT_GT(ink, 0) << "no line within 2 pixels of the circle at " << degrees << " degrees";
        for (const double off : {-12.0, 12.0}) {
            const QPoint aside = (centre + QPointF(std::cos(a), std::sin(a)) * (400 + off)).toPoint();
            EXPECT_EQ(qAlpha(image.pixel(aside)), 0) << "ink " << off << " pixels off the circle at " << degrees << " degrees";
        }
    }
}

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Images being made of figures the reader has left are given up, their workers stopped within a
// piece: a figure asked for next is made at once, not after them.
TEST(FigureImages, FiguresLeftBehindAreNoLongerDrawn)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("big.dxf"), hostile::ScatteredPolyline(300000)));
    ASSERT_TRUE(testsupport::WriteFile(dir.File("small.dxf"), hostile::Dxf("0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n")));
    const auto big = render::DxfFigure::Load(dir.File("big.dxf"));
    const auto small = render::DxfFigure::Load(dir.File("small.dxf"));
    ASSERT_TRUE(big->IsValid() && small->IsValid());
    auto paint = [](render::FigureImages& images, const std::shared_ptr<const render::DxfFigure>& f, double width) {
        images.WaitUntil(std::chrono::steady_clock::now());
        QImage screen(1000, 1000, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&screen);
        p.scale(4, 4);
        return images.Paint(p, f, QRectF(2, 2, width, width), 0, 0);
    };
    // What drawing the large figure whole takes.
    double cpu = CpuSeconds();
    render::FigureImages whole;
    ASSERT_TRUE(paint(whole, big, 200));
    const double full = CpuSeconds() - cpu;

    QWidget widget;
    render::FigureImages images;
    images.PaintAside(&widget);
    // Both workers on the large figure, at two sizes.
    ASSERT_TRUE(paint(images, big, 200));
    ASSERT_TRUE(paint(images, big, 199));
    cpu = CpuSeconds();
    images.KeepMakingOnly({small.get()});
    EXPECT_EQ(images.Pending(), 0) << "given up";
    ASSERT_TRUE(paint(images, small, 50));
    ASSERT_TRUE(QTest::qWaitFor([&] { return images.Pending() == 0; }, testsupport::kWaitForever));
    const double after = CpuSeconds() - cpu;
    EXPECT_LT(after, full / 4) << after << " s of CPU until the figure asked for next was made; " << full
                               << " s to draw the one left";
}

} // namespace
