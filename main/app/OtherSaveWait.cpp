#include "main/app/OtherSaveWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QWidget>

#include <memory>

#include "main/app/Kd4Startup.h"
#include "platform/archive/Archive.h"

namespace {

// Shown only when a wait lasts: most saves of others end at once.
constexpr int kShowAfterMs = 250;

struct Wait {
    QElapsedTimer since;
    std::unique_ptr<QProgressDialog> dialog;
};

Wait& ShownWait()
{
    static Wait wait;
    return wait;
}

bool Waiting(const std::filesystem::path& file)
{
    if (!qApp)
        return true;
    Wait& w = ShownWait();
    if (!w.since.isValid())
        w.since.start();
    if (!w.dialog && w.since.elapsed() >= kShowAfterMs) {
        w.dialog = std::make_unique<QProgressDialog>(QString::fromStdString(OtherSaveWaitText(file)),
                                                     QStringLiteral("キャンセル"), 0, 0, QApplication::activeWindow());
        w.dialog->setWindowTitle(QString::fromLatin1(kApplicationTitle));
        w.dialog->setWindowModality(Qt::ApplicationModal);
        w.dialog->setMinimumDuration(0);
        w.dialog->setAutoClose(false);
        w.dialog->setAutoReset(false);
        w.dialog->show();
    }
    // Until the dialog keeps the user's input from the windows below, none of it is taken: a
    // command given meanwhile would start under the one that waits.
    QCoreApplication::processEvents(w.dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, 5);
    return !(w.dialog && w.dialog->wasCanceled());
}

void Over()
{
    Wait& w = ShownWait();
    w.dialog.reset();
    w.since.invalidate();
}

} // namespace

std::string OtherSaveWaitText(const std::filesystem::path& file)
{
    return "ほかのプログラムが保存中です…\n" + file.string() +
           "\n\n保存が終わるのを待っています。\nキャンセルすると、待たずに、このファイルを開く（保存する）のをやめます。\n"
           "ファイルも、開いているデータも変わりません。";
}

void WatchWaitsForOtherSaves()
{
    archive::SetWaitWatcher({Waiting, Over});
}
