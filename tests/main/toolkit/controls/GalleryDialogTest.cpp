// Every control of the toolkit on one dialog: Enter walks through all of them as Tab does, the
// status line follows the focus, and anchored controls follow a resize.
#include "main/toolkit/controls/CDlgSts.h"
#include "main/toolkit/controls/CEnterButton.h"
#include "main/toolkit/controls/CEnterNum.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/controls/CEnterString.h"
#include "main/toolkit/controls/CFormulaRadioButton.h"
#include "main/toolkit/controls/CPicture.h"
#include "main/toolkit/controls/CPropertySheetTab.h"
#include "main/toolkit/controls/CScriptStatic.h"
#include "platform/ui/CtrlId.h"
#include "ToolkitTestSupport.h"

#include <QSignalSpy>
#include <QTabBar>

namespace {

// The constructor builds and wires everything, and the dialog owns the controls as their parent;
// the pointers only give the tests access. Qt's default tab order is the order in which the
// children are created, so moving a Place call also changes the walk that the first test expects.
class GalleryDialog : public CDlgSts {
public:
    CEnterNum* num;
    CEnterString* title;
    CEnterSpin* spin;
    CEnterComboList* list;
    CFormulaRadioButton* formulaA;
    CFormulaRadioButton* formulaB;
    CPropertySheetTab* tab;
    CEnterNum* pageNum;
    CEnterButton* back;
    CEnterButton* next;
    CEnterButton* ok;
    CEnterButton* cancel;
    CPicture* picture;

