/*
 * Edits the strip loads and the loading dimensions for the immediate settlement and lateral
 * displacement, and draws them while they are edited. The grid is described once in kStripColumns;
 * NumberedRows moves rows between grid and m_load through the callbacks set in OnInitDialog, and
 * the figure stores the grid through its own callback. OnAutoLoads makes the strips again from
 * g_Morido and can merge in those the user typed. The generated strips stay in m_made until accept
 * hands them to RememberMadeStrips.
 */
#include "main/dialogs/CDlg_Load.h"

#include "main/dialogs/FieldBinding.h"
#include "main/dialogs/FigureArea.h"
#include "main/dialogs/GridColumns.h"
#include "main/dialogs/NumberedRows.h"
#include "main/dialogs/rules/GroundRules.h"
#include "main/engine/SokujiLoad.h"
#include "main/model/CKd4App.h"
#include "main/model/ResultInput.h"
#include "main/toolkit/controls/CEnterButton.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/figures/ChinkaLoadDisp.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each entry ties a grid column to one member of strip i, so that filling and storing share one
// description. Header texts come in pairs, SI first, then tf. The intensity starts at 0.001, which
// keeps a load of 0 outside the range.
const GridColumn<LoadData> kStripColumns[] = {
    {.header = {"開始位置\n(m)", "開始位置\n(m)"}, .width = 10, .format = "7.3f", .min = -999.999, .max = 999.999,
     .real = [](LoadData& d, int i) -> double& { return d.loadStart[i]; }},
    {.header = {"終了位置\n(m)", "終了位置\n(m)"}, .width = 10, .format = "7.3f", .min = -999.999, .max = 999.999,
     .real = [](LoadData& d, int i) -> double& { return d.loadEnd[i]; }},
    {.header = {"荷重強度\n(kN/m^2)", "荷重強度\n(tf/m^2)"}, .width = 10, .format = "+7.3f", .min = 0.001,
     .max = 999.999, .real = [](LoadData& d, int i) -> double& { return d.loadIntensity[i]; }},
    {.header = {"備考\n", "備考\n"}, .width = 60, .format = "20s",
     .text = [](LoadData& d, int i) { return std::span<char>(d.loadName[i]); }, .align = 0},
};

// Two header rows lie above the strips, so strip 0 is in grid row 2. The same 2 is passed to
// Create and joined in OnInitDialog.
constexpr int kStripFirstRow = 2;

// The id is what lets ui::dlgItem find a button later, as OnInitDialog does for 自動計算.
QPushButton* NewButton(QWidget* parent, int id, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    ui::setCtrlId(b, id);
    return b;
}

} // namespace

CDlg_Load::CDlg_Load(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("即時変位計算用データの設定"), kBackCmd, kNextCmd)
{
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("荷重ブロック数："), this));
    m_count = new CEnterSpin(this);
    ui::setCtrlId(m_count, ground::IDC_LOAD_COUNT);
    m_count->setFixedWidth(70);
    countRow->addWidget(m_count);
    countRow->addStretch(1);
    left->addLayout(countRow);
    left->addWidget(new QLabel(QStringLiteral("開始・終了位置は盛土・埋戻し時\nの原点を基準として入力して下さい。\n\n"
                                              "　開始位置＜終了位置 \n　載荷荷重≠０．０"),
                               this));
    left->addStretch(1);
    top->addLayout(left);

    auto* dims = new QVBoxLayout;
    auto* modulus = new QGroupBox(QStringLiteral("換算変形係数算定条件(&E)"), this);
    auto* mg = new QGridLayout(modulus);
    // The fields are picked by position: 0 is B, 1 is L and 2 is 2b. Reordering
    // ground::LoadFields() would put values under the wrong labels.
    AddFieldRow(mg, 0, QStringLiteral("載荷幅　　 Ｂ："), ground::LoadFields()[0]);
    AddFieldRow(mg, 1, QStringLiteral("載荷奥行き Ｌ："), ground::LoadFields()[1]);
    dims->addWidget(modulus);
    auto* lateral = new QGroupBox(QStringLiteral("側方変位量算定条件(&S)"), this);
    auto* lg = new QGridLayout(lateral);
    AddFieldRow(lg, 0, QStringLiteral("載荷奥行き 2ｂ："), ground::LoadFields()[2]);
    dims->addWidget(lateral);
    top->addLayout(dims);

    auto* buttons = new QVBoxLayout;
    QPushButton* insert = NewButton(this, ground::IDC_INSERT, QStringLiteral("行挿入(&I)"));
    QPushButton* remove = NewButton(this, ground::IDC_DELETE, QStringLiteral("行削除(&D)"));
    QPushButton* up = NewButton(this, ground::IDC_MOVE_UP, QStringLiteral("上移動↑(&U)"));
    QPushButton* down = NewButton(this, ground::IDC_MOVE_DOWN, QStringLiteral("下移動↓(&W)"));
    auto* autoLoads = new CEnterButton(QStringLiteral("自動計算(&A)"), this);
    ui::setCtrlId(autoLoads, ground::IDC_AUTO_LOADS);
    autoLoads->SetHelpText(QStringLiteral("荷重を自動算出します。"));
    for (QPushButton* b : {insert, remove, up, down, static_cast<QPushButton*>(autoLoads)})
        buttons->addWidget(b);
    buttons->addStretch(1);
    top->addLayout(buttons);
    Body()->addLayout(top);

    m_grid = new CGridStd;
    m_grid->Create(QRect(0, 0, 600, 200), this, ground::IDC_LOAD_GRID, 5, kStripFirstRow + kMaxStripLoads, 0, 2);
    m_grid->setMinimumHeight(200);
    Body()->addWidget(m_grid, 1);
    m_figure = new FigureArea(this, ground::IDC_LOAD_FIGURE);
    m_figure->setMinimumSize(600, 200);
    Body()->addWidget(m_figure, 1);

    // m_rows is still null here. The lambdas capture this and look it up at the click, so it has
    // to exist before a button can be used.
    connect(insert, &QPushButton::clicked, this, [this] { m_rows->Insert(); });
    connect(remove, &QPushButton::clicked, this, [this] { m_rows->Delete(); });
    connect(up, &QPushButton::clicked, this, [this] { m_rows->MoveUp(); });
    connect(down, &QPushButton::clicked, this, [this] { m_rows->MoveDown(); });
    connect(autoLoads, &QPushButton::clicked, this, &CDlg_Load::OnAutoLoads);
    // Draws from m_load, not from the grid, so edits show up once they have been stored there.
    m_figure->SetDraw([this](QPainter& p, const QRect& area) {
        ChinkaLoadDisp fig;
        fig.kentou = g_Kentou;
        fig.load = m_load;
        fig.DrawFigure(p, area);
    });
}

