// The report viewer on the largest report: the 20-span longitudinal project calculated, handed to
// the report program as the report command does, and the report read, laid out and written as PDF.
// "bench_zelva <document>" measures that document instead; "bench_zelva --keep <folder>" leaves
// the report and its PDF in that folder.
#include "main/app/ExchangeFiles.h"
#include "main/engine/CalcMain.h"
#include "main/model/CKd4App.h"
#include "platform/archive/FileCopies.h"
#include "platform/files/Folders.h"
#include "tests/main/engine/LargestProjects.h"
#include "tests/support/TempProgramFolder.h"
#include "viewer/render/PageLayout.h"
#include "viewer/render/PdfExport.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The 20-span report written into folder by the report program; empty when that failed.
fs::path WriteLargestReport(const fs::path& folder)
{
    testsupport::TempProgramFolder program(true);
    largest::SetLargestTateProject();
    if (CalcMain(1) != 0)
        std::fprintf(stderr, "bench_zelva: the calculation reports a failure\n");
    theApp.m_kihonState = 1;
    theApp.m_jibanState = 1;
    theApp.m_tateState = 1;
    theApp.m_jibanDetail = 1;
    theApp.m_outInput = 1;
    if (!WriteExchangeFiles(folder))
        return {};
    archive::CopyMatching(files::WorkFolder(), "TateIn*.dat", folder);
    archive::CopyMatching(files::WorkFolder(), "TateOut*.dat", folder);
    archive::CopyMatching(program.Path() / "CmnDxf", "*.dxf", folder);
    archive::CopyMatching(program.Path(), "*.dxf", folder);
    const fs::path doc = folder / "Kd4Tmp.out";
    {
        std::ofstream list(folder / "Kd4Tmp.tmp", std::ios::binary);
        for (const char* name : {"Kd4Tmp.out", kInputExchangeName, kResultExchangeName})
            list << (folder / name).string() << "\r\n";
        for (int v : {theApp.m_danmenCount, theApp.m_outInput, theApp.m_kihonState, theApp.m_jibanState,
                      theApp.m_jibanDetail, theApp.m_tateState})
            list << v << "\r\n";
    }
    const std::string command = std::string("'") + KD4OUT_EXE + "' '" + (folder / "Kd4Tmp.tmp").string() + "' >/dev/null";
    const bool written = std::system(command.c_str()) == 0 && fs::exists(doc);
    files::RemoveWorkFolder();
    return written ? doc : fs::path();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool keep = argc == 3 && std::string(argv[1]) == "--keep";
    const bool given = argc == 2;
    testsupport::TempFolder temp("bench_zelva-");
    const fs::path folder = keep ? fs::path(argv[2]) : temp.Path();
    fs::create_directories(folder);
    const fs::path doc = given ? fs::path(argv[1]) : WriteLargestReport(folder);
    if (doc.empty()) {
        std::fprintf(stderr, "bench_zelva: the report program wrote no report\n");
        return 1;
    }
    const QString pdf = QString::fromStdString((folder / "report.pdf").string());

    // As the window does: the first page, then the rest.
    const auto t0 = Clock::now();
    auto read = markup::Load(doc);
    if (!read) {
        std::fprintf(stderr, "bench_zelva: cannot read %s\n", doc.string().c_str());
        return 1;
    }
    render::LayoutJob job(std::move(*read));
    while (job.ReadyPages() < 1 && !job.Step(std::chrono::milliseconds(5))) {
    }
    const auto t1 = Clock::now();
    const render::ReportLayout shown = job.Finish();
    const auto t2 = Clock::now();

    // As "zelva --pdf" does.
    const auto t3 = Clock::now();
    auto again = markup::Load(doc);
    const bool ok = again && render::WritePdfWhileLayingOut(std::move(*again), pdf);
    const auto t4 = Clock::now();
    if (!ok) {
        std::fprintf(stderr, "bench_zelva: no PDF\n");
        return 1;
    }
    // And as PDF 出力 of a window whose layout is done.
    const auto t5 = Clock::now();
    const bool shownOk = render::WritePdf(shown, pdf);
    const auto t6 = Clock::now();
    const int pages = shown.PageCount();
    std::printf("zelva: %s: %d pages\n", doc.filename().string().c_str(), pages);
    std::printf("  window: first page  %.3f s, all pages %.3f s\n", Seconds(t0, t1), Seconds(t0, t2));
    std::printf("  zelva --pdf         %.3f s, %.1f pages/s\n", Seconds(t3, t4), pages / Seconds(t3, t4));
    std::printf("  PDF 出力 (laid out)  %.3f s\n", Seconds(t5, t6));
    return shownOk ? 0 : 1;
}
