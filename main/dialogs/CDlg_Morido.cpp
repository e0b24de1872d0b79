/*
 * Edits the embankment: a fixed or free setting, the soil layers with their shapes, the
 * consolidation time option and the offset of the culvert. StoreGrid brings rows, count, setting
 * and type into m_morido, and the steps that reset shapes or open a shape dialog call it first,
 * because they work on the record and then refill the grid from it. A change of setting or type
 * resets the shapes, with m_shownFixed and m_shownType telling a real change from a repeated
 * choice. OnShapeCell edits one layer's shape in a sub dialog.
 */
#include "main/dialogs/CDlg_Morido.h"

#include "main/dialogs/CDlg_Morido_Fixed.h"
#include "main/dialogs/CDlg_Morido_Free.h"
#include "main/dialogs/FieldBinding.h"
#include "main/dialogs/FigureArea.h"
#include "main/dialogs/GridColumns.h"
#include "main/dialogs/HelpWidgets.h"
#include "main/dialogs/NumberedRows.h"
#include "main/dialogs/rules/ToleranceScope.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/controls/CPicture.h"
#include "main/toolkit/figures/MoridoDisp.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

// Q_INIT_RESOURCE declares a function and must be used outside any namespace, hence this small
// function at file scope.
static void InitPicturesQrc() { Q_INIT_RESOURCE(embankment_pictures); }

// The static local registers the resource on the first call; later calls do nothing.
void InitEmbankmentPictures()
{
    static const bool done = (InitPicturesQrc(), true);
    (void)done;
}

// Fixed types have consecutive pictures from 172, so type 2 gives 174; the free setting has the
// one picture 182 whatever the type. Clamping turns the index -1 of an empty selection into 172.
unsigned TypePicture(int type, bool fixed)
{
    return fixed ? 172u + unsigned(std::clamp(type, 0, morido::kTypeCount - 1)) : 182u;
}

namespace {

constexpr int kEmbankmentFirstRow = 2;

const char* kEmbankmentExplanation = "即時沈下量・側方変位量の計算は盛土・埋戻土の最下面が床付け面に作用されます。\n"
                           "圧密沈下量の計算は、考慮する盛土・埋戻土を現時盤面(地層データのゼロ位置)に盛土荷重として作用されます。\n"
                           "盛土データのゼロ位置は地層データのゼロ位置と一致して出力されます。\n"
                           "（ヘルプは[F1]キーを押してください。）";

} // namespace

