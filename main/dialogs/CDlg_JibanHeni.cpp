/*
 * Shows immediate, consolidation, residual and lateral ground displacement for each check position
 * in a grid, with a figure and a support verdict below. The working copy m_kentou holds metres
 * while the cells show millimetres. On opening, m_computed is decided from the stored state, and
 * FillValues then lays out each column as entry cells or as computed text. Leaving an entry cell
 * writes to m_kentou, and the automatic calculation replaces its computed values; both refresh the
 * residual, the verdict and the figure. On OK, computed values are recorded together with the
 * input behind them.
 */
#include "main/dialogs/CDlg_JibanHeni.h"

#include "main/dialogs/CDlg_KentouTime.h"
#include "main/dialogs/FigureArea.h"
#include "main/dialogs/GridColumns.h"
#include "main/dialogs/rules/NumField.h"
#include "main/dialogs/rules/SoilRules.h"
#include "main/engine/CalcMain.h"
#include "main/engine/Chinka.h"
#include "main/engine/GroundDomain.h"
#include "main/engine/SokujiChinka.h"
#include "main/engine/SokujiLoad.h"
#include "main/engine/TateModel.h"
#include "main/model/CKd4App.h"
#include "main/model/ConditionRecords.h"
#include "main/model/ResultInput.h"
#include "main/model/ResultRecords.h"
#include "main/model/Tolerance.h"
#include "main/toolkit/controls/CEnterButton.h"
#include "main/toolkit/figures/KentouDisp.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Three header rows come first, so position i sits in grid row i + 3.
constexpr int kDisplacementFirstRow = 3;
const char* kNoSoil = "地層データを設定してください。";

// Metres as the millimetres shown: the value rounded once at 0.1 mm.
QString MmText(double metres) { return QString::fromStdString(text::FormatRounded(metres * 1000.0, 1)); }

// The time table needs the time calculation switched on and a consolidation settlement that is
// computed; with inputChinka at 1 it is typed in and has no time course to show.
bool TimeDetailShown() { return g_Morido.timeCalc == 1 && g_Kihon.inputChinka != 1; }

// What a computed value shows before anything was computed.
const QString kNotComputed = QStringLiteral("未計算");

} // namespace

CDlg_JibanHeni::CDlg_JibanHeni(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("地盤変位量"), kBackCmd, 0)
{
    m_grid = new CGridStd;
    // Room for the headers and kMaxKentouPositions - 1 positions, the same limit Positions()
    // clamps to, so every position has a row.
    m_grid->Create(QRect(0, 0, 600, 240), this, ground::IDC_HENI_GRID, 8, kDisplacementFirstRow + kMaxKentouPositions - 1, 1, 3);
    m_grid->setMinimumHeight(240);
    Body()->addWidget(m_grid, 1);
    auto* row = new QHBoxLayout;
    m_verdict = new QLabel(this);
    ui::setCtrlId(m_verdict, ground::IDC_VERDICT);
    row->addWidget(m_verdict, 1);
    auto* calc = new CEnterButton(QStringLiteral("自動計算(&A)"), this);
    ui::setCtrlId(calc, ground::IDC_HENI_AUTO);
    calc->SetHelpText(QStringLiteral("地盤変位量を算出します。"));
    row->addWidget(calc, 0, Qt::AlignTop);
    Body()->addLayout(row);
    auto* legend = new QHBoxLayout;
    auto* upper = new QLabel(QStringLiteral("－"), this);
    ui::setCtrlId(upper, 1021);
    legend->addWidget(upper);
    legend->addStretch(1);
    auto* residual = new QLabel(QStringLiteral("<span style='color:#0000ff'>━━</span> 残留沈下量"), this);
    ui::setCtrlId(residual, 1023);
    auto* lateral = new QLabel(QStringLiteral("<span style='color:#ff00ff'>━━</span> 側方変位量"), this);
    ui::setCtrlId(lateral, 1024);
    legend->addWidget(residual);
    legend->addWidget(lateral);
    Body()->addLayout(legend);
    m_figure = new FigureArea(this, ground::IDC_HENI_FIGURE);
    m_figure->setMinimumSize(600, 200);
    Body()->addWidget(m_figure, 1);
    auto* lower = new QLabel(QStringLiteral("＋"), this);
    ui::setCtrlId(lower, 1022);
    Body()->addWidget(lower);

    connect(calc, &QPushButton::clicked, this, [this] { OnAutoCalc(); });
    connect(m_grid, &CGridStd::leaveCell, this, [this](int, int col, int row) { OnLeaveCell(col, row); });
    // The row test keeps clicks on the header out. Cells showing dashes also arrive here, and
    // OnTimeDetail turns them down itself.
    connect(m_grid, &CGridStd::clickCell, this, [this](int, int col, int row) {
        if (col == 7 && row >= kDisplacementFirstRow)
            OnTimeDetail(row - kDisplacementFirstRow);
    });
    // The figure is built anew from m_kentou at each draw, so code that changes a value only has
    // to call Redraw.
    m_figure->SetDraw([this](QPainter& p, const QRect& area) {
        KentouDisp fig;
        // Nothing computed draws no displacement line.
        fig.showDisplacement = ResidualKnown() ? 1 : 0;
        fig.kentou = m_kentou;
        fig.DrawFigure(p, area);
    });
}

