/*
 * Edits the soil layers of m_soil in a grid, together with the influence depths, the base level
 * and the consolidation curves that the layers refer to. OnInitDialog needs a filled m_soil: it
 * counts the curves, adds the grid's lists and hands NumberedRows the callbacks that move layers
 * between m_soil and the rows. From then on a list choice first saves what the affected cells show
 * and then rebuilds them, so m_soil changes while the user works. The curve tables are globals
 * shared with other code; the curve buttons change them at once, whichever way this dialog is
 * closed later, and reject() restores them in one mode. On acceptance ReadControls stores the rows
 * and fields in m_soil, and CheckInput judges the stored values.
 */
#include "main/dialogs/CDlg_Soil.h"

#include "main/dialogs/CDlg_Soil_ElogP.h"
#include "main/dialogs/CDlg_Soil_ElogP_Disp.h"
#include "main/dialogs/FieldBinding.h"
#include "main/dialogs/GridColumns.h"
#include "main/dialogs/HelpWidgets.h"
#include "main/dialogs/NumberedRows.h"
#include "main/model/CKd4App.h"
#include "main/model/CurveLibrary.h"
#include "main/model/ProgramFolder.h"
#include "main/model/Tolerance.h"
#include "main/toolkit/controls/CEnterButton.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/controls/CFormulaRadioButton.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Column widths in units of gridcols::CharUnit, in column order. They add up to 155 units, so with
// a unit of 8 pixels the grid would need 1240 and OnInitDialog would cap it.
constexpr int kWidths[soil::kColCount] = {4, 7, 7, 8, 8, 9, 6, 10, 9, 7, 10, 10, 10, 10, 10, 10, 10, 10};

// The text has one version per unit system, SI first; OnInitDialog picks it with For(si) and works
// out the header row from col.
struct SoilHeader {
    int col;
    UnitText text;
};
const SoilHeader kHeaders[] = {
    {soil::kColNo, {"No", "No"}},
    {soil::kColKind, {"種類", "種類"}},
    {soil::kColDepth, {"深度\n(m)", "深度\n(m)"}},
    {soil::kColWet, {"湿潤単重\n(kN/m^3)", "湿潤単重\n(tf/m^3)"}},
    {soil::kColSat, {"飽和単重\n(kN/m^3)", "飽和単重\n(tf/m^3)"}},
    {soil::kColEMethodS, {"変形係数\n算出法", "変形係数\n算出法"}},
    {soil::kColNS, {"Ｎ値\n", "Ｎ値\n"}},
    {soil::kColES, {"変形係数\n(kN/m^2)", "変形係数\n(tf/m^2)"}},
    {soil::kColEMethodT, {"変形係数\n算出法", "変形係数\n算出法"}},
    {soil::kColNT, {"Ｎ値\n", "Ｎ値\n"}},
    {soil::kColET, {"変形係数\n(kN/m^2)", "変形係数\n(tf/m^2)"}},
    {soil::kColMethod, {"圧密\n計算法", "圧密\n計算法"}},
    {soil::kColElogP, {"e-logP\n曲線番号", "e-logP\n曲線番号"}},
    {soil::kColLogMv, {"logMv-logP\n曲線番号", "logMv-logP\n曲線番号"}},
    {soil::kColCc, {"圧縮指数\nCc", "圧縮指数\nCc"}},
    {soil::kColQo, {"圧密先行\n荷重qo\n(kN/m^2)", "圧密先行\n荷重qo\n(tf/m^2)"}},
    {soil::kColDrainage, {"排水条件", "排水条件"}},
    {soil::kColLogCv, {"logCv-logP\n曲線番号", "logCv-logP\n曲線番号"}},
};

// Grid lists, in the order they are added (list numbers from 1).
enum : int { kListKind = 1, kListModulus, kListMethod, kListDrainage, kListElogP, kListLogMv, kListLogCv };

// Pixel height of a drop-down list showing `lines` choices.
int DropHeight(const CGridStd& g, int lines) { return lines * gridcols::RowHeight(g.font()) + 2; }

// Shown in place of a curve list while the table of that kind is empty. Such a cell is not of kind
// kList, so a layer's stored curve id is not overwritten from it.
const QString kNotRegistered = QStringLiteral("未登録");

// Blanks a cell the layer's kind or method does not use. Code that reads cells back tests for
// kEdit or kList first, or goes by the method, so a blank cell is not taken for a typed zero.
void EmptyCell(CGridStd& g, int col, int row)
{
    const QString empty;
    g.SetCellReadOnly(col, row, &empty);
}

// The curve id at the choice of a curve cell; 0 when the cell shows no curve of the table.
int CurveIdAt(const CGridStd& g, int col, int row, const CurveData (&table)[kMaxCurves], int count)
{
    // The cell may be blank or show the "not registered" text, neither of which has a choice to
    // read.
    if (g.GetCellKind(col, row) != kList)
        return 0;
    // The choice number is the index into the table, while layers keep the curve's id. With 3
    // curves, choice 2 gives table[2].curveId; -1 or 3 gives 0.
    const int k = g.GetListIndex(col, row);
    return k >= 0 && k < count ? table[k].curveId : 0;
}

// A layer is spread over parallel arrays, so a swap has to go through each of them. A per-layer
// array added to SoilData must be added here too, or its values stay behind when NumberedRows
// moves layers.
void SwapLayers(SoilData& s, int a, int b)
{
    using std::swap;
    swap(s.soilKind[a], s.soilKind[b]);
    swap(s.depth[a], s.depth[b]);
    swap(s.unitWeightWet[a], s.unitWeightWet[b]);
    swap(s.unitWeightSat[a], s.unitWeightSat[b]);
    swap(s.eMethodSokuji[a], s.eMethodSokuji[b]);
    swap(s.nSokuji[a], s.nSokuji[b]);
    swap(s.eSokuji[a], s.eSokuji[b]);
    swap(s.eMethodTate[a], s.eMethodTate[b]);
    swap(s.nTate[a], s.nTate[b]);
    swap(s.eTate[a], s.eTate[b]);
    swap(s.cc[a], s.cc[b]);
    swap(s.reservedLayerValue[a], s.reservedLayerValue[b]);
    swap(s.chinkaMethod[a], s.chinkaMethod[b]);
    swap(s.drainage[a], s.drainage[b]);
    swap(s.elogpNo[a], s.elogpNo[b]);
    swap(s.logCvNo[a], s.logCvNo[b]);
    swap(s.logMvNo[a], s.logMvNo[b]);
    swap(s.qo[a], s.qo[b]);
}

