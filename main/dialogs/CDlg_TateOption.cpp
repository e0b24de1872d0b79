/*
 * Edits the calculation options in m_tateOption with six lists for the modes and a grid holding
 * interval, division count and a positions button for each span. The kLists table supplies the id,
 * entries and help text of the lists, and List finds them by id afterwards. OnInitDialog takes the
 * number of spans from g_TateModel, and the later loops and click checks rely on it. List choices
 * and typed cells reach m_tateOption only in ReadControls, whereas an accepted positions dialog
 * changes it at once.
 */
#include "main/dialogs/CDlg_TateOption.h"

#include "main/dialogs/CDlg_TateOption_Sub.h"
#include "main/dialogs/GridColumns.h"
#include "main/dialogs/HelpWidgets.h"
#include "main/dialogs/rules/TateOptionRules.h"
#include "main/engine/SpanChange.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kOptionFirstRow = 2;

struct ListSpec {
    int id;
    // An initializer_list does not own its entries, and a copy of it shares the same array. The
    // entries here last as long as the static kLists table.
    std::initializer_list<const char*> items;
    const char* help;
};

// Entry order is part of the data: except for the division mode, the chosen index itself goes into
// the record, so reordering entries would change the meaning of stored options. The number of rows
// must match m_lists.
const ListSpec kLists[6] = {
    {CDlg_TateOption::IDC_DIVISION_MODE, {"分割数指定", "間隔指定"}, "スパン毎の計算ピッチ方法を設定します。"},
    {CDlg_TateOption::IDC_MAXMIN_MODE,
     {"分割した値から抽出", "全体の断面から抽出"},
     "最大・最小値の抽出方法を設定します。"},
    {CDlg_TateOption::IDC_KV_SPAN, {"ブロック", "スパン"}, "kv算出用のスパンの考え方を設定します。"},
    {CDlg_TateOption::IDC_SHEAR_WIDTH,
     {"中立軸の位置の部材幅", "常に腹部(ウェブ)の幅"},
     "せん断応力度の算出時の部材幅を設定します。"},
    {CDlg_TateOption::IDC_AXIAL_MODE,
     {"考慮しない", "考慮する(手引き-断面値)", "考慮する(Ｔ形値-断面値)", "考慮する(手引き-最大値)",
      "考慮する(Ｔ形値-最大値)"},
     "軸力を考慮するかどうか設定します。"},
    {CDlg_TateOption::IDC_TENSION_MODE,
     {"複鉄筋で計算", "単鉄筋で計算"},
     "矩形の全断面引張り時の計算方法を設定します。"},
};

// An index outside the list falls back to the first entry, so a choice is always shown: in a list
// of two entries, both 2 and -1 select entry 0.
void Select(QComboBox* c, int index)
{
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : 0);
}