// Clamped because the result indexes both the arrays of m_kentou and the grid rows: a negative
// count gives no rows, and a count that is too large stops at the last row the grid has.
int CDlg_JibanHeni::Positions() const { return std::clamp(int(m_kentou.posCount), 0, kMaxKentouPositions - 1); }

bool CDlg_JibanHeni::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    const int unit = gridcols::CharUnit(font());
    const int widths[] = {4, 14, 14, 14, 14, 14, 1, 10};
    for (int c = 0; c < 8; ++c)
        m_grid->ChangeColWidth(c, widths[c] * unit);
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        m_grid->ChangeRowHeight(r, gridcols::RowHeight(font()));
    // Columns 0, 1, 5, 6 and 7 have one title over all three header rows. Columns 2 to 4 share the
    // settlement title in row 0 and have their own titles in rows 1 and 2.
    for (int c : {0, 1, 5, 6, 7})
        m_grid->JoinCells(c, 0, c, 2, false);
    m_grid->JoinCells(2, 0, 4, 0, false);
    for (int c : {2, 3, 4})
        m_grid->JoinCells(c, 1, c, 2, false);
    m_grid->SetCellTextAlign(0, 0, QStringLiteral("No"), 1);
    m_grid->SetCellTextAlign(1, 0, QStringLiteral("検討位置\n\n(m)"), 1);
    m_grid->SetCellTextAlign(2, 0, QStringLiteral("地盤沈下量"), 1);
    m_grid->SetCellTextAlign(2, 1, QStringLiteral("即時沈下量\n(mm)"), 1);
    m_grid->SetCellTextAlign(3, 1, QStringLiteral("圧密沈下量\n(mm)"), 1);
    m_grid->SetCellTextAlign(4, 1, QStringLiteral("残留沈下量\n(mm)"), 1);
    m_grid->SetCellTextAlign(5, 0, QStringLiteral("側方変位量\n\n(mm)"), 1);
    m_grid->SetCellTextAlign(7, 0, QStringLiteral("圧密\n時間\n"), 1);
    m_grid->EnableColRange(true);
    // Settlements are entered from zero up; the lateral displacement in column 5 takes either
    // sign.
    for (int c : {2, 3, 4})
        m_grid->SetColRange(c, 0, 9999.9);
    m_grid->SetColRange(5, -9999.9, 9999.9);
    // Values kept from a computation on input changed since are no result: they show as 未計算.
    m_computed = ground::DisplacementsComputed(m_kentou, g_Kihon, theApp.m_jibanState != 0, DisplacementInputStands());
    // FillValues and UpdateVerdict both read m_computed, so it has to be decided before they run.
    FillValues();
    UpdateVerdict();
    gridcols::FitColumns(*m_grid);
    FitToContents();
    return true;
}

