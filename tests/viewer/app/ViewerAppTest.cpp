// The viewer program: its window, the close handshake and the PDF mode without a display.
#include "fuzz/HostileInputs.h"
#include "platform/text/Cp932.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/ScreenFit.h"
#include "tests/support/Bounded.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/ProgramOutput.h"
#include "tests/support/Waypoints.h"
#include "tests/viewer/app/ChapterReport.h"
#include "viewer/close/CloseHandshake.h"
#include "viewer/app/ViewerWindow.h"
#include "viewer/markup/ReportDocument.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTranslator>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QTest>

#include <QFileInfo>

#include <filesystem>
#include <future>
#include <new>
#include <optional>
#include <stdexcept>
#include <tuple>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using testsupport::Chapters;

render::ReportLayout ChapterLayout()
{
    return render::ReportLayout::Build(markup::Parse(markup::DecodeLines(text::Cp932(Chapters()))));
}

int IndexOf(const zelva::ViewerWindow& w, int printed)
{
    for (int i = 0; i < w.PageCount(); ++i)
        if (w.PageAt(i).number == printed)
            return i;
    return -1;
}

// Until the window's zoom and sizes have settled: a turn of the event loop changes none of them.
// (The window fits its pages to its width a turn after its view's width changed, and again when a
// scroll bar comes or goes.)
void WaitSettled(zelva::ViewerWindow& w)
{
    const auto state = [&] { return std::make_tuple(w.View()->Zoom(), w.View()->size(), w.View()->parentWidget()->size()); };
    for (auto before = state();; before = state()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (state() == before)
            return;
    }
}

// Until the pages fit the width of a window that fits them: they fill its view but for its margins.
void WaitFitted(zelva::ViewerWindow& w)
{
    QWidget* viewport = w.View()->parentWidget();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const int margins = viewport->width() - w.View()->width();
            return margins >= 0 && margins <= 8;
        },
        testsupport::kWaitForever));
    WaitSettled(w);
}

// A shown window of the chapter report at a size that shows about one page.
struct Shown {
    // A window as at a first start (no size, zoom or panels kept by an earlier test's window),
    // unless the one shown before is to be remembered.
    static bool Forget(bool keepSaved)
    {
        if (!keepSaved) {
            QSettings settings("Kd4", "zelva");
            for (const char* key : {"geometry", "window", "state", "zoom", "fitWidth"})
                settings.remove(key);
        }
        return true;
    }
    bool fresh;
    zelva::ViewerWindow w;
    explicit Shown(zelva::ViewerOptions o = {}, bool keepSaved = false)
        : fresh(Forget(keepSaved)), w(ChapterLayout(), "/tmp/QVX-x/Kd4Tmp.out", std::move(o))
    {
        w.resize(900, 900);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (keepSaved)
            WaitSettled(w); // at the zoom remembered
        else
            WaitFitted(w); // the fit to the window's width, as at a first start
    }
    QWidget* Viewport() { return w.View()->parentWidget(); }
    void Wheel(int steps, Qt::KeyboardModifiers mods = {})
    {
        const QPointF at(200, 200);
        for (int i = 0; i < std::abs(steps); ++i) {
            QWheelEvent e(at, Viewport()->mapToGlobal(at), QPoint(), QPoint(0, steps < 0 ? -120 : 120), Qt::NoButton,
                          mods, Qt::NoScrollPhase, false);
            QApplication::sendEvent(Viewport(), &e);
        }
    }
};

// Prints into a PDF file as the print dialog sets the printer up, and waits for the printing aside
// to end: true when it printed whole.
bool PrintToFile(zelva::ViewerWindow& w, const QString& pdf, const std::function<void(QPrinter&)>& set = {})
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    printer->setFullPage(true);
    printer->setPageSize(QPageSize(QPageSize::A4));
    if (set)
        set(*printer);
    w.PrintTo(std::move(printer));
    return QTest::qWaitFor([&] { return !w.Busy(); }, testsupport::kWaitForever) && w.TaskWhole();
}

// Where a text run lies in the view (view pixels, top and bottom).
std::pair<double, double> RunInView(const zelva::PageView& v, int page, const render::TextRun& r)
{
    return {v.ToView(page, QPointF(r.at.x(), r.at.y() - 0.88 * r.em)).y(), v.ToView(page, QPointF(r.at.x(), r.at.y() + 0.12 * r.em)).y()};
}

TEST(ViewerWindow, PageKeysReadOnAScreenfulAtATimeAndHomeAndEndGoToPageTops)
{
    Shown s;
    auto& w = s.w;
    ASSERT_EQ(w.PageCount(), 62);
    ASSERT_EQ(IndexOf(w, 1), 2) << "two contents pages come first";
    EXPECT_EQ(w.CurrentPage(), 0);
    QScrollBar* bar = w.findChild<QScrollArea*>()->verticalScrollBar();
    const int view = w.findChild<QScrollArea*>()->viewport()->height();
    const int page = IndexOf(w, 7);
    w.ZoomIn();
    w.ZoomIn();
    ASSERT_TRUE(w.ShowPrintedPage(7));
    const QRect rect = w.View()->PageRect(page);
    ASSERT_GT(rect.height(), view + view / 4) << "a page taller than the view";

    // Every line of the page is whole in some view on the way down; the views overlap by a line.
    const auto& runs = w.PageAt(page).items.texts;
    std::vector<bool> seen(runs.size(), false);
    auto look = [&] {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const auto [top, bottom] = RunInView(*w.View(), page, runs[i]);
            seen[i] = seen[i] || (top >= bar->value() && bottom <= bar->value() + view);
        }
    };
    look();
    for (int press = 0; bar->value() + view < rect.bottom(); ++press) {
        ASSERT_LT(press, 10);
        const int before = bar->value();
        QTest::keyClick(&w, press % 2 ? Qt::Key_Space : Qt::Key_PageDown);
        const int step = bar->value() - before;
        EXPECT_GT(step, view * 9 / 10) << "about a screenful";
        EXPECT_LE(step, view - w.View()->Zoom() * 3.9 * 96 / 25.4) << "less a line";
        look();
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0) << "no line skipped";
    const int down = bar->value();
    QTest::keyClick(&w, Qt::Key_PageDown);
    QTest::keyClick(&w, Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), down) << "PageUp goes back the same way";
    QTest::keyClick(&w, Qt::Key_PageDown);
    QTest::keyClick(&w, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(bar->value(), down);

    QTest::keyClick(&w, Qt::Key_End);
    EXPECT_EQ(w.CurrentPage(), 61);
    EXPECT_LE(bar->value(), w.View()->PageRect(61).top()) << "the last page from its top";
    QTest::keyClick(&w, Qt::Key_PageDown);
    QTest::keyClick(&w, Qt::Key_PageDown);
    EXPECT_EQ(w.CurrentPage(), 61) << "stays on the last page";
    QTest::keyClick(&w, Qt::Key_Home);
    EXPECT_EQ(w.CurrentPage(), 0);
    EXPECT_LE(bar->value(), w.View()->PageRect(0).top());

    s.Wheel(-40);
    EXPECT_GE(w.CurrentPage(), 2) << "the wheel scrolls on through the pages";
    s.Wheel(40);
    EXPECT_EQ(w.CurrentPage(), 0);

    const double zoom = w.View()->Zoom();
    s.Wheel(-2, Qt::ControlModifier);
    EXPECT_NEAR(w.View()->Zoom(), zoom / 1.25 / 1.25, 1e-9) << "Ctrl+wheel zooms";
    EXPECT_EQ(w.CurrentPage(), 0) << "and does not scroll";
    QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(w.View()->Zoom(), zoom / 1.25 / 1.25 / 1.25, 1e-9);
}

TEST(ViewerWindow, FitWidthFollowsTheWindowAndTheZoomIsRemembered)
{
    {
        Shown s;
        s.w.FitWidth();
        const double fit = s.w.View()->Zoom();
        s.w.resize(1300, 900);
        WaitFitted(s.w);
        EXPECT_GT(s.w.View()->Zoom(), fit) << "a wider window, larger pages";
        EXPECT_LE(s.w.View()->width(), s.Viewport()->width()) << "no sideways scrolling";
        s.w.ZoomIn();
        s.w.ZoomIn();
        s.w.resize(700, 560);
        WaitSettled(s.w);
        s.w.close();
    }
    Shown again({}, true);
    EXPECT_EQ(again.w.size(), QSize(900, 900)) << "the test's own size";
    zelva::ViewerWindow third(ChapterLayout(), "x.out");
    EXPECT_EQ(third.size(), QSize(700, 560)) << "the size of the window closed last";
    EXPECT_GT(third.View()->Zoom(), 1.0) << "its zoom, not fitted";
    third.FitWidth();
    third.close();
}

TEST(ViewerWindow, ContentsEntriesAndTheOutlineLeadToTheirPages)
{
    Shown s;
    auto& w = s.w;
    const render::Page& contents = w.PageAt(0);
    ASSERT_GE(contents.links.size(), 30u);
    const render::PageLink& link = contents.links[24]; // 章 25
    EXPECT_EQ(link.number, 25);
    QScrollBar* bar = w.findChild<QScrollArea*>()->verticalScrollBar();
    // The heading itself at the top of the view.
    auto headingAtTop = [&](int page, const QString& heading) {
        for (const render::TextRun& r : w.PageAt(page).items.texts)
            if (r.text == heading) {
                const auto [top, bottom] = RunInView(*w.View(), page, r);
                return top >= bar->value() && top - bar->value() < 0.4 * (bottom - top);
            }
        return false;
    };
    QTest::mouseClick(w.View(), Qt::LeftButton, {}, w.View()->ToView(0, link.area.center()).toPoint());
    EXPECT_EQ(w.CurrentPage(), IndexOf(w, 25));
    EXPECT_TRUE(headingAtTop(IndexOf(w, 25), "25. 章 25"));
    QTest::mouseClick(w.View(), Qt::LeftButton, {}, w.View()->ToView(0, QPointF(5, 5)).toPoint());
    EXPECT_EQ(w.CurrentPage(), IndexOf(w, 25)) << "elsewhere a click leads nowhere";

    auto* outline = w.findChild<QTreeWidget*>();
    ASSERT_TRUE(outline);
    ASSERT_EQ(outline->topLevelItemCount(), 60);
    QTreeWidgetItem* item = outline->topLevelItem(51);
    EXPECT_EQ(item->text(0), "52. 章 52");
    EXPECT_EQ(item->text(1), "52");
    outline->scrollToItem(item);
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualItemRect(item).center());
    EXPECT_EQ(w.CurrentPage(), IndexOf(w, 52));
    EXPECT_TRUE(headingAtTop(IndexOf(w, 52), "52. 章 52"));

    // Headings in the middle of their pages.
    std::string doc = "@Contents_Begin;\r\n@Head=目次;\r\n@Contents_End;\r\n";
    for (int c = 1; c <= 6; ++c) {
        doc += "@Title;Section=1;Text=章 " + std::to_string(c) + ";\r\n";
        for (int i = 0; i < 45; ++i)
            doc += "行\r\n";
        doc += "@Title;Section=2;Text=節 " + std::to_string(c) + ";\r\n本文\r\n";
    }
    zelva::ViewerWindow mid(render::ReportLayout::Build(markup::Parse(markup::DecodeLines(text::Cp932(doc)))), "m.out");
    mid.resize(900, 700);
    mid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mid));
    WaitSettled(mid);
    bar = mid.findChild<QScrollArea*>()->verticalScrollBar();
    const render::PageLink& sub = mid.PageAt(0).links.at(5); // 節 3
    QTest::mouseClick(mid.View(), Qt::LeftButton, {}, mid.View()->ToView(0, sub.area.center()).toPoint());
    const int page = mid.CurrentPage();
    EXPECT_EQ(mid.PageAt(page).number, sub.number);
    bool found = false;
    for (const render::TextRun& r : mid.PageAt(page).items.texts)
        if (r.text == "3.1 節 3") {
            found = true;
            const auto [top, bottom] = RunInView(*mid.View(), page, r);
            EXPECT_GE(top, bar->value());
            EXPECT_LT(top - bar->value(), 0.4 * (bottom - top)) << "the heading at the top, not its page";
        }
    EXPECT_TRUE(found);
}

TEST(ViewerWindow, FindShowsTheHitAcrossPagesInJapanese)
{
    Shown s;
    auto& w = s.w;
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    auto* find = w.findChild<QLineEdit*>("findText");
    ASSERT_TRUE(find);
    EXPECT_TRUE(find->isVisible());
    EXPECT_TRUE(find->hasFocus());
    find->setText(QStringLiteral("圧密沈下量"));
    QTest::keyClick(find, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Busy(); }, testsupport::kWaitForever)) << "searched aside";
    const int page40 = IndexOf(w, 40);
    EXPECT_EQ(w.CurrentPage(), page40);
    ASSERT_EQ(w.View()->Hits().size(), 2u);
    ASSERT_EQ(w.View()->CurrentHit(), 0);
    const zelva::FindHit hit = w.View()->Hits()[0];
    EXPECT_EQ(hit.page, page40);
    // The hit is in the window and marked.
    const QPoint at = w.View()->mapTo(s.Viewport(), w.View()->ToView(hit.page, hit.area.center()).toPoint());
    ASSERT_TRUE(s.Viewport()->rect().contains(at));
    const QImage shot = s.Viewport()->grab().toImage();
    const QColor mark = shot.pixelColor(at.x(), at.y() + 1);
    EXPECT_GT(mark.red(), mark.blue() + 60) << "orange over the text";

    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(w.CurrentPage(), IndexOf(w, 45));
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(w.CurrentPage(), page40) << "round to the first";
    QTest::keyClick(&w, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(w.CurrentPage(), IndexOf(w, 45));

    find->setText(QStringLiteral("ない言葉"));
    QTest::keyClick(find, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Busy(); }, testsupport::kWaitForever));
    EXPECT_TRUE(w.View()->Hits().empty());
    EXPECT_EQ(w.CurrentPage(), IndexOf(w, 45)) << "nothing found, nothing moves";
}

