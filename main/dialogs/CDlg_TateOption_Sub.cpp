/*
 * Edits the check positions within one span as distances in metres from its left end. m_span,
 * m_spanLength and m_points must be set before OnInitDialog, which works out the number of
 * positions from the points themselves. The row handler moves values between the grid and m_points
 * through the callbacks set in the constructor. The span length bounds both the column range and
 * the final check.
 */
#include "main/dialogs/CDlg_TateOption_Sub.h"

#include "main/dialogs/GridColumns.h"
#include "main/dialogs/NumberedRows.h"
#include "main/dialogs/rules/TateOptionRules.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

CDlg_TateOption_Sub::CDlg_TateOption_Sub(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("断面力の任意位置設定"))
{
    if (QPushButton* ok = Button(ui::IDOK))
        ok->setText(QStringLiteral("設定(&O)"));
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* countRow = new QHBoxLayout;
    m_count = new CEnterSpin(this);
    ui::setCtrlId(m_count, IDC_COUNT);
    auto* countLabel = new QLabel(QStringLiteral("設定数："), this);
    countLabel->setBuddy(m_count);
    countRow->addWidget(countLabel);
    m_count->setMaximumWidth(90);
    countRow->addWidget(m_count);
    countRow->addStretch(1);
    left->addLayout(countRow);
    m_text = new QLabel(this);
    ui::setCtrlId(m_text, IDC_TEXT);
    left->addWidget(m_text);
    auto* insert = new QPushButton(QStringLiteral("行挿入(&I)"), this);
    ui::setCtrlId(insert, IDC_INSERT);
    auto* remove = new QPushButton(QStringLiteral("行削除(&D)"), this);
    ui::setCtrlId(remove, IDC_DELETE);
    left->addWidget(insert);
    left->addWidget(remove);
    left->addStretch(1);
    columns->addLayout(left);

    m_grid = new CGridStd;
    // One header row stands above the positions, so point i sits in grid row i + 1.
    m_grid->Create(QRect(0, 0, 200, 300), this, IDC_GRID, 2, kMaxForcePoints + 1, 1, 1);
    columns->addWidget(m_grid);
    Body()->addLayout(columns);

    NumberedRows::Config c;
    c.grid = m_grid;
    c.count = m_count;
    c.max = kMaxForcePoints;
    c.firstRow = 1;
    // Column 0 carries the running number, which leaves column 1 as the only data column.
    c.numberCol = 0;
    c.firstCol = 1;
    c.colCount = 1;
    c.fill = [this](int row, int i) {
        m_grid->SetCellType(1, row, kEdit, 0);
        m_grid->SetCellDoubleFmt(1, row, m_points[i], QStringLiteral("+8.4f"), 2);
    };
    c.store = [this](int row, int i) { m_points[i] = m_grid->GetCellDouble(1, row); };
    c.swap = [this](int a, int b) { std::swap(m_points[a], m_points[b]); };
    // An unused entry is 0, the same value ReadControls writes past the count.
    c.clear = [this](int i) { m_points[i] = 0; };
    // The handler has to exist before the insert and delete buttons can be connected to it. Its
    // callbacks read the grid and the points only when called, so m_points may still be filled
    // after construction.
    m_rows = new NumberedRows(std::move(c), this);
    connect(insert, &QPushButton::clicked, m_rows, &NumberedRows::Insert);
    connect(remove, &QPushButton::clicked, m_rows, &NumberedRows::Delete);
}

bool CDlg_TateOption_Sub::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    const int count = tateoption::ForcePointCount(m_points);
    // The count may be 0 for a span without positions. It is set before Refill because the row
    // handler works with this control as its count.
    m_count->SetUp(count, "%2d", 0, kMaxForcePoints, QStringLiteral("設定数"));
    const int unit = gridcols::CharUnit(m_grid->font());
    m_grid->ChangeColWidth(0, 4 * unit);
    m_grid->ChangeColWidth(1, 10 * unit);
    m_grid->EnableColRange(true);
    // Ties the column to this span: with a length of 12.5 m, entries run from 0 to 12.5.
    m_grid->SetColRange(1, 0, m_spanLength);
    m_grid->SetCellTextAlign(0, 0, QStringLiteral("No"), 1);
    m_grid->SetCellTextAlign(1, 0, QStringLiteral("検討位置"), 1);
    m_rows->Refill();
    gridcols::FitSize(*m_grid, 16);
    setWindowTitle(QStringLiteral("任意断面照査位置（スパン%1）").arg(m_span));
    m_text->setText(QString::fromStdString(text::FormatC("スパン全長=%.3lfm", m_spanLength)) +
                    QStringLiteral("\n\n各スパンの左端からの\n距離(m)を設定して下さい。"));
    FitToContents();
    m_grid->SetCurCell(1, 1);
    return true;
}

void CDlg_TateOption_Sub::ReadControls()
{
    // Rows are stored first and everything past the count is zeroed after that, so a shortened
    // list leaves no old positions behind. Lowering the count from 5 to 3 sets entries 3 and 4 to
    // 0, and the caller copies the whole array.
    m_rows->StoreAll();
    const int n = m_rows->Count();
    for (int i = n; i < kMaxForcePoints; ++i)
        m_points[i] = 0;
}

CheckResult CDlg_TateOption_Sub::CheckInput()
{
    // Judges m_points and not the cells, so ReadControls must have run. The grid's id and the
    // header offset are added here to lead the focus to the failing cell.
    CheckResult f = tateoption::CheckForcePoints(m_points, m_rows->Count(), m_spanLength);
    if (f) {
        f->focusId = IDC_GRID;
        f->row += 1; // below the header row
    }
    return f;
}