// Rewrites every data row from m_kentou, so it serves both the first display and the refresh after
// a calculation. Rows past the last position become empty read-only cells.
void CDlg_JibanHeni::FillValues()
{
    const QString empty;
    const QString dashes = QStringLiteral("----");
    const int n = Positions();
    // Ties a grid column to its array in m_kentou, to whether the user enters it and to its cell
    // format. The pointers lead into the working copy itself, not to a copy of the values.
    struct Col {
        int col;
        double* values;
        bool direct;
        const char* format;
    } cols[] = {
        {2, m_kentou.sokujiChinka, g_Kihon.inputSokuji == 1, "+6.1f"},
        {3, m_kentou.chinka, g_Kihon.inputChinka == 1, "+6.1f"},
        {5, m_kentou.sokuhouHeni, g_Kihon.inputSokuhou == 1, "6.1f"},
    };
    for (int i = 0; i < kMaxKentouPositions - 1; ++i) {
        const int r = kDisplacementFirstRow + i;
        if (i >= n) {
            for (int c = 0; c < 8; ++c)
                m_grid->SetCellReadOnly(c, r, &empty);
            continue;
        }
        const QString number = QString::number(i + 1);
        m_grid->SetCellReadOnly(0, r, &number);
        m_grid->SetCellAlign(0, r, 1);
        gridcols::ReadOnlyNumber(*m_grid, 1, r, QString::fromStdString(text::FormatC("%.3lf", m_kentou.position[i])));
        for (const Col& c : cols) {
            if (c.direct) {
                m_grid->SetCellType(c.col, r, kEdit, 0);
                m_grid->SetCellDoubleFmt(c.col, r, ground::ShownMm(c.values[i]), QString::fromLatin1(c.format), 2);
            } else {
                // Only columns that are not entered reach this branch, hence the false: the number
                // appears when m_computed is set. For example 0.01234 m is 12.34 mm and shows as
                // 12.3.
                gridcols::ReadOnlyNumber(*m_grid, c.col, r, ComputedShown(false) ? MmText(c.values[i]) : kNotComputed);
            }
        }
        ShowResidual(i);
        m_grid->SetCellReadOnly(6, r, &empty);
        // The time table is a result of the computed settlement: none while that shows 未計算.
        if (TimeDetailShown() && m_computed) {
            m_grid->SetCellType(7, r, kClick, 0);
            m_grid->SetCellTextAlign(7, r, QStringLiteral("詳細"), 1);
        } else {
            m_grid->SetCellReadOnly(7, r, &dashes);
        }
    }
}

// The residual of a position: the sum of the working copy's values, rounded once when shown (the
// report prints the same number).
void CDlg_JibanHeni::ShowResidual(int i)
{
    // Adding before rounding can differ from the sum of the two cells: 0.01004 m and 0.02004 m
    // show as 10.0 and 20.0, but their residual shows as 30.1.
    gridcols::ReadOnlyNumber(*m_grid, 4, kDisplacementFirstRow + i,
                             ResidualKnown() ? MmText(m_kentou.sokujiChinka[i] + m_kentou.chinka[i]) : kNotComputed);
}

bool CDlg_JibanHeni::ResidualKnown() const { return ground::ResidualKnown(g_Kihon, m_computed); }

// The verdict is the model builder's: the dialog's working copy of the results, over the culvert.
void CDlg_JibanHeni::UpdateVerdict()
{
    if (!ResidualKnown()) {
        m_verdict->setText(QStringLiteral(" 地盤変位量は未計算です。自動計算で算出します。"));
        return;
    }
    // VerdictText takes the flexible case as true, so the rigid result is inverted.
    const bool flexible = !IsRigidSupport(m_kentou);
    m_verdict->setText(QString::fromStdString(ground::VerdictText(g_Kihon.rigidResidual, flexible)));
}

QString CDlg_JibanHeni::Verdict() const { return m_verdict->text(); }

