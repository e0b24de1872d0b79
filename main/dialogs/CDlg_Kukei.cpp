/*
 * Edits the stress-check sections of the longitudinal spans in a grid that gives each span two
 * rows, top side above bottom side. OnInitDialog fills the grid from the working copy m_kukei,
 * ReadControls writes the cells back into it, and CheckInput judges that copy, so it needs the
 * cells read first. LinkSections replaces the sizes with those made from the box sections and asks
 * before typed ones go. What was made waits in m_made until accept puts it into g_MadeChoice,
 * where a later link can tell made sizes from typed ones.
 */
#include "main/dialogs/CDlg_Kukei.h"

#include "main/dialogs/CDlg_Keijyo_Tate_Danmen.h"
#include "main/dialogs/GridColumns.h"
#include "main/dialogs/rules/KukeiRules.h"
#include "main/model/ResultInput.h"
#include "main/model/Tolerance.h"
#include "main/toolkit/controls/CPicture.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Span number, side, four sizes, then diameter, count and cover for each of two bar layers: 2 + 4
// + 2 * 3 = 12.
constexpr int kStressCols = 12;

// A header cell over rows r1…r2 and columns c1…c2.
void StressHeader(CGridStd& g, int c1, int r1, int c2, int r2, const char* text)
{
    g.SetCellTextAlign(c1, r1, QString::fromUtf8(text), 1);
    if (c1 != c2 || r1 != r2)
        g.JoinCells(c1, r1, c2, r2);
}

// Makes the cell editable and writes the value; the format is given without its percent sign, as
// in "6.3f".
void Number(CGridStd& g, int c, int r, double v, const char* format)
{
    g.SetCellType(c, r, kEdit, 0);
    g.SetCellDoubleFmt(c, r, v, QString::fromLatin1(format), 2);
}

} // namespace

// Lays out the controls without any data. The grid gets rows for kMaxSpans because the number of
// spans is not read before OnInitDialog, which blanks the rows left over.
CDlg_Kukei::CDlg_Kukei(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("応力度照査用矩形断面定義"), kBackCmd, kNextCmd)
{
    m_grid = new CGridStd;
    m_grid->Create(QRect(0, 0, 600, 300), this, IDC_GRID, kStressCols, kukei::kHeaderRows + 2 * kMaxSpans, 2,
                   kukei::kHeaderRows);
    Body()->addWidget(m_grid, 0, Qt::AlignLeft);
    auto* bottom = new QHBoxLayout;
    auto* picture = new CPicture(this);
    ui::setCtrlId(picture, IDC_PICTURE);
    picture->LoadPicture(QStringLiteral("META"), 201);
    picture->setFixedSize(380, 236);
    bottom->addWidget(picture);
    auto* right = new QVBoxLayout;
    auto* note = new QLabel(QStringLiteral("部材幅Bがゼロの場合は応力度照査対象となりません。\n"
                                           "鉄筋かぶりは１段目・２段目 共に頂版上面・底版下面\n"
                                           "からの距離を設定してください。"),
                            this);
    right->addWidget(note);
    right->addStretch(1);
    auto* drawing = new QPushButton(QStringLiteral("函体断面(&D)"), this);
    ui::setCtrlId(drawing, IDC_SECTION_DRAWING);
    // Push buttons in a Qt dialog are auto-default, so without this Enter could press the button
    // instead of confirming the dialog.
    drawing->setAutoDefault(false);
    auto* link = new QPushButton(QStringLiteral("断面連動(&R)"), this);
    ui::setCtrlId(link, IDC_LINK);
    link->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(drawing);
    buttons->addWidget(link);
    buttons->addStretch(1);
    right->addLayout(buttons);
    bottom->addLayout(right, 1);
    Body()->addLayout(bottom);
    connect(link, &QPushButton::clicked, this, &CDlg_Kukei::LinkSections);
    connect(drawing, &QPushButton::clicked, this, [this] {
        // Shows the sections only; nothing comes back.
        CDlg_Keijyo_Tate_Danmen dlg(this);
        dlg.m_axis = g_KeijyoTate;
        dlg.exec();
    });
}