TEST(ViewerWindow, FindSearchesTheTextsOfFiguresToo)
{
    testsupport::TempFolder dir;
    // A drawing with two labels, one of them turned upright.
    ASSERT_TRUE(testsupport::WriteFile(
        dir.File("s.dxf"), text::Cp932("0\nSECTION\n2\nHEADER\n9\n$DWGCODEPAGE\n3\nANSI_932\n0\nENDSEC\n"
                                       "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n160\n21\n100\n"
                                       "0\nTEXT\n8\n0\n10\n20\n20\n80\n30\n0\n40\n6\n1\n沈下量図\n50\n0\n72\n0\n11\n20\n21\n80\n31\n0\n73\n0\n"
                                       "0\nTEXT\n8\n0\n10\n140\n20\n10\n30\n0\n40\n5\n1\n最終沈下量(cm)\n50\n90\n72\n0\n11\n140\n21\n10\n31\n0\n73\n0\n"
                                       "0\nENDSEC\n0\nEOF\n")));
    markup::Document doc = markup::Parse(markup::DecodeLines(text::Cp932(
        "@Title;Section=1;Text=沈下量;\r\n本文の沈下量\r\n"
        "@Grap=s.dxf;LeftMargin=0;Width=30.0;Align=left;Valign=top;NextPos=0\r\n")));
    doc.folder = dir.Path();
    zelva::ViewerWindow w(render::ReportLayout::Build(doc), "f.out");
    w.resize(900, 900);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_EQ(w.PageAt(0).items.figures.size(), 1u);
    const QRectF figure = w.PageAt(0).items.figures[0].box;
    ASSERT_TRUE(w.PageAt(0).items.figures[0].figure->IsValid()) << w.PageAt(0).items.figures[0].figure->Error().toStdString();
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    auto* find = w.findChild<QLineEdit*>("findText");
    find->setText(QStringLiteral("沈下量"));
    QTest::keyClick(find, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Busy(); }, testsupport::kWaitForever));
    const std::vector<zelva::FindHit> hits = w.View()->Hits();
    ASSERT_EQ(hits.size(), 4u) << "the heading, the line and both labels";
    int inFigure = 0;
    for (const zelva::FindHit& h : hits)
        if (figure.adjusted(-1, -1, 1, 1).contains(h.area)) {
            ++inFigure;
            EXPECT_GT(h.area.width(), 0.5);
            EXPECT_GT(h.area.height(), 0.5);
        }
    EXPECT_EQ(inFigure, 2);
    // The upright label's hit is taller than wide, and marked where it stands.
    const auto upright = std::find_if(hits.begin(), hits.end(), [](const zelva::FindHit& h) { return h.area.height() > 2 * h.area.width(); });
    ASSERT_NE(upright, hits.end());
    for (int press = 0; press < 4 && w.View()->CurrentHit() != upright - hits.begin(); ++press)
        QTest::keyClick(&w, Qt::Key_F3);
    ASSERT_EQ(w.View()->CurrentHit(), upright - hits.begin());
    QWidget* viewport = w.View()->parentWidget();
    const QPoint at = w.View()->mapTo(viewport, w.View()->ToView(0, upright->area.center()).toPoint());
    ASSERT_TRUE(viewport->rect().contains(at));
    const QColor mark = viewport->grab().toImage().pixelColor(at);
    EXPECT_GT(mark.red(), mark.blue() + 60) << "marked";
}

TEST(ViewerWindow, ThePrintRangeIsInPrintedPageNumbers)
{
    Shown s;
    auto& w = s.w;
    auto numbers = [&](const std::vector<int>& pages) {
        std::vector<int> out;
        for (int i : pages)
            out.push_back(w.PageAt(i).number);
        return out;
    };
    EXPECT_EQ(numbers(w.PagesInRange(40, 41)), (std::vector<int>{40, 41}));
    EXPECT_EQ(numbers(w.PagesInRange(1, 2)), (std::vector<int>{1, 2})) << "a range counts alike from the first page";
    EXPECT_EQ(numbers(w.PagesInRange(59, 99)), (std::vector<int>{59, 60}));

    testsupport::TempFolder dir;
    const QString pdf = QString::fromStdString(dir.File("range.pdf").string());
    ASSERT_TRUE(PrintToFile(w, pdf, [](QPrinter& printer) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(40, 41);
    }));
    const std::optional<std::string> text = testsupport::ProgramOutput("pdftotext", {pdf.toStdString(), "-"});
    ASSERT_TRUE(text);
    const QString printed = QString::fromStdString(*text);
    EXPECT_TRUE(printed.contains("- 40 -") && printed.contains("- 41 -")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("- 38 -") || printed.contains("- 39 -") || printed.contains("- 42 -"));
    EXPECT_EQ(printed.count(QChar('\f')), 2) << "two pages";

    // Printing to a file suggests the report's name in its project folder, as PDF 出力 does.
    zelva::ViewerWindow named(ChapterLayout(), "/tmp/QVX-1/Kd4Tmp.out", {"樋門 A 計算書", "/home/u/projects"});
    EXPECT_EQ(named.SuggestedPdf(), "/home/u/projects/樋門 A 計算書.pdf");
    EXPECT_EQ(zelva::ViewerWindow(ChapterLayout(), "/tmp/QVX-1/Kd4Tmp.out").SuggestedPdf(), "/tmp/QVX-1/Kd4Tmp.pdf");
    QString offered;
    bool listOfPages = true;
    QString rangeNote;
    QTimer::singleShot(300, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            if (auto* file = dialog->findChild<QLineEdit*>("filename"))
                offered = file->text();
            // A list of pages ("1-3,7"), which the printing does not take, is not offered.
            auto* pages = dialog->findChild<QWidget*>("pagesRadioButton");
            listOfPages = pages && !pages->isHidden();
            if (auto* note = dialog->findChild<QLabel*>("rangeNote"))
                rangeNote = note->isHidden() ? QString() : note->text(); // under the dialog's options
            dialog->close();
        }
    });
    named.Print();
    EXPECT_EQ(offered, "/home/u/projects/樋門 A 計算書.pdf");
    EXPECT_FALSE(listOfPages);
    EXPECT_TRUE(rangeNote.contains(QStringLiteral("目次のページは含みません"))) << "the dialog says which pages a range counts";
}

// The print dialog speaks Japanese throughout, its double-sided choices too (which Qt's own
// catalogue knows only by their former names).
TEST(ViewerWindow, ThePrintDialogSpeaksJapanese)
{
    QTranslator* translator = ui::installJapaneseQtTranslations();
    ASSERT_NE(translator, nullptr) << "Qt's Japanese translations are not installed";
    zelva::ViewerWindow w(ChapterLayout(), "/tmp/QVX-1/Kd4Tmp.out");
    QStringList texts;
    QTimer::singleShot(300, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            for (const QGroupBox* g : dialog->findChildren<QGroupBox*>())
                texts << g->title();
            for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                texts << b->text();
            for (const QLabel* l : dialog->findChildren<QLabel*>())
                texts << l->text();
            dialog->close();
        }
    });
    w.Print();
    QCoreApplication::removeTranslator(translator);
    delete translator;
    for (const char* english : {"Double Sided Printing", "Off", "Long side binding", "Short side binding"})
        EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english << " in " << texts.join(" | ").toStdString();
    for (const char* japanese : {"両面印刷", "長辺綴じ", "短辺綴じ"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(japanese))) << japanese << " not in " << texts.join(" | ").toStdString();
}

// What the print dialog sets is what comes out, in a file as on a printer: the copies, collated
// or not, the reverse order, and each page in its own orientation on the paper.
TEST(ViewerWindow, PrintingHonoursCopiesOrderAndEachPagesOrientation)
{
    const std::string doc = "@Font;Text=一\r\n@Page;Orientation=2;\r\n@f;\r\n@Font;Text=二\r\n"
                            "@Page;Orientation=1;\r\n@f;\r\n@Font;Text=三\r\n";
    zelva::ViewerWindow w(render::ReportLayout::Build(markup::Parse(markup::DecodeLines(text::Cp932(doc)))), "p.out");
    ASSERT_EQ(w.PageCount(), 3);
    ASSERT_GT(w.PageAt(1).geometry.size.width(), w.PageAt(1).geometry.size.height()) << "page 2 lies";
    testsupport::TempFolder dir;
    const QString pdf = QString::fromStdString(dir.File("p.pdf").string());
    auto run = [](const std::string& program, const std::vector<std::string>& args) {
        const std::optional<std::string> out = testsupport::ProgramOutput(program, args);
        EXPECT_TRUE(out) << program;
        return QString::fromStdString(out.value_or(""));
    };
    struct Case {
        int copies;
        bool collate;
        bool reverse;
        const char* pages; // the first character of each sheet
    };
    for (const Case& c : {Case{1, true, false, "一二三"}, Case{2, true, true, "三二一三二一"}, Case{2, false, false, "一一二二三三"},
                          Case{1, true, true, "三二一"}}) {
        SCOPED_TRACE(std::string(c.pages));
        ASSERT_TRUE(PrintToFile(w, pdf, [&](QPrinter& printer) {
            printer.setCopyCount(c.copies);
            printer.setCollateCopies(c.collate);
            printer.setPageOrder(c.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        }));
        QString sheets;
        for (const QString& page : run("pdftotext", {pdf.toStdString(), "-"}).split(QChar('\f'), Qt::SkipEmptyParts))
            if (!page.trimmed().isEmpty())
                sheets += page.trimmed().front();
        EXPECT_EQ(sheets.toStdString(), c.pages);
        // Every sheet whose page lies is a landscape sheet.
        const QString info = run("pdfinfo", {"-f", "1", "-l", "9", pdf.toStdString()});
        int portrait = 0, landscape = 0;
        const QRegularExpression size(QStringLiteral("size: +([0-9.]+) x ([0-9.]+)"));
        for (auto m = size.globalMatch(info); m.hasNext();) {
            const QRegularExpressionMatch page = m.next();
            (page.captured(1).toDouble() > page.captured(2).toDouble() ? landscape : portrait) += 1;
        }
        EXPECT_EQ(landscape, QString::fromUtf8(c.pages).count(QStringLiteral("二"))) << info.toStdString();
        EXPECT_EQ(portrait + landscape, QString::fromUtf8(c.pages).size()) << info.toStdString();
    }
}

// Greyscale, chosen in the print dialog, holds for a print into a file: its pages are grey, their
// texts still texts; in colour the colours stay.
TEST(ViewerWindow, PrintingIntoAFileInGreyscalePrintsGrey)
{
    const std::string doc = "@Font;Text={@BColor=yellow;@Underline=single;黄色の地}と{@BColor=red;赤い地}\r\n";
    zelva::ViewerWindow w(render::ReportLayout::Build(markup::Parse(markup::DecodeLines(text::Cp932(doc)))), "g.out");
    testsupport::TempFolder dir;
    const QString pdf = QString::fromStdString(dir.File("g.pdf").string());
    for (const bool grey : {false, true}) {
        SCOPED_TRACE(grey ? "greyscale" : "colour");
        ASSERT_TRUE(PrintToFile(w, pdf, [&](QPrinter& printer) {
            printer.setColorMode(grey ? QPrinter::GrayScale : QPrinter::Color);
        }));
        ASSERT_TRUE(testsupport::ProgramOutput(
            "pdftoppm", {"-png", "-r", "40", "-singlefile", pdf.toStdString(), dir.File("page").string()}));
        const QImage page(QString::fromStdString(dir.File("page.png").string()));
        ASSERT_FALSE(page.isNull());
        int coloured = 0, dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb c = page.pixel(x, y);
                coloured += std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 2;
                dark += qGray(c) < 160;
            }
        EXPECT_EQ(coloured > 0, !grey) << coloured << " coloured pixels";
        EXPECT_GT(dark, 20) << "the text is printed";
        const std::optional<std::string> text = testsupport::ProgramOutput("pdftotext", {pdf.toStdString(), "-"});
        ASSERT_TRUE(text);
        EXPECT_NE(text->find("赤い地"), std::string::npos) << *text;
    }
}

TEST(ViewerWindow, TheFirstWindowFitsTheScreen)
{
    QSettings("Kd4", "zelva").remove("geometry");
    QSettings("Kd4", "zelva").remove("window");
    zelva::ViewerWindow w(ChapterLayout(), "x.out");
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(w.frameGeometry())) << w.frameGeometry().height() << " in " << screen.height();
    EXPECT_GT(w.height(), screen.height() / 2);
}

