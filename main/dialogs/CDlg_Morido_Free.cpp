/*
 * Edits one layer as a free polygon, with the points and the surcharges between them in a single
 * grid. Rows have half height: a point joins two of them, and a surcharge joins two shifted down
 * by one, so that it stands between its points. FillGrid and ReadControls copy the whole layer in
 * and out, and the two must address the same cells. Inserting and deleting work on m_layer, not on
 * the grid, so both handlers read the grid first and fill it again afterwards.
 */
#include "main/dialogs/CDlg_Morido_Free.h"

#include "main/dialogs/GridColumns.h"
#include "main/dialogs/rules/NumField.h"
#include "main/dialogs/rules/RowOps.h"
#include "main/dialogs/rules/ToleranceScope.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kFreeHeaderRows = 4;
constexpr int kRows = kFreeHeaderRows + 2 * kMaxMoridoPoints;

// Point 0 takes rows 4 and 5 and point 1 rows 6 and 7; surcharge 0, placed by SurchargeRow, takes
// rows 5 and 6.
int PointRow(int p) { return kFreeHeaderRows + 2 * p; }
// The cell of surcharge k stands between its two points.
int SurchargeRow(int k) { return kFreeHeaderRows + 2 * k + 1; }

// All 21 points and the surcharge column are shown at once, without scrolling.
void FitWholeGrid(CGridStd& g)
{
    // Sums the current sizes, so it has to run after the widths and heights are set.
    int w = 0;
    for (int c = 0; c < g.GetColCount(); ++c)
        w += g.GetColWidth(c) + 1;
    int h = 0;
    for (int r = 0; r < g.GetRowCount(); ++r)
        h += g.GetRowHeight(r) + 1;
    const int frame = 2 * g.frameWidth();
    g.setFixedSize(w + frame + 2, h + frame + 2);
}

const char* kNotes = "<< XY座標 >>\n"
                     "・始点と終点を同じ座標で入力します。\n"
                     "・時計回りで座標点を指定します。\n"
                     "・Ｘ座標の開始は増加するように設定します。\n"
                     "・ブロックの構成線が途中で交わる形状は不可です。\n"
                     "・Ｘ座標に関して次のＸ座標が小さくなる設定をする\n"
                     "  と終点までＸ座標は常に小さくなるように設定して\n"
                     "  ください。\n"
                     "\n"
                     "<< 上載荷重 >>\n"
                     "・Ｘ座標が等しいか大きい２点間に関して設定可能です。";

} // namespace

CDlg_Morido_Free::CDlg_Morido_Free(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("任意設定"))
{
    auto* row = new QHBoxLayout;
    m_grid = new CGridStd;
    m_grid->Create(QRect(0, 0, 300, 400), this, morido::IDC_SURCHARGE_GRID, 4, kRows, 1, kFreeHeaderRows);
    row->addWidget(m_grid);
    auto* side = new QVBoxLayout;
    auto* notes = new QLabel(QString::fromUtf8(kNotes), this);
    side->addWidget(notes);
    side->addStretch(1);
    auto* insert = new QPushButton(QStringLiteral("行挿入(&I)"), this);
    ui::setCtrlId(insert, morido::IDC_INSERT);
    auto* remove = new QPushButton(QStringLiteral("行削除(&D)"), this);
    ui::setCtrlId(remove, morido::IDC_DELETE);
    side->addWidget(insert);
    side->addWidget(remove);
    row->addLayout(side);
    Body()->addLayout(row);
    connect(insert, &QPushButton::clicked, this, &CDlg_Morido_Free::OnInsertRow);
    connect(remove, &QPushButton::clicked, this, &CDlg_Morido_Free::OnDeleteRow);
}

