#pragma once
// Helpers of the toolkit's widget tests: the string table installed, a window shown and active,
// key presses sent to whatever has the focus.
#include "main/res/StringTable.h"
#include "platform/ui/StringTable.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tktest {

inline void InstallStrings() { ui::setStringTable(res::StringTable()); }

// Shows w and waits until its window is active, so focus moves work offscreen.
inline bool ShowActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w->window());
    return QTest::qWaitForWindowActive(w->window());
}

inline QWidget* Focus() { return QApplication::focusWidget(); }

inline void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, mods);
}

inline void Type(const QString& s)
{
    QTest::keyClicks(QApplication::focusWidget(), s);
}

// Lets queued calls (the posted notices) run.
inline void Drain() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }

} // namespace tktest