// A size saved on a larger screen, or a place off this one, comes back inside the screen; a size
// that fits comes back as it was, also when it was saved on a screen of another width (where Qt
// gives the saved geometry up).
TEST(ViewerWindow, ARestoredWindowFitsTheScreenItOpensOn)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        QRect saved;
        bool widerScreen; // saved on a screen twice as wide
    };
    const QRect fits(screen.left() + 50, screen.top() + 60, 500, 400);
    for (const Case& c : {Case{"larger than the screen", QRect(screen.left() + 239, screen.top() + 70, screen.width() * 9 / 8,
                                                               screen.height() * 5 / 4), false},
                          Case{"below its foot", QRect(screen.left() + 100, screen.bottom() - 200, 600, 500), false},
                          Case{"fits", fits, false}, Case{"fits, saved on a wider screen", fits, true},
                          Case{"larger, saved on a wider screen",
                               QRect(screen.left() + 900, screen.top() + 70, screen.width() * 3 / 2, screen.height() * 5 / 4), true}}) {
        SCOPED_TRACE(c.what);
        {
            zelva::ViewerWindow before(ChapterLayout(), "x.out");
            before.setGeometry(c.saved);
            before.close(); // saves it
        }
        if (c.widerScreen) {
            // The screen's width as saved beside the geometry (Qt's own layout of it).
            QSettings settings("Kd4", "zelva");
            QByteArray geometry = settings.value("geometry").toByteArray();
            ASSERT_GE(geometry.size(), 50);
            const quint32 wide = static_cast<quint32>(QGuiApplication::primaryScreen()->geometry().width() * 2);
            for (int i = 0; i < 4; ++i)
                geometry[46 + i] = static_cast<char>((wide >> (24 - 8 * i)) & 0xFF);
            settings.setValue("geometry", geometry);
            zelva::ViewerWindow probe(ChapterLayout(), "x.out");
            ASSERT_FALSE(probe.restoreGeometry(geometry)) << "Qt gives it up";
        }
        zelva::ViewerWindow w(ChapterLayout(), "x.out");
        EXPECT_TRUE(screen.contains(w.geometry())) << w.geometry().x() << "," << w.geometry().y() << " "
                                                    << w.geometry().width() << "x" << w.geometry().height();
        EXPECT_GE(w.geometry().top() - screen.top(), 20) << "room for the title bar";
        const QMargins frame = ui::kFrameRoom;
        if (screen.contains(c.saved + frame)) {
            EXPECT_EQ(w.geometry(), c.saved) << "a window that fits stays as it was";
        } else if (c.saved.width() <= screen.width() - frame.left() - frame.right() &&
                   c.saved.height() <= screen.height() - frame.top() - frame.bottom()) {
            EXPECT_EQ(w.size(), c.saved.size()) << "moved in, its size kept";
        } else {
            EXPECT_GT(w.width(), screen.width() * 9 / 10) << "as wide as the screen allows, not the first window's size";
        }
        w.close();
    }
    QSettings("Kd4", "zelva").remove("geometry");
    QSettings("Kd4", "zelva").remove("window");
}

// A heading near the foot of its page, reached from the contents: the view shows that page's foot
// and the next page's top. The page box names the page that takes the most of the view; next page
// goes on from the page at the top of the view, so the rest of the next page is not passed over.
TEST(ViewerWindow, ThePageBoxAndThePageKeysFollowWhatTheViewShows)
{
    std::string doc = "@Contents_Begin;\r\n@Head=目次;\r\n@Contents_End;\r\n";
    for (int c = 1; c <= 4; ++c) {
        doc += "@Title;Section=1;Text=章 " + std::to_string(c) + ";\r\n";
        for (int i = 0; i < 58; ++i)
            doc += "行\r\n";
        doc += "@Title;Section=2;Text=節 " + std::to_string(c) + ";\r\n";
        for (int i = 0; i < 40; ++i)
            doc += "表の行 " + std::to_string(i) + "\r\n";
        doc += "@f;\r\n";
    }
    zelva::ViewerWindow w(render::ReportLayout::Build(markup::Parse(markup::DecodeLines(text::Cp932(doc)))), "m.out");
    w.resize(900, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    WaitSettled(w);
    QScrollBar* bar = w.findChild<QScrollArea*>()->verticalScrollBar();
    auto* box = w.findChild<QLineEdit*>("pageBox");
    const int view = w.findChild<QScrollArea*>()->viewport()->height();
    const render::PageLink& link = w.PageAt(0).links.at(3); // 節 2
    ASSERT_GT(link.top, 297 * 0.8) << "the heading stands near its page's foot";
    const int page = IndexOf(w, link.number);
    QTest::mouseClick(w.View(), Qt::LeftButton, {}, w.View()->ToView(0, link.area.center()).toPoint());
    ASSERT_EQ(w.TopPage(), page);
    const QRect next = w.View()->PageRect(page + 1);
    ASSERT_GT(bar->value() + view - next.top(), view / 2) << "the next page takes most of the view";
    EXPECT_EQ(w.CurrentPage(), page + 1);
    EXPECT_EQ(box->text(), QString::number(link.number + 1));
    w.NextPage();
    EXPECT_EQ(bar->value(), next.top() - 6) << "the top of the page under the heading, not the one after it";
    w.PreviousPage();
    EXPECT_EQ(bar->value(), w.View()->PageRect(page).top() - 6);

    // A third of a page's foot over two thirds of the next: the box names the next.
    w.ShowPage(page);
    bar->setValue(next.top() - view / 3);
    EXPECT_EQ(box->text(), QString::number(link.number + 1));
    bar->setValue(next.top() - view * 2 / 3);
    EXPECT_EQ(box->text(), QString::number(link.number));
}

TEST(ViewerWindow, ThePageBoxTakesPrintedNumbers)
{
    Shown s;
    auto& w = s.w;
    auto* box = w.findChild<QLineEdit*>("pageBox");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "目次 1");
    struct Case {
        const char* typed;
        int printed; // 0: a contents page, given by `index`
        int index;
        const char* shown;
    };
    for (const Case& c : {Case{"40", 40, 0, "40"}, Case{"1", 1, 0, "1"}, Case{"目次 2", 0, 1, "目次 2"},
                          Case{"60", 60, 0, "60"}, Case{"61", 60, 0, "60"}, Case{"abc", 60, 0, "60"},
                          Case{"目次", 0, 0, "目次 1"}}) {
        box->setFocus();
        box->setText(QString::fromUtf8(c.typed)); // typed: QTest types ASCII only
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(w.CurrentPage(), c.printed ? IndexOf(w, c.printed) : c.index) << c.typed;
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown)) << c.typed;
    }
    QTest::keyClick(&w, Qt::Key_PageDown);
    EXPECT_EQ(box->text(), "目次 2") << "the box follows the pages";
}

// The page box as a Japanese input method fills it: "目次" given by the method and the rest typed,
// the whole given at once, or in full-width characters as the method gives them when it is on.
// Given while the layout runs, the view goes there once the layout is done (the contents pages come
// last); given afterwards, at once. QTest types Latin-1 only: the rest comes as the method commits
// it.
TEST(ViewerWindow, ThePageBoxTakesWhatAnInputMethodGivesDuringTheLayoutAndAfter)
{
    const markup::Document doc = markup::Parse(markup::DecodeLines(text::Cp932(Chapters())));
    struct Case {
        const char* committed;
        const char* typed;
        int printed; // 0: contents page 2
        const char* waits;
    };
    const Case cases[] = {
        {"目次", " 2", 0, "目次 2 へ移動します"},
        {"目次 2", "", 0, "目次 2 へ移動します"},
        {"目次　２", "", 0, "目次 2 へ移動します"},
        {"目次２", "", 0, "目次 2 へ移動します"},
        {"４２", "", 42, "42 ページへ移動します"},
    };
    for (const Case& c : cases)
        for (const bool during : {true, false}) {
            SCOPED_TRACE(std::string(c.committed) + c.typed + (during ? " during the layout" : " after it"));
            zelva::ViewerWindow w(std::make_unique<render::LayoutJob>(doc), "r.out");
            w.resize(900, 900);
            w.show();
            if (!during) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return w.LayoutDone(); }, testsupport::kWaitForever));
            }
            ASSERT_EQ(w.LayoutDone(), !during);
            auto* box = w.findChild<QLineEdit*>("pageBox");
            box->setFocus();
            box->selectAll();
            QInputMethodEvent composing(QStringLiteral("もくじ"), {});
            QApplication::sendEvent(box, &composing);
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8(c.committed));
            QApplication::sendEvent(box, &commit);
            QTest::keyClicks(box, c.typed);
            QTest::keyClick(box, Qt::Key_Return);
            if (during) {
                EXPECT_TRUE(w.findChild<QLabel*>("waiting")->text().startsWith(QString::fromUtf8(c.waits)))
                    << w.findChild<QLabel*>("waiting")->text().toStdString();
                ASSERT_TRUE(QTest::qWaitFor([&] { return w.LayoutDone(); }, testsupport::kWaitForever));
            }
            if (c.printed) {
                EXPECT_EQ(w.PageAt(w.CurrentPage()).number, c.printed);
            } else {
                EXPECT_EQ(w.CurrentPage(), 1) << "contents page 2";
            }
            EXPECT_EQ(box->text().toStdString(), c.printed ? std::to_string(c.printed) : "目次 2");
        }
}

TEST(ViewerWindow, TheNamePassedInIsTheTitle)
{
    zelva::ViewerWindow named(ChapterLayout(), "/tmp/QVX-1/Kd4Tmp.out", {"樋門 A 計算書", "/home/u/projects"});
    EXPECT_EQ(named.windowTitle(), "樋門 A 計算書 - zelva");
    zelva::ViewerWindow plain(ChapterLayout(), "/tmp/QVX-1/Kd4Tmp.out");
    EXPECT_EQ(plain.windowTitle(), "/tmp/QVX-1/Kd4Tmp.out - zelva");
}

TEST(ViewerWindow, TheFirstPageIsShownWhileTheRestIsLaidOut)
{
    auto job = std::make_unique<render::LayoutJob>(markup::Parse(markup::DecodeLines(text::Cp932(Chapters()))));
    zelva::ViewerWindow w(std::move(job), "r.out");
    EXPECT_FALSE(w.LayoutDone());
    ASSERT_GE(w.PageCount(), 1);
    EXPECT_EQ(w.PageAt(0).number, 1) << "the body's first page; the contents follow";
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.LayoutDone(); }, testsupport::kWaitForever));
    EXPECT_EQ(w.PageCount(), 62);
    EXPECT_EQ(w.PageAt(w.CurrentPage()).number, 1) << "the first page shown stays in view";
    EXPECT_EQ(w.findChild<QScrollArea*>()->verticalScrollBar()->value(), w.View()->PageRect(2).top() - 12)
        << "where it was, under the gap above it";
    EXPECT_EQ(w.PageAt(0).number, 0);
    auto* outline = w.findChild<QTreeWidget*>();
    EXPECT_EQ(outline->topLevelItemCount(), 60);

    // Turning pages meanwhile keeps the page in view when the contents come in front.
    zelva::ViewerWindow moved(
        std::make_unique<render::LayoutJob>(markup::Parse(markup::DecodeLines(text::Cp932(Chapters())))), "r.out");
    moved.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return moved.PageCount() >= 3; }, testsupport::kWaitForever));
    moved.NextPage();
    moved.NextPage();
    const int printed = moved.PageAt(moved.CurrentPage()).number;
    ASSERT_TRUE(QTest::qWaitFor([&] { return moved.LayoutDone(); }, testsupport::kWaitForever));
    EXPECT_EQ(moved.PageAt(moved.CurrentPage()).number, printed);
}

// A document cut at the bytes it may take says so in the status line as it opens, not only on its
// last page.
TEST(ViewerWindow, TheCutOfALargeDocumentIsToldAsItOpens)
{
    testsupport::TempFolder dir;
    const std::string line = "@Font;Text=" + std::string(99989, 'a') + "\r\n"; // 100,000 bytes
    for (const int lines : {170, 10}) {
        ASSERT_TRUE(testsupport::WriteFile(dir.File("big.out"), hostile::Repeat(line, lines)));
        auto doc = markup::Load(dir.File("big.out"));
        ASSERT_TRUE(doc);
        zelva::ViewerWindow w(std::make_unique<render::LayoutJob>(std::move(*doc)), "big.out");
        auto* cut = w.findChild<QLabel*>("cut");
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->text(), lines > 160 ? QStringLiteral("文書が 16 MB を超えるため、168 行目から後は表示しません") : QString())
            << lines << " lines";
    }
}

// Closes every modal dialog that comes up and notes its class (and a message's text): what a
// command opened.
struct DialogCloser {
    QStringList seen;
    QStringList messages;
    QTimer timer;
    DialogCloser()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget* d = QApplication::activeModalWidget()) {
                seen << d->metaObject()->className();
                if (auto* box = qobject_cast<QMessageBox*>(d))
                    messages << box->text();
                d->close();
            }
        });
        timer.start();
    }
};