bool CDlg_Kukei::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    // Later loops index the sections and grid rows by m_spans, so a span count outside 0 to
    // kMaxSpans must not get through; 0 leaves all body rows blank.
    m_spans = std::clamp(g_TateModel.spanCount, 0, kMaxSpans);
    CGridStd& g = *m_grid;
    const int unit = gridcols::CharUnit(g.font());
    const int widths[kStressCols] = {8, 8, 8, 8, 9, 9, 9, 4, 8, 9, 4, 8};
    for (int c = 0; c < kStressCols; ++c)
        g.ChangeColWidth(c, widths[c] * unit);
    // Ranges are set for whole columns; RangeCounts lifts them for the cells of a span whose width
    // is 0.
    g.EnableColRange(true);
    // A width of 0 leaves the span without a stress check; the sizes and first layers of a checked
    // one take what the check needs, and a second layer of 0 bars is none.
    g.SetColRange(kukei::kColWidth, 0, kukei::kSizeMax);
    for (int c = kukei::kColHeight; c <= kukei::kColFlange; ++c)
        g.SetColRange(c, kukei::kSizeMin, kukei::kSizeMax);
    // Within a bar layer the columns run diameter, count, cover, so BarCol(layer) + 1 is the count
    // and + 2 the cover.
    g.SetColRange(kukei::BarCol(0) + 1, kukei::kCountMin, kukei::kCountMax);
    g.SetColRange(kukei::BarCol(0) + 2, kukei::kCoverMin, kukei::kCoverMax);
    g.SetColRange(kukei::BarCol(1) + 1, 0, kukei::kCountMax);
    g.SetColRange(kukei::BarCol(1) + 2, 0, kukei::kCoverMax);
    // The entries must stay in the order that kukei::BarIndex and kukei::BarDiameter use, as they
    // turn a diameter into a list position and back. The 6 in the height is the number of entries.
    m_barList = g.AddList(QStringLiteral("D13\nD16\nD19\nD22\nD25\nD29"), 6 * gridcols::RowHeight(g.font()) + 2);

    StressHeader(g, 0, 0, 0, 2, "スパン\n番号");
    StressHeader(g, 1, 0, 1, 2, "部材");
    StressHeader(g, 2, 0, 2, 2, "部材幅\nB\nm");
    StressHeader(g, 3, 0, 3, 2, "部材高\nH\nm");
    StressHeader(g, 4, 0, 4, 2, "ウェブ幅\nbo\nm");
    StressHeader(g, 5, 0, 5, 2, "部材厚\nt1,t2\nm");
    // The bar heading narrows over three rows: columns 6 to 11 together, then 6 to 8 and 9 to 11
    // for the two layers, then one column for each value.
    StressHeader(g, 6, 0, 11, 0, "使用鉄筋 mm");
    StressHeader(g, 6, 1, 8, 1, "１段目");
    StressHeader(g, 9, 1, 11, 1, "２段目");
    const char* bars[3] = {"径", "本数", "かぶり"};
    for (int k = 0; k < 3; ++k) {
        StressHeader(g, 6 + k, 2, 6 + k, 2, bars[k]);
        StressHeader(g, 9 + k, 2, 9 + k, 2, bars[k]);
    }
    // Runs over kMaxSpans rather than m_spans so that the rows of spans the model does not have
    // are blanked too.
    for (int s = 0; s < kMaxSpans; ++s) {
        const int top = kukei::TopRow(s), bottom = top + 1;
        if (s >= m_spans) {
            gridcols::BlankRow(g, top, 0, kStressCols);
            gridcols::BlankRow(g, bottom, 0, kStressCols);
            continue;
        }
        const KukeiSection& c = m_kukei.section[s];
        g.SetCellTextAlign(0, top, QString::asprintf("スパン%2d", s + 1), 1);
        g.JoinCells(0, top, 0, bottom);
        g.SetCellTextAlign(1, top, QStringLiteral("頂版側"), 1);
        g.SetCellTextAlign(1, bottom, QStringLiteral("底版側"), 1);
        // Indexed by side, then layer, to match row top + side and column BarCol(layer):
        // layers[1][0] is barBottom1, in the lower row under the first layer. ReadControls uses
        // the same table, and the two must change together.
        const KukeiBar* layers[2][2] = {{&c.barTop1, &c.barTop2}, {&c.barBottom1, &c.barBottom2}};
        for (int side = 0; side < 2; ++side)
            for (int layer = 0; layer < 2; ++layer) {
                const KukeiBar& b = *layers[side][layer];
                const int row = top + side, col = kukei::BarCol(layer);
                g.SetListCell(col, row, kukei::BarIndex(b.diameter), m_barList, kList, 1);
                Number(g, col + 1, row, b.count, "2d");
                Number(g, col + 2, row, b.cover, "3.0f");
            }
    }
    ShowSizes();
    // The body rows asked for are held between 6 and 16: 2 spans give 6, 5 give 10 and 9 give 16.
    gridcols::FitSize(g, kukei::kHeaderRows + std::clamp(2 * m_spans, 6, 16));
    FitToContents();
    g.SetCurCell(2, kukei::kHeaderRows);
    g.setFocus(Qt::OtherFocusReason);
    return true;
}