// Lays out the controls and connects them. m_rows does not exist yet, so handlers that need it
// return early until OnInitDialog has made it.
CDlg_Morido::CDlg_Morido(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("盛土・埋戻土"), kBackCmd, kNextCmd)
{
    // Must come before the first LoadPicture, which looks for the registered pictures.
    InitEmbankmentPictures();
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    top->addLayout(left);
    Body()->addLayout(top);

    auto* modeBox = new QGroupBox(QStringLiteral("盛土設定法"), this);
    auto* mb = new QHBoxLayout(modeBox);
    // Both buttons have modeBox as parent, which makes Qt treat them as exclusive: checking one
    // unchecks the other.
    for (HelpRadioButton** b : {&m_fixed, &m_free}) {
        *b = new HelpRadioButton(b == &m_fixed ? QStringLiteral("定形盛土") : QStringLiteral("任意形盛土"), modeBox);
        (*b)->SetHelpText(QStringLiteral("盛土タイプを選択します。"));
    }
    ui::setCtrlId(m_fixed, morido::IDC_MODE_FIXED);
    ui::setCtrlId(m_free, morido::IDC_MODE_FREE);
    mb->addWidget(m_fixed);
    mb->addWidget(m_free);
    auto* type = new HelpComboBox(modeBox);
    type->SetHelpText(QStringLiteral("定形盛土タイプを選択します。"));
    m_type = type;
    ui::setCtrlId(m_type, morido::IDC_TYPE);
    // Entries are added in type order, so the index of an entry is the type number stored in
    // moridoType.
    for (int t = 0; t < morido::kTypeCount; ++t)
        m_type->addItem(QString::fromUtf8(morido::Type(t).entry));
    mb->addWidget(m_type, 1);
    left->addWidget(modeBox);

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("土ブロック数："), this));
    m_count = new CEnterSpin(this);
    ui::setCtrlId(m_count, morido::IDC_LAYER_COUNT);
    m_count->setFixedWidth(60);
    countRow->addWidget(m_count);
    countRow->addStretch(1);
    left->addLayout(countRow);

    m_grid = new CGridStd;
    m_grid->Create(QRect(0, 0, 400, 200), this, morido::IDC_LAYER_GRID, 5, kEmbankmentFirstRow + kMaxMoridoLayers, 0, 2);
    left->addWidget(m_grid, 1);

    m_picture = new CPicture(this);
    ui::setCtrlId(m_picture, morido::IDC_PICTURE);
    m_picture->setMinimumSize(300, 220);
    top->addWidget(m_picture, 1);

    auto* lower = new QHBoxLayout;
    auto* timeBox = new QGroupBox(QStringLiteral("圧密時間計算"), this);
    auto* tg = new QGridLayout(timeBox);
    auto* timeCalc = new HelpComboBox(timeBox);
    timeCalc->SetHelpText(
        QStringLiteral("圧密沈下の時間計算を行う場合は、\"計算する\"を選択して下さい。"));
    m_timeCalc = timeCalc;
    ui::setCtrlId(m_timeCalc, morido::IDC_TIME_CALC);
    m_timeCalc->addItem(QStringLiteral("計算しない"));
    m_timeCalc->addItem(QStringLiteral("計算する"));
    tg->addWidget(m_timeCalc, 0, 0, 1, 4);
    tg->addWidget(new QLabel(QStringLiteral("瞬間載荷の場合は \"0\"日です。"), timeBox), 1, 0, 1, 4);
    // Fields are picked by position: 1 is the loading period, 0 the offset of the culvert further
    // down.
    AddFieldRow(tg, 2, QStringLiteral("載荷期間："), morido::Fields()[1]);
    tg->addWidget(new QLabel(QStringLiteral("日"), timeBox), 2, 3);
    lower->addWidget(timeBox);

    auto* right = new QVBoxLayout;
    m_figure = new FigureArea(this, morido::IDC_FIGURE);
    m_figure->setMinimumSize(420, 180);
    right->addWidget(new QLabel(QStringLiteral("単位 m"), this), 0, Qt::AlignRight);
    right->addWidget(m_figure, 1);
    auto* og = new QGridLayout;
    AddFieldRow(og, 0, QStringLiteral("盛土基準から見た函体の基準位置："), morido::Fields()[0]);
    og->setColumnStretch(4, 1);
    right->addLayout(og);
    lower->addLayout(right, 1);
    Body()->addLayout(lower);
    auto* note = new QLabel(QString::fromUtf8(kEmbankmentExplanation), this);
    note->setWordWrap(true);
    Body()->addWidget(note);

    // A switch toggles both buttons, one off and one on. Acting on the one turned on runs
    // OnModeChanged once for each switch.
    connect(m_fixed, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OnModeChanged();
    });
    connect(m_free, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OnModeChanged();
    });
    // activated comes from a choice by the user, not from setCurrentIndex, so loading the record
    // does not reset the shapes. It also comes when the same entry is picked again, which
    // OnSelChangeType filters out.
    connect(m_type, &QComboBox::activated, this, [this](int) { OnSelChangeType(); });
    // Column 4 holds the 設定 cells. Grid row 2 is layer 0, as two header rows come first.
    connect(m_grid, &CGridStd::clickCell, this, [this](int, int col, int row) {
        if (col == 4 && row >= kEmbankmentFirstRow)
            OnShapeCell(row - kEmbankmentFirstRow);
    });
    // The figure reads m_morido through a pointer, so the grid has to be stored before a redraw
    // shows new typing.
    m_figure->SetDraw([this](QPainter& p, const QRect& area) {
        MoridoDisp fig;
        fig.moridoData = &m_morido;
        fig.DrawFigure(p, area);
    });
}