// Run by the test below in a process of its own: no stack of an ended thread is kept there for
// the next to start on.
TEST(ViewerWindow, DISABLED_WorkThatFindsNoThreadToRunOnIsSaid)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("r.out"), text::Cp932("@Title;Section=1;Text=報告;\r\n本文\r\n")));
    const QString memory = QStringLiteral("メモリが足りません。");
    {
        std::unique_ptr<render::LayoutJob> job;
        {
            const testsupport::AddressSpaceHeld held(4 << 20);
            job = std::make_unique<render::LayoutJob>(dir.File("r.out"));
        }
        DialogCloser closer;
        zelva::ViewerWindow w(std::move(job), QString::fromStdString(dir.File("r.out").string()));
        w.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !closer.messages.isEmpty() || w.LayoutDone(); }, testsupport::kWaitForever));
        EXPECT_TRUE(closer.messages.join("").contains(memory)) << closer.messages.join(" | ").toStdString();
        EXPECT_TRUE(w.DocumentFailed());
    }
    {
        // A window laid out whole; its export finds no thread to write on.
        zelva::ViewerWindow w(ChapterLayout(), QString::fromStdString(dir.File("c.out").string()));
        w.show();
        DialogCloser closer;
        {
            const testsupport::AddressSpaceHeld held(4 << 20);
            w.ExportPdfTo(QString::fromStdString(dir.File("c.pdf").string()));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !closer.messages.isEmpty() || !w.Busy(); }, testsupport::kWaitForever));
        EXPECT_TRUE(closer.messages.join("").contains(memory)) << closer.messages.join(" | ").toStdString();
        EXPECT_FALSE(std::filesystem::exists(dir.File("c.pdf")));
    }
}

// Where no thread can start (no room for its stack), the window says what could not be done and
// nothing ends the viewer: the document's reading, as a document it cannot read; a PDF export, as
// a write that failed.
TEST(ViewerWindow, WorkThatFindsNoThreadToRunOnIsSaid)
{
    if (!testsupport::AddressLimitWorks())
        GTEST_SKIP() << "the sanitizers reserve more address space than any limit";
    testsupport::ExpectOwnTestsPass("ViewerWindow.DISABLED_WorkThatFindsNoThreadToRunOnIsSaid", std::size_t{4} << 30, 60);
}

// Every action that needs the whole layout (End, Ctrl+End, the page box, a contents or outline
// jump, find, print, PDF export), set off at moments of a running layout: from inside a layout
// step (the first, one halfway, the one that ends it) and from the event loop right after it.
// None ends the viewer, each ends where it should once the layout is done, and a later move or
// a close drops what waited.
TEST(ViewerWindow, EveryActionThatWaitsForTheLayoutEndsWhereItShouldAtAnyMoment)
{
    // Steps enough for moments apart on a machine of any speed: each of the window's steps lays out
    // a fifth of the document at most.
    const int chapters = 150;
    const markup::Document doc = markup::Parse(markup::DecodeLines(text::Cp932(Chapters(chapters))));
    const std::size_t stepParts = doc.blocks.size() / 5 + 1;
    std::string boxed;
    auto printed = [](zelva::ViewerWindow& w) { return w.PageAt(w.CurrentPage()).number; };
    auto key = [](QWidget* to, Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(to, k, m); };
    auto pageBox = [&](zelva::ViewerWindow& w, const char* typed) {
        auto* box = w.findChild<QLineEdit*>("pageBox");
        box->setFocus();
        box->setText(QString::fromUtf8(typed));
        key(box, Qt::Key_Return);
    };
    // What an action brings about; `during`: it came while the layout ran.
    struct Action {
        const char* name;
        std::function<void(zelva::ViewerWindow&)> act;
        std::function<bool(zelva::ViewerWindow&, bool during)> landed;
        std::function<QStringList(bool during)> dialogs = [](bool) { return QStringList(); };
    };
    auto last = [](zelva::ViewerWindow& w, bool) { return w.CurrentPage() == w.PageCount() - 1; };
    const Action actions[] = {
        {"End", [&](auto& w) { key(&w, Qt::Key_End); }, last},
        {"Ctrl+End", [&](auto& w) { key(&w, Qt::Key_End, Qt::ControlModifier); }, last},
        {"page box", [&](auto& w) { pageBox(w, boxed.c_str()); },
         [&](auto& w, bool) { return printed(w) == chapters - 45; }},
        {"page box 目次 2", [&](auto& w) { pageBox(w, "目次 2"); }, [](auto& w, bool) { return w.CurrentPage() == 1; }},
        {"contents entry", [&](auto& w) { emit w.View()->linkActivated(chapters - 100, 20.0); },
         [&](auto& w, bool) { return printed(w) == chapters - 100; }},
        {"outline entry", [&](auto& w) { w.ShowPrintedPage(chapters - 10, 20.0); },
         [&](auto& w, bool) { return printed(w) == chapters - 10; }},
        {"find",
         [&](auto& w) {
             key(&w, Qt::Key_F, Qt::ControlModifier);
             auto* find = w.template findChild<QLineEdit*>("findText");
             find->setText(QStringLiteral("圧密沈下量"));
             key(find, Qt::Key_Return);
         },
         [&](auto& w, bool) {
             return w.View()->Hits().size() == 2 && w.View()->CurrentHit() == 0 && printed(w) == 40;
         }},
        {"Ctrl+P", [&](auto& w) { key(&w, Qt::Key_P, Qt::ControlModifier); },
         [&](auto& w, bool) { return printed(w) == 1; }, [](bool) { return QStringList{"QPrintDialog"}; }},
        {"Ctrl+E", [&](auto& w) { key(&w, Qt::Key_E, Qt::ControlModifier); },
         [&](auto& w, bool) { return printed(w) == 1; }, [](bool) { return QStringList{"QFileDialog"}; }},
        // The later move wins: Home goes to the first page there is when it comes.
        {"End, then Home", [&](auto& w) { key(&w, Qt::Key_End), key(&w, Qt::Key_Home); },
         [&](auto& w, bool during) { return during ? printed(w) == 1 : w.CurrentPage() == 0; }},
        // Closing drops what waits.
        {"Ctrl+P, Ctrl+E, End, then closed",
         [&](auto& w) {
             key(&w, Qt::Key_P, Qt::ControlModifier);
             key(&w, Qt::Key_E, Qt::ControlModifier);
             key(&w, Qt::Key_End);
             w.close();
         },
         [&](auto& w, bool during) { return !during || printed(w) == 1; },
         [](bool during) { return during ? QStringList() : QStringList{"*"}; }},
    };
    enum class From { Step, EventLoop };
    // One action at one moment; `seen`: the layout steps the window took.
    auto run = [&](const Action& a, int moment, From from, int& seen) {
        boxed = std::to_string(chapters - 45);
        DialogCloser dialogs;
        const testsupport::LimitedSteps limited(stepParts);
        zelva::ViewerWindow w(std::make_unique<render::LayoutJob>(doc), "r.out");
        w.resize(900, 900);
        w.show();
        // Active for the keys' shortcuts, with no layout step run yet.
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(w.isActiveWindow());
        ASSERT_FALSE(w.LayoutDone());
        auto* progress = w.findChild<QProgressBar*>();
        ASSERT_TRUE(progress);
        bool fired = false, during = false;
        auto act = [&] {
            during = !w.LayoutDone();
            a.act(w);
        };
        QObject::connect(progress, &QProgressBar::valueChanged, &w, [&, moment = moment, from = from](int value) {
            ++seen;
            if (fired || value < moment)
                return;
            fired = true;
            if (from == From::Step)
                act();
            else
                QTimer::singleShot(0, &w, act);
        });
        // A find searches aside once the layout is done.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.LayoutDone() && !w.Busy(); }, testsupport::kWaitForever));
        QTest::qWait(30);
        ASSERT_TRUE(fired);
        EXPECT_TRUE(during || from == From::EventLoop);
        // A find that waited for the layout starts aside after its end: where it lands comes a
        // moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return a.landed(w, during); }, testsupport::kWaitForever))
            << "on page " << printed(w) << (during ? ", came during the layout" : "");
        if (a.dialogs(during) != QStringList{"*"}) {
            EXPECT_EQ(dialogs.seen.join(' ').toStdString(), a.dialogs(during).join(' ').toStdString());
        }
    };
    // The first step, right after one halfway, the step that ends the layout.
    const std::pair<int, From> moments[] = {{0, From::Step}, {50, From::EventLoop}, {100, From::Step}};
    for (const Action& a : actions)
        for (const auto& [moment, from] : moments) {
            SCOPED_TRACE(std::string(a.name) + " at " + std::to_string(moment) + "% from " +
                         (from == From::Step ? "the step" : "the event loop"));
            int seen = 0;
            run(a, moment, from, seen);
            EXPECT_GE(seen, 3) << seen << " steps of " << chapters << " chapters: the layout takes steps enough for moments apart";
        }
}

// Printing, PDF export and find run aside: the window answers while they run, with their progress
// and 中止 in the status line, and closing it (or 中止) stops them at the page they are at. A file
// printed or written in part is not left: a print to a file and an export keep the file they would
// have replaced, and leave nothing beside it.
TEST(ViewerWindow, PrintExportAndFindRunAsideAndClosingStopsThem)
{
    testsupport::TempFolder dir;
    // Forty pages of a figure each, and ten pages of headings. Each task is held before its third
    // page, so that it is still running there on a machine of any speed.
    ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), hostile::Dxf(hostile::Lwpolyline(2000, false))));
    ASSERT_TRUE(testsupport::WriteFile(dir.File("figures.out"), hostile::Repeat("@Grap=f.dxf;Width=30\r\n@f;\r\n", 40)));
    ASSERT_TRUE(testsupport::WriteFile(dir.File("headings.out"), "@Contents_Begin;\r\n@Head=Contents;\r\n@Contents_End;\r\n" +
                                                                      hostile::Repeat("@Title;Section=1;Text=Heading\r\n", 400)));
    auto layout = [&](const char* name) {
        auto doc = markup::Load(dir.File(name));
        EXPECT_TRUE(doc);
        return render::ReportLayout::Build(*doc);
    };
    const render::ReportLayout figures = layout("figures.out"), headings = layout("headings.out");
    ASSERT_GE(figures.PageCount(), 40);
    ASSERT_GE(headings.PageCount(), 10);
    const QString pdf = QString::fromStdString(dir.File("out.pdf").string());
    enum class Leaves { TheOldFile, NoHits };
    struct Case {
        const char* name;
        const render::ReportLayout& layout;
        std::function<void(zelva::ViewerWindow&)> start;
        Leaves leaves;
    };
    const Case cases[] = {
        {"print", figures,
         [&](zelva::ViewerWindow& w) {
             auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
             printer->setOutputFormat(QPrinter::PdfFormat);
             printer->setOutputFileName(pdf);
             w.PrintTo(std::move(printer));
         },
         Leaves::TheOldFile},
        {"export", figures, [&](zelva::ViewerWindow& w) { w.ExportPdfTo(pdf); }, Leaves::TheOldFile},
        {"find", headings,
         [&](zelva::ViewerWindow& w) {
             QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
             auto* find = w.findChild<QLineEdit*>("findText");
             find->setText(QStringLiteral("Heading"));
             QTest::keyClick(find, Qt::Key_Return);
         },
         Leaves::NoHits},
    };
    for (const Case& c : cases)
        for (const bool closed : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (closed ? ", the window closed" : ", 中止"));
            ASSERT_TRUE(testsupport::WriteFile(dir.File("out.pdf"), "old"));
            zelva::ViewerWindow w(render::ReportLayout(c.layout), "r.out");
            w.resize(900, 900);
            w.show();
            const testsupport::HeldTasks held(2);
            c.start(w);
            ASSERT_TRUE(w.Busy()) << "runs aside";
            // The window answers meanwhile, showing how far it is.
            ASSERT_TRUE(QTest::qWaitFor([&] { return w.TaskPages() >= 2 || !w.Busy(); }, testsupport::kWaitForever));
            ASSERT_TRUE(w.Busy()) << "still running after two pages";
            auto* progress = w.findChild<QProgressBar*>("taskProgress");
            auto* stop = w.findChild<QPushButton*>("stopTask");
            ASSERT_TRUE(progress && stop);
            EXPECT_TRUE(progress->isVisible() && stop->isVisible());
            if (closed)
                w.close();
            else
                QTest::mouseClick(stop, Qt::LeftButton);
            EXPECT_FALSE(w.Busy());
            EXPECT_LE(w.PagesWaitedForAtStop(), 1) << "pages done after it was told to stop";
            EXPECT_LT(w.TaskPages(), c.layout.PageCount()) << "stopped in the middle";
            EXPECT_FALSE(progress->isVisible() || stop->isVisible());
            switch (c.leaves) {
            case Leaves::TheOldFile:
                EXPECT_EQ(testsupport::ReadFileText(dir.File("out.pdf")).value_or(""), "old");
                break;
            case Leaves::NoHits:
                EXPECT_TRUE(w.View()->Hits().empty());
                break;
            }
            std::vector<std::string> files;
            for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
                files.push_back(e.path().filename().string());
            std::sort(files.begin(), files.end());
            EXPECT_EQ(testing::PrintToString(files), testing::PrintToString(std::vector<std::string>{
                                                         "f.dxf", "figures.out", "headings.out", "out.pdf"}));
        }
    // Left to run, a print to a file and an export end whole, in the file's place; the file keeps
    // its permissions.
    for (const bool print : {true, false}) {
        SCOPED_TRACE(print ? "print" : "export");
        ASSERT_TRUE(testsupport::WriteFile(dir.File("out.pdf"), "old"));
        std::filesystem::permissions(dir.File("out.pdf"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        zelva::ViewerWindow w(ChapterLayout(), "r.out");
        if (print)
            EXPECT_TRUE(PrintToFile(w, pdf));
        else
            w.ExportPdfTo(pdf);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Busy(); }, testsupport::kWaitForever));
        EXPECT_TRUE(w.TaskWhole());
        EXPECT_EQ(w.TaskPages(), w.PageCount());
        const std::optional<std::string> text = testsupport::ProgramOutput("pdftotext", {pdf.toStdString(), "-"});
        ASSERT_TRUE(text);
        EXPECT_EQ(QString::fromStdString(*text).count(QChar('\f')), w.PageCount());
        EXPECT_EQ(std::filesystem::status(dir.File("out.pdf")).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

// A print into a file and a PDF export whose writing fails (here at the process's file size limit:
// at the first byte, in the middle, at the last one) keep the earlier file, leave nothing beside
// it, and say which file and why.
TEST(ViewerWindow, AWriteThatFailsKeepsTheEarlierPdfAndSaysWhy)
{
    testsupport::TempFolder dir;
    const QString pdf = QString::fromStdString(dir.File("out.pdf").string());
    zelva::ViewerWindow w(ChapterLayout(), "r.out");
    w.resize(700, 500);
    w.show();
    auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(e.path().filename().string());
        return names;
    };
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    for (const bool print : {true, false}) {
        SCOPED_TRACE(print ? "print" : "export");
        auto start = [&] {
            if (print)
                PrintToFile(w, pdf);
            else
                w.ExportPdfTo(pdf);
            return QTest::qWaitFor([&] { return !w.Busy(); }, testsupport::kWaitForever);
        };
        ASSERT_TRUE(start());
        ASSERT_TRUE(w.TaskWhole());
        const auto whole = static_cast<rlim_t>(std::filesystem::file_size(dir.File("out.pdf")));
        for (const rlim_t limit : {rlim_t{0}, rlim_t{100}, whole / 2, whole - 1}) {
            SCOPED_TRACE(testing::Message() << "limit " << limit << " of " << whole);
            ASSERT_TRUE(testsupport::WriteFile(dir.File("out.pdf"), "old"));
            DialogCloser closer;
            rlimit limited = unlimited;
            limited.rlim_cur = limit;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
            const bool ended = start();
            ::setrlimit(RLIMIT_FSIZE, &unlimited);
            ASSERT_TRUE(ended);
            // The message comes as the task ends, closed meanwhile.
            EXPECT_FALSE(w.TaskWhole());
            EXPECT_EQ(testsupport::ReadFileText(dir.File("out.pdf")).value_or(""), "old");
            EXPECT_EQ(testing::PrintToString(entries()), testing::PrintToString(std::vector<std::string>{"out.pdf"}));
            const QString told = closer.messages.join('\n');
            EXPECT_TRUE(told.contains(QStringLiteral("PDF を書き込めません: ") + pdf)) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("ファイルが大きすぎます"))) << told.toStdString();
        }
    }
    std::signal(SIGXFSZ, oldSignal);
}