    GalleryDialog() : CDlgSts(400, nullptr)
    {
        // The size the anchors are measured against: the resize test expects shifts equal to the
        // new size minus 520 by 420, so these numbers and the ones there belong together.
        resize(520, 420);
        num = Place(new CEnterNum(this), 1201, QRect(10, 10, 80, 24));
        new CScriptStatic(QStringLiteral("kN/m^3"), this);
        title = Place(new CEnterString(this), 1202, QRect(10, 40, 200, 24));
        spin = Place(new CEnterSpin(this), 1203, QRect(10, 70, 80, 24));
        list = Place(new CEnterComboList(this), 1204, QRect(10, 100, 120, 24));
        formulaA = Place(new CFormulaRadioButton(QStringLiteral("Ｐ_o＋ｑ_o"), this), 1205, QRect(10, 130, 200, 24));
        formulaB = Place(new CFormulaRadioButton(QStringLiteral("\\ROOT{Ｐ_o}"), this), 1206, QRect(10, 160, 200, 30));
        tab = Place(new CPropertySheetTab(this), 1207, QRect(10, 200, 250, 120));
        // Created without a parent and handed to the tab control by AddPage. The number field is a
        // child of the page, so its geometry is relative to the page and not to the dialog.
        auto* page = new QWidget;
        pageNum = new CEnterNum(page);
        pageNum->setGeometry(5, 5, 80, 24);
        tab->AddPage(page, QStringLiteral("断面"));
        tab->AddPage(new QWidget, QStringLiteral("荷重"));
        picture = Place(new CPicture(this), 1027, QRect(280, 10, 200, 150));
        back = Place(new CEnterButton(QStringLiteral("前へ(&B)"), this), ui::IDBACK, QRect(10, 340, 80, 26));
        next = Place(new CEnterButton(QStringLiteral("次へ(&N)"), this), ui::IDNEXT, QRect(100, 340, 80, 26));
        ok = Place(new CEnterButton(QStringLiteral("OK"), this), ui::IDOK, QRect(300, 340, 80, 26));
        cancel = Place(new CEnterButton(QStringLiteral("キャンセル"), this), ui::IDCANCEL, QRect(390, 340, 80, 26));
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        // The command is stored before accept, so that it is already in place when the dialog
        // reports that it has finished. OK accepts without touching it, which is how a caller
        // tells the two apart.
        connect(next, &QPushButton::clicked, this, [this] { nextCmd = 32786; accept(); });

        // The width in the format also shapes the help sentence: 0.01 printed with %5.2lf is
        // padded to five places, which adds a second blank after the one in the prefix.
        num->SetUpDouble(1.5, "%5.2lf", 0.01, 99.99, QStringLiteral(" "));
        title->SetUp(QStringLiteral("樋門"), "%50s", QStringLiteral(" 最大半角"), false);
        spin->SetUp(1, "%2d", 1, 10, QStringLiteral(" 断面数"));
        list->addItems({QStringLiteral("矩形"), QStringLiteral("円形")});
        list->SetHelpText(QStringLiteral(" 断面の形を選びます。"));
        formulaA->setChecked(true);
        pageNum->SetUpInt(3, "%d", 0, 9, QStringLiteral(" 層数"));

        // As the resize test shows, 3 moves a control with the right and bottom edges, 5 makes it
        // grow in both directions, and 7 moves it down and makes it wider. A control that is not
        // listed keeps its geometry.
        for (const auto& [id, anchor] : {std::pair{ui::IDOK, 3}, {ui::IDCANCEL, 3}, {1027, 5}, {1207, 7}}) {
            CTRLPRP item;
            item.Set(id, anchor);
            anchors.append(item);
        }
    }

private:
    // Returns the control with its own type, so that creating, numbering, placing and storing it
    // fit in one statement.
    template <class W>
    W* Place(W* w, int id, const QRect& r)
    {
        ui::setCtrlId(w, id);
        w->setGeometry(r);
        return w;
    }
};

TEST(GalleryDialog, EnterWalksEveryControlKindAndTheStatusLineFollows)
{
    tktest::InstallStrings();
    GalleryDialog dlg;
    QSignalSpy finished(&dlg, &QDialog::finished);
    ASSERT_TRUE(tktest::ShowActive(&dlg));
    dlg.num->setFocus(Qt::TabFocusReason);
    CTimerStatus& bar = dlg.StatusBar();

    // The stops in tab order with the status text expected at each. The range sentences are the
    // prefix from SetUp followed by both bounds in the field's own format: %2d turns 1 into a
    // blank and 1, while %d on the page leaves no blank.
    const std::pair<QWidget*, QString> walk[] = {
        {dlg.num, QStringLiteral("  0.01～99.99の範囲で入力してください。")},
        {dlg.title, QStringLiteral(" 最大半角 50 文字以内で入力してください。")},
        {dlg.spin, QStringLiteral(" 断面数 1～10の範囲で入力してください。")},
        {dlg.list, QStringLiteral(" 断面の形を選びます。")},
        {dlg.formulaA, QString()},          // unchecked formulaB is no tab stop
        {dlg.tab->tabBar(), QString()},
        {dlg.pageNum, QStringLiteral(" 層数0～9の範囲で入力してください。")},
        {dlg.back, QStringLiteral(" データを保存して前のウィンドウへ移動します。[ Space ] key")},
        {dlg.next, QStringLiteral(" データを保存して次のウィンドウへ移動します。[ Space ] key")},
        {dlg.ok, QStringLiteral(" データを保存してウィンドウを閉じます。[Enter] [ Space ] key")},
    };
    for (const auto& [widget, help] : walk) {
        // Stops at the first wrong control, because each later row depends on the Return pressed
        // in this one.
        ASSERT_EQ(tktest::Focus(), widget) << "expected " << widget->metaObject()->className();
        // Brings the status text up to date with the focus at once, so the test need not wait.
        bar.Poll();
        EXPECT_EQ(bar.Text(), help) << widget->metaObject()->className();
        // Checked before each Return, so it also proves that Return on the Next button only moved
        // on; a press there would have accepted the dialog.
        EXPECT_EQ(finished.count(), 0);
        tktest::Key(Qt::Key_Return);
    }
    ASSERT_EQ(finished.count(), 1); // Enter on OK presses it
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Still -1: the dialog was closed by OK, and the handler of the Next button never ran.
    EXPECT_EQ(dlg.GetNextCmd(), -1);
}

TEST(GalleryDialog, AnchoredControlsFollowTheResizeAndSpaceRunsNext)
{
    GalleryDialog dlg;
    ASSERT_TRUE(tktest::ShowActive(&dlg));
    // 40 wider and 30 higher than the constructor's size. OK moves from (300, 340) to (340, 370),
    // the picture grows from 200x150 to 240x180, and the tab control moves down by 30 and widens
    // by 40.
    dlg.resize(560, 450);
    EXPECT_EQ(dlg.ok->geometry(), QRect(340, 370, 80, 26));
    EXPECT_EQ(dlg.picture->geometry(), QRect(280, 10, 240, 180));
    EXPECT_EQ(dlg.tab->geometry(), QRect(10, 230, 290, 120));
    EXPECT_EQ(dlg.num->geometry(), QRect(10, 10, 80, 24)); // not listed: stays
    // The bar stays at the lower edge: with a height of 450 the last pixel row is 449.
    EXPECT_EQ(dlg.StatusBar().geometry().bottom(), 449);

    dlg.next->setFocus();
    // Space presses the focused button, where Return would only pass the focus on.
    tktest::Key(Qt::Key_Space);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetNextCmd(), 32786);
}

} // namespace
