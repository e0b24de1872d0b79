/*
 * Shows one span's blocks in a grid and writes edited cells back into a record supplied by the
 * caller. One column table supplies the headings, ranges, formats and field access, which keeps
 * showing and storing in step. SetUpGrid prepares the columns, then Show fixes the row count and
 * the editable state that Take later relies on.
 */
#include "main/dialogs/CDlg_Tate_ValSub1.h"

#include <QVBoxLayout>

#include "main/dialogs/GridColumns.h"
#include "main/dialogs/rules/SubgradeRules.h"
#include "main/toolkit/grid/CGridStd.h"

namespace {

// Each accessor returns a reference, so one entry serves both reading and writing. The order here
// is the order of grid columns 1 to 4; column 0 holds the block number.
const GridColumn<TateValSpan> kSubgradeColumns[] = {
    {.header = {"開始位置\n(m)", "開始位置\n(m)"}, .width = 10, .format = "+6.3f", .min = 0, .max = 99.999,
     .real = [](TateValSpan& s, int i) -> double& { return s.blockStart[i]; }},
    {.header = {"終了位置\n(m)", "終了位置\n(m)"}, .width = 10, .format = "+6.3f", .min = 0.001, .max = 99.999,
     .real = [](TateValSpan& s, int i) -> double& { return s.blockEnd[i]; }},
    {.header = {"軸方向地盤反力係数\nkN/m^2", "軸方向地盤反力係数\ntf/m^2"}, .width = 20, .format = "10.2f", .min = 0,
     .max = subgrade::kCoefficientMax, .real = [](TateValSpan& s, int i) -> double& { return s.axial[i]; }},
    {.header = {"鉛直方向地盤反力係数\nkN/m^2", "鉛直方向地盤反力係数\ntf/m^2"}, .width = 20, .format = "10.2f",
     .min = 0, .max = subgrade::kCoefficientMax,
     .real = [](TateValSpan& s, int i) -> double& { return s.vertical[i]; }},
};

} // namespace

CDlg_Tate_ValSub1::CDlg_Tate_ValSub1(int page, int gridId, QWidget* parent) : QWidget(parent), m_page(page)
{
    auto* l = new QVBoxLayout(this);
    m_grid = new CGridStd;
    m_grid->Create(QRect(0, 0, 500, 150), this, gridId, 5, kFirstRow + kMaxBlocks, 0, kFirstRow);
    l->addWidget(m_grid);
    l->addStretch(1);
}

void CDlg_Tate_ValSub1::SetUpGrid(bool unitSI)
{
    CGridStd& g = *m_grid;
    SetUpColumns<TateValSpan>(g, kSubgradeColumns, 1, 0, unitSI);
    g.ChangeColWidth(0, 4 * gridcols::CharUnit(g.font()));
    g.SetCellText(0, 0, QStringLiteral("No"));
    // Headings cover rows 0 and 1, which is why the blocks start at kFirstRow, 2.
    for (int c = 0; c < 5; ++c)
        g.JoinCells(c, 0, c, 1);
    gridcols::FitSize(g, kFirstRow + kMaxBlocks);
}

void CDlg_Tate_ValSub1::Show(const TateValSpan& blocks, int rows, bool editable)
{
    m_rows = std::clamp(rows, 0, kMaxBlocks);
    m_editable = editable;
    CGridStd& g = *m_grid;
    // The column accessors need a record they could modify, so the constant argument is copied
    // first.
    TateValSpan shown = blocks;
    for (int i = 0; i < kMaxBlocks; ++i) {
        const int r = kFirstRow + i;
        if (i >= m_rows) {
            const QString empty;
            g.SetCellReadOnly(0, r, &empty);
            gridcols::BlankRow(g, r, 1, 4);
            continue;
        }
        gridcols::NumberCell(g, 0, r, i + 1);
        g.SetCellKind(0, r, kReadOnly);
        if (editable) {
            FillRow<TateValSpan>(g, kSubgradeColumns, 1, r, shown, i, true);
        } else {
            // Entry k belongs in column k + 1, the same offset that FillRow and StoreRow are given
            // as their first column.
            for (std::size_t k = 0; k < std::size(kSubgradeColumns); ++k)
                g.SetCellReadOnlyDouble(1 + int(k), r, kSubgradeColumns[k].real(shown, i),
                                        QString::fromLatin1(kSubgradeColumns[k].format), 2);
        }
    }
}

// Writes only the m_rows rows last shown and leaves later blocks in the record alone, which lets
// the dialog lower a count without losing values. A page shown read-only writes nothing, so its
// formatted numbers never replace the stored ones.
void CDlg_Tate_ValSub1::Take(TateValSpan& blocks) const
{
    if (!m_editable)
        return;
    for (int i = 0; i < m_rows; ++i)
        StoreRow<TateValSpan>(*m_grid, kSubgradeColumns, 1, kFirstRow + i, blocks, i, true);
}