// A print into a file or a PDF export that fails by an exception where a page is painted (memory
// running out, or an error of another kind) keeps the earlier file, leaves nothing beside it, and
// says why.
TEST(ViewerWindow, AFailureWhereAPageIsPaintedKeepsTheEarlierPdfAndSaysWhy)
{
    testsupport::TempFolder dir;
    const QString pdf = QString::fromStdString(dir.File("out.pdf").string());
    zelva::ViewerWindow w(ChapterLayout(), "r.out");
    w.resize(700, 500);
    w.show();
    const std::function<void()> noMemory = [] { throw std::bad_alloc(); };
    const std::function<void()> other = [] { throw std::runtime_error("broken page"); };
    const struct Case {
        const char* name;
        bool print;
        const std::function<void()>& raise;
        QStringList says;
    } cases[] = {
        {"print, memory", true, noMemory, {QStringLiteral("PDF を書き込めません: ") + pdf, QStringLiteral("\nメモリが足りません。")}},
        {"print, other", true, other, {QStringLiteral("PDF を書き込めません: ") + pdf, QStringLiteral("\nプログラムの内部エラーです（broken page）。")}},
        {"export, memory", false, noMemory, {QStringLiteral("PDF を書き込めません: ") + pdf, QStringLiteral("\nメモリが足りません。")}},
        {"export, other", false, other, {QStringLiteral("PDF 出力を中止しました。\nプログラムの内部エラーです（broken page）。")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::WriteFile(dir.File("out.pdf"), "old"));
        DialogCloser closer;
        {
            const testsupport::ThrowingTasks throwing(1, c.raise);
            if (c.print)
                PrintToFile(w, pdf);
            else
                w.ExportPdfTo(pdf);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Busy(); }, testsupport::kWaitForever));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !closer.messages.isEmpty(); }, 5000));
        EXPECT_FALSE(w.TaskWhole());
        EXPECT_EQ(testsupport::ReadFileText(dir.File("out.pdf")).value_or(""), "old");
        EXPECT_EQ(testsupport::ListFiles(dir.Path()), std::vector<std::string>{"out.pdf"});
        const QString told = closer.messages.join('\n');
        for (const QString& part : c.says)
            EXPECT_TRUE(told.contains(part)) << told.toStdString();
    }
}

// A find, a print or a PDF export asked for while another of them runs aside waits for it, said
// in the status line, and follows once it ends, whether it ended whole or was stopped; closing
// the window drops what waits.
TEST(ViewerWindow, WhatIsAskedForWhileATaskRunsFollowsItsEnd)
{
    testsupport::TempFolder dir;
    // The print is held before its first page until what is asked for meanwhile has been asked.
    ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), hostile::Dxf(hostile::Lwpolyline(2000, false))));
    ASSERT_TRUE(testsupport::WriteFile(dir.File("figures.out"),
                                       text::Cp932("@Font;Text=圧密沈下量\r\n") + hostile::Repeat("@Grap=f.dxf;Width=30\r\n@f;\r\n", 6)));
    auto doc = markup::Load(dir.File("figures.out"));
    ASSERT_TRUE(doc);
    const render::ReportLayout figures = render::ReportLayout::Build(*doc);
    const QString pdf = QString::fromStdString(dir.File("out.pdf").string());
    auto startPrint = [&](zelva::ViewerWindow& w) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        w.PrintTo(std::move(printer));
    };
    auto find = [](zelva::ViewerWindow& w) {
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        auto* text = w.findChild<QLineEdit*>("findText");
        text->setText(QStringLiteral("圧密沈下量"));
        QTest::keyClick(text, Qt::Key_Return);
    };
    enum class End { Whole, Stopped, Closed };
    for (const End end : {End::Whole, End::Stopped, End::Closed}) {
        SCOPED_TRACE(end == End::Whole ? "printed whole" : end == End::Stopped ? "中止" : "closed");
        DialogCloser dialogs;
        zelva::ViewerWindow w(render::ReportLayout(figures), "r.out");
        w.resize(900, 900);
        w.show();
        QApplication::setActiveWindow(&w);
        testsupport::HeldTasks held(0);
        startPrint(w);
        ASSERT_TRUE(w.Busy());
        find(w);
        QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
        auto* waiting = w.findChild<QLabel*>("waiting");
        ASSERT_TRUE(waiting);
        EXPECT_TRUE(waiting->text().contains(QStringLiteral("「圧密沈下量」を検索します")) &&
                    waiting->text().contains(QStringLiteral("PDF に出力します")) &&
                    waiting->text().contains(QStringLiteral("印刷の後で")))
            << waiting->text().toStdString();
        EXPECT_TRUE(w.Busy());
        // Closed or stopped while it is held; what follows is not held.
        if (end == End::Closed) {
            w.close();
            QTest::qWait(50);
            EXPECT_FALSE(w.Busy());
            EXPECT_TRUE(dialogs.seen.isEmpty()) << dialogs.seen.join(' ').toStdString();
            EXPECT_TRUE(w.View()->Hits().empty());
            continue;
        }
        if (end == End::Stopped)
            QTest::mouseClick(w.findChild<QPushButton*>("stopTask"), Qt::LeftButton);
        held.At(-1);
        // The find runs aside after the print, then the export's dialog comes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Busy() && dialogs.seen == QStringList{"QFileDialog"}; },
                                    testsupport::kWaitForever))
            << dialogs.seen.join(' ').toStdString();
        EXPECT_EQ(w.View()->Hits().size(), 1u);
        EXPECT_TRUE(waiting->text().isEmpty()) << waiting->text().toStdString();
    }
}

// The progress of a print, an export and a find shows its whole text, pages done of all, at the
// window's first size and at every size it takes.
TEST(ViewerWindow, TheProgressOfATaskIsShownWhole)
{
    QSettings("Kd4", "zelva").remove("geometry");
    QSettings("Kd4", "zelva").remove("window");
    QSettings("Kd4", "zelva").remove("state");
    testsupport::TempFolder dir;
    // A thousand pages and more, a heading on each: a count of four digits. Each task is held
    // before its third page, so that it runs through every size on a machine of any speed.
    ASSERT_TRUE(testsupport::WriteFile(dir.File("headings.out"), "@Contents_Begin;\r\n@Head=Contents;\r\n@Contents_End;\r\n" +
                                                                      hostile::Repeat("@Title;Section=1;Text=Heading\r\n@f;\r\n", 1000)));
    auto doc = markup::Load(dir.File("headings.out"));
    ASSERT_TRUE(doc);
    const render::ReportLayout headings = render::ReportLayout::Build(*doc);
    ASSERT_GE(headings.PageCount(), 1000);
    const QString pdf = QString::fromStdString(dir.File("out.pdf").string());
    const std::pair<const char*, std::function<void(zelva::ViewerWindow&)>> tasks[] = {
        {"print",
         [&](zelva::ViewerWindow& w) {
             auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
             printer->setOutputFormat(QPrinter::PdfFormat);
             printer->setOutputFileName(pdf);
             w.PrintTo(std::move(printer));
         }},
        {"export", [&](zelva::ViewerWindow& w) { w.ExportPdfTo(pdf); }},
        {"find",
         [](zelva::ViewerWindow& w) {
             QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
             auto* find = w.findChild<QLineEdit*>("findText");
             find->setText(QStringLiteral("Heading"));
             QTest::keyClick(find, Qt::Key_Return);
         }},
    };
    for (const auto& [name, start] : tasks) {
        SCOPED_TRACE(name);
        zelva::ViewerWindow w(render::ReportLayout(headings), "r.out");
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        const testsupport::HeldTasks held(2);
        start(w);
        ASSERT_TRUE(w.Busy());
        auto* progress = w.findChild<QProgressBar*>("taskProgress");
        ASSERT_TRUE(progress);
        ASSERT_TRUE(QTest::qWaitFor([&] { return progress->value() == 2; }, testsupport::kWaitForever));
        auto* stop = w.findChild<QPushButton*>("stopTask");
        ASSERT_TRUE(stop);
        const QSize first = w.size();
        for (const QSize size : {first, QSize(1, 1), QSize(146, 146), QSize(640, 480), QSize(2000, 1500)}) {
            w.resize(size);
            QTest::qWait(20);
            ASSERT_TRUE(w.Busy());
            const QString text = progress->text();
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(" \\d+ / %1 頁$").arg(progress->maximum()))))
                << text.toStdString();
            EXPECT_GE(progress->width(), progress->fontMetrics().horizontalAdvance(text) + 16)
                << w.width() << " × " << w.height() << ": " << text.toStdString();
            // 中止 stands beside the progress, inside the window.
            const QRect bar(progress->mapTo(&w, QPoint(0, 0)), progress->size());
            const QRect button(stop->mapTo(&w, QPoint(0, 0)), stop->size());
            EXPECT_FALSE(bar.intersects(button)) << w.width() << " × " << w.height();
            EXPECT_LE(button.right(), w.width()) << w.width() << " × " << w.height();
        }
        w.resize(146, 146);
        QTest::mouseClick(stop, Qt::LeftButton);
        EXPECT_FALSE(w.Busy());
        EXPECT_LE(w.minimumWidth(), 146) << "the window is as narrow as before once the task ends";
        w.close();
    }
}