QLabel* Labelled(const char* text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

CDlg_TateOption::CDlg_TateOption(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("計算オプション"))
{
    // The lists come first because List searches m_lists, whose pointers are not set until this
    // loop has filled them. The layouts below then move each list into its group box.
    for (int k = 0; k < 6; ++k) {
        auto* c = new HelpComboBox(this);
        ui::setCtrlId(c, kLists[k].id);
        for (const char* item : kLists[k].items)
            c->addItem(QString::fromUtf8(item));
        c->SetHelpText(QString::fromUtf8(kLists[k].help));
        m_lists[k] = c;
    }
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;

    auto* division = new QGroupBox(QStringLiteral("スパンの分割タイプ(&W)"), this);
    auto* dl = new QHBoxLayout(division);
    dl->addWidget(Labelled("タイプ", List(IDC_DIVISION_MODE), division));
    dl->addWidget(List(IDC_DIVISION_MODE), 1);
    left->addWidget(division);

    auto* maxMin = new QGroupBox(QStringLiteral("最大・最小値の抽出方法(&M)"), this);
    (new QHBoxLayout(maxMin))->addWidget(List(IDC_MAXMIN_MODE));
    left->addWidget(maxMin);

    auto* kv = new QGroupBox(QStringLiteral("kv算出時のスパン長Ｌの取り方(&L)"), this);
    auto* kl = new QHBoxLayout(kv);
    kl->addWidget(List(IDC_KV_SPAN), 1);
    kl->addWidget(new QLabel(QStringLiteral("とする。"), kv));
    left->addWidget(kv);

    auto* rc = new QGroupBox(QStringLiteral("ＲＣ断面計算(&R)"), this);
    auto* rl = new QGridLayout(rc);
    rl->addWidget(Labelled("せん断応力度算出の部材幅", List(IDC_SHEAR_WIDTH), rc), 0, 0);
    rl->addWidget(List(IDC_SHEAR_WIDTH), 0, 1);
    rl->addWidget(Labelled("軸力の考え方", List(IDC_AXIAL_MODE), rc), 1, 0);
    rl->addWidget(List(IDC_AXIAL_MODE), 1, 1);
    rl->addWidget(Labelled("矩形引張応力算出時の考え方", List(IDC_TENSION_MODE), rc), 2, 0);
    rl->addWidget(List(IDC_TENSION_MODE), 2, 1);
    left->addWidget(rc);
    left->addStretch(1);
    columns->addLayout(left);

    auto* settings = new QGroupBox(QStringLiteral("設定(&S)"), this);
    auto* sl = new QVBoxLayout(settings);
    m_grid = new CGridStd;
    // The span count is not known until OnInitDialog, so the grid is made with rows for kMaxSpans.
    m_grid->Create(QRect(0, 0, 300, 300), settings, IDC_GRID, 4, kOptionFirstRow + kMaxSpans, 1, kOptionFirstRow);
    sl->addWidget(m_grid);
    m_blockPoints = new QPushButton(QStringLiteral("ブロック位置の自動設定(&A)"), settings);
    ui::setCtrlId(m_blockPoints, IDC_BLOCK_POINTS);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
    // trigger this one unintentionally.
    m_blockPoints->setAutoDefault(false);
    m_blockPoints->setToolTip(QStringLiteral("ブロック端点を断面力照査位置に設定します。"));
    sl->addWidget(m_blockPoints);
    columns->addWidget(settings);
    Body()->addLayout(columns);

    // Connected only now because a combo box already signals a change when its first entry is
    // added, and the two handlers need the tension list and the grid to exist.
    connect(List(IDC_AXIAL_MODE), &QComboBox::currentIndexChanged, this, &CDlg_TateOption::AxialChanged);
    connect(List(IDC_DIVISION_MODE), &QComboBox::currentIndexChanged, this, &CDlg_TateOption::DivisionModeChanged);
    connect(m_blockPoints, &QPushButton::clicked, this, &CDlg_TateOption::AddBlockPoints);
    connect(m_grid, &CGridStd::clickCell, this, [this](int, int col, int row) {
        // Clicks on the header rows or on the blank rows past the last span open nothing.
        if (col == 3 && row >= kOptionFirstRow && row - kOptionFirstRow < m_spans)
            EditPositions(row - kOptionFirstRow);
    });
}

// Gives nullptr for an id without a list. The calls in this class use the result untested, so
// every id they pass must stand in kLists.
QComboBox* CDlg_TateOption::List(int id) const
{
    for (QComboBox* c : m_lists)
        if (ui::ctrlIdOf(c) == id)
            return c;
    return nullptr;
}

bool CDlg_TateOption::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    // The clamp keeps the span loops within the grid rows and the kMaxSpans entries of the option
    // arrays.
    m_spans = std::clamp(g_TateModel.spanCount, 0, kMaxSpans);
    CGridStd& g = *m_grid;
    const int unit = gridcols::CharUnit(g.font());
    const int widths[4] = {4, 9, 9, 9};
    for (int c = 0; c < 4; ++c)
        g.ChangeColWidth(c, widths[c] * unit);
    g.EnableColRange(true);
    // Only the interval has a fixed range. That of the division count depends on the division mode
    // and is set in DivisionModeChanged.
    g.SetColRange(1, 0, 9999);
    const char* headers[4] = {"No\n", "間隔\n (mm)", "分割数\n", "任意断面\n照査位置"};
    for (int c = 0; c < 4; ++c) {
        g.SetCellTextAlign(c, 0, QString::fromUtf8(headers[c]), 1);
        g.JoinCells(c, 0, c, 1);
    }
    for (int s = 0; s < kMaxSpans; ++s) {
        const int row = kOptionFirstRow + s;
        if (s < m_spans) {
            g.SetCellTextAlign(0, row, QString::number(s + 1), 1);
            g.SetCellType(1, row, kEdit, 0);
            g.SetCellDoubleFmt(1, row, m_tateOption.divisionInterval[s], QStringLiteral("+5.0f"), 2);
            g.SetCellType(2, row, kEdit, 0);
            g.SetCellDoubleFmt(2, row, m_tateOption.divisionCount[s], QStringLiteral("+3d"), 2);
            g.SetCellTextAlign(3, row, QStringLiteral("設定"), 1);
            g.SetCellType(3, row, kClick, 0);
        } else {
            g.SetCellTextAlign(0, row, QString(), 1);
            gridcols::BlankRow(g, row, 1, 3);
        }
    }
    gridcols::FitSize(g, kOptionFirstRow + 12);

    // The record counts the division mode from 1 and the list from 0: 1 shows as entry 0, by
    // count. Any other value shows as entry 1, by interval, and is stored as 2.
    Select(List(IDC_DIVISION_MODE), m_tateOption.divisionMode == 1 ? 0 : 1);
    Select(List(IDC_MAXMIN_MODE), m_tateOption.maxMinMode);
    Select(List(IDC_SHEAR_WIDTH), m_tateOption.shearWidthMode);
    Select(List(IDC_AXIAL_MODE), m_tateOption.axialMode);
    Select(List(IDC_KV_SPAN), m_tateOption.kvSpanMode);
    Select(List(IDC_TENSION_MODE), m_tateOption.tensionMode);
    // Both handlers are called outright because a selection that stays at entry 0 sends no signal.
    // With a stored axialMode of 0, only this call disables the tension list.
    AxialChanged();
    DivisionModeChanged();

    // One span with more than one block is enough to enable the button: block counts of 1, 1 and 3
    // do, 1, 1 and 1 do not.
    bool severalBlocks = false;
    for (int s = 0; s < std::clamp(g_KeijyoTate.spanCount, 0, kMaxSpans); ++s)
        severalBlocks = severalBlocks || g_KeijyoTate.blockCount[s] > 1;
    m_blockPoints->setEnabled(severalBlocks);
    FitToContents();
    List(IDC_DIVISION_MODE)->setFocus(Qt::OtherFocusReason);
    return true;
}

