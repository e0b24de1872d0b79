/*
 * Edits the springs of up to kMaxPiles piles for two states, each state on a tab page with its own
 * grid. The records are the working data and the grids only show them: filling copies record to
 * cells, storing copies cells to record, and the figure draws from the record. Whatever changes
 * the records therefore stores the cells first, then edits, then fills both pages again. Both
 * states share one pile count, and m_shown remembers how many rows the cells currently stand for.
 * On saving, the base class calls ReadControls and then CheckInput, which judges the stored
 * record.
 */
#include "main/dialogs/CDlg_Yaita.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/dialogs/CDlgYaitaInp.h"
#include "main/dialogs/FigureArea.h"
#include "main/dialogs/GridColumns.h"
#include "main/dialogs/HelpWidgets.h"
#include "main/dialogs/TwoStateTabs.h"
#include "main/dialogs/rules/PileRules.h"
#include "main/engine/SpringConstants.h"
#include "main/model/CKd4App.h"
#include "main/model/CommandIds.h"
#include "main/model/DomainCodes.h"
#include "main/res/AppConstants.h"
#include "main/toolkit/controls/CEnterButton.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/controls/CPropertySheetTab.h"
#include "main/toolkit/figures/Yaita_Tate.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/ui/CtrlId.h"

namespace {

// The row number and the span list take columns 0 and 1; the four entries of kPileSpringColumns
// follow from column 2, which is the offset passed wherever that table is used.
constexpr int kPileSpringCols = 6;
constexpr int kSpanCol = 1;
constexpr int kBackConnect = ID_CONNECT;
constexpr int kBackCamber = ID_TATE_HENI;
constexpr int kBackTateVal = ID_TATE_VAL;

// Each accessor returns a reference into the side, so one entry serves both filling and storing,
// and a column cannot be read from one array and written to another.
const GridColumn<YaitaSide> kPileSpringColumns[] = {
    {.header = {"位置\n(m)", "位置\n(m)"}, .width = 10, .format = "+6.3f", .min = 0, .max = 99.999,
     .real = [](YaitaSide& s, int i) -> double& { return s.pilePos[i]; }},
    {.header = {"鉛直バネ定数\nkN/m", "鉛直バネ定数\ntf/m"}, .width = 16, .format = "+9.1f", .min = 0, .max = 9999999.9,
     .real = [](YaitaSide& s, int i) -> double& { return s.pileKv[i]; }},
    {.header = {"水平バネ定数\nkN/m", "水平バネ定数\ntf/m"}, .width = 16, .format = "+9.1f", .min = 0, .max = 9999999.9,
     .real = [](YaitaSide& s, int i) -> double& { return s.pileKh[i]; }},
    {.header = {"曲げバネ定数\nkN･m/rad", "曲げバネ定数\ntf･m/rad"}, .width = 16, .format = "+9.1f", .min = 0,
     .max = 9999999.9, .real = [](YaitaSide& s, int i) -> double& { return s.pileKr[i]; }},
};

// span counts from 1, so span 3 takes element 2 of the table; 0 must not be passed.
QString SpanName(int span) { return QStringLiteral("スパン") + QString::fromUtf8(g_zenNumbers[span - 1]); }

} // namespace