void CDlg_JibanHeni::OnLeaveCell(int col, int row)
{
    // Header rows give a negative i and unused rows give one past the last position; both are
    // ignored.
    const int i = row - kDisplacementFirstRow;
    if (i < 0 || i >= Positions())
        return;
    if (col == 2 || col == 3) {
        double& stored = col == 2 ? m_kentou.sokujiChinka[i] : m_kentou.chinka[i];
        // The cell holds millimetres and the record metres: 12.3 becomes 0.0123.
        const double v = gridcols::ShownNumber(*m_grid, col, row) * 0.001;
        if (!IsEqualTol(v, stored)) {
            stored = v;
            m_figure->Redraw();
        }
        ShowResidual(i);
        UpdateVerdict();
    } else if (col == 5) {
        // The lateral displacement is no part of the residual, so neither that column nor the
        // verdict is refreshed.
        const double v = gridcols::ShownNumber(*m_grid, col, row) * 0.001;
        if (!IsEqualTol(v, m_kentou.sokuhouHeni[i])) {
            m_kentou.sokuhouHeni[i] = v;
            m_figure->Redraw();
        }
    }
}

bool CDlg_JibanHeni::OnAutoCalc()
{
    // All three checks come before the calculation, so a refusal leaves m_kentou and the cells as
    // they were.
    if (g_Soil.layerCount == 0) {
        msg::Show(kNoSoil);
        return false;
    }
    // (refused as the calculation refuses it)
    if (const auto order = soil::FindDepthOrderFault(g_Soil)) {
        msg::Show("地層データ：" + order->message, {}, msg::Buttons::Ok, msg::Icon::Warning);
        return false;
    }
    if (const auto fault = FindGroundDomainFault(g_Kihon, g_Soil, g_Load)) {
        msg::Show(fault->message, {}, msg::Buttons::Ok, msg::Icon::Warning);
        return false;
    }
    // m_computed must be set before the refresh calls below, or the new values would still show as
    // 未計算.
    ComputeDisplacements(m_kentou);
    m_computed = true;
    FillValues();
    m_figure->Redraw();
    UpdateVerdict();
    return true;
}

bool CDlg_JibanHeni::OnTimeDetail(int i)
{
    // The same conditions under which FillValues offers the 詳細 cell, so a click on dashes or on an
    // unused row opens nothing.
    if (i < 0 || i >= Positions() || !TimeDetailShown() || !m_computed)
        return false;
    if (g_Soil.layerCount == 0) {
        msg::Show(kNoSoil);
        return false;
    }
    auto chinka = std::make_unique<ChinkaResult>();
    auto time = std::make_unique<ChinkaTimeResult>();
    // Works on a copy: the grid's values are what OK stores.
    auto work = std::make_unique<KentouData>(m_kentou);
    CalcChinka(g_Kihon, g_Soil, {g_Morido, g_ElogP, g_LogMv, g_LogCv}, *work, *chinka, *time);
    CDlg_KentouTime dlg(this);
    dlg.SetResult(*time);
    dlg.m_position = i;
    if (runSubDialog)
        runSubDialog(dlg);
    else
        dlg.exec();
    return true;
}

// Entered values are read from their cells; computed ones keep the engine's values, so the
// residual shown again after OK is the one shown now.
void CDlg_JibanHeni::ReadControls()
{
    const int n = Positions();
    // Hands over the stored metres, the millimetres shown for them and the conversion back, so
    // that an untouched cell can be told from an edited one.
    const auto read = [this](int col, int row, double& stored) {
        stored = gridcols::StoredNumber(*m_grid, col, row, stored, ground::ShownMm(stored), [](double mm) { return mm * 0.001; });
    };
    for (int i = 0; i < n; ++i) {
        const int r = kDisplacementFirstRow + i;
        // The flags are those that made the cells editable in FillValues. A computed column may
        // hold 未計算, which is no number to read.
        if (g_Kihon.inputSokuji == 1)
            read(2, r, m_kentou.sokujiChinka[i]);
        if (g_Kihon.inputChinka == 1)
            read(3, r, m_kentou.chinka[i]);
        if (g_Kihon.inputSokuhou == 1)
            read(5, r, m_kentou.sokuhouHeni[i]);
    }
}

void CDlg_JibanHeni::accept()
{
    // Done before the base class accepts, so the record already carries its input by then. Without
    // computed values nothing is recorded, and old numbers are not tied to the present input.
    if (m_computed)
        RecordDisplacementInput(m_kentou);
    CRecordDlg::accept();
}

CheckResult CDlg_JibanHeni::CheckInput()
{
    // Judges m_kentou and not the cells, so ReadControls has to run first.
    return ground::CheckDisplacements(m_kentou, g_Kihon);
}
