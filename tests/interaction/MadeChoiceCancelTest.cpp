// What the program knows of what made the settlements and the earth loads, in the real window: a
// reopened project's 地盤変位量 shows settlements of changed input as 未計算, and キャンセル of the load
// dialog (盛土荷重追加 with the new layer only, はい to keep the typed load) leaves the choice that
// made the loads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <string>

#include "main/dialogs/CDlg_JibanHeni.h"
#include "main/dialogs/CDlg_MoridoSelect.h"
#include "main/dialogs/CDlg_Tate_Load.h"
#include "main/engine/CalcMain.h"
#include "main/engine/EmbankmentLoads.h"
#include "main/model/CKd4Doc.h"
#include "main/model/CKd4App.h"
#include "main/model/ResultInput.h"
#include "main/toolkit/controls/CPropertySheetTab.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "platform/ui/CtrlId.h"
#include "tests/interaction/User.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"

using interaction::RunModal;
using interaction::Shot;
using interaction::User;

TEST(MadeChoiceCancel, CancelOfTheLoadDialogLeavesTheChoiceThatMadeTheLoads)
{
    testsupport::RecordGuard records;
    samples::TwoModelSpans();
    samples::ThreeMetreEmbankment();
    // An old levee and a new layer over it.
    MoridoData& m = g_Morido;
    m.layerCount = 2;
    m.layer[1] = m.layer[0];
    const double xs[] = {-18, -15, 45, 48}, ys[] = {0, 1, 1, 0};
    std::copy(std::begin(xs), std::end(xs), m.layer[1].x);
    std::copy(std::begin(ys), std::end(ys), m.layer[1].y);
    m.layer[1].unitWeight = 20.0;
    text::SetText(m.layer[0].layerName, text::Cp932("旧堤"));
    text::SetText(m.layer[1].layerName, text::Cp932("新設"));
    const embload::Result both =
        embload::MakeEmbankmentLoads(g_Morido, embload::kAlphaOne, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
    TateLoadList& list = g_TateLoad.listN[1];
    list = both.list;
    // The user's own load beside them, which the question names.
    const int n = list.loadCount[0]++;
    list.span[0].loadType[n] = 2;
    list.span[0].loadValue[1][n] = 50.0;
    list.span[0].loadValue[3][n] = 1.0;
    text::SetText(list.span[0].loadName[n], text::Cp932("門柱"));
    g_MadeChoice.tab[1] = {true, 0b11u, embload::kAlphaOne, both.list};
    const TateLoadData loads = g_TateLoad;

    CDlg_Tate_Load dlg;
    dlg.m_tateLoad = g_TateLoad;
    bool asked = false;
    const int result = RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        u.Gui([&] { dlg.Tabs()->setCurrentIndex(1); });
        u.Click(u.Centre(dlg.EmbankmentButton()));
        QWidget* select = u.WaitDialogOver(&dlg);
        ASSERT_TRUE(select);
        // 新設 only: the old levee's soil weight not used.
        u.Gui([&] {
            auto* s = static_cast<CDlg_MoridoSelect*>(select);
            s->Grid()->SetListSel(2, 2, 1, true);
            Shot(select, "select-new-only.png");
        });
        u.Click(u.Centre(u.Gui([&] { return ui::dlgItem(select, ui::IDOK); })));
        ASSERT_TRUE(u.WaitFor([&] { return u.MessageBox() != nullptr; }));
        ASSERT_TRUE(u.WaitActive(u.MessageBox()));
        asked = u.MessageText().contains(QStringLiteral("門柱"));
        u.Gui([&] { Shot(u.MessageBox(), "question.png"); });
        const QPoint yes = u.Gui([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QAbstractButton* b = box ? box->button(QMessageBox::Yes) : nullptr;
            return b ? b->mapToGlobal(b->rect().center()) : QPoint(-1, -1);
        });
        u.Click(yes);
        ASSERT_TRUE(u.WaitFor([&] { return !u.MessageBox(); }));
        ASSERT_TRUE(u.WaitActive(&dlg));
        u.Gui([&] { Shot(&dlg, "loads-before-cancel.png"); });
        u.Click(u.Centre(dlg.Button(ui::IDCANCEL)));
        EXPECT_TRUE(u.WaitFor([&] { return !dlg.isVisible(); }));
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(asked);
    EXPECT_EQ(std::memcmp(&g_TateLoad, &loads, sizeof loads), 0);
    // What made the loads is what made them before: both layers. A γ change of the old levee names them.
    EXPECT_TRUE(g_MadeChoice.tab[1].known);
    EXPECT_EQ(g_MadeChoice.tab[1].layers, 0b11u);
}

// 地盤変位量 of a project calculated, its water's unit weight changed to 20.00, saved and reopened:
// the settlements of the earlier water are 未計算, with no verdict; reopened unchanged, they are the
// calculation's, with its verdict.
TEST(MadeChoiceCancel, AReopenedProjectsSettlementsOfChangedInputAreUncalculated)
{
    for (const bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "water 20.00" : "unchanged");
        testsupport::RecordGuard records;
        testsupport::TempFolder folder;
        samples::GroundProject();
        CalcMain(2);
        RecordDisplacementInput(g_Kentou);
        if (changed)
            g_Kihon.unitWeightWater = 20.0;
        const std::filesystem::path file = folder.File("water.kdd");
        {
            msg::Recorder told; // (what reading the file replaced is told, not asked)
            ASSERT_TRUE(CKd4Doc().OnSaveDocument(file));
            ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
        }
        CDlg_JibanHeni dlg;
        dlg.m_kentou = g_Kentou;
        QString residual, verdict;
        RunModal(dlg, [&](User& u) {
            ASSERT_TRUE(u.WaitActive(&dlg));
            u.Gui([&] {
                dlg.Grid()->GetCellText(4, 3, residual); // the first position's residual
                verdict = dlg.Verdict();
                Shot(&dlg, changed ? "reopened-water-20.png" : "reopened-unchanged.png");
            });
            u.Click(u.Centre(dlg.Button(ui::IDCANCEL)));
            EXPECT_TRUE(u.WaitFor([&] { return !dlg.isVisible(); }));
        });
        EXPECT_EQ(residual == QStringLiteral("未計算"), changed) << residual.toStdString();
        EXPECT_EQ(verdict.contains(QStringLiteral("支持基礎")), !changed) << verdict.toStdString();
    }
}
