/*
 * Edits the layout along the culvert axis: the spans, their blocks, the inner dimensions and the
 * water levels, with a plan drawn from them. The working copy is m_axis; ReadControls brings typed
 * text into it, and drawing and checks use it rather than the controls. The count field's
 * textChanged signal leads through CountChanged to SetRowCount, which shows or blanks grid rows
 * and keeps m_shown equal to the rows on display. Inserting and deleting shift the spans in
 * m_axis, lower m_shown and then change the count text, which refills the rows. The section view
 * opens only after the input passes its checks.
 */
#include "main/dialogs/CDlg_Keijyo_Tate.h"

#include <algorithm>
#include <cstring>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/dialogs/CDlg_Keijyo_TateBlock.h"
#include "main/dialogs/CDlg_Keijyo_Tate_Danmen.h"
#include "main/dialogs/FieldBinding.h"
#include "main/dialogs/FigureArea.h"
#include "main/dialogs/GridColumns.h"
#include "main/dialogs/rules/AxisRules.h"
#include "main/dialogs/rules/RowOps.h"
#include "main/model/CKd4App.h"
#include "main/model/CalcInputChecks.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/figures/KeijyoTateDisp.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"

namespace {

const char* const kNoJointsTip = "検討スパン数が 1 以下で継手がないため、次の画面（継手部補助入力）はありません。";

using F = NumField<KeijyoTateData>;

int Culvert() { return g_Kihon.culvertType; }
// Types 1 and 2 count as boxes. This decides the unit shown for the water levels and whether the
// pipe hint appears.
bool IsBox() { return Culvert() == 1 || Culvert() == 2; }
std::span<const F> PageFields() { return axis::PageFields(Culvert()); }
std::span<const F> WaterFields() { return axis::WaterFields(Culvert()); }

// The plan figure (and its click hits) reads the self-weight section's widths into the k page.
void FillPlan(KeijyoTateDisp& disp, const KeijyoTateData& axis)
{
    disp.keijyoTate = axis;
    // The clamp keeps s inside the section arrays, and slots past the count get an empty page, so
    // the figure has no stale sections.
    const int count = std::clamp(theApp.m_danmenCount, 0, kMaxSections);
    for (int s = 0; s < kMaxSections; ++s) {
        // Page index 2 is the base; the wall thicknesses and the type code are then taken from
        // index 3 of the same section.
        disp.sections[s] = s < count ? g_KeijyoYoko.page[s][2] : SectionPage{};
        if (s < count) {
            disp.sections[s].wallThickness = g_KeijyoYoko.page[s][3].wallThickness;
            disp.sections[s].middleWallThickness = g_KeijyoYoko.page[s][3].middleWallThickness;
            disp.sections[s].typeCode = g_KeijyoYoko.page[s][3].typeCode;
        }
    }
}

// A figure area that reports double clicks, in its own coordinates, which are also those of the
// block rectangles drawn in it. Nothing happens while no handler is set.
class PlanArea : public FigureArea {
public:
    using FigureArea::FigureArea;
    std::function<void(const QPoint&)> doubleClicked;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (doubleClicked)
            doubleClicked(e->position().toPoint());
    }
};

} // namespace

