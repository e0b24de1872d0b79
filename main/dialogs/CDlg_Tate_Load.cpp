/*
 * Edits the loads on the culvert in six lists, three normal-time cases followed by three seismic
 * ones, one tab page for each. An edit travels in two steps: StoreGrid takes the grid into the
 * page's own m_list, and the dialog then copies that list into m_tateLoad, from which the figure
 * is drawn. Positions are stored from the left end of their span and shown with the span's offset
 * added. Loads made from the embankment are remembered per tab in m_choice, so that a later run
 * can tell them from the user's own.
 */
#include "main/dialogs/CDlg_Tate_Load.h"

#include <algorithm>
#include <cstring>
#include <set>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/dialogs/CDlg_MoridoSelect.h"
#include "main/dialogs/FigureArea.h"
#include "main/dialogs/GridColumns.h"
#include "main/dialogs/HelpWidgets.h"
#include "main/dialogs/TwoStateTabs.h"
#include "main/dialogs/rules/RowOps.h"
#include "main/dialogs/rules/TateLoadRules.h"
#include "main/engine/EmbankmentLoads.h"
#include "main/model/CKd4App.h"
#include "main/model/DomainCodes.h"
#include "main/model/ResultInput.h"
#include "main/res/AppConstants.h"
#include "main/toolkit/controls/CEnterButton.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/controls/CPropertySheetTab.h"
#include "main/toolkit/figures/Load_Tate.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"

namespace {

constexpr int kLoadCols = 8;
constexpr int kKindCol = 1, kPosCol = 2, kEndCol = 3, kQ1Col = 4, kQ2Col = 5, kValueCol = 6, kLoadNameCol = 7;
// Limit of the load columns in both directions; the position columns get their range from the
// chosen span instead.
constexpr double kMaxValue = 99999.999;

// In tab order: tab t and tab t + 3 hold the same case in its normal and its seismic state.
const char* const kTabNames[tateload::kTabCount] = {"ケース1-常時", "ケース2-常時", "ケース3-常時",
                                          "ケース1-地震時", "ケース2-地震時", "ケース3-地震時"};

// Each tab's grid needs an id of its own, since CheckInput names the grid to focus by id: tab 2
// has kGridId + 200.
int GridId(int tab) { return tateload::kGridId + 100 * tab; }

void LoadHeader(CGridStd& g, int c1, int r1, int c2, int r2, const QString& text)
{
    // A heading of a single cell is written without joining.
    if (c1 != c2 || r1 != r2)
        g.JoinCells(c1, r1, c2, r2, false);
    g.SetCellTextAlign(c1, r1, text, 1);
}

// The loads of one span as rows that insert and delete move together.
rows::RowTable LoadRows(TateLoadSpan& s, int count)
{
    // The callbacks hold a reference to the span, so the table must not outlive it. They change
    // the span directly, while t.count is the table's own copy and has to be written back to
    // loadCount by the caller.
    rows::RowTable t;
    t.count = count;
    t.max = kMaxSpanLoads;
    t.swap = [&s](int a, int b) {
        std::swap(s.loadType[a], s.loadType[b]);
        // Moves all value slots of a load, including those its present kind does not use, so
        // nothing stays behind in the old row.
        for (auto& v : s.loadValue)
            std::swap(v[a], v[b]);
        std::swap(s.loadName[a], s.loadName[b]);
        std::swap(s.loadAuto[a], s.loadAuto[b]);
    };
    t.clear = [&s](int i) {
        s.loadType[i] = 0;
        for (auto& v : s.loadValue)
            v[i] = 0.0;
        // Clears the whole buffer and not just its first byte: OnEmbankmentLoads compares lists
        // byte by byte, where leftovers behind the end of a name would count as a difference.
        std::memset(s.loadName[i], 0, sizeof s.loadName[i]);
        s.loadAuto[i] = 0;
    };
    return t;
}

// The loads of the list that 盛土荷重追加 did not make (those not in `made`), one line each; empty
// when none.
std::string UserLoadsText(const TateLoadList& list, int spans, const embload::RowMask& made)
{
    // Indexed by the stored load type, 1 to 4; the empty entry stands for type 0, and the clamp
    // below keeps other values inside the table.
    static const char* const kinds[] = {"", "軸力", "鉛直力", "モーメント", "台形荷重"};
    // A long list names its first loads and counts the rest, so the question fits the screen.
    constexpr int kNamed = 12;
    std::string lines;
    int count = 0;
    for (int s = 0; s < Bounded(spans, kMaxSpans); ++s)
        for (int j = 0; j < Bounded(list.loadCount[s], kMaxSpanLoads); ++j) {
            const TateLoadSpan& loads = list.span[s];
            // The order of the two tests matters: a made load is passed over before the counter is
            // touched, while each user load is counted even when it is no longer named. With 15
            // user loads, 12 get a line and the closing line says 3 more.
            if (((made[std::size_t(s)] >> j) & 1u) || ++count > kNamed)
                continue;
            const std::string name = text::ToUtf8Lossy(text::BufferText(loads.loadName[j]));
            lines += text::FormatC("・%d スパン目 %s", s + 1, kinds[std::clamp<int>(loads.loadType[j], 0, 4)]) +
                     (name.empty() ? "" : "「" + name + "」") + "\n";
        }
    if (count > kNamed)
        lines += text::FormatC("・ほか %d 件\n", count - kNamed);
    return lines;
}

} // namespace