// Sets up the columns, the count and the fields first, then the row handling, which works on the
// finished grid and spin box.
bool CDlg_Load::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    const bool si = UnitSI();
    const int unit = gridcols::CharUnit(font());
    m_grid->ChangeColWidth(0, 4 * unit);
    for (int c = 0; c < 5; ++c)
        m_grid->JoinCells(c, 0, c, 1, false);
    m_grid->SetCellText(0, 0, QStringLiteral("No\n"));
    SetUpColumns<LoadData>(*m_grid, kStripColumns, 1, 0, si);
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        m_grid->ChangeRowHeight(r, gridcols::RowHeight(font()));
    // The strip arrays are indexed up to this count, so a stored value outside 0 to kMaxStripLoads
    // is pulled into range.
    m_count->SetUp(std::clamp(int(m_load.loadCount), 0, kMaxStripLoads), "%3d", 0, kMaxStripLoads, QStringLiteral(" "));
    LoadFields(this, ground::LoadFields(), m_load, si);

    NumberedRows::Config c;
    c.grid = m_grid;
    c.count = m_count;
    c.max = kMaxStripLoads;
    c.firstRow = kStripFirstRow;
    c.numberCol = 0;
    // The four columns of kStripColumns start at grid column 1, after the number. The 1 passed to
    // SetUpColumns, FillRow and StoreRow must agree with this.
    c.firstCol = 1;
    c.colCount = 4;
    // r is the grid row and i the index of the strip in m_load.
    c.fill = [this, si](int r, int i) { FillRow<LoadData>(*m_grid, kStripColumns, 1, r, m_load, i, si); };
    c.store = [this, si](int r, int i) { StoreRow<LoadData>(*m_grid, kStripColumns, 1, r, m_load, i, si); };
    // A strip is spread over four parallel arrays, and all four must be exchanged or a remark
    // would end up with another strip's load. std::swap exchanges the name buffers character by
    // character.
    c.swap = [this](int a, int b) {
        std::swap(m_load.loadStart[a], m_load.loadStart[b]);
        std::swap(m_load.loadEnd[a], m_load.loadEnd[b]);
        std::swap(m_load.loadIntensity[a], m_load.loadIntensity[b]);
        std::swap(m_load.loadName[a], m_load.loadName[b]);
    };
    // Clears the whole name buffer, so nothing of an old remark remains behind a shorter new one.
    c.clear = [this](int i) {
        m_load.loadStart[i] = m_load.loadEnd[i] = m_load.loadIntensity[i] = 0.0;
        std::memset(m_load.loadName[i], 0, sizeof m_load.loadName[i]);
    };
    // Uses m_rows, which is assigned only after the NumberedRows constructor has returned. It must
    // not run before that, and Refill comes after the assignment.
    c.changed = [this] {
        m_load.loadCount = m_rows->Count();
        m_figure->Redraw();
    };
    m_rows = new NumberedRows(c, this);
    m_rows->Refill();
    // The callback brings the grid and the count into m_load, from which the figure is drawn.
    m_figure->Follow(m_grid, nullptr, nullptr, [this] {
        m_rows->StoreAll();
        m_load.loadCount = m_rows->Count();
    });
    // Loads come from the embankment only once it has been confirmed.
    if (QWidget* b = ui::dlgItem(this, ground::IDC_AUTO_LOADS))
        b->setEnabled(theApp.m_moridoSet == 1);
    gridcols::FitColumns(*m_grid);
    FitToContents();
    return true;
}

