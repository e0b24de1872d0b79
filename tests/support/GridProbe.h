#pragma once
// What a user sees of a grid's editing, found in the widget tree as a user finds it on the screen:
// the in-cell edit and the open drop-down list. Tests drive the grid through events and its
// public operations, as a dialog does, and look with these.
#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

#include "main/toolkit/grid/CGridEdit.h"
#include "main/toolkit/grid/CGridList.h"
#include "main/toolkit/grid/CGridStd.h"

namespace testsupport {

// The grid's in-cell edit.
inline CGridEdit* GridEdit(const CGridStd* grid)
{
    return grid->findChild<CGridEdit*>();
}

// The drop-down list shown under a cell of the grid's window; null when none is open.
inline CGridList* OpenGridList(const CGridStd* grid)
{
    for (CGridList* list : grid->window()->findChildren<CGridList*>())
        if (list->isVisible())
            return list;
    return nullptr;
}

// The grid's rows below its headers as shown: each cell's text and whether it takes input.
inline std::vector<std::string> ShownRows(const CGridStd& grid)
{
    std::vector<std::string> rows;
    for (int r = grid.GetFixedRows(); r < grid.GetRowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.GetColCount(); ++c)
            cells << grid.CellText(c, r) + (grid.IsEditCell(c, r) ? QStringLiteral("*") : QString());
        rows.push_back(QString::number(r).append(u':').append(cells.join(u'|')).toStdString());
    }
    return rows;
}

} // namespace testsupport
