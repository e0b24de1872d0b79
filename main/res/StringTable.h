#pragma once
// Status-help and prompt sentences of the main program, keyed by control id. Installed into the
// dialog toolkit at start: ui::setStringTable(res::StringTable()).
#include <QHash>
#include <QString>

namespace res {

const QHash<int, QString>& StringTable();

} // namespace res