// The help text is decoded as UTF-8, so the literals passed in must be in that encoding.
HelpComboBox* NewCombo(QWidget* parent, int id, const char* help)
{
    auto* c = new HelpComboBox(parent);
    ui::setCtrlId(c, id);
    c->SetHelpText(QString::fromUtf8(help));
    return c;
}

} // namespace

// Creates and connects the controls without reading m_soil. The row buttons use m_rows, which
// OnInitDialog makes, so they must not be clicked before it has run.
CDlg_Soil::CDlg_Soil(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("地層データ"), kBackCmd, kNextCmd)
{
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("層数："), this));
    m_count = new CEnterSpin(this);
    ui::setCtrlId(m_count, soil::IDC_LAYER_COUNT);
    m_count->setFixedWidth(60);
    top->addWidget(m_count);
    auto* insert = NewEnterButton(this, soil::IDC_INSERT, "行挿入(&I)");
    auto* remove = NewEnterButton(this, soil::IDC_DELETE, "行削除(&D)");
    top->addWidget(insert);
    top->addWidget(remove);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral(
                                  "深度には現地盤面からの距離を設定します。(必ず床付け面で１層分のデータを作成する必要があります。)\n"
                                  "現地盤面と床付け面が一致する場合は１層目の深度をゼロとして設定してください。\n"
                                  "（床付け面で即時沈下・圧密沈下を検討する場合は、現時盤面と床付け面を一致させてください。）\n"
                                  " 表を右にスクロールすることで、圧密先行荷重を入力が出来ます。"),
                              this),
                   1);
    Body()->addLayout(top);

    m_grid = new CGridStd;
    // Rows for the maximum number of layers exist from the start; how many count as layers is
    // decided later by the count box through NumberedRows.
    m_grid->Create(QRect(0, 0, 800, 300), this, soil::IDC_LAYER_GRID, soil::kColCount, kFirstRow + soil::kMaxLayers, 1,
                   kFirstRow);
    Body()->addWidget(m_grid, 1);

    auto* lower = new QHBoxLayout;
    Body()->addLayout(lower);

    auto* depthBox = new QGroupBox(QStringLiteral("影響を調べなければならない深さ"), this);
    auto* dg = new QGridLayout(depthBox);
    auto* last = NewEnterButton(depthBox, soil::IDC_LAST_DEPTH, "地層最終深度とする(&Z)",
                           "地層データの最終深度を影響を及ぼす深度として設定します。");
    dg->addWidget(last, 0, 0, 1, 4);
    // The order of soil::DepthFields() matters: 0 to 2 are the influence depths and 3 is the water
    // depth. CheckInput relies on the same order when it skips the first three.
    AddFieldRow(dg, 1, QStringLiteral("即時沈下用："), soil::DepthFields()[0]);
    AddFieldRow(dg, 2, QStringLiteral("圧密沈下用："), soil::DepthFields()[1]);
    AddFieldRow(dg, 3, QStringLiteral("縦方向算出用："), soil::DepthFields()[2]);
    for (int r = 1; r <= 3; ++r)
        dg->addWidget(new QLabel(QStringLiteral("m"), depthBox), r, 3);
    dg->addWidget(new QLabel(QStringLiteral("影響深度 ≦ 最終深度"), depthBox), 4, 0, 1, 4);
    lower->addWidget(depthBox);

    auto* middle = new QVBoxLayout;
    lower->addLayout(middle);
    auto* baseBox = new QGroupBox(QStringLiteral("床付け面 (基礎地盤面の設定)"), this);
    auto* bb = new QHBoxLayout(baseBox);
    // Item k stands for layer k + 1. The list stays empty until FillFoundationList knows the
    // number of rows.
    m_foundation = NewCombo(baseBox, soil::IDC_FOUNDATION, "床付面の下面を設定する層を選択してください。");
    bb->addWidget(m_foundation);
    bb->addWidget(new QLabel(QStringLiteral("層目の下面を床付け面とする"), baseBox));
    bb->addStretch(1);
    middle->addWidget(baseBox);
    auto* epBox = new QGroupBox(QStringLiteral("間隙比eを読み取る圧密圧力pの算定法"), this);
    auto* eb = new QHBoxLayout(epBox);
    m_epMethod = NewCombo(epBox, soil::IDC_EP_METHOD, "間隙比eを読み取る圧密圧力pの算定法を選択します。");
    // The item order is the stored value: ePMethod is the item index plus 1, so the third item is
    // stored as 3.
    m_epMethod->addItem(QStringLiteral("eo: Po+qo,        e1: Po+ΔP"));
    m_epMethod->addItem(QStringLiteral("eo: Max(Po, qo),  e1: Max(Po, qo)+ΔP"));
    m_epMethod->addItem(QStringLiteral("eo: Max(Po, qo),  e1: Po+ΔP"));
    eb->addWidget(m_epMethod);
    middle->addWidget(epBox);
    auto* mvBox = new QGroupBox(QStringLiteral("Mv,Cvを読み取る圧密圧力pの算定法"), this);
    auto* mb = new QVBoxLayout(mvBox);
    auto* root = new CFormulaRadioButton(QStringLiteral("\\ROOT{(Ｐ_o＋ｑ_o)×(Ｐ_o＋ΔＰ)}"), mvBox);
    auto* half = new CFormulaRadioButton(QStringLiteral("Ｐ_o＋ｑ_o＋\\FRAC{1}{2}×(ΔＰ－ｑ_o)"), mvBox);
    for (auto [b, id] : {std::pair{root, int(soil::IDC_MVCV_ROOT)}, std::pair{half, int(soil::IDC_MVCV_HALF)}}) {
        ui::setCtrlId(b, id);
        b->SetHelpText(QStringLiteral("Mv,Cvを読み取る圧密圧力pの算定法を選択します。"));
        mb->addWidget(b);
    }
    m_mvcvRoot = root;
    m_mvcvHalf = half;
    middle->addWidget(mvBox);

    auto* right = new QVBoxLayout;
    lower->addLayout(right);
    auto* waterBox = new QGroupBox(QStringLiteral("地下水位"), this);
    auto* wg = new QGridLayout(waterBox);
    AddFieldRow(wg, 0, QStringLiteral("現地盤面からの深さ"), soil::DepthFields()[3]);
    wg->addWidget(new QLabel(QStringLiteral("m"), waterBox), 0, 3);
    right->addWidget(waterBox);
    auto* curveBox = new QGroupBox(QStringLiteral("線図データ処理"), this);
    auto* cg = new QGridLayout(curveBox);
    m_curveMode = NewCombo(curveBox, soil::IDC_CURVE_MODE,
                           "線図データを外部あるいは内部データとして扱うか選択します。外部→(全データで同一線図データ)"
                           "　内部→(各データでそれぞれ異なる線図データ)");
    // Item 0 is m_curveMode 1 (shared curves) and item 1 is m_curveMode 2 (curves kept with the
    // project data).
    m_curveMode->addItem(QStringLiteral("共通データとして共有する。"));
    m_curveMode->addItem(QStringLiteral("データ毎に設定する。"));
    cg->addWidget(m_curveMode, 0, 0, 1, 2);
    const struct {
        int setId, allId;
        const char *setText, *allText, *allHelp;
    } kCurveButtons[] = {
        {soil::IDC_ELOGP_SET, soil::IDC_ELOGP_ALL, "e-logP 設定(&E)", "全表示(&F)", "e－logP線図の全表示"},
        {soil::IDC_LOGMV_SET, soil::IDC_LOGMV_ALL, "logMv-logP 設定(&V)", "全表示(&Y)", "logMv－logP線図の全表示"},
        {soil::IDC_LOGCV_SET, soil::IDC_LOGCV_ALL, "logCv-logP 設定(&L)", "全表示(&P)", "logCv－logP線図の全表示"},
    };
    // Entry k serves curve kind k + 1, so the table above must stay in the order of the kinds. The
    // lambdas capture k by value because the loop variable is gone when a button is clicked.
    for (int k = 0; k < 3; ++k) {
        const auto& b = kCurveButtons[k];
        auto* set = NewEnterButton(curveBox, b.setId, b.setText);
        auto* all = NewEnterButton(curveBox, b.allId, b.allText, b.allHelp);
        cg->addWidget(set, k + 1, 0);
        cg->addWidget(all, k + 1, 1);
        connect(set, &QPushButton::clicked, this, [this, k] { OnCurveTable(k + 1); });
        connect(all, &QPushButton::clicked, this, [this, k] { OnAllCurves(k + 1); });
    }
    right->addWidget(curveBox);
    right->addStretch(1);

    connect(insert, &QPushButton::clicked, this, [this] { m_rows->Insert(); });
    connect(remove, &QPushButton::clicked, this, [this] { m_rows->Delete(); });
    connect(last, &QPushButton::clicked, this, &CDlg_Soil::OnLastDepth);
    // activated is emitted for a choice by the user and not for setCurrentIndex, so showing the
    // current mode in OnInitDialog neither writes the setting nor reloads the curves.
    connect(m_curveMode, &QComboBox::activated, this, &CDlg_Soil::OnCurveMode);
    connect(m_grid, &CGridStd::listSel, this, [this](int, int col, int row) { OnListChoice(col, row); });
    connect(m_grid, &CGridStd::leaveCell, this, [this](int, int col, int row) { OnLeaveCell(col, row); });
}