CDlg_Keijyo_Tate::CDlg_Keijyo_Tate(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("函軸方向定義"), kBackCmd, kNextCmd)
{
    auto* top = new QHBoxLayout;
    m_count = new CEnterSpin(this);
    ui::setCtrlId(m_count, IDC_SPAN_COUNT);
    auto* countLabel = new QLabel(QStringLiteral("検討スパン数"), this);
    countLabel->setBuddy(m_count);
    top->addWidget(countLabel);
    top->addWidget(m_count);
    top->addStretch(1);
    auto* insert = new QPushButton(QStringLiteral("行挿入(&I)"), this);
    ui::setCtrlId(insert, IDC_INSERT);
    auto* remove = new QPushButton(QStringLiteral("行削除(&D)"), this);
    ui::setCtrlId(remove, IDC_DELETE);
    auto* section = new QPushButton(QStringLiteral("函体断面(&S)"), this);
    ui::setCtrlId(section, IDC_SECTION);
    section->setStatusTip(QStringLiteral("函体断面を表示します。"));
    for (QPushButton* b : {insert, remove, section}) {
        // Otherwise Enter in a field could press one of these buttons, since push buttons in a
        // dialog are auto-default.
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    connect(insert, &QPushButton::clicked, this, &CDlg_Keijyo_Tate::OnRowInsert);
    connect(remove, &QPushButton::clicked, this, &CDlg_Keijyo_Tate::OnRowDelete);
    connect(section, &QPushButton::clicked, this, &CDlg_Keijyo_Tate::OnSection);
    Body()->addLayout(top);

    auto* middle = new QHBoxLayout;
    m_grid = new CGridStd;
    // One header row, so span i sits in row i + 1 throughout.
    m_grid->Create(QRect(0, 0, 400, 300), this, IDC_GRID, 5, 1 + kMaxSpans, 1, 1);
    middle->addWidget(m_grid, 1);
    auto* right = new QVBoxLayout;
    // Stays empty here; OnInitDialog adds the fields that belong to the culvert type.
    m_page = new QGroupBox(this);
    ui::setCtrlId(m_page, IDC_PAGE);
    right->addWidget(m_page);
    auto* water = new QGroupBox(QStringLiteral("内水位"), this);
    auto* wg = new QGridLayout(water);
    // The two edits are made from the list for type 1, while loading and storing go through the
    // list of the actual type, so the field ids of the lists have to agree.
    for (int i = 0; i < 2; ++i) {
        const F& f = axis::WaterFields(1)[i];
        wg->addWidget(new QLabel(QString::fromUtf8(f.label), water), i, 0);
        wg->addWidget(binding::NewNumEdit(water, f.id, "%7.1lf"), i, 1);
        auto* unit = new QLabel(QStringLiteral("m"), water);
        ui::setCtrlId(unit, i == 0 ? IDC_UNIT1 : IDC_UNIT2);
        wg->addWidget(unit, i, 2);
    }
    right->addWidget(water);
    right->addStretch(1);
    middle->addLayout(right);
    Body()->addLayout(middle, 1);

    Body()->addWidget(new QLabel(
        QStringLiteral("函体底部からみた平面図（底部幅は函体定義断面の [ ｋ算出 ]用データを使用しています。）"), this));
    auto* plan = new PlanArea(this, IDC_PLAN);
    plan->setMinimumSize(760, 180);
    // Drawing also keeps the block rectangles, so a double click is tested against what was drawn
    // last.
    plan->SetDraw([this](QPainter& p, const QRect& r) {
        KeijyoTateDisp disp;
        FillPlan(disp, m_axis);
        disp.Draw(p, r);
        m_blockRects = disp.blockRects;
    });
    plan->doubleClicked = [this](const QPoint& at) { OnPlanDoubleClick(at); };
    m_plan = plan;
    Body()->addWidget(m_plan, 1);
}

bool CDlg_Keijyo_Tate::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    m_count->SetUp(m_axis.spanCount, "%2d", 1, kMaxSpans, QStringLiteral("検討スパン数"));
    // The water levels: m for boxes, mm for pipes.
    LoadFields(this, WaterFields(), m_axis, true);
    if (!IsBox())
        for (int id : {IDC_UNIT1, IDC_UNIT2})
            static_cast<QLabel*>(ui::dlgItem(this, id))->setText(QStringLiteral("mm"));
    // The page of the culvert type's inner dimensions.
    auto* pg = new QGridLayout(m_page);
    int row = 0;
    for (const F& f : PageFields())
        AddFieldRow(pg, row++, QString::fromUtf8(f.label), f);
    LoadFields(m_page, PageFields(), m_axis, true);
    // For culvert type 3 this field is shown but takes no input.
    if (Culvert() == 3)
        binding::NumEdit(m_page, 1011)->EnableInput(false);
    if (!IsBox())
        pg->addWidget(new QLabel(QStringLiteral("内水位は外径を基準に設定します。\n満水：外径、半分：外径の1/2、なし：0\n（例：外径 1040 mm の満水は 1040.0）"),
                                 m_page),
                      row, 0, 1, 4);
    // The plan is drawn from m_axis, so the typed value has to be read into it before the redraw.
    for (const F& f : PageFields())
        connect(binding::NumEdit(m_page, f.id), &CEnterNum::EnterLeave, this, [this] {
            ReadControls();
            Redraw();
        });
    // The page's fields are made after the water levels beside them: Tab goes from the page's last
    // field on to the water levels, not past them.
    QWidget* previous = binding::NumEdit(m_page, PageFields().back().id);
    for (const F& f : WaterFields()) {
        QWidget* water = binding::NumEdit(this, f.id);
        QWidget::setTabOrder(previous, water);
        previous = water;
    }

    CGridStd& g = *m_grid;
    const int unit = gridcols::CharUnit(g.font());
    const int widths[] = {4, 10, 12, 22, 12};
    const char* titles[] = {"No", "ブロック数", "断面設定", "スパン名称", "スパン長"};
    for (int c = 0; c < 5; ++c) {
        g.ChangeColWidth(c, widths[c] * unit);
        g.SetCellText(c, 0, QString::fromUtf8(titles[c]));
    }
    g.EnableColRange(true);
    g.SetColRange(1, axis::kMinBlocks, kMaxBlocks);
    for (int r = 1; r <= kMaxSpans; ++r)
        gridcols::BlankRow(g, r, 0, 5);
    // All rows have just been blanked, so none count as shown and SetRowCount fills them from the
    // first span on.
    m_shown = 0;
    SetRowCount(std::clamp(m_axis.spanCount, 0, kMaxSpans));
    g.setMinimumSize(g.GetFitSize(10000, 10000).width(), 10 * gridcols::RowHeight(g.font()));
    connect(m_grid, &CGridStd::clickCell, this, [this](int, int col, int row) {
        if (col == 2 && row >= 1)
            OnGridClick(row - 1);
    });
    // Connected only after the rows are filled, so CountChanged is called once by hand to give the
    // next button its first state.
    connect(m_count, &QLineEdit::textChanged, this, &CDlg_Keijyo_Tate::CountChanged);
    CountChanged();
    FitToContents();
    return true;
}

