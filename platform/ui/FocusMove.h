#pragma once
// Moving the keyboard focus to the next or previous tab stop of a dialog, as the Tab key does.
// Controls that turn Enter into Tab call this, so the focus arrives with Qt::TabFocusReason (or
// BacktabFocusReason) exactly as after a real Tab.
#include <QWidget>

namespace ui {

// Moves the focus from `from` to the next (backward: previous) widget of its window's focus chain
// that takes Tab focus, is visible and enabled and is no child of `from`. Returns false when there
// is none.
bool moveDialogFocus(QWidget* from, bool backward = false);

} // namespace ui