// Kinds run from 1 to 3 and index the array directly; another kind gives 0 rather than a read
// outside it.
int CDlg_Soil::CurveCount(int kind) const { return kind >= 1 && kind <= 3 ? m_curveCounts[kind] : 0; }

// The counts are a cache of the global tables. Whatever changes a table must call this before
// lists or cells are rebuilt, since both the choices and CurveIdAt are limited by these counts.
void CDlg_Soil::CountCurves()
{
    for (int kind = 1; kind <= 3; ++kind)
        m_curveCounts[kind] = curvelib::CurveCount(curvelib::Table(kind));
}

// The first call adds the lists and keeps the numbers the grid gives them; 0 marks a list not
// added yet, as numbers start at 1. Later calls replace the choices under the same number, so
// cells keep a valid list. The choice within each cell is not adjusted here; RefreshCurveColumn
// does that.
void CDlg_Soil::SetCurveLists()
{
    for (int kind = 1; kind <= 3; ++kind) {
        const QString choices =
            QString::fromStdString(soil::CurveChoices(curvelib::Table(kind), m_curveCounts[kind]));
        if (m_lists[kind] == 0)
            m_lists[kind] = m_grid->AddList(choices, DropHeight(*m_grid, 10));
        else
            m_grid->SetList(m_lists[kind], choices, DropHeight(*m_grid, 10));
    }
}

// The three curve tables as they were when the dialog opened, for reject() to put back.
struct CDlg_Soil::CurveTables {
    CurveData elogp[kMaxCurves];
    CurveData logMv[kMaxCurves];
    CurveData logCv[kMaxCurves];
};

// Defined here because the owning pointer to CurveTables can be destroyed only where that struct
// is complete.
CDlg_Soil::~CDlg_Soil() = default;

