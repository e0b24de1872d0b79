// Reports made of hostile pieces (figures that hung the reader, figures placed a thousand times,
// headers taller than a page, folders of thousands of files): each ends in the window as in PDF
// output under an address-space and a CPU limit, showing the marks of what it left out.
#include "fuzz/HostileInputs.h"
#include "tests/support/Bounded.h"
#include "tests/support/FileHelpers.h"
#include "viewer/app/ViewerWindow.h"
#include "viewer/markup/ReportDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace hostile {
void PrintTo(const Report& r, std::ostream* os)
{
    *os << r.name;
}
} // namespace hostile

namespace {

constexpr std::size_t kGigabyte = std::size_t{1} << 30;
// A window that closes at once takes a fraction of a second; beside many other tests on a loaded
// machine the bound looks for a close that waits on the work (many seconds, or never).
constexpr qint64 kCloseMs = 5000;

// Writes the report's folder; the document's path.
std::filesystem::path Write(const testsupport::TempFolder& dir, const hostile::Report& r)
{
    EXPECT_TRUE(testsupport::WriteFile(dir.File("doc.out"), r.doc));
    for (const auto& [name, content] : r.files)
        EXPECT_TRUE(testsupport::WriteFile(dir.File(name), content));
    for (int i = 0; i < r.fillers; ++i)
        EXPECT_TRUE(testsupport::WriteFile(dir.File("other" + std::to_string(i) + ".txt"), ""));
    return dir.File("doc.out");
}

QString PdfText(const std::filesystem::path& pdf)
{
    QProcess p;
    p.start("pdftotext", {QString::fromStdString(pdf.string()), "-"});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString PageTexts(const zelva::ViewerWindow& w)
{
    QString all;
    for (int i = 0; i < w.PageCount(); ++i)
        for (const auto& t : w.PageAt(i).items.texts)
            all += t.text + "\n";
    for (int i = 0; i < w.PageCount(); ++i)
        for (const auto& f : w.PageAt(i).items.figures)
            if (f.figure)
                all += f.figure->Error() + "\n" + f.figure->Notice() + "\n";
    return all;
}

class HostileReport : public testing::TestWithParam<hostile::Report> {};

TEST_P(HostileReport, EndsInPdfOutputUnderTheLimitsMarked)
{
    const hostile::Report& r = GetParam();
    testsupport::TempFolder dir;
    const auto doc = Write(dir, r);
    const auto end = testsupport::RunProgramLimited({ZELVA_EXE, "--pdf", dir.File("r.pdf").string(), doc.string()}, kGigabyte, 60);
    ASSERT_TRUE(end.exited && end.code == 0) << end.Describe();
    const QString text = PdfText(dir.File("r.pdf"));
    for (const std::string& mark : r.marks)
        EXPECT_TRUE(text.contains(QString::fromStdString(mark))) << mark;
}

// The window's part, run by the test below in a process of its own under the limits (a child
// forked from a process running Qt may hang in what it inherited): the report named by
// KD4_HOSTILE_REPORT, its folder KD4_HOSTILE_FOLDER.
TEST(HostileReportWindow, DISABLED_OneReport)
{
    const auto reports = hostile::Reports();
    const std::size_t i = qEnvironmentVariableIntValue("KD4_HOSTILE_REPORT");
    ASSERT_LT(i, reports.size());
    const hostile::Report& r = reports[i];
    const std::filesystem::path file = std::filesystem::path(qgetenv("KD4_HOSTILE_FOLDER").toStdString()) / "doc.out";
    auto open = [&] {
        auto doc = markup::Load(file);
        EXPECT_TRUE(doc);
        return std::make_unique<zelva::ViewerWindow>(std::make_unique<render::LayoutJob>(std::move(*doc)),
                                                     QString::fromStdString(file.string()));
    };
    // Closed while it lays out.
    {
        auto early = open();
        early->show();
        QTest::qWait(300);
        QElapsedTimer closing;
        closing.start();
        early->close();
        early.reset();
        EXPECT_LT(closing.elapsed(), kCloseMs) << "ms to close while laying out";
    }
    auto w = open();
    w->resize(900, 900);
    w->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->LayoutDone(); }, 60000));
    // Pages shown in turn, as a reader paging through would.
    for (int p = 0; p < std::min(w->PageCount(), 30); ++p) {
        w->NextPage();
        w->grab();
    }
    const QString text = PageTexts(*w);
    for (const std::string& mark : r.marks)
        EXPECT_TRUE(text.contains(QString::fromStdString(mark))) << mark;
    QElapsedTimer closing;
    closing.start();
    w->close();
    w.reset();
    EXPECT_LT(closing.elapsed(), kCloseMs) << "ms to close";
    EXPECT_LT(testsupport::PeakKilobytes(), 1024 * 1024) << "KB held at most";
}

TEST_P(HostileReport, EndsInTheWindowUnderTheLimitsMarkedAndClosesAtOnce)
{
    const hostile::Report& r = GetParam();
    const auto reports = hostile::Reports();
    std::size_t index = 0;
    while (index < reports.size() && reports[index].name != r.name)
        ++index;
    testsupport::TempFolder dir;
    Write(dir, r);
    qputenv("KD4_HOSTILE_REPORT", QByteArray::number(static_cast<qulonglong>(index)));
    qputenv("KD4_HOSTILE_FOLDER", QByteArray::fromStdString(dir.Path().string()));
    // Each thread's own malloc arena reserves 64 MB of address space it never uses, and the
    // raster painter waits for ever on a thread it could not start: the window's process gets
    // 2 GB of address space, and checks itself that it held under 1 GB.
    qputenv("MALLOC_ARENA_MAX", "2");
    // The child's own account of what failed, since its output goes nowhere.
    const std::filesystem::path account = dir.File("child.xml");
    const auto end = testsupport::RunProgramLimited(
        {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=HostileReportWindow.DISABLED_OneReport",
         "--gtest_also_run_disabled_tests", "--gtest_output=xml:" + account.string()},
        2 * kGigabyte, 60);
    qunsetenv("KD4_HOSTILE_REPORT");
    qunsetenv("KD4_HOSTILE_FOLDER");
    qunsetenv("MALLOC_ARENA_MAX");
    std::string failures;
    if (const auto xml = testsupport::ReadFileText(account)) {
        for (std::size_t at = xml->find("<failure message=\""); at != std::string::npos;
             at = xml->find("<failure message=\"", at + 1)) {
            const std::size_t from = at + 18;
            failures += "\n  " + xml->substr(from, xml->find('"', from) - from);
        }
    }
    EXPECT_TRUE(end.exited && end.code == 0) << end.Describe() << failures;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileReport, testing::ValuesIn(hostile::Reports()),
                         [](const testing::TestParamInfo<hostile::Report>& info) {
                             std::string n;
                             for (const char c : info.param.name)
                                 n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n;
                         });

} // namespace