// ---- one load list ----

CDlg_Tate_LoadSub1::CDlg_Tate_LoadSub1(int page, int gridId, QWidget* parent) : QWidget(parent), m_page(page)
{
    // Builds the widgets and connects just the two row buttons. The signals that follow the span,
    // the count and the kind are connected in Create, after the fields have their first contents.
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("スパン番号："), this));
    m_spanList = new CEnterComboList(this);
    ui::setCtrlId(m_spanList, IDC_SPAN);
    m_spanList->SetHelpText(QStringLiteral("リストから選択してください。"));
    top->addWidget(m_spanList);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("荷重数："), this));
    m_count = new CEnterSpin(this);
    ui::setCtrlId(m_count, IDC_COUNT);
    m_count->setFixedWidth(70);
    top->addWidget(m_count);
    top->addStretch(1);
    m_insert = NewEnterButton(this, IDC_INSERT, QStringLiteral("行挿入(&I)"));
    m_delete = NewEnterButton(this, IDC_DELETE, QStringLiteral("行削除(&D)"));
    top->addWidget(m_insert);
    top->addWidget(m_delete);
    outer->addLayout(top);
    m_posText = new QLabel(QStringLiteral("作用位置：各スパンの左端を基準として入力"), this);
    ui::setCtrlId(m_posText, IDC_POS_TEXT);
    outer->addWidget(m_posText);
    m_grid = new CGridStd;
    m_grid->Create(QRect(0, 0, 600, 300), this, gridId, kLoadCols, tateload::kFirstRow + kMaxSpanLoads, 0,
                   tateload::kFirstRow);
    outer->addWidget(m_grid, 1);
    connect(m_insert, &QPushButton::clicked, this, &CDlg_Tate_LoadSub1::OnInsert);
    connect(m_delete, &QPushButton::clicked, this, &CDlg_Tate_LoadSub1::OnDelete);
}

