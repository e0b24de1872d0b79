/*
 * Edits one embankment layer whose shape code decides how many points it has and which coordinates
 * the user may type. The caller sets the code, the layer and the reference points before the
 * dialog opens; OnInitDialog sizes the grids for that code and FillGrids copies the layer in.
 * ReadControls takes back the editable cells, has the automatic points computed and then reads the
 * surcharges. CheckInput tests the resulting layer, so it needs ReadControls to have run.
 * Surcharges share the layer's x and y arrays with the points, from index 4 on.
 */
#include "main/dialogs/CDlg_Morido_Fixed.h"

#include "main/dialogs/GridColumns.h"
#include "main/dialogs/rules/NumField.h"
#include "main/dialogs/rules/ToleranceScope.h"
#include "main/toolkit/controls/CPicture.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The grid's size with every row and column shown.
void FitGrid(CGridStd* g)
{
    // Each column and row adds one pixel to its own size, so five columns 50 wide give 4 + 5 * 51
    // = 259. The widths and heights must be final before this runs, because the grid's size is
    // then fixed.
    int w = 4;
    for (int c = 0; c < g->GetColCount(); ++c)
        w += g->GetColWidth(c) + 1;
    int h = 4;
    for (int r = 0; r < g->GetRowCount(); ++r)
        h += g->GetRowHeight(r) + 1;
    g->setFixedSize(w, h);
}

} // namespace

// Codes 2 to 6 follow code + 182, but 1 and 7 are swapped against that rule (189 and 183), so the
// table can't be replaced by a sum. Any other code, 0 included, gets 190.
unsigned ShapePicture(int code)
{
    switch (code) {
    case 1: return 189;
    case 2: return 184;
    case 3: return 185;
    case 4: return 186;
    case 5: return 187;
    case 6: return 188;
    case 7: return 183;
    default: return 190;
    }
}

CDlg_Morido_Fixed::CDlg_Morido_Fixed(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("盛土設定"))
{
    auto* row = new QHBoxLayout;
    m_picture = new CPicture(this);
    ui::setCtrlId(m_picture, 1032);
    m_picture->setMinimumSize(260, 180);
    row->addWidget(m_picture, 1);
    m_limits = new QLabel(this);
    ui::setCtrlId(m_limits, morido::IDC_LIMIT_TEXT);
    m_limits->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(m_limits);
    Body()->addLayout(row);

    Body()->addWidget(new QLabel(QStringLiteral("盛土形状"), this));
    m_points = new CGridStd;
    // Five columns hold the captions and up to four points; the caller sets the code only after
    // construction, so OnInitDialog adjusts the count.
    m_points->Create(QRect(0, 0, 300, 80), this, morido::IDC_POINT_GRID, 5, 3, 1, 1);
    Body()->addWidget(m_points, 0, Qt::AlignLeft);
    Body()->addWidget(new QLabel(QStringLiteral("上載荷重"), this));
    m_loads = new CGridStd;
    m_loads->Create(QRect(0, 0, 300, 140), this, morido::IDC_SURCHARGE_GRID, 4, 7, 1, 2);
    Body()->addWidget(m_loads, 0, Qt::AlignLeft);
}

bool CDlg_Morido_Fixed::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    const int n = morido::PointCount(m_code);
    m_points->SetColCount(n + 1);
    const int unit = gridcols::CharUnit(font());
    const int height = gridcols::RowHeight(font());
    m_points->ChangeColWidth(0, 16 * unit);
    for (int p = 0; p < n; ++p)
        m_points->ChangeColWidth(p + 1, 12 * unit);
    for (int r = 0; r < 3; ++r)
        m_points->ChangeRowHeight(r, height);
    m_points->EnableRowRange(true);
    m_points->SetRowRange(1, -999.999, 999.999);
    m_points->SetRowRange(2, -999.999, 999.999);
    m_points->SetCellTextAlign(0, 1, QStringLiteral("Ｘ (m)"), 1);
    m_points->SetCellTextAlign(0, 2, QStringLiteral("Ｙ (m)"), 1);
    for (int p = 0; p < n; ++p)
        m_points->SetCellTextAlign(p + 1, 0, QString::number(p + 1), 1);

    const int widths[] = {4, 12, 12, 12};
    for (int c = 0; c < 4; ++c) {
        m_loads->ChangeColWidth(c, widths[c] * unit);
        m_loads->JoinCells(c, 0, c, 1, false);
    }
    for (int r = 0; r < 7; ++r)
        m_loads->ChangeRowHeight(r, height);
    m_loads->SetCellText(1, 0, QStringLiteral("開始位置\n(m)"));
    m_loads->SetCellText(2, 0, QStringLiteral("載荷幅\n(m)"));
    m_loads->SetCellText(3, 0, UnitSI() ? QStringLiteral("上載荷重\n(kN/m^2)") : QStringLiteral("上載荷重\n(tf/m^2)"));
    m_loads->EnableColRange(true);
    m_loads->SetColRange(1, 0, 99.999);
    m_loads->SetColRange(2, 0, 99.999);
    m_loads->SetColRange(3, 0, 999.999);
    for (int k = 0; k < 5; ++k)
        m_loads->SetCellTextAlign(0, k + 2, QString::number(k + 1), 1);
    FitGrid(m_points);
    FitGrid(m_loads);

    m_picture->LoadPicture(QStringLiteral("META"), ShapePicture(m_code));
    m_limits->setText(QString::fromUtf8(morido::LimitCaption(m_code)));
    FillGrids();
    // A negative x, the default, means the caller gave no position.
    if (m_position.x() >= 0)
        move(m_position);
    m_points->SetFocusCell(1, 1);
    FitToContents();
    return true;
}

