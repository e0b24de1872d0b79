#pragma once
// A user at the private X desktop: a script on its own thread that presses real mouse buttons and
// keys through the XTest extension (so they pass the window manager, Qt's modality and the focus
// rules as a person's would) and looks at the widgets through calls run on the GUI thread. The
// GUI thread meanwhile runs the dialog modally, message boxes included.
#include <QDialog>
#include <QMetaObject>
#include <QPoint>
#include <QString>

#include "tests/support/Bounded.h"

#include <functional>
#include <string>
#include <type_traits>

class CGridStd;
class QWidget;
using Display = struct _XDisplay;

namespace interaction {

class User {
public:
    User();
    ~User();
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    // Runs f on the GUI thread and returns its result (directly when called there).
    template <class F>
    auto Gui(F&& f)
    {
        using R = std::invoke_result_t<F&>;
        if (OnGuiThread())
            return f();
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(
                Target(), [&f] { f(); }, Qt::BlockingQueuedConnection);
        } else {
            R r{};
            QMetaObject::invokeMethod(
                Target(), [&f, &r] { r = f(); }, Qt::BlockingQueuedConnection);
            return r;
        }
    }
    // Polls the condition on the GUI thread until it holds; false after the time is up (by default
    // none: what must come is waited for, and what never comes is the test's time-out).
    bool WaitFor(const std::function<bool()>& condition, int milliseconds = testsupport::kWaitForever);

    // A click or a key returns once the program has taken its release, so that what comes next
    // reaches the program after it: the X server can hand the program a key ahead of a button
    // pressed before it. A click the program never sees (the window manager's title bar) says so.
    void Click(const QPoint& global, bool toProgram = true);
    void Key(const char* keysym, bool shift = false, bool alt = false, bool ctrl = false);
    // Plain characters: digits, letters, '.', '-'.
    void Type(const std::string& text);
    // A key with Ctrl held ("v": Ctrl+V).
    void ControlKey(const char* keysym);
    // Presses the left button at `from`, moves it to `to` in steps and lets it go there: a drag
    // and drop. It returns once the button is up (a drop is no release that reaches the program).
    void Drag(const QPoint& from, const QPoint& to);
    // A click of another mouse button: 2 the middle one, 3 the right one.
    void ButtonClick(const QPoint& global, int button);
    // Turns the wheel there by `clicks` (down when positive). It returns at once: a wheel's turn
    // reaches the program as no release to wait for.
    void Wheel(const QPoint& global, int clicks);
    // Bells the X server rang (for any client) since this user sat down; it waits up to
    // `milliseconds` for more than `seen`.
    int Bells(int seen = -1, int milliseconds = 0);

    // Global positions of things to click.
    QPoint CellCentre(CGridStd* grid, int col, int row);
    QPoint ListButton(CGridStd* grid, int col, int row);
    QPoint ListLine(CGridStd* grid, int line); // the open drop-down list's line
    QPoint Centre(QWidget* w);
    // The message box on top, or null.
    QWidget* MessageBox();
    // Waits for a dialog other than `over` and a message box to be shown modal on top and active;
    // null when none comes.
    QWidget* WaitDialogOver(QWidget* over);
    QPoint MessageBoxOk();
    QString MessageText();

    // The window is shown, managed and active, with the keyboard in it. Where the window manager
    // keeps it from the focus (marking it as wanting attention instead, as openbox does for a new
    // window while the user works in another), a click on its title bar gives it the focus, as a
    // user would.
    bool WaitActive(QWidget* window);

private:
    static QObject* Target();
    static bool OnGuiThread();
    void Taken(int releases, int before);
    Display* dpy = nullptr;
    class ReleaseCounter* releases = nullptr;
    int xkbEvents = -1; // the first event number of the keyboard extension
    int bells = 0;
};

// A picture of the widget, left in the folder KD4_SHOTS names (none without it).
void Shot(QWidget* w, const char* name);

// Runs the dialog modally (exec) while the script plays the user on another thread; whatever is
// still open when the script ends is closed. Returns the dialog's result.
int RunModal(QDialog& dialog, const std::function<void(User&)>& script);

// Runs `run` on this thread (returning or not) and then this thread's events while the script
// plays the user; whatever dialog is still open when the script ends is closed.
void RunWhile(const std::function<void()>& run, const std::function<void(User&)>& script);

} // namespace interaction