// Writes span i from m_axis into its row. The number and the length are read-only, as the length
// follows from the blocks, and the block division cell is clickable.
void CDlg_Keijyo_Tate::ShowSpan(int i)
{
    CGridStd& g = *m_grid;
    const int r = i + 1;
    g.SetCellTextFmt(0, r, QString::number(i + 1), QStringLiteral("d"), 1);
    g.SetCellKind(0, r, kReadOnly);
    g.SetCellType(1, r, kEdit, 0);
    g.SetCellTextFmt(1, r, QString::number(m_axis.blockCount[i]), QStringLiteral("+2d"), 2);
    g.SetCellType(2, r, kClick, 0);
    g.SetCellTextFmt(2, r, QStringLiteral("ブロック割"), QStringLiteral("s"), 1);
    g.SetCellType(3, r, kEdit, 0);
    g.SetCellTextFmt(3, r, gridcols::BufferToCell(m_axis.spanName[i]), QStringLiteral("20s"), 0);
    g.SetCellReadOnlyDouble(4, r, axis::SpanLength(m_axis, i), QStringLiteral("+6.3f"), 2);
    g.SetCellColor(4, r, QColor(192, 192, 192));
}

// Touches only the rows between the old and new count. From 3 to 5 it fills spans 3 and 4 (counted
// from 0); from 3 to 2 it blanks span 2. Rows that stay are not refreshed, so a caller that moved
// spans has to lower m_shown first.
void CDlg_Keijyo_Tate::SetRowCount(int n)
{
    if (n < 0 || n > kMaxSpans || n == m_shown)
        return;
    for (int i = m_shown; i < n; ++i)
        ShowSpan(i);
    for (int i = n; i < m_shown; ++i)
        gridcols::BlankRow(*m_grid, i + 1, 0, 5);
    m_shown = n;
}

