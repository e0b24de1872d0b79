/*
 * Edits the section definitions on three tabs that show the same sections row by row. OnInitDialog
 * spreads the four pages of each section over the tab objects, which hold the working values until
 * ReadControls gathers them back into m_data for CheckInput. Insert and delete only note a pending
 * operation and change the count field; CountChanged, run by that field, then shifts the rows on
 * the three tabs together. Leaving a tab carries its names and types to the other two.
 */
#include "main/dialogs/CDlg_Keijyo_Yoko.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "main/dialogs/CDlg_Keijyo_YokoSub.h"
#include "main/dialogs/rules/RowOps.h"
#include "main/dialogs/rules/SectionRules.h"
#include "main/model/CKd4App.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/controls/CPicture.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"

namespace {

// The same index selects a label's text, its place, its control id and its Label value, so the
// tables must keep one order. 底版厚 stands twice, as kBottom and kBottom2, at different places.
constexpr const char* kLabelTexts[10] = {"頂版厚", "側壁厚", "底版厚", "基礎幅", "ハンチ",
                                         "底版厚", "張出部", "竪壁高", "内水位", "中壁厚"};
// Where each label stands over the 300 x 200 pictures.
// The base slab's label stands right of the footing's end, clear of the outline and its dimension lines.
constexpr double kLabelAt[10][2] = {{0.84, 0.16}, {0.01, 0.40}, {0.88, 0.85}, {0.44, 0.93}, {0.74, 0.06},
                                    {0.01, 0.84}, {0.01, 0.66}, {0.91, 0.40}, {0.36, 0.52}, {0.44, 0.26}};
enum Label { kTop, kWall, kBottom, kFooting, kHaunch, kBottom2, kOverhang, kWallHeight, kWater, kMidWall };

const char* const kTextA = "・内空高さ・内空幅に関しては次画面で設定します。\n・内空高さ・内空幅は全断面に関して共通です。\n・内空部の上下ハンチ寸法は次画面で設定します。\n・[複写]ボタンから剛性評価の断面データを他のデータに\n  コピーします。\n\n・設定方法で [直接入力]を選択することが可能です。\n・スパン長(0.000)で設定したブロック長となります。";
const char* const kTextB = "・内径・外径は次画面で設定します。\n・内径・外径は全断面に関して共通です。\n・[複写]ボタンから剛性評価の断面データを他のデータに\n  コピーします。\n\n・設定方法で [直接入力]を選択することが可能です。\n・スパン長(0.000)で設定したブロック長となります。";
const char* const kTextC = "・内径・外径は次画面で設定します。\n・内径・外径は全断面に関して共通です。\n・ブロックの寸法基準は外径を基本として底版厚等を設定します。\n・断面が管の場合は名称と基礎幅を設定します。\n・[複写]ボタンから剛性評価の断面データを他のデータに\n  コピーします。\n\n・設定方法で [直接入力]を選択することが可能です。\n・スパン長(0.000)で設定したブロック長となります。";
const char* const kTextD = "・内空高さ・内空幅に関しては次画面で設定します。\n・内空高さ・内空幅は全断面に関して共通です。\n・内空部の上下ハンチ寸法は次画面で設定します。\n・中壁厚は次画面で設定します。\n・[複写]ボタンから剛性評価の断面データを他のデータに\n  コピーします。\n\n・設定方法で [直接入力]を選択することが可能です。";

// The picture, the labels to hide on it and the help text beside it for one section type; hidden
// holds Label values.
struct FigureOfType {
    int resource;
    std::vector<int> hidden;
    const char* help;
};

FigureOfType FigureOf(int type)
{
    switch (type) {
    case 1: return {167, {kHaunch, kWallHeight, kWater, kMidWall}, kTextA};
    case 2: return {169, {kHaunch, kWallHeight, kWater, kMidWall}, kTextA};
    case 3: return {170, {kTop, kWall, kBottom, kHaunch, kBottom2, kOverhang, kWallHeight, kWater, kMidWall}, kTextB};
    case 4: return {196, {kWallHeight, kWater, kMidWall}, kTextC};
    case 5: return {200, {kTop, kHaunch, kMidWall}, kTextA};
    case 6: return {199, {kTop, kHaunch}, kTextD};
    case 7: return {204, {kWallHeight, kWater, kMidWall}, kTextC};
    // Takes type 8 and also values outside the list, such as the 0 that ClearRow leaves in a new
    // row.
    default: return {205, {kWallHeight, kWater, kMidWall}, kTextC};
    }
}

// Keeps the labels at their spots over the picture when it is resized.
class LabelledPicture : public CPicture {
public:
    using CPicture::CPicture;
    // Null until the dialog's constructor has made the labels, hence the test in resizeEvent.
    QLabel* labels[10] = {};

protected:
    // The places are fractions of the current size: at 360 x 240 the first label goes to int(0.84
    // * 360) = 302 across and int(0.16 * 240) = 38 down.
    void resizeEvent(QResizeEvent* e) override
    {
        CPicture::resizeEvent(e);
        for (int i = 0; i < 10; ++i)
            if (labels[i])
                labels[i]->move(int(kLabelAt[i][0] * width()), int(kLabelAt[i][1] * height()));
    }
};

} // namespace

