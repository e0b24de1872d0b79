#pragma once
// What a user sees of a grid's editing, found in the widget tree as a user finds it on the screen:
// the in-cell edit and the open drop-down list. Tests drive the grid through events and its
// public operations, as a dialog does, and look with these.
#include <QApplication>
#include <QWidget>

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

} // namespace testsupport