// The order matters: the opening state is copied before anything can change it, the curves are
// counted before their lists are made, and the lists exist before Refill creates cells that use
// them.
bool CDlg_Soil::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    // StoreRow compares each row with these copies to decide whether values the row does not show
    // may stay.
    std::copy(std::begin(m_soil.soilKind), std::end(m_soil.soilKind), m_openedKind);
    std::copy(std::begin(m_soil.chinkaMethod), std::end(m_soil.chinkaMethod), m_openedMethod);
    m_openedTables = std::make_unique<CurveTables>();
    std::copy(std::begin(g_ElogP), std::end(g_ElogP), m_openedTables->elogp);
    std::copy(std::begin(g_LogMv), std::end(g_LogMv), m_openedTables->logMv);
    std::copy(std::begin(g_LogCv), std::end(g_LogCv), m_openedTables->logCv);
    const bool si = UnitSI();
    // Decides whether the drainage and logCv columns are in use, in filling, storing and checking
    // alike.
    m_timeCalc = g_Morido.timeCalc == 1;
    CountCurves();
    m_curveMode->setCurrentIndex(theApp.m_curveMode == 1 ? 0 : 1);
    // Stored methods 1 to 3 become items 0 to 2. A value outside that range is pulled to the
    // nearest item: 0 shows the first and 5 the third.
    m_epMethod->setCurrentIndex(std::clamp(int(m_soil.ePMethod) - 1, 0, 2));
    m_count->SetUp(std::clamp(int(m_soil.layerCount), 0, soil::kMaxLayers), "%2d", 1, soil::kMaxLayers,
                   QStringLiteral(" "));

    const int unit = gridcols::CharUnit(font());
    for (int c = 0; c < soil::kColCount; ++c)
        m_grid->ChangeColWidth(c, kWidths[c] * unit);
    // These columns have no group title, so their header spans all three header rows. The six
    // modulus columns are left out because row 0 carries their two group titles.
    for (int c : {0, 1, 2, 3, 4, 11, 12, 13, 14, 15, 16, 17})
        m_grid->JoinCells(c, 0, c, 2, false);
    m_grid->JoinCells(soil::kColEMethodS, 0, soil::kColES, 0, false);
    m_grid->JoinCells(soil::kColEMethodT, 0, soil::kColET, 0, false);
    for (int c = soil::kColEMethodS; c <= soil::kColET; ++c)
        m_grid->JoinCells(c, 1, c, 2, false);
    m_grid->SetCellTextAlign(soil::kColEMethodS, 0, QStringLiteral("即時沈下・側方変位用"), 1);
    m_grid->SetCellTextAlign(soil::kColEMethodT, 0, QStringLiteral("縦方向地盤反力係数用"), 1);
    for (const SoilHeader& h : kHeaders) {
        // Modulus columns sit under a group title, so their own text goes in row 1; the others
        // start at row 0 of their joined cell.
        const int row = h.col >= soil::kColEMethodS && h.col <= soil::kColET ? 1 : 0;
        m_grid->SetCellTextAlign(h.col, row, QString::fromUtf8(h.text.For(si)), 1);
    }
    m_grid->EnableColRange(true);
    for (const soil::ColRange& r : soil::kColRanges)
        m_grid->SetColRange(r.col, r.min, r.max);
    // These four calls must stay in the order of the kList enum, because the grid numbers lists as
    // they are added. The order of the choices counts too: in this list choice 1 is stored as
    // soilKind 2.
    m_grid->AddList(QStringLiteral("砂質土\n粘性土"), DropHeight(*m_grid, 2));
    m_grid->AddList(QStringLiteral("直接入力\nＮ値推定"), DropHeight(*m_grid, 2));
    // Here the choice index is itself the stored chinkaMethod, 0 to 3, with no offset.
    m_grid->AddList(QStringLiteral("無し\nΔｅ法\nＭｖ法\nＣｃ法"), DropHeight(*m_grid, 4));
    m_grid->AddList(QStringLiteral("両面\n片面"), DropHeight(*m_grid, 2));
    SetCurveLists();

    // In the callbacks r is a grid row and i a layer index, with layer 0 in row kFirstRow. The
    // number column is left out of the range given by firstCol and colCount.
    NumberedRows::Config c;
    c.grid = m_grid;
    c.count = m_count;
    c.max = soil::kMaxLayers;
    c.firstRow = kFirstRow;
    c.numberCol = soil::kColNo;
    c.firstCol = soil::kColKind;
    c.colCount = soil::kColCount - 1;
    c.fill = [this](int r, int i) { FillRow(r, i); };
    c.store = [this](int r, int i) { StoreRow(r, i); };
    c.swap = [this](int a, int b) { SwapLayers(m_soil, a, b); };
    c.clear = [this](int i) { soil::NewLayer(m_soil, i, UnitSI()); };
    m_rows = new NumberedRows(c, this);
    // From here on ShownRows() gives the real number of rows, which the base level list below
    // depends on.
    m_rows->Refill();
    connect(m_count, &QLineEdit::textChanged, this, [this] { FillFoundationList(); });

    if (QPushButton* next = Button(ui::IDNEXT))
        next->setEnabled(g_Kihon.culvertType != 0);
    // Passes the unit system along, as the depth fields are loaded and later stored with the same
    // flag.
    LoadFields(this, soil::DepthFields(), m_soil, si);
    (m_soil.mvCvPMethod == 1 ? m_mvcvRoot : m_mvcvHalf)->setChecked(true);

    // The data holds the base level as a depth, not as a layer number, so the layer is found by
    // comparing depths within a tolerance and the first match wins. With depths 0, 3.5 and 8 and a
    // base level of 3.5, index 1 is picked and the box shows 2. Without a match the first layer is
    // shown.
    FillFoundationList();
    const int shown = ShownRows();
    int pick = shown > 0 ? 0 : -1;
    for (int i = 0; i < shown; ++i)
        if (IsEqualTol(m_soil.depth[i], m_soil.foundationDepth)) {
            pick = i;
            break;
        }
    m_foundation->setCurrentIndex(pick);
    // The choice and its depth are kept so that ReadControls can recognise an untouched choice. A
    // stored base level that matches no layer is then not replaced merely because the box had to
    // show something.
    m_foundationShown = pick;
    m_foundationShownDepth = pick >= 0 ? m_soil.depth[pick] : 0.0;

    gridcols::FitSize(*m_grid, kFirstRow + 12);
    // The right-hand columns are reached by scrolling, as the dialog's note says.
    const int maxWidth = 1180;
    // The height grows by the scroll bar's, so that the bar does not cover the last visible row.
    if (m_grid->width() > maxWidth)
        m_grid->setFixedSize(maxWidth, m_grid->height() + m_grid->horizontalScrollBar()->sizeHint().height());
    FitToContents();
    return true;
}

// Gives 0 until OnInitDialog has made m_rows, so handlers that fire earlier find no rows to work
// on.
int CDlg_Soil::ShownRows() const { return m_rows ? m_rows->Count() : 0; }

// Keeps the chosen layer number, not its depth, when the number of rows changes. Going from 5 rows
// to 3, index 1 stays chosen, while index 4 no longer exists and falls back to 0; with no rows the
// choice is -1.
void CDlg_Soil::FillFoundationList()
{
    const int n = ShownRows();
    if (m_foundation->count() == n)
        return;
    const int old = m_foundation->currentIndex();
    // Clearing and refilling would otherwise signal passing index changes that the user did not
    // make.
    const QSignalBlocker block(m_foundation);
    m_foundation->clear();
    for (int i = 1; i <= n; ++i)
        m_foundation->addItem(QString::fromStdString(text::FormatC("%2d", i)));
    m_foundation->setCurrentIndex(old >= 0 && old < n ? old : (n > 0 ? 0 : -1));
}