// Meant to run once per page: it appends the spans to the list and connects the signals, and a
// second call would do both again.
void CDlg_Tate_LoadSub1::Create(const TateLoadList& list, bool editable)
{
    m_list = list;
    m_editable = editable;
    // What is added to a stored position to show it. With an offset of 10 m for a span, a load
    // stored at 2.5 is shown and typed as 12.5.
    tateload::SpanOffsets(g_TateModel, g_Kihon.loadPosMode, m_offsets);
    if (g_Kihon.loadPosMode == 0)
        m_posText->setText(QStringLiteral("作用位置：常に１スパン目の左端を基準として入力"));
    const int spans = ModelSpans(g_TateModel);
    for (int s = 0; s < spans; ++s)
        m_spanList->addItem(QString::fromUtf8(g_zenNumbers[s]));

    CGridStd& g = *m_grid;
    const bool si = g_Kihon.unitSI == 1;
    const int unit = gridcols::CharUnit(g.font());
    const int line = gridcols::RowHeight(g.font());
    const int widths[kLoadCols] = {3, 13, 8, 8, 11, 11, 16, 22};
    for (int c = 0; c < kLoadCols; ++c)
        g.ChangeColWidth(c, widths[c] * unit);
    LoadHeader(g, 0, 0, 0, 2, QStringLiteral("No"));
    LoadHeader(g, kKindCol, 0, kKindCol, 2, QStringLiteral("荷重種類"));
    LoadHeader(g, kPosCol, 0, kEndCol, 0, QStringLiteral("作用位置"));
    LoadHeader(g, kPosCol, 1, kPosCol, 2, QStringLiteral("開始位置\n(m)"));
    LoadHeader(g, kEndCol, 1, kEndCol, 2, QStringLiteral("終了位置\n(m)"));
    LoadHeader(g, kQ1Col, 0, kQ2Col, 0, QStringLiteral("台形荷重"));
    LoadHeader(g, kQ1Col, 1, kQ1Col, 2, si ? QStringLiteral("開始位置\n(kN/m)") : QStringLiteral("開始位置\n(tf/m)"));
    LoadHeader(g, kQ2Col, 1, kQ2Col, 2, si ? QStringLiteral("終了位置\n(kN/m)") : QStringLiteral("終了位置\n(tf/m)"));
    LoadHeader(g, kValueCol, 0, kValueCol, 2,
           si ? QStringLiteral("軸力 鉛直力\nモーメント\n(kN,kN･m)") : QStringLiteral("軸力 鉛直力\nモーメント\n(tf,tf･m)"));
    LoadHeader(g, kLoadNameCol, 0, kLoadNameCol, 2, QStringLiteral("名称"));
    g.EnableColRange(true);
    for (int c = kQ1Col; c <= kValueCol; ++c)
        g.SetColRange(c, -kMaxValue, kMaxValue);
    // The entries stand in the order of the load kinds, so list index 0 to 3 is kind 1 to 4.
    // FillRow, StoreGrid and KindChosen rely on this shift by one.
    m_kindList = g.AddList(QStringLiteral("軸力\n鉛直力\nモーメント\n台形荷重"), 4 * line + 2);
    for (int r = 0; r < g.GetRowCount(); ++r)
        g.ChangeRowHeight(r, line);
    gridcols::FitSize(g, 10);

    m_count->SetUp(0, "%3d", 0, kMaxSpanLoads, QStringLiteral(" "));
    m_count->EnableInput(editable);
    m_count->setEnabled(editable);
    m_insert->setEnabled(editable);
    m_delete->setEnabled(editable);
    // Blanks the rows for all possible loads, so that SetRows starts from an empty grid.
    for (int i = 0; i < kMaxSpanLoads; ++i) {
        const int r = tateload::kFirstRow + i;
        g.SetCellType(0, r, kReadOnly, 0);
        gridcols::BlankRow(g, r, 1, kLoadCols - 1);
    }
    // Connected after the spans were added and the count was set up, so that neither reaches the
    // handlers while the page is half built.
    connect(m_spanList, &QComboBox::currentIndexChanged, this, &CDlg_Tate_LoadSub1::SpanChanged);
    connect(m_count, &QLineEdit::textChanged, this, &CDlg_Tate_LoadSub1::CountChanged);
    connect(m_grid, &CGridStd::listSel, this, &CDlg_Tate_LoadSub1::KindChosen);
    if (spans > 0) {
        // The combo box already selected its first entry when it was added, so setting index 0
        // again need not send a signal; the direct call makes sure the first span is shown. If the
        // signal did come, the second call finds the span unchanged and returns.
        m_spanList->setCurrentIndex(0);
        SpanChanged(0);
    }
}

// Blank or unreadable text counts as 0, and a number beyond the limit reads as the limit.
// CheckInput therefore looks at the text itself, where an excessive count is still visible.
int CDlg_Tate_LoadSub1::CountValue() const { return std::clamp(m_count->text().trimmed().toInt(), 0, kMaxSpanLoads); }

// Shows a count the rows already follow. The flag keeps CountChanged from answering the text
// change as if the user had typed it.
void CDlg_Tate_LoadSub1::SetQuietCount(int n)
{
    m_quiet = true;
    m_count->SetInt(n);
    m_quiet = false;
}

// Shows load i of the current span from m_list, overwriting what was typed in that row. A stored
// type outside the known kinds is shown as an axial force, and an editable page stores it as such.
void CDlg_Tate_LoadSub1::FillRow(int i)
{
    CGridStd& g = *m_grid;
    const int r = tateload::kFirstRow + i;
    const TateLoadSpan& s = m_list.span[m_span];
    const int kind =
        s.loadType[i] >= tateload::kAxial && s.loadType[i] <= tateload::kTrapezoid ? s.loadType[i] : tateload::kAxial;
    const int edit = m_editable ? kEdit : kReadOnly;
    g.SetCellTextAlign(0, r, QString::number(i + 1), 2);
    g.SetListCell(kKindCol, r, kind - 1, m_kindList, m_editable ? kList : kReadOnly, 0);
    g.SetCellType(kPosCol, r, edit, 0);
    // Slot 3 holds the start position and slot 4 the end position of a trapezoidal load, both
    // relative to the span.
    g.SetCellDoubleFmt(kPosCol, r, s.loadValue[3][i] + m_offsets[m_span], QStringLiteral("+6.3f"), 2);
    g.SetCellType(kLoadNameCol, r, edit, 0);
    g.SetCellTextFmt(kLoadNameCol, r, gridcols::BufferToCell(s.loadName[i]), QStringLiteral("20s"), 0);
    KindCells(i, kind);
}

