/*
 * Runs CheckCalcInput against a table of small edits to a sufficient set of input records and
 * compares the kind, text, command and question of the verdict. Every row starts from the baseline
 * that SetUp writes into the global g_ records, applies its edit, and then passes a calculation
 * kind with the question already answered yes. Some rows open two gaps at once and expect one of
 * them to be reported, so the table also fixes the order of the checks.
 */
#include "main/model/CalcInputChecks.h"

#include <gtest/gtest.h>

#include <functional>

#include "main/model/CKd4App.h"
#include "main/model/CKd4Doc.h"
#include "main/model/CommandIds.h"
#include "tests/support/RecordGuard.h"

namespace {

using Kind = InputVerdict::Kind;

// The least every kind accepts: an embankment over two layers, strip loads, check positions at the
// ends and the middle of two 8 m spans with entered subgrade reaction, and one load combination.
class CalcInputChecksTest : public ::testing::Test {
protected:
    // Assigns every field that a row's edit changes, so calling it again undoes the edit of the
    // row before. A new edit that touches another field needs its baseline value here too.
    void SetUp() override
    {
        CKd4Doc().OnNewDocument();
        g_Morido.layerCount = 1;
        g_Soil.layerCount = 2;
        g_Load.widthB = 16;
        g_Kentou.posCount = 3;
        g_Kentou.position[1] = 8;
        // Equals the summed span length, 2 x 8 = 16, so the last check position lies on the end
        // point. The last row moves it to 15 and expects a refusal.
        g_Kentou.position[2] = 16;
        g_Kihon.inputTateVal = 1;
        g_TateModel.spanCount = 2;
        for (int i = 0; i < 2; ++i) {
            g_TateModel.spanLength[i] = 8;
            g_TateVal.blockCount[i] = 1;
        }
        g_TateLoad.caseModeN[0] = 1;
    }

    // As a fixture member it is built before SetUp runs and destroyed after the test body, so it
    // spans all writes to the global records.
    testsupport::RecordGuard guard;
};

const char* const kNoStripLoads =
    "即時沈下用荷重データが設定されていないため、即時沈下量・側方変位量の計算を行いません。よろしいですか？";
const char* const kNoPositions = "沈下量検討位置が設定されていないため、函体の始点と終点を\n "
                                 "検討位置として沈下量ゼロの剛支持で検討されますが\nよろしいですか？";

TEST_F(CalcInputChecksTest, GivesTheFirstGapOrQuestionAndGoesOnAfterAYes)
{
    struct Case {
        const char* name;
        int kind;
        CalcQuestion answered;
        std::function<void()> edit;
        Kind verdict;
        const char* text;
        int command;
        CalcQuestion question;
    };
    const auto none = CalcQuestion::kNone, strip = CalcQuestion::kNoStripLoads,
               positions = CalcQuestion::kNoCheckPositions;
    const Case cases[] = {
        {"complete", 1, none, [] {}, Kind::kOk, "", 0, none},
        {"no strip loads", 2, none, [] { g_Load.widthB = 0; }, Kind::kAsk, kNoStripLoads, ID_LOAD, strip},
        {"no strip loads, yes", 2, strip, [] { g_Load.widthB = 0; }, Kind::kOk, "", 0, none},
        {"ground gap before the question", 1, none,
         [] {
             g_Load.widthB = 0;
             g_Soil.layerCount = 1;
         },
         Kind::kRefuse, "函体床付け面を考慮した地層データを設定してください。", ID_SOIL, none},
        {"after the yes the longitudinal checks", 1, strip,
         [] {
             g_Load.widthB = 0;
             g_TateLoad.caseModeN[0] = 0;
         },
         Kind::kRefuse, "組合せケースの設定画面から、計算する組合せを１つ以上設定してください。", ID_CONBINE, none},
        {"strip loads not asked for kind 3", 3, none, [] { g_Load.widthB = 0; }, Kind::kOk, "", 0, none},
        {"no positions, kind 3", 3, none, [] { g_Kentou.posCount = 0; }, Kind::kAsk, kNoPositions, ID_KENTOU,
         positions},
        {"no positions, kind 1: the ground checks refuse first", 1, none, [] { g_Kentou.posCount = 0; }, Kind::kRefuse,
         "沈下量検討位置を設定してください。", ID_KENTOU, none},
        {"no spans before the question", 3, none,
         [] {
             g_Kentou.posCount = 0;
             g_TateModel.spanCount = 0;
         },
         Kind::kRefuse, "函体のスパン数を設定してください。", 0, none},
        {"after the yes the ends must be positions", 3, positions, [] { g_Kentou.position[2] = 15; }, Kind::kRefuse,
         "函体の始点と終点を必ず検討位置として設定してください。", ID_KENTOU, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has called SetUp only once for the whole test, while the rows share the
        // same globals.
        SetUp();
        c.edit();
        const InputVerdict v = CheckCalcInput(c.kind, c.answered);
        EXPECT_EQ(v.kind, c.verdict);
        EXPECT_EQ(v.text, c.text);
        EXPECT_EQ(v.command, c.command);
        EXPECT_EQ(v.question, c.question);
    }
}

} // namespace
