// The viewer program: its window, the close handshake and the PDF mode without a display.
#include "platform/text/Cp932.h"
#include "tests/support/FileHelpers.h"
#include "viewer/close/CloseHandshake.h"
#include "viewer/app/ViewerWindow.h"
#include "viewer/markup/ReportDocument.h"

#include <QProcess>
#include <QSignalSpy>
#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QTest>

#include <QFileInfo>

#include <filesystem>
#include <future>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A report of 60 one-page chapters under two contents pages; chapter n is printed page n, and
// only chapters 40 and 45 hold the word 圧密沈下量.
std::string Chapters()
{
    std::string s = "@Contents_Begin;FontName=ＭＳ ゴシック;FontSize=12.0;\r\n@Head=目　次;\r\n"
                    "@Section1;FontName=ＭＳ ゴシック;FontSize=11.0;Line=1;\r\n@Contents_End;\r\n";
    for (int c = 1; c <= 60; ++c) {
        s += "@Title;Section=1;Text=章 " + std::to_string(c) + ";\r\n";
        for (int i = 0; i < 40; ++i)
            s += "本文 " + std::to_string(c) + "-" + std::to_string(i) +
                 (i == 20 && (c == 40 || c == 45) ? " ここで圧密沈下量を求める。" : "") + "\r\n";
        if (c < 60)
            s += "@f;\r\n";
    }
    return s;
}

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

// A shown window of the chapter report at a size that shows about one page.
struct Shown {
    zelva::ViewerWindow w;
    explicit Shown(zelva::ViewerOptions o = {}) : w(ChapterLayout(), "/tmp/QVX-x/Kd4Tmp.out", std::move(o))
    {
        w.resize(900, 900);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(20); // the fit to the window's width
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

TEST(ViewerWindow, PageKeysAndTheWheelGoAcrossPages)
{
    Shown s;
    auto& w = s.w;
    ASSERT_EQ(w.PageCount(), 62);
    ASSERT_EQ(IndexOf(w, 1), 2) << "two contents pages come first";
    EXPECT_EQ(w.CurrentPage(), 0);
    QTest::keyClick(&w, Qt::Key_PageDown);
    EXPECT_EQ(w.CurrentPage(), 1);
    QTest::keyClick(&w, Qt::Key_Space);
    EXPECT_EQ(w.CurrentPage(), 2);
    QTest::keyClick(&w, Qt::Key_PageUp);
    EXPECT_EQ(w.CurrentPage(), 1);
    QTest::keyClick(&w, Qt::Key_End);
    EXPECT_EQ(w.CurrentPage(), 61);
    QTest::keyClick(&w, Qt::Key_PageDown);
    EXPECT_EQ(w.CurrentPage(), 61) << "stays on the last page";
    QTest::keyClick(&w, Qt::Key_Home);
    EXPECT_EQ(w.CurrentPage(), 0);

    s.Wheel(-40);
    EXPECT_GE(w.CurrentPage(), 2) << "the wheel scrolls on through the pages";
    s.Wheel(40);
    EXPECT_EQ(w.CurrentPage(), 0);

    const double zoom = w.View()->Zoom();
    s.Wheel(2, Qt::ControlModifier);
    EXPECT_NEAR(w.View()->Zoom(), zoom * 1.25 * 1.25, 1e-9) << "Ctrl+wheel zooms";
    EXPECT_EQ(w.CurrentPage(), 0) << "and does not scroll";
    QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(w.View()->Zoom(), zoom * 1.25, 1e-9);
}

TEST(ViewerWindow, FitWidthFollowsTheWindowAndTheZoomIsRemembered)
{
    {
        Shown s;
        s.w.FitWidth();
        const double fit = s.w.View()->Zoom();
        s.w.resize(1300, 900);
        QTest::qWait(50);
        EXPECT_GT(s.w.View()->Zoom(), fit) << "a wider window, larger pages";
        EXPECT_LE(s.w.View()->width(), s.Viewport()->width()) << "no sideways scrolling";
        s.w.ZoomIn();
        s.w.ZoomIn();
        s.w.resize(1000, 800);
        QTest::qWait(50);
        s.w.close();
    }
    Shown again;
    EXPECT_EQ(again.w.size(), QSize(900, 900)) << "the test's own size";
    zelva::ViewerWindow third(ChapterLayout(), "x.out");
    EXPECT_EQ(third.size(), QSize(1000, 800)) << "the size of the window closed last";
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
    QTest::mouseClick(w.View(), Qt::LeftButton, {}, w.View()->ToView(0, link.area.center()).toPoint());
    EXPECT_EQ(w.CurrentPage(), IndexOf(w, 25));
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
    EXPECT_TRUE(w.View()->Hits().empty());
    EXPECT_EQ(w.CurrentPage(), IndexOf(w, 45)) << "nothing found, nothing moves";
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.LayoutDone(); }, 20000));
    EXPECT_EQ(w.PageCount(), 62);
    EXPECT_EQ(w.CurrentPage(), 0) << "not having moved, the reader starts at the contents";
    EXPECT_EQ(w.PageAt(0).number, 0);
    auto* outline = w.findChild<QTreeWidget*>();
    EXPECT_EQ(outline->topLevelItemCount(), 60);

    // Turning pages meanwhile keeps the page in view when the contents come in front.
    zelva::ViewerWindow moved(
        std::make_unique<render::LayoutJob>(markup::Parse(markup::DecodeLines(text::Cp932(Chapters())))), "r.out");
    moved.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return moved.PageCount() >= 3; }));
    moved.NextPage();
    moved.NextPage();
    const int printed = moved.PageAt(moved.CurrentPage()).number;
    ASSERT_TRUE(QTest::qWaitFor([&] { return moved.LayoutDone(); }, 20000));
    EXPECT_EQ(moved.PageAt(moved.CurrentPage()).number, printed);
}