// Opens the cells a kind uses and empties the others. The numbers come from m_list, so after a
// change of kind the row shows what the list last held for the new kind.
void CDlg_Tate_LoadSub1::KindCells(int i, int kind)
{
    CGridStd& g = *m_grid;
    const int r = tateload::kFirstRow + i;
    const TateLoadSpan& s = m_list.span[m_span];
    const int edit = m_editable ? kEdit : kReadOnly;
    m_rowKind[i] = kind;
    auto empty = [&](int c) {
        g.SetCellType(c, r, kReadOnly, 0);
        g.SetCellText(c, r, QString());
    };
    auto number = [&](int c, double v, const char* format) {
        g.SetCellType(c, r, edit, 0);
        g.SetCellDoubleFmt(c, r, v, QString::fromLatin1(format), 2);
    };
    if (kind == tateload::kTrapezoid) {
        number(kEndCol, s.loadValue[4][i] + m_offsets[m_span], "+6.3f");
        number(kQ1Col, s.loadValue[5][i], "10.3f");
        number(kQ2Col, s.loadValue[6][i], "10.3f");
        empty(kValueCol);
    } else {
        empty(kEndCol);
        empty(kQ1Col);
        empty(kQ2Col);
        // Axial force, vertical force and moment each have a slot of their own at kind - 1: a
        // vertical force, kind 2, is in slot 1.
        number(kValueCol, s.loadValue[std::clamp<int>(kind, tateload::kAxial, tateload::kMoment) - 1][i], "10.3f");
    }
}

// Rows from the current active count up to n are filled from the list; every row from n on is
// emptied, whatever was shown there before (a delete shows one row fewer than the active count).
void CDlg_Tate_LoadSub1::SetRows(int n)
{
    n = std::clamp(n, 0, kMaxSpanLoads);
    // Rows below m_rows are left alone, so raising the count from 3 to 5 fills two rows and keeps
    // what was typed in the first three. A caller that needs rows read anew lowers m_rows first.
    for (int i = m_rows; i < n; ++i)
        FillRow(i);
    for (int i = n; i < kMaxSpanLoads; ++i) {
        m_grid->SetCellText(0, tateload::kFirstRow + i, QString());
        gridcols::BlankRow(*m_grid, tateload::kFirstRow + i, 1, kLoadCols - 1);
    }
    m_rows = n;
}

// Takes the active rows into the list of the current span. Rows cut off by a lower count keep
// their old values in m_list, and SetRows shows these again if the count is raised.
void CDlg_Tate_LoadSub1::StoreGrid()
{
    // A page that is shown but not edited leaves its list untouched, as does a page without a
    // chosen span.
    if (!m_editable || m_span < 0)
        return;
    const CGridStd& g = *m_grid;
    const double off = m_offsets[m_span];
    TateLoadSpan& s = m_list.span[m_span];
    m_list.loadCount[m_span] = m_rows;
    for (int i = 0; i < m_rows; ++i) {
        const int r = tateload::kFirstRow + i;
        // A row without a chosen entry is taken as the first kind, axial force.
        const int kind = std::max(0, g.GetListIndex(kKindCol, r)) + 1;
        s.loadType[i] = kind;
        // A place shown from the span's offset and left as shown stays as stored.
        const auto place = [&](int col, double& stored) {
            // The cell shows three decimals: a stored 2.1234 with offset 10 appears as 12.123, and
            // reading that back would cut the position to 2.123. A retyped 12.5 becomes 2.5.
            stored = gridcols::StoredNumber(g, col, r, stored, stored + off, [off](double v) { return v - off; });
        };
        place(kPosCol, s.loadValue[3][i]);
        if (kind == tateload::kTrapezoid) {
            place(kEndCol, s.loadValue[4][i]);
            s.loadValue[5][i] = gridcols::ShownNumber(g, kQ1Col, r);
            s.loadValue[6][i] = gridcols::ShownNumber(g, kQ2Col, r);
        } else {
            // Writes the slot of the present kind and leaves the slots of the other kinds as they
            // were.
            s.loadValue[kind - 1][i] = gridcols::ShownNumber(g, kValueCol, r);
        }
        gridcols::CellToBuffer(g.CellText(kLoadNameCol, r), s.loadName[i]);
    }
}

