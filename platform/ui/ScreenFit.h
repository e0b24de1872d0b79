#pragma once
// Windows that open inside the screen they are on: a rectangle kept from a larger screen is made
// to fit, and a window whose contents need more room than the screen has scrolls them, its row of
// buttons kept in view.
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
// `r` moved and cut down so that it lies within the room of `screen` (its available area less the
// frame); unchanged when it does already.
QRect FitToScreen(const QRect& r, const QScreen* screen);

// Makes a top-level window about to show fit its screen: contents that need more room than the
// screen gives go into a scroll area (a trailing row of buttons stays below it, always in view),
// then the window is cut down and moved inside.
void FitWindowToScreen(QWidget* window);

// Every window the application shows is fitted as it shows (message boxes size themselves: see
// MessageBoxHandler).
void installWindowFit(QApplication& app);

} // namespace ui
