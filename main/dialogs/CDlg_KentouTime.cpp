/*
 * Shows the computed consolidation progress for one check position at a time. SetResult copies the
 * result in, OnInitDialog sizes and labels the grid for its number of groups and fills the
 * position list, and ShowPosition writes the numbers. Each group takes two rows, days above
 * settlement, and a last pair holds the total. Both methods use the same row formula and the same
 * limited group count, so labels and numbers stay aligned.
 */
#include "main/dialogs/CDlg_KentouTime.h"

#include "main/dialogs/GridColumns.h"
#include "main/dialogs/HelpWidgets.h"
#include "main/model/ConditionRecords.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Limits the stored count before it is used as a loop bound over the curves.
int Groups(const ChinkaTimeResult& r) { return std::clamp(int(r.groupCount), 0, kMaxTimeGroups); }

} // namespace

CDlg_KentouTime::CDlg_KentouTime(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("圧密－時間計算")),
      m_result(std::make_unique<ChinkaTimeResult>())
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("検討位置:"), this));
    auto* list = new HelpComboBox(this);
    list->SetHelpText(QStringLiteral("時間計算結果を表示する検討位置を選択します。[↑・↓]キー"));
    m_list = list;
    ui::setCtrlId(m_list, 1029);
    row->addWidget(m_list);
    row->addWidget(new QLabel(QStringLiteral("(m)"), this));
    row->addStretch(1);
    Body()->addLayout(row);
    auto* box = new QGroupBox(QStringLiteral("圧密時間計算の結果表"), this);
    auto* bl = new QVBoxLayout(box);
    m_grid = new CGridStd;
    m_grid->Create(QRect(0, 0, 600, 200), box, 1026, 12, 3, 2, 1);
    m_grid->setMinimumHeight(220);
    bl->addWidget(m_grid);
    Body()->addWidget(box, 1);
    CloseOnly();
    // The combo box reports -1 when nothing is selected, and that leaves the table as it is.
    connect(m_list, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            ShowPosition(i);
    });
}

// Has to come before OnInitDialog, because the grid's rows are counted there. A later result with
// more groups would find no rows for them.
void CDlg_KentouTime::SetResult(const ChinkaTimeResult& r) { *m_result = r; }

bool CDlg_KentouTime::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    const int groups = Groups(*m_result);
    // One header row and two rows for each group and for the total: 3 groups give 1 + 2 * 4 = 9
    // rows.
    m_grid->SetRowCount(1 + 2 * (groups + 1));
    const int unit = gridcols::CharUnit(font());
    const int widths[] = {3, 10, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
    for (int c = 0; c < 12; ++c)
        m_grid->ChangeColWidth(c, widths[c] * unit);
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        m_grid->ChangeRowHeight(r, gridcols::RowHeight(font()));
    m_grid->SetCellTextAlign(0, 0, QStringLiteral("層"), 1);
    m_grid->SetCellTextAlign(1, 0, QStringLiteral("圧密度(％)"), 1);
    // Columns 2 to 11 stand for 10 to 100 percent.
    for (int k = 0; k < 10; ++k)
        m_grid->SetCellTextAlign(2 + k, 0, QString::number(10 * (k + 1)), 1);
    // The pass beyond the last group is the total, which gets its own label and a grey ground.
    // Group 2, for example, is labelled C and takes rows 5 and 6.
    for (int g = 0; g <= groups; ++g) {
        const int r = 1 + 2 * g;
        m_grid->JoinCells(0, r, 0, r + 1, false);
        m_grid->SetCellTextAlign(0, r, g < groups ? QString(QChar('A' + g)) : QStringLiteral("全"), 1);
        m_grid->SetCellTextAlign(1, r, QStringLiteral("日数  (日)"), 0);
        m_grid->SetCellTextAlign(1, r + 1, QStringLiteral("沈下量(mm)"), 0);
        m_grid->SetRowLine(r, 2);
        if (g == groups)
            for (int c = 2; c < 12; ++c) {
                m_grid->SetCellColor(c, r, QColor(192, 192, 192));
                m_grid->SetCellColor(c, r + 1, QColor(192, 192, 192));
            }
    }
    m_grid->SetAllReadOnly();
    {
        // The first item added to an empty combo box becomes current and sends the change signal.
        // Blocking it keeps ShowPosition from running during filling; it is called once
        // afterwards.
        const QSignalBlocker block(m_list);
        const int n = std::clamp(int(g_Kentou.posCount), 0, kMaxKentouPositions);
        for (int i = 0; i < n; ++i)
            m_list->addItem(QString::fromStdString(text::FormatC("%7.3lf", g_Kentou.position[i])));
        if (n > 0)
            m_list->setCurrentIndex(std::clamp(m_position, 0, n - 1));
    }
    // With no positions the current index is -1, and the table then shows the result's position 0.
    ShowPosition(std::max(0, m_list->currentIndex()));
    // Every column in view, the 90 % and ∞ columns too.
    gridcols::FitColumns(*m_grid);
    FitToContents();
    return true;
}

void CDlg_KentouTime::ShowPosition(int i)
{
    // The list is filled from g_Kentou, not from the result, so its index is checked against the
    // result's own limit. An index outside it leaves the table unchanged.
    if (i < 0 || i >= kResultPositions)
        return;
    const int groups = Groups(*m_result);
    for (int g = 0; g <= groups; ++g) {
        // The last pass takes the total curve, matching the last pair of rows.
        const ChinkaTimeCurve& curve = g < groups ? m_result->curves[g] : m_result->total;
        const int r = 1 + 2 * g;
        // Without settlement no degree of consolidation, and so no day, is defined.
        const bool settles = curve.settle[i][kDegreeSteps - 1] > 0.0;
        for (int k = 0; k < 10; ++k) {
            // Rounded once, as the report rounds the same values.
            const QString days = k == 9    ? QStringLiteral("∞")
                               : settles ? QString::fromStdString(text::FormatRounded(text::SettlingDays(curve.days[i][k]), 0))
                                         : QStringLiteral("－");
            m_grid->SetCellTextAlign(2 + k, r, days, 2);
            // Settlements are held in metres and shown in millimetres with one decimal, so 0.0234
            // appears as 23.4.
            m_grid->SetCellTextAlign(2 + k, r + 1,
                                     QString::fromStdString(text::FormatRounded(curve.settle[i][k] * 1000.0, 1)), 2);
        }
    }
}
