#pragma once
// Control ids of the dialogs: every control carries its numeric id as the dynamic property
// "ctrlId" (and, when it has no name yet, the object name "ctl<id>"), so dialogs, the status line
// and the string table keep addressing controls by the ids the program has always used.
#include <QWidget>

namespace ui {

// Common ids the toolkit itself relies on.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDBACK = 1000;
inline constexpr int IDNEXT = 1001;

inline constexpr const char* kCtrlIdProperty = "ctrlId";

void setCtrlId(QWidget* w, int id);

// The id a widget carries, 0 when it carries none (or w is null).
int ctrlIdOf(const QWidget* w);

// The child of dlg (searched level by level, nearest first) that carries id; null when none.
QWidget* dlgItem(const QWidget* dlg, int id);

} // namespace ui