void CDlg_Tate_LoadSub1::SelectSpan(int span)
{
    // An index outside the list is ignored. The change goes through the combo box, so SpanChanged
    // stores the old span and fills the grid.
    if (span >= 0 && span < m_spanList->count())
        m_spanList->setCurrentIndex(span);
}

void CDlg_Tate_LoadSub1::SpanChanged(int index)
{
    if (index < 0 || index == m_span)
        return;
    // Must come before m_span changes, because StoreGrid writes to the span m_span names; the
    // other way round, the old rows would land in the new span.
    StoreGrid();
    m_span = index;
    // The positions the span takes, as they are typed (from the culvert's start in later spans).
    const tateload::PositionRange range = tateload::SpanPositions(m_offsets[index], g_TateModel.spanLength[index]);
    m_grid->SetColRange(kPosCol, range.min, range.max);
    m_grid->SetColRange(kEndCol, range.min, range.max);
    const int n = Bounded(m_list.loadCount[index], kMaxSpanLoads);
    SetRows(0); // the rows of the span left go first
    SetRows(n);
    SetQuietCount(n);
}

// Replaces the list without storing the grid first, so edits not yet stored are lost; callers
// store beforehand where they need them. Going through 0 rows makes SetRows read all rows anew,
// and the chosen span stays.
void CDlg_Tate_LoadSub1::SetList(const TateLoadList& list)
{
    m_list = list;
    SetRows(0);
    const int n = m_span >= 0 ? Bounded(m_list.loadCount[m_span], kMaxSpanLoads) : 0;
    SetRows(n);
    SetQuietCount(n);
}

void CDlg_Tate_LoadSub1::CountChanged()
{
    if (m_quiet || m_span < 0)
        return;
    const int n = m_count->text().trimmed().toInt();
    // A count out of range leaves the rows as they are; it stays in the field until CheckInput
    // refuses it.
    if (n < 0 || n > kMaxSpanLoads)
        return;
    SetRows(n);
}

void CDlg_Tate_LoadSub1::KindChosen(int index, int col, int row)
{
    // Ignores choices outside the kind column, in the heading, below the active rows or without an
    // entry.
    if (col != kKindCol || row < tateload::kFirstRow || row - tateload::kFirstRow >= m_rows || index < 0)
        return;
    // The kind the row already has, chosen again, keeps what was typed in the row.
    if (m_rowKind[row - tateload::kFirstRow] == index + 1)
        return;
    KindCells(row - tateload::kFirstRow, index + 1);
}

void CDlg_Tate_LoadSub1::OnInsert()
{
    if (!m_editable || m_span < 0)
        return;
    const int col = m_grid->CurCol(), row = m_grid->CurRow();
    // The typed values must be in m_list before the rows are moved there, since the grid is filled
    // again from the list afterwards.
    StoreGrid();
    rows::RowTable t = LoadRows(m_list.span[m_span], m_rows);
    // With the cursor in the heading, the new row goes behind the last load.
    const int at = rows::ClampInsertIndex(row < tateload::kFirstRow ? m_rows : row - tateload::kFirstRow, m_rows);
    if (!rows::InsertRow(t, at))
        return;
    m_list.loadCount[m_span] = t.count;
    // Makes SetRows read again from the inserted row down. With 5 loads and an insert at index 2,
    // rows 2 to 5 are filled anew and rows 0 and 1 stay.
    m_rows = at;
    SetRows(t.count);
    SetQuietCount(t.count);
    m_grid->SetFocusCell(std::max(col, kKindCol), tateload::kFirstRow + at);
}

