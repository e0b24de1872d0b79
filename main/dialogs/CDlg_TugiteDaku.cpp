/*
 * Offers the nominal diameters of a joint table read from a file and hands the chosen one back in
 * m_diameter. OnInitDialog loads the table and fills both the list and the reference grid from its
 * filled rows. ReadControls holds the choice in m_chosen, and CheckInput copies it to m_diameter
 * only once it accepts, so a refused input leaves the earlier diameter in place.
 */
#include "main/dialogs/CDlg_TugiteDaku.h"

#include "main/dialogs/GridColumns.h"
#include "main/dialogs/HelpWidgets.h"
#include "main/model/ProgramFolder.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/ui/CtrlId.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The column titles run to three lines and are joined over this many rows.
constexpr int kJointHeaderRows = 3;

} // namespace

std::string EmptyTableMessage(bool unitSI)
{
    // The shipped tables are empty: say which file to fill, where it is and how.
    return "ダクタイル鋳鉄管継手の表に呼び径がありません。\n\n"
           "次の表のファイルに、1 行目の見出しに続けて 1 行に 1 つずつ\n"
           "「呼び径 K_F K_S K_M」を空白で区切って入力してください（18 行まで）。\n" +
           MakeProgramFilePath(DakuTableFileName(unitSI));
}

CDlg_TugiteDaku::CDlg_TugiteDaku(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("継手部補助入力 (ダクタイル鋳鉄管)"), kBackCmd)
{
    auto* row = new QHBoxLayout;
    auto* list = new HelpComboBox(this);
    list->SetHelpText(QStringLiteral("ダクタイルの呼び径を選択してください。（下表 参考）"));
    m_list = list;
    ui::setCtrlId(m_list, IDC_DIAMETER);
    auto* label = new QLabel(QStringLiteral("呼び径(&D)："), this);
    label->setBuddy(m_list);
    row->addWidget(label);
    row->addWidget(m_list);
    row->addStretch(1);
    Body()->addLayout(row);

    auto* frame = new QGroupBox(QStringLiteral("メカニカル継手-参考表"), this);
    auto* fl = new QVBoxLayout(frame);
    m_grid = new CGridStd;
    m_grid->Create(QRect(0, 0, 300, 300), frame, IDC_GRID, 4, kJointHeaderRows + CData_Daku::kRows, 0, kJointHeaderRows);
    fl->addWidget(m_grid);
    Body()->addWidget(frame, 1);
}

bool CDlg_TugiteDaku::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    // Cleared before loading because rowFilled alone decides below which rows are offered; marks
    // from an earlier load must not remain.
    m_table.Clear();
    m_table.Load(); // a missing file has said so; the list stays empty
    m_list->clear();
    m_chosen = 0;
    // Only rows read from the file: an unfilled row is no diameter to choose.
    for (int i = 0; i < CData_Daku::kRows; ++i) {
        if (!m_table.rowFilled[i])
            continue;
        // The diameter travels with the entry as its data, because the list index is not the table
        // row once unfilled rows are skipped: if row 0 is unfilled and row 1 is filled, row 1
        // becomes entry 0.
        m_list->addItem(QString::number(m_table.diameter[i]), m_table.diameter[i]);
        if (m_table.diameter[i] == m_diameter)
            m_list->setCurrentIndex(m_list->count() - 1);
    }
    // Qt makes the first entry added to an empty combo box current by itself. Without this reset,
    // a stored diameter that the table lacks would leave the first entry looking like the user's
    // choice.
    if (m_list->findData(m_diameter) < 0)
        m_list->setCurrentIndex(-1);

    CGridStd& g = *m_grid;
    const int unit = gridcols::CharUnit(g.font());
    const bool si = UnitSI();
    const QString titles[4] = {
        QStringLiteral("呼び径\n"),
        si ? QStringLiteral("軸\nK_F\nkN/m") : QStringLiteral("軸\nK_F\ntf/m"),
        si ? QStringLiteral("軸直角\nK_S\n×10^6 kN/m") : QStringLiteral("軸直角\nK_S\n×10^6 tf/m"),
        si ? QStringLiteral("曲げ\nK_M\nkN･m/rad") : QStringLiteral("曲げ\nK_M\ntf･m/rad"),
    };
    const int widths[4] = {10, 15, 15, 15};
    for (int c = 0; c < 4; ++c) {
        g.ChangeColWidth(c, widths[c] * unit);
        g.SetCellTextAlign(c, 0, titles[c], 1);
        g.JoinCells(c, 0, c, kJointHeaderRows - 1);
    }
    // The grid row advances only for filled table rows, so the reference table has no gaps and its
    // rows can differ from the table's indexes.
    int row = kJointHeaderRows;
    for (int i = 0; i < CData_Daku::kRows; ++i) {
        if (!m_table.rowFilled[i])
            continue;
        g.SetCellReadOnlyDouble(0, row, m_table.diameter[i], QStringLiteral("+5d"), 2);
        g.SetCellReadOnlyDouble(1, row, m_table.springAxial[i], QStringLiteral("+10.1f"), 2);
        g.SetCellReadOnlyDouble(2, row, m_table.springShear[i], QStringLiteral("+12.0f"), 2);
        g.SetCellReadOnlyDouble(3, row, m_table.springBending[i], QStringLiteral("+10.1f"), 2);
        ++row;
    }
    // The grid was created with room for all kRows entries; whatever the file did not fill is
    // blanked.
    for (; row < kJointHeaderRows + CData_Daku::kRows; ++row)
        gridcols::BlankRow(g, row, 0, 4);
    gridcols::FitSize(g, kJointHeaderRows + CData_Daku::kRows);
    FitToContents();
    g.SetCurCell(0, kJointHeaderRows);
    return true;
}

void CDlg_TugiteDaku::ReadControls()
{
    // Reads the diameter itself from the entry's data, not its position; 0 stands for no
    // selection.
    m_chosen = m_list->currentIndex() >= 0 ? m_list->currentData().toInt() : 0;
}

CheckResult CDlg_TugiteDaku::CheckInput()
{
    // This test comes first because an empty list also has index -1. The user is then told how to
    // fill the table file and not asked to select something that does not exist.
    if (m_list->count() == 0)
        return FailAt(IDC_DIAMETER, EmptyTableMessage(UnitSI()));
    if (m_list->currentIndex() < 0)
        return FailAt(IDC_DIAMETER, "呼び径が選択されておりません。");
    m_diameter = m_chosen;
    return std::nullopt;
}