CDlg_Keijyo_Yoko::CDlg_Keijyo_Yoko(QWidget* parent)
    : CRecordDlg(kTemplateId, parent, QStringLiteral("函体断面定義"), kBackCmd, kNextCmd)
{
    auto* top = new QHBoxLayout;
    auto* countLabel = new QLabel(QStringLiteral("断面定義数"), this);
    m_countEdit = new CEnterSpin(this);
    ui::setCtrlId(m_countEdit, IDC_COUNT);
    countLabel->setBuddy(m_countEdit);
    top->addWidget(countLabel);
    top->addWidget(m_countEdit);
    top->addStretch(1);
    m_copy = new QPushButton(QStringLiteral("複写(&P)"), this);
    ui::setCtrlId(m_copy, IDC_COPY);
    m_copy->setStatusTip(QStringLiteral("剛性評価のデータを他のウィンドウのデータに複写します。"));
    auto* insert = new QPushButton(QStringLiteral("行挿入(&I)"), this);
    ui::setCtrlId(insert, IDC_INSERT);
    auto* remove = new QPushButton(QStringLiteral("行削除(&D)"), this);
    ui::setCtrlId(remove, IDC_DELETE);
    for (QPushButton* b : {m_copy, insert, remove}) {
        // Push buttons in a dialog are auto-default, so Enter could otherwise press one of these
        // while a value is being typed.
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    connect(m_copy, &QPushButton::clicked, this, &CDlg_Keijyo_Yoko::OnCopy);
    connect(insert, &QPushButton::clicked, this, &CDlg_Keijyo_Yoko::OnRowInsert);
    connect(remove, &QPushButton::clicked, this, &CDlg_Keijyo_Yoko::OnRowDelete);
    Body()->addLayout(top);

    m_tabs = new QTabWidget(this);
    ui::setCtrlId(m_tabs, IDC_TABS);
    // The pages are only created here; OnInitDialog adds them to the tab widget once their data is
    // filled in.
    for (int k = 0; k < 3; ++k) {
        m_pages[k] = new CDlg_Keijyo_YokoSub(m_tabs);
        m_pages[k]->m_pageKind = k;
        // Lets a page have the picture changed to suit a section type without knowing this dialog.
        m_pages[k]->showFigure = [this](int type) { ShowSectionFigure(type); };
    }
    Body()->addWidget(m_tabs, 1);

    auto* bottom = new QHBoxLayout;
    auto* picture = new LabelledPicture(this);
    m_picture = picture;
    ui::setCtrlId(m_picture, IDC_PICTURE);
    m_picture->setFixedSize(360, 240);
    for (int i = 0; i < 10; ++i) {
        m_labels[i] = new QLabel(QString::fromUtf8(kLabelTexts[i]), m_picture);
        ui::setCtrlId(m_labels[i], kLabelIds[i]);
        picture->labels[i] = m_labels[i];
    }
    bottom->addWidget(m_picture);
    m_help = new QLabel(this);
    ui::setCtrlId(m_help, IDC_HELP_TEXT);
    m_help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bottom->addWidget(m_help, 1);
    Body()->addLayout(bottom);
}

bool CDlg_Keijyo_Yoko::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    const int culvert = g_Kihon.culvertType;
    // The count bounds the row loops over the fixed arrays, so a value from outside is clamped
    // before it is handed to the pages.
    m_count = std::clamp(m_count, 0, kMaxSections);
    m_countEdit->SetUp(m_count, "%2d", 1, kMaxSections, QStringLiteral("断面定義数"));
    for (int k = 0; k < 3; ++k) {
        CDlg_Keijyo_YokoSub& pg = *m_pages[k];
        pg.m_count = m_count;
        // Loads the whole array, not just the rows in use. The tabs do not match the data pages
        // one to one: tab 0 takes page 0 with the flag and direct value of page 1, tab 1 takes
        // parts of pages 1 and 2, and tab 2 takes page 3 with the flag and direct value of page 2.
        // ReadControls must mirror any change made here.
        for (int s = 0; s < kMaxSections; ++s) {
            const auto& sec = m_data.page[s];
            if (k == 0) {
                pg.m_pages[s] = sec[0];
                pg.m_setAuto[s] = sec[1].autoCalc;
                pg.m_directValue[s] = sec[1].footingThickness;
            } else if (k == 1) {
                // Starts from an empty page, so the fields this tab does not take over stay 0.
                pg.m_pages[s] = SectionPage{};
                std::copy(std::begin(sec[1].name), std::end(sec[1].name), pg.m_pages[s].name);
                pg.m_pages[s].typeCode = sec[1].typeCode;
                pg.m_pages[s].footingWidth = sec[1].footingWidth;
                pg.m_pages[s].spanLength = sec[1].spanLength;
                pg.m_pages[s].bottomThickness = sec[1].bottomThickness;
                // The tab needs two footing widths but a page has one field for it, so
                // topThickness carries the width of page 2. ReadControls and OnCopy rely on the
                // same use.
                pg.m_pages[s].topThickness = sec[2].footingWidth;
            } else {
                pg.m_pages[s] = sec[3];
                pg.m_setAuto[s] = sec[2].autoCalc;
                pg.m_directValue[s] = sec[2].footingThickness;
            }
        }
        pg.Create(culvert, UnitSI());
        m_tabs->addTab(&pg, QString::fromUtf8(section::kTabNames[k]));
    }
    // Indexed by culvert type for when there is no first section to go by: type 3 shows figure 4,
    // types 4 and 5 both show figure 3.
    static const int culvertFigure[] = {1, 1, 2, 4, 3, 3};
    ShowSectionFigure(m_count > 0 ? m_data.page[0][0].typeCode
                                  : culvertFigure[std::clamp(culvert, 0, 5)]);
    // Type 5 shares the last caption with type 4, and type 0 the first with type 1.
    static const char* const captions[] = {"函体断面定義（１連ボックス ）", "函体断面定義（２連ボックス ）",
                                           "函体断面定義（ コンクリート管 ）", "函体断面定義（ 管 ）"};
    setWindowTitle(QString::fromUtf8(captions[std::clamp(culvert, 1, 4) - 1]));
    m_copy->setEnabled(m_count > 0);
    // Connected only after SetUp and addTab, whose own changes to the field and the current tab
    // must not run the handlers as if the user had made them.
    connect(m_countEdit, &QLineEdit::textChanged, this, &CDlg_Keijyo_Yoko::CountChanged);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CDlg_Keijyo_Yoko::TabChanged);
    SetTabs(m_tabs);
    m_started = true;
    FitToContents();
    return true;
}