TEST(ViewerWindow, AFigureStillBeingReadDoesNotKeepTheWindowBack)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), hostile::Dxf(hostile::Lwpolyline(2000, true))));
    ASSERT_TRUE(
        testsupport::WriteFile(dir.File("r.out"), "@Font;Text=before\r\n@Grap=f.dxf;Width=30\r\n@Font;Text=after\r\n"));
    auto doc = markup::Load(dir.File("r.out"));
    ASSERT_TRUE(doc);
    auto texts = [](const render::Page& p) {
        QStringList out;
        for (const auto& t : p.items.texts)
            out << t.text;
        return out;
    };
    // The figure is held unread while the window is made and shown.
    testsupport::HeldFigures held;
    auto job = std::make_unique<render::LayoutJob>(std::move(*doc));
    zelva::ViewerWindow w(std::move(job), "r.out");
    ASSERT_FALSE(w.LayoutDone());
    ASSERT_EQ(w.PageCount(), 1) << "page 1 as far as it is laid out";
    EXPECT_EQ(texts(w.PageAt(0)), QStringList{"before"});
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_FALSE(w.LayoutDone());
    EXPECT_EQ(texts(w.PageAt(0)), QStringList{"before"});
    held.LetGo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.LayoutDone(); }, testsupport::kWaitForever));
    EXPECT_EQ(w.PageAt(0).items.figures.size(), 1u);
    EXPECT_TRUE(texts(w.PageAt(0)).contains("after"));
}

// The CPU this process and its reaped children have used, in seconds.
double CpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Counts the paint events a widget receives.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCount() override { m_widget->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }

private:
    QWidget* m_widget;
};

// A figure of points scattered all over it appears in the window for about the CPU that PDF output
// of the report takes: the window draws the figure's lines as cheaply as the PDF writes them.
TEST(ViewerWindow, AScatteredFigureAppearsForAboutTheCpuOfItsPdf)
{
    for (const int points : {5000, 20000}) {
        SCOPED_TRACE(std::to_string(points) + " points");
        testsupport::TempFolder dir;
        ASSERT_TRUE(testsupport::WriteFile(dir.File("f.dxf"), hostile::ScatteredPolyline(points)));
        ASSERT_TRUE(testsupport::WriteFile(dir.File("r.out"), "@Font;Text=before\r\n@Grap=f.dxf;Width=34\r\n@Font;Text=after\r\n"));
        // Forked and executed, not started by QProcess, whose start the thread sanitizer misreads.
        const testsupport::ChildEnd pdf = testsupport::RunProgramLimited(
            {ZELVA_EXE, "--pdf", dir.File("r.pdf").string(), dir.File("r.out").string()}, std::size_t{4} << 30, 600);
        ASSERT_TRUE(pdf.exited && pdf.code == 0) << pdf.Describe();
        const double pdfCpu = pdf.cpuSeconds;

        const double start = CpuSeconds(RUSAGE_SELF);
        auto doc = markup::Load(dir.File("r.out"));
        ASSERT_TRUE(doc);
        zelva::ViewerWindow w(std::make_unique<render::LayoutJob>(std::move(*doc)), "r.out");
        w.resize(1200, 1100);
        w.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.LayoutDone(); }, testsupport::kWaitForever));
        ASSERT_EQ(w.PageAt(0).items.figures.size(), 1u);
        const QRectF box = w.PageAt(0).items.figures[0].box;
        // The placeholder fills the middle of the figure with its light grey alone; the lines leave
        // dark pixels there (and, antialiased, that very grey here and there). The middle is looked
        // for where it stands now: a layout done before the window first showed was placed before
        // the pages were fitted to its width. It is looked at only after the view has painted
        // since the last look (an image made aside repaints it), so the looks cost no more CPU on
        // a loaded machine, where the image takes longer to come, than on an idle one.
        PaintCount paints(w.View());
        int looked = -1;
        auto appeared = [&] {
            if (paints.count == looked)
                return false;
            const QPointF half(box.width() / 10, box.height() / 10);
            const QRect middle =
                QRectF(w.View()->ToView(0, box.center() - half), w.View()->ToView(0, box.center() + half)).toRect();
            const QImage shot = w.View()->grab(middle).toImage();
            looked = paints.count;   // the grab's own paint included
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (qGray(shot.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        ASSERT_TRUE(QTest::qWaitFor(appeared, testsupport::kWaitForever));
        const double windowCpu = CpuSeconds(RUSAGE_SELF) - start;
        EXPECT_LT(windowCpu, 3 * pdfCpu + 0.5) << windowCpu << " s of CPU in the window, " << pdfCpu << " s for the PDF";
    }
}

// At most one viewer shows a report: a second one makes the first leave, and a close request
// then reaches the second.
TEST(CloseHandshake, ASecondViewerOfTheReportMakesTheFirstLeave)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("Kd4Tmp.out"), text::Cp932("@Title;Section=1;Text=報告;\r\n本文\r\n")));
    const QString doc = QString::fromStdString(dir.File("Kd4Tmp.out").string());
    auto start = [&](QProcess& p) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZELVA_EXE), {doc});
        ASSERT_TRUE(p.waitForStarted());
    };
    auto listening = [&] {
        return QTest::qWaitFor([&] { return QFileInfo::exists(zelva::ServerName(doc)); }, testsupport::kWaitForever);
    };
    QProcess first, second;
    start(first);
    ASSERT_TRUE(listening());
    start(second);
    EXPECT_TRUE(first.waitForFinished(testsupport::kWaitForever)) << "the first viewer gives way";
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.state(), QProcess::Running);
    ASSERT_TRUE(listening()) << "the second keeps the name after the first has ended";
    QTest::qWait(300);
    ASSERT_TRUE(QFileInfo::exists(zelva::ServerName(doc))) << "and keeps it";
    // The answer may come late on a busy machine; a viewer that answers after its asker gave up has
    // closed all the same.
    EXPECT_TRUE(zelva::RequestClose(doc, testsupport::kWaitForever)) << "the close request reaches the viewer left";
    EXPECT_TRUE(second.waitForFinished(testsupport::kWaitForever));
    if (second.state() != QProcess::NotRunning)
        second.kill();
    if (first.state() != QProcess::NotRunning)
        first.kill();
}

TEST(CloseHandshake, TheViewerOfTheNamedReportClosesOthersStay)
{
    testsupport::TempFolder dir;
    const QString mine = QString::fromStdString(dir.File("a/Kd4Tmp.out").string());
    const QString other = QString::fromStdString(dir.File("b/Kd4Tmp.out").string());
    // (the names as a listening viewer takes them: its socket folder may not be made yet)
    EXPECT_NE(zelva::ServerName(mine, true), zelva::ServerName(other, true));
    EXPECT_FALSE(zelva::RequestClose(mine, 200)) << "no viewer: the caller goes on";

    zelva::CloseServer server(mine);
    ASSERT_TRUE(server.Listen());
    QSignalSpy closed(&server, &zelva::CloseServer::closeRequested);
    auto ask = [](QString path) {
        auto f = std::async(std::launch::async, [path] { return zelva::RequestClose(path, testsupport::kWaitForever); });
        while (f.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QTest::qWait(10);
        return f.get();
    };
    EXPECT_FALSE(ask(other));
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(ask(mine));
    EXPECT_EQ(closed.count(), 1);
}

// The runtime and temporary folders a test changes, set back as they were when it ends (also by a
// failed assertion: a program started later must not find them missing).
class SocketFoldersKept {
public:
    SocketFoldersKept() : m_runtime(Saved("XDG_RUNTIME_DIR")), m_tmp(Saved("TMPDIR")) {}
    ~SocketFoldersKept()
    {
        Restore("XDG_RUNTIME_DIR", m_runtime);
        Restore("TMPDIR", m_tmp);
    }
    SocketFoldersKept(const SocketFoldersKept&) = delete;
    SocketFoldersKept& operator=(const SocketFoldersKept&) = delete;

private:
    static std::optional<QByteArray> Saved(const char* name)
    {
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<QByteArray>& value)
    {
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    std::optional<QByteArray> m_runtime, m_tmp;
};

// The socket lies where only its user can enter: the user's runtime folder when that is private,
// else a private folder of the temporary folder; never in a folder another user can write to.
TEST(CloseHandshake, TheSocketLiesInAFolderOfTheUsersAlone)
{
    // The deepest socket: the viewer's "zelva-<16 hex>" and, while it takes that name, "-XXXXXX/s"
    // beside it, in the private folder of the temporary folder.
    testsupport::TempFolder dir(
        "kd4test-", testsupport::SocketsParent(("/tmp/zelva-" + std::to_string(::getuid()) + "/zelva-0123456789abcdef-XXXXXX/s").size()));
    const SocketFoldersKept kept;
    const QString report = QString::fromStdString(dir.File("r/Kd4Tmp.out").string());
    const auto runtime = dir.File("run"), tmp = dir.File("tmp");
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(tmp);
    qputenv("TMPDIR", QFile::encodeName(QString::fromStdString(tmp.string())));
    const QString privateFolder = QString::fromStdString((tmp / ("zelva-" + std::to_string(::getuid()))).string());
    using std::filesystem::perms;

    std::filesystem::permissions(runtime, perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QString::fromStdString(runtime.string())));
    EXPECT_TRUE(zelva::ServerName(report).startsWith(QString::fromStdString(runtime.string()) + "/zelva-"));

    std::filesystem::permissions(runtime, perms::all); // open to everyone: passed over
    EXPECT_EQ(zelva::ServerName(report), QString()) << "nothing made by the side that only asks";
    const QString name = zelva::ServerName(report, true);
    EXPECT_EQ(QFileInfo(name).absolutePath(), privateFolder);
    EXPECT_EQ(std::filesystem::status(privateFolder.toStdString()).permissions() & perms::all, perms::owner_all);
    EXPECT_EQ(zelva::ServerName(report), name) << "both sides find the same name";
    {
        zelva::CloseServer server(report);
        ASSERT_TRUE(server.Listen());
        EXPECT_TRUE(QFileInfo::exists(name));
        EXPECT_EQ(std::filesystem::status(name.toStdString()).permissions() & (perms::group_all | perms::others_all), perms::none);
    }

    qunsetenv("XDG_RUNTIME_DIR");
    std::filesystem::permissions(privateFolder.toStdString(), perms::all); // someone opened it up
    EXPECT_EQ(zelva::ServerName(report, true), QString());
    zelva::CloseServer refused(report);
    EXPECT_FALSE(refused.Listen()) << "no socket where others may write";
    EXPECT_FALSE(zelva::RequestClose(report, 200));

}

// Folders of every depth, runtime and temporary alike: the viewer can always be asked to close,
// whatever the length of the folder the user's session gives (a socket's address holds 108 bytes).
TEST(CloseHandshake, TheViewerIsReachedFromFoldersOfEveryDepth)
{
    testsupport::TempFolder dir;
    const SocketFoldersKept kept;
    const QString report = QString::fromStdString(dir.File("r/Kd4Tmp.out").string());
    auto deep = [&](const std::string& name, std::size_t length) {
        std::filesystem::path p = dir.File(name);
        while (p.string().size() < length)
            p /= std::string(std::min<std::size_t>(40, std::max<std::size_t>(1, length - p.string().size() - 1)), 'd');
        std::filesystem::create_directories(p);
        std::filesystem::permissions(p, std::filesystem::perms::owner_all);
        return QFile::encodeName(QString::fromStdString(p.string()));
    };
    for (const std::size_t length : {40, 75, 76, 84, 100, 200}) {
        for (const bool runtime : {true, false}) {
            SCOPED_TRACE(std::to_string(length) + (runtime ? " runtime" : " temporary"));
            if (runtime) {
                qputenv("XDG_RUNTIME_DIR", deep("run" + std::to_string(length), length));
                qunsetenv("TMPDIR");
            } else {
                qunsetenv("XDG_RUNTIME_DIR");
                qputenv("TMPDIR", deep("tmp" + std::to_string(length), length));
            }
            zelva::CloseServer server(report);
            ASSERT_TRUE(server.Listen()) << server.Name().toStdString();
            EXPECT_LE(QFile::encodeName(server.Name()).size(), 107);
            QSignalSpy closed(&server, &zelva::CloseServer::closeRequested);
            auto f = std::async(std::launch::async, [report] { return zelva::RequestClose(report, testsupport::kWaitForever); });
            while (f.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
                QTest::qWait(10);
            EXPECT_TRUE(f.get());
            EXPECT_EQ(closed.count(), 1);
        }
    }
}

// A viewer's socket in a test process, run by the test below in a child of its own.
TEST(CloseHandshake, DISABLED_ListensInATestProcess)
{
    testsupport::TempFolder dir;
    zelva::CloseServer server(QString::fromStdString(dir.File("Kd4Tmp.out").string()));
    ASSERT_TRUE(server.Listen()) << server.Name().toStdString();
}

// Under a temporary folder too deep for the sockets of the tests' own runtime folder but not for
// the viewer's own folder beside them, a test's viewer leaves nothing in the temporary folder.
TEST(CloseHandshake, ATestsViewerLeavesNothingInATemporaryFolderOfAnyDepth)
{
    const testsupport::TempFolder base("kd4test-", "/tmp");
    const SocketFoldersKept kept;
    for (const std::size_t length : {40, 53, 60, 67, 74, 90}) {
        SCOPED_TRACE(length);
        std::filesystem::path tmp = base.File("t" + std::to_string(length));
        while (tmp.string().size() < length)
            tmp /= std::string(std::min<std::size_t>(40, std::max<std::size_t>(1, length - tmp.string().size() - 1)), 'd');
        std::filesystem::create_directories(tmp);
        qputenv("TMPDIR", QFile::encodeName(QString::fromStdString(tmp.string())));
        testsupport::ExpectOwnTestsPass("CloseHandshake.DISABLED_ListensInATestProcess", std::size_t{4} << 30, 60);
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(tmp))
            left.push_back(e.path().filename().string());
        EXPECT_EQ(testing::PrintToString(left), "{}");
    }
}

// Runs `zelva --pdf pdf doc` on a file system of `kib` KiB that holds `earlier` as the PDF, in a
// mount namespace of its own (a user namespace where the test is not root): the exit code, what
// it said, whether the earlier file is untouched and the names the file system holds. Nothing
// when no such file system can be made here.
struct SmallDiskRun {
    int code = -1;
    QString said;
    bool earlierKept = false;
    QStringList names;
};
std::optional<SmallDiskRun> RunOnSmallDisk(const std::filesystem::path& work, const std::filesystem::path& doc,
                                           const std::string& earlier, long kib)
{
    const std::filesystem::path disk = work / "disk", kept = work / "earlier.pdf";
    std::filesystem::create_directories(disk);
    if (!testsupport::WriteFile(kept, earlier))
        return std::nullopt;
    const std::string script = R"(mount -t tmpfs -o size="$1"k tmpfs "$2" || exit 77
cp "$3" "$2/r.pdf" || exit 78
"$4" --pdf "$2/r.pdf" "$5" 2>"$6/said"; code=$?
cmp -s "$3" "$2/r.pdf" && echo kept >"$6/kept"
ls -A "$2" >"$6/names"
exit $code)";
    const QStringList unshareArgs = getuid() == 0 ? QStringList{"--mount"} : QStringList{"--user", "--map-root-user", "--mount"};
    QProcess p;
    p.start("unshare", unshareArgs + QStringList{"sh", "-c", QString::fromStdString(script), "sh", QString::number(kib),
                                                  QString::fromStdString(disk.string()), QString::fromStdString(kept.string()),
                                                  QStringLiteral(ZELVA_EXE), QString::fromStdString(doc.string()),
                                                  QString::fromStdString(work.string())});
    if (!p.waitForFinished(testsupport::kWaitForever) || p.exitStatus() != QProcess::NormalExit || p.exitCode() == 77 ||
        p.exitCode() == 78)
        return std::nullopt;
    SmallDiskRun run;
    run.code = p.exitCode();
    run.said = QString::fromStdString(testsupport::ReadFileText(work / "said").value_or(""));
    run.earlierKept = std::filesystem::exists(work / "kept");
    std::filesystem::remove(work / "kept");
    run.names = QString::fromStdString(testsupport::ReadFileText(work / "names").value_or("")).split('\n', Qt::SkipEmptyParts);
    return run;
}

