/*
 * Keeps one program-wide map from id to sentence, which installing replaces whole and looking up
 * never adds to.
 */
#include "platform/ui/StringTable.h"

#include <utility>

namespace ui {

namespace {
QHash<int, QString>& table()
{
    static QHash<int, QString> t;
    return t;
}
} // namespace

void setStringTable(QHash<int, QString> t)
{
    table() = std::move(t);
}

QString loadString(int id)
{
    if (id < 1 || id > 0xFFFF)
        return {};
    return table().value(id);
}

} // namespace ui
