/*
 * Shows the embankment layers in a grid where each filled row carries a use-or-not choice, beside
 * a figure of the embankment and a list for how α is set. The caller fills m_morido and
 * m_alphaMode before the dialog opens; OnInitDialog copies them into the controls, and
 * ReadControls copies the choices back. The layer flags are also written back each time the figure
 * is drawn, so it is drawn from the grid's current choices even before OK.
 */
#include "main/dialogs/CDlg_MoridoSelect.h"

#include <algorithm>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "main/dialogs/FigureArea.h"
#include "main/dialogs/GridColumns.h"
#include "main/model/DomainCodes.h"
#include "main/toolkit/controls/CEnterButton.h"
#include "main/toolkit/figures/MoridoDisp.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/text/Cp932.h"
#include "platform/ui/CtrlId.h"

namespace {

constexpr int kWeightCols = 4;
constexpr int kWeightFirstRow = 2;
constexpr int kUseCol = 2;

const char* const kWeightExplanation =
    "盛土・埋戻し土のデータを元に土重を自動算出します。\n"
    "① 盛土・埋戻し土のデータから台形・三角形の形状を作成します。\n"
    "② 各計算位置での盛土高さ(h)を求めます。\n"
    "③ 各計算位置を台形荷重の開始位置・終了位置とします。\n"
    "④ 各計算位置での荷重を算出します。\n"
    "⑤ w = 盛土高さ(h)×頂版幅(B)×γ×α\n"
    "※函軸方向の断面が定義されていない場合は、奥行き 1m 分の土重となります。";

const char* const kAlphaTable =
    "h/B ＜ 1 : 1.0\n"
    "1 ≦ h/B ＜ 2 : 1.2\n"
    "2 ≦ h/B ＜ 3 : 1.35\n"
    "3 ≦ h/B ＜ 4 : 1.5\n"
    "4 ≦ h/B : 1.6\n"
    "h:土かぶり厚\n"
    "B:頂版幅 (円管の場合：外径)";

} // namespace

CDlg_MoridoSelect::CDlg_MoridoSelect(QWidget* parent) : CRecordDlg(kTemplateId, parent, QStringLiteral("土重の選択"))
{
    auto* top = new QHBoxLayout;
    auto* text = new QLabel(QString::fromUtf8(kWeightExplanation), this);
    ui::setCtrlId(text, IDC_TEXT);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    top->addWidget(text, 1);
    auto* group = new QGroupBox(QStringLiteral("鉛直土圧係数"), this);
    auto* gl = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("α:"), group));
    m_alpha = new CEnterComboList(group);
    ui::setCtrlId(m_alpha, IDC_ALPHA);
    m_alpha->addItem(QStringLiteral("常にα=1.0"));
    m_alpha->addItem(QStringLiteral("h/B から選定"));
    m_alpha->SetHelpText(QStringLiteral("鉛直土圧係数の選定方法を選択します。"));
    row->addWidget(m_alpha, 1);
    gl->addLayout(row);
    gl->addWidget(new QLabel(QString::fromUtf8(kAlphaTable), group));
    top->addWidget(group);
    Body()->addLayout(top);

    auto* bottom = new QHBoxLayout;
    m_grid = new CGridStd;
    m_grid->Create(QRect(0, 0, 400, 200), this, IDC_GRID, kWeightCols, kWeightFirstRow + kMaxMoridoLayers, 0, kWeightFirstRow);
    bottom->addWidget(m_grid);
    m_figure = new FigureArea(this, IDC_FIGURE);
    m_figure->setMinimumSize(360, 220);
    bottom->addWidget(m_figure, 1);
    Body()->addLayout(bottom, 1);
    // Each paint first pulls the choices from the grid, because MoridoDisp draws from m_morido and
    // not from the grid.
    m_figure->SetDraw([this](QPainter& p, const QRect& area) {
        StoreFlags();
        MoridoDisp fig;
        fig.moridoData = &m_morido;
        fig.DrawFigure(p, area);
    });
}

bool CDlg_MoridoSelect::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    CGridStd& g = *m_grid;
    const int unit = gridcols::CharUnit(font());
    const int line = gridcols::RowHeight(font());
    const int widths[kWeightCols] = {4, 8, 8, 24};
    const char* heads[kWeightCols] = {"No\n", UnitSI() ? "単位重量\n(kN/m^3)" : "単位重量\n(tf/m^3)", "考慮\n", "名称\n"};
    for (int c = 0; c < kWeightCols; ++c) {
        g.JoinCells(c, 0, c, 1, false);
        g.ChangeColWidth(c, widths[c] * unit);
        g.SetCellTextAlign(c, 0, QString::fromUtf8(heads[c]), 1);
    }
    // Entry 0 means the layer is used and entry 1 that it isn't, while in chinkaFlag 1 means used.
    // The order of the two texts must therefore match the mappings below and in StoreFlags.
    m_useList = g.AddList(QStringLiteral("する\nしない"), 2 * line + 2);
    for (int r = 0; r < g.GetRowCount(); ++r)
        g.ChangeRowHeight(r, line);
    const int layers = Bounded(m_morido.layerCount, kMaxMoridoLayers);
    for (int i = 0; i < kMaxMoridoLayers; ++i) {
        const int r = kWeightFirstRow + i;
        // Rows past the layer count are blanked and get no choice list. With two layers, rows 2
        // and 3 are filled and blanking starts at row 4.
        if (i >= layers) {
            g.SetCellType(0, r, kReadOnly, 0);
            gridcols::BlankRow(g, r, 1, kWeightCols - 1);
            continue;
        }
        const MoridoLayer& l = m_morido.layer[i];
        g.SetCellType(0, r, kReadOnly, 0);
        gridcols::NumberCell(g, 0, r, i + 1);
        g.SetCellType(1, r, kReadOnly, 0);
        g.SetCellDoubleFmt(1, r, l.unitWeight, QStringLiteral("+5.2f"), 2);
        g.SetListCell(kUseCol, r, l.chinkaFlag == 1 ? 0 : 1, m_useList, kList, 1);
        g.SetCellType(3, r, kReadOnly, 0);
        g.SetCellTextAlign(3, r, gridcols::BufferToCell(l.layerName), 0);
    }
    // Set only after the rows hold their lists; from here on StoreFlags may read them.
    m_filled = true;
    gridcols::FitSize(g, 10);
    // A stored mode outside 0 and 1 is brought to the nearer entry, so 3 selects the h/B entry.
    m_alpha->setCurrentIndex(std::clamp(m_alphaMode, 0, 1));
    connect(&g, &CGridStd::listSel, m_figure, [this] { m_figure->update(); });
    FitToContents();
    return true;
}

// Only the choice is taken back: the shown unit weights and names are rounded or cut copies.
void CDlg_MoridoSelect::StoreFlags()
{
    // A paint can arrive before OnInitDialog has filled the grid; reading it then would overwrite
    // the caller's flags with whatever the unfilled cells return.
    if (!m_filled)
        return;
    const int layers = Bounded(m_morido.layerCount, kMaxMoridoLayers);
    for (int i = 0; i < layers; ++i)
        m_morido.layer[i].chinkaFlag = m_grid->GetListIndex(kUseCol, kWeightFirstRow + i) == 0 ? 1 : 0;
}

void CDlg_MoridoSelect::ReadControls()
{
    // The current index is -1 when nothing is selected; that becomes mode 0, always 1.0.
    m_alphaMode = std::max(0, m_alpha->currentIndex());
    StoreFlags();
}