void CDlg_Tate_LoadSub1::OnDelete()
{
    if (!m_editable || m_span < 0)
        return;
    const int col = m_grid->CurCol(), row = m_grid->CurRow();
    StoreGrid();
    rows::RowTable t = LoadRows(m_list.span[m_span], m_rows);
    // With the cursor in the heading, the last load is the one deleted.
    const int at = rows::ClampRowIndex(row < tateload::kFirstRow ? m_rows - 1 : row - tateload::kFirstRow, m_rows);
    if (!rows::DeleteRow(t, at))
        return;
    m_list.loadCount[m_span] = t.count;
    // The rows from the deleted one on have moved up and are read again. Deleting index 1 of 4
    // loads refills rows 1 and 2, and SetRows empties row 3.
    m_rows = at;
    SetRows(t.count);
    SetQuietCount(t.count);
    m_grid->SetFocusCell(std::max(col, kKindCol), tateload::kFirstRow + std::min(at, t.count - 1));
}

// ---- the dialog ----

CDlg_Tate_Load::CDlg_Tate_Load(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("荷重データの設定"), kBackCmd, kNextCmd)
{
    auto* top = new QHBoxLayout;
    m_tabs = new CPropertySheetTab(this);
    ui::setCtrlId(m_tabs, IDC_TABS);
    for (int t = 0; t < tateload::kTabCount; ++t)
        m_pages[t] = new CDlg_Tate_LoadSub1(t + 1, GridId(t), m_tabs);
    top->addWidget(m_tabs, 1);
    auto* buttons = new QVBoxLayout;
    QPushButton* update = NewEnterButton(this, IDC_UPDATE, QStringLiteral("荷重図更新(&M)"), "荷重図を更新します。");
    m_copy = NewEnterButton(this, IDC_COPY, QStringLiteral("常時→地震時(&P)"));
    m_embankment = NewEnterButton(this, IDC_EMBANKMENT, QStringLiteral("盛土荷重追加(&L)"),
                             "盛土埋戻土のデータを荷重として作成します。");
    for (QPushButton* b : {update, m_copy, m_embankment})
        buttons->addWidget(b);
    buttons->addStretch(1);
    top->addLayout(buttons);
    Body()->addLayout(top, 1);
    m_figure = new FigureArea(this, IDC_FIGURE);
    m_figure->setMinimumSize(700, 180);
    Body()->addWidget(m_figure);

    // OnEmbankmentLoads opens the selection through this function and goes on when it returns 1,
    // the accepted result of a dialog. A replacement has to return the same codes.
    runSelect = [](CDlg_MoridoSelect& d) { return d.exec(); };
    connect(update, &QPushButton::clicked, this, &CDlg_Tate_Load::OnUpdateFigure);
    connect(m_embankment, &QPushButton::clicked, this, &CDlg_Tate_Load::OnEmbankmentLoads);
    m_figure->SetDraw([this](QPainter& p, const QRect& area) {
        Load_Tate fig;
        fig.spanCount = ModelSpans(g_TateModel);
        std::copy(std::begin(g_TateModel.spanLength), std::end(g_TateModel.spanLength), fig.spanLength);
        // No tab is current before the pages are added, which gives index -1; the first list is
        // drawn then.
        fig.loadList = &tateload::ListOfTab(m_tateLoad, std::max(0, m_tabs->currentIndex()));
        fig.DrawFigure(p, area);
    });
}

bool CDlg_Tate_Load::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    // Works on a copy that accept writes back, so cancelling leaves g_MadeChoice as it was.
    std::copy(std::begin(g_MadeChoice.tab), std::end(g_MadeChoice.tab), m_choice);
    // Case 1 made by the automatic creation is shown, not edited.
    m_caseOneAutomatic = tateload::IsCaseOneAutomatic(g_TateLoad, g_Kihon);
    for (int t = 0; t < tateload::kTabCount; ++t) {
        // Tabs 0 and 3 are case 1 in its two states, and both are locked when that case is made
        // automatically.
        const bool automatic = m_caseOneAutomatic && (t == 0 || t == kLoadCases);
        m_pages[t]->Create(tateload::ListOfTab(m_tateLoad, t), !automatic);
        m_tabs->AddPage(m_pages[t], QString::fromUtf8(kTabNames[t]));
    }
    TwoStateTabs::Config c;
    c.tabs = m_tabs;
    c.copy = m_copy;
    c.store = [this](int tab) { m_pages[tab]->StoreGrid(); };
    c.question = [](int tab) {
        // The numbers are case numbers from 1: tab 1 is case 2 in normal time, and tab 4 gives 4 -
        // 2, case 2 again, in the seismic state.
        return tab < kLoadCases
                   ? text::FormatC("常時 %d ケース荷重を 地震時 %d ケース荷重へ複写します。\n\nよろしいですか？", tab + 1, tab + 1)
                   : text::FormatC("地震時 %d ケース荷重を 常時 %d ケース荷重へ複写します。\n\nよろしいですか？", tab - 2,
                                   tab - 2);
    };
    // Copies from the source page's list, so its grid must have been stored by then. Both tabs'
    // lists are written, which also brings m_tateLoad up to date with the source page.
    c.copyState = [this](int from, int to) {
        const TateLoadList list = m_pages[from]->m_list;
        tateload::ListOfTab(m_tateLoad, from) = list;
        tateload::ListOfTab(m_tateLoad, to) = list;
        m_pages[to]->SetList(list);
        m_choice[to] = m_choice[from]; // made loads copied are made ones there too
    };
    c.showTarget = true;
    c.changed = [this](int tab) { TabChanged(tab); };
    m_states = new TwoStateTabs(c, this);
    SetTabs(m_tabs);
    // Sets the embankment button for the first tab, before a requested tab is selected.
    TabChanged(0);
    if (s_openAtTab > 0 && s_openAtTab < tateload::kTabCount)
        m_tabs->setCurrentIndex(s_openAtTab);
    // The request holds for one opening; the next one starts at the first tab unless it is set
    // again.
    s_openAtTab = -1;
    FitToContents();
    return true;
}

