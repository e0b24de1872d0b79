#pragma once
// The program's string table: status-help and prompt sentences keyed by control id. The table's
// data live in main/res (res::StringTable()); the program and the tests install it here once.
#include <QHash>
#include <QString>

namespace ui {

// Replaces the installed table.
void setStringTable(QHash<int, QString> table);

// The sentence of id; empty when the id has none or lies outside 1..65535.
QString loadString(int id);

} // namespace ui
