/*
 * Plays a person at the X desktop from a script thread. Input goes to the X server through XTest
 * on a connection of its own, while widgets are read and touched only in closures run on the GUI
 * thread. A filter on the application counts the releases that arrive, and clicks and keys wait on
 * that count before returning. RunWhile ties the two sides together: the calling thread runs the
 * program and its events, the script runs beside it, and dialogs left open are rejected before the
 * threads join.
 */
#include "tests/interaction/User.h"

#include "tests/interaction/Desktop.h"

#include "main/toolkit/grid/CGridList.h"
#include "main/toolkit/grid/CGridStd.h"
#include "tests/support/GridProbe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace {

// Before Xlib, whose KeyRelease is a macro.
bool IsRelease(const QEvent* e) { return e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::KeyRelease; }

} // namespace

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace interaction {

// Counts the button and key releases that reach a window of the program (each reaches one).
class ReleaseCounter : public QObject {
public:
    // Atomic because the filter raises it on the GUI thread while the script thread polls it.
    std::atomic<int> count{0};
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Qt passes one release to the native window and then to widgets, and an application
        // filter sees each delivery. Counting only the window's keeps it at one per release.
        if (IsRelease(e) && o->isWindowType())
            ++count;
        return false;
    }
};

User::User()
    : dpy(XOpenDisplay(nullptr))
{
    if (!dpy)
        throw std::runtime_error("no X display");
    // The library's version goes in, and the extension's first event number comes back in
    // xkbEvents for Bells to compare with.
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(dpy, &opcode, &xkbEvents, &error, &major, &minor))
        XkbSelectEvents(dpy, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    // Made on the GUI thread because an event filter must live in the same thread as the object it
    // watches.
    releases = Gui([] {
        auto* r = new ReleaseCounter;
        qApp->installEventFilter(r);
        return r;
    });
}

User::~User()
{
    // Deleted on the thread it lives in, between events, which also takes the filter off. The GUI
    // thread must therefore still be handling events when a User ends.
    Gui([r = releases] { delete r; });
    XCloseDisplay(dpy);
}

