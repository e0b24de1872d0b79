// Commands that make input, in the real window, over a value the user typed: 断面連動 of the
// stress-check sections (span 1's B, which it made, typed over or pasted as 2.500 and OK; the dialog
// opened again shows 2.500, and 断面連動 asks before it replaces it: いいえ keeps 2.500 and links the
// other span), and 縦方向データ自動作成 over a case 1 whose self weight was typed over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>

#include <cstring>

#include "main/app/CommandHost.h"
#include "main/app/TateAutoCommand.h"
#include "main/dialogs/CDlg_Kukei.h"
#include "main/dialogs/rules/KukeiRules.h"
#include "main/model/CKd4App.h"
#include "main/model/ResultInput.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"
#include "tests/interaction/User.h"
#include "tests/main/engine/SampleSections.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"

using interaction::RunModal;
using interaction::RunWhile;
using interaction::Shot;
using interaction::User;

namespace {

// A one-cell box of 2 × 2 m inside, walls and top slab 0.4 m, bottom slab 0.5 m, in two spans.
void TwoSpansOfOneBox()
{
    g_Kihon.culvertType = 1;
    g_KeijyoTate.innerWidth = 2.0;
    g_KeijyoTate.innerHeight = 2.0;
    g_KeijyoTate.spanCount = g_TateModel.spanCount = 2;
    for (int s = 0; s < 2; ++s) {
        g_KeijyoTate.blockCount[s] = 1;
        g_KeijyoTate.blockLength[s][0] = 10.0;
        g_TateModel.spanLength[s] = 10.0;
    }
    SectionPage& p = g_KeijyoYoko.page[0][0];
    p.typeCode = 1;
    p.wallThickness = 0.4;
    p.topThickness = 0.4;
    p.bottomThickness = 0.5;
    p.footingWidth = 2.8;
    for (KukeiSection& s : g_Kukei.section) {
        s.barTop1 = {19, 8, 70};
        s.barBottom1 = {22, 8, 70};
    }
}

QPoint ButtonOf(User& u, QMessageBox::StandardButton which)
{
    return u.Gui([which] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QAbstractButton* b = box ? box->button(which) : nullptr;
        return b ? b->mapToGlobal(b->rect().center()) : QPoint(-1, -1);
    });
}

} // namespace

TEST(MadeSections, LinkingAsksBeforeItReplacesASizeTypedOver)
{
    for (const bool paste : {false, true}) {
        SCOPED_TRACE(paste ? "pasted" : "typed");
        testsupport::RecordGuard records;
        TwoSpansOfOneBox();
        const int width = kukei::kColWidth, span1 = kukei::TopRow(0), span2 = kukei::TopRow(1);
        // 断面連動, OK.
        {
            CDlg_Kukei dlg;
            dlg.m_kukei = g_Kukei;
            ASSERT_EQ(RunModal(dlg, [&](User& u) {
                          ASSERT_TRUE(u.WaitActive(&dlg));
                          u.Click(u.Centre(u.Gui([&] { return ui::dlgItem(&dlg, CDlg_Kukei::IDC_LINK); })));
                          ASSERT_TRUE(u.WaitFor([&] { return dlg.Grid()->CellText(width, span1).trimmed() == "2.800"; }));
                          EXPECT_FALSE(u.MessageBox());
                          u.Click(u.Centre(dlg.Button(ui::IDOK)));
                          EXPECT_TRUE(u.WaitFor([&] { return !dlg.isVisible(); }));
                      }),
                      QDialog::Accepted);
            g_Kukei = dlg.m_kukei;
        }
        // Span 1's B typed over (or pasted) as 2.500, OK.
        {
            CDlg_Kukei dlg;
            dlg.m_kukei = g_Kukei;
            RunModal(dlg, [&](User& u) {
                ASSERT_TRUE(u.WaitActive(&dlg));
                u.Click(u.CellCentre(dlg.Grid(), width, span1));
                if (paste) {
                    u.Gui([] { QApplication::clipboard()->setText(QStringLiteral("2.5")); });
                    u.ControlKey("v");
                } else {
                    u.Type("2.5");
                }
                u.Key("Tab");
                ASSERT_TRUE(u.WaitFor([&] { return dlg.Grid()->CellText(width, span1).trimmed() == "2.500"; }));
                u.Click(u.Centre(dlg.Button(ui::IDOK)));
                EXPECT_TRUE(u.WaitFor([&] { return !dlg.isVisible(); }));
            });
            g_Kukei = dlg.m_kukei;
        }
        ASSERT_DOUBLE_EQ(g_Kukei.section[0].memberWidth, 2.5);
        // Opened again: 断面連動 names span 1; いいえ keeps it and links span 2.
        g_Kukei.section[1].memberWidth = 0.0; // (span 2 to be linked again)
        CDlg_Kukei dlg;
        dlg.m_kukei = g_Kukei;
        QString question;
        RunModal(dlg, [&](User& u) {
            ASSERT_TRUE(u.WaitActive(&dlg));
            EXPECT_EQ(u.Gui([&] { return dlg.Grid()->CellText(width, span1).trimmed(); }), "2.500");
            u.Click(u.Centre(u.Gui([&] { return ui::dlgItem(&dlg, CDlg_Kukei::IDC_LINK); })));
            ASSERT_TRUE(u.WaitFor([&] {
                return u.MessageBox() != nullptr || dlg.Grid()->CellText(width, span2).trimmed() == "2.800";
            }));
            ASSERT_TRUE(u.MessageBox()) << "replaced without a word";
            ASSERT_TRUE(u.WaitActive(u.MessageBox()));
            question = u.MessageText();
            if (!paste)
                u.Gui([&] { Shot(u.MessageBox(), "link-typed-question.png"); });
            u.Click(ButtonOf(u, QMessageBox::No));
            ASSERT_TRUE(u.WaitFor([&] { return !u.MessageBox(); }));
            ASSERT_TRUE(u.WaitActive(&dlg));
            EXPECT_EQ(u.Gui([&] { return dlg.Grid()->CellText(width, span1).trimmed(); }), "2.500");
            EXPECT_EQ(u.Gui([&] { return dlg.Grid()->CellText(width, span2).trimmed(); }), "2.800");
            if (!paste)
                u.Gui([&] { Shot(&dlg, "link-typed-kept.png"); });
            u.Click(u.Centre(dlg.Button(ui::IDCANCEL)));
            EXPECT_TRUE(u.WaitFor([&] { return !dlg.isVisible(); }));
        });
        EXPECT_TRUE(question.contains(QStringLiteral("スパン 1 の寸法は入力されたものです"))) << question.toStdString();
    }
}