// Reads the controls, asks about typed strips, generates new ones, merges the kept ones in and
// shows the result. キャンセル returns before any strip is replaced.
void CDlg_Load::OnAutoLoads()
{
    // Strips the user typed are named before the strips are made again: kept, each typed over
    // stands in place of the made strip it replaced.
    ReadControls();
    // Indices into m_load as it is now. They stay valid for the copy in current, not for m_load
    // once the strips are made again.
    const std::vector<int> typed = TypedStrips(g_Morido, m_load);
    bool keep = false;
    if (!typed.empty()) {
        std::string lines;
        constexpr std::size_t kNamed = 12; // the question fits the screen
        // Names at most 12 strips and counts the rest: 15 typed strips give 12 lines and one line
        // for the other 3.
        for (std::size_t t = 0; t < typed.size() && t < kNamed; ++t) {
            const int i = typed[t];
            // The remark sits in a fixed-size buffer and is converted to UTF-8 for the message; an
            // empty one gets no brackets.
            const std::string remark = text::ToUtf8Lossy(text::BufferText(m_load.loadName[i], kLoadNameSize));
            lines += text::FormatC("・%d 行目 %.3f～%.3f", i + 1, m_load.loadStart[i], m_load.loadEnd[i]) +
                     (remark.empty() ? "" : "「" + remark + "」") + "\n";
        }
        if (typed.size() > kNamed)
            lines += text::FormatC("・ほか %d 件\n", int(typed.size() - kNamed));
        const msg::Answer answer = msg::Show(
            "帯状荷重に、自動計算で作成したもの以外の荷重が入力されています。\n\n" + lines +
                "\nこれらの荷重を残しますか？\n\nはい：残して、帯状荷重を作り直します\n"
                "　　（残す荷重は、備考が同じで範囲の重なる作成荷重に代わります）\n"
                "いいえ：削除して、盛土から作成する荷重だけにします\nキャンセル：荷重を変更しません",
            {}, msg::Buttons::YesNoCancel, msg::Icon::Question);
        if (answer != msg::Answer::Yes && answer != msg::Answer::No)
            return;
        keep = answer == msg::Answer::Yes;
    }
    // Both copies must be taken before MakeSokujiLoad and the new m_made overwrite their sources.
    const auto current = std::make_unique<LoadData>(m_load);
    // The strips made last: those made in this dialog before, else those the project knows.
    const auto last = std::make_unique<LoadData>(m_made ? *m_made : g_MadeChoice.strips);
    // If no earlier result is known, KeepTypedStrips gets null instead of a record that would say
    // nothing.
    const bool lastKnown = m_made || g_MadeChoice.stripsKnown;
    MakeSokujiLoad(g_Morido, m_load);
    // Stored before the merge, so that strips the user typed are not remembered as generated.
    m_made = m_load;
    if (keep) {
        int leftOut = 0;
        // leftOut returns how many generated strips found no room beside the kept ones within
        // kMaxStripLoads.
        m_load = KeepTypedStrips(*current, typed, m_load, lastKnown ? last.get() : nullptr, leftOut);
        if (leftOut > 0)
            msg::Show(text::FormatC("帯状荷重が %d 個を超えるため、盛土から作成する荷重のうち %d 個を登録しませんでした。",
                                    kMaxStripLoads, leftOut),
                      {}, msg::Buttons::Ok, msg::Icon::Warning);
    }
    {
        // Signals are held back so that setting the number does not set off row handling halfway;
        // Refill then shows all rows at once.
        const QSignalBlocker block(m_count);
        m_count->SetInt(std::clamp(int(m_load.loadCount), 0, kMaxStripLoads));
    }
    m_rows->Refill();
    m_figure->Redraw();
}

// Without a run of 自動計算 in this dialog m_made is empty, and the remembered strips stay as they
// are.
void CDlg_Load::accept()
{
    if (m_made)
        RememberMadeStrips(*m_made);
    CRecordDlg::accept();
}

void CDlg_Load::ReadControls()
{
    StoreFields(this, ground::LoadFields(), m_load, UnitSI());
    m_rows->StoreAll();
    // Takes the count from the text, not from m_rows, so that CheckInput judges the number as
    // typed. Empty or non-numeric text gives 0.
    m_load.loadCount = m_count->text().trimmed().toInt();
}

CheckResult CDlg_Load::CheckInput()
{
    return ground::CheckLoads(m_load);
}
