/*
 * Lists the curves of one table in a grid and edits them on the dialog's own copy, m_table. Kind,
 * count, table and m_unwritten must be set before OnInitDialog, which builds the row handler that
 * moves rows between grid and copy through FillRow and StoreRow. Number, name and interpolation
 * stay in the cells until they are stored, while a curve's points go straight from the point
 * dialog into m_table. CheckInput judges the copy and not the cells, so ReadControls has to run
 * before it.
 */
#include "main/dialogs/CDlg_Soil_ElogP.h"

#include "main/dialogs/CDlg_Soil_ElogP_Sub.h"
#include "main/dialogs/GridColumns.h"
#include "main/dialogs/NumberedRows.h"
#include "main/dialogs/rules/NumField.h"
#include "main/dialogs/rules/SoilRules.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/ui/CtrlId.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// One header row stands above the curves, so curve i sits in grid row i + 1.
constexpr int kCurveFirstRow = 1;
constexpr int kCurveCols = 4;

} // namespace

CDlg_Soil_ElogP::CDlg_Soil_ElogP(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("e - logP 線図 設定一覧"))
{
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("検討数："), this));
    m_countEdit = new CEnterSpin(this);
    ui::setCtrlId(m_countEdit, kCountId);
    m_countEdit->setFixedWidth(60);
    top->addWidget(m_countEdit);
    top->addStretch(1);
    Body()->addLayout(top);
    m_unwrittenNote = new QLabel(QStringLiteral("この一覧の変更は、線図データファイルに書き込まれていません。設定(O) で書き込みます。"), this);
    m_unwrittenNote->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_unwrittenNote->hide();
    Body()->addWidget(m_unwrittenNote);
    m_grid = new CGridStd;
    m_grid->Create(QRect(0, 0, 600, 300), this, kGridId, kCurveCols, kCurveFirstRow + kMaxCurves, 0, kCurveFirstRow);
    Body()->addWidget(m_grid, 1);
    Button(1)->setText(QStringLiteral("設定(&O)"));
    // Only the last column below the header acts as a button; OnPoints itself turns away rows
    // beyond the current count.
    connect(m_grid, &CGridStd::clickCell, this, [this](int, int col, int row) {
        if (col == 3 && row >= kCurveFirstRow)
            OnPoints(row - kCurveFirstRow);
    });
}

bool CDlg_Soil_ElogP::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    setWindowTitle(QString::fromStdString(curverule::ListCaption(m_kind)));
    m_unwrittenNote->setVisible(m_unwritten);
    const int unit = gridcols::CharUnit(font());
    const int widths[] = {10, 52, 12, 10};
    const char* headers[] = {"曲線番号", "名称", "補間法", "詳細設定"};
    m_grid->EnableColRange(true);
    for (int c = 0; c < kCurveCols; ++c) {
        m_grid->ChangeColWidth(c, widths[c] * unit);
        m_grid->SetCellTextAlign(c, 0, QString::fromUtf8(headers[c]), 1);
    }
    m_grid->SetColRange(0, curverule::kMinCurveId, curverule::kMaxCurveId);
    m_grid->AddList(QStringLiteral("直線補間\n曲線補間"), 2 * gridcols::RowHeight(m_grid->font()) + 2);
    // An empty table still opens with one row to fill in: a count of 0 is shown as 1.
    m_countEdit->SetUp(std::clamp(m_count, 1, kMaxCurves), "%2d", 1, kMaxCurves, QStringLiteral(" "));

    NumberedRows::Config c;
    c.grid = m_grid;
    c.count = m_countEdit;
    c.max = kMaxCurves;
    c.firstRow = kCurveFirstRow;
    // There is no running-number column. Column 0 holds the curve's own number, which can be
    // edited and so belongs to the data columns.
    c.numberCol = -1;
    c.firstCol = 0;
    c.colCount = kCurveCols;
    c.fill = [this](int r, int i) { FillRow(r, i); };
    c.store = [this](int r, int i) { StoreRow(r, i); };
    // This dialog connects no insert or delete buttons, so swapping and clearing records are left
    // as empty steps.
    c.swap = [](int, int) {};
    c.clear = [](int) {};
    m_rows = new NumberedRows(c, this);
    m_rows->Refill();
    gridcols::FitSize(*m_grid, kCurveFirstRow + 15);
    FitToContents();
    return true;
}

