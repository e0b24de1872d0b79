#include "main/app/OtherSaveWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QScreen>
#include <QWidget>

#include <memory>

#include "main/app/Kd4Startup.h"
#include "main/model/CurveLibrary.h"
#include "platform/archive/Archive.h"
#include "platform/ui/MessageBoxHandler.h"
#include "platform/ui/ScreenFit.h"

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

// The path with a line break allowed anywhere, so that a long one wraps within the screen, not
// beyond it: a zero-width space after each character.
QString Breakable(const std::filesystem::path& file)
{
    const QString path = QString::fromStdString(file.string());
    QString shown;
    for (qsizetype i = 0; i < path.size(); ++i) {
        shown += path[i];
        if (!path[i].isHighSurrogate())
            shown += QChar(0x200B);
    }
    return shown;
}

bool Waiting(const std::filesystem::path& file)
{
    if (!qApp)
        return true;
    Wait& w = ShownWait();
    if (!w.since.isValid())
        w.since.start();
    if (!w.dialog && w.since.elapsed() >= kShowAfterMs) {
        QWidget* parent = QApplication::activeWindow();
        w.dialog = std::make_unique<QProgressDialog>(parent);
        auto* label = new QLabel(ui::keepParagraphEndsTogether(QString::fromStdString(OtherSaveWaitText(file)))
                                     .replace(QString::fromStdString(file.string()), Breakable(file)));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        w.dialog->setLabel(label);
        w.dialog->setCancelButtonText(QStringLiteral("キャンセル"));
        w.dialog->setRange(0, 0);
        if (const QScreen* screen = ui::ScreenFor(w.dialog.get())) {
            label->setMaximumWidth(ui::MessageTextRoom(screen).width());
            w.dialog->setMaximumWidth(ui::WindowRoom(screen).width());
        }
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
    const std::string head = "ほかのプログラムが保存中です…\n" + file.string() + "\n\n保存が終わるのを待っています。\n";
    // A curve library's edit given up stays in its list, marked as unwritten.
    for (const int kind : {curvelib::kElogP, curvelib::kLogMv, curvelib::kLogCv})
        for (const bool si : {true, false})
            if (file.filename() == curvelib::FileName(kind, si))
                return head + "キャンセルすると、待たずに、この線図データファイルを読む（書き込む）のをやめます。\n"
                              "ファイルは変わりません。線図の変更は、書き込まれていないものとして画面に残ります。";
    return head + "キャンセルすると、待たずに、このファイルを開く（保存する）のをやめます。\n"
                  "ファイルも、開いているデータも変わりません。";
}

void WatchWaitsForOtherSaves()
{
    archive::SetWaitWatcher({Waiting, Over});
}