// Columns 2 to 5 from the working copy; the sizes shared by both rows of a span are joined.
void CDlg_Kukei::ShowSizes()
{
    CGridStd& g = *m_grid;
    for (int s = 0; s < m_spans; ++s) {
        const int top = kukei::TopRow(s), bottom = top + 1;
        const KukeiSection& c = m_kukei.section[s];
        // One web width stands for both: webWidth1 is shown, and ReadControls copies the cell into
        // webWidth2 as well.
        const double joined[3] = {c.memberWidth, c.memberHeight, c.webWidth1};
        for (int k = 0; k < 3; ++k) {
            Number(g, kukei::kColWidth + k, top, joined[k], "6.3f");
            g.JoinCells(kukei::kColWidth + k, top, kukei::kColWidth + k, bottom);
        }
        Number(g, kukei::kColFlange, top, c.flangeThickness1, "6.3f");
        Number(g, kukei::kColFlange, bottom, c.flangeThickness2, "6.3f");
    }
    g.update();
}

void CDlg_Kukei::LinkSections()
{
    // Brings in what is still only in the cells, so that the comparison below sees the latest
    // typing and No can keep it.
    ReadControls();
    // The link works on a copy, so a refusal or キャンセル leaves m_kukei with the user's sizes.
    KukeiData linked = m_kukei;
    const std::string refusal =
        kukei::FillFromSections(linked, m_spans, g_KeijyoTate, g_KeijyoYoko, g_Kihon.culvertType);
    if (!refusal.empty()) {
        msg::Show(refusal);
        return;
    }
    // (what it makes, and nothing where it makes nothing)
    KukeiData made{};
    // The second run starts from an empty record. In linked, a span the link does not fill still
    // holds the user's values, which must not be remembered as made.
    kukei::FillFromSections(made, m_spans, g_KeijyoTate, g_KeijyoYoko, g_Kihon.culvertType);
    // Sizes the user typed (those it did not make: not those it made last, nor those it makes now)
    // are named before they go; No keeps them and links the other spans.
    const KukeiData& last = m_made ? *m_made : g_MadeChoice.sections;
    std::vector<int> typed;
    for (int s = 0; s < m_spans; ++s) {
        // A span counts as typed if it has a width and its sizes match neither the last made nor
        // the new ones. With 5.0 made last and 5.2 made now, a typed 5.5 is asked about, a typed
        // 5.2 is not.
        const KukeiSection& have = m_kukei.section[s];
        if (have.memberWidth != 0.0 && !IsSectionAsLastMade(m_kukei, last, s) && !SameSectionSizes(have, linked.section[s]))
            typed.push_back(s);
    }
    if (!typed.empty()) {
        std::string spans;
        // Spans are stored from 0 and named from 1, so indices 0 and 2 read "1、3".
        for (const int s : typed)
            spans += (spans.empty() ? "" : "、") + std::to_string(s + 1);
        const msg::Answer answer =
            msg::Show("スパン " + spans + " の寸法は入力されたものです。断面連動の寸法に置き換えますか？\n\n"
                      "はい：置き換えます\nいいえ：入力された寸法を残し、ほかのスパンを連動します\nキャンセル：連動しません",
                      {}, msg::Buttons::YesNoCancel, msg::Icon::Question);
        if (answer != msg::Answer::Yes && answer != msg::Answer::No)
            return;
        // Set on No as well: a kept span that differs from what was made still counts as typed at
        // the next link.
        m_made = made;
        // The whole section goes back, bars included, not just its sizes.
        if (answer == msg::Answer::No)
            for (const int s : typed)
                linked.section[s] = m_kukei.section[s];
    } else {
        m_made = made;
    }
    m_kukei = linked;
    ShowSizes();
}

