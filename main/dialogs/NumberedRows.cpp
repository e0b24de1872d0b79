/*
 * Keeps a numbered grid, its count edit and the record in step. A change of the count stores the
 * rows on show, then refills the grid; insert, delete and move store first, change the record
 * through swap and clear, and refill from it. The record is thus the one place where rows are
 * rearranged, and the grid is rebuilt from it afterwards.
 */
#include "main/dialogs/NumberedRows.h"

#include "main/dialogs/GridColumns.h"
#include "main/dialogs/rules/RowOps.h"
#include "main/toolkit/controls/CEnterNum.h"
#include "main/toolkit/grid/CGridStd.h"

NumberedRows::NumberedRows(Config config, QObject* parent) : QObject(parent), c(std::move(config))
{
    if (c.count)
        connect(c.count, &QLineEdit::textChanged, this, &NumberedRows::CountEdited);
}

int NumberedRows::Count() const
{
    return c.count ? rows::ClampCount(c.count->text().toInt(), c.max) : 0;
}

void NumberedRows::Refill()
{
    const int n = Count();
    for (int i = 0; i < c.max; ++i) {
        const int r = c.firstRow + i;
        // The grid may have fewer rows than the record can hold.
        if (r >= c.grid->GetRowCount())
            break;
        if (c.numberCol >= 0)
            gridcols::NumberCell(*c.grid, c.numberCol, r, i + 1);
        if (i < n)
            c.fill(r, i);
        else
            gridcols::BlankRow(*c.grid, r, c.firstCol, c.colCount);
    }
    // StoreAll goes by this number and not by Count(), because the edit already holds the new
    // count when CountEdited runs. Going from 5 to 3 still stores rows 4 and 5; going from 3 to 5
    // does not store the two blank rows over the record.
    shown = n;
}

void NumberedRows::StoreAll()
{
    for (int i = 0; i < shown && c.firstRow + i < c.grid->GetRowCount(); ++i)
        c.store(c.firstRow + i, i);
}

int NumberedRows::CurrentIndex() const
{
    const int r = c.grid->CurRow();
    return r < c.firstRow ? -1 : r - c.firstRow;
}

void NumberedRows::CountEdited()
{
    if (quiet)
        return;
    // Rows that leave the count keep their values in the record.
    StoreAll();
    Refill();
    if (c.changed)
        c.changed();
}

void NumberedRows::SetCount(int n)
{
    // SetInt changes the edit's text and would call CountEdited, whose StoreAll would write the
    // old grid rows over the rows just rearranged in the record.
    quiet = true;
    c.count->SetInt(n);
    quiet = false;
    Refill();
    if (c.changed)
        c.changed();
}

void NumberedRows::Focus(int i)
{
    if (i >= 0)
        c.grid->SetFocusCell(c.firstCol, c.firstRow + i);
}

void NumberedRows::Insert()
{
    StoreAll();
    rows::RowTable t{Count(), c.max, c.swap, c.clear};
    // Without a current row the new row is asked for after the last one.
    const int at = rows::ClampInsertIndex(CurrentIndex() < 0 ? t.count : CurrentIndex(), t.count);
    if (!rows::InsertRow(t, at))
        return;
    SetCount(t.count);
    Focus(at);
}

void NumberedRows::Delete()
{
    if (CurrentIndex() < 0 && Count() >= 2)
        return; // no current row to delete
    StoreAll();
    rows::RowTable t{Count(), c.max, c.swap, c.clear};
    const int at = rows::ClampRowIndex(CurrentIndex(), t.count);
    if (!rows::DeleteRow(t, at))
        return;
    SetCount(t.count);
    // Deleting the last of four rows (at = 3) leaves three, so the focus goes to index 2. With no
    // rows left the index is -1, which Focus ignores.
    Focus(std::min(at, t.count - 1));
}

void NumberedRows::Move(int delta)
{
    if (CurrentIndex() < 0)
        return;
    StoreAll();
    rows::RowTable t{Count(), c.max, c.swap, c.clear};
    const int to = rows::MoveRow(t, CurrentIndex(), delta);
    if (to < 0)
        return;
    // A move leaves the count alone, so the grid is refilled without going through SetCount.
    Refill();
    if (c.changed)
        c.changed();
    Focus(to);
}
