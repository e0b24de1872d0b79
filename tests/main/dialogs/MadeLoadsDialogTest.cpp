// 盛土荷重追加 knows the loads it made by their values: a load typed over, or typed with the name
// of its own loads, is the user's, named before the loads are made again and kept on Yes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "main/dialogs/CDlg_Load.h"
#include "main/dialogs/CDlg_MoridoSelect.h"
#include "main/dialogs/CDlg_Tate_Load.h"
#include "main/dialogs/rules/TateLoadRules.h"
#include "main/model/CKd4App.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/controls/CPropertySheetTab.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"

namespace {

constexpr int kFirstLoadRow = 3;  // grid row of the first load
constexpr int kStartValueCol = 4;  // the trapezoid's start value

// 3 m of soil (γ 18) over two spans of one-cell boxes of 2 m inside and 0.3 m walls.
class MadeLoadsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        samples::TwoModelSpans();
        g_Morido = DefaultMorido();
        samples::ThreeMetreEmbankment();
        g_KeijyoTate.spanCount = 2;
        g_KeijyoTate.innerWidth = 2.0;
        for (int s = 0; s < 2; ++s) {
            g_KeijyoTate.blockCount[s] = 1;
            g_KeijyoTate.blockLength[s][0] = g_TateModel.spanLength[s];
        }
        g_KeijyoYoko.page[0][3].typeCode = 1;
        g_KeijyoYoko.page[0][3].wallThickness = 0.3;
    }

    testsupport::RecordGuard records;
    msg::Recorder messages;
};

} // namespace

TEST_F(MadeLoadsDialog, TypedLoadsAreNamedAndKeptWhateverTheirNames)
{
    const struct {
        const char* name;
        int tab;
        std::function<void(CDlg_Tate_LoadSub1&)> type; // on the tab's page, span 1 shown
        const char* named;                             // the line of the question
        double kept;                                   // the typed trapezoid's start value kept on Yes
        bool standsIn;                                 // in place of the made load over its stretch
    } cases[] = {
        {"a made 土重 typed over", 1,
         [](CDlg_Tate_LoadSub1& p) { p.Grid()->SetCellText(kStartValueCol, kFirstLoadRow, "130.000"); },
         "・1 スパン目 台形荷重「土重」", 130.0, true},
        {"a trapezoid typed and named 上載荷重", 2,
         [](CDlg_Tate_LoadSub1& p) {
             p.Count()->SetInt(1);
             CGridStd& g = *p.Grid();
             g.SetListSel(1, kFirstLoadRow, 3, true); // 分布荷重
             g.SetCellText(2, kFirstLoadRow, "0.000");
             g.SetCellText(3, kFirstLoadRow, "5.000");
             g.SetCellText(kStartValueCol, kFirstLoadRow, "20.000");
             g.SetCellText(5, kFirstLoadRow, "20.000");
             g.SetCellText(7, kFirstLoadRow, "上載荷重");
         },
         "・1 スパン目 台形荷重「上載荷重」", 20.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDlg_Tate_Load dlg;
        dlg.show();
        dlg.Tabs()->setCurrentIndex(c.tab);
        dlg.runSelect = [](CDlg_MoridoSelect& sel) {
            sel.show();
            EXPECT_TRUE(sel.SaveInput(-1));
            return sel.result();
        };
        CDlg_Tate_LoadSub1& page = *dlg.Page(c.tab);
        if (c.tab == 1) { // made first, then typed over
            dlg.OnEmbankmentLoads();
            ASSERT_EQ(messages.Count(), 0u);
            ASSERT_EQ(page.Grid()->CellText(kStartValueCol, kFirstLoadRow), "168.480");
        }
        c.type(page);
        messages.Clear();
        messages.QueueAnswer(msg::Answer::Yes);
        dlg.OnEmbankmentLoads();
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_NE(messages.Last().text.find(c.named), std::string::npos) << messages.Last().text;
        EXPECT_NE(messages.Last().text.find("はい：残して、土重・上載荷重を作り直します\n"
                                            "　　（残す土重・上載荷重は、その範囲で作成するものに代わります）"),
                  std::string::npos)
            << messages.Last().text;
        // Kept before the loads made again; a 土重 typed over is the span's 土重, never beside a made one.
        const TateLoadList& l = tateload::ListOfTab(dlg.m_tateLoad, c.tab);
        ASSERT_EQ(l.loadCount[0], c.standsIn ? 1 : 2);
        EXPECT_DOUBLE_EQ(l.span[0].loadValue[5][0], c.kept);
        if (!c.standsIn) {
            EXPECT_DOUBLE_EQ(l.span[0].loadValue[5][1], 168.48);
            EXPECT_EQ(text::BufferText(l.span[0].loadName[1]), text::Cp932("土重"));
        }
        // The other span's made load is made again.
        ASSERT_EQ(l.loadCount[1], 1);
        EXPECT_EQ(text::BufferText(l.span[1].loadName[0]), text::Cp932("土重"));
        // Made again: the typed load named again, the made one not.
        messages.Clear();
        messages.QueueAnswer(msg::Answer::Yes);
        const TateLoadList once = l;
        dlg.OnEmbankmentLoads();
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().text.find("・1 スパン目 台形荷重「土重」\n・"), std::string::npos)
            << messages.Last().text;
        EXPECT_EQ(std::memcmp(&once, &l, sizeof l), 0);
    }
}