// `before` has to be read ahead of sending the input: a release handled quickly would otherwise be
// in it already, and the wait would run to its limit. With before = 7, Ctrl+V has two releases, so
// this waits for 9.
void User::Taken(int count, int before)
{
    // Bounded: a release can go to no window of the program (one that just closed).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (releases->count < before + count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

QObject* User::Target() { return QCoreApplication::instance(); }

// Gui asks this first because a blocking queued call to one's own thread would deadlock.
bool User::OnGuiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// The condition is tried before the clock is looked at, so even a limit of 0 checks it once.
// Called from the script thread: the sleeps between tries would hold up the GUI thread's events.
bool User::WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (Gui(condition))
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void User::Click(const QPoint& global, bool toProgram)
{
    const int before = releases->count;
    XTestFakeMotionEvent(dpy, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    // Returns once the server has processed the requests, not once the program has; that is what
    // Taken waits for.
    XSync(dpy, False);
    if (toProgram)
        Taken(1, before);
}

void User::Key(const char* keysym, bool shift, bool alt, bool ctrl)
{
    const int before = releases->count;
    // A keycode names the key and not its shifted level, so a character that needs Shift must be
    // asked for with `shift`.
    const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(keysym));
    const KeyCode shiftCode = XKeysymToKeycode(dpy, XStringToKeysym("Shift_L"));
    const KeyCode altCode = XKeysymToKeycode(dpy, XStringToKeysym("Alt_L"));
    const KeyCode ctrlCode = XKeysymToKeycode(dpy, XStringToKeysym("Control_L"));
    if (shift)
        XTestFakeKeyEvent(dpy, shiftCode, True, CurrentTime);
    if (alt)
        XTestFakeKeyEvent(dpy, altCode, True, CurrentTime);
    if (ctrl)
        XTestFakeKeyEvent(dpy, ctrlCode, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    if (ctrl)
        XTestFakeKeyEvent(dpy, ctrlCode, False, CurrentTime);
    if (alt)
        XTestFakeKeyEvent(dpy, altCode, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(dpy, shiftCode, False, CurrentTime);
    XSync(dpy, False);
    // Each modifier held has a release of its own: Alt with a letter gives 1 + 0 + 1 + 0 = 2.
    Taken(1 + shift + alt + ctrl, before);
}

void User::Type(const std::string& text)
{
    for (char c : text) {
        // X looks keys up by name, and these two characters are not their own names: "-1.5" is
        // sent as minus, 1, period, 5.
        const std::string name = c == '.' ? "period" : c == '-' ? "minus" : std::string(1, c);
        Key(name.c_str());
    }
}

void User::ControlKey(const char* keysym)
{
    Key(keysym, false, false, true);
}

void User::ButtonClick(const QPoint& global, int button)
{
    const int before = releases->count;
    XTestFakeMotionEvent(dpy, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(dpy, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(dpy, static_cast<unsigned>(button), False, CurrentTime);
    XSync(dpy, False);
    Taken(1, before);
}

void User::Drag(const QPoint& from, const QPoint& to)
{
    XTestFakeMotionEvent(dpy, -1, from.x(), from.y(), CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XSync(dpy, False);
    // Past the drag distance first, then on to the target as a hand moves, the program answering
    // each step.
    constexpr int kSteps = 20;
    for (int i = 1; i <= kSteps; ++i) {
        // From x = 100 to x = 300 the pointer stops at 110, 120 and so on; the last step, 20/20,
        // lands exactly on the target.
        const QPoint p = from + (to - from) * i / kSteps;
        XTestFakeMotionEvent(dpy, -1, p.x(), p.y(), CurrentTime);
        XSync(dpy, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
}

void User::Wheel(const QPoint& global, int clicks)
{
    XTestFakeMotionEvent(dpy, -1, global.x(), global.y(), CurrentTime);
    for (int i = 0; i < std::abs(clicks); ++i) {
        // X reports the wheel as buttons, 4 for up and 5 for down, one press and release a notch:
        // clicks = -2 gives two of button 4.
        XTestFakeButtonEvent(dpy, clicks > 0 ? 5 : 4, True, CurrentTime);
        XTestFakeButtonEvent(dpy, clicks > 0 ? 5 : 4, False, CurrentTime);
    }
    XSync(dpy, False);
}

// Returns the running total, as soon as it exceeds `seen` or when the time is up. With the
// defaults it reads what has arrived and returns at once. Bells(3, 300) giving 3 means 300 ms
// without a new bell.
int User::Bells(int seen, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // The round trip brings in the events the server has already sent, so XPending sees them.
        XSync(dpy, False);
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            // All events of the keyboard extension share one number; the kind is in xkb_type.
            if (xkbEvents >= 0 && e.type == xkbEvents &&
                reinterpret_cast<XkbEvent*>(&e)->any.xkb_type == XkbBellNotify)
                ++bells;
        }
        if (bells > seen || std::chrono::steady_clock::now() >= deadline)
            return bells;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

QPoint User::CellCentre(CGridStd* grid, int col, int row)
{
    return Gui([=] { return grid->viewport()->mapToGlobal(grid->CellRect(col, row).center()); });
}

QPoint User::ListButton(CGridStd* grid, int col, int row)
{
    return Gui([=] { return grid->viewport()->mapToGlobal(grid->ButtonRect(col, row).center()); });
}

QPoint User::ListLine(CGridStd* grid, int line)
{
    return Gui([=] {
        const CGridList* list = testsupport::OpenGridList(grid);
        if (!list)
            return QPoint(-1, -1);
        const QRect area = list->ItemArea();
        const int y = area.top() + (line - list->TopLine()) * list->LineHeight() + list->LineHeight() / 2;
        return list->mapToGlobal(QPoint(area.left() + area.width() / 3, y));
    });
}

QPoint User::Centre(QWidget* w)
{
    return Gui([=] { return w->mapToGlobal(w->rect().center()); });
}

QWidget* User::MessageBox()
{
    return Gui([] { return static_cast<QWidget*>(qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); });
}

QWidget* User::WaitDialogOver(QWidget* over)
{
    QWidget* dialog = nullptr;
    // The closure writes `dialog` on the GUI thread, but each Gui call blocks until it has run, so
    // the value is settled when read here.
    const bool shown = WaitFor([&] {
        dialog = QApplication::activeModalWidget();
        return dialog && dialog != over && !qobject_cast<QMessageBox*>(dialog) && dialog->isVisible();
    });
    return shown && WaitActive(dialog) ? dialog : nullptr;
}

QPoint User::MessageBoxOk()
{
    return Gui([] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr;
        return ok ? ok->mapToGlobal(ok->rect().center()) : QPoint(-1, -1);
    });
}

QString User::MessageText()
{
    return Gui([] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // (as read: without the word joiners that keep a paragraph's end on its line)
        return box ? box->text().remove(QChar(0x2060)) : QString();
    });
}

namespace {

// True when the window's _NET_WM_STATE holds the atom.
bool InState(Display* dpy, Window window, Atom wanted)
{
    const Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(dpy, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_ATOM && format == 32) {
        // Xlib hands over 32-bit items as an array of unsigned long, whatever that type's width.
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == wanted;
    }
    if (data)
        XFree(data);
    return found;
}

} // namespace

// Loops without a limit until Qt reports the window active with the focus inside it, or the
// manager marks it as wanting attention. Only the second case goes on to the title bar click.
bool User::WaitActive(QWidget* window)
{
    const auto active = [window] {
        return window->isVisible() && QApplication::activeWindow() == window && QApplication::focusWidget() &&
               QApplication::focusWidget()->window() == window;
    };
    WaitFor([window] { return window->isVisible(); });
    // Asked for after the window is visible, and on the GUI thread, since winId can create the
    // native window.
    const Window id = Gui([window] { return static_cast<Window>(window->winId()); });
    const Atom attention = XInternAtom(dpy, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
    // The window manager's own word, whichever comes: the focus in the window, or the window
    // kept from it.
    for (int turn = 1;; ++turn) {
        if (Gui(active))
            return true;
        if (InState(dpy, id, attention))
            break;
        // The manager may give the window the focus while Qt still holds it blocked by a message
        // box closing over it: Qt then takes no window as active and no further focus event comes.
        // Qt is told what the manager has done, as that focus event would have told it.
        if (turn % 40 == 0 && RootWindowNamed(dpy, "_NET_ACTIVE_WINDOW") == id)
            Gui([window] {
                const QWidget* modal = QApplication::activeModalWidget();
                // Only where Qt has no active window and no other modal dialog blocks this one, so
                // that the focus is not taken from a window that rightly has it.
                if (!QApplication::activeWindow() && (!modal || modal == window))
                    QApplication::setActiveWindow(window);
            });
        // A window that the manager has not taken in is shown again now and then: openbox loses a
        // map it is passed while it starts.
        if (turn % 40 == 0 && !Managed(dpy, id) && Gui([window] { return window->isVisible(); })) {
            XMapWindow(dpy, id);
            XSync(dpy, False);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Halfway between the frame's top and the content's top: with 100 and 124 the click is at y =
    // 112. The program gets no release from it, so it is not waited for.
    Click(Gui([window] {
              const QRect frame = window->frameGeometry(), inner = window->geometry();
              return QPoint(frame.center().x(), (frame.top() + inner.top()) / 2);
          }),
          false);
    return WaitFor(active);
}

void Shot(QWidget* w, const char* name)
{
    // The widget is drawn on the calling thread, so a script calls this inside Gui. The suffix of
    // `name` selects the image format.
    const char* folder = std::getenv("KD4_SHOTS");
    if (folder && w)
        w->grab().save(QString::fromStdString((std::filesystem::path(folder) / name).string()));
}

int RunModal(QDialog& dialog, const std::function<void(User&)>& script)
{
    int result = 0;
    RunWhile([&] { result = dialog.exec(); }, script);
    return result;
}

void RunWhile(const std::function<void()>& run, const std::function<void(User&)>& script)
{
    std::atomic<bool> finished{false};
    std::thread player([&] {
        {
            // The inner scope ends the User before the closing is queued, while the GUI thread
            // still serves its destructor.
            User user;
            script(user);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&finished] {
                // Works from the top down: a message box over a dialog goes first, then the
                // dialog, each reject ending its own exec.
                while (QWidget* w = QApplication::activeModalWidget()) {
                    auto* d = qobject_cast<QDialog*>(w);
                    if (!d)
                        break;
                    d->reject();
                    // A dialog that does not let itself be rejected stays on top; without this the
                    // loop would never end.
                    if (QApplication::activeModalWidget() == w)
                        break;
                }
                finished = true;
            },
            Qt::QueuedConnection);
    });
    run();
    // `run` may return early, as show() does, while the script's Gui calls still need this thread
    // to answer them. The queued closing is itself an event, so it wakes this wait and `finished`
    // is seen.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // `finished` and the script are captured by reference, so the thread must be over before this
    // returns.
    player.join();
}

} // namespace interaction
