// The basic-conditions dialog run for real from the main window: its commit drives the record,
// the enable rules, the modified mark and the panes; Cancel leaves everything as it was.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>

#include "main/app/CKd4View.h"
#include "main/dialogs/CDlg_Kihon.h"
#include "main/dialogs/FieldBinding.h"
#include "main/dialogs/rules/KihonRules.h"
#include "main/model/CKd4App.h"
#include "platform/ui/CtrlId.h"
#include "tests/main/app/MainFrameFixture.h"

namespace apptest {
namespace {

// Acts on the basic-conditions dialog once it is shown modally, then presses button `id`.
void OnDialog(std::function<void(CDlg_Kihon&)> act, int id)
{
    QTimer::singleShot(0, [act, id] {
        auto* dlg = qobject_cast<CDlg_Kihon*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        act(*dlg);
        qobject_cast<QPushButton*>(ui::dlgItem(dlg, id))->click();
    });
}

QComboBox* Combo(CDlg_Kihon& d, int id) { return qobject_cast<QComboBox*>(ui::dlgItem(&d, id)); }

TEST_F(MainFrameTest, BasicConditionsDialogCommitsThroughTheFrame)
{
    auto frame = Start();
    frame->Commands().Register(ID_KEIJYO_YOKO, [] {}); // its dialog is not built yet
    frame->RefreshUi();
    ASSERT_FALSE(frame->Action(ID_KEIJYO_YOKO)->isEnabled());
    theApp.m_kihonState = 1;
    const KihonData before = g_Kihon;

    // Cancel: nothing is stored, nothing marked.
    OnDialog(
        [](CDlg_Kihon& d) {
            Combo(d, kihon::IDC_CULVERT_TYPE)->setCurrentIndex(2);
            binding::NumEdit(&d, kihon::IDC_SNOW_DEPTH)->setText("1.25");
        },
        ui::IDCANCEL);
    frame->Action(ID_KIHON)->trigger();
    EXPECT_EQ(std::memcmp(&g_Kihon, &before, sizeof before), 0);
    EXPECT_EQ(theApp.m_kihonState, 1);
    EXPECT_FALSE(frame->Pane(ID_INDICATOR_EDIT)->isEnabled());

    // OK from the tree: the record, the state, the enable rules and the modified mark follow.
    CKd4View* view = frame->View();
    const QRect r = view->visualItemRect(view->CommandItem(ID_KIHON));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
    // The tree posts the command: the dialog opens with the next events.
    OnDialog(
        [](CDlg_Kihon& d) {
            Combo(d, kihon::IDC_CULVERT_TYPE)->setCurrentIndex(2);
            binding::NumEdit(&d, kihon::IDC_SNOW_DEPTH)->setText("1.25");
        },
        ui::IDOK);
    QCoreApplication::processEvents();
    EXPECT_EQ(g_Kihon.culvertType, 2);
    EXPECT_EQ(g_Kihon.snowDepth, 1.25);
    EXPECT_EQ(theApp.m_kihonState, 0);
    EXPECT_TRUE(frame->Action(ID_KEIJYO_YOKO)->isEnabled());
    EXPECT_TRUE(frame->Pane(ID_INDICATOR_EDIT)->isEnabled());
    EXPECT_FALSE(frame->Pane(ID_INDICATOR_EDIT)->text().isEmpty());

    // Reopened, the dialog shows what was stored; Next posts the embankment.
    int shownType = -1;
    QString shownSnow;
    OnDialog(
        [&](CDlg_Kihon& d) {
            shownType = Combo(d, kihon::IDC_CULVERT_TYPE)->currentIndex();
            shownSnow = binding::NumEdit(&d, kihon::IDC_SNOW_DEPTH)->text();
        },
        ui::IDNEXT);
    bool embankmentAsked = false;
    frame->Commands().Register(ID_MORIDO, [&] { embankmentAsked = true; });
    frame->Action(ID_KIHON)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownType, 2);
    EXPECT_EQ(shownSnow, "1.250");
    EXPECT_TRUE(embankmentAsked);
    EXPECT_EQ(messages.Count(), 0u);
}

} // namespace
} // namespace apptest