void CDlg_TateOption::AxialChanged()
{
    // Entry 0 leaves the axial force out of account. The disabled list keeps its choice, and
    // ReadControls still stores it.
    List(IDC_TENSION_MODE)->setEnabled(List(IDC_AXIAL_MODE)->currentIndex() != 0);
}

void CDlg_TateOption::DivisionModeChanged()
{
    // By count every span needs one division at least; by interval the count is not used.
    const int least = List(IDC_DIVISION_MODE)->currentIndex() == 0 ? 1 : 0;
    m_grid->SetColRange(2, least, tateoption::kMaxDivisions);
    // A count of 0 is within the range by interval but outside it by count, so the cells are
    // redrawn when the mode changes.
    m_grid->viewport()->update();
}

// Works on a copy of the span's points and takes it back only after OK. The index s counts from 0,
// while the dialog shows the span from 1.
void CDlg_TateOption::EditPositions(int s)
{
    if (s < 0 || s >= m_spans)
        return;
    CDlg_TateOption_Sub dlg(this);
    dlg.m_span = s + 1;
    dlg.m_spanLength = g_TateModel.spanLength[s];
    std::copy(std::begin(m_tateOption.forcePoint[s]), std::end(m_tateOption.forcePoint[s]), dlg.m_points.begin());
    // Has to come before exec, which does not return until the dialog is closed.
    emit positionsDialog(&dlg);
    if (dlg.exec() == QDialog::Accepted)
        std::copy(dlg.m_points.begin(), dlg.m_points.end(), std::begin(m_tateOption.forcePoint[s]));
}

// Passes m_tateOption itself to AddBlockEndPoints, so the record is changed without waiting for
// ReadControls.
void CDlg_TateOption::AddBlockPoints()
{
    AddBlockEndPoints(g_KeijyoTate, m_tateOption);
    msg::Show("設定終了いたしました。");
}

void CDlg_TateOption::ReadControls()
{
    m_tateOption.divisionMode = List(IDC_DIVISION_MODE)->currentIndex() == 0 ? 1 : 2;
    m_tateOption.maxMinMode = List(IDC_MAXMIN_MODE)->currentIndex();
    m_tateOption.shearWidthMode = List(IDC_SHEAR_WIDTH)->currentIndex();
    m_tateOption.axialMode = List(IDC_AXIAL_MODE)->currentIndex();
    m_tateOption.kvSpanMode = List(IDC_KV_SPAN)->currentIndex();
    m_tateOption.tensionMode = List(IDC_TENSION_MODE)->currentIndex();
    // Entries past the last span keep the values they came with. The casts drop any fraction, so
    // 12.7 is stored as 12.
    for (int s = 0; s < m_spans; ++s) {
        m_tateOption.divisionInterval[s] = int(m_grid->GetCellDouble(1, kOptionFirstRow + s));
        m_tateOption.divisionCount[s] = int(m_grid->GetCellDouble(2, kOptionFirstRow + s));
    }
}

CheckResult CDlg_TateOption::CheckInput()
{
    CheckResult f = tateoption::CheckDivisions(m_tateOption, g_TateModel);
    // A negative row means the failure belongs to no span row, and it keeps the focus the rule
    // gave it. Otherwise the row is a span index: 3 becomes grid row 5.
    if (f && f->row >= 0) {
        // The span's cell of the value at fault.
        f->focusId = IDC_GRID;
        f->row += kOptionFirstRow;
    }
    return f;
}
