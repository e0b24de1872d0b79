#pragma once
// Where and how large each window, dialog, list and message stands: on the screen it shows on, inside
// the room that screen has. Windows open inside it: a rectangle kept from a larger screen is made to
// fit, and a window whose contents need more room than the screen has scrolls them, its row of
// buttons kept in view. Lists and pop-ups open wholly on it, messages keep to a share of it.
#include <QMargins>
#include <QRect>

class QApplication;
class QScreen;
class QWidget;

namespace ui {

// Room for the window manager's frame, not known before a window shows: a title bar and borders
// of the usual sizes, with a few pixels to spare.
inline constexpr QMargins kFrameRoom{8, 40, 8, 8};

// The screen a rectangle is on (by its centre), else the primary one; null without screens.
QScreen* ScreenOf(const QRect& r);
// Whether any part of the rectangle lies in the available area of a screen.
bool OnSomeScreen(const QRect& r);
// The screen a window shows on: its parent window's (a dialog, list or message opens over it),
// else the one it stands on; null without screens.
QScreen* ScreenFor(const QWidget* w);
// The room a framed window has on `screen`: its available area less the frame.
QRect WindowRoom(const QScreen* screen);
// A first place for a window of `size`: centred on `screen`, cut down and moved into its room.
QRect CentredInRoom(const QSize& size, const QScreen* screen);
// The room of a message's text on `screen` before it wraps or scrolls: half the screen wide (as a
// message box lays its text out) and half of it tall.
QSize MessageTextRoom(const QScreen* screen);
// `r` moved and cut down so that it lies within the room of `screen` (its available area less the
// frame); unchanged when it does already.
QRect FitToScreen(const QRect& r, const QScreen* screen);

// Where a drop-down list or pop-up of `size` opens for the thing at `anchor` (global): below it,
// or above it when the room below is short and more room is there; moved sideways and cut down so
// that it lies wholly within the available area of `screen`.
QRect PlacePopup(const QRect& anchor, const QSize& size, const QScreen* screen);

// Makes a top-level window about to show fit its screen: contents that need more room than the
// screen gives go into a scroll area (a trailing row of buttons stays below it, always in view),
// then the window is cut down and moved inside.
void FitWindowToScreen(QWidget* window);

// Every window the application shows is fitted as it shows (message boxes size themselves: see
// MessageBoxHandler).
void installWindowFit(QApplication& app);

} // namespace ui
