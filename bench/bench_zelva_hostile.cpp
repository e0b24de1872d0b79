// The report viewer on the hostile documents and figures of the fuzz seeds: for each, how long the
// window takes to show its first page (read, laid out as far as page 1, or as far as a figure on it
// still being read, and painted at screen size as the window paints, a figure of many points drawn
// once per size), to page 1 final, and to the whole layout; and how long a window closed once page
// 1 is shown waits for the layout to stop (its figure readers end the piece they read).
// "bench_zelva_hostile --write <folder>" leaves each case in a folder of its own (doc.out beside its
// f.dxf) to open in the viewer.
#include "fuzz/HostileInputs.h"
#include "tests/support/FileHelpers.h"
#include "viewer/markup/ReportDocument.h"
#include "viewer/render/FigureImages.h"
#include "viewer/render/PageLayout.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

std::vector<hostile::Report> Cases()
{
    const std::string line = hostile::Dxf("0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n");
    // A figure case stands in a short report: a heading, a line, the figure, a line.
    auto around = [](const char* name) {
        return std::string("@Title;Section=1;Text=") + name +
               "\r\n@Font;Text=before\r\n@Grap=f.dxf;Width=30\r\n@Font;Text=after\r\n";
    };
    const auto one = [](std::string content) {
        return decltype(hostile::Report::files){{"f.dxf", std::make_shared<const std::string>(std::move(content))}};
    };
    std::vector<hostile::Report> cases = {
        {"key list", hostile::KeyList(), one(line), 0, {}},
        {"lead bytes", hostile::LeadBytes(), one(line), 0, {}},
        {"UTF-8 Japanese", hostile::Utf8Japanese(), one(line), 0, {}},
        {"16 MB line of @n", hostile::LineBreaks(), one(line), 0, {}},
        {"text block of @n", hostile::LineBreakBlock(), one(line), 0, {}},
        {"200,000 headings", hostile::Headings(), one(line), 0, {}},
        {"inline figures", hostile::InlineFigures(), one(line), 0, {}},
        {"off the page", hostile::OffPage(), one(line), 0, {}},
        {"bulged polyline", around("bulged"), one(hostile::BulgedPolyline()), 0, {}},
        {"inline heavy figures", hostile::InlineFigures(), one(hostile::BulgedPolyline()), 0, {}},
        {"nested inserts", around("nested"), one(hostile::NestedInserts()), 0, {}},
        {"1,001 deep blocks", around("deep"), one(hostile::DeepBlocks(1001)), 0, {}},
        {"plain TEXT", around("text"), one(hostile::PlainText()), 0, {}},
    };
    for (const hostile::ReportMaker& m : hostile::ReportMakers())
        cases.push_back(m.second());
    return cases;
}

std::string Folder(const std::string& name)
{
    std::string out;
    for (const char c : name)
        out += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '-';
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool write = argc == 3 && std::string(argv[1]) == "--write";
    testsupport::TempFolder temp("bench_zelva_hostile-");
    std::printf("zelva on hostile input (seconds from start; closing: seconds it takes):\n"
                "                          read  page 1 shown  page 1 final  all pages  pages  closing\n");
    for (const hostile::Report& c : Cases()) {
        const fs::path folder = (write ? fs::path(argv[2]) : temp.Path()) / Folder(c.name);
        bool written = testsupport::WriteFile(folder / "doc.out", c.doc);
        for (const auto& [name, content] : c.files)
            written = written && testsupport::WriteFile(folder / name, *content);
        for (int i = 0; i < c.fillers; ++i)
            written = written && testsupport::WriteFile(folder / ("other" + std::to_string(i) + ".txt"), "");
        if (!written) {
            std::fprintf(stderr, "bench_zelva_hostile: cannot write %s\n", folder.string().c_str());
            return 1;
        }
        if (write)
            continue;
        // As the window does: read, lay out until page 1 is ready, paint it.
        const auto t0 = Clock::now();
        auto doc = markup::Load(folder / "doc.out");
        const auto t1 = Clock::now();
        if (!doc) {
            std::printf("  %-20s %7.3f  refused\n", c.name.c_str(), Seconds(t0, t1));
            continue;
        }
        render::LayoutJob job(std::move(*doc));
        render::FigureImages images;
        auto paint = [&] {
            QImage screen(800, 1131, QImage::Format_RGB32);
            QPainter p(&screen);
            render::PaintPage(p, job.ReadyPage(0), QRectF(0, 0, 800, 1131), &images);
        };
        // Shown: page 1 final, or what stands on it above a figure still being read.
        while (job.ReadyPages() < 1 && !job.Step(std::chrono::milliseconds(0)) && !job.Waiting()) {
        }
        paint();
        const auto t2 = Clock::now();
        while (job.ReadyPages() < 1 && !job.Step(std::chrono::milliseconds(5))) {
        }
        if (Clock::now() - t2 > std::chrono::milliseconds(1))
            paint();
        const auto t3 = Clock::now();
        const render::ReportLayout all = job.Finish();
        const auto t4 = Clock::now();
        // Closed as soon as page 1 shows.
        auto early = std::make_unique<render::LayoutJob>(std::move(*markup::Load(folder / "doc.out")));
        while (early->ReadyPages() < 1 && !early->Step(std::chrono::milliseconds(0)) && !early->Waiting()) {
        }
        const auto t5 = Clock::now();
        early.reset();
        const auto t6 = Clock::now();
        std::printf("  %-20s %7.3f  %10.3f  %11.3f  %9.3f  %5d  %7.3f\n", c.name.c_str(), Seconds(t0, t1), Seconds(t0, t2),
                    Seconds(t0, t3), Seconds(t0, t4), all.PageCount(), Seconds(t5, t6));
    }
    return 0;
}
