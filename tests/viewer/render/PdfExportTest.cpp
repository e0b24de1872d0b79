// Reports written as PDF: every page painted, the same pages however the file is written.
#include "SampleReport.h"

#include "platform/text/Cp932.h"
#include "tests/support/FailingCall.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/NeededTool.h"
#include "tests/support/ProgramOutput.h"
#include "viewer/markup/ReportDocument.h"
#include "viewer/render/PageLayout.h"
#include "viewer/render/FileAside.h"
#include "viewer/render/PdfExport.h"

#include <QImage>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

TEST(PdfOutput, WritesEveryPageAndReportsFailure)
{
    testsupport::TempFolder dir;
    std::string lines;
    for (int i = 0; i < 80; ++i)
        lines += "line" + std::to_string(i) + "\r\n";
    const auto l = render::ReportLayout::Build(markup::Parse(markup::DecodeLines(text::Cp932(lines))));
    const QString pdf = QString::fromStdString(dir.File("out.pdf").string());
    QString error;
    ASSERT_TRUE(render::WritePdf(l, pdf, &error)) << error.toStdString();
    EXPECT_FALSE(render::WritePdf(l, QString::fromStdString(dir.File("no/such/out.pdf").string()), &error));
    EXPECT_FALSE(error.isEmpty());

    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    KD4_NEED_TOOL(!pdftoppm.isEmpty(), "pdftoppm");
    ASSERT_TRUE(testsupport::ProgramOutput(pdftoppm.toStdString(),
                                           {"-png", "-r", "50", pdf.toStdString(), dir.File("pg").string()}));
    for (const char* name : {"pg-1.png", "pg-2.png"}) {
        QImage img(QString::fromStdString(dir.File(name).string()));
        ASSERT_FALSE(img.isNull()) << name;
        int dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += qGray(img.pixel(x, y)) < 200;
        EXPECT_GT(dark, 50) << name << " is blank";
    }
}

// A PDF written in grey holds the pages of one written in colour, each colour as its grey: the
// same texts in the same fonts, the figures, tables and marks where they were.
TEST(PdfOutput, InGreyEveryColourIsItsGreyAndAllElseStays)
{
    testsupport::TempFolder dir;
    const auto read = markup::Load(sample::WriteReport(dir.Path(), 1));
    ASSERT_TRUE(read);
    const auto layout = render::ReportLayout::Build(*read);
    const auto run = [](const std::string& program, const std::vector<std::string>& args) {
        const std::optional<std::string> out = testsupport::ProgramOutput(program, args);
        EXPECT_TRUE(out) << program;
        return out.value_or("");
    };
    struct Written {
        std::string text, fonts;
        std::vector<QImage> pages;
    };
    const auto write = [&](bool grey) {
        const std::string name = grey ? "grey" : "colour";
        const QString pdf = QString::fromStdString(dir.File(name + ".pdf").string());
        render::PdfFile out(pdf, QStringLiteral("t"), 600, grey);
        for (int i = 0; i < layout.PageCount(); ++i)
            EXPECT_TRUE(out.Add(layout.PageAt(i)));
        EXPECT_TRUE(out.End() && out.Commit());
        Written w{run("pdftotext", {pdf.toStdString(), "-"}), run("pdffonts", {pdf.toStdString()}), {}};
        w.fonts.erase(0, w.fonts.find("\n---")); // its object numbers differ
        run("pdftoppm", {"-png", "-r", "30", pdf.toStdString(), dir.File(name).string()});
        for (int i = 1; i <= layout.PageCount(); ++i)
            w.pages.emplace_back(QString::fromStdString(dir.File(name + "-" + std::to_string(i) + ".png").string()));
        return w;
    };
    const Written colour = write(false), grey = write(true);
    EXPECT_EQ(grey.text, colour.text);
    EXPECT_EQ(grey.fonts.size(), colour.fonts.size()) << grey.fonts << colour.fonts;
    ASSERT_EQ(grey.pages.size(), colour.pages.size());
    int coloured = 0;
    for (std::size_t i = 0; i < grey.pages.size(); ++i) {
        SCOPED_TRACE(i);
        const QImage& g = grey.pages[i];
        const QImage& c = colour.pages[i];
        ASSERT_FALSE(g.isNull());
        ASSERT_EQ(g.size(), c.size());
        long off = 0, pixels = 0;
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x, ++pixels) {
                const QRgb a = g.pixel(x, y), b = c.pixel(x, y);
                EXPECT_TRUE(qRed(a) == qGreen(a) && qGreen(a) == qBlue(a)) << x << "," << y;
                coloured += qRed(b) != qGreen(b) || qGreen(b) != qBlue(b);
                off += std::abs(qGray(a) - qGray(b)) > 24;
            }
        EXPECT_LT(off, pixels / 500) << "pixels whose grey differs from the colour's";
    }
    EXPECT_GT(coloured, 0) << "the colour PDF has colours";
}