// `zelva --pdf` over an earlier PDF on a disk that fills up, at the first pages or at the last
// bytes: it exits non-zero with the file and the reason, and the earlier PDF stays whole with
// nothing beside it. On a disk with room enough it writes the PDF.
TEST(ZelvaProgram, AFullDiskKeepsTheEarlierPdfAndSaysWhy)
{
    testsupport::TempFolder dir;
    std::string report = "@Contents_Begin;\r\n@Head=Contents;\r\n@Contents_End;\r\n";
    for (int i = 0; i < 3000; ++i)
        report += "@Title;Section=1;Text=見出し " + std::to_string(i) + "\r\n本文の行 " + std::to_string(i) + " です。\r\n";
    ASSERT_TRUE(testsupport::WriteFile(dir.File("c.out"), text::Cp932(report)));
    QProcess whole;
    whole.start(QStringLiteral(ZELVA_EXE), {"--pdf", QString::fromStdString(dir.File("whole.pdf").string()),
                                            QString::fromStdString(dir.File("c.out").string())});
    ASSERT_TRUE(whole.waitForFinished(testsupport::kWaitForever) && whole.exitCode() == 0);
    const long pdfKib = static_cast<long>(std::filesystem::file_size(dir.File("whole.pdf")) / 1024) + 1;
    std::string earlier = "%PDF-1.4\n";
    while (earlier.size() < 100 * 1024)
        earlier += "% the earlier report\n";
    const long earlierKib = static_cast<long>(earlier.size() / 1024) + 4;
    // Short of room by a page of the file system up to most of the new PDF.
    for (const long shortBy : {4L, 8L, 16L, pdfKib / 2, pdfKib - 8}) {
        SCOPED_TRACE(testing::Message() << "short by " << shortBy << " KiB of " << pdfKib);
        const auto run = RunOnSmallDisk(dir.Path(), dir.File("c.out"), earlier, earlierKib + pdfKib - shortBy);
        if (!run)
            GTEST_SKIP() << "no small file system can be mounted here";
        EXPECT_NE(run->code, 0);
        EXPECT_TRUE(run->said.contains(QStringLiteral("PDF を書き込めません: ") + QString::fromStdString((dir.Path() / "disk/r.pdf").string())))
            << run->said.toStdString();
        EXPECT_TRUE(run->said.contains(QStringLiteral("ディスクの空き容量が足りません"))) << run->said.toStdString();
        EXPECT_TRUE(run->earlierKept);
        EXPECT_EQ(run->names, QStringList{"r.pdf"});
    }
    const auto room = RunOnSmallDisk(dir.Path(), dir.File("c.out"), earlier, earlierKib + pdfKib + 64);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->code, 0) << room->said.toStdString();
    EXPECT_FALSE(room->earlierKept);
    EXPECT_EQ(room->names, QStringList{"r.pdf"});
}

// The files aside in `folder`: what a writing of a PDF leaves there while it runs.
QStringList FilesAside(const std::filesystem::path& folder)
{
    QStringList names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".tmp" || e.path().extension() == ".part")
            names << QString::fromStdString(e.path().filename().string());
    return names;
}

// A process number that ran and has ended.
long EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// `zelva --pdf` ended by SIGTERM while it writes leaves the earlier PDF and nothing beside it, as a
// stopped writing does; what a writer killed outright left goes with the next writing of the PDF
// and with the start of a window on the report (a file aside of a live writer stays).
TEST(ZelvaProgram, AWritingEndedBySignalLeavesNothingAside)
{
    testsupport::TempFolder dir;
    std::string report = "@Contents_Begin;\r\n@Head=Contents;\r\n@Contents_End;\r\n";
    for (int i = 0; i < 40000; ++i)
        report += "@Title;Section=1;Text=見出し " + std::to_string(i) + "\r\n本文\r\n";
    ASSERT_TRUE(testsupport::WriteFile(dir.File("r.out"), text::Cp932(report)));
    const QString doc = QString::fromStdString(dir.File("r.out").string());
    const QString pdf = QString::fromStdString(dir.File("r.pdf").string());
    ASSERT_TRUE(testsupport::WriteFile(dir.File("r.pdf"), "old"));
    QProcess p;
    p.start(QStringLiteral(ZELVA_EXE), {"--pdf", pdf, doc});
    ASSERT_TRUE(p.waitForStarted());
    // Once its file aside is there.
    while (FilesAside(dir.Path()).isEmpty() && p.state() == QProcess::Running)
        p.waitForFinished(1);
    ASSERT_EQ(p.state(), QProcess::Running) << "still writing";
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(testsupport::kWaitForever));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "ended by the signal";
    EXPECT_EQ(testsupport::ReadFileText(dir.File("r.pdf")).value_or(""), "old");
    EXPECT_EQ(FilesAside(dir.Path()), QStringList{});

    // Killed outright: what it left goes with the next writing, a live writer's stays.
    const std::string dead = ".r.pdf." + std::to_string(EndedProcess()) + ".0.part";
    const std::string live = ".r.pdf." + std::to_string(::getpid()) + ".7.part";
    ASSERT_TRUE(testsupport::WriteFile(dir.File(dead), "part"));
    ASSERT_TRUE(testsupport::WriteFile(dir.File(live), "part"));
    ASSERT_TRUE(testsupport::WriteFile(dir.File("r.out"), text::Cp932("@Title;Section=1;Text=報告;\r\n本文\r\n")));
    QProcess again;
    again.start(QStringLiteral(ZELVA_EXE), {"--pdf", pdf, doc});
    ASSERT_TRUE(again.waitForFinished(testsupport::kWaitForever));
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_EQ(FilesAside(dir.Path()), QStringList{QString::fromStdString(live)});

    // And with a window on the report, before it answers a close.
    ASSERT_TRUE(testsupport::WriteFile(dir.File(dead), "part"));
    QProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    window.setProcessEnvironment(env);
    window.start(QStringLiteral(ZELVA_EXE), {doc});
    ASSERT_TRUE(window.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(zelva::ServerName(doc)) || window.state() != QProcess::Running; },
                                testsupport::kWaitForever));
    EXPECT_EQ(FilesAside(dir.Path()), QStringList{QString::fromStdString(live)});
    EXPECT_TRUE(zelva::RequestClose(doc, testsupport::kWaitForever));
    EXPECT_TRUE(window.waitForFinished(testsupport::kWaitForever));
    if (window.state() != QProcess::NotRunning)
        window.kill();
}

TEST(ZelvaProgram, PdfModeWritesThePdfAndFailsVisibly)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("r.out"), text::Cp932("@Title;Section=1;Text=報告;\r\n本文\r\n")));
    auto run = [&](QStringList args) {
        QProcess p;
        p.start(QStringLiteral(ZELVA_EXE), args);
        EXPECT_TRUE(p.waitForFinished(testsupport::kWaitForever));
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    const QString doc = QString::fromStdString(dir.File("r.out").string());
    const QString pdf = QString::fromStdString(dir.File("r.pdf").string());
    EXPECT_EQ(run({"--pdf", pdf, doc}).first, 0);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    // The report's name given is the PDF's title; the options may follow the document.
    EXPECT_EQ(run({doc, "--pdf", pdf, "--name", "樋門 計算書"}).first, 0);
    QProcess info;
    info.start("pdfinfo", {pdf});
    if (info.waitForFinished(testsupport::kWaitForever) && info.exitCode() == 0) {
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("樋門 計算書")));
    }
    const auto [code, err] = run({"--pdf", QString::fromStdString(dir.File("none/r.pdf").string()), doc});
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.contains("PDF")) << err.toStdString();
    EXPECT_EQ(run({"--pdf", pdf, QString::fromStdString(dir.File("missing.out").string())}).first, 1);
    ASSERT_TRUE(testsupport::WriteFile(dir.File("u.out"), std::string("\xFF\xFE@\0F\0\r\0\n\0", 10)));
    const auto [refused, why] = run({"--pdf", pdf, QString::fromStdString(dir.File("u.out").string())});
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(why.contains(QStringLiteral("CP932 のテキストではないため表示しません"))) << why.toStdString();
    EXPECT_EQ(run({}).first, 2);
    EXPECT_EQ(run({doc, "--name"}).first, 2);
    EXPECT_EQ(run({doc, "--colour", "x"}).first, 2);
}

// A report long enough that its PDF is being written for a while: its file aside is there to see.
std::filesystem::path WriteLongReport(const testsupport::TempFolder& dir, const std::string& name)
{
    std::string report = "@Contents_Begin;\r\n@Head=Contents;\r\n@Contents_End;\r\n";
    for (int i = 0; i < 40000; ++i)
        report += "@Title;Section=1;Text=見出し " + std::to_string(i) + "\r\n本文\r\n";
    EXPECT_TRUE(testsupport::WriteFile(dir.File(name), text::Cp932(report)));
    return dir.File(name);
}

// Started, and stopped (SIGSTOP) once its file aside is there: false when it ended before.
bool StopOnceWriting(QProcess& p, const std::filesystem::path& folder)
{
    while (FilesAside(folder).isEmpty() && p.state() == QProcess::Running)
        p.waitForFinished(1);
    return p.state() == QProcess::Running && ::kill(static_cast<pid_t>(p.processId()), SIGSTOP) == 0;
}

// A hangup or an interrupt that the caller ignores (nohup, a shell's background job) stays
// ignored: the PDF is written whole, and a window outlives the terminal it was started from.
TEST(ZelvaProgram, ASignalIgnoredWhenItStartsStaysIgnored)
{
    testsupport::TempFolder dir;
    const QString doc = QString::fromStdString(WriteLongReport(dir, "r.out").string());
    const QString pdf = QString::fromStdString(dir.File("r.pdf").string());
    for (const int signal : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(::strsignal(signal));
        ASSERT_TRUE(testsupport::WriteFile(dir.File("r.pdf"), "old"));
        QProcess p;
        p.setChildProcessModifier([signal] { ::signal(signal, SIG_IGN); });
        p.start(QStringLiteral(ZELVA_EXE), {"--pdf", pdf, doc});
        ASSERT_TRUE(p.waitForStarted());
        ASSERT_TRUE(StopOnceWriting(p, dir.Path())) << "still writing";
        ::kill(static_cast<pid_t>(p.processId()), signal);
        ::kill(static_cast<pid_t>(p.processId()), SIGCONT);
        ASSERT_TRUE(p.waitForFinished(testsupport::kWaitForever));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(testsupport::ReadFileText(dir.File("r.pdf")).value_or("").starts_with("%PDF-"));
        EXPECT_EQ(FilesAside(dir.Path()), QStringList{});
    }

    ASSERT_TRUE(testsupport::WriteFile(dir.File("w.out"), text::Cp932("@Title;Section=1;Text=報告;\r\n本文\r\n")));
    const QString small = QString::fromStdString(dir.File("w.out").string());
    QProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    window.setProcessEnvironment(env);
    window.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
    window.start(QStringLiteral(ZELVA_EXE), {small});
    ASSERT_TRUE(window.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(zelva::ServerName(small)) || window.state() != QProcess::Running; },
                                testsupport::kWaitForever));
    ::kill(static_cast<pid_t>(window.processId()), SIGHUP);
    // It answers a close after the hangup: it was still there.
    EXPECT_TRUE(zelva::RequestClose(small, testsupport::kWaitForever));
    ASSERT_TRUE(window.waitForFinished(testsupport::kWaitForever));
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window.exitCode(), 0);
}

