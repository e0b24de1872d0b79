// Made rows are known by their values: a load or strip typed over, or typed with the name its
// command gives its own, is the user's and never called made from changed input, in the session
// and in the project read back; made rows of changed input are named, and the question's Yes opens
// the load dialog on the tab it named.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "main/app/CalcCommands.h"
#include "main/app/MadeInput.h"
#include "main/dialogs/CDlg_Tate_Load.h"
#include "main/dialogs/rules/TateLoadRules.h"
#include "main/engine/EmbankmentLoads.h"
#include "main/engine/JointSpringAuto.h"
#include "main/engine/SokujiLoad.h"
#include "main/model/CKd4Doc.h"
#include "main/model/CommandIds.h"
#include "main/model/ResultInput.h"
#include "main/toolkit/controls/CPropertySheetTab.h"
#include "platform/text/Cp932.h"
#include "tests/main/app/CommandTestSupport.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/ProjectMatrix.h"

using namespace cmdtest;

namespace {

class MadeRowsTest : public CommandTest {};

// A box of five spans under the generated embankment, its strips made by 自動計算 and its earth
// loads on load tab `tab` by 盛土荷重追加, as their commands keep them.
void MadeProject(int tab = 1)
{
    matrix::Project p;
    p.culvertType = culvert::kBox1;
    p.jointType = joint::kRubberBellows;
    p.spans = 5;
    p.timeCalc = false;
    p.name = "made";
    matrix::BuildAsDialogsTake(p);
    for (CurveData& c : g_LogCv)
        c = CurveData{};
    MakeSokujiLoad(g_Morido, g_Load);
    g_TateLoad.listN[1] = TateLoadList{};
    const embload::Result made =
        embload::MakeEmbankmentLoads(g_Morido, embload::kAlphaFromRatio, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
    tateload::ListOfTab(g_TateLoad, tab) = embload::ReplaceEarthLoads(tateload::ListOfTab(g_TateLoad, tab), made, true).list;
    g_MadeChoice.tab[tab] = {true, (1u << g_Morido.layerCount) - 1u, embload::kAlphaFromRatio, made.list};
}

// The first load named 土重 of a list: its span and index.
std::pair<int, int> FirstSoilLoad(const TateLoadList& list)
{
    for (int s = 0; s < kMaxSpans; ++s)
        for (int j = 0; j < list.loadCount[s]; ++j)
            if (text::BufferText(list.span[s].loadName[j]) == text::Cp932("土重"))
                return {s, j};
    return {-1, -1};
}

// A trapezoid of the user's on a span's first 5 m, 20 kN/m, named `name`.
void UsersTrapezoid(TateLoadList& list, const char* name)
{
    const int j = list.loadCount[0]++;
    TateLoadSpan& s = list.span[0];
    s.loadType[j] = 4;
    s.loadValue[3][j] = 0.0;
    s.loadValue[4][j] = 5.0;
    s.loadValue[5][j] = s.loadValue[6][j] = 20.0;
    text::SetText(s.loadName[j], text::Cp932(name));
}

} // namespace

// What the user typed is theirs whatever it is named: no question before the calculation, in the
// session or in the project read back. Made rows beside it still follow their input.
TEST_F(MadeRowsTest, TypedRowsAreTheUsersWhateverTheirNames)
{
    const struct {
        const char* name;
        std::function<void()> type;
    } cases[] = {
        {"a made 土重 row typed over",
         [] {
             TateLoadList& l = g_TateLoad.listN[1];
             const auto [s, j] = FirstSoilLoad(l);
             ASSERT_GE(s, 0);
             l.span[s].loadValue[3][j] += 5.314; // 124.686 → 130 in the project where it was seen
         }},
        {"a load named 上載荷重 on ケース3-常時", [] { UsersTrapezoid(g_TateLoad.listN[2], "上載荷重"); }},
        {"a load named 土重 on ケース3-常時", [] { UsersTrapezoid(g_TateLoad.listN[2], "土重"); }},
        {"strips typed with a layer's name", [] {
             ASSERT_GT(g_Load.loadCount, 0);
             g_Load.loadIntensity[0] = 60.0; // over the made 69.300 where it was seen
         }},
    };
    testsupport::TempFolder folder;
    const std::filesystem::path file = folder.File("typed.kdd");
    for (const auto& c : cases)
        for (const bool readBack : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (readBack ? ", read back" : ""));
            testsupport::RecordGuard guard;
            MadeProject();
            ASSERT_TRUE(FindStaleMadeInput().empty());
            c.type();
            if (readBack) {
                ASSERT_TRUE(CKd4Doc().OnSaveDocument(file));
                ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
            }
            const std::vector<StaleInput> stale = FindStaleMadeInput();
            EXPECT_TRUE(stale.empty()) << stale.front().name;
            messages.Clear();
            host = FakeHost{};
            EXPECT_EQ(PrepareCalc(1, host), 1);
            EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;
            // The made rows beside them follow their input: a heavier embankment names them.
            g_Morido.layer[0].unitWeight += 1.0;
            EXPECT_TRUE(IsMadeInputStale(ID_TATE_LOAD));
            EXPECT_EQ(IsMadeInputStale(ID_LOAD), std::string(c.name) != "strips typed with a layer's name");
        }
}

// Yes to the question before the calculation opens the load dialog on the tab it names.
TEST_F(MadeRowsTest, TheQuestionsYesOpensTheLoadDialogOnTheTabNamed)
{
    for (const int tab : {1, 2, 4}) {
        SCOPED_TRACE(tab);
        testsupport::RecordGuard guard;
        MadeProject(tab);
        g_Morido.layer[0].unitWeight += 1.0;
        MakeSokujiLoad(g_Morido, g_Load); // the strips made again: the loads only are named
        messages.Clear();
        host = FakeHost{};
        messages.QueueAnswer(msg::Answer::Yes);
        EXPECT_EQ(PrepareCalc(3, host), 0);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(host.posted, std::vector<int>{ID_TATE_LOAD});
        CDlg_Tate_Load dlg;
        dlg.m_tateLoad = g_TateLoad;
        dlg.show();
        EXPECT_EQ(dlg.Tabs()->currentIndex(), tab);
        CDlg_Tate_Load again; // once only
        again.show();
        EXPECT_EQ(again.Tabs()->currentIndex(), 0);
    }
}