CDlg_Yaita::CDlg_Yaita(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("矢板(杭)バネ定数"), kBackTateVal, kNextCmd)
{
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("設定数："), this));
    m_count = new CEnterSpin(this);
    ui::setCtrlId(m_count, IDC_COUNT);
    m_count->setFixedWidth(70);
    top->addWidget(m_count);
    top->addStretch(1);
    auto* calc = NewEnterButton(this, IDC_CALC_KV, QStringLiteral("鉛直バネ定数算出(&S)"));
    calc->SetHelpText(QStringLiteral("鉛直バネ値算出の補助入力画面を表示します。"));
    QPushButton* insert = NewEnterButton(this, IDC_INSERT, QStringLiteral("行挿入(&I)"));
    QPushButton* remove = NewEnterButton(this, IDC_DELETE, QStringLiteral("行削除(&D)"));
    m_copy = NewEnterButton(this, IDC_COPY, QStringLiteral("常時→地震時(&P)"));
    static_cast<CEnterButton*>(m_copy)->SetHelpText(QStringLiteral("常時⇔地震時のデータをリンクします。"));
    for (QPushButton* b : {static_cast<QPushButton*>(calc), insert, remove, m_copy})
        top->addWidget(b);
    Body()->addLayout(top);

    m_tabs = new CPropertySheetTab(this);
    ui::setCtrlId(m_tabs, IDC_TABS);
    for (int t = 0; t < 2; ++t) {
        auto* page = new QWidget(m_tabs);
        auto* l = new QVBoxLayout(page);
        m_grids[t] = new CGridStd;
        // Created with a row for every possible pile, so a change of the count only fills or
        // blanks rows and never resizes the grid.
        m_grids[t]->Create(QRect(0, 0, 600, 300), page, kGridIds[t], kPileSpringCols, pile::kFirstRow + kMaxPiles, 0,
                           pile::kFirstRow);
        l->addWidget(m_grids[t], 1);
        m_tabs->AddPage(page, t == 0 ? QStringLiteral("常時") : QStringLiteral("地震時"));
    }
    Body()->addWidget(m_tabs, 1);
    m_figure = new FigureArea(this, IDC_FIGURE);
    m_figure->setMinimumSize(600, 160);
    Body()->addWidget(m_figure);

    // The default runs the auxiliary dialog modally; OnCalcKv goes on only when the result is 1.
    runInput = [](CDlgYaitaInp& d) { return d.exec(); };
    connect(calc, &QPushButton::clicked, this, &CDlg_Yaita::OnCalcKv);
    connect(insert, &QPushButton::clicked, this, &CDlg_Yaita::OnInsert);
    connect(remove, &QPushButton::clicked, this, &CDlg_Yaita::OnDelete);
    // Runs at every repaint and reads the record, not the cells, so an edit shows only after
    // StorePage has run.
    m_figure->SetDraw([this](QPainter& p, const QRect& area) {
        Yaita_Tate fig;
        fig.spanCount = ModelSpans(g_TateModel);
        std::copy(std::begin(g_TateModel.spanLength), std::end(g_TateModel.spanLength), fig.spanLength);
        fig.pileCount = CountValue();
        fig.piles = Side(m_tabs->currentIndex() == 1 ? 1 : 0);
        fig.DrawFigure(p, area);
    });
}

bool CDlg_Yaita::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    const bool si = UnitSI();
    const int unit = gridcols::CharUnit(font());
    const int line = gridcols::RowHeight(font());
    const int spans = ModelSpans(g_TateModel);
    QStringList names;
    for (int s = 1; s <= spans; ++s)
        names << SpanName(s);
    // Bounded before use, because the count becomes m_shown, which limits the loops over the pile
    // arrays.
    m_yaita.pileCount = Bounded(m_yaita.pileCount, kMaxPiles);
    for (CGridStd* g : m_grids) {
        for (int c = 0; c < kPileSpringCols; ++c)
            g->JoinCells(c, 0, c, 1, false);
        g->ChangeColWidth(0, 4 * unit);
        g->SetCellText(0, 0, QStringLiteral("No\n"));
        g->ChangeColWidth(kSpanCol, 16 * unit);
        g->SetCellText(kSpanCol, 0, QStringLiteral("スパン\n番号"));
        SetUpColumns<YaitaSide>(*g, kPileSpringColumns, 2, 0, si);
        m_spanList = g->AddList(names.join(u'\n'), std::max<int>(1, int(names.size())) * line + 2);
        for (int r = 0; r < g->GetRowCount(); ++r)
            g->ChangeRowHeight(r, line);
        gridcols::FitSize(*g, 12);
        connect(g, &CGridStd::leaveCell, m_figure, [this] {
            StorePage(m_tabs->currentIndex());
            m_figure->update();
        });
        connect(g, &CGridStd::listSel, m_figure, [this] {
            StorePage(m_tabs->currentIndex());
            m_figure->update();
        });
    }
    // The count is set up and the pages filled before textChanged is connected, so this first
    // value does not reach CountChanged, which would store the still empty cells.
    m_count->SetUp(m_yaita.pileCount, "%2d", 0, kMaxPiles, QStringLiteral(" "));
    m_shown = m_yaita.pileCount;
    FillBoth();
    connect(m_count, &QLineEdit::textChanged, this, &CDlg_Yaita::CountChanged);

    TwoStateTabs::Config c;
    c.tabs = m_tabs;
    c.copy = m_copy;
    c.store = [this](int tab) { StorePage(tab); };
    c.load = [this](int tab) { FillPage(tab); };
    c.question = [](int tab) {
        return std::string(tab == 0 ? "常時のデータを地震時のデータとして設定します。\n\nよろしいですか？"
                                    : "地震時のデータを常時のデータとして設定します。\n\nよろしいですか？");
    };
    // Copies the whole side, including the values kept for piles beyond the current count.
    c.copyState = [this](int from, int to) { Side(to) = Side(from); };
    c.changed = [this](int) { m_figure->update(); };
    m_states = new TwoStateTabs(c, this);
    SetTabs(m_tabs);

    // Back leads to the joint springs, the camber or the subgrade reactions, when one applies.
    if (QPushButton* back = Button(ui::IDBACK))
        back->setEnabled(BackCommand() != -1);
    // Comes last because it measures the finished contents and fixes the result as the minimum
    // size.
    FitToContents();
    return true;
}

