/*
 * Edits the points of one curve, one pressure and value pair per grid row, in the dialog's arrays
 * m_p and m_v. OnInitDialog writes the arrays into the cells, ReadControls reads them back, and
 * CheckInput judges the arrays. The graph button takes the same path of reading and then checking
 * before it hands a copy of the points to CDlg_Soil_ElogP_Disp.
 */
#include "main/dialogs/CDlg_Soil_ElogP_Sub.h"

#include "main/dialogs/CDlg_Soil_ElogP_Disp.h"
#include "main/dialogs/GridColumns.h"
#include "main/dialogs/rules/NumField.h"
#include "main/dialogs/rules/SoilRules.h"
#include "main/toolkit/controls/CEnterButton.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/ui/CtrlId.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Two header rows stand above the points, so point j sits in grid row j + 2.
constexpr int kPointFirstRow = 2;

const char* PressureHeader(int kind, bool unitSI)
{
    if (kind == 2)
        return unitSI ? "平均圧密圧力\n(kN/m^2)" : "平均圧密圧力\n(tf/m^2)";
    return unitSI ? "圧密圧力\n(kN/m^2)" : "圧密圧力\n(tf/m^2)";
}

// Only kind 2 depends on the unit system: kind 1 is a ratio without a unit, and kind 3 is shown
// per day in both.
const char* ValueHeader(int kind, bool unitSI)
{
    if (kind == 1)
        return "間隙比\n";
    if (kind == 2)
        return unitSI ? "体積圧縮係数\n(m^2/kN)" : "体積圧縮係数\n(m^2/tf)";
    return "圧密係数\n(m^2/日)";
}

} // namespace

CDlg_Soil_ElogP_Sub::CDlg_Soil_ElogP_Sub(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("e-logP線図"))
{
    auto* row = new QHBoxLayout;
    m_grid = new CGridStd;
    m_grid->Create(QRect(0, 0, 300, 200), this, kGridId, 3, kPointFirstRow + kMaxCurvePoints, 1, kPointFirstRow);
    row->addWidget(m_grid);
    auto* side = new QVBoxLayout;
    auto* show = new CEnterButton(QStringLiteral("表示(&D)"), this);
    ui::setCtrlId(show, kShowId);
    side->addWidget(show);
    side->addStretch(1);
    row->addLayout(side);
    Body()->addLayout(row);
    Body()->addWidget(new QLabel(QStringLiteral("同一行で 共にゼロの場合は、データが\nその時点で終了すると見なします。"), this));
    connect(show, &QPushButton::clicked, this, [this] { OnShow(); });
}

bool CDlg_Soil_ElogP_Sub::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    const bool si = UnitSI();
    setWindowTitle(QString::fromStdString(curverule::PointCaption(m_kind, m_curveId)));
    const char* kindName = m_kind == 2 ? "logMv-logP" : m_kind == 3 ? "logCv-logP" : "e-logP";
    // The cast holds because the constructor gave kShowId to a CEnterButton; putting another
    // control type under that id would break it.
    static_cast<CEnterButton*>(ui::dlgItem(this, kShowId))
        ->SetHelpText(QString::fromUtf8(kindName) + QStringLiteral("線図を表示します。"));

    const int unit = gridcols::CharUnit(font());
    const int widths[] = {4, 15, 15};
    const QString headers[] = {QStringLiteral("No\n"), QString::fromUtf8(PressureHeader(m_kind, si)),
                               QString::fromUtf8(ValueHeader(m_kind, si))};
    m_grid->EnableColRange(true);
    for (int c = 0; c < 3; ++c) {
        m_grid->ChangeColWidth(c, widths[c] * unit);
        m_grid->JoinCells(c, 0, c, 1, false);
        m_grid->SetCellText(c, 0, headers[c]);
    }
    m_grid->SetColRange(1, curverule::MinPressure(m_kind), curverule::MaxPressure(si));
    m_grid->SetColRange(2, curverule::MinCurveValue(m_kind), curverule::MaxCurveValue(m_kind));
    // Kinds 2 and 3 need more decimals than kind 1: a value of 0.000125 would show as zero with
    // three decimals but keeps its digits with six.
    const QString pFormat = m_kind == 1 ? QStringLiteral("+9.3f") : QStringLiteral("+9.4f");
    const QString vFormat = m_kind == 1 ? QStringLiteral("+6.3f") : QStringLiteral("+8.6f");
    for (int j = 0; j < kMaxCurvePoints; ++j) {
        const int r = kPointFirstRow + j;
        m_grid->SetCellTextAlign(0, r, QString::number(j + 1), 1);
        m_grid->SetCellDoubleFmt(1, r, m_p[j], pFormat, 2);
        m_grid->SetCellDoubleFmt(2, r, m_v[j], vFormat, 2);
    }
    gridcols::FitSize(*m_grid, kPointFirstRow + kMaxCurvePoints);
    FitToContents();
    return true;
}

void CDlg_Soil_ElogP_Sub::ReadControls()
{
    for (int j = 0; j < kMaxCurvePoints; ++j) {
        m_p[j] = gridcols::ShownNumber(*m_grid, 1, kPointFirstRow + j);
        m_v[j] = gridcols::ShownNumber(*m_grid, 2, kPointFirstRow + j);
    }
}

// False only for a pressure or value cell whose row holds zero in both. A row with pressure 0 and
// value 1.2 counts for both cells, so a half-filled row is not mistaken for the end of the curve.
bool CDlg_Soil_ElogP_Sub::RangeCounts(const CGridStd& g, int col, int row) const
{
    // A row without pressure and value ends the curve: it is not entered.
    return (col != 1 && col != 2) || row < kPointFirstRow || g.GetCellDouble(1, row) != 0.0 ||
           g.GetCellDouble(2, row) != 0.0;
}

CheckResult CDlg_Soil_ElogP_Sub::CheckInput()
{
    CheckResult f = curverule::CheckCurvePoints(m_kind, m_p, m_v, UnitSI(), kGridId);
    // The rule counts points from 0, so point index 4 becomes grid row 6.
    if (f)
        f->row += kPointFirstRow;
    return f;
}

bool CDlg_Soil_ElogP_Sub::OnShow()
{
    // The graph shows what is typed now, so the cells are read first. This overwrites m_p and m_v
    // even if the dialog is cancelled later, which does no harm to the list: it copies them back
    // only after OK.
    ReadControls();
    if (const CheckResult f = CheckInput()) {
        ShowFailure(*f);
        return false;
    }
    CDlg_Soil_ElogP_Disp dlg(this);
    dlg.m_mode = 0;
    dlg.m_kind = m_kind;
    // The position indexes the graph's table of kMaxCurves entries, hence the clamp. Only this
    // entry is filled, which is enough for the one-curve mode.
    dlg.m_position = std::clamp(m_row, 0, kMaxCurves - 1);
    CurveData& c = dlg.m_table[dlg.m_position];
    c.curveId = m_curveId;
    c.interp = m_interp;
    for (int j = 0; j < kMaxCurvePoints; ++j) {
        c.curveP[j] = m_p[j];
        c.curveValue[j] = m_v[j];
    }
    // The graph hands nothing back, so its result is ignored.
    if (runSubDialog)
        runSubDialog(dlg);
    else
        dlg.exec();
    return true;
}