namespace {

struct QuietHost : CommandHost {
    QWidget* Window() override { return nullptr; }
    void PostCommand(int) override {}
    bool IsModified() const override { return true; }
    void SetModified() override {}
    bool SaveModified() override { return true; }
    void MakeUntitled() override {}
};

} // namespace

// 縦方向データ自動作成 of a project whose subgrade reaction is entered (its case 1 open to typing), the
// self weight of span 1 typed over: run again, it names that load before case 1 is made again, and
// いいえ keeps case 1 as typed.
TEST(MadeCaseOne, LongitudinalDataAsksBeforeItReplacesALoadTypedOver)
{
    testsupport::RecordGuard records;
    samples::CompleteProject();
    g_KeijyoTate.innerWidth = g_KeijyoTate.innerHeight = 2.0;
    for (SectionPage& page : g_KeijyoYoko.page[0])
        page = sectiontest::SampleSection(1, 0.5);
    g_Kihon.inputTugite = 1; // (the joint springs entered: the loads are what it makes)
    g_TateLoad.listN[0] = g_TateLoad.listE[0] = TateLoadList{};
    QuietHost host;
    {
        msg::Recorder told;
        OnTateAuto(host);
        ASSERT_EQ(told.Count(), 1u);
        ASSERT_NE(told.Last().text.find("[自重]"), std::string::npos) << told.Last().text;
        ASSERT_GT(g_TateLoad.listN[0].loadCount[0], 0);
    }
    TateLoadSpan& typed = g_TateLoad.listN[0].span[0];
    typed.loadValue[5][0] = typed.loadValue[6][0] = 99.0;
    const TateLoadData before = g_TateLoad;
    QString question;
    RunWhile([&] { OnTateAuto(host); }, [&](User& u) {
        ASSERT_TRUE(u.WaitFor([&] { return u.MessageBox() != nullptr; })) << "replaced without a word";
        ASSERT_TRUE(u.WaitActive(u.MessageBox()));
        question = u.MessageText();
        if (!question.contains(QStringLiteral("以外の荷重"))) {
            u.Click(u.MessageBoxOk()); // replaced without a word: the summary came first
            return;
        }
        u.Gui([&] { Shot(u.MessageBox(), "longitudinal-data-typed-question.png"); });
        u.Click(ButtonOf(u, QMessageBox::No));
        // The summary after it.
        ASSERT_TRUE(u.WaitFor([&] { return u.MessageText().contains(QStringLiteral("終了しました")); }))
            << u.MessageText().toStdString();
        ASSERT_TRUE(u.WaitActive(u.MessageBox()));
        u.Click(u.MessageBoxOk());
        EXPECT_TRUE(u.WaitFor([&] { return !u.MessageBox(); }));
    });
    EXPECT_TRUE(question.contains(QStringLiteral("縦方向データ自動作成で作成したもの以外の荷重"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("ケース1-常時 1 スパン目"))) << question.toStdString();
    EXPECT_EQ(std::memcmp(&g_TateLoad.listN[0], &before.listN[0], sizeof before.listN[0]), 0);
}