bool CDlg_Morido_Free::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    const int unit = gridcols::CharUnit(font());
    const int half = gridcols::RowHeight(font()) / 2;
    const int widths[] = {4, 12, 12, 12};
    for (int c = 0; c < 4; ++c)
        m_grid->ChangeColWidth(c, widths[c] * unit);
    for (int r = 0; r < kRows; ++r)
        m_grid->ChangeRowHeight(r, half);
    // The header has four half rows: the coordinate caption covers the upper two and X and Y the
    // lower two, while the number and surcharge columns join all four.
    m_grid->JoinCells(0, 0, 0, 3, false);
    m_grid->JoinCells(1, 0, 2, 1, false);
    m_grid->JoinCells(1, 2, 1, 3, false);
    m_grid->JoinCells(2, 2, 2, 3, false);
    m_grid->JoinCells(3, 0, 3, 3, false);
    m_grid->SetCellText(1, 0, QStringLiteral("座標 (m)"));
    m_grid->SetCellText(1, 2, QStringLiteral("Ｘ"));
    m_grid->SetCellText(2, 2, QStringLiteral("Ｙ"));
    m_grid->SetCellText(3, 0, UnitSI() ? QStringLiteral("上載荷重\n(kN/m^2)") : QStringLiteral("上載荷重\n(tf/m^2)"));
    m_grid->EnableColRange(true);
    m_grid->SetColRange(1, -morido::kFreeCoordinate, morido::kFreeCoordinate);
    m_grid->SetColRange(2, -morido::kFreeCoordinate, morido::kFreeCoordinate);
    m_grid->SetColRange(3, 0, 99.999);
    for (int p = 0; p < kMaxMoridoPoints; ++p)
        for (int c = 0; c < 3; ++c)
            m_grid->JoinCells(c, PointRow(p), c, PointRow(p) + 1, false);
    for (int k = 0; k < kMoridoSegments; ++k)
        m_grid->JoinCells(3, SurchargeRow(k), 3, SurchargeRow(k) + 1, false);
    // The shift leaves one half-height cell above the first surcharge and one below the last. No
    // value belongs to them, so they are locked and empty.
    const QString empty;
    m_grid->SetCellReadOnly(3, kFreeHeaderRows, &empty);
    m_grid->SetCellReadOnly(3, kRows - 1, &empty);
    FitWholeGrid(*m_grid);
    FillGrid();
    if (m_position.x() >= 0)
        move(m_position);
    m_grid->SetFocusCell(1, PointRow(0));
    FitToContents();
    return true;
}

void CDlg_Morido_Free::FillGrid()
{
    for (int p = 0; p < kMaxMoridoPoints; ++p) {
        m_grid->SetCellTextAlign(0, PointRow(p), QString::number(p + 1), 1);
        m_grid->SetCellType(1, PointRow(p), kEdit, 0);
        m_grid->SetCellDoubleFmt(1, PointRow(p), m_layer.x[p], QStringLiteral("7.3f"), 2);
        m_grid->SetCellType(2, PointRow(p), kEdit, 0);
        m_grid->SetCellDoubleFmt(2, PointRow(p), m_layer.y[p], QStringLiteral("7.3f"), 2);
    }
    for (int k = 0; k < kMoridoSegments; ++k) {
        m_grid->SetCellType(3, SurchargeRow(k), kEdit, 0);
        m_grid->SetCellDoubleFmt(3, SurchargeRow(k), m_layer.surcharge[k], QStringLiteral("+6.3f"), 2);
    }
}

void CDlg_Morido_Free::ReadControls()
{
    // Reads all points and surcharges, used or not, without testing them; CheckInput does that on
    // m_layer.
    for (int p = 0; p < kMaxMoridoPoints; ++p) {
        m_layer.x[p] = gridcols::ShownNumber(*m_grid, 1, PointRow(p));
        m_layer.y[p] = gridcols::ShownNumber(*m_grid, 2, PointRow(p));
    }
    for (int k = 0; k < kMoridoSegments; ++k)
        m_layer.surcharge[k] = gridcols::ShownNumber(*m_grid, 3, SurchargeRow(k));
}

CheckResult CDlg_Morido_Free::CheckInput()
{
    // The tolerance is a tenth of the 0.001 step in which coordinates are shown, so two points one
    // step apart still count as different.
    ToleranceScope wide(1e-4);
    return morido::CheckFreeShape(m_layer);
}

int CDlg_Morido_Free::CurrentPoint() const
{
    const int r = m_grid->CurRow();
    // A point and the surcharge that starts at it give the same index: rows 8 and 9 both give 2,
    // from 4 / 2 and 5 / 2. A cursor in the header gives a negative value or 0, which the clamp
    // turns into the first point.
    return std::clamp((r - kFreeHeaderRows) / 2, 0, kMaxMoridoPoints - 1);
}

void CDlg_Morido_Free::OnInsertRow()
{
    // Without this read, FillGrid would replace values typed since the last read with the old ones
    // from m_layer.
    ReadControls();
    const int c = m_grid->CurCol();
    const int r = m_grid->CurRow();
    morido::InsertFreePoint(m_layer, CurrentPoint());
    FillGrid();
    m_grid->SetFocusCell(c, r);
}

void CDlg_Morido_Free::OnDeleteRow()
{
    // Asked first, so that an answer other than Yes leaves both the grid and m_layer as they were.
    if (msg::Show(rows::kDeleteQuestion, {}, msg::Buttons::YesNo, msg::Icon::Question) != msg::Answer::Yes)
        return;
    ReadControls();
    const int c = m_grid->CurCol();
    const int r = m_grid->CurRow();
    morido::DeleteFreePoint(m_layer, CurrentPoint());
    FillGrid();
    m_grid->SetFocusCell(c, r);
}