void CDlg_Morido_Fixed::FillGrids()
{
    // Runs before the cells are filled because it may change m_layer, whose values are shown
    // below.
    ApplyReferenceHeights(m_code, m_layer, m_levee);
    const int n = morido::PointCount(m_code);
    const QString autoText = QStringLiteral("自動");
    for (int p = 0; p < n; ++p) {
        for (int yRow = 0; yRow < 2; ++yRow) {
            const double v = yRow ? m_layer.y[p] : m_layer.x[p];
            const int r = yRow + 1;
            switch (morido::FixedCell(m_code, p, yRow != 0)) {
            case morido::Cell::Edit:
                m_points->SetCellType(p + 1, r, kEdit, 0);
                m_points->SetCellDoubleFmt(p + 1, r, v, QStringLiteral("7.3f"), 2);
                break;
            case morido::Cell::Auto:
                gridcols::ReadOnlyNumber(*m_points, p + 1, r, autoText);
                break;
            case morido::Cell::Ref: {
                const QString t = QString::fromStdString(text::FormatC("%.3lf", v));
                gridcols::ReadOnlyNumber(*m_points, p + 1, r, t);
                break;
            }
            }
        }
    }
    for (int k = 0; k < 5; ++k) {
        // Surcharge k keeps its start in x[4 + k] and its width in y[4 + k]. The third one (k = 2)
        // uses x[6], y[6] and surcharge[2] and stands in grid row 4.
        const double values[3] = {m_layer.x[4 + k], m_layer.y[4 + k], m_layer.surcharge[k]};
        for (int c = 0; c < 3; ++c) {
            m_loads->SetCellType(c + 1, k + 2, kEdit, 0);
            m_loads->SetCellDoubleFmt(c + 1, k + 2, values[c], QStringLiteral("+6.3f"), 2);
        }
    }
}

void CDlg_Morido_Fixed::ReadControls()
{
    const int n = morido::PointCount(m_code);
    for (int p = 0; p < n; ++p) {
        // Only editable cells are read back. An automatic cell holds a word and no number, and a
        // reference cell shows three decimals, so reading 1.23456 back would store 1.235.
        if (morido::FixedCell(m_code, p, false) == morido::Cell::Edit)
            m_layer.x[p] = gridcols::ShownNumber(*m_points, p + 1, 1);
        if (morido::FixedCell(m_code, p, true) == morido::Cell::Edit)
            m_layer.y[p] = gridcols::ShownNumber(*m_points, p + 1, 2);
    }
    // Comes after the loop so that the automatic points are worked out from the values just read,
    // not from the old ones.
    ComputeAutoPoints(m_code, m_layer, m_levee);
    for (int k = 0; k < 5; ++k) {
        m_layer.x[4 + k] = gridcols::ShownNumber(*m_loads, 1, k + 2);
        m_layer.y[4 + k] = gridcols::ShownNumber(*m_loads, 2, k + 2);
        m_layer.surcharge[k] = gridcols::ShownNumber(*m_loads, 3, k + 2);
    }
}

CheckResult CDlg_Morido_Fixed::CheckInput()
{
    // Its own rules compare at the normal tolerance, also when opened from a wider check.
    ToleranceScope normal(1e-9);
    return CheckFixedShape(m_code, m_layer, m_levee);
}