bool CDlg_Morido::Fixed() const { return m_fixed->isChecked(); }

bool CDlg_Morido::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    const int unit = gridcols::CharUnit(font());
    const int widths[] = {4, 8, 8, 24, 10};
    // The heading of column 1 depends on the unit system and is set after the loop.
    const char* headers[] = {"No\n", nullptr, "圧密\n考慮", "名称\n", "座標指定\n"};
    for (int c = 0; c < 5; ++c) {
        m_grid->ChangeColWidth(c, widths[c] * unit);
        m_grid->JoinCells(c, 0, c, 1, false);
        if (headers[c])
            m_grid->SetCellText(c, 0, QString::fromUtf8(headers[c]));
    }
    m_grid->SetCellText(1, 0, UnitSI() ? QStringLiteral("単位重量\n(kN/m^3)") : QStringLiteral("単位重量\n(tf/m^3)"));
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        m_grid->ChangeRowHeight(r, gridcols::RowHeight(font()));
    m_grid->EnableColRange(true);
    m_grid->SetColRange(1, 0.01, 99.99);
    // The fill callback passes 1 as the number of this list, so the two must agree. Its entries
    // are する at 0 and しない at 1.
    m_grid->AddList(QStringLiteral("する\nしない"), 2 * gridcols::RowHeight(m_grid->font()) + 2);
    // The sum repeats the values of widths, 54 characters in all, and must follow them. With a
    // unit of 8 the columns take 432, plus 9 and the scroll bar.
    m_grid->setMinimumWidth(4 + (4 + 8 + 8 + 24 + 10) * unit + 5 + m_grid->verticalScrollBar()->sizeHint().width());

    m_count->SetUp(std::clamp(int(m_morido.layerCount), 0, kMaxMoridoLayers), "%2d", 0, kMaxMoridoLayers,
                   QStringLiteral(" "));
    LoadFields(this, morido::Fields(), m_morido, UnitSI());
    m_type->setCurrentIndex(std::clamp(int(m_morido.moridoType), 0, morido::kTypeCount - 1));
    // A stored value other than 1 is shown as 計算しない.
    m_timeCalc->setCurrentIndex(m_morido.timeCalc == 1 ? 1 : 0);
    {
        // With signals blocked, showing the stored setting does not count as a change by the user.
        // A settingMode other than 1 means free.
        const QSignalBlocker b1(m_fixed);
        const QSignalBlocker b2(m_free);
        (m_morido.settingMode == 1 ? m_fixed : m_free)->setChecked(true);
    }
    m_type->setEnabled(Fixed());
    // The starting point for later comparisons, taken once the stored type and setting are shown.
    m_shownType = m_type->currentIndex();
    m_shownFixed = Fixed();
    if (auto* offset = binding::NumEdit(this, morido::IDC_OFFSET))
        offset->SetHelpText(QStringLiteral("盛土基準点から左側に函体がある場合は＋、右の場合は－で入力してください。"));

    NumberedRows::Config c;
    c.grid = m_grid;
    c.count = m_count;
    c.max = kMaxMoridoLayers;
    c.firstRow = kEmbankmentFirstRow;
    c.numberCol = 0;
    c.firstCol = 1;
    c.colCount = 4;
    c.fill = [this](int r, int i) {
        MoridoLayer& l = m_morido.layer[i];
        m_grid->SetCellType(1, r, kEdit, 0);
        m_grid->SetCellDoubleFmt(1, r, l.unitWeight, QStringLiteral("+5.2f"), 2);
        // List position and flag run opposite ways: flag 1 is する at position 0, other values are
        // しない at 1. The store callback turns this back, and a cell without a choice gives 0.
        m_grid->SetListCell(2, r, l.chinkaFlag == 1 ? 0 : 1, 1, kList, 1);
        m_grid->SetCellType(3, r, kEdit, 0);
        m_grid->SetCellTextFmt(3, r, gridcols::BufferToCell(l.layerName), QStringLiteral("20s"), 0);
        m_grid->SetCellType(4, r, kClick, 0);
        m_grid->SetCellTextAlign(4, r, QStringLiteral("設定"), 1);
    };
    c.store = [this](int r, int i) {
        MoridoLayer& l = m_morido.layer[i];
        l.unitWeight = gridcols::ShownNumber(*m_grid, 1, r);
        l.chinkaFlag = m_grid->GetListIndex(2, r) == 0 ? 1 : 0;
        gridcols::CellToBuffer(m_grid->CellText(3, r), l.layerName);
    };
    // The dialog has no buttons to insert, delete or move layers, so there is nothing to exchange
    // or clear.
    c.swap = [](int, int) {};
    c.clear = [](int) {};
    // Leaves layerCount alone; StoreGrid updates it when the figure or another step asks for the
    // grid.
    c.changed = [this] { m_figure->Redraw(); };
    m_rows = new NumberedRows(c, this);
    m_rows->Refill();
    m_figure->Follow(m_grid, nullptr, nullptr, [this] { StoreGrid(); });
    ShowTypePicture();
    FitToContents();
    return true;
}

