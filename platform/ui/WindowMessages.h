#pragma once
// The program's private window messages become Qt signals. A message that was posted becomes a
// queued call (it runs after the current handler returns, as a posted message did); one that was
// sent becomes a direct call. The numbers are kept as names only, for reading.
#include <QMetaObject>
#include <QObject>

#include <utility>

namespace ui {

inline constexpr int WM_APP_BASE = 0x8000;
inline constexpr int WM_GRID_ENTERCELL = 0x812D;
inline constexpr int WM_GRID_VSCROLL = 0x812E;
inline constexpr int WM_GRID_HSCROLL = 0x812F;
inline constexpr int WM_GRID_LEAVECELL = 0x8130;
inline constexpr int WM_GRID_LISTSEL = 0x8133;
inline constexpr int WM_GRID_CLICKCELL = 0x8134;
inline constexpr int WM_GRID_LISTSELID = 0x8136;
inline constexpr int WM_ENTER_LEAVE = 0x81AE;   // a field was left: (own id, id gaining focus)
inline constexpr int WM_DLGSTS_CLOSED = 0x81F4; // a modeless dialog closed: (template id, command)

// Runs f on target's thread after the current event has been handled (the posted form). Nothing
// runs when target is destroyed first.
template <class F>
void postCall(QObject* target, F&& f)
{
    QMetaObject::invokeMethod(target, std::forward<F>(f), Qt::QueuedConnection);
}

} // namespace ui
