/*
 * Edits a working copy of the settlement check positions in a grid, with a count spin and a figure
 * beside it. One column table describes how a position and its name are shown and stored, and
 * NumberedRows runs the row operations through callbacks that work on m_kentou. OnInitDialog
 * derives the culvert's range from the global embankment and axis data, for the note as well as
 * for the final check. ReadControls has to run before CheckInput, since the check sees only
 * m_kentou.
 */
#include "main/dialogs/CDlg_Kentou.h"

#include "main/dialogs/FigureArea.h"
#include "main/dialogs/GridColumns.h"
#include "main/dialogs/NumberedRows.h"
#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/figures/KentouDisp.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/ui/CtrlId.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <utility>

namespace {

// One below kMaxKentouPositions. The grid's rows, the spin's upper bound and the clamp of the
// stored count all follow this value.
constexpr int kMaxPositions = kMaxKentouPositions - 1;
constexpr int kPositionFirstRow = 2;

// The accessors return a reference and a span into the record, so the same table serves both
// filling and storing. The limits fit the format: -999.999 takes exactly the 8 characters of 8.3f.
const GridColumn<KentouData> kPositionColumns[] = {
    {.header = {"位置\n(m)", "位置\n(m)"}, .width = 10, .format = "8.3f", .min = -999.999, .max = 999.999,
     .real = [](KentouData& k, int i) -> double& { return k.position[i]; }},
    {.header = {"名称\n", "名称\n"}, .width = 80, .format = "50s",
     .text = [](KentouData& k, int i) { return std::span<char>(k.posName[i]); }, .align = 0},
};

} // namespace

CDlg_Kentou::CDlg_Kentou(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("沈下量検討位置"), 0, kNextCmd)
{
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("検討数："), this));
    m_count = new CEnterSpin(this);
    ui::setCtrlId(m_count, ground::IDC_POS_COUNT);
    m_count->setFixedWidth(60);
    top->addWidget(m_count);
    auto* insert = new QPushButton(QStringLiteral("行挿入(&I)"), this);
    ui::setCtrlId(insert, 1044);
    auto* remove = new QPushButton(QStringLiteral("行削除(&D)"), this);
    ui::setCtrlId(remove, 1045);
    top->addWidget(insert);
    top->addWidget(remove);
    top->addStretch(1);
    Body()->addLayout(top);
    m_note = new QLabel(this);
    ui::setCtrlId(m_note, ground::IDC_POS_TEXT);
    Body()->addWidget(m_note);
    m_grid = new CGridStd;
    m_grid->Create(QRect(0, 0, 600, 200), this, ground::IDC_POS_GRID, 3, kPositionFirstRow + kMaxPositions, 1, 2);
    m_grid->setMinimumHeight(220);
    Body()->addWidget(m_grid, 1);
    m_figure = new FigureArea(this, ground::IDC_POS_FIGURE);
    m_figure->setMinimumSize(600, 220);
    Body()->addWidget(m_figure, 1);

    // m_rows is created only in OnInitDialog, so the buttons look it up through this when clicked.
    connect(insert, &QPushButton::clicked, this, [this] { m_rows->Insert(); });
    connect(remove, &QPushButton::clicked, this, [this] { m_rows->Delete(); });
    m_figure->SetDraw([this](QPainter& p, const QRect& area) {
        KentouDisp fig;
        fig.moridoData = &g_Morido;
        fig.kentou = m_kentou;
        // m_kentou.posCount is renewed only by ReadControls, so the live row count replaces it in
        // the figure's copy. Before the rows exist, the stored count is used.
        fig.kentou.posCount = m_rows ? m_rows->Count() : m_kentou.posCount;
        fig.DrawFigure(p, area);
    });
}

QString CDlg_Kentou::Note() const { return m_note->text(); }

bool CDlg_Kentou::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    m_range = ground::CulvertEnds(g_Morido.offset, ground::CulvertLength(g_TateModel));
    m_note->setText(QString::fromStdString(PositionNote(m_range)));
    const int unit = gridcols::CharUnit(font());
    m_grid->ChangeColWidth(0, 4 * unit);
    for (int c = 0; c < 3; ++c)
        m_grid->JoinCells(c, 0, c, 1, false);
    m_grid->SetCellText(0, 0, QStringLiteral("No\n"));
    SetUpColumns<KentouData>(*m_grid, kPositionColumns, 1, 0, true);
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        m_grid->ChangeRowHeight(r, gridcols::RowHeight(font()));
    // A stored count outside 0 to kMaxPositions is pulled into range before it reaches the spin.
    m_count->SetUp(std::clamp(int(m_kentou.posCount), 0, kMaxPositions), "%2d", 1, kMaxPositions, QStringLiteral(" "));

    NumberedRows::Config c;
    c.grid = m_grid;
    c.count = m_count;
    c.max = kMaxPositions;
    c.firstRow = kPositionFirstRow;
    c.numberCol = 0;
    c.firstCol = 1;
    c.colCount = 2;
    // In these callbacks r is the grid row and i the index in the record.
    c.fill = [this](int r, int i) { FillRow<KentouData>(*m_grid, kPositionColumns, 1, r, m_kentou, i, true); };
    c.store = [this](int r, int i) { StoreRow<KentouData>(*m_grid, kPositionColumns, 1, r, m_kentou, i, true); };
    // Position and name lie in separate arrays, so both have to move together or a name would end
    // up at another position.
    c.swap = [this](int a, int b) {
        std::swap(m_kentou.position[a], m_kentou.position[b]);
        std::swap(m_kentou.posName[a], m_kentou.posName[b]);
    };
    c.clear = [this](int i) {
        m_kentou.position[i] = 0.0;
        std::memset(m_kentou.posName[i], 0, sizeof m_kentou.posName[i]);
    };
    c.changed = [this] { m_figure->Redraw(); };
    m_rows = new NumberedRows(c, this);
    m_rows->Refill();
    // The figure draws from m_kentou, not from the cells, so it is given a way to store the rows
    // first.
    m_figure->Follow(m_grid, nullptr, nullptr, [this] { m_rows->StoreAll(); });
    gridcols::FitColumns(*m_grid);
    FitToContents();
    return true;
}

void CDlg_Kentou::ReadControls()
{
    m_rows->StoreAll();
    // The spin pads its number, so " 5" is trimmed before conversion. Text that is no number gives
    // 0.
    m_kentou.posCount = m_count->text().trimmed().toInt();
}

CheckResult CDlg_Kentou::CheckInput()
{
    // Uses the range worked out in OnInitDialog, the same one the note shows.
    return CheckPositions(m_kentou, g_TateModel.spanCount, m_range);
}
