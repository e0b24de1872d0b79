/*
 * Runs ApplyKihonRules on pairs of basic-condition records and checks which command flags it
 * returns. The function takes the old record as its argument and reads the new one from g_Kihon,
 * so each case sets up the global, copies it, changes it and only then calls. The rules also act
 * on other globals, such as the section count, which is why each case runs under its own guard.
 */
#include "main/model/InputChangeRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "main/model/CKd4App.h"
#include "main/model/CKd4Doc.h"
#include "main/model/CommandIds.h"
#include "tests/support/RecordGuard.h"

namespace {

// The flags a change of the basic conditions names, whether or not their commands are enabled:
// the caller filters them.
TEST(InputChangeRules, KihonChangeNamesTheFlagsOfWhatItMadeStale)
{
    struct Case {
        const char* name;
        std::function<void(KihonData&)> before; // on both records
        std::function<void(KihonData&)> change; // on the new one
        std::set<int> flags;
    };
    // Most edits appear twice, with the dependent value computed and entered. A culvert type
    // change, for instance, names ID_TATE_AUTO and ID_TATE_LOAD only while inputTateVal is 0,
    // since an entered value does not go stale.
    const Case cases[] = {
        {"nothing", [](KihonData&) {}, [](KihonData&) {}, {}},
        {"culvert type, subgrade reaction computed",
         [](KihonData& k) { k.inputTateVal = 0; },
         [](KihonData& k) { k.culvertType = 2; },
         {ID_KEIJYO_YOKO, ID_KEIJYO_TATE, ID_TATE_AUTO, ID_TATE_LOAD}},
        {"culvert type, subgrade reaction entered",
         [](KihonData& k) { k.inputTateVal = 1; },
         [](KihonData& k) { k.culvertType = 2; },
         {ID_KEIJYO_YOKO, ID_KEIJYO_TATE}},
        {"joint type, springs entered",
         [](KihonData& k) { k.inputTugite = 1; },
         [](KihonData& k) { k.jointType = 2; },
         {ID_CONNECT}},
        {"joint type, springs computed",
         [](KihonData& k) { k.inputTugite = 0; },
         [](KihonData& k) { k.jointType = 2; },
         {ID_TUGITE, ID_TATE_AUTO}},
        {"immediate settlement computed from now",
         [](KihonData& k) { k.inputSokuji = 1; },
         [](KihonData& k) { k.inputSokuji = 0; },
         {ID_LOAD, ID_JIBAN_HENI}},
        {"unit weight, automatic loads",
         [](KihonData& k) { k.inputTateVal = 0; },
         [](KihonData& k) { k.unitWeightRC += 1; },
         {ID_TATE_LOAD, ID_TATE_AUTO}},
        {"unit weight, entered subgrade reaction",
         [](KihonData& k) { k.inputTateVal = 1; },
         [](KihonData& k) { k.unitWeightRC += 1; },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::RecordGuard guard;
        // Must precede the assignments below, which adjust the new document's records.
        CKd4Doc().OnNewDocument();
        g_Kihon.culvertType = 1;
        g_Kihon.jointType = 1;
        theApp.m_danmenCount = 1;
        // One load set to automatic gives the load rules something to mark stale.
        g_TateLoad.listN[0].span[0].loadAuto[0] = 1;
        c.before(g_Kihon);
        const KihonData old = g_Kihon;
        c.change(g_Kihon);
        const FlagsToRaise flags = ApplyKihonRules(old);
        // As a set, so neither the order of the flags nor a repeated one matters.
        EXPECT_EQ(std::set<int>(flags.begin(), flags.end()), c.flags);
        if (old.culvertType != g_Kihon.culvertType) { // so the axis command, disabled, keeps its flag down
            EXPECT_EQ(theApp.m_danmenCount, 0);
        }
    }
}

} // namespace