// The first condition that holds wins: with several spans and a camber of 1, Back goes to
// kBackConnect. -1 leaves the Back button disabled.
int CDlg_Yaita::BackCommand() const
{
    if (theApp.HasMultipleSpans())
        return kBackConnect;
    if (g_Kihon.camber == 1)
        return kBackCamber;
    if (theApp.HasTateValData())
        return kBackTateVal;
    return -1;
}

// Empty or non-numeric text counts as 0 and larger numbers are cut to kMaxPiles, so a half-typed
// count cannot lead past the arrays. CheckInput reads the raw text instead, since the cut would
// hide a bad entry.
int CDlg_Yaita::CountValue() const { return std::clamp(m_count->text().trimmed().toInt(), 0, kMaxPiles); }

void CDlg_Yaita::FillPage(int tab)
{
    CGridStd& g = *m_grids[tab];
    const bool si = UnitSI();
    const int spans = ModelSpans(g_TateModel);
    YaitaSide& side = Side(tab);
    for (int i = 0; i < kMaxPiles; ++i) {
        const int r = pile::kFirstRow + i;
        g.SetCellType(0, r, kReadOnly, 0);
        // Rows past m_shown are blanked in the grid only; their values stay in the record.
        if (i >= m_shown) {
            g.SetCellText(0, r, QStringLiteral(" "));
            gridcols::BlankRow(g, r, 1, kPileSpringCols - 1);
            continue;
        }
        g.SetCellTextAlign(0, r, QString::number(i + 1), 2);
        const int span = side.pileSpan[i];
        if (span > spans) {
            // A span removed since: named as it is, and refused on saving.
            g.SetListCell(kSpanCol, r, -1, m_spanList, kList, 0);
            g.SetCellText(kSpanCol, r, span <= 60 ? SpanName(span) : QString::number(span));
        } else {
            // List positions count from 0 and spans from 1: span 2 selects entry 1, which
            // StorePage turns back into 2. An unset span of 0 shows the first span and is stored
            // as 1.
            g.SetListCell(kSpanCol, r, std::max(span, 1) - 1, m_spanList, kList, 0);
        }
        FillRow<YaitaSide>(g, kPileSpringColumns, 2, r, side, i, si);
    }
}

void CDlg_Yaita::StorePage(int tab)
{
    if (tab < 0 || tab > 1)
        return;
    CGridStd& g = *m_grids[tab];
    YaitaSide& side = Side(tab);
    // Stops at m_shown, because the rows below are blank and storing them would overwrite the
    // values kept for those piles.
    for (int i = 0; i < m_shown; ++i) {
        const int r = pile::kFirstRow + i;
        const int choice = g.GetListIndex(kSpanCol, r);
        // Without a choice from the list the stored span stays, so the number of a removed span
        // survives until the check.
        if (choice >= 0)
            side.pileSpan[i] = choice + 1;
        StoreRow<YaitaSide>(g, kPileSpringColumns, 2, r, side, i, UnitSI());
    }
}

void CDlg_Yaita::StoreBoth()
{
    StorePage(0);
    StorePage(1);
}