// Writes everything but the bound fields and the time option, which ReadControls adds. Does
// nothing before the row handling exists.
void CDlg_Morido::StoreGrid()
{
    if (!m_rows)
        return;
    m_rows->StoreAll();
    m_morido.layerCount = m_rows->Count();
    m_morido.settingMode = Fixed() ? 1 : 0;
    m_morido.moridoType = m_type->currentIndex();
}

void CDlg_Morido::ShowTypePicture()
{
    m_picture->LoadPicture(QStringLiteral("META"), TypePicture(m_type->currentIndex(), Fixed()));
}

// Shows a count that a reset has put into the record. The layers must already be in m_morido, as
// Refill fills the rows from there.
void CDlg_Morido::SetCount(int n)
{
    const QSignalBlocker block(m_count);
    m_count->SetInt(n);
    m_rows->Refill();
}

// Only a real change of the setting or the type resets the shapes: choosing the one already shown
// again keeps them.
void CDlg_Morido::OnModeChanged()
{
    if (!m_rows || Fixed() == m_shownFixed)
        return;
    // Updated before the work starts, so a second call for the same setting, for instance while
    // the message is open, returns at once.
    m_shownFixed = Fixed();
    m_shownType = m_type->currentIndex();
    // Saves names and unit weights before the refill, and puts the new setting and type into the
    // record.
    StoreGrid();
    m_type->setEnabled(Fixed());
    ShowTypePicture();
    // The message announces the reset and offers no choice; without shapes the reset runs
    // silently. The fixed reset can change the number of layers, so the count is set again, while
    // the free branch just refills the rows.
    if (Fixed()) {
        if (morido::HasShapes(m_morido))
            msg::Show("盛土座標データを全て初期化します。");
        morido::ResetFixedShapes(m_morido, m_type->currentIndex());
        SetCount(m_morido.layerCount);
    } else {
        if (morido::HasShapes(m_morido))
            msg::Show("盛土データを全て初期化します。");
        morido::ResetFreeShapes(m_morido);
        m_rows->Refill();
    }
    m_figure->Redraw();
}

// Applies to the fixed setting, as the type box is disabled in the free one. The order matches
// OnModeChanged: store the grid, reset the shapes, then show count and rows.
void CDlg_Morido::OnSelChangeType()
{
    if (!m_rows || m_type->currentIndex() == m_shownType)
        return;
    m_shownType = m_type->currentIndex();
    StoreGrid();
    ShowTypePicture();
    if (morido::HasShapes(m_morido))
        msg::Show("盛土座標データを全て初期化します。");
    morido::ResetFixedShapes(m_morido, m_type->currentIndex());
    SetCount(m_morido.layerCount);
    m_figure->Redraw();
}