void CDlg_Keijyo_Yoko::ShowSectionFigure(int type)
{
    // Repeated calls for the same type cost nothing; the picture is loaded only when the type
    // changes.
    if (type == m_figureType)
        return;
    // The hidden sets differ by type, so the labels hidden for the last one must come back first:
    // going from type 5 to type 4 shows kTop and kHaunch again.
    for (QLabel* l : m_labels)
        l->show();
    const FigureOfType f = FigureOf(type);
    for (int i : f.hidden)
        m_labels[i]->hide();
    m_picture->LoadPicture(QStringLiteral("META"), unsigned(f.resource));
    m_help->setText(QString::fromUtf8(f.help));
    m_picture->update();
    m_figureType = type;
}

void CDlg_Keijyo_Yoko::ClearRow(int tab, int row)
{
    CDlg_Keijyo_YokoSub& pg = *m_pages[tab];
    // Every field 0: type not set, and on the self-weight tab the inner haunch not considered.
    pg.m_pages[row] = SectionPage{};
    // Flag 1 is what OnCopy asks for before it copies a row to tab 1, so a new row takes part in
    // the copying.
    pg.m_setAuto[row] = 1;
    pg.m_directValue[row] = 0;
}

// Copies a row's page, flag and direct value, which belong together. The source row keeps its
// values, so the caller has to clear the one left over.
void CDlg_Keijyo_Yoko::MoveRow(int tab, int from, int to)
{
    CDlg_Keijyo_YokoSub& pg = *m_pages[tab];
    pg.m_pages[to] = pg.m_pages[from];
    pg.m_setAuto[to] = pg.m_setAuto[from];
    pg.m_directValue[to] = pg.m_directValue[from];
}

