// The viewer program: its window, the close handshake and the PDF mode without a display.
#include "platform/text/Cp932.h"
#include "tests/support/FileHelpers.h"
#include "viewer/app/CloseHandshake.h"
#include "viewer/app/ViewerWindow.h"
#include "viewer/markup/ReportDocument.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <QFileInfo>

#include <filesystem>
#include <future>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

std::string ThreePages()
{
    std::string s;
    for (int i = 0; i < 160; ++i)
        s += "line " + std::to_string(i) + "\r\n";
    return s;
}

TEST(ViewerWindow, PagesAreTurnedByKeysAndTheNumberBox)
{
    auto layout = render::ReportLayout::Build(markup::Parse(markup::DecodeLines(ThreePages())));
    ASSERT_EQ(layout.PageCount(), 3);
    zelva::ViewerWindow w(std::move(layout), "report.out");
    auto* box = w.findChild<QSpinBox*>();
    ASSERT_TRUE(box);
    QTest::keyClick(&w, Qt::Key_PageDown);
    EXPECT_EQ(w.View()->Page(), 1);
    EXPECT_EQ(box->value(), 2);
    QTest::keyClick(&w, Qt::Key_End);
    QTest::keyClick(&w, Qt::Key_PageDown);
    EXPECT_EQ(w.View()->Page(), 2) << "stays on the last page";
    box->setValue(1);
    EXPECT_EQ(w.View()->Page(), 0);
    const QSize before = w.View()->size();
    w.ZoomIn();
    EXPECT_GT(w.View()->width(), before.width());
    QImage shot = w.View()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 40), QColor(Qt::white)) << "the paper is painted";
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
    const auto [code, err] = run({"--pdf", QString::fromStdString(dir.File("none/r.pdf").string()), doc});
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.contains("PDF")) << err.toStdString();
    EXPECT_EQ(run({"--pdf", pdf, QString::fromStdString(dir.File("missing.out").string())}).first, 1);
    EXPECT_EQ(run({}).first, 2);
}

} // namespace