// Strips 自動計算 made, one typed over with its layer's name left in 備考, another with its remark
// typed over too: the user's, named before they are made again. Kept, each stands in place of the
// made strip it replaced (never beside it); removed, the made strips alone are made.
TEST_F(MadeLoadsDialog, StripsTypedOverStandInPlaceOfTheMadeOnes)
{
    theApp.m_moridoSet = 1;
    text::SetText(g_Morido.layer[0].layerName, text::Cp932("築堤"));
    g_Morido.layer[0].surcharge[0] = 10.0; // a second strip (上載荷重) beside the layer's
    g_Morido.layer[0].x[4] = 0.5;
    g_Morido.layer[0].y[4] = 1.0;
    CDlg_Load dlg;
    dlg.m_load.widthB = 20.0;
    dlg.m_load.depthL = dlg.m_load.depth2b = 40.0;
    dlg.show();
    dlg.OnAutoLoads();
    ASSERT_EQ(messages.Count(), 0u);
    const LoadData made = dlg.m_load;
    ASSERT_EQ(made.loadCount, 2);
    ASSERT_EQ(dlg.Grid()->CellText(4, 2), "築堤"); // the layer's name
    for (const msg::Answer answer : {msg::Answer::Cancel, msg::Answer::Yes, msg::Answer::No}) {
        SCOPED_TRACE(int(answer));
        dlg.m_load = made;
        dlg.Rows().Refill();
        dlg.Grid()->SetCellText(3, 2, "60.000");
        dlg.Grid()->SetCellText(3, 3, "7.000");
        dlg.Grid()->SetCellText(4, 3, "手入力");
        messages.Clear();
        messages.QueueAnswer(answer);
        dlg.OnAutoLoads();
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_NE(messages.Last().text.find("・1 行目"), std::string::npos) << messages.Last().text;
        EXPECT_NE(messages.Last().text.find("・2 行目"), std::string::npos) << messages.Last().text;
        ASSERT_TRUE(dlg.SaveInput());
        const LoadData& l = dlg.m_load;
        ASSERT_EQ(l.loadCount, 2) << "a strip typed over is kept in place of its made strip, not beside it";
        const bool typedKept = answer != msg::Answer::No;
        EXPECT_EQ(l.loadIntensity[0], typedKept ? 60.0 : made.loadIntensity[0]);
        EXPECT_EQ(l.loadIntensity[1], typedKept ? 7.0 : made.loadIntensity[1]);
        EXPECT_EQ(text::BufferText(l.loadName[0]), text::Cp932("築堤"));
    }
}
