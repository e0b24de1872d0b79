// Pages per second of the report viewer: a report of about 100 pages written by the report
// writer, read, laid out and written as PDF. "bench_zelva <folder>" keeps the report and the PDF
// in that folder.
#include "tests/viewer/render/SampleReport.h"
#include "viewer/render/PageLayout.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    namespace fs = std::filesystem;
    const bool keep = argc > 1;
    const fs::path folder = keep ? fs::path(argv[1]) : fs::temp_directory_path() / "bench_zelva";
    fs::create_directories(folder);
    const fs::path doc = sample::WriteReport(folder, 95);
    const QString pdf = QString::fromStdString((folder / "report.pdf").string());

    const auto t0 = std::chrono::steady_clock::now();
    const auto layout = render::ReportLayout::FromFile(doc);
    const auto t1 = std::chrono::steady_clock::now();
    const bool ok = layout && layout->WritePdf(pdf);
    const auto t2 = std::chrono::steady_clock::now();
    if (!ok) {
        std::fprintf(stderr, "bench_zelva: no PDF\n");
        return 1;
    }
    const double layoutS = std::chrono::duration<double>(t1 - t0).count();
    const double pdfS = std::chrono::duration<double>(t2 - t1).count();
    const int pages = layout->PageCount();
    std::printf("zelva: %d pages, read and layout %.3f s, PDF %.3f s, %.1f pages/s\n", pages, layoutS, pdfS,
                pages / (layoutS + pdfS));
    if (!keep)
        fs::remove_all(folder);
    return 0;
}
