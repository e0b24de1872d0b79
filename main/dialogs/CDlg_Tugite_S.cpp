/*
 * Edits the auxiliary values of the joints in a grid with one row per joint and columns that
 * depend on the joint type. OnInitDialog and ReadControls both ask AuxFields for the same type, so
 * field k is in grid column k + 1 when shown and when read. The joint type in m_tugite must
 * therefore be set before the dialog opens and stay unchanged while it is open.
 */
#include "main/dialogs/CDlg_Tugite_S.h"

#include "main/dialogs/GridColumns.h"
#include "main/dialogs/rules/JointRules.h"
#include "main/dialogs/rules/NumField.h"
#include "main/toolkit/grid/CGridStd.h"

#include <QVBoxLayout>

CDlg_Tugite_S::CDlg_Tugite_S(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("継手部補助入力"), kBackCmd)
{
    m_grid = new CGridStd;
    // Columns are set for the joint type at start-up.
    m_grid->Create(QRect(0, 0, 300, 300), this, IDC_GRID, 1, kFirstRow + kMaxJoints, 1, kFirstRow);
    Body()->addWidget(m_grid, 1);
}

bool CDlg_Tugite_S::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    m_joints = joints::JointCount(g_TateModel);
    const auto fields = joints::AuxFields(m_tugite.jointType);
    const int cols = 1 + int(fields.size());
    CGridStd& g = *m_grid;
    g.SetColCount(cols);
    const int unit = gridcols::CharUnit(g.font());
    g.EnableColRange(true);
    g.ChangeColWidth(0, 8 * unit);
    g.SetCellTextAlign(0, 0, QStringLiteral("継手\n位置"), 1);
    g.JoinCells(0, 0, 0, 1);
    // First and last column of the grouped fields, with -1 meaning none so far. If fields 1 and 2
    // are grouped, these end as columns 2 and 3.
    int groupFirst = -1;
    int groupLast = -1;
    for (int k = 0; k < int(fields.size()); ++k) {
        const joints::AuxField& f = fields[k];
        const int c = 1 + k;
        g.ChangeColWidth(c, f.width * unit);
        g.SetColRange(c, f.colMin, f.colMax);
        const QString title = QString::fromUtf8(f.title.For(UnitSI()));
        // A grouped field puts its title in the second heading row and leaves the first for the
        // shared heading; other titles take both rows.
        if (f.grouped) {
            groupFirst = groupFirst < 0 ? c : groupFirst;
            groupLast = c;
            g.SetCellTextAlign(c, 1, title, 1);
        } else {
            g.SetCellTextAlign(c, 0, title, 1);
            g.JoinCells(c, 0, c, 1);
        }
    }
    if (groupFirst >= 0) {
        g.SetCellTextAlign(groupFirst, 0, QStringLiteral("寸法"), 1);
        // Joins everything from the first to the last grouped column, so grouped fields must be
        // adjacent in the field list.
        g.JoinCells(groupFirst, 0, groupLast, 0);
    }
    for (int j = 0; j < kMaxJoints; ++j) {
        const int row = kFirstRow + j;
        // Rows past the joint count are blanked, and ReadControls stops at the same count, so it
        // never reads them back.
        if (j >= m_joints) {
            const QString empty;
            g.SetCellReadOnly(0, row, &empty);
            gridcols::BlankRow(g, row, 1, cols - 1);
            continue;
        }
        g.SetCellTextAlign(0, row, QString::fromUtf8(joints::JointLabel(j)), 1);
        g.SetCellKind(0, row, kReadOnly);
        for (int k = 0; k < int(fields.size()); ++k) {
            g.SetCellType(1 + k, row, kEdit, 0);
            g.SetCellDoubleFmt(1 + k, row, joints::AuxValue(fields[k], m_tugite, j),
                               QString::fromLatin1(fields[k].format), 2);
        }
    }
    gridcols::FitSize(g, kFirstRow + kMaxJoints);
    // Types without a caption of their own return null and keep the title given in the
    // constructor.
    if (const char* caption = joints::AuxCaption(m_tugite.jointType))
        setWindowTitle(QString::fromUtf8(caption));
    FitToContents();
    // A type without auxiliary fields leaves only the joint label column, so there is no input
    // cell to select.
    if (cols > 1)
        g.SetCurCell(1, kFirstRow);
    return true;
}

// Stores every field of every joint before anything is checked, so m_tugite also holds values that
// CheckInput then refuses.
void CDlg_Tugite_S::ReadControls()
{
    const auto fields = joints::AuxFields(m_tugite.jointType);
    for (int j = 0; j < m_joints; ++j)
        for (int k = 0; k < int(fields.size()); ++k)
            joints::SetAuxValue(fields[k], m_tugite, j,
                                gridcols::ShownNumber(*m_grid, 1 + k, kFirstRow + j));
}

CheckResult CDlg_Tugite_S::CheckInput()
{
    CheckResult f = joints::CheckAuxInput(m_tugite, m_joints);
    if (f) {
        f->focusId = IDC_GRID;
        // Shifts the position from field and joint numbers to grid cells, past the label column
        // and the heading rows: field 2 of joint 0 becomes column 3, row kFirstRow.
        f->col += 1;
        f->row += kFirstRow;
    }
    return f;
}