// The PDF written while the layout runs on another thread holds the pages of a layout written
// whole, in their order: the contents (written last) first. So does the file written again in
// order when the contents cannot be moved to the front.
TEST(PdfOutput, WrittenWhileLaidOutItHoldsTheSamePagesInTheirOrder)
{
    testsupport::TempFolder dir;
    const auto doc = sample::WriteReport(dir.Path(), 12);
    const QString whole = QString::fromStdString(dir.File("whole.pdf").string());
    const QString streamed = QString::fromStdString(dir.File("streamed.pdf").string());
    const QString rewritten = QString::fromStdString(dir.File("rewritten.pdf").string());
    const auto read = markup::Load(doc);
    ASSERT_TRUE(read);
    const auto layout = render::ReportLayout::Build(*read);
    ASSERT_EQ(layout.PageAt(0).number, 0) << "the sample has contents";
    ASSERT_TRUE(render::WritePdf(layout, whole));
    QString error;
    ASSERT_TRUE(render::WritePdfWhileLayingOut(*read, streamed, &error, QStringLiteral("標題"))) << error.toStdString();
    EXPECT_FALSE(render::WritePdfWhileLayingOut(*read, QString::fromStdString(dir.File("no/such.pdf").string()), &error));
    const auto refuse = +[](const QString&, int) { return false; };
    ASSERT_TRUE(render::detail::WritePdfWhileLayingOut(*read, rewritten, &error, {}, refuse)) << error.toStdString();

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    KD4_NEED_TOOL(!pdftotext.isEmpty(), "pdftotext");
    auto text = [&](const QString& pdf) {
        const std::optional<std::string> out =
            testsupport::ProgramOutput(pdftotext.toStdString(), {pdf.toStdString(), "-"});
        EXPECT_TRUE(out) << pdf.toStdString();
        return QString::fromStdString(out.value_or(""));
    };
    const QString expected = text(whole);
    EXPECT_EQ(expected.count(QChar('\f')), layout.PageCount());
    EXPECT_TRUE(expected.startsWith(QStringLiteral("目")));
    for (const QString& pdf : {streamed, rewritten})
        EXPECT_EQ(text(pdf).toStdString(), expected.toStdString()) << pdf.toStdString();
}

// The move of the contents pages to the front changes the one page list of the file and refuses,
// leaving the file as it is, any other.
TEST(PdfOutput, ContentsMoveToTheFrontOfTheOnePageListOnly)
{
    testsupport::TempFolder dir;
    const std::string tree = "/Type /Pages\n/Kids \n[\n";
    const struct {
        std::string file;
        int count;
        std::string moved; // empty: refused
    } cases[] = {
        {"<<\n" + tree + "3 0 R\n7 0 R\n11 0 R\n]\n>>\n", 1, "<<\n" + tree + "11 0 R\n3 0 R\n7 0 R\n]\n>>\n"},
        {"<<\n" + tree + "3 0 R\n7 0 R\n11 0 R\n]\n>>\n", 2, "<<\n" + tree + "7 0 R\n11 0 R\n3 0 R\n]\n>>\n"},
        {"<<\n" + tree + "3 0 R\n7 0 R\n]\n>>\n", 3, ""},
        {"<<\n/Type /Pages\n/Kids [3 0 R 7 0 R]\n>>\n", 1, ""},
        {"<<\n" + tree + "3 0 R\n7 0 R\n]\n>>\n<<\n" + tree + "11 0 R\n13 0 R\n]\n>>\n", 1, ""},
    };
    for (const auto& c : cases) {
        const auto path = dir.File("tree.pdf");
        ASSERT_TRUE(testsupport::WriteFile(path, c.file));
        EXPECT_EQ(render::detail::MoveLastPagesToFront(QString::fromStdString(path.string()), c.count), !c.moved.empty())
            << c.file;
        EXPECT_EQ(testsupport::ReadFileText(path), c.moved.empty() ? c.file : c.moved) << c.file;
    }
}