void CDlg_Keijyo_Tate::CountChanged()
{
    // Empty or non-numeric text gives 0, which blanks all rows while the user retypes the count.
    const int n = m_count->text().trimmed().toInt();
    SetRowCount(std::clamp(n, 0, kMaxSpans));
    if (QPushButton* next = Button(ui::IDNEXT)) {
        // A greyed button says why: one span has no joint to enter.
        if (n <= 1) {
            next->setEnabled(false);
            next->setToolTip(QString::fromUtf8(kNoJointsTip));
        } else if (const int j = g_Kihon.jointType; j == 1 || j == 2 || j == 5 || j == 6) {
            // With two or more spans, joint types 1, 2, 5 and 6 open the next step. For other
            // joint types the button is left as it stands.
            next->setEnabled(true);
            next->setToolTip(QString());
        }
    }
}

void CDlg_Keijyo_Tate::Redraw() { m_plan->Redraw(); }

void CDlg_Keijyo_Tate::ReadControls()
{
    m_axis.spanCount = m_count->GetInt();
    StoreFields(this, WaterFields(), m_axis, true);
    StoreFields(m_page, PageFields(), m_axis, true);
    // Only rows on display hold span data, so the smallest of the three limits is used; it also
    // keeps the index inside the arrays.
    const int spans = std::min({m_axis.spanCount, m_shown, kMaxSpans});
    for (int i = 0; i < spans; ++i) {
        // Only the block count and the name are read back from the grid. Block sections and
        // lengths reach m_axis through the block dialog.
        m_axis.blockCount[i] = std::int32_t(numfield::Stored(m_grid->CellText(1, i + 1).toStdString(), 0));
        gridcols::CellToBuffer(m_grid->CellText(3, i + 1), m_axis.spanName[i]);
    }
}

CheckResult CDlg_Keijyo_Tate::CheckInput()
{
    if (auto f = axis::CheckAxis(m_axis, Culvert()))
        return f;
    // The blocks against the sections of each page.
    if (const std::string failure = BlockSectionPagesFailure(m_axis); !failure.empty()) {
        // The message is shown here and the failure is returned without text. OnSection and
        // OnPlanDoubleClick test for that, so the user is not told twice.
        msg::Show(failure, {}, msg::Buttons::Ok, msg::Icon::Warning);
        return CheckFailure{};
    }
    return std::nullopt;
}

void CDlg_Keijyo_Tate::OpenSubDialog(const CheckFailure& f)
{
    // The meaning of subRow depends on the target: a span index for the block dialog, a control id
    // for a page field.
    if (f.subDialog == axis::kBlockDialog)
        OnGridClick(f.subRow);
    if (f.subDialog == axis::kPageField)
        if (CEnterNum* edit = binding::NumEdit(m_page, f.subRow)) {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
        }
}

