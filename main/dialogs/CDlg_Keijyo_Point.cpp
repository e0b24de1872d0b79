/*
 * Edits the number of spans of the longitudinal model and the length of each. The count field
 * drives NumberedRows, which works on m_model through the callbacks set in OnInitDialog to fill,
 * store, swap and clear a row. ReadControls brings the count and the visible lengths back into
 * m_model, which CheckInput then judges.
 */
#include "main/dialogs/CDlg_Keijyo_Point.h"

#include <QHBoxLayout>
#include <QLabel>

#include "main/dialogs/GridColumns.h"
#include "main/dialogs/NumberedRows.h"
#include "main/dialogs/rules/AxisRules.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/ui/CtrlId.h"

namespace {

// The accessor returns a reference, so one table entry serves both FillRow and StoreRow.
const GridColumn<TateModelData> kSpanColumns[] = {
    {.header = {"スパン長\n (m)", "スパン長\n (m)"}, .width = 12, .format = "+6.3f", .min = axis::kMinSpanLength, .max = axis::kMaxSpanLength,
     .real = [](TateModelData& m, int i) -> double& { return m.spanLength[i]; }},
};

} // namespace

CDlg_Keijyo_Point::CDlg_Keijyo_Point(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("縦方向スパン設定"))
{
    auto* row = new QHBoxLayout;
    m_count = new CEnterSpin(this);
    ui::setCtrlId(m_count, IDC_SPAN_COUNT);
    auto* label = new QLabel(QStringLiteral("スパン数："), this);
    label->setBuddy(m_count);
    row->addWidget(label);
    row->addWidget(m_count);
    row->addStretch(1);
    Body()->addLayout(row);
    m_grid = new CGridStd;
    // Two header rows and one row for each possible span.
    m_grid->Create(QRect(0, 0, 200, 300), this, IDC_GRID, 2, 2 + kMaxSpans, 1, 2);
    Body()->addWidget(m_grid, 1);
}

bool CDlg_Keijyo_Point::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    m_count->SetUp(m_model.spanCount, "%3d", 1, kMaxSpans, QStringLiteral("スパン数"));
    SetUpColumns<TateModelData>(*m_grid, kSpanColumns, 1, 0, UnitSI());
    const int unit = gridcols::CharUnit(m_grid->font());
    m_grid->ChangeColWidth(0, 4 * unit);
    m_grid->SetCellText(0, 0, QStringLiteral("No\n"));
    m_grid->JoinCells(0, 0, 0, 1);
    m_grid->JoinCells(1, 0, 1, 1);
    NumberedRows::Config c;
    c.grid = m_grid;
    c.count = m_count;
    c.max = kMaxSpans;
    // Span i sits in row i + 2, below the two header rows.
    c.firstRow = 2;
    c.colCount = 1;
    c.fill = [this](int r, int i) { FillRow<TateModelData>(*m_grid, kSpanColumns, 1, r, m_model, i, UnitSI()); };
    c.store = [this](int r, int i) { StoreRow<TateModelData>(*m_grid, kSpanColumns, 1, r, m_model, i, UnitSI()); };
    c.swap = [this](int a, int b) { std::swap(m_model.spanLength[a], m_model.spanLength[b]); };
    c.clear = [this](int i) { m_model.spanLength[i] = 0; };
    m_rows = new NumberedRows(c, this);
    // Needs the count field set up and the callbacks in place, so it comes after both.
    m_rows->Refill();
    const QSize fit = m_grid->GetFitSize(10000, 10000);
    // The minimum height stops at 12 rows, so a long span list does not force a tall dialog.
    m_grid->setMinimumSize(fit.width(), std::min(fit.height(), 12 * gridcols::RowHeight(m_grid->font())));
    resize(sizeHint());
    setMinimumSize(size());
    FitToContents();
    return true;
}

void CDlg_Keijyo_Point::ReadControls()
{
    m_model.spanCount = m_count->GetInt();
    m_rows->StoreAll();
}

CheckResult CDlg_Keijyo_Point::CheckInput() { return axis::CheckSpanSetting(m_model); }
