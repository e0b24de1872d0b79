/*
 * Carries out the column tables on the grid: widths, headers and ranges first, then the special
 * cells of rows and the conversion between CP932 buffers and cell text. Sizes are derived from the
 * grid's font, so the font must be set before SetUp and FitSize run. FitSize also reads the column
 * widths, so it belongs after SetUp.
 */
#include "main/dialogs/GridColumns.h"

#include "main/dialogs/rules/RowOps.h"
#include "platform/text/Cp932.h"

#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>

namespace gridcols {

int CharUnit(const QFont& font) { return QFontMetrics(font).height() / 2 + 1; }

int RowHeight(const QFont& font) { return QFontMetrics(font).height() + 2; }

void SetUp(CGridStd& g, int firstCol, int headerRow, std::span<const UnitText> headers, std::span<const int> widths,
           std::span<const double> mins, std::span<const double> maxs, bool unitSI)
{
    const int unit = CharUnit(g.font());
    g.EnableColRange(true);
    // The header count drives the loop; widths, mins and maxs must hold at least as many entries,
    // as they are indexed without a check.
    for (std::size_t k = 0; k < headers.size(); ++k) {
        const int col = firstCol + int(k);
        g.ChangeColWidth(col, widths[k] * unit);
        if (headers[k].IsSet())
            g.SetCellText(col, headerRow, QString::fromUtf8(headers[k].For(unitSI)));
        g.SetColRange(col, mins[k], maxs[k]);
    }
}

QString BufferToCell(std::span<const char> buffer)
{
    return QString::fromStdString(text::ToUtf8Lossy(text::BufferText(buffer.data(), buffer.size())));
}

void CellToBuffer(const QString& cell, std::span<char> buffer)
{
    // The cell's editor admits only CP932 text; anything else would be stored empty.
    const std::string bytes = text::ToCp932(cell.toStdString()).value_or(std::string());
    text::CopyToBuffer(buffer.data(), buffer.size(), bytes);
}

void BlankRow(CGridStd& g, int row, int firstCol, int colCount)
{
    const QString empty;
    for (int col = firstCol; col < firstCol + colCount; ++col)
        g.SetCellReadOnly(col, row, &empty);
}

void NumberCell(CGridStd& g, int col, int row, int n)
{
    const rows::Rgb c = rows::RowColor(n);
    // The row's number is shown, never typed over.
    g.SetCellType(col, row, kReadOnly, 0);
    g.SetCellTextAlign(col, row, QString::number(n), 1);
    g.SetCellColor(col, row, QColor(c.r, c.g, c.b));
}

void ReadOnlyNumber(CGridStd& g, int col, int row, const QString& text)
{
    g.SetCellReadOnly(col, row, &text);
    g.SetCellAlign(col, row, 2);
}

double ShownNumber(const CGridStd& g, int col, int row)
{
    // The given number keeps digits the text cannot show: a cell given 1.23456 in format 6.3f
    // shows 1.235, and reading the text would lose the rest. Once the text was edited, the text
    // counts.
    if (const std::optional<double> given = g.GivenCellDouble(col, row))
        return *given;
    return numfield::Stored(g.CellText(col, row).toStdString(), 0);
}

void FitSize(CGridStd& g, int visibleRows)
{
    const int line = RowHeight(g.font());
    // The heights must be set before they are summed below.
    for (int r = 0; r < g.GetRowCount(); ++r)
        g.ChangeRowHeight(r, line);
    int w = 0;
    for (int c = 0; c < g.GetColCount(); ++c)
        w += g.GetColWidth(c) + 1;
    int h = 0;
    for (int r = 0; r < std::min(visibleRows, g.GetRowCount()); ++r)
        h += g.GetRowHeight(r) + 1;
    const int frame = 2 * g.frameWidth();
    // The bar takes width only when rows stay hidden: with 12 rows and visibleRows 10 its width is
    // added, with 10 rows or fewer it is not.
    const int bar = visibleRows < g.GetRowCount() ? g.verticalScrollBar()->sizeHint().width() : 0;
    g.setFixedSize(w + frame + bar + 2, h + frame + 6);
}

void FitColumns(CGridStd& g)
{
    // One row of extent: the width with the vertical bar the grid's rows will need.
    g.setMinimumWidth(g.GetExtent(g.GetColCount(), 1).width());
}

} // namespace gridcols
