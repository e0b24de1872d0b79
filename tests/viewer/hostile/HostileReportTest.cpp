// Reports made of hostile pieces (figures that hung the reader, figures placed a thousand times,
// headers taller than a page, folders of thousands of files): each ends in the window as in PDF
// output under an address-space and a CPU limit, showing the marks of what it left out.
#include "fuzz/HostileInputs.h"
#include "tests/support/Bounded.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/Waypoints.h"
#include "viewer/app/ViewerWindow.h"
#include "viewer/markup/ReportDocument.h"

#include <QApplication>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace {

constexpr std::size_t kGigabyte = std::size_t{1} << 30;
// A window that closes at once costs a fraction of a CPU second, its own and that of the figure
// readers it stops, each within a piece of the file it reads (16 bulged polylines took 0.4 s); a
// close that waits on the work costs seconds of it (or never ends). Counted in CPU time, which a
// loaded machine does not stretch as it does the wall clock.
constexpr double kCloseCpuSeconds = 2.0;

// Writes the report's folder, with the marks its pages must show one to a line in "marks"; the
// document's path.
std::filesystem::path Write(const testsupport::TempFolder& dir, const hostile::Report& r)
{
    EXPECT_TRUE(testsupport::WriteFile(dir.File("doc.out"), r.doc));
    std::string marks;
    for (const std::string& m : r.marks)
        marks += m + "\n";
    EXPECT_TRUE(testsupport::WriteFile(dir.File("marks"), marks));
    for (const auto& [name, content] : r.files)
        EXPECT_TRUE(testsupport::WriteFile(dir.File(name), *content));
    for (const std::string& folder : r.folders)
        std::filesystem::create_directory(dir.File(folder));
    for (int i = 0; i < r.fillers; ++i)
        EXPECT_TRUE(testsupport::WriteFile(dir.File("other" + std::to_string(i) + ".txt"), ""));
    return dir.File("doc.out");
}

// The text of the PDF's pages `first` to `last` (from 1), or of all of them.
QString PdfText(const std::filesystem::path& pdf, int first = 0, int last = 0)
{
    QStringList args;
    if (first > 0)
        args << "-f" << QString::number(first) << "-l" << QString::number(last);
    QProcess p;
    p.start("pdftotext", args << QString::fromStdString(pdf.string()) << "-");
    EXPECT_TRUE(p.waitForFinished(testsupport::kWaitForever));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << "pdftotext " << args.join(' ').toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const std::filesystem::path& pdf)
{
    QProcess p;
    p.start("pdfinfo", {QString::fromStdString(pdf.string())});
    EXPECT_TRUE(p.waitForFinished(testsupport::kWaitForever));
    const auto pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
                           .match(QString::fromUtf8(p.readAllStandardOutput()));
    EXPECT_TRUE(pages.hasMatch()) << "pdfinfo gives the page count";
    return pages.captured(1).toInt();
}

