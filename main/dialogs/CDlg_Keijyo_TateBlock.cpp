/*
 * Shows the blocks of one span in a grid, one row per block with its number, section and length.
 * OnInitDialog fills the rows from the span's count and arrays, which the caller sets beforehand.
 * ReadControls writes the cells back into the same arrays and CheckInput tests those arrays, not
 * the cells, so reading has to come first. The section choices come from the global section
 * definitions.
 */
#include "main/dialogs/CDlg_Keijyo_TateBlock.h"

#include <algorithm>

#include "main/dialogs/GridColumns.h"
#include "main/dialogs/rules/AxisRules.h"
#include "main/dialogs/rules/NumField.h"
#include "main/model/CKd4App.h"
#include "main/toolkit/grid/CGridStd.h"

#include <QVBoxLayout>

CDlg_Keijyo_TateBlock::CDlg_Keijyo_TateBlock(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("ブロック"))
{
    m_grid = new CGridStd;
    // Rows 0 and 1 carry the titles, so block j stands in grid row 2 + j throughout.
    m_grid->Create(QRect(0, 0, 300, 150), this, IDC_GRID, 3, 2 + kMaxBlocks, 1, 2);
    Body()->addWidget(m_grid, 1);
}

bool CDlg_Keijyo_TateBlock::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    CGridStd& g = *m_grid;
    const int unit = gridcols::CharUnit(g.font()), rowHeight = gridcols::RowHeight(g.font());
    const int widths[] = {4, 26, 10};
    const char* titles[] = {"No\n", "断面選択\n", "ブロック長\n(m)"};
    for (int c = 0; c < 3; ++c) {
        g.ChangeColWidth(c, widths[c] * unit);
        g.SetCellText(c, 0, QString::fromUtf8(titles[c]));
        g.JoinCells(c, 0, c, 1);
    }
    g.EnableColRange(true);
    g.SetColRange(2, 0.001, 99.999);
    // The count indexes the section pages below, so it is held within their array.
    const int count = std::clamp(theApp.m_danmenCount, 0, kMaxSections);
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries << QString::fromStdString(axis::SectionListEntry(g_KeijyoYoko.page[i][0], i));
    // With no section defined the list still gets the height of one row.
    const int list = g.AddList(entries.join(u'\n'), std::max(count, 1) * rowHeight);
    const int blocks = std::clamp(m_blockCount, 0, kMaxBlocks);
    for (int j = 0; j < kMaxBlocks; ++j) {
        const int r = 2 + j;
        if (j >= blocks) {
            gridcols::BlankRow(g, r, 0, 3);
            continue;
        }
        g.SetCellTextFmt(0, r, QString::number(j + 1), QStringLiteral("d"), 1);
        g.SetCellKind(0, r, kReadOnly);
        g.SetListCell(1, r, m_sections[j], list, kList, 0);
        g.SetCellType(2, r, kEdit, 0);
        g.SetCellDoubleFmt(2, r, m_lengths[j], QStringLiteral("+6.3f"), 2);
    }
    const QSize fit = g.GetFitSize(10000, 10000);
    g.setMinimumSize(fit);
    resize(sizeHint());
    setMinimumSize(size());
    FitToContents();
    return true;
}

void CDlg_Keijyo_TateBlock::ReadControls()
{
    const int blocks = std::clamp(m_blockCount, 0, kMaxBlocks);
    // Only the rows in use are read; array entries past the block count keep their values.
    for (int j = 0; j < blocks; ++j) {
        m_sections[j] = m_grid->GetListIndex(1, 2 + j);
        m_lengths[j] = gridcols::ShownNumber(*m_grid, 2, 2 + j);
    }
}

CheckResult CDlg_Keijyo_TateBlock::CheckInput()
{
    CheckResult f = axis::CheckBlocks(m_span, m_blockCount, m_sections, m_lengths, theApp.m_danmenCount);
    if (f) { // back to the failing block's cell
        f->focusId = IDC_GRID;
        // The check counts rows from the first block: its row 1, the second block, is grid row 3.
        f->row += 2;
    }
    return f;
}
