/*
 * Shows the six load combinations as rows of one grid and moves them between the cells and
 * m_tateLoad. CombinationRow hides that the normal and earthquake sets lie in separate arrays, so
 * filling and reading are each one loop over k = 0 to 5. Until ReadControls runs, the user's
 * changes live only in the grid. ModeChosen therefore works on the grid's list cells, adjusting
 * the settings of other rows after a pick, and CheckInput judges the record.
 */
#include "main/dialogs/CDlg_Conbine.h"

#include "main/dialogs/GridColumns.h"
#include "main/dialogs/rules/ConbineRules.h"
#include "platform/text/Cp932.h"
#include "platform/ui/CtrlId.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

constexpr int kCombinationFirstRow = 2;  // data rows 2-7: normal 1-3, earthquake 1-3
constexpr int kModeCol = 3;
constexpr int kCombinationNameCol = 4;
// The three single cases take columns 5 to 7, which is why the factor stands in column 8.
constexpr int kFirstUseCol = 5;
constexpr int kFactorCol = 8;

const char* const kCombinationExplanation =
    "単体ケースの１～３は、『荷重データの設定』画面で設定した、\n"
    "常時／地震時の\"ケース１\"～\"ケース３\"の荷重を指します。\n"
    "\n"
    "本ソフトでは計算ケースとして常時／地震時それぞれ３ケース\n"
    "荷重の組合せを考慮して計算できます。\n"
    "\n"
    "＜地震時の重ね合わせ対応＞\n"
    "計算設定に\"重ね合わせ\"を設定することで、常時を平常時として計算し\n"
    "地震時の荷重を付加荷重として地震時の計算結果を重ね合わせる計算が\n"
    "可能となります。\n"
    "※常時(平常時)・地震時の同じ番号の組合せケースを使用して計算します。\n"
    "※出力結果は、重ね合わせた結果を１ケース出力します。";

// The fields of combination row k (0-2 normal, 3-5 earthquake).
struct Combination {
    // The members refer into the record, so assigning through a Combination changes the
    // TateLoadData it was made from, and it must not outlive that record. The two array references
    // keep the arrays' lengths in their types.
    char (&name)[kRecordNameSize];
    unsigned char (&include)[kLoadCases];
    double& factor;
    std::int32_t& mode;
};

Combination CombinationRow(TateLoadData& t, int k)
{
    // k runs over both sets: k = 1 gives the second normal combination, k = 4 the second
    // earthquake one through index 4 - 3 = 1.
    if (k < 3)
        return {t.nameN[k], t.includeN[k], t.factorN[k], t.caseModeN[k]};
    return {t.nameE[k - 3], t.includeE[k - 3], t.factorE[k - 3], t.caseModeE[k - 3]};
}

} // namespace

CDlg_Conbine::CDlg_Conbine(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("荷重組合せケース"), kBackCmd, kNoNext)
{
    m_grid = new CGridStd;
    // Nine columns and eight rows: two heading rows and the six combinations.
    m_grid->Create(QRect(0, 0, 400, 200), this, IDC_GRID, 9, 8, 3, 2);
    Body()->addWidget(m_grid, 0, Qt::AlignLeft);
    auto* text = new QLabel(QString::fromUtf8(kCombinationExplanation), this);
    ui::setCtrlId(text, 1095);
    Body()->addWidget(text);
    // The chain ends here: 次へ is shown but never leads anywhere.
    if (QPushButton* next = Button(1001))
        next->setEnabled(false);
    connect(m_grid, &CGridStd::listSel, this, &CDlg_Conbine::ModeChosen);
}