void CDlg_Soil_ElogP::FillRow(int r, int i)
{
    const CurveData& d = m_table[i];
    m_grid->SetCellType(0, r, kEdit, 0);
    // A curve without a number is offered its position: the third curve with curveId 0 shows 3,
    // and StoreRow then makes that its number.
    m_grid->SetCellTextFmt(0, r, QString::number(d.curveId != 0 ? d.curveId : i + 1), QStringLiteral("2d"), 2);
    m_grid->SetCellType(1, r, kEdit, 0);
    // 49 bytes: the name field of the record keeps its terminator.
    m_grid->SetCellTextFmt(1, r, gridcols::BufferToCell(d.curveName), QStringLiteral("49s"), 0);
    // Only interp 2 selects the second entry; every other value, 0 included, shows as the first
    // and is stored back as 1.
    m_grid->SetListCell(2, r, d.interp == 2 ? 1 : 0, 1, kList, 1);
    m_grid->SetCellType(3, r, kClick, 0);
    m_grid->SetCellTextAlign(3, r, QStringLiteral("詳 細"), 1);
}

void CDlg_Soil_ElogP::StoreRow(int r, int i)
{
    CurveData& d = m_table[i];
    d.curveId = std::int32_t(std::trunc(m_grid->GetCellDouble(0, r)));
    gridcols::CellToBuffer(m_grid->CellText(1, r), d.curveName);
    d.interp = std::max(0, m_grid->GetListIndex(2, r)) + 1;
}

bool CDlg_Soil_ElogP::OnPoints(int i)
{
    // m_rows is null until OnInitDialog has run, and a row at or past the count has no curve to
    // edit.
    if (!m_rows || i < 0 || i >= m_rows->Count())
        return false;
    const int r = kCurveFirstRow + i;
    CDlg_Soil_ElogP_Sub dlg(this);
    dlg.m_kind = m_kind;
    dlg.m_row = i;
    // Number and interpolation come from the cells, since an edit there may not have reached
    // m_table yet. The points are not in this grid, so they are taken from m_table.
    dlg.m_curveId = int(std::trunc(m_grid->GetCellDouble(0, r)));
    dlg.m_interp = std::max(0, m_grid->GetListIndex(2, r)) + 1;
    std::copy(std::begin(m_table[i].curveP), std::end(m_table[i].curveP), dlg.m_p);
    std::copy(std::begin(m_table[i].curveValue), std::end(m_table[i].curveValue), dlg.m_v);
    const int result = runSubDialog ? runSubDialog(dlg) : dlg.exec();
    if (result != QDialog::Accepted)
        return false;
    std::copy(std::begin(dlg.m_p), std::end(dlg.m_p), m_table[i].curveP);
    std::copy(std::begin(dlg.m_v), std::end(dlg.m_v), m_table[i].curveValue);
    return true;
}

void CDlg_Soil_ElogP::ReadControls()
{
    // Text that is not a number becomes 0 through toInt, which CheckInput refuses. The loop clamps
    // the count separately because it runs before that check and must stay inside m_table.
    m_count = m_countEdit->text().trimmed().toInt();
    for (int i = 0; i < std::clamp(m_count, 0, kMaxCurves); ++i)
        StoreRow(kCurveFirstRow + i, i);
}

CheckResult CDlg_Soil_ElogP::CheckInput()
{
    if (m_count < 1 || m_count > kMaxCurves)
        return FailAt(kCountId, "検討数を範囲内で設定してください。");
    CheckResult f = curverule::CheckCurveList(m_table, m_count, kGridId);
    // The rule's row is a curve index without the header: index 2 becomes grid row 3.
    if (f)
        f->row += kCurveFirstRow;
    return f;
}

// Reopens the point dialog of the curve whose points failed. subRow is a curve index, as OnPoints
// expects, which is why CheckInput shifts row but not subRow.
void CDlg_Soil_ElogP::OpenSubDialog(const CheckFailure& f)
{
    if (f.subDialog == curverule::kPointsDialog)
        OnPoints(f.subRow);
}