// NumberedRows calls this to show layer i in row r. It may also write to m_soil, since a slot not
// used before gets its default values first.
void CDlg_Soil::FillRow(int r, int i)
{
    const bool si = UnitSI();
    if (soil::IsNewSlot(m_soil, i))
        soil::NewLayer(m_soil, i, si);
    m_grid->SetListCell(soil::kColKind, r, m_soil.soilKind[i] == 2 ? 1 : 0, kListKind, kList, 1);
    m_grid->SetCellType(soil::kColDepth, r, kEdit, 0);
    m_grid->SetCellDoubleFmt(soil::kColDepth, r, m_soil.depth[i], QStringLiteral("+7.3f"), 2);
    m_grid->SetCellType(soil::kColWet, r, kEdit, 0);
    m_grid->SetCellDoubleFmt(soil::kColWet, r, m_soil.unitWeightWet[i], QStringLiteral("+5.2f"), 2);
    m_grid->SetCellType(soil::kColSat, r, kEdit, 0);
    m_grid->SetCellDoubleFmt(soil::kColSat, r, m_soil.unitWeightSat[i], QStringLiteral("+5.2f"), 2);
    FillModulus(r, i, false);
    FillModulus(r, i, true);
    FillConsolidation(r, i);
}

// Fills one of the two modulus groups, each made of three neighbouring columns: method, N value,
// modulus. The columns must stay next to each other, as the cells are addressed by listCol + 1 and
// listCol + 2.
void CDlg_Soil::FillModulus(int r, int i, bool tate)
{
    const int listCol = tate ? soil::kColEMethodT : soil::kColEMethodS;
    const int method = tate ? m_soil.eMethodTate[i] : m_soil.eMethodSokuji[i];
    const int n = tate ? m_soil.nTate[i] : m_soil.nSokuji[i];
    const double e = tate ? m_soil.eTate[i] : m_soil.eSokuji[i];
    m_grid->SetListCell(listCol, r, method == 2 ? 1 : 0, kListModulus, kList, 1);
    if (method == 2) {
        m_grid->SetCellType(listCol + 1, r, kEdit, 0);
        m_grid->SetCellTextFmt(listCol + 1, r, QString::number(n), QStringLiteral("+2.0f"), 2);
        // Only shown here, not stored; StoreRow works the estimate out again from the N value.
        const double estimate = tate ? soil::ETateFromN(n, UnitSI()) : soil::ESokujiFromN(n, UnitSI());
        m_grid->SetCellReadOnlyDouble(listCol + 2, r, estimate, QStringLiteral("+8.2f"), 2);
    } else {
        // With direct input the N value has no meaning for the result, so its cell is blanked
        // while the stored number stays in m_soil.
        EmptyCell(*m_grid, listCol + 1, r);
        m_grid->SetCellType(listCol + 2, r, kEdit, 0);
        m_grid->SetCellDoubleFmt(listCol + 2, r, e, QStringLiteral("+8.2f"), 2);
    }
}

// A layer that is not soilKind 2 has no consolidation input. Its cells are blanked as one run of
// columns, so kColMethod to kColLogCv must stay contiguous. The stored values are left alone and
// can reappear if the kind is switched back.
void CDlg_Soil::FillConsolidation(int r, int i)
{
    if (m_soil.soilKind[i] != 2) {
        for (int c = soil::kColMethod; c <= soil::kColLogCv; ++c)
            EmptyCell(*m_grid, c, r);
        return;
    }
    // The method is used as a choice index of a four-item list, so a stored value outside 0 to 3
    // must not reach it.
    const int method = std::clamp(int(m_soil.chinkaMethod[i]), 0, 3);
    m_grid->SetListCell(soil::kColMethod, r, method, kListMethod, kList, 1);
    FillMethodCells(r, i, method);
}

// Turns the stored curve id into a choice of the current list, the reverse of CurveIdAt. The count
// and the list must already match the table, so CountCurves and SetCurveLists come first.
void CDlg_Soil::CurveCell(int col, int r, int kind, int id)
{
    const int count = m_curveCounts[kind];
    if (count == 0) {
        m_grid->SetCellReadOnly(col, r, &kNotRegistered);
        m_grid->SetCellAlign(col, r, 1);
        return;
    }
    m_grid->SetListCell(col, r, soil::CurveChoiceOf(curvelib::Table(kind), count, id), m_lists[kind], kList, 1);
}

// Sets up or blanks every column that depends on the method, so nothing from the previous method
// stays behind. Values come from m_soil, so input still in the cells must be saved with
// KeepConsolidationCells before this runs.
void CDlg_Soil::FillMethodCells(int r, int i, int method)
{
    if (soil::UsesElogP(method))
        CurveCell(soil::kColElogP, r, curvelib::kElogP, m_soil.elogpNo[i]);
    else
        EmptyCell(*m_grid, soil::kColElogP, r);
    if (soil::UsesLogMv(method))
        CurveCell(soil::kColLogMv, r, curvelib::kLogMv, m_soil.logMvNo[i]);
    else
        EmptyCell(*m_grid, soil::kColLogMv, r);
    if (soil::UsesCc(method)) {
        m_grid->SetCellType(soil::kColCc, r, kEdit, 0);
        m_grid->SetCellDoubleFmt(soil::kColCc, r, m_soil.cc[i], QStringLiteral("+6.4f"), 2);
    } else {
        EmptyCell(*m_grid, soil::kColCc, r);
    }
    if (soil::UsesQo(method)) {
        m_grid->SetCellType(soil::kColQo, r, kEdit, 0);
        m_grid->SetCellDoubleFmt(soil::kColQo, r, m_soil.qo[i], QStringLiteral("+8.3f"), 2);
    } else {
        EmptyCell(*m_grid, soil::kColQo, r);
    }
    if (soil::UsesTimeColumns(method, m_timeCalc)) {
        m_grid->SetListCell(soil::kColDrainage, r, m_soil.drainage[i] == 2 ? 1 : 0, kListDrainage, kList, 1);
        CurveCell(soil::kColLogCv, r, curvelib::kLogCv, m_soil.logCvNo[i]);
    } else {
        EmptyCell(*m_grid, soil::kColDrainage, r);
        EmptyCell(*m_grid, soil::kColLogCv, r);
    }
}