// `zelva --pdf` in an address space of `megabytes` (and with stacks of `stackMegabytes`, which
// each thread takes: 0 leaves them as they are): how it ended and what it said.
struct LimitedRun {
    bool exited = false;
    int code = -1;
    QString said;
};
// `cpuSeconds` bounds its work (0: no bound); a run that passes it ends by SIGXCPU.
LimitedRun RunInAddressSpace(const QStringList& args, rlim_t megabytes, rlim_t stackMegabytes = 0, rlim_t cpuSeconds = 0)
{
    QProcess p;
    p.setChildProcessModifier([megabytes, stackMegabytes, cpuSeconds] {
        const rlimit limit{megabytes << 20, megabytes << 20};
        ::setrlimit(RLIMIT_AS, &limit);
        const rlimit stack{stackMegabytes << 20, stackMegabytes << 20};
        if (stackMegabytes > 0)
            ::setrlimit(RLIMIT_STACK, &stack);
        const rlimit cpu{cpuSeconds, cpuSeconds};
        if (cpuSeconds > 0)
            ::setrlimit(RLIMIT_CPU, &cpu);
    });
    p.start(QStringLiteral(ZELVA_EXE), args);
    if (!p.waitForFinished(testsupport::kWaitForever))
        return {};
    return {p.exitStatus() == QProcess::NormalExit, p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// The least address space, to 8 MB, that the program takes to export a page: what it needs to
// start on this machine.
rlim_t LeastAddressSpaceForAPage(const testsupport::TempFolder& dir)
{
    EXPECT_TRUE(testsupport::WriteFile(dir.File("one.out"), text::Cp932("@Title;Section=1;Text=報告;\r\n本文\r\n")));
    const QStringList one{"--pdf", QString::fromStdString(dir.File("one.pdf").string()),
                          QString::fromStdString(dir.File("one.out").string())};
    rlim_t low = 16, high = 2048;
    auto enough = [&](rlim_t megabytes) {
        const LimitedRun run = RunInAddressSpace(one, megabytes);
        return run.exited && run.code == 0;
    };
    EXPECT_TRUE(enough(high));
    while (high - low > 8) {
        const rlim_t middle = (low + high) / 2;
        (enough(middle) ? high : low) = middle;
    }
    return high;
}

// A report of `count` figures of one polyline of 200,000 points each, which are read on threads
// of their own.
QString WriteFiguresReport(const testsupport::TempFolder& dir, int count)
{
    const std::string figure = hostile::Dxf(hostile::Lwpolyline(200000, false));
    std::string figures;
    for (int i = 0; i < count; ++i) {
        const std::string name = "f" + std::to_string(i) + ".dxf";
        EXPECT_TRUE(testsupport::WriteFile(dir.File(name), figure));
        figures += "@Title;Section=1;Text=図 " + std::to_string(i) + "\r\n@Grap=" + name + ";Width=30\r\n@f;\r\n";
    }
    EXPECT_TRUE(testsupport::WriteFile(dir.File("figures.out"), text::Cp932(figures)));
    return QString::fromStdString(dir.File("figures.out").string());
}

// Memory that runs out while a large report is written is said as a failed write (the file and
// the reason, exit status 1): the earlier PDF stays and nothing is left beside it.
TEST(ZelvaProgram, MemoryRunningOutIsSaidAsAFailedWrite)
{
    if (!testsupport::AddressLimitWorks())
        GTEST_SKIP() << "the sanitizers reserve more address space than any limit";
    testsupport::TempFolder dir;
    const QString doc = QString::fromStdString(WriteLongReport(dir, "r.out").string());
    const QString pdf = QString::fromStdString(dir.File("r.pdf").string());
    // A little more than a page takes is short for the large report at some moment of its
    // reading, layout or writing.
    const rlim_t high = LeastAddressSpaceForAPage(dir);
    // A report of large figures: where not one of their readers can start (no room for its
    // stack: here a stack larger than the address space), that is memory running out too.
    const QString figuresDoc = WriteFiguresReport(dir, 4);
    int ranOut = 0;
    const struct {
        rlim_t megabytes, stackMegabytes;
        QString report;
    } runs[] = {{high + 16, 0, doc},         {high + 48, 0, doc},         {high + 96, 0, doc},
                {2048, 0, doc},              {2048, 4096, doc},           {2048, 4096, figuresDoc}};
    for (const auto& [megabytes, stackMegabytes, report] : runs) {
        SCOPED_TRACE(testing::Message() << megabytes << " MB, stacks of " << stackMegabytes << " MB, " << report.toStdString());
        ASSERT_TRUE(testsupport::WriteFile(dir.File("r.pdf"), "old"));
        const LimitedRun run = RunInAddressSpace({"--pdf", pdf, report}, megabytes, stackMegabytes);
        ASSERT_TRUE(run.exited) << "ended by a signal: " << run.said.toStdString();
        if (run.code == 0) {
            EXPECT_TRUE(testsupport::ReadFileText(dir.File("r.pdf")).value_or("").starts_with("%PDF-"));
        } else {
            ++ranOut;
            EXPECT_EQ(run.code, 1);
            EXPECT_TRUE(run.said.contains(QStringLiteral("PDF を書き込めません: ") + pdf)) << run.said.toStdString();
            EXPECT_TRUE(run.said.contains(QStringLiteral("メモリが足りません。"))) << run.said.toStdString();
            EXPECT_EQ(testsupport::ReadFileText(dir.File("r.pdf")).value_or(""), "old");
        }
        EXPECT_EQ(FilesAside(dir.Path()), QStringList{});
    }
    if (ranOut == 0)
        GTEST_SKIP() << "the report fits in " << high + 16 << " MB on this machine";
}

// Large figures read where memory runs out, at any moment of their reading, their drawing or the
// writing: the PDF is written whole (exit status 0), or the failed write is said with the earlier
// PDF kept and nothing beside it. Never a crash in a library that does not check its memory, nor
// a reader that goes on for ever (the CPU bound, fifty times what the report takes), at any of
// the limits, from what one page takes to where the report fits.
TEST(ZelvaProgram, LargeFiguresUnderAnyAddressSpaceEndWholeOrSaid)
{
    if (!testsupport::AddressLimitWorks())
        GTEST_SKIP() << "the sanitizers reserve more address space than any limit";
    testsupport::TempFolder dir;
    const rlim_t least = LeastAddressSpaceForAPage(dir);
    const QString report = WriteFiguresReport(dir, 4);
    const QString pdf = QString::fromStdString(dir.File("r.pdf").string());
    auto pages = [&] {
        const std::optional<std::string> info = testsupport::ProgramOutput("pdfinfo", {dir.File("r.pdf").string()});
        const std::size_t at = info ? info->find("Pages:") : std::string::npos;
        return at == std::string::npos ? -1 : std::atoi(info->c_str() + at + 6);
    };
    constexpr rlim_t kCpuSeconds = 60;
    const LimitedRun whole = RunInAddressSpace({"--pdf", pdf, report}, 4096, 0, kCpuSeconds);
    ASSERT_TRUE(whole.exited && whole.code == 0) << whole.said.toStdString();
    const int expected = pages();
    ASSERT_GT(expected, 0);
    int written = 0, said = 0;
    for (rlim_t megabytes = least; megabytes <= least + 160; megabytes += 8) {
        SCOPED_TRACE(testing::Message() << megabytes << " MB (a page takes " << least << ")");
        ASSERT_TRUE(testsupport::WriteFile(dir.File("r.pdf"), "old"));
        const LimitedRun run = RunInAddressSpace({"--pdf", pdf, report}, megabytes, 0, kCpuSeconds);
        ASSERT_TRUE(run.exited) << "ended by a signal: " << run.said.toStdString();
        if (run.code == 0) {
            ++written;
            EXPECT_EQ(pages(), expected);
        } else {
            ++said;
            EXPECT_EQ(run.code, 1);
            EXPECT_TRUE(run.said.contains(QStringLiteral("PDF を書き込めません: ") + pdf)) << run.said.toStdString();
            EXPECT_TRUE(run.said.contains(QStringLiteral("メモリが足りません。"))) << run.said.toStdString();
            EXPECT_EQ(testsupport::ReadFileText(dir.File("r.pdf")).value_or(""), "old");
        }
        EXPECT_EQ(FilesAside(dir.Path()), QStringList{});
    }
    EXPECT_GT(said, 0) << "the limits are short for the report at the start";
}

// A second export to the same PDF from another PID namespace (a container; another machine on a
// shared folder alike), where the first's process number means nothing, leaves the first's file
// aside alone: both end whole.
TEST(ZelvaProgram, AnExportFromAnotherPidNamespaceLeavesALiveExportsFileAside)
{
    const QStringList unshare = getuid() == 0 ? QStringList{"--pid", "--fork", "--mount", "--mount-proc"}
                                              : QStringList{"--user", "--map-root-user", "--pid", "--fork", "--mount", "--mount-proc"};
    QProcess probe;
    probe.start("unshare", unshare + QStringList{"true"});
    if (!probe.waitForFinished(testsupport::kWaitForever) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "no PID namespace can be made here (unshare needs root or user namespaces)";
    testsupport::TempFolder dir;
    const QString big = QString::fromStdString(WriteLongReport(dir, "a.out").string());
    ASSERT_TRUE(testsupport::WriteFile(dir.File("b.out"), text::Cp932("@Title;Section=1;Text=報告;\r\n本文\r\n")));
    const QString pdf = QString::fromStdString(dir.File("r.pdf").string());
    QProcess first;
    first.start(QStringLiteral(ZELVA_EXE), {"--pdf", pdf, big});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(StopOnceWriting(first, dir.Path())) << "still writing";
    QProcess second;
    second.start("unshare", unshare + QStringList{QStringLiteral(ZELVA_EXE), "--pdf", pdf,
                                                  QString::fromStdString(dir.File("b.out").string())});
    const bool secondEnded = second.waitForFinished(testsupport::kWaitForever);
    ::kill(static_cast<pid_t>(first.processId()), SIGCONT);
    ASSERT_TRUE(secondEnded);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    ASSERT_TRUE(first.waitForFinished(testsupport::kWaitForever));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    // The first ended last: the PDF is its report's.
    EXPECT_GT(std::filesystem::file_size(dir.File("r.pdf")), 100000u);
    EXPECT_EQ(FilesAside(dir.Path()), QStringList{});
}

// `zelva --pdf` writes into what it is told, standard output too, and refuses with the true reason
// a folder and an empty name (no window opens).
TEST(ZelvaProgram, PdfModeWritesWhereItIsToldOrSaysTheTrueReason)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("r.out"), text::Cp932("@Title;Section=1;Text=報告;\r\n本文\r\n")));
    const QString doc = QString::fromStdString(dir.File("r.out").string());
    std::filesystem::create_directories(dir.File("folder"));
    const struct {
        const char* name;
        QString pdf;
        int code;
        const char* said; // what stderr holds; for a PDF written, what stdout begins with
    } cases[] = {
        {"standard output", "/dev/stdout", 0, "%PDF-"},
        {"a folder", QString::fromStdString(dir.File("folder").string()) + "/", 1, "同じ名前のフォルダがあります。"},
        {"an empty name", "", 2, "PDF の出力先のファイル名が空です。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZELVA_EXE), {"--pdf", c.pdf, doc});
        ASSERT_TRUE(p.waitForStarted());
        // Ended, or a window opened on the report (it is closed then).
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(zelva::ServerName(doc)) || p.state() != QProcess::Running; },
                                    testsupport::kWaitForever));
        if (p.state() == QProcess::Running) {
            ADD_FAILURE() << "a window opened";
            zelva::RequestClose(doc, testsupport::kWaitForever);
        }
        ASSERT_TRUE(p.state() == QProcess::NotRunning || p.waitForFinished(testsupport::kWaitForever));
        const QByteArray out = p.readAllStandardOutput();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.code) << err.toStdString();
        if (c.code == 0) {
            EXPECT_TRUE(out.startsWith(c.said)) << out.left(40).toStdString();
            EXPECT_TRUE(out.trimmed().endsWith("%%EOF"));
        } else {
            EXPECT_TRUE(err.contains(QString::fromUtf8(c.said))) << err.toStdString();
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
    EXPECT_EQ(FilesAside(dir.Path()), QStringList{});
}

} // namespace