bool CDlg_Conbine::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    CGridStd& g = *m_grid;
    const int unit = gridcols::CharUnit(g.font());
    const int widths[9] = {3, 3, 3, 16, 22, 4, 4, 4, 9};
    for (int c = 0; c < 9; ++c)
        g.ChangeColWidth(c, widths[c] * unit);
    g.EnableColRange(true);
    g.SetColRange(kFactorCol, 0.1, 9.99);
    const int line = gridcols::RowHeight(g.font());
    // The order of the entries is the stored mode, 0 to 2, because the list index is written to
    // the record unchanged.
    m_modeList = g.AddList(QStringLiteral("--------\n通常計算\n重ね合わせ"), 3 * line + 2);
    // Here the index runs against the record: ○ is index 0 but include 1. Filling and ReadControls
    // both turn it round and must be changed together.
    m_useList = g.AddList(QStringLiteral("○\n×"), 2 * line + 2);

    g.JoinCells(0, 0, 2, 1);
    g.SetCellTextAlign(kModeCol, 0, QStringLiteral("計算設定\n(重ね合わせ考慮)"), 1);
    g.JoinCells(kModeCol, 0, kModeCol, 1);
    g.SetCellTextAlign(kCombinationNameCol, 0, QStringLiteral("名称\n"), 1);
    g.JoinCells(kCombinationNameCol, 0, kCombinationNameCol, 1);
    g.SetCellTextAlign(kFirstUseCol, 0, QStringLiteral("単体ケース"), 1);
    g.JoinCells(kFirstUseCol, 0, kFirstUseCol + 2, 0);
    const char* digits[3] = {"１", "２", "３"};
    for (int i = 0; i < 3; ++i)
        g.SetCellTextAlign(kFirstUseCol + i, 1, QString::fromUtf8(digits[i]), 1);
    g.SetCellTextAlign(kFactorCol, 0, QStringLiteral("割増係数\n"), 1);
    g.JoinCells(kFactorCol, 0, kFactorCol, 1);
    g.SetCellTextAlign(0, kCombinationFirstRow, QStringLiteral("組\n合\nせ\nケ\n｜\nス"), 1);
    // The vertical headings span data rows: this one all six (2 to 7), 常時 rows 2 to 4 and 地震時 rows
    // 5 to 7.
    g.JoinCells(0, kCombinationFirstRow, 0, kCombinationFirstRow + 5);
    g.SetCellTextAlign(1, kCombinationFirstRow, QStringLiteral("常\n時"), 1);
    g.JoinCells(1, kCombinationFirstRow, 1, kCombinationFirstRow + 2);
    g.SetCellTextAlign(1, kCombinationFirstRow + 3, QStringLiteral("地\n震\n時"), 1);
    g.JoinCells(1, kCombinationFirstRow + 3, 1, kCombinationFirstRow + 5);

    for (int k = 0; k < 6; ++k) {
        const int row = kCombinationFirstRow + k;
        Combination c = CombinationRow(m_tateLoad, k);
        g.SetCellTextAlign(2, row, QString::fromUtf8(digits[k % 3]), 1);
        // A stored mode outside 0 to 2 is shown as the first entry, and reading the grid then
        // stores 0 in its place.
        g.SetListCell(kModeCol, row, c.mode >= 0 && c.mode <= 2 ? c.mode : 0, m_modeList, kList, 1);
        g.SetCellTextFmt(kCombinationNameCol, row, QString::fromStdString(text::ToUtf8Lossy(text::BufferText(c.name))),
                         QStringLiteral("20s"), 0);
        for (int i = 0; i < 3; ++i)
            g.SetListCell(kFirstUseCol + i, row, c.include[i] ? 0 : 1, m_useList, kList, 1);
        g.SetCellDoubleFmt(kFactorCol, row, c.factor, QStringLiteral("+4.2f"), 2);
    }
    gridcols::FitSize(g, 8);
    FitToContents();
    g.SetCurCell(kModeCol, kCombinationFirstRow);
    g.setFocus(Qt::OtherFocusReason);
    return true;
}

void CDlg_Conbine::ModeChosen(int index, int col, int row)
{
    // The signal also comes from the ○/× lists, which need no pairing; only the setting column of
    // the six data rows goes on.
    if (col != kModeCol || row < kCombinationFirstRow || row >= kCombinationFirstRow + 6)
        return;
    // The settings are taken from the grid because m_tateLoad still holds those from before the
    // edits. A negative index, meaning no selection, is taken as 0.
    std::array<int, 6> modes{};
    for (int k = 0; k < 6; ++k)
        modes[k] = std::max(0, m_grid->GetListIndex(kModeCol, kCombinationFirstRow + k));
    // Grid row 6 is passed as combination 4. The pick itself goes in separately as index, so the
    // result does not depend on whether the cell already shows it.
    const std::array<int, 6> paired = conbine::PairModes(modes, row - kCombinationFirstRow, index);
    // Only rows whose setting really changed are written, and the picked row is left out because
    // the user has just set it.
    for (int k = 0; k < 6; ++k)
        if (paired[k] != modes[k] && k != row - kCombinationFirstRow)
            m_grid->SetListSel(kModeCol, kCombinationFirstRow + k, paired[k], false);
}

void CDlg_Conbine::ReadControls()
{
    for (int k = 0; k < 6; ++k) {
        const int row = kCombinationFirstRow + k;
        Combination c = CombinationRow(m_tateLoad, k);
        c.mode = std::max(0, m_grid->GetListIndex(kModeCol, row));
        // The record keeps names in CP932 while the grid holds Unicode. A name that cannot be
        // converted is stored as empty.
        const auto name = text::ToCp932(m_grid->CellText(kCombinationNameCol, row).toStdString());
        text::SetText(c.name, name ? *name : std::string());
        for (int i = 0; i < 3; ++i)
            c.include[i] = m_grid->GetListIndex(kFirstUseCol + i, row) == 0 ? 1 : 0;
        c.factor = m_grid->GetCellDouble(kFactorCol, row);
    }
}

CheckResult CDlg_Conbine::CheckInput()
{
    return conbine::CheckConbine(m_tateLoad);
}