void CDlg_Keijyo_Tate::OnGridClick(int span)
{
    if (span < 0 || span >= kMaxSpans)
        return;
    // Taken from the cell, since a count just typed may not be in m_axis yet. It must be in range
    // before the block dialog opens with it.
    const int blocks = int(numfield::Stored(m_grid->CellText(1, span + 1).toStdString(), 0));
    if (blocks < axis::kMinBlocks || blocks > kMaxBlocks) {
        msg::Show(axis::BlockCountRange(), {}, msg::Buttons::Ok, msg::Icon::Warning);
        return;
    }
    // Stored before the dialog opens, so the new block count stays even if the dialog is
    // cancelled.
    m_axis.blockCount[span] = blocks;
    CDlg_Keijyo_TateBlock dlg(this);
    dlg.m_span = span;
    dlg.m_blockCount = blocks;
    std::copy(std::begin(m_axis.blockSection[span]), std::end(m_axis.blockSection[span]), dlg.m_sections);
    std::copy(std::begin(m_axis.blockLength[span]), std::end(m_axis.blockLength[span]), dlg.m_lengths);
    // Any result other than 1, the accepted code of a Qt dialog, drops the edited sections and
    // lengths.
    if ((runBlockDialog ? runBlockDialog(dlg) : dlg.exec()) != 1)
        return;
    std::copy(std::begin(dlg.m_sections), std::end(dlg.m_sections), m_axis.blockSection[span]);
    std::copy(std::begin(dlg.m_lengths), std::end(dlg.m_lengths), m_axis.blockLength[span]);
    // The length depends on the blocks just copied back, so its cell is written again.
    m_grid->SetCellReadOnlyDouble(4, span + 1, axis::SpanLength(m_axis, span), QStringLiteral("+6.3f"), 2);
    m_grid->SetCellColor(4, span + 1, QColor(192, 192, 192));
    // Takes up whatever else was typed, so the redrawn plan matches the screen.
    ReadControls();
    Redraw();
}

void CDlg_Keijyo_Tate::OnRowInsert()
{
    const int count = std::clamp(m_count->GetInt(), 0, kMaxSpans);
    // The shift below writes to index count, so a free slot has to exist.
    if (count >= kMaxSpans) {
        msg::Show(rows::kNoInsert, {}, msg::Buttons::Ok, msg::Icon::Warning);
        return;
    }
    // Brings typed cells into m_axis first, so they move along with their spans.
    ReadControls();
    const int col = m_grid->CurCol();
    // The empty span takes the current row's place; below the last span it is appended.
    const int at = rows::ClampInsertIndex(m_grid->CurRow() - 1, count);
    KeijyoTateData& a = m_axis;
    // Runs from the end down so that no span is overwritten before it is copied. With 3 spans and
    // an insert at 1, span 2 goes to 3, span 1 goes to 2, and slot 1 is then cleared.
    for (int i = count; i > at; --i) {
        std::memcpy(a.spanName[i], a.spanName[i - 1], kRecordNameSize);
        a.blockCount[i] = a.blockCount[i - 1];
        std::copy(std::begin(a.blockSection[i - 1]), std::end(a.blockSection[i - 1]), a.blockSection[i]);
        std::copy(std::begin(a.blockLength[i - 1]), std::end(a.blockLength[i - 1]), a.blockLength[i]);
    }
    std::memset(a.spanName[at], 0, kRecordNameSize);
    a.blockCount[at] = 0;
    std::fill(std::begin(a.blockSection[at]), std::end(a.blockSection[at]), 0);
    std::fill(std::begin(a.blockLength[at]), std::end(a.blockLength[at]), 0.0);
    // Has to come before the count text changes: that signal calls SetRowCount, which fills from
    // m_shown on. With 3 spans and an insert at 1, it rewrites spans 1 to 3 and leaves row 1
    // alone.
    m_shown = at;
    m_count->setText(QString::number(count + 1));
    a.spanCount = count + 1;
    m_grid->setFocus();
    // Column 0 is only the row number, so the cursor goes to column 1 at the least.
    m_grid->SetCurCell(std::max(col, 1), at + 1);
    Redraw();
}

