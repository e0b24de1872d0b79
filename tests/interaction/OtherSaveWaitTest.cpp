// Opening or saving a project while another program saves it (or holds its lock), in the real
// window: the window stays alive, a dialog names the file being saved by the other, and its
// キャンセル gives the open or the save up, leaving the open project, its edits and the file as
// they were. So also where the file system takes no locks, and for the main program started with
// the project on its command line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>

#include <optional>
#include <string>
#include <vector>

#include "main/app/OtherSaveWait.h"
#include "main/model/CKd4Doc.h"
#include "main/model/GlobalRecords.h"
#include "main/model/ProjectFile.h"
#include "platform/archive/Archive.h"
#include "platform/text/Cp932.h"
#include "tests/interaction/User.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/NoLocks.h"
#include "tests/support/OtherSaver.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/WaitWatched.h"

// Last: Xlib's macros must not reach the Qt headers.
#include "tests/interaction/ProgramWindows.h"
#include <X11/extensions/XTest.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Kind = testsupport::OtherSaver::Kind;

struct WaitCase {
    const char* name;
    Kind other;
    bool locks;
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

// The open project as its file would hold it.
Bytes ProjectBytes()
{
    archive::Writer w;
    WriteProjectFile(w, *CaptureProject());
    return w.Data();
}

void SetTitle(const char* title) { std::snprintf(g_Kihon.title, sizeof g_Kihon.title, "%s", title); }

QProgressDialog* WaitDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Waits for the dialog, checks what it says, and presses its キャンセル with the mouse.
void CancelTheWait(interaction::User& u, const fs::path& file)
{
    ASSERT_TRUE(u.WaitFor([] { return WaitDialog() != nullptr; })) << "no dialog while it waits";
    const QString text = u.Gui([] { return WaitDialog()->labelText().remove(QChar(0x200B)).remove(QChar(0x2060)); }); // a long path may break anywhere
    EXPECT_TRUE(u.Gui([] {
        const QProgressDialog* d = WaitDialog();
        return d->screen()->availableGeometry().contains(d->frameGeometry());
    })) << "the dialog fits the screen";
    EXPECT_TRUE(text.startsWith(QStringLiteral("ほかのプログラムが保存中です…\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(file.string()))) << text.toStdString();
    QPushButton* cancel = u.Gui([] { return WaitDialog()->findChild<QPushButton*>(); });
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(u.Gui([cancel] { return cancel->text(); }), QStringLiteral("キャンセル"));
    ASSERT_TRUE(u.WaitActive(u.Gui([] { return static_cast<QWidget*>(WaitDialog()); })));
    u.Click(u.Centre(cancel));
    EXPECT_TRUE(u.WaitFor([] { return WaitDialog() == nullptr; })) << "the dialog stays";
}

class OtherSaveWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(OtherSaveWait, AnOpenOrASaveCancelledLeavesTheProjectAndTheFile)
{
    const testsupport::TempProgramFolder programFolder;
    testsupport::RecordGuard records;
    std::optional<testsupport::NoLocks> noLocks;
    if (!GetParam().locks)
        noLocks.emplace();
    const testsupport::TempFolder tmp;
    std::string name; // long, and without a blank to wrap at
    for (int i = 0; i < 9; ++i)
        name += "sluice_culvert_design_";
    const fs::path file = tmp.File(name + ".kdd"), link = tmp.File("link.kdd"), current = tmp.File("current.kdd");
    CKd4Doc doc;
    doc.OnNewDocument();
    SetTitle("other");
    ASSERT_TRUE(doc.OnSaveDocument(file));
    fs::create_hard_link(file, link);
    SetTitle("current");
    ASSERT_TRUE(doc.OnSaveDocument(current));
    SetTitle("edited");
    doc.SetModifiedFlag();
    const Bytes edited = ProjectBytes();
    archive::Writer junk;
    junk.Bytes(std::string(1 << 20, 'x').data(), 1 << 20);

    const testsupport::WaitWatched none({}); // the program's watcher goes with the test
    WatchWaitsForOtherSaves();
    {
        const testsupport::OtherSaver other(GetParam().other, file, junk);
        ASSERT_TRUE(other);
        const auto onDisk = testsupport::ReadFileBytes(file);
        for (const fs::path& name : {file, link}) {
            SCOPED_TRACE(name);
            bool opened = true;
            interaction::RunWhile([&] { opened = doc.OnOpenDocument(name); },
                                  [&](interaction::User& u) { CancelTheWait(u, name); });
            EXPECT_FALSE(opened);
            EXPECT_EQ(doc.GetPathName(), current);
            EXPECT_TRUE(doc.IsModified());
            EXPECT_EQ(ProjectBytes(), edited) << "the open project changed";

            // Saved under that name (another window's project), and over its own file made a link.
            for (const bool own : {false, true}) {
                if (own) {
                    fs::remove(current);
                    fs::create_hard_link(file, current);
                }
                bool saved = true;
                interaction::RunWhile([&] { saved = doc.OnSaveDocument(own ? current : name); },
                                      [&](interaction::User& u) { CancelTheWait(u, own ? current : name); });
                EXPECT_FALSE(saved);
                EXPECT_TRUE(doc.IsModified()) << "the edits count as saved";
                EXPECT_EQ(doc.GetPathName(), current);
                EXPECT_EQ(ProjectBytes(), edited);
                EXPECT_EQ(testsupport::ReadFileBytes(file), onDisk) << "written though cancelled";
                if (own) {
                    fs::remove(current);
                    ASSERT_TRUE(testsupport::WriteFile(current, std::string()));
                }
            }
        }
    }
    for (const fs::path& backup : archive::SaveBackups(file))
        fs::remove(backup);
}

INSTANTIATE_TEST_SUITE_P(Waits, OtherSaveWait,
                         ::testing::Values(WaitCase{"LockHeld", Kind::HoldsTheLock, true},
                                           WaitCase{"SaverStopped", Kind::StoppedMidSave, true},
                                           WaitCase{"SaverStoppedWithoutLocks", Kind::StoppedMidSave, false}),
                         [](const auto& info) { return std::string(info.param.name); });

void PressEscape(Display* dpy)
{
    const KeyCode key = XKeysymToKeycode(dpy, XStringToKeysym("Escape"));
    XTestFakeKeyEvent(dpy, key, True, CurrentTime);
    XTestFakeKeyEvent(dpy, key, False, CurrentTime);
    XFlush(dpy);
}

bool HasTitle(const std::vector<interaction::ProgramWindow>& windows, const std::string& title)
{
    for (const auto& w : windows)
        if (w.title == title)
            return true;
    return false;
}

// Started with the project on its command line while another program holds it, the main program
// shows its window and the wait; Escape gives the open up, and it goes on with a new project. Let
// go on, the wait ends with the other, and the project is open.
TEST(OtherSaveWaitProgram, StartedWithAProjectAnotherHoldsItShowsTheWait)
{
    const testsupport::TempProgramFolder programFolder;
    testsupport::RecordGuard records;
    const testsupport::TempFolder tmp;
    const fs::path file = tmp.File("p.kdd");
    CKd4Doc doc;
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(file));
    fs::create_hard_link(file, tmp.File("link.kdd"));
    archive::Writer same;
    same.Bytes(testsupport::ReadFileBytes(file)->data(), testsupport::ReadFileBytes(file)->size());
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    interaction::User u;
    const std::string waitTitle = "Kd4", newTitle = "新規 - Kd4", openTitle = "p.kdd - Kd4";
    for (const Kind kind : {Kind::HoldsTheLock, Kind::StoppedMidSave}) {
        for (const bool cancel : {true, false}) {
            SCOPED_TRACE(std::string(kind == Kind::HoldsTheLock ? "lock held" : "saver stopped") +
                         (cancel ? ", cancelled" : ", waited for"));
            std::optional<testsupport::OtherSaver> other;
            other.emplace(kind, file, same);
            ASSERT_TRUE(*other);
            QProcess program;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "xcb");
            program.setProcessEnvironment(env);
            program.start(QStringLiteral(KD4_EXE), {QString::fromStdString(file.string())});
            ASSERT_TRUE(program.waitForStarted());
            std::vector<interaction::ProgramWindow> windows;
            const bool waiting = u.WaitFor([&] {
                windows = interaction::WindowsOf(dpy, program.processId());
                return HasTitle(windows, waitTitle) && HasTitle(windows, newTitle);
            });
            EXPECT_TRUE(waiting) << "its window and the wait";
            if (waiting && cancel) {
                PressEscape(dpy);
            } else {
                other.reset(); // the other ends (a stopped saver killed: it wrote what the file held)
            }
            const std::string expected = cancel ? newTitle : openTitle;
            const bool settled = u.WaitFor([&] {
                windows = interaction::WindowsOf(dpy, program.processId());
                return windows.size() == 1 && HasTitle(windows, expected);
            });
            EXPECT_TRUE(settled) << (windows.empty() ? std::string("no window") : windows.front().title);
            EXPECT_EQ(program.state(), QProcess::Running);
            program.kill();
            program.waitForFinished();
            other.reset();
            for (const fs::path& backup : archive::SaveBackups(file))
                fs::remove(backup);
        }
    }
    XCloseDisplay(dpy);
}

} // namespace