// Runs on each change of the count text and once more from ReadControls. Empty or non-numeric text
// reads as 0. Without a pending operation no row is moved or cleared here; only the count changes.
void CDlg_Keijyo_Yoko::CountChanged()
{
    const int n = m_countEdit->text().trimmed().toInt();
    if (n == m_count)
        return;
    const int old = m_count;
    m_count = std::clamp(n, 0, kMaxSections);
    // Stores what stands in the grids while the pages still have the old count; the rows are
    // shifted in the arrays, so cell edits must be there first.
    for (CDlg_Keijyo_YokoSub* pg : m_pages)
        pg->StoreGrid();
    if (m_pendingOp == 1) {
        const int t = m_pendingFirst;
        for (int k = 0; k < 3; ++k) {
            // Runs from the end so that no row is overwritten before it is copied. With 4 rows and
            // an insert at 1, rows 3, 2 and 1 go to 4, 3 and 2, then row 1 is cleared. The upper
            // bound keeps j + 1 inside the array.
            for (int j = std::min(old - 1, kMaxSections - 2); j >= t; --j)
                MoveRow(k, j, j + 1);
            ClearRow(k, t);
        }
    } else if (m_pendingOp == 2) {
        const int f = m_pendingFirst, t = m_pendingLast;
        for (int k = 0; k < 3; ++k) {
            // Runs forwards for the same reason. Deleting row 1 of 4 moves row 2 to 1 and row 3 to
            // 2, then clears row 3, which would otherwise be left as a duplicate.
            for (int j = f + 1; j <= t; ++j)
                MoveRow(k, j, j - 1);
            ClearRow(k, t);
        }
    }
    // Used up here, or the next count typed by hand would shift rows again.
    m_pendingOp = 0;
    for (CDlg_Keijyo_YokoSub* pg : m_pages) {
        pg->m_count = m_count;
        pg->Refresh();
    }
    m_copy->setEnabled(m_count >= 1 && m_curTab == 0);
}

void CDlg_Keijyo_Yoko::OnRowInsert()
{
    CGridStd* g = m_pages[m_curTab]->Grid();
    const int col = g->CurCol();
    // Negative when the current cell lies in the header rows; the new row is then appended.
    const int row = g->CurRow() - CDlg_Keijyo_YokoSub::kHeaderRows;
    if (m_count >= kMaxSections) {
        msg::Show(rows::kNoInsert, {}, msg::Buttons::Ok, msg::Icon::Warning);
        return;
    }
    // The new empty row takes the current row's place; without a current row it is appended.
    m_pendingOp = 1;
    m_pendingFirst = row >= 0 && row < m_count ? row : m_count;
    // setText emits textChanged, which runs CountChanged before returning. The pending fields must
    // therefore be set before it, and the cell can be chosen after it, when the new row exists.
    m_countEdit->setText(QString::number(m_count + 1));
    g->SetCurCell(std::max(col, 1), CDlg_Keijyo_YokoSub::kHeaderRows + m_pendingFirst);
}

void CDlg_Keijyo_Yoko::OnRowDelete()
{
    if (msg::Show(rows::kDeleteQuestion, {}, msg::Buttons::YesNo, msg::Icon::Question) != msg::Answer::Yes)
        return;
    // One section has to remain, so the last one cannot be deleted.
    if (m_count < 2) {
        msg::Show(rows::kNoDelete, {}, msg::Buttons::Ok, msg::Icon::Warning);
        return;
    }
    CGridStd* g = m_pages[m_curTab]->Grid();
    const int col = g->CurCol();
    const int row = rows::ClampRowIndex(g->CurRow() - CDlg_Keijyo_YokoSub::kHeaderRows, m_count);
    m_pendingOp = 2;
    m_pendingFirst = row;
    m_pendingLast = m_count - 1;
    // Taken before setText, which lowers m_count through CountChanged. Deleting row 2 of 3 moves
    // the cell to row 1; deleting row 0 leaves it at 0, on the row that moved up.
    const bool wasLast = row == m_count - 1;
    m_countEdit->setText(QString::number(m_count - 1));
    g->SetCurCell(std::max(col, 1), CDlg_Keijyo_YokoSub::kHeaderRows + (wasLast ? row - 1 : row));
}

