#pragma once
// Column tables of the input grids: header per unit system, width, cell format, range and kind of
// each column, with the record field a cell shows. One table sets the grid up, fills a row from
// the record and stores it back.
#include <cstdint>
#include <algorithm>
#include <span>
#include <vector>

#include <QString>

#include "main/dialogs/rules/NumField.h"
#include "main/dialogs/rules/UnitText.h"
#include "main/toolkit/grid/CGridStd.h"

template <class Rec>
struct GridColumn {
    UnitText header{};                         // header cell text (both systems alike: same text twice)
    int width = 6;                             // in grid character units
    const char* format = "";                   // cell format without '%': "6.3f", "+6.3f", "d", "20s"
    double min = 0;                            // range of the column's values
    double max = 0;
    int kind = kEdit;                          // kEdit, kList, kToggle, kReadOnly, kClick …
    int list = 0;                              // choice list of a list cell (1-based)
    double& (*real)(Rec&, int row) = nullptr;  // the field of a number cell
    std::int32_t& (*index)(Rec&, int row) = nullptr; // the field of a list cell: the choice
    std::int32_t& (*integer)(Rec&, int row) = nullptr; // the field of an integer cell ("d" formats)
    std::span<char> (*text)(Rec&, int row) = nullptr; // the CP932 buffer of a text cell
    Power power{};                             // shown = stored ÷ 10^power
    int align = 2;                             // 0 left, 1 centre, 2 right
};

namespace gridcols {

// Width of one grid character unit and the row height, from the grid's font.
int CharUnit(const QFont& font);
int RowHeight(const QFont& font);
// Column widths (in units) and header texts of row headerRow from column firstCol on, and the
// column ranges.
void SetUp(CGridStd& g, int firstCol, int headerRow, std::span<const UnitText> headers, std::span<const int> widths,
           std::span<const double> mins, std::span<const double> maxs, bool unitSI);
// Text cells: a record's CP932 buffer shown as UTF-8, and stored back cut to the buffer on a
// character boundary.
QString BufferToCell(std::span<const char> buffer);
void CellToBuffer(const QString& cell, std::span<char> buffer);
// A row beyond the count: read-only and empty (its record values stay).
void BlankRow(CGridStd& g, int row, int firstCol, int colCount);
// The number cell of a numbered row (n from 1) with its colour.
void NumberCell(CGridStd& g, int col, int row, int n);
// A number shown read-only, right-aligned like the editable numbers beside it.
void ReadOnlyNumber(CGridStd& g, int col, int row, const QString& text);
// The number a cell shows, read as typed (no power of ten): the number it was given while it
// shows the text it was given with.
double ShownNumber(const CGridStd& g, int col, int row);
// The value a cell stores where `stored` is shown as `shown`: `stored` itself while the cell
// still shows that value as it was given, else `back` of the number the cell shows now.
template <class Back>
double StoredNumber(const CGridStd& g, int col, int row, double stored, double shown, Back back)
{
    const std::optional<double> given = g.GivenCellDouble(col, row);
    return given && *given == shown ? stored : back(ShownNumber(g, col, row));
}
// Row heights of one text line, and the widget sized to show its columns and at most
// `visibleRows` rows without scrolling sideways.
void FitSize(CGridStd& g, int visibleRows);
// The widget at least wide enough for every column beside its vertical bar, so making a wide
// text cell current does not scroll the first columns out of view.
void FitColumns(CGridStd& g);

} // namespace gridcols

template <class Rec>
void SetUpColumns(CGridStd& g, std::span<const GridColumn<Rec>> cols, int firstCol, int headerRow, bool unitSI)
{
    std::vector<UnitText> headers;
    std::vector<int> widths;
    std::vector<double> mins, maxs;
    for (const auto& c : cols) {
        headers.push_back(c.header);
        widths.push_back(c.width);
        mins.push_back(c.min);
        maxs.push_back(c.max);
    }
    gridcols::SetUp(g, firstCol, headerRow, headers, widths, mins, maxs, unitSI);
}

// Record row i → grid row `row`.
template <class Rec>
void FillRow(CGridStd& g, std::span<const GridColumn<Rec>> cols, int firstCol, int row, Rec& rec, int i,
             bool unitSI)
{
    for (std::size_t k = 0; k < cols.size(); ++k) {
        const GridColumn<Rec>& c = cols[k];
        const int col = firstCol + int(k);
        if (c.index)
            g.SetListCell(col, row, c.index(rec, i), c.list, c.kind, c.align);
        else if (c.integer) {
            g.SetCellType(col, row, c.kind, 0);
            g.SetCellTextFmt(col, row, QString::number(c.integer(rec, i)), QString::fromLatin1(c.format), c.align);
        } else if (c.text) {
            g.SetCellType(col, row, c.kind, 0);
            g.SetCellTextFmt(col, row, gridcols::BufferToCell(c.text(rec, i)), QString::fromLatin1(c.format), c.align);
        } else if (c.real) {
            g.SetCellType(col, row, c.kind, 0);
            g.SetCellDoubleFmt(col, row, numfield::Shown(c.real(rec, i), c.power.For(unitSI)),
                               QString::fromLatin1(c.format), c.align);
        }
    }
}

// Grid row `row` → record row i.
template <class Rec>
void StoreRow(const CGridStd& g, std::span<const GridColumn<Rec>> cols, int firstCol, int row, Rec& rec, int i,
              bool unitSI)
{
    for (std::size_t k = 0; k < cols.size(); ++k) {
        const GridColumn<Rec>& c = cols[k];
        const int col = firstCol + int(k);
        if (c.kind == kReadOnly)
            continue;
        if (c.index)
            c.index(rec, i) = std::max(0, g.GetListIndex(col, row));
        else if (c.integer)
            c.integer(rec, i) = std::int32_t(numfield::Stored(g.CellText(col, row).toStdString(), 0));
        else if (c.text)
            gridcols::CellToBuffer(g.CellText(col, row), c.text(rec, i));
        else if (c.real) {
            // A cell still showing the value it was given for this row leaves it as it is.
            const int power = c.power.For(unitSI);
            const std::optional<double> given = g.GivenCellDouble(col, row);
            if (given && *given == numfield::Shown(c.real(rec, i), power))
                continue;
            c.real(rec, i) = given && power == 0 ? *given : numfield::Stored(g.CellText(col, row).toStdString(), power);
        }
    }
}