// The marks the PDF's text does not show. A mark stands where the report starts or where a limit
// stopped it, so the first and last pages are read first, and all of them only for a mark not found
// there: the text of thousands of pages costs pdftotext several times what the viewer took to write them.
std::vector<std::string> MarksNotShown(const std::filesystem::path& pdf, const std::vector<std::string>& marks)
{
    constexpr int kEnds = 2;
    auto lacking = [&](const QString& text) {
        std::vector<std::string> left;
        for (const std::string& mark : marks)
            if (!text.contains(QString::fromStdString(mark)))
                left.push_back(mark);
        return left;
    };
    const int pages = PdfPages(pdf);
    std::vector<std::string> left = marks;
    if (pages > 2 * kEnds)
        left = lacking(PdfText(pdf, 1, kEnds) + PdfText(pdf, pages - kEnds + 1, pages));
    if (!left.empty())
        left = lacking(PdfText(pdf));
    return left;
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

// What the report's figures may hold, set for the viewers started meanwhile.
class FigureMegabytes {
public:
    explicit FigureMegabytes(int megabytes)
    {
        if (megabytes > 0)
            qputenv(testsupport::kFigureMegabytesVariable, QByteArray::number(megabytes));
    }
    ~FigureMegabytes() { qunsetenv(testsupport::kFigureMegabytesVariable); }
};

// The parameter is the report's name alone: the reports are built one at a time, as each test
// needs its own, so that the processes here hold little beside what they measure.
class HostileReport : public testing::TestWithParam<std::string> {};

TEST_P(HostileReport, EndsInPdfOutputUnderTheLimitsMarked)
{
    testsupport::TempFolder dir;
    std::filesystem::path doc;
    std::vector<std::string> marks;
    int megabytes = 0;
    {
        const hostile::Report r = hostile::MakeReport(GetParam());
        ASSERT_EQ(r.name, GetParam());
        doc = Write(dir, r);
        marks = r.marks;
        megabytes = r.figureMegabytes;
    }
    const FigureMegabytes allowed(megabytes);
    const auto end = testsupport::RunProgramLimited({ZELVA_EXE, "--pdf", dir.File("r.pdf").string(), doc.string()}, kGigabyte, 60);
    RecordProperty("cpuSeconds", std::to_string(end.cpuSeconds));
    RecordProperty("peakKilobytes", std::to_string(end.peakKilobytes));
    ASSERT_TRUE(end.exited && end.code == 0) << end.Describe() << " after " << end.cpuSeconds << " CPU seconds";
    EXPECT_LT(end.peakKilobytes, 1024 * 1024) << "KB held at most";
    for (const std::string& mark : MarksNotShown(dir.File("r.pdf"), marks))
        ADD_FAILURE() << "not shown: " << mark;
}

// The window's part, run by the test below in a process of its own under the limits (a child
// forked from a process running Qt may hang in what it inherited): the report written in the
// folder KD4_HOSTILE_FOLDER.
TEST(HostileReportWindow, DISABLED_OneReport)
{
    const std::filesystem::path folder = qgetenv("KD4_HOSTILE_FOLDER").toStdString();
    const std::filesystem::path file = folder / "doc.out";
    const auto marks = testsupport::ReadFileText(folder / "marks");
    ASSERT_TRUE(marks);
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
        const double cpu = testsupport::CpuSecondsWaitedFor([&] {
            early->close();
            early.reset();
        });
        EXPECT_LT(cpu, kCloseCpuSeconds) << "CPU seconds to close while laying out";
    }
    auto w = open();
    w->resize(900, 900);
    w->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->LayoutDone(); }, testsupport::kWaitForever));
    // Pages shown in turn, as a reader paging through would.
    for (int p = 0; p < std::min(w->PageCount(), 30); ++p) {
        w->NextPage();
        w->grab();
    }
    const QString text = PageTexts(*w);
    for (const QString& mark : QString::fromStdString(*marks).split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(text.contains(mark)) << mark.toStdString();
    const double cpu = testsupport::CpuSecondsWaitedFor([&] {
        w->close();
        w.reset();
    });
    EXPECT_LT(cpu, kCloseCpuSeconds) << "CPU seconds to close";
    const long peak = testsupport::PeakKilobytes();
    EXPECT_GT(peak, 0) << "the process's peak is read";
    EXPECT_LT(peak, 1024 * 1024) << "KB held at most";
}

TEST_P(HostileReport, EndsInTheWindowUnderTheLimitsMarkedAndClosesAtOnce)
{
    testsupport::TempFolder dir;
    int megabytes = 0;
    {
        const hostile::Report r = hostile::MakeReport(GetParam());
        ASSERT_EQ(r.name, GetParam());
        Write(dir, r);
        megabytes = r.figureMegabytes;
    }
    const FigureMegabytes allowed(megabytes);
    qputenv("KD4_HOSTILE_FOLDER", QByteArray::fromStdString(dir.Path().string()));
    // Each thread's own malloc arena reserves 64 MB of address space it never uses, and the
    // raster painter waits for ever on a thread it could not start: the window's process gets
    // 2 GB of address space, and checks itself that it held under 1 GB.
    qputenv("MALLOC_ARENA_MAX", "2");
    testsupport::ExpectOwnTestsPass("HostileReportWindow.DISABLED_OneReport", 2 * kGigabyte, 60, GetParam());
    qunsetenv("KD4_HOSTILE_FOLDER");
    qunsetenv("MALLOC_ARENA_MAX");
}