// The reverse of FillRow, called through NumberedRows. Cells that the current kind and methods do
// not use are not read, because a blank would replace a stored value.
void CDlg_Soil::StoreRow(int r, int i)
{
    const bool si = UnitSI();
    SoilData& s = m_soil;
    // The values a row does not show stay as stored while its layer has the kind and method it had
    // when the dialog opened; a layer of another kind or method drops those it no longer uses.
    const int kind = m_grid->GetListIndex(soil::kColKind, r) == 1 ? 2 : 1;
    // A list index below 0 means no choice and is taken as method 0. Another kind of layer also
    // counts as method 0, whatever its blank cell holds.
    const int method = kind == 2 ? std::max(0, m_grid->GetListIndex(soil::kColMethod, r)) : 0;
    // For a layer that opened as another kind the opened method counts as 0, so an unchanged one
    // is left alone even if a method is stored with it. If a layer opened with method 3 now shows
    // 1, its curve ids go to 0 and its drainage to 1, and the code below then reads back what the
    // row shows.
    if (kind != m_openedKind[i] || method != (m_openedKind[i] == 2 ? m_openedMethod[i] : 0)) {
        s.chinkaMethod[i] = 0;
        s.drainage[i] = 1;
        s.elogpNo[i] = s.logMvNo[i] = s.logCvNo[i] = 0;
    }
    s.soilKind[i] = kind;
    s.depth[i] = gridcols::ShownNumber(*m_grid, soil::kColDepth, r);
    s.unitWeightWet[i] = gridcols::ShownNumber(*m_grid, soil::kColWet, r);
    s.unitWeightSat[i] = gridcols::ShownNumber(*m_grid, soil::kColSat, r);
    s.eMethodSokuji[i] = m_grid->GetListIndex(soil::kColEMethodS, r) == 1 ? 2 : 1;
    if (s.eMethodSokuji[i] == 1) {
        s.eSokuji[i] = gridcols::ShownNumber(*m_grid, soil::kColES, r);
    } else {
        // The N value is cut to a whole number, so 12.7 is stored as 12. The modulus is computed
        // from it rather than read from its cell, which shows just two decimals.
        s.nSokuji[i] = std::int32_t(std::trunc(gridcols::ShownNumber(*m_grid, soil::kColNS, r)));
        s.eSokuji[i] = soil::ESokujiFromN(s.nSokuji[i], si);
    }
    s.eMethodTate[i] = m_grid->GetListIndex(soil::kColEMethodT, r) == 1 ? 2 : 1;
    if (s.eMethodTate[i] == 1) {
        s.eTate[i] = gridcols::ShownNumber(*m_grid, soil::kColET, r);
    } else {
        s.nTate[i] = std::int32_t(std::trunc(gridcols::ShownNumber(*m_grid, soil::kColNT, r)));
        s.eTate[i] = soil::ETateFromN(s.nTate[i], si);
    }
    // The consolidation cells of this row are blank, so there is nothing further to read.
    if (s.soilKind[i] != 2)
        return;
    s.chinkaMethod[i] = std::max(0, m_grid->GetListIndex(soil::kColMethod, r));
    if (s.chinkaMethod[i] == 0)
        return;
    // While no curve is registered the cell holds plain text, and the id stays as it is instead of
    // being set to 0.
    if (m_grid->GetCellKind(soil::kColElogP, r) == kList)
        s.elogpNo[i] = CurveIdAt(*m_grid, soil::kColElogP, r, g_ElogP, m_curveCounts[curvelib::kElogP]);
    if (m_grid->GetCellKind(soil::kColLogMv, r) == kList)
        s.logMvNo[i] = CurveIdAt(*m_grid, soil::kColLogMv, r, g_LogMv, m_curveCounts[curvelib::kLogMv]);
    if (s.chinkaMethod[i] == 3)
        s.cc[i] = gridcols::ShownNumber(*m_grid, soil::kColCc, r);
    s.qo[i] = gridcols::ShownNumber(*m_grid, soil::kColQo, r);
    // Choices 0 and 1 are stored as 1 and 2. Without the time calculation these columns are blank,
    // so drainage and logCvNo are not touched.
    if (m_timeCalc) {
        s.drainage[i] = std::max(0, m_grid->GetListIndex(soil::kColDrainage, r)) + 1;
        if (m_grid->GetCellKind(soil::kColLogCv, r) == kList)
            s.logCvNo[i] = CurveIdAt(*m_grid, soil::kColLogCv, r, g_LogCv, m_curveCounts[curvelib::kLogCv]);
    }
}

// Saves the consolidation input of a row into m_soil before its cells are rebuilt. It goes by the
// kind of each cell and not by the chosen method, because when a list choice arrives the method
// cell already shows the new method while the other cells still belong to the old one. Unlike
// StoreRow it resets nothing.
void CDlg_Soil::KeepConsolidationCells(int r, int i)
{
    SoilData& s = m_soil;
    const struct {
        int col, kind;
        std::int32_t* id;
    } curves[] = {{soil::kColElogP, curvelib::kElogP, &s.elogpNo[i]},
                  {soil::kColLogMv, curvelib::kLogMv, &s.logMvNo[i]},
                  {soil::kColLogCv, curvelib::kLogCv, &s.logCvNo[i]}};
    // The ids are looked up through the current table and count, so this must run before either of
    // them changes.
    for (const auto& c : curves)
        if (m_grid->GetCellKind(c.col, r) == kList)
            *c.id = CurveIdAt(*m_grid, c.col, r, curvelib::Table(c.kind), m_curveCounts[c.kind]);
    if (m_grid->GetCellKind(soil::kColCc, r) == kEdit)
        s.cc[i] = gridcols::ShownNumber(*m_grid, soil::kColCc, r);
    if (m_grid->GetCellKind(soil::kColQo, r) == kEdit)
        s.qo[i] = gridcols::ShownNumber(*m_grid, soil::kColQo, r);
    if (m_grid->GetCellKind(soil::kColDrainage, r) == kList)
        s.drainage[i] = std::max(0, m_grid->GetListIndex(soil::kColDrainage, r)) + 1;
}