// Returns true if the sub dialog was accepted, and false for a row beyond the count, a missing
// base layer or a cancelled dialog.
bool CDlg_Morido::OnShapeCell(int i)
{
    if (!m_rows || i < 0 || i >= m_rows->Count())
        return false;
    // The sub dialog gets a copy of the whole layer, and accepting it puts the whole layer back.
    // Typing not stored by now would be lost in the refill.
    StoreGrid();
    const int type = m_type->currentIndex();
    const bool fixed = Fixed();
    // Some layers of a fixed type build on the first one, so their shape cannot be set while layer
    // 0 has none.
    if (fixed && morido::DependsOnFirst(type, i) && !morido::IsShapeSet(m_morido.layer[0])) {
        msg::Show(morido::BaseLayerMissing(type));
        return false;
    }
    // These buttons are disabled while the sub dialog is open. Code between here and the loop that
    // enables them must not return early, or they would stay disabled.
    const int buttons[] = {1, 2, 1000, 1001};
    for (int id : buttons)
        if (QPushButton* b = Button(id))
            b->setEnabled(false);
    // If runSubDialog is set it takes the place of exec, and its result is judged the same way.
    auto run = [this](QDialog& d) { return runSubDialog ? runSubDialog(d) : d.exec(); };
    bool ok = false;
    if (fixed) {
        CDlg_Morido_Fixed dlg(this);
        dlg.m_type = type;
        dlg.m_code = morido::ShapeCode(type, i);
        dlg.m_layer = m_morido.layer[i];
        // Layers above the first get the levee shape derived from layer 0; layer 0 itself has
        // nothing to build on.
        if (i > 0)
            dlg.m_levee = morido::LeveeOf(m_morido.layer[0]);
        dlg.m_position = pos();
        ok = run(dlg) == QDialog::Accepted;
        if (ok)
            m_morido.layer[i] = dlg.m_layer;
    } else {
        CDlg_Morido_Free dlg(this);
        dlg.m_layer = m_morido.layer[i];
        dlg.m_position = pos();
        ok = run(dlg) == QDialog::Accepted;
        if (ok)
            m_morido.layer[i] = dlg.m_layer;
    }
    for (int id : buttons)
        if (QPushButton* b = Button(id))
            b->setEnabled(true);
    if (ok) {
        // In the fixed setting the other layers may depend on the first, so they are derived again
        // before rows and figure show the result.
        if (fixed && i == 0)
            morido::RederiveLayers(m_morido, type);
        m_rows->Refill();
        m_figure->Redraw();
    }
    return ok;
}

void CDlg_Morido::ReadControls()
{
    StoreFields(this, morido::Fields(), m_morido, UnitSI());
    m_morido.timeCalc = m_timeCalc->currentIndex();
    StoreGrid();
}

CheckResult CDlg_Morido::CheckInput()
{
    // Checks the typed text, since the record holds the count from m_rows. Empty text counts as 0
    // and passes; -1 or a number above the maximum fails.
    const int typed = m_count->text().trimmed().toInt();
    if (typed < 0 || typed > kMaxMoridoLayers)
        return FailAt(morido::IDC_LAYER_COUNT, "土ブロック数を範囲内で設定してください。");
    // The tolerance of 1e-4 holds as long as this object lives, which covers the check in the
    // return statement. It needs a name, as an unnamed temporary would end before the check.
    ToleranceScope wide(1e-4);
    return morido::CheckMorido(m_morido);
}

// Leads from a failed check to the shape dialog of the layer at fault. subRow counts layers from
// 0, and OnShapeCell ignores one outside the count.
void CDlg_Morido::OpenSubDialog(const CheckFailure& f)
{
    if (f.subDialog == morido::kShapeDialog)
        OnShapeCell(f.subRow);
}