// Which figures are left out for want of room follows from the document alone: in its order, the
// same in every run, whichever figure is read first.
TEST(HostileReportOrder, FiguresTakeTheirPlacesInTheDocumentsOrderInEveryRun)
{
    testsupport::TempFolder dir;
    const hostile::Report r = hostile::MixedFigures().second();
    const std::filesystem::path doc = Write(dir, r);
    const FigureMegabytes allowed(r.figureMegabytes);
    // The names of the figures left out.
    const QRegularExpression refused(QStringLiteral("図が多すぎます（ここでは省きます）: (d\\d+\\.dxf)"));
    QStringList expected;
    for (const std::string& m : r.marks)
        expected << refused.match(QString::fromStdString(m)).captured(1);
    for (int run = 0; run < 3; ++run) {
        const auto end = testsupport::RunProgramLimited({ZELVA_EXE, "--pdf", dir.File("r.pdf").string(), doc.string()}, kGigabyte, 60);
        ASSERT_TRUE(end.exited && end.code == 0) << end.Describe();
        QStringList left;
        for (auto m = refused.globalMatch(PdfText(dir.File("r.pdf"))); m.hasNext();)
            left << m.next().captured(1);
        EXPECT_EQ(left.join(' ').toStdString(), expected.join(' ').toStdString()) << "run " << run;
    }
}

std::string CaseName(const testing::TestParamInfo<std::string>& info)
{
    std::string n;
    for (const char c : info.param)
        n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileReport, testing::ValuesIn(hostile::ReportNames()), CaseName);

double ThreadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The window's own thread between two turns of its event loop, in CPU time: far below the
// seconds after which a desktop calls a window not responding. Laying out a table's rows on a
// page takes the longest of these reports' pieces (0.3 s).
constexpr double kTurnCpuSeconds = 1.0;
// Stopping the reading in the middle finishes the line, block or include it is at.
constexpr double kStopReadingCpuSeconds = 0.5;

// Documents whose reading takes seconds: the window shows at once, says how far the reading is
// and answers meanwhile, and closing it stops the reading at once.
class ReadAside : public testing::TestWithParam<std::string> {};

TEST_P(ReadAside, TheWindowShowsAtOnceAnswersWhileItReadsAndClosingStopsTheReading)
{
    testsupport::TempFolder dir;
    const hostile::Report r = hostile::MakeReport(GetParam());
    ASSERT_EQ(r.name, GetParam());
    const auto file = Write(dir, r);
    // The reading is held at its start until the case has seen what it needs, whatever the
    // machine's speed: on a busy one a reader let go at once may end before the window's thread
    // turns at all.
    testsupport::HeldReading reading;
    auto open = [&] {
        reading.Hold();
        auto w = std::make_unique<zelva::ViewerWindow>(std::make_unique<render::LayoutJob>(file),
                                                       QString::fromStdString(file.string()));
        w->resize(900, 900);
        w->show();
        return w;
    };
    {
        auto w = open();
        EXPECT_TRUE(w->isVisible());
        ASSERT_TRUE(w->Reading()) << "the window shows before the document is read";
        auto* progress = w->findChild<QProgressBar*>("layoutProgress");
        ASSERT_TRUE(progress);
        int turnsReading = 0;
        bool toldReading = false;
        double longest = 0, last = ThreadCpuSeconds();
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            const double now = ThreadCpuSeconds();
            longest = std::max(longest, now - last);
            last = now;
            if (w->Reading()) {
                ++turnsReading;
                toldReading = toldReading || (progress->isVisible() && progress->text().startsWith(QStringLiteral("文書を読んでいます")));
            }
        });
        turns.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return turnsReading >= 3 && toldReading; }, testsupport::kWaitForever))
            << "the event loop turns while the document is read, and the progress line says so";
        reading.LetGo();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->LayoutDone(); }, testsupport::kWaitForever));
        turns.stop();
        EXPECT_LT(longest, kTurnCpuSeconds) << "CPU seconds of the window's thread in one turn";
        const QString text = PageTexts(*w);
        for (const std::string& mark : r.marks)
            EXPECT_TRUE(text.contains(QString::fromStdString(mark))) << mark;
    }
    // Closed as soon as it shows, with seconds of reading before it: let go, the reader is in the
    // middle of its work when the window closes.
    auto w = open();
    ASSERT_TRUE(w->Reading()) << "closed in the middle of the reading";
    reading.LetGo();
    const double cpu = testsupport::CpuSecondsWaitedFor([&] {
        w->close();
        w.reset();
    });
    EXPECT_LT(cpu, kStopReadingCpuSeconds) << "CPU seconds to close while reading";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadAside,
                         testing::Values("15 equation lines of 1 MB", "15 table cells of 1 MB", "40 tables of 50,000 rows",
                                         "200,000 missing includes"),
                         CaseName);

} // namespace