void CDlg_Keijyo_Yoko::ShowTab(int tab)
{
    if (tab >= 0 && tab < 3 && tab != m_curTab)
        m_tabs->setCurrentIndex(tab); // runs the tab change
}

void CDlg_Keijyo_Yoko::TabChanged(int n)
{
    // Qt reports -1 when there is no current tab.
    if (!m_started || n == m_curTab || n < 0)
        return;
    // m_curTab still names the tab being left, and its cells must be stored before they are passed
    // on.
    CDlg_Keijyo_YokoSub& left = *m_pages[m_curTab];
    left.StoreGrid();
    const int culvert = g_Kihon.culvertType;
    const auto encasedVariant = [](int t) { return t == 4 || t == 7 || t == 8; };
    for (int s = 0; s < m_count; ++s) {
        const SectionPage& from = left.m_pages[s];
        for (int c = 0; c < 3; ++c) {
            if (c == m_curTab)
                continue;
            SectionPage& to = m_pages[c]->m_pages[s];
            std::copy(std::begin(from.name), std::end(from.name), to.name);
            int type = from.typeCode;
            // For these culvert types tab 2 may refine type 4 to 7 or 8, while the other tabs know
            // only 4. Leaving tab 0 with 4 keeps a 7 on tab 2, and leaving tab 2 with 8 gives 4 to
            // tabs 0 and 1. Leaving tab 0 with 3 does put 3 on tab 2.
            if (culvert == 4 || culvert == 5) {
                if (m_curTab != 2 && c == 2 && type == 4 && encasedVariant(to.typeCode))
                    type = to.typeCode;
                else if (m_curTab == 2 && c != 2 && encasedVariant(type))
                    type = 4;
            }
            to.typeCode = type;
        }
    }
    // The copy takes tab 0 as its source, so the button works only while that tab is shown.
    m_copy->setEnabled(n == 0 && m_count > 0);
    m_curTab = n;
    RedrawPages();
}

// Brings the grids in line with the arrays after these were changed directly. It stores nothing
// itself, so callers first store the grid being edited.
void CDlg_Keijyo_Yoko::RedrawPages()
{
    for (CDlg_Keijyo_YokoSub* pg : m_pages) {
        pg->m_count = m_count;
        for (int s = 0; s < m_count; ++s)
            pg->ShowRow(s);
        pg->Refresh();
    }
}

void CDlg_Keijyo_Yoko::OnCopy()
{
    if (msg::Show("[剛性評価] ウィンドウの寸法を\n他のウィンドウに複写します。\nよろしいですか？", {}, msg::Buttons::YesNo,
                  msg::Icon::Question) != msg::Answer::Yes)
        return;
    CDlg_Keijyo_YokoSub& stiff = *m_pages[0];
    stiff.StoreGrid();
    for (int s = 0; s < m_count; ++s) {
        const SectionPage& p = stiff.m_pages[s];
        // Tab 1 receives values only for rows with flag 1; for the others its own numbers stay.
        // Tab 2 below is filled whatever the flag. Names and types are left out, as the tab change
        // carries them.
        if (stiff.m_setAuto[s] == 1) {
            SectionPage& coef = m_pages[1]->m_pages[s];
            coef.footingWidth = p.footingWidth;
            coef.topThickness = p.footingWidth; // the k footing width
            coef.bottomThickness = p.bottomThickness;
        }
        SectionPage& w = m_pages[2]->m_pages[s];
        w.footingWidth = p.footingWidth;
        w.bottomThickness = p.bottomThickness;
        w.footingThickness = p.footingThickness;
        w.topThickness = p.topThickness;
        w.wallThickness = p.wallThickness;
        w.haunch = p.haunch;
        w.middleWallThickness = p.middleWallThickness;
        w.innerWidth1 = p.innerWidth1;
        w.innerWidth2 = p.innerWidth2;
        w.wallHeight = p.wallHeight;
        w.waterLevel = p.waterLevel;
        m_pages[2]->m_setAuto[s] = stiff.m_setAuto[s];
    }
    RedrawPages();
}