void CDlg_Yaita::FillBoth()
{
    FillPage(0);
    FillPage(1);
}

// Runs at each keystroke. Typing 12 passes through 1: the grid shrinks to one row and then shows
// twelve again with their values, as the record kept them. A number out of range leaves the rows
// alone.
void CDlg_Yaita::CountChanged()
{
    if (m_quiet)
        return;
    const int v = m_count->text().trimmed().toInt();
    if (v == m_shown || v < 0 || v > kMaxPiles)
        return;
    // Piles beyond the new count keep their values.
    StoreBoth();
    // Changed only after StoreBoth, which must still go by the old number of rows.
    m_shown = v;
    m_yaita.pileCount = v;
    FillBoth();
    m_figure->update();
}

void CDlg_Yaita::SetCountQuietly(int n)
{
    // Without the flag, SetInt would trigger CountChanged, whose StoreBoth would write the old
    // cells over the record just edited.
    m_quiet = true;
    m_count->SetInt(n);
    m_quiet = false;
    m_shown = n;
    m_yaita.pileCount = n;
    FillBoth();
    m_figure->update();
}

void CDlg_Yaita::OnInsert() { EditPiles(true); }

void CDlg_Yaita::OnDelete() { EditPiles(false); }

void CDlg_Yaita::EditPiles(bool insert)
{
    CGridStd& g = *m_grids[m_tabs->currentIndex()];
    const int col = g.CurCol(), row = g.CurRow();
    // Takes in what was typed, so that the values move with their piles.
    StoreBoth();
    pile::PileSet s{m_yaita, m_inp, {}};
    std::copy(std::begin(m_out), std::end(m_out), s.terms);
    s.piles.pileCount = m_shown;
    const int past = insert ? m_shown : m_shown - 1; // the row meant when the current one is a header
    // With 5 piles and a header cell current, inserting uses index 5, after the last pile, and
    // deleting uses index 4, the last one. Otherwise the index is the row less the header rows.
    const int at = row < pile::kFirstRow ? past : row - pile::kFirstRow;
    if (!(insert ? pile::InsertPile(s, at) : pile::DeletePile(s, at)))
        return;
    // Piles, auxiliary rows and formula terms are taken back together, and only on success, so the
    // three stay matched by pile.
    m_yaita = s.piles;
    m_inp = s.inputs;
    std::copy(std::begin(s.terms), std::end(s.terms), m_out);
    SetCountQuietly(s.piles.pileCount);
    g.SetFocusCell(std::max(col, 1), pile::kFirstRow + std::clamp(at, 0, m_shown - 1));
}

void CDlg_Yaita::OnCalcKv()
{
    CDlgYaitaInp dlg(this);
    dlg.m_count = CountValue();
    dlg.m_inp = m_inp;
    if (runInput(dlg) != 1)
        return;
    // Stored before the calculation because FillBoth rewrites every cell afterwards; entries not
    // yet stored would be lost. Cancelling the auxiliary input has already returned, with nothing
    // changed.
    StoreBoth();
    m_inp = dlg.m_inp;
    CalcYaitaKv(m_yaita, m_inp, m_out, CountValue());
    m_shown = m_yaita.pileCount;
    FillBoth();
    m_figure->update();
}

// The rows are stored by m_shown, while the count comes from the field.
void CDlg_Yaita::ReadControls()
{
    StoreBoth();
    m_yaita.pileCount = CountValue();
}

CheckResult CDlg_Yaita::CheckInput()
{
    // A typed count beyond the piles the record holds is refused, never cut silently.
    const int typed = m_count->text().trimmed().toInt();
    if (typed < 0 || typed > kMaxPiles)
        return FailAt(IDC_COUNT, numfield::RangeHelp("設定数", "%d", 0, kMaxPiles));
    // Relies on ReadControls having run, since it checks the record and not the cells.
    CheckResult f = pile::CheckPiles(m_yaita, m_yaita.pileCount, ModelSpans(g_TateModel), g_TateModel.spanLength);
    // The failure's tab selects the grid that gets the focus: tab 1 gives id 1126, the grid of the
    // earthquake page.
    if (f && f->tab >= 0 && f->tab < 2)
        f->focusId = kGridIds[f->tab];
    return f;
}