// Reacts to a choice in a list cell. The order in each case is to save the shown cells, then take
// over the new choice, then rebuild, since rebuilding reads m_soil and would otherwise lose what
// was typed.
void CDlg_Soil::OnListChoice(int col, int row)
{
    const int i = row - kFirstRow;
    if (!m_rows || i < 0 || i >= ShownRows())
        return;
    switch (col) {
    case soil::kColKind:
        KeepConsolidationCells(row, i);
        m_soil.soilKind[i] = m_grid->GetListIndex(soil::kColKind, row) == 1 ? 2 : 1;
        // A layer that becomes soilKind 2 without a method gets method 1; one that still has a
        // method stored keeps it and shows it again.
        if (m_soil.soilKind[i] == 2 && m_soil.chinkaMethod[i] == 0)
            m_soil.chinkaMethod[i] = 1;
        FillConsolidation(row, i);
        break;
    case soil::kColEMethodS:
    case soil::kColEMethodT: {
        const bool tate = col == soil::kColEMethodT;
        // What the group's cells hold now, so switching back shows it again.
        if (m_grid->GetCellKind(col + 1, row) == kEdit)
            (tate ? m_soil.nTate : m_soil.nSokuji)[i] =
                std::int32_t(std::trunc(gridcols::ShownNumber(*m_grid, col + 1, row)));
        // With an estimated modulus this cell is read-only and is skipped, so the estimate does
        // not replace the directly entered value kept in m_soil.
        if (m_grid->GetCellKind(col + 2, row) == kEdit)
            (tate ? m_soil.eTate : m_soil.eSokuji)[i] = gridcols::ShownNumber(*m_grid, col + 2, row);
        (tate ? m_soil.eMethodTate : m_soil.eMethodSokuji)[i] = m_grid->GetListIndex(col, row) == 1 ? 2 : 1;
        FillModulus(row, i, tate);
        break;
    }
    case soil::kColMethod:
        KeepConsolidationCells(row, i);
        m_soil.chinkaMethod[i] = std::max(0, m_grid->GetListIndex(soil::kColMethod, row));
        FillMethodCells(row, i, m_soil.chinkaMethod[i]);
        break;
    default:
        break;
    }
}

// Refreshes the estimate beside an N value when the cell is left. Just the display changes; the
// number reaches m_soil on the next store or method change.
void CDlg_Soil::OnLeaveCell(int col, int row)
{
    const int i = row - kFirstRow;
    if (i < 0 || i >= ShownRows() || (col != soil::kColNS && col != soil::kColNT))
        return;
    // With direct input the N cell is blank and the modulus beside it is the user's own, which
    // must not be overwritten.
    if (m_grid->GetCellKind(col, row) != kEdit)
        return;
    // Cut to a whole number just as StoreRow does, so the estimate shown belongs to the value that
    // will be stored.
    const int n = int(std::trunc(gridcols::ShownNumber(*m_grid, col, row)));
    const double e = col == soil::kColNS ? soil::ESokujiFromN(n, UnitSI()) : soil::ETateFromN(n, UnitSI());
    m_grid->SetCellReadOnlyDouble(col + 1, row, e, QStringLiteral("+8.2f"), 2);
}

// Rebuilds one curve column after its table has changed. The ids come from m_soil, so the callers
// run KeepConsolidationCells on the rows while the old table is still in place; afterwards the old
// choices could point at other curves.
void CDlg_Soil::RefreshCurveColumn(int kind)
{
    const int col = kind == curvelib::kElogP   ? soil::kColElogP
                    : kind == curvelib::kLogMv ? soil::kColLogMv
                                               : soil::kColLogCv;
    for (int i = 0; i < ShownRows(); ++i) {
        const int r = kFirstRow + i;
        // Choice 1 is soilKind 2; the curve cells of other rows are blank and must stay so.
        if (m_grid->GetListIndex(soil::kColKind, r) != 1)
            continue;
        const int method = std::max(0, m_grid->GetListIndex(soil::kColMethod, r));
        const bool uses = kind == curvelib::kElogP   ? soil::UsesElogP(method)
                          : kind == curvelib::kLogMv ? soil::UsesLogMv(method)
                                                     : soil::UsesTimeColumns(method, m_timeCalc);
        if (!uses)
            continue;
        const int id = kind == curvelib::kElogP   ? m_soil.elogpNo[i]
                       : kind == curvelib::kLogMv ? m_soil.logMvNo[i]
                                                  : m_soil.logCvNo[i];
        CurveCell(col, r, kind, id);
    }
}

// Both sub-dialogs opened here go through this, so a runSubDialog function, when set, stands in
// for exec() and its return value is taken as the dialog's result.
int CDlg_Soil::RunSub(QDialog& d) { return runSubDialog ? runSubDialog(d) : d.exec(); }

// Lets the user edit one curve table, then replaces the global table, writes it and updates the
// grid if the choices may have moved. The sub-dialog works on a copy, so cancelling it changes no
// curve.
void CDlg_Soil::OnCurveTable(int kind)
{
    if (kind < 1 || kind > 3)
        return;
    // The curves chosen in the grid, so the rebuilt cells show them again.
    for (int i = 0; i < ShownRows(); ++i)
        KeepConsolidationCells(kFirstRow + i, i);
    CurveData (&table)[kMaxCurves] = curvelib::Table(kind);
    const int before = m_curveCounts[kind];
    CDlg_Soil_ElogP dlg(this);
    dlg.m_kind = kind;
    dlg.m_count = before;
    // An edit that a write did not take is shown as such, and written at OK though unchanged.
    const bool unwritten = theApp.m_curveMode != 2 && curvelib::Unwritten(table);
    dlg.m_unwritten = unwritten;
    std::copy(std::begin(table), std::end(table), dlg.m_table);
    if (RunSub(dlg) != QDialog::Accepted)
        return;
    // The e-logP table has a comparison of its own; the two logarithmic kinds share the other one.
    const bool changed = (kind == curvelib::kElogP ? theApp.IsCurveTableChanged(dlg.m_table, table)
                                                   : theApp.IsLogCurveTableChanged(dlg.m_table, table)) != 0;
    const int n = std::clamp(dlg.m_count, 0, kMaxCurves);
    // Accepting without a change writes nothing, unless an earlier edit is still waiting to be
    // written.
    if (!changed && n == before && !unwritten)
        return;
    // Noted before the table is overwritten, to tell afterwards whether a curve id has moved to
    // another slot.
    int oldIds[kMaxCurves];
    for (int i = 0; i < kMaxCurves; ++i)
        oldIds[i] = table[i].curveId;
    // All slots are reset first, so a shorter table leaves no old curves behind: going from 5
    // curves to 3, slots 3 and 4 hold the default curve.
    for (CurveData& c : table)
        c = DefaultCurve();
    std::copy(dlg.m_table, dlg.m_table + n, table);
    std::string error, note;
    // The writers are given just the number of curves, so the new curves must already be in the
    // global table.
    const bool written = kind == curvelib::kElogP   ? WriteElogPFile(n, &error, &note)
                         : kind == curvelib::kLogMv ? WriteLogMvFile(n, &error, &note)
                                                    : WriteLogCvFile(n, &error, &note);
    // The write may have taken in another program's curves, or put back the file's.
    CountCurves();
    if (!written)
        msg::Show("線図データファイルに書き込めませんでした。\n" +
                      MakeProgramFilePath(curvelib::FileName(kind, UnitSI())) + "\n" + error +
                      (curvelib::Unwritten(table) ? "\n\n変更は、書き込まれていないものとして画面に残しています。線図の一覧の "
                                                    "設定(O) で、もう一度書き込みます。"
                                                  : ""),
                  {}, msg::Buttons::Ok, msg::Icon::Warning);
    else if (!note.empty())
        msg::Show(note, {}, msg::Buttons::Ok, msg::Icon::Information);
    // The grid needs rebuilding if the count differs, the write failed or reported something, or
    // some slot now has another id. Replacing id 4 by 7 in a slot counts even though the number of
    // curves is the same; new points under unchanged ids do not.
    bool idsMoved = m_curveCounts[kind] != before || !written || !note.empty();
    for (int i = 0; i < kMaxCurves && !idsMoved; ++i)
        idsMoved = table[i].curveId != oldIds[i];
    if (!idsMoved)
        return;
    // The lists come first, because RefreshCurveColumn sets choices that have to exist in them.
    SetCurveLists();
    RefreshCurveColumn(kind);
}

