// The main program: the Qt application, the message boxes, the string table and the main window.
#include <QApplication>
#include <clocale>

#include "main/app/CAboutDlg.h"
#include "main/app/Kd4Startup.h"
#include "main/app/OtherSaveWait.h"
#include "main/res/StringTable.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/FileNames.h"
#include "platform/ui/MessageBoxHandler.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/StringTable.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // numbers in files and fields are always C-locale
    ui::installJapaneseQtTranslations();
    ui::installMessageBoxHandler();
    ui::installWindowFit(app);
    ui::setStringTable(res::StringTable());
    SetProgramVersion(KD4_VERSION);
    // The program folder is created and seeded with the shipped files on the first start.
    std::string warning;
    if (const std::string problem = StartProcess(&warning); !problem.empty()) {
        msg::Show(problem, kApplicationTitle, msg::Buttons::Ok, msg::Icon::Error);
        return 1;
    }
    WatchWaitsForOtherSaves();
    if (!warning.empty())
        msg::Show(warning, kApplicationTitle, msg::Buttons::Ok, msg::Icon::Warning);

    int status = 1;
    // The arguments as the bytes given (a file name that is no UTF-8 keeps its name), Qt's own
    // options taken out by QApplication.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << ui::FileNameFromBytes(argv[i]);
    if (const auto frame = InitInstance(arguments))
        status = app.exec();
    EndProcess();
    return status;
}
