// The report viewer: "zelva <document>" shows a report; "zelva --pdf <out.pdf> <document>" writes
// it as PDF and exits without a window (exit status 1 when it cannot).
#include "platform/ui/QtTranslations.h"
#include "viewer/app/CloseHandshake.h"
#include "viewer/app/ViewerWindow.h"
#include "viewer/render/PageLayout.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

int Usage()
{
    std::fputs("使い方: zelva <報告書ファイル>\n       zelva --pdf <出力.pdf> <報告書ファイル>\n", stderr);
    return 2;
}

int WritePdf(const char* pdf, const char* document)
{
    QString error;
    const auto layout = render::ReportLayout::FromFile(document, &error);
    if (!layout || !layout->WritePdf(QString::fromLocal8Bit(pdf), &error)) {
        std::fprintf(stderr, "zelva: %s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--pdf") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen"); // no display needed
        QGuiApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return WritePdf(argv[2], argv[3]);
    }
    if (argc != 2 || argv[1][0] == '-')
        return Usage();

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ui::installJapaneseQtTranslations(); // the print and file dialogs in Japanese
    const QString path = QString::fromLocal8Bit(argv[1]);
    QString error;
    auto layout = render::ReportLayout::FromFile(argv[1], &error);
    if (!layout) {
        QMessageBox::critical(nullptr, QStringLiteral("zelva"), error);
        return 1;
    }
    zelva::ViewerWindow window(std::move(*layout), path);
    zelva::CloseServer server(path);
    QObject::connect(&server, &zelva::CloseServer::closeRequested, &window, &QWidget::close);
    server.Listen();
    window.show();
    window.FitWidth();
    return app.exec();
}
