/*
 * Shows the springs and the initial bend angle of each joint, one grid row per joint and one
 * column per spring row. Entered decides from the joint type and input settings which cells can be
 * edited; OnInitDialog and ReadControls both ask it, so the cells read back are the ones that were
 * opened for editing. The joint count is fixed on opening and then bounds reading and checking.
 */
#include "main/dialogs/CDlg_Connect.h"

#include "main/dialogs/GridColumns.h"
#include "main/dialogs/rules/JointRules.h"
#include "main/dialogs/rules/NumField.h"
#include "main/toolkit/grid/CGridStd.h"

#include <QVBoxLayout>

CDlg_Connect::CDlg_Connect(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("継手部バネ定数"), kSubgradeCmd, kNextCmd)
{
    m_grid = new CGridStd;
    m_grid->Create(QRect(0, 0, 300, 300), this, IDC_GRID, 1 + kSpringRows, kFirstRow + kMaxJoints, 1, kFirstRow);
    Body()->addWidget(m_grid, 1);
}

bool CDlg_Connect::Entered(int springRow) const
{
    return joints::SpringEntered(springRow, m_tugite.jointType, g_Kihon.inputTugite == 1, g_Kihon.dakuInputMode);
}

bool CDlg_Connect::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    m_joints = joints::JointCount(g_TateModel);
    CGridStd& g = *m_grid;
    const int unit = gridcols::CharUnit(g.font());
    const bool si = UnitSI();
    const QString titles[5] = {
        QStringLiteral("継手\n位置"),
        si ? QStringLiteral("軸方向バネ定数\n(kN/m)") : QStringLiteral("軸方向バネ定数\n(tf/m)"),
        si ? QStringLiteral("せん断バネ定数\n(kN/m)") : QStringLiteral("せん断バネ定数\n(tf/m)"),
        si ? QStringLiteral("曲げバネ定数\n(kN･m/rad)") : QStringLiteral("曲げバネ定数\n(tf･m/rad)"),
        QStringLiteral("初期折れ角\n(°)"),
    };
    // Titles and widths hold the label column plus one entry per spring row, so another spring row
    // needs an entry in both and a higher loop bound.
    const int widths[5] = {8, 16, 16, 16, 16};
    g.EnableColRange(true);
    for (int c = 0; c < 5; ++c) {
        g.ChangeColWidth(c, widths[c] * unit);
        g.SetCellTextAlign(c, 0, titles[c], 1);
        g.JoinCells(c, 0, c, 1);
    }
    // Spring row n stands in grid column n + 1, after the label; the loop relies on the axial to
    // bending rows being consecutive.
    for (int row = joints::kAxial; row <= joints::kBending; ++row)
        g.SetColRange(1 + row, 0, joints::kSpringMax);
    g.SetColRange(1 + joints::kBendAngle, -joints::kBendAngleLimit, joints::kBendAngleLimit);

    for (int j = 0; j < kMaxJoints; ++j) {
        const int r = kFirstRow + j;
        if (j >= m_joints) {
            const QString empty;
            g.SetCellReadOnly(0, r, &empty);
            gridcols::BlankRow(g, r, 1, kSpringRows);
            continue;
        }
        g.SetCellTextAlign(0, r, QString::fromUtf8(joints::JointLabel(j)), 1);
        g.SetCellKind(0, r, kReadOnly);
        for (int row = 0; row < kSpringRows; ++row) {
            const QString format = row == joints::kBendAngle ? QStringLiteral("6.3f") : QStringLiteral("+12.1f");
            const double v = m_tugite.spring[row][j];
            if (Entered(row)) {
                g.SetCellType(1 + row, r, kEdit, 0);
                g.SetCellDoubleFmt(1 + row, r, v, format, 2);
            } else {
                // A spring that is not entered still shows its stored value, but cannot be edited.
                g.SetCellReadOnlyDouble(1 + row, r, v, format, 2);
            }
        }
    }
    gridcols::FitSize(g, kFirstRow + kMaxJoints);
    FitToContents();
    // The cursor starts in a column that takes input: the axial spring if it is entered, otherwise
    // the bend angle.
    if (m_joints > 0)
        g.SetCurCell(Entered(joints::kAxial) ? 1 : 1 + joints::kBendAngle, kFirstRow);
    return true;
}

void CDlg_Connect::ReadControls()
{
    // Only entered cells are taken back. The others show springs to one decimal, so storing them
    // would round the record: 1234.56 would come back as 1234.6.
    for (int j = 0; j < m_joints; ++j)
        for (int row = 0; row < kSpringRows; ++row)
            if (Entered(row))
                m_tugite.spring[row][j] = gridcols::ShownNumber(*m_grid, 1 + row, kFirstRow + j);
}

CheckResult CDlg_Connect::CheckInput()
{
    CheckResult f = joints::CheckSprings(m_tugite, m_joints);
    if (f) {
        // The finding names a spring row and a joint index; the grid needs them moved past the
        // label column and the heading rows. Spring row 2 of joint 0 becomes column 3 of row
        // kFirstRow.
        f->focusId = IDC_GRID;
        f->col += 1;
        f->row += kFirstRow;
    }
    return f;
}

// Overrides the fixed command given to the constructor, since the step before this dialog depends
// on the camber setting at the time of asking.
int CDlg_Connect::BackCommand() const { return g_Kihon.camber == 1 ? kCamberCmd : kSubgradeCmd; }