void CDlg_Keijyo_Tate::OnRowDelete()
{
    if (msg::Show(rows::kDeleteQuestion, {}, msg::Buttons::YesNo, msg::Icon::Question) != msg::Answer::Yes)
        return;
    const int count = std::clamp(m_count->GetInt(), 0, kMaxSpans);
    // At least one span has to remain.
    if (count < 2) {
        msg::Show(rows::kNoDelete, {}, msg::Buttons::Ok, msg::Icon::Warning);
        return;
    }
    ReadControls();
    const int col = m_grid->CurCol();
    const int at = rows::ClampRowIndex(m_grid->CurRow() - 1, count);
    KeijyoTateData& a = m_axis;
    // Runs upward, the reverse of the insert, so each span is copied before its slot is reused.
    // The last slot then holds a duplicate and is cleared below.
    for (int i = at; i < count - 1; ++i) {
        std::memcpy(a.spanName[i], a.spanName[i + 1], kRecordNameSize);
        a.blockCount[i] = a.blockCount[i + 1];
        std::copy(std::begin(a.blockSection[i + 1]), std::end(a.blockSection[i + 1]), a.blockSection[i]);
        std::copy(std::begin(a.blockLength[i + 1]), std::end(a.blockLength[i + 1]), a.blockLength[i]);
    }
    const int last = count - 1;
    std::memset(a.spanName[last], 0, kRecordNameSize);
    a.blockCount[last] = 0;
    std::fill(std::begin(a.blockSection[last]), std::end(a.blockSection[last]), 0);
    std::fill(std::begin(a.blockLength[last]), std::end(a.blockLength[last]), 0.0);
    // Refill from the removed span on.
    for (int i = at; i < m_shown; ++i)
        gridcols::BlankRow(*m_grid, i + 1, 0, 5);
    // Lowered before the text changes, so the signal refills the moved spans. With 3 spans and
    // span 1 removed, rows 2 and 3 are blank and SetRowCount(2) fills row 2 again. If the last
    // span went, m_shown already equals the new count and nothing needs filling.
    m_shown = at;
    m_count->setText(QString::number(count - 1));
    a.spanCount = count - 1;
    m_grid->setFocus();
    // After the last span is removed, the cursor moves up to the new last one; otherwise it stays
    // on the span that took the place.
    m_grid->SetCurCell(std::max(col, 1), (at == last ? at - 1 : at) + 1);
    Redraw();
}

void CDlg_Keijyo_Tate::OpenSection(int span, int block)
{
    CDlg_Keijyo_Tate_Danmen dlg(this);
    // The dialog gets a copy of the axis and nothing is read back from it, so m_axis does not
    // change here.
    dlg.m_axis = m_axis;
    dlg.m_span = span;
    dlg.m_block = block;
    dlg.m_page = 0;
    if (runSectionDialog)
        runSectionDialog(dlg);
    else
        dlg.exec();
}

void CDlg_Keijyo_Tate::OnPlanDoubleClick(const QPoint& at)
{
    // The section view works on m_axis, so the typed values are read and checked before it can
    // open.
    ReadControls();
    if (const CheckResult f = CheckInput()) {
        if (!f->message.empty())
            ShowFailure(*f);
        return;
    }
    const auto hit = std::find_if(m_blockRects.begin(), m_blockRects.end(), [&](const QRect& r) { return r.contains(at); });
    if (hit == m_blockRects.end())
        return;
    // Turns the rectangle's place in the list into a span and a block, taking the rectangles span
    // by span. With 2 and 3 blocks, rectangle 3 is past the first span's 2, which leaves 1: the
    // second block of the second span.
    int j = int(hit - m_blockRects.begin());
    for (int s = 0; s < std::clamp(m_axis.spanCount, 0, kMaxSpans); ++s) {
        const int blocks = std::clamp(m_axis.blockCount[s], 0, kMaxBlocks);
        if (j < blocks) {
            OpenSection(s, j);
            return;
        }
        j -= blocks;
    }
}

void CDlg_Keijyo_Tate::OnSection()
{
    ReadControls();
    if (const CheckResult f = CheckInput()) {
        if (!f->message.empty())
            ShowFailure(*f);
        return;
    }
    // The button has no position to go by, so it starts at the first block of the first span.
    OpenSection(0, 0);
}