void CDlg_Keijyo_Yoko::ReadControls()
{
    CountChanged(); // a count typed but not yet taken
    for (CDlg_Keijyo_YokoSub* pg : m_pages)
        pg->StoreGrid();
    const CDlg_Keijyo_YokoSub &t0 = *m_pages[0], &t1 = *m_pages[1], &t2 = *m_pages[2];
    const CDlg_Keijyo_YokoSub& current = *m_pages[m_curTab];
    // Writes the rows in use back along the paths OnInitDialog loaded them by. Rows past the count
    // are left to ClearUnused.
    for (int s = 0; s < m_count; ++s) {
        auto& sec = m_data.page[s];
        sec[0] = t0.m_pages[s];
        sec[1].footingThickness = t0.m_directValue[s];
        sec[1].autoCalc = t0.m_setAuto[s];
        sec[1].footingWidth = t1.m_pages[s].footingWidth;
        sec[1].spanLength = t1.m_pages[s].spanLength;
        sec[1].bottomThickness = t1.m_pages[s].bottomThickness;
        // Returns the second footing width from the field it was carried in.
        sec[2].footingWidth = t1.m_pages[s].topThickness;
        sec[3] = t2.m_pages[s];
        sec[2].footingThickness = t2.m_directValue[s];
        sec[2].autoCalc = t2.m_setAuto[s];
        const int type = sec[0].typeCode;
        sec[1].typeCode = sec[2].typeCode = type;
        // Page 3 may differ from the type of page 0 only as 7 or 8 under a 4: 4 with 8 stays 8,
        // but 1 with 7 becomes 1.
        if (!(type == 4 && (sec[3].typeCode == 7 || sec[3].typeCode == 8)))
            sec[3].typeCode = type;
        for (int c = 0; c < 3; ++c)
            std::copy(std::begin(current.m_pages[s].name), std::end(current.m_pages[s].name),
                      m_pages[c]->m_pages[s].name);
        // Names typed on the shown tab have not yet passed through a tab change, so this tab
        // decides the name on all pages of the section.
        for (int p = 0; p < kSectionPages; ++p)
            std::copy(std::begin(current.m_pages[s].name), std::end(current.m_pages[s].name), sec[p].name);
    }
}

CheckResult CDlg_Keijyo_Yoko::CheckInput()
{
    if (m_count < 1 || m_count > kMaxSections)
        return FailAt(IDC_COUNT, "断面定義数を範囲内で設定してください。");
    // Tests m_data, so ReadControls must have run before.
    if (auto f = section::CheckSections(m_data, m_count, g_Kihon.culvertType)) {
        // The cell lies on the grid of the tab shown after the message.
        if (f->col >= 0 && f->row >= 0) {
            // Marks the failure so that OpenSubDialog goes to the cell instead of opening a
            // dialog.
            f->subDialog = kFocusCell;
            // A tab outside 0 to 2 means the shown one; OpenSubDialog picks it by the same rule,
            // so message and cell agree.
            const int tab = f->tab >= 0 && f->tab < 3 ? f->tab : m_curTab;
            f->message = ValueNamed(f->message, m_pages[tab]->Grid(), f->col, CDlg_Keijyo_YokoSub::kHeaderRows + f->row);
        }
        return f;
    }
    // Reached only when the checks have passed, so a failed check leaves the data as entered.
    section::ClearUnused(m_data, m_count);
    return std::nullopt;
}

void CDlg_Keijyo_Yoko::OpenSubDialog(const CheckFailure& f)
{
    if (f.subDialog != kFocusCell)
        return;
    const int tab = f.tab >= 0 && f.tab < 3 ? f.tab : m_curTab;
    CGridStd* g = m_pages[tab]->Grid();
    g->SetFocusCell(f.col, CDlg_Keijyo_YokoSub::kHeaderRows + f.row);
    // Right after the message box no widget may hold the focus yet, and the tab switch took it
    // off the grids: give it to this grid, or typing goes to a button.
    const QWidget* now = QApplication::focusWidget();
    // Focus on a child of the grid, such as a cell's editor, is left alone. With no focus widget
    // at all isAncestorOf returns false for null and the grid takes the focus.
    if (now != g && !g->isAncestorOf(now))
        g->setFocus(Qt::OtherFocusReason);
}