// If no link went through in this dialog, m_made is empty and the project keeps what it knew
// before.
void CDlg_Kukei::accept()
{
    // What 断面連動 made is known with the sizes it made, at OK only.
    if (m_made)
        g_MadeChoice.sections = *m_made;
    CRecordDlg::accept();
}

// Reads the spans of the model and leaves the records beyond m_spans as they were. Sizes in joined
// cells are read from the upper row, where ShowSizes wrote them.
void CDlg_Kukei::ReadControls()
{
    const CGridStd& g = *m_grid;
    for (int s = 0; s < m_spans; ++s) {
        const int top = kukei::TopRow(s), bottom = top + 1;
        KukeiSection& c = m_kukei.section[s];
        c.memberWidth = g.GetCellDouble(kukei::kColWidth, top);
        c.memberHeight = g.GetCellDouble(kukei::kColHeight, top);
        c.webWidth1 = g.GetCellDouble(kukei::kColWeb, top);
        c.webWidth2 = c.webWidth1;
        c.flangeThickness1 = g.GetCellDouble(kukei::kColFlange, top);
        c.flangeThickness2 = g.GetCellDouble(kukei::kColFlange, bottom);
        KukeiBar* layers[2][2] = {{&c.barTop1, &c.barTop2}, {&c.barBottom1, &c.barBottom2}};
        for (int side = 0; side < 2; ++side)
            for (int layer = 0; layer < 2; ++layer) {
                KukeiBar& b = *layers[side][layer];
                const int row = top + side, col = kukei::BarCol(layer);
                // A negative list index is taken as 0, the first diameter in the list.
                b.diameter = kukei::BarDiameter(std::max(0, g.GetListIndex(col, row)));
                b.count = int(g.GetCellDouble(col + 1, row));
                b.cover = g.GetCellDouble(col + 2, row);
            }
    }
}

// Tells whether a cell's column range applies. The width and the second layer, whose minimum is 0,
// keep their range in any span; the other sizes and the first layer keep theirs only where the
// width is not 0.
bool CDlg_Kukei::RangeCounts(const CGridStd& g, int col, int row) const
{
    // The sizes and first layers of a span of width 0 are not entered.
    if (col < kukei::kColHeight || col > kukei::BarCol(0) + 2 || row < kukei::kHeaderRows)
        return true;
    // Both rows of a span lead to its upper row, which holds the width: body rows 2 and 3 give 2 /
    // 2 = 3 / 2 = 1, the second span.
    const int top = kukei::TopRow((row - kukei::kHeaderRows) / 2);
    return g.GetCellDouble(kukei::kColWidth, top) != 0.0;
}

CheckResult CDlg_Kukei::CheckInput()
{
    return kukei::CheckKukei(m_kukei, m_spans, IDC_GRID);
}