void CDlg_Tate_Load::TabChanged(int tab)
{
    const bool automatic = m_caseOneAutomatic && (tab == 0 || tab == kLoadCases);
    // Making loads needs at least one embankment layer and a tab that may be edited.
    m_embankment->setEnabled(g_Morido.layerCount != 0 && !automatic);
    m_figure->update();
}

void CDlg_Tate_Load::OnUpdateFigure()
{
    const int tab = m_tabs->currentIndex();
    // Both steps are needed: the grid goes to the page's list, then the list goes to the one the
    // figure draws from.
    m_pages[tab]->StoreGrid();
    tateload::ListOfTab(m_tateLoad, tab) = m_pages[tab]->m_list;
    m_figure->update();
}

// Makes the embankment loads for the current tab in stages: choose layers, compute, separate the
// user's loads from made ones, ask about the former, then merge. Nothing but the stored grid has
// changed until the question is answered, so leaving early keeps the loads and the remembered
// choice.
void CDlg_Tate_Load::OnEmbankmentLoads()
{
    CDlg_MoridoSelect select(this);
    select.m_morido = g_Morido;
    // The selection starts with all layers ticked. It works on a copy, so the flags do not reach
    // g_Morido.
    for (int i = 0; i < Bounded(select.m_morido.layerCount, kMaxMoridoLayers); ++i)
        select.m_morido.layer[i].chinkaFlag = 1;
    select.m_alphaMode = AxisSpans(g_KeijyoTate) > 0 ? embload::kAlphaFromRatio : embload::kAlphaOne;
    if (runSelect(select) != 1)
        return;
    const int tab = m_tabs->currentIndex();
    CDlg_Tate_LoadSub1& page = *m_pages[tab];
    page.StoreGrid();
    const embload::Result made =
        embload::MakeEmbankmentLoads(select.m_morido, select.m_alphaMode, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
    // Its loads are those it made before, as made, and those it makes now; the others, typed over or
    // typed with their names, are the user's: named first, kept unless told.
    embload::RowMask madeRows = embload::MadeRows(page.m_list, made.list);
    // Bit j of a span's mask marks its load j as made. Loads matching the earlier run are added to
    // those matching the present one: masks 0011 and 0110 give 0111, and the loads with a 0 bit
    // are the user's.
    if (const EarthLoadChoice& before = m_choice[tab]; before.known) {
        const embload::RowMask earlier = embload::MadeRows(page.m_list, before.loads);
        for (std::size_t s = 0; s < madeRows.size(); ++s)
            madeRows[s] |= earlier[s];
    }
    // Stays true when there is no load of the user's, in which case no question is asked.
    bool keep = true;
    if (const std::string typed = UserLoadsText(page.m_list, ModelSpans(g_TateModel), madeRows); !typed.empty()) {
        // A kept load with the name of its loads stands in place of the one it makes there.
        bool standsIn = false;
        // Looks for a load that is not marked as made and yet counts as an earth load; the
        // question then explains that it replaces the one made there.
        for (int s = 0; s < ModelSpans(g_TateModel); ++s)
            for (int j = 0; j < Bounded(page.m_list.loadCount[s], kMaxSpanLoads); ++j)
                standsIn = standsIn || (!((madeRows[std::size_t(s)] >> j) & 1u) && embload::IsEarthLoad(page.m_list.span[s], j));
        const std::string question =
            std::string(kTabNames[tab]) + " には、盛土荷重追加で作成したもの以外の荷重が入力されています。\n\n" + typed +
            "\nこれらの荷重を残しますか？\n\nはい：残して、土重・上載荷重を作り直します" +
            (standsIn ? "\n　　（残す土重・上載荷重は、その範囲で作成するものに代わります）" : "") +
            "\nいいえ：削除して、土重・上載荷重だけにします\nキャンセル：荷重を変更しません";
        const msg::Answer answer = msg::Show(question, {}, msg::Buttons::YesNoCancel, msg::Icon::Question);
        if (answer != msg::Answer::Yes && answer != msg::Answer::No)
            return;
        keep = answer == msg::Answer::Yes;
    }
    const embload::Result r = embload::ReplaceMadeLoads(page.m_list, madeRows, made, keep);
    // One message per span, even if several of its loads were dropped; the text is built from the
    // whole list of dropped loads.
    std::set<int> told;
    for (const embload::Dropped& d : r.dropped)
        if (told.insert(d.span).second)
            msg::Show(embload::DroppedMessage(d.span, r.dropped));

    // The choice is no field of the project: kept for judging later whether the loads follow.
    unsigned chosen = 0;
    // One bit per chosen layer: layers 0 and 2 give 1 + 4 = 5.
    for (int i = 0; i < Bounded(select.m_morido.layerCount, kMaxMoridoLayers); ++i)
        if (select.m_morido.layer[i].chinkaFlag)
            chosen |= 1u << i;
    // Remembers the loads as they were made, not the merged list, so the next run can compare the
    // page with them and see which were typed over.
    m_choice[tab] = {true, chosen, select.m_alphaMode, made.list};
    // (the page's edits are the tab's list even where nothing is made anew)
    tateload::ListOfTab(m_tateLoad, tab) = r.list;
    // Equal bytes mean the page already shows the result, so it need not be filled again.
    if (std::memcmp(&page.m_list, &r.list, sizeof r.list) == 0)
        return;
    page.SetList(r.list);
    m_figure->update();
}

void CDlg_Tate_Load::accept()
{
    std::copy(std::begin(m_choice), std::end(m_choice), g_MadeChoice.tab);
    CRecordDlg::accept();
}

// Collects all six pages, since a page other than the current one may hold edits not yet copied.
// Pages that are not editable hand back the list they were given.
void CDlg_Tate_Load::ReadControls()
{
    for (int t = 0; t < tateload::kTabCount; ++t) {
        m_pages[t]->StoreGrid();
        tateload::ListOfTab(m_tateLoad, t) = m_pages[t]->m_list;
    }
}

CheckResult CDlg_Tate_Load::CheckInput()
{
    // A typed load count beyond 20 is refused, never cut silently.
    for (int t = 0; t < tateload::kTabCount; ++t) {
        // Reads the text rather than the stored count: CountChanged ignores a number out of range,
        // so loadCount would still hold the earlier valid count and hide the mistake.
        const int typed = m_pages[t]->Count()->text().trimmed().toInt();
        if (m_pages[t]->m_editable && (typed < 0 || typed > kMaxSpanLoads)) {
            CheckFailure f = FailAt(0, OutOfRangeMessage(text::FormatC("%s ケース %d の荷重数", t < kLoadCases ? "常時" : "地震時",
                                                                       t % kLoadCases + 1),
                                                         typed, 0, kMaxSpanLoads, 0));
            // Tells which tab the failure belongs to, as the count fields of all pages share one
            // id.
            f.tab = t;
            return f;
        }
    }
    double offsets[kMaxSpans];
    // Worked out from the same data as the pages' own offsets, so the check and the grids use the
    // same origin for positions.
    tateload::SpanOffsets(g_TateModel, g_Kihon.loadPosMode, offsets);
    for (int t = 0; t < tateload::kTabCount; ++t)
        if (CheckResult f = tateload::CheckLoadList(tateload::ListOfTab(m_tateLoad, t), ModelSpans(g_TateModel),
                                                    g_TateModel.spanLength, t, offsets)) {
            // The grid shows one span at a time, so the failing span is brought up first;
            // otherwise the reported row would point into another span's loads.
            m_pages[t]->SelectSpan(tateload::FailedSpan(*f));
            f->focusId = GridId(t);
            return f;
        }
    return std::nullopt;
}