TEST(CloseHandshake, TheViewerOfTheNamedReportClosesOthersStay)
{
    testsupport::TempFolder dir;
    const QString mine = QString::fromStdString(dir.File("a/Kd4Tmp.out").string());
    const QString other = QString::fromStdString(dir.File("b/Kd4Tmp.out").string());
    EXPECT_NE(zelva::ServerName(mine), zelva::ServerName(other));
    EXPECT_FALSE(zelva::RequestClose(mine, 200)) << "no viewer: the caller goes on";

    zelva::CloseServer server(mine);
    ASSERT_TRUE(server.Listen());
    QSignalSpy closed(&server, &zelva::CloseServer::closeRequested);
    auto ask = [](QString path) {
        auto f = std::async(std::launch::async, [path] { return zelva::RequestClose(path, 2000); });
        while (f.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QTest::qWait(10);
        return f.get();
    };
    EXPECT_FALSE(ask(other));
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(ask(mine));
    EXPECT_EQ(closed.count(), 1);
}

// The socket lies where only its user can enter: the user's runtime folder when that is private,
// else a private folder of the temporary folder; never in a folder another user can write to.
TEST(CloseHandshake, TheSocketLiesInAFolderOfTheUsersAlone)
{
    testsupport::TempFolder dir;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR"), oldTmp = qgetenv("TMPDIR");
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

    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    qputenv("TMPDIR", oldTmp);
    if (oldTmp.isEmpty())
        qunsetenv("TMPDIR");
}

TEST(ZelvaProgram, PdfModeWritesThePdfAndFailsVisibly)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.File("r.out"), text::Cp932("@Title;Section=1;Text=報告;\r\n本文\r\n")));
    auto run = [&](QStringList args) {
        QProcess p;
        p.start(QStringLiteral(ZELVA_EXE), args);
        EXPECT_TRUE(p.waitForFinished(30000));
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
    if (info.waitForFinished(10000) && info.exitCode() == 0) {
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

} // namespace