// A system call of the PDF writer on its file aside made to fail with a chosen errno: the n-th
// write (counted from 0), the sync, the close or the rename.
struct PlantedFailure {
    testsupport::FailingCall::Call call;
    int nth = 0;
    int error = ENOSPC;
};

// The writes counted, and how many of them were the writer's own before it moved the contents to
// the front (a failure in the move has the file written again: no failure of the writing).
std::atomic<const testsupport::FailingCall*> g_writesCounted{nullptr};
std::atomic<int> g_writesBeforeMove{-1};
bool CountedMove(const QString& file, int count)
{
    if (const testsupport::FailingCall* counted = g_writesCounted.load())
        g_writesBeforeMove = counted->Matched();
    return render::detail::MoveLastPagesToFront(file, count);
}

// A write that fails at any moment, each write in turn, the sync, the close or the rename, leaves
// the earlier file as it was and nothing beside it, and says which file and why; written whole or
// while laid out alike.
TEST(PdfOutput, AWriteThatFailsAnywhereKeepsTheEarlierFileAndSaysWhy)
{
    testsupport::TempFolder dir;
    const auto docFile = sample::WriteReport(dir.Path(), 40);
    const auto doc = markup::Load(docFile);
    ASSERT_TRUE(doc);
    const auto layout = render::ReportLayout::Build(*doc);
    const QString pdf = QString::fromStdString(dir.File("out.pdf").string());
    auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = entries(); // the report and its figures
    using Write = std::function<bool(QString*)>;
    using Call = testsupport::FailingCall::Call;
    const std::pair<const char*, Write> writers[] = {
        {"whole", [&](QString* error) { return render::WritePdf(layout, pdf, error); }},
        {"while laid out",
         [&](QString* error) { return render::detail::WritePdfWhileLayingOut(*doc, pdf, error, {}, CountedMove); }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::filesystem::remove(dir.File("out.pdf")) || !std::filesystem::exists(dir.File("out.pdf")));
        // The files aside of this PDF.
        const std::string aside = dir.File(".out.pdf.").string();
        int writes = 0;
        {
            const testsupport::FailingCall counting(Call::Write, aside, ".tmp", 0, 0);
            g_writesCounted = &counting;
            g_writesBeforeMove = -1;
            QString error;
            ASSERT_TRUE(write(&error)) << error.toStdString();
            g_writesCounted = nullptr;
            writes = g_writesBeforeMove >= 0 ? g_writesBeforeMove.load() : counting.Matched();
        }
        ASSERT_GE(writes, 2) << "the PDF goes out in pieces";
        std::vector<PlantedFailure> failures;
        for (int n = 0; n < writes; ++n)
            failures.push_back({Call::Write, n, n % 2 ? EDQUOT : ENOSPC});
        failures.push_back({Call::Write, 0, EIO});
        failures.push_back({Call::Sync, 0, EIO});
        failures.push_back({Call::Close, 0, EDQUOT});
        failures.push_back({Call::Rename, 0, EIO});
        for (const PlantedFailure& f : failures) {
            SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(f.call) << " #" << f.nth << " errno " << f.error);
            ASSERT_TRUE(testsupport::WriteFile(dir.File("out.pdf"), "old"));
            QString error;
            {
                const testsupport::FailingCall planted(f.call, aside, ".tmp", f.error, 1, f.nth);
                EXPECT_FALSE(write(&error));
                EXPECT_EQ(planted.Failed(), 1);
            }
            EXPECT_EQ(testsupport::ReadFileText(dir.File("out.pdf")).value_or(""), "old");
            std::vector<std::string> expected = before;
            expected.push_back("out.pdf");
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(testing::PrintToString(entries()), testing::PrintToString(expected)) << "nothing left aside";
            EXPECT_TRUE(error.startsWith(QStringLiteral("PDF を書き込めません: ") + pdf)) << error.toStdString();
            EXPECT_TRUE(error.contains(f.error == EIO ? QStringLiteral("ディスクの読み書きに失敗しました")
                                                      : QStringLiteral("ディスクの空き容量が足りません")))
                << error.toStdString();
        }
    }
}

} // namespace
