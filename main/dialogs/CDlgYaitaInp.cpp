/*
 * Edits the pile data in a grid with one row per pile, working on the dialog's own m_count and
 * m_inp, which have to be set before it opens. OnInitDialog fills the cells from them,
 * ReadControls stores the cells back and CheckInput judges the stored rows. Both directions go
 * through kPileDataColumns, so a column's field, format and limits are set in one place. The
 * number column and the tip list lie outside that table and are handled separately.
 */
#include "main/dialogs/CDlgYaitaInp.h"

#include <algorithm>

#include <QVBoxLayout>

#include "main/dialogs/GridColumns.h"
#include "main/dialogs/rules/PileRules.h"
#include "main/model/CKd4App.h"
#include "main/model/Tolerance.h"
#include "main/toolkit/grid/CGridStd.h"

namespace {

// Column 0 holds the number, columns 1 to 9 the nine entries of kPileDataColumns and column 10 the
// tip list. Adding an entry to the table moves kTipCol and this count with it.
constexpr int kPileDataCols = 11;
constexpr int kTipCol = 10;

// The first header and power belong to SI, the second to the conventional units: a modulus cell of
// 2.00 means 2.00*10^8 kN/m^2 in SI. The accessors return references, so one entry serves both
// filling and storing.
const GridColumn<YaitaInpData> kPileDataColumns[] = {
    {.header = {"Ap\nm^2", "Ap\nm^2"}, .width = 8, .format = "6.3f", .min = 0, .max = 99.999,
     .real = [](YaitaInpData& d, int i) -> double& { return d.row[i].ap; }},
    {.header = {"Ep*10^8\nkN/m^2", "Ep*10^7\ntf/m^2"}, .width = 8, .format = "5.2f", .min = 0, .max = 99.99,
     .real = [](YaitaInpData& d, int i) -> double& { return d.row[i].ep; }, .power = {8, 7}},
    {.header = {"L\nm", "L\nm"}, .width = 8, .format = "6.3f", .min = 0, .max = 99.999,
     .real = [](YaitaInpData& d, int i) -> double& { return d.row[i].length; }},
    {.header = {"n\n", "n\n"}, .width = 6, .format = "2d", .min = 0, .max = 99,
     .integer = [](YaitaInpData& d, int i) -> std::int32_t& { return d.row[i].count; }},
    {.header = {"Ai\nm^2", "Ai\nm^2"}, .width = 8, .format = "6.3f", .min = 0, .max = 99.999,
     .real = [](YaitaInpData& d, int i) -> double& { return d.row[i].ai; }},
    {.header = {"U\nm", "U\nm"}, .width = 8, .format = "6.3f", .min = 0, .max = 99.999,
     .real = [](YaitaInpData& d, int i) -> double& { return d.row[i].perimeter; }},
    {.header = {"kv (常時)\nkN/m^3", "kv (常時)\ntf/m^3"}, .width = 12, .format = "11.2f", .min = 0, .max = 99999999.99,
     .real = [](YaitaInpData& d, int i) -> double& { return d.row[i].kvNormal; }},
    {.header = {"kv (地震時)\nkN/m^3", "kv (地震時)\ntf/m^3"}, .width = 12, .format = "11.2f", .min = 0,
     .max = 99999999.99, .real = [](YaitaInpData& d, int i) -> double& { return d.row[i].kvSeismic; }},
    {.header = {"Cs\nkN/m^3", "Cs\ntf/m^3"}, .width = 12, .format = "10.1f", .min = 0, .max = 99999999.9,
     .real = [](YaitaInpData& d, int i) -> double& { return d.row[i].cs; }},
};

} // namespace

CDlgYaitaInp::CDlgYaitaInp(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("矢板(杭)の鉛直方向バネ定数の補助入力"))
{
    m_grid = new CGridStd;
    m_grid->Create(QRect(0, 0, 700, 300), this, IDC_GRID, kPileDataCols, pile::kFirstRow + kMaxPiles, 0, pile::kFirstRow);
    Body()->addWidget(m_grid, 1);
}

bool CDlgYaitaInp::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    const bool si = UnitSI();
    CGridStd& g = *m_grid;
    const int unit = gridcols::CharUnit(font());
    // The member itself is corrected, so ReadControls and CheckInput later run over the same
    // bounded number of rows.
    m_count = std::clamp(m_count, 0, kMaxPiles);
    g.ChangeColWidth(0, 4 * unit);
    for (int c = 0; c < kPileDataCols; ++c)
        g.JoinCells(c, 0, c, 1, false);
    g.SetCellText(0, 0, QStringLiteral("No"));
    SetUpColumns<YaitaInpData>(g, kPileDataColumns, 1, 0, si);
    g.ChangeColWidth(kTipCol, 8 * unit);
    g.SetCellText(kTipCol, 0, QStringLiteral("γ考慮\n"));
    const int line = gridcols::RowHeight(font());
    m_tipList = g.AddList(QStringLiteral("しない\nする"), 2 * line + 2);
    for (int r = 0; r < g.GetRowCount(); ++r)
        g.ChangeRowHeight(r, line);
    for (int i = 0; i < kMaxPiles; ++i) {
        const int r = pile::kFirstRow + i;
        // The grid has kMaxPiles rows at any count; those past the piles in use are blanked and
        // their number cell made read-only.
        if (i >= m_count) {
            g.SetCellText(0, r, QString());
            g.SetCellType(0, r, kReadOnly, 0);
            gridcols::BlankRow(g, r, 1, kPileDataCols - 1);
            continue;
        }
        YaitaInpRow& row = m_inp.row[i];
        // The default is written into m_inp and not just shown, so a zero modulus is already
        // replaced before the user edits anything.
        if (IsZeroTol(row.ep))
            row.ep = pile::DefaultPileModulus(g_Kihon.youngSteel, si);
        g.SetCellTextAlign(0, r, QString::number(i + 1), 2);
        g.SetCellType(0, r, kReadOnly, 0);
        FillRow<YaitaInpData>(g, kPileDataColumns, 1, r, m_inp, i, si);
        // List index 0 is しない and 1 is する; a stored flag other than 1 is shown as しない.
        g.SetListCell(kTipCol, r, row.tipFlag == 1 ? 1 : 0, m_tipList, kList, 1);
    }
    gridcols::FitSize(g, 20);
    FitToContents();
    return true;
}

void CDlgYaitaInp::ReadControls()
{
    const bool si = UnitSI();
    // Rows past m_count are not read, so whatever m_inp held there stays.
    for (int i = 0; i < m_count; ++i) {
        const int r = pile::kFirstRow + i;
        StoreRow<YaitaInpData>(*m_grid, kPileDataColumns, 1, r, m_inp, i, si);
        m_inp.row[i].tipFlag = m_grid->GetListIndex(kTipCol, r) == 0 ? 0 : 1;
    }
}

CheckResult CDlgYaitaInp::CheckInput() { return pile::CheckPileInputs(m_inp, m_count); }