// Shows all curves of a kind. The display dialog gets a copy of the registered curves and its
// result is ignored, so nothing flows back.
void CDlg_Soil::OnAllCurves(int kind)
{
    if (kind < 1 || kind > 3)
        return;
    if (m_curveCounts[kind] == 0) {
        msg::Show(curverule::NoCurveMessage(kind));
        return;
    }
    CDlg_Soil_ElogP_Disp dlg(this);
    dlg.m_mode = 1;
    dlg.m_kind = kind;
    dlg.m_count = m_curveCounts[kind];
    const CurveData (&table)[kMaxCurves] = curvelib::Table(kind);
    std::copy(table, table + dlg.m_count, dlg.m_table);
    RunSub(dlg);
}

// Takes effect at once and is saved as a program setting, so cancelling the dialog does not undo
// the switch.
void CDlg_Soil::OnCurveMode(int index)
{
    const int k = index == 0 ? 0 : 1;
    QSettings settings(QStringLiteral("Vantor"), QCoreApplication::applicationName());
    settings.setValue(QStringLiteral("mode/logpfile"), k);
    theApp.m_curveMode = k + 1;
    // Switching to per-project curves loads nothing: the curves now in memory become the starting
    // point for the project's own.
    if (k != 0)
        return;
    // The choices must be turned into ids while the tables still match the lists; LoadCurveLibrary
    // may give the slots other curves.
    for (int i = 0; i < ShownRows(); ++i)
        KeepConsolidationCells(kFirstRow + i, i);
    theApp.LoadCurveLibrary();
    // Counts, then lists, then cells: each step uses the result of the one before.
    CountCurves();
    SetCurveLists();
    for (int kind = 1; kind <= 3; ++kind)
        RefreshCurveColumn(kind);
}

// Curves kept in the project are project data: Cancel leaves them as they were. Shared library
// curves were written to their files at once and stay.
void CDlg_Soil::reject()
{
    // The mode at the moment of cancelling decides, not the one at opening. The pointer is empty
    // if the dialog is rejected before OnInitDialog has made the copies.
    if (m_openedTables && theApp.m_curveMode == 2) {
        std::copy(std::begin(m_openedTables->elogp), std::end(m_openedTables->elogp), g_ElogP);
        std::copy(std::begin(m_openedTables->logMv), std::end(m_openedTables->logMv), g_LogMv);
        std::copy(std::begin(m_openedTables->logCv), std::end(m_openedTables->logCv), g_LogCv);
    }
    CRecordDlg::reject();
}

// Copies the depth of the last shown layer into the three influence depth boxes. It reads the grid
// and not m_soil, so a depth not stored yet counts; with 4 layers it is row kFirstRow + 3. The
// water depth stays as it is.
void CDlg_Soil::OnLastDepth()
{
    const int n = ShownRows();
    if (n < 1) {
        msg::Show("地層データを設定してください。");
        return;
    }
    const double depth = gridcols::ShownNumber(*m_grid, soil::kColDepth, kFirstRow + n - 1);
    for (int id : {soil::IDC_DEPTH_SOKUJI, soil::IDC_DEPTH_CHINKA, soil::IDC_DEPTH_TATE})
        if (CEnterNum* e = binding::NumEdit(this, id))
            e->SetDouble(depth);
}

// Brings m_soil up to date with the controls. The rows must be stored before the base level is
// worked out, because that is a depth taken from a layer.
void CDlg_Soil::ReadControls()
{
    const int foundation = m_foundation->currentIndex();
    m_soil.ePMethod = m_epMethod->currentIndex() + 1;
    m_soil.layerCount = m_count->text().trimmed().toInt();
    // An empty or unreadable count gives 0. The smallest of the three limits keeps the base level
    // from being taken from a layer that is not shown.
    const int rows = std::min({int(m_soil.layerCount), soil::kMaxLayers, ShownRows()});
    m_rows->StoreAll();
    // The choice counts as untouched if the same layer is chosen and its depth is still the one
    // seen at opening. If layer 2 was the base at 3.5 and its depth is edited to 4.0, this is
    // false and the base level follows to 4.0.
    const bool foundationAsShown = foundation == m_foundationShown &&
                                   (foundation < 0 || (foundation < rows && m_soil.depth[foundation] == m_foundationShownDepth));
    // With no valid layer chosen the base level becomes 0.
    if (!foundationAsShown)
        m_soil.foundationDepth = foundation >= 0 && foundation < rows ? m_soil.depth[foundation] : 0.0;
    StoreFields(this, soil::DepthFields(), m_soil, UnitSI());
    m_soil.mvCvPMethod = m_mvcvRoot->isChecked() ? 1 : 2;
}

// Runs on the values ReadControls has stored and returns the first failure found. The curve counts
// are passed in the order of the kinds, 1 to 3.
CheckResult CDlg_Soil::CheckInput()
{
    soil::CurveCounts counts{m_curveCounts[1], m_curveCounts[2], m_curveCounts[3]};
    if (auto f = CheckSoil(m_soil, counts, m_timeCalc))
        return f;
    // The influence depths are checked against the layers above; the water depth only by its range.
    return CheckRanges(soil::DepthFields().subspan(3), m_soil, UnitSI());
}
