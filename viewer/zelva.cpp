// The report viewer: "zelva [--name <name>] [--folder <folder>] <document>" shows a report, titled
// with the report's name, and suggests its PDF in the project's folder (for a report folder of the
// main program without one, the documents folder); "zelva --pdf <out.pdf>
// [--name <name>] <document>" writes it as PDF and exits without a window (exit status 1 when it
// cannot).
#include "platform/files/ReadFile.h"
#include "platform/files/ReportFolders.h"
#include "platform/ui/DocumentsFolder.h"
#include "platform/ui/FileNames.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/ScreenFit.h"
#include "viewer/close/CloseHandshake.h"
#include "viewer/app/ViewerWindow.h"
#include "viewer/render/PageLayout.h"
#include "viewer/render/FileAside.h"
#include "viewer/render/MemoryShort.h"
#include "viewer/render/PdfExport.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <cerrno>
#include <clocale>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <memory>
#include <new>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

int Usage()
{
    std::fputs("使い方: zelva [--name <計算書名>] [--folder <フォルダ>] <報告書ファイル>\n"
               "       zelva --pdf <出力.pdf> [--name <計算書名>] <報告書ファイル>\n",
               stderr);
    return 2;
}

struct Arguments {
    QString pdf, document;
    bool toPdf = false;
    zelva::ViewerOptions options;
};

// Options may stand before or after the document; false on anything else.
bool Parse(int argc, char** argv, Arguments& a)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](QString& to) {
            if (i + 1 >= argc)
                return false;
            to = ui::FileNameFromBytes(argv[++i]);
            return true;
        };
        if (arg == "--pdf") {
            if (!value(a.pdf))
                return false;
            a.toPdf = true;
        } else if (arg == "--name") {
            if (!value(a.options.name))
                return false;
        } else if (arg == "--folder") {
            if (!value(a.options.folder))
                return false;
        } else if (!arg.empty() && arg[0] != '-' && a.document.isEmpty()) {
            a.document = ui::FileNameFromBytes(argv[i]);
        } else {
            return false;
        }
    }
    return !a.document.isEmpty();
}

int WritePdf(const Arguments& a)
{
    std::string why;
    QString error;
    bool written = false;
    try {
        auto doc = markup::Load(ui::FileNameBytes(a.document).toStdString(), &why);
        error = QString::fromStdString(why);
        const QString title = a.options.name.isEmpty() ? QFileInfo(a.document).completeBaseName() : a.options.name;
        // Memory that ran out on the way here (the fonts' set-up, the document's reading) may
        // have left out what the report needs unsaid.
        render::ThrowIfAllocationsFailedSince(0);
        written = doc && render::WritePdfWhileLayingOut(std::move(*doc), a.pdf, &error, title);
    } catch (const std::bad_alloc&) {
        // The report itself did not fit in memory: said as the writer says it.
        error = QStringLiteral("PDF を書き込めません: ") + a.pdf + QLatin1Char('\n') +
                QString::fromStdString(files::WriteErrorText(ENOMEM));
    }
    if (!written) {
        std::fprintf(stderr, "zelva: %s\n", error.toUtf8().constData());
        // Not taken apart either: the fonts' set-up, ended where memory is short, would crash.
        std::fflush(nullptr);
        std::_Exit(1);
    }
    // Done: the layout of a large report is not taken apart piece by piece on the way out.
    std::fflush(nullptr);
    std::_Exit(0);
}

bool AddressSpaceLimited()
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

} // namespace

namespace zelva {
void HoldMemoryReserve(); // MemoryReserve.cpp
}

int main(int argc, char** argv)
{
    zelva::HoldMemoryReserve();
    // Each thread that allocates would take an arena of its own, 64 MB of address space each
    // whether used or not: the figure readers, the layout and the painting share two. Under an
    // address-space limit they share one: a thread whose arena cannot be made where address space
    // is short asks the system for every allocation alone, a hundred times slower. (Not always
    // one: on one arena every thread waits for the others' allocations.)
    ::mallopt(M_ARENA_MAX, AddressSpaceLimited() ? 1 : 2);
    Arguments args;
    if (!Parse(argc, argv, args))
        return Usage();
    if (args.toPdf && args.pdf.isEmpty()) {
        std::fputs("zelva: PDF の出力先のファイル名が空です。\n", stderr);
        return Usage();
    }
    // Ended by a signal while writing a PDF: the file aside goes, the earlier one stays.
    render::RemoveAsidesOnSignals();
    if (args.toPdf) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen"); // no display needed
        QGuiApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return WritePdf(args);
    }

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ui::installJapaneseQtTranslations(); // the print and file dialogs in Japanese
    ui::installWindowFit(app);
    // A report folder of the main program: this viewer is one of its users while it runs, and
    // removes the folder on leaving when the main program has ended before it. A PDF saved into
    // it would go with it: one is suggested in the user's documents folder instead.
    const std::filesystem::path folder = std::filesystem::absolute(ui::FileNameBytes(args.document).toStdString()).parent_path();
    const bool user = files::JoinReportFolder(folder, ::getpid(), false);
    if (user && args.options.folder.isEmpty())
        args.options.folder = ui::DocumentsFolder();
    // The window shows at once; the document is read aside, and a document that cannot be read
    // is told there.
    zelva::ViewerWindow window(std::make_unique<render::LayoutJob>(std::filesystem::path(ui::FileNameBytes(args.document).toStdString())),
                               args.document, args.options);
    auto server = std::make_unique<zelva::CloseServer>(args.document);
    QObject::connect(server.get(), &zelva::CloseServer::closeRequested, &window, &QWidget::close);
    // What a print of this report killed before it ended left beside its PDF goes.
    render::RemoveDeadAsides(window.SuggestedPdf());
    server->Listen();
    window.show();
    const int status = app.exec();
    // Its socket goes with it (one a newer viewer of the report has taken over stays): the exit
    // below runs no destructor.
    server.reset();
    if (user)
        files::LeaveReportFolder(folder, ::getpid());
    // The window has gone: a layout or a figure still being read is not waited for.
    std::fflush(nullptr);
    std::_Exit(window.DocumentFailed() ? 1 : status);
}
