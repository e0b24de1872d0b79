/*
 * Runs single input commands with scripted dialogs and a fake host, and checks what an OK or a
 * Cancel does to the project. A test fills the project globals, sets calculation states and review
 * flags, installs a dialog in the shared table and calls RunInputCommand. It then compares the
 * stored records, the states, the raised flags, the commands posted to the host and the modified
 * mark. Simple commands and the basic conditions are driven from case tables; commands with rules
 * of their own have separate tests. As the globals are shared, loops over cases call SetUp() again
 * before each run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstring>
#include <functional>
#include <string>

#include "main/app/CommandRules.h"
#include "main/app/InputCommands.h"
#include "main/model/CommandIds.h"
#include "main/model/DomainCodes.h"
#include "main/model/ResultInput.h"
#include "main/toolkit/controls/CDlgSts.h"
#include "platform/text/Cp932.h"
#include "tests/main/app/CommandTestSupport.h"

using namespace cmdtest;

namespace {

// A project on which the dependent commands are enabled, so their review flags can be raised.
void MakeEnabledProject()
{
    g_Kihon.culvertType = 1;
    g_Kihon.jointType = 1;
    g_Kihon.camber = 1;
    theApp.m_danmenCount = 1;
    g_TateModel.spanCount = 2;
    g_TateModel.spanLength[0] = g_TateModel.spanLength[1] = 8.0;
    g_KeijyoTate.spanCount = 2;
    // With a single position the ground displacement command would be unavailable and its flag
    // could not be checked in the same way.
    g_Kentou.posCount = 2;
    // The position equals the end of the two spans, 8 + 8 = 16.
    g_Kentou.position[1] = 16.0;
    g_Soil.layerCount = 2;
    g_Morido.layerCount = 1;
    // A count of 2 serves as a marker: rules that discard the subgrade reaction bring it to 0.
    g_TateVal.blockCount[0] = g_TateVal.blockCount[1] = 2;
    for (int j = 0; j < kMaxJoints; ++j)
        for (int row = 0; row < kSpringRows; ++row)
            g_Tugite.spring[row][j] = 100.0 + row;
}

// The id must be one of the flagged commands, as it is turned into an index of the flag array.
void SetFlag(int id, int value) { theApp.m_cmdFlags[CommandFlagIndex(id)] = value; }

// Clearing concerns rows 0 to 2 only. Row 3 was filled with 100 + 3 = 103 and must survive, so
// wiping the whole table would fail this check too.
bool SpringsCleared() { return g_Tugite.spring[0][0] == 0.0 && g_Tugite.spring[2][18] == 0.0 && g_Tugite.spring[3][0] == 103.0; }

void MakeAutoLoads()
{
    g_TateLoad.listN[0].loadCount[0] = 1;
    // Only the normal list of case 1 carries the automatic mark; the seismic list of that case has
    // a load without a mark and is expected to go with it.
    g_TateLoad.listN[0].span[0].loadAuto[0] = 1;
    g_TateLoad.listE[0].loadCount[0] = 1;
    g_TateLoad.listN[1].loadCount[0] = 1; // a user load of case 2
}

// True only when both lists of case 1 are empty, so a negative check passes as soon as one of them
// is left. The user load of case 2 is not looked at here.
bool AutoLoadsCleared() { return g_TateLoad.listN[0].loadCount[0] == 0 && g_TateLoad.listE[0].loadCount[0] == 0; }

// ---- Commands whose change only makes the longitudinal results stale ----

struct PlainCase {
    const char* name;
    int id;
    // Installs an OK dialog that changes the record (or not) and leaves nextCmd.
    std::function<void(bool change, int next)> install;
    std::function<void()> installCancel;
    // Looks at the project global, not the working copy, so it tells whether the change was
    // committed.
    std::function<bool()> changeWritten;
    // False for a command that posts nothing after OK, even when its dialog leaves a next command.
    bool chains;
};

// Builds a case from the dialog slot, an edit and a check. The slot is passed as a member pointer
// because the record type alone does not identify it: TateLoad and Conbine both edit TateLoadData.
template <class R>
PlainCase Plain(const char* name, int id, InputDialogFn<R> InputDialogs::*member, std::function<void(R&)> edit,
                std::function<bool()> written, bool chains = true)
{
    return {name, id,
            [member, edit](bool change, int next) {
                // The inner closure copies the edit and the change switch, so the installed dialog
                // stays usable after install() has returned.
                TheInputDialogs().*member = OkDialog<R>([=](R& w) { if (change) edit(w); }, next);
            },
            [member] { TheInputDialogs().*member = CancelDialog<R>(); }, written, chains};
}

// Each edit writes a value that the prepared project does not hold, for instance spring 7 where
// 100 stands, so the check is false until the change is committed.
std::vector<PlainCase> PlainCases()
{
    return {
        Plain<TateValData>("TateVal", ID_TATE_VAL, &InputDialogs::tateVal, [](auto& w) { w.normal[0].vertical[0] = 5; },
                           [] { return g_TateVal.normal[0].vertical[0] == 5; }),
        Plain<TateHeniData>("TateHeni", ID_TATE_HENI, &InputDialogs::tateHeni, [](auto& w) { w.camberCount = 2; },
                            [] { return g_TateHeni.camberCount == 2; }),
        Plain<TugiteData>("Connect", ID_CONNECT, &InputDialogs::connect, [](auto& w) { w.spring[0][0] = 7; },
                          [] { return g_Tugite.spring[0][0] == 7; }),
        Plain<TateLoadData>("TateLoad", ID_TATE_LOAD, &InputDialogs::tateLoad, [](auto& w) { w.listN[1].loadCount[1] = 1; },
                            [] { return g_TateLoad.listN[1].loadCount[1] == 1; }),
        Plain<KukeiData>("Kukei", ID_KUKEI, &InputDialogs::kukei, [](auto& w) { w.section[1].memberWidth = 2; },
                         [] { return g_Kukei.section[1].memberWidth == 2; }),
        Plain<TateLoadData>("Conbine", ID_CONBINE, &InputDialogs::conbine, [](auto& w) { w.caseModeE[2] = 2; },
                            [] { return g_TateLoad.caseModeE[2] == 2; }),
        Plain<KentouData>("JibanHeni", ID_JIBAN_HENI, &InputDialogs::jibanHeni, [](auto& w) { w.chinka[1] = 0.2; },
                          [] { return g_Kentou.chinka[1] == 0.2; }),
        Plain<YaitaData>("Yaita", ID_YAITA, &InputDialogs::yaita, [](auto& w) { w.pileCount = 1; },
                         [] { return g_Yaita.pileCount == 1; }),
        Plain<TateModelData>("KeijyoPoint", ID_KEIJYO_POINT, &InputDialogs::keijyoPoint,
                             [](auto& w) { w.spanLength[0] = 9; }, [] { return g_TateModel.spanLength[0] == 9; }, false),
    };
}

} // namespace

TEST_F(CommandTest, PlainCommandsCommitOnlyAChangeAndClearTheirFlag)
{
    for (const PlainCase& c : PlainCases()) {
        SCOPED_TRACE(c.name);
        // The unchanged run comes first, then the changed one; both end with OK.
        for (const bool change : {false, true}) {
            SetUp();
            MakeEnabledProject();
            // All states start at 1, so a state that the command resets shows up as 0.
            SetStates(1);
            SetFlag(c.id, 1);
            host = FakeHost{};
            // The same next command serves all cases; what is posted depends only on whether the
            // command chains.
            c.install(change, ID_KUKEI);
            RunInputCommand(c.id, host);
            // OK alone lowers the flag, with or without a change; only the commit, the modified
            // mark and the longitudinal state depend on the change.
            EXPECT_EQ(CommandFlag(c.id), 0);
            EXPECT_EQ(c.changeWritten(), change);
            EXPECT_EQ(host.modified, change);
            EXPECT_EQ(theApp.m_tateState, change ? 0 : 1);
            EXPECT_EQ(theApp.m_kihonState, 1);
            EXPECT_EQ(theApp.m_jibanState, 1);
            EXPECT_EQ(host.posted, c.chains ? std::vector<int>{ID_KUKEI} : std::vector<int>{});
        }
        // Cancel writes nothing, keeps the flag and posts nothing.
        SetUp();
        MakeEnabledProject();
        SetFlag(c.id, 1);
        host = FakeHost{};
        c.installCancel();
        RunInputCommand(c.id, host);
        EXPECT_EQ(CommandFlag(c.id), 1);
        EXPECT_TRUE(host.posted.empty());
        EXPECT_FALSE(host.modified);
    }
}

// With no dialog installed the command returns without touching its review flag, which therefore
// still asks for the input.
TEST_F(CommandTest, CommandWithoutDialogDoesNothing)
{
    SetFlag(ID_KIHON, 1);
    RunInputCommand(ID_KIHON, host);
    EXPECT_EQ(CommandFlag(ID_KIHON), 1);
    EXPECT_FALSE(InputCommandTable()[0].hasDialog());
}

// ---- Basic conditions ----

namespace {

struct KihonCase {
    const char* name;
    // Runs after the common set-up but before the results are recorded, so what it writes counts
    // as input those results were calculated from. Null when nothing extra is needed.
    std::function<void()> before;  // extra project set-up
    std::function<void(KihonData&)> edit;
    std::function<void()> check;   // besides m_kihonState 0 and the joint type copy
};

// The states as the window shows them after the change: a result stands while the input it read does.
void ExpectStates(int jiban, int tate)
{
    // A state that is still 1 counts as 0 here once the input behind its result has changed, so
    // both conditions must hold for a result to count.
    EXPECT_EQ(theApp.m_jibanState != 0 && ResultInputStands(CalcResult::kGround) ? 1 : 0, jiban);
    EXPECT_EQ(theApp.m_tateState != 0 && ResultInputStands(CalcResult::kLongitudinal) ? 1 : 0, tate);
}

// Compares all flags in both directions: listed ones must be 1 and the others 0. A flag left
// raised by earlier steps of a test therefore fails it.
void ExpectRaised(std::initializer_list<int> ids)
{
    for (int i = 0; i < CKd4App::kCommandFlagCount; ++i) {
        // The command list and the flag array share their index.
        const int id = kFlaggedCommands[i];
        const bool expected = std::find(ids.begin(), ids.end(), id) != ids.end();
        EXPECT_EQ(theApp.m_cmdFlags[i], expected ? 1 : 0) << "command " << id;
    }
}

std::vector<KihonCase> KihonCases()
{
    return {
        {"inputTateVal to 0", [] { g_Kihon.inputTateVal = 1; }, [](auto& k) { k.inputTateVal = 0; },
         [] {
             ExpectStates(1, 0);
             // Switching from entered to computed values drops the entered blocks, 2 to 0, and
             // asks for the automatic creation.
             EXPECT_EQ(g_TateVal.blockCount[0], 0);
             ExpectRaised({ID_TATE_AUTO});
         }},
        {"inputTateVal to 1", nullptr, [](auto& k) { k.inputTateVal = 1; },
         [] {
             ExpectStates(1, 0);
             // In the other direction the values already present stay, so nothing has to be
             // reviewed.
             EXPECT_EQ(g_TateVal.blockCount[0], 2);
             ExpectRaised({});
         }},
        {"inputTugite to 0", [] { g_Kihon.inputTugite = 1; }, [](auto& k) { k.inputTugite = 0; },
         [] {
             ExpectStates(1, 0);
             // Springs that were entered are cleared once they are to be computed, and the joint
             // input is flagged because the computation reads it.
             EXPECT_TRUE(SpringsCleared());
             ExpectRaised({ID_TUGITE, ID_TATE_AUTO});
         }},
        {"culvert type",
         [] {
             MakeAutoLoads();
             // 9 marks the section as filled; the check only asks that it is gone, whatever the
             // default thickness is.
             g_KeijyoYoko.page[0][0].topThickness = 9;
         },
         [](auto& k) { k.culvertType = 3; },
         [] {
             EXPECT_EQ(theApp.m_danmenCount, 0);
             EXPECT_NE(g_KeijyoYoko.page[0][0].topThickness, 9);
             ExpectStates(1, 0);
             EXPECT_EQ(g_TateVal.blockCount[0], 0);
             // The axis needs a section count again, so its flag cannot rise.
             ExpectRaised({ID_KEIJYO_YOKO, ID_TATE_AUTO, ID_TATE_LOAD});
             // The automatic loads stay in the project here; only the flag of the load command
             // asks for their review.
             EXPECT_FALSE(AutoLoadsCleared());
         }},
        {"joint type, springs computed", nullptr, [](auto& k) { k.jointType = 2; },
         [] {
             ExpectStates(1, 0);
             EXPECT_TRUE(SpringsCleared());
             ExpectRaised({ID_TUGITE, ID_TATE_AUTO});
             // The joint record keeps its own copy of the joint type, which has to follow the
             // basic conditions.
             EXPECT_EQ(g_Tugite.jointType, 2);
         }},
        {"joint type, springs entered", [] { g_Kihon.inputTugite = 1; }, [](auto& k) { k.jointType = 2; },
         [] {
             // Entered springs survive a new joint type. The flag goes to the command where
             // springs are entered instead of the one for the joint's dimensions.
             EXPECT_EQ(g_Tugite.spring[0][0], 100.0);
             ExpectRaised({ID_CONNECT});
         }},
        {"camber", nullptr, [](auto& k) { k.camber = 0; },
         [] {
             ExpectStates(1, 0);
             ExpectRaised({});
         }},
        {"unit weight with automatic loads", [] { MakeAutoLoads(); }, [](auto& k) { k.snowDepth += 0.5; },
         [] {
             ExpectStates(1, 0);
             EXPECT_TRUE(AutoLoadsCleared());
             // Only the automatic loads of case 1 go; the user load of case 2 stays.
             EXPECT_EQ(g_TateLoad.listN[1].loadCount[0], 1);
             ExpectRaised({ID_TATE_LOAD, ID_TATE_AUTO});
             // The subgrade reaction values are kept although their command is flagged, unlike the
             // cases that clear the blocks.
             EXPECT_EQ(g_TateVal.blockCount[0], 2);
         }},
        {"unit weight with entered subgrade reaction",
         [] {
             MakeAutoLoads();
             g_Kihon.inputTateVal = 1;
         },
         [](auto& k) { k.unitWeightRC += 1; },
         [] {
             // With entered subgrade reaction HasAutoCreatedLoads() answers 0 despite the mark, so
             // the loads are left alone and no flag rises.
             EXPECT_FALSE(AutoLoadsCleared());
             ExpectRaised({});
         }},
        {"young modulus", nullptr, [](auto& k) { k.youngSteel = 1.5e8; },
         [] {
             ExpectStates(1, 0);
             EXPECT_EQ(g_TateVal.blockCount[0], 0);
             EXPECT_TRUE(SpringsCleared());
             // The new steel modulus is copied into the bellows entries, while the ductile ones
             // keep the modulus of their own material. The springs computed from the old value are
             // cleared along with the subgrade reaction.
             EXPECT_EQ(g_Tugite.bellows[18].modulus, 1.5e8);
             EXPECT_EQ(g_Tugite.ductile[0].modulus, g_Kihon.youngDuctile);
             ExpectRaised({ID_TATE_AUTO});
         }},
        {"seismic factor", nullptr, [](auto& k) { k.alphaSeismic += 0.1; },
         [] {
             EXPECT_EQ(g_TateVal.blockCount[0], 0);
             // The seismic factor affects the subgrade reaction only, so the springs keep their
             // 100.
             EXPECT_EQ(g_Tugite.spring[0][0], 100.0);
             ExpectRaised({ID_TATE_AUTO});
         }},
        {"poisson ratio of the soil", nullptr, [](auto& k) { k.poissonSoil += 0.1; },
         [] {
             ExpectStates(0, 0);
             // The lateral displacement is computed with this ratio and is cleared; the
             // consolidation settlement keeps its full digits.
             EXPECT_EQ(g_Kentou.sokuhouHeni[0], 0.0);
             EXPECT_EQ(g_Kentou.chinka[0], 0.12345678);
             ExpectRaised({ID_JIBAN_HENI});
         }},
        {"allowed settlement", nullptr, [](auto& k) { k.residualAllow += 10; },
         [] {
             ExpectStates(0, 0);
             // Changing the limit makes the results stale but clears no displacement value and
             // raises no flag.
             EXPECT_EQ(g_Kentou.chinka[0], 0.12345678);
             ExpectRaised({});
         }},
        {"immediate settlement entered from now", nullptr, [](auto& k) { k.inputSokuji = 1; },
         [] {
             ExpectStates(0, 0);
             // A computed value becomes an entered one and is rounded to four decimals: 0.12345678
             // turns into 0.1235. The consolidation settlement does not change its mode and is not
             // rounded.
             EXPECT_DOUBLE_EQ(g_Kentou.sokujiChinka[0], 0.1235);
             EXPECT_EQ(g_Kentou.chinka[0], 0.12345678);
             ExpectRaised({ID_JIBAN_HENI});
         }},
        {"immediate settlement computed from now", [] { g_Kihon.inputSokuji = 1; }, [](auto& k) { k.inputSokuji = 0; },
         [] {
             ExpectStates(0, 0);
             EXPECT_EQ(g_Kentou.sokujiChinka[0], 0.0);
             // Going back to computed values also flags the load input, which entering them did
             // not.
             ExpectRaised({ID_LOAD, ID_JIBAN_HENI});
         }},
        {"lateral displacement entered from now", nullptr, [](auto& k) { k.inputSokuhou = 1; },
         [] {
             EXPECT_DOUBLE_EQ(g_Kentou.sokuhouHeni[0], 0.1235);
             ExpectRaised({ID_JIBAN_HENI});
         }},
        {"consolidation settlement computed from now", [] { g_Kihon.inputChinka = 1; }, [](auto& k) { k.inputChinka = 0; },
         [] {
             ExpectStates(0, 0);
             EXPECT_EQ(g_Kentou.chinka[0], 0.0);
             // Each displacement has its own switch, so clearing the consolidation settlement
             // leaves the immediate settlement untouched and unrounded.
             EXPECT_EQ(g_Kentou.sokujiChinka[0], 0.12345678);
             ExpectRaised({ID_JIBAN_HENI});
         }},
        {"title only", nullptr, [](auto& k) { text::SetText(k.title, "new"); },
         [] {
             // Both results stand because no calculation reads the title, yet the basic conditions
             // state is reset and the project marked modified as for the other cases.
             ExpectStates(1, 1);
             ExpectRaised({});
         }},
    };
}

} // namespace

TEST_F(CommandTest, BasicConditionRules)
{
    for (const KihonCase& c : KihonCases()) {
        SCOPED_TRACE(c.name);
        SetUp();
        MakeEnabledProject();
        // The value has more than four decimals, so it shows whether it was kept, cleared to 0 or
        // rounded to 0.1235.
        for (int i = 0; i < 2; ++i)
            g_Kentou.sokujiChinka[i] = g_Kentou.chinka[i] = g_Kentou.sokuhouHeni[i] = 0.12345678;
        if (c.before)
            c.before();
        SetStates(1);
        g_Tugite.jointType = g_Kihon.jointType; // (as the basic conditions keep it)
        // Recorded after the whole set-up and before the command: any difference found later comes
        // from the dialog's edit alone. Recording earlier would make the set-up itself look like a
        // change.
        RecordResultInput(1); // (the results of the input as it stands)
        SetFlag(ID_KIHON, 1);
        host = FakeHost{};
        TheInputDialogs().kihon = OkDialog<KihonData>(c.edit, ID_MORIDO);
        RunInputCommand(ID_KIHON, host);
        EXPECT_EQ(theApp.m_kihonState, 0);
        EXPECT_TRUE(host.modified);
        EXPECT_EQ(host.posted, std::vector<int>{ID_MORIDO});
        EXPECT_EQ(g_Tugite.jointType, g_Kihon.jointType);
        c.check();
    }
}

TEST_F(CommandTest, BasicConditionsWithinToleranceAreUnchanged)
{
    MakeEnabledProject();
    SetStates(1);
    SetFlag(ID_KIHON, 1);
    // A difference of 1e-12 lies within the tolerance of the comparison, as may arise when a
    // number passes through a text field.
    TheInputDialogs().kihon = OkDialog<KihonData>([](KihonData& k) { k.unitWeightRC += 1e-12; });
    const double before = g_Kihon.unitWeightRC;
    RunInputCommand(ID_KIHON, host);
    EXPECT_EQ(CommandFlag(ID_KIHON), 0);
    // Exact equality: the working copy is not written back at all, so tiny differences cannot add
    // up over repeated OKs.
    EXPECT_EQ(g_Kihon.unitWeightRC, before);
    EXPECT_FALSE(host.modified);
    EXPECT_EQ(theApp.m_kihonState, 1);
}

// ---- Commands with rules of their own ----

TEST_F(CommandTest, EmbankmentChangeResetsAllStatesAndChecksTheConsolidationTimeData)
{
    MakeEnabledProject();
    SetStates(1);
    g_Soil.soilKind[1] = 2;
    g_Soil.chinkaMethod[1] = 2;
    g_LogCv[0].curveId = 1; // a curve exists, but the clay layer names none
    // Switching the time calculation on makes the command look at the soil layers, and the one set
    // up above lacks its curve.
    TheInputDialogs().morido = OkDialog<MoridoData>([](MoridoData& m) { m.timeCalc = 1; }, ID_SOIL);
    RunInputCommand(ID_MORIDO, host);
    ExpectStates(0, 0);
    EXPECT_EQ(theApp.m_kihonState, 0);
    ExpectRaised({ID_LOAD, ID_JIBAN_HENI});
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "圧密時間計算を行うための土層データを設定してください。");
    // Next also leads to the soil: it opens once.
    EXPECT_EQ(host.posted, std::vector<int>{ID_SOIL});

    // Back to the basic conditions: the soil comes first, then Back's command.
    host = FakeHost{};
    // The time calculation is still on from the first run and the layer still names no curve, so
    // another change triggers the check again.
    TheInputDialogs().morido = OkDialog<MoridoData>([](MoridoData& m) { m.loadDays = 30; }, ID_KIHON);
    RunInputCommand(ID_MORIDO, host);
    EXPECT_EQ(host.posted, (std::vector<int>{ID_SOIL, ID_KIHON}));
}

TEST_F(CommandTest, EmbankmentOkWithoutChangeStillConfirmsTheEmbankment)
{
    TheInputDialogs().morido = OkDialog<MoridoData>([](MoridoData&) {});
    RunInputCommand(ID_MORIDO, host);
    // The first OK counts as a confirmation, which is a change of its own even though the record
    // is the same.
    EXPECT_EQ(theApp.m_moridoSet, 1);
    EXPECT_TRUE(host.modified); // the confirmation is stored with the project
    host = FakeHost{};
    // The same dialog runs again; the embankment is already confirmed, so nothing is left to
    // store.
    RunInputCommand(ID_MORIDO, host);
    EXPECT_FALSE(host.modified);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(CommandTest, SoilCurveChangeCountsAsSoilChange)
{
    for (const int inputTateVal : {0, 1}) {
        SCOPED_TRACE(inputTateVal);
        SetUp();
        MakeEnabledProject();
        g_Kihon.inputTateVal = static_cast<unsigned char>(inputTateVal);
        // Starts the curve from a known 0, so the 4 written by the dialog is a real difference.
        g_ElogP[0].curveId = 0;
        g_Kentou.chinka[0] = 0.3;
        SetStates(1);
        host = FakeHost{};
        // The curve dialogs write the project's table directly.
        TheInputDialogs().soil = OkDialog<SoilData>([](SoilData&) { g_ElogP[0].curveId = 4; }, ID_KEIJYO_YOKO);
        // The working copy comes back unchanged, so the change can only be found by comparing the
        // curve table with its content before the dialog ran.
        RunInputCommand(ID_SOIL, host);
        EXPECT_TRUE(host.modified);
        EXPECT_EQ(theApp.m_kihonState, 0);
        EXPECT_EQ(theApp.m_jibanState, 0);
        EXPECT_EQ(g_Kentou.chinka[0], 0.0);
        // Entered subgrade reaction does not depend on the soil: the longitudinal state and the
        // blocks then stay, and the automatic creation is not flagged.
        EXPECT_EQ(theApp.m_tateState, inputTateVal == 0 ? 0 : 1);
        EXPECT_EQ(g_TateVal.blockCount[0], inputTateVal == 0 ? 0 : 2);
        ExpectRaised(inputTateVal == 0 ? std::initializer_list<int>{ID_LOAD, ID_JIBAN_HENI, ID_TATE_AUTO}
                                       : std::initializer_list<int>{ID_LOAD, ID_JIBAN_HENI});
        EXPECT_EQ(host.posted, std::vector<int>{ID_KEIJYO_YOKO});
    }
}

TEST_F(CommandTest, SoilCancelKeepsCurveChangesAndMarksThem)
{
    SetStates(1);
    // Writes both the shared curve table and the working copy, then returns the outcome of a
    // Cancel.
    TheInputDialogs().soil = [](SoilData& s, QWidget*) {
        g_LogCv[0].curveId = 2;
        s.layerCount = 5;
        return DialogOutcome{};
    };
    RunInputCommand(ID_SOIL, host);
    EXPECT_EQ(g_LogCv[0].curveId, 2);
    // The working copy is thrown away, so the layer count stays 0 while the curve written to the
    // table remains.
    EXPECT_EQ(g_Soil.layerCount, 0);
    EXPECT_TRUE(host.modified);
    // The change is marked for saving, but the ground state is not reset on this path.
    EXPECT_EQ(theApp.m_jibanState, 1);

    // The storage mode, switched in the dialog, stays and is stored with the project too.
    host = FakeHost{};
    TheInputDialogs().soil = [](SoilData&, QWidget*) {
        theApp.m_curveMode = 1;
        return DialogOutcome{};
    };
    RunInputCommand(ID_SOIL, host);
    EXPECT_EQ(theApp.m_curveMode, 1);
    EXPECT_TRUE(host.modified);
    // Leaves the mode at 2 for whatever runs next.
    theApp.m_curveMode = 2;
}

TEST_F(CommandTest, CrossSectionsTakeTheCountOnEveryOk)
{
    MakeEnabledProject();
    MakeAutoLoads();
    // The stored count starts at 0, so the 2 checked below can only come from the dialog.
    theApp.m_danmenCount = 0;
    SetStates(1);
    // The working record holds the section count next to the sections, so one OK delivers both.
    TheInputDialogs().keijyoYoko = OkDialog<SectionWork>([](SectionWork& w) {
        w.count = 2;
        w.sections.page[1][0].topThickness = 0.5;
    });
    RunInputCommand(ID_KEIJYO_YOKO, host);
    EXPECT_EQ(theApp.m_danmenCount, 2);
    EXPECT_EQ(g_KeijyoYoko.page[1][0].topThickness, 0.5);
    EXPECT_EQ(theApp.m_kihonState, 0);
    ExpectStates(1, 0);
    EXPECT_TRUE(AutoLoadsCleared());
    // With two sections the axis command is available and its flag can rise, unlike after a change
    // of culvert type, where the count is 0.
    ExpectRaised({ID_KEIJYO_TATE, ID_TATE_AUTO, ID_TATE_LOAD});
}

TEST_F(CommandTest, AxisAndSpanSettingRunTheSpanFollowUps)
{
    MakeEnabledProject();
    g_Kihon.inputTateVal = 1;
    SetStates(1);
    // -1 is a value the project does not hold, so it would reveal a follow-up that was not called.
    int axisSpans = -1;
    double settingLength = -1;
    // The follow-ups receive the record as it was before the change: 2 spans here, although 3 are
    // stored by then. They capture locals by reference and are valid only during this test.
    TheSpanFollowUps().afterAxis = [&](const KeijyoTateData& before) { axisSpans = before.spanCount; };
    TheSpanFollowUps().afterSpanSetting = [&](const TateModelData& before) { settingLength = before.spanLength[0]; };
    TheInputDialogs().keijyoTate = OkDialog<KeijyoTateData>([](KeijyoTateData& a) { a.spanCount = 3; }, ID_TUGITE);
    TheInputDialogs().keijyoPoint = OkDialog<TateModelData>([](TateModelData& m) { m.spanLength[0] = 5; }, ID_KIHON);
    RunInputCommand(ID_KEIJYO_TATE, host);
    EXPECT_EQ(axisSpans, 2);
    EXPECT_EQ(g_KeijyoTate.spanCount, 3);
    // Entered subgrade reaction: the longitudinal results stay.
    EXPECT_EQ(theApp.m_tateState, 1);
    EXPECT_EQ(theApp.m_kihonState, 0);
    RunInputCommand(ID_KEIJYO_POINT, host);
    // The old span length of 8 is handed over, not the 5 just entered.
    EXPECT_EQ(settingLength, 8.0);
    EXPECT_EQ(theApp.m_tateState, 0);
    EXPECT_EQ(host.posted, std::vector<int>{ID_TUGITE}); // the span setting never chains on
}

TEST_F(CommandTest, DuctileTableJointKeepsItsFlagWhenTheDiameterStays)
{
    MakeEnabledProject();
    g_Kihon.jointType = 6;
    // With this mode the joint command opens the dialog that edits the diameter alone, not the one
    // for the whole joint record.
    g_Kihon.dakuInputMode = 0;
    g_Kihon.dakuDiameter = 300;
    SetStates(1);
    SetFlag(ID_TUGITE, 1);
    TheInputDialogs().tugiteDaku = OkDialog<std::int32_t>([](std::int32_t&) {}, ID_KENTOU);
    RunInputCommand(ID_TUGITE, host);
    // Unlike the plain commands, OK without a change does not lower the flag here; the next
    // command is posted all the same.
    EXPECT_EQ(CommandFlag(ID_TUGITE), 1);
    EXPECT_FALSE(host.modified);
    EXPECT_EQ(host.posted, std::vector<int>{ID_KENTOU});

    TheInputDialogs().tugiteDaku = OkDialog<std::int32_t>([](std::int32_t& d) { d = 400; });
    RunInputCommand(ID_TUGITE, host);
    EXPECT_EQ(g_Kihon.dakuDiameter, 400);
    EXPECT_EQ(CommandFlag(ID_TUGITE), 0);
    // A new diameter makes the computed springs stale, so they are cleared and the longitudinal
    // result falls with them.
    EXPECT_TRUE(SpringsCleared());
    EXPECT_EQ(theApp.m_tateState, 0);
    EXPECT_TRUE(host.modified);
    ExpectRaised({ID_TATE_AUTO});
}

// A joint's input the spring formulas read clears the springs it makes stale and the result; input
// nothing reads (another joint type's or ductile method's, or any where the springs are entered)
// is stored and changes nothing else.
TEST_F(CommandTest, JointInputClearsTheSpringsItsChangeMakesStale)
{
    const struct {
        const char* name;
        int type, dakuMode;
        bool entered;
        // A plain function pointer suffices as the edits capture nothing; it is applied once in
        // the dialog and once to the expected record.
        void (*change)(TugiteData&);
        // Whether the spring formulas read the edited input, and so whether springs and result
        // must fall.
        bool read;
    } cases[] = {
        {"steel bellows' pitch", joint::kSteelBellows, 0, false, [](TugiteData& t) { t.bellows[0].pitch = 0.05; }, true},
        {"rubber bellows in a steel bellows project", joint::kSteelBellows, 0, false,
         [](TugiteData& t) { t.rubber[0].nominalDiameter = 1.5; }, false},
        {"steel bellows' pitch, springs entered", joint::kSteelBellows, 0, true,
         [](TugiteData& t) { t.bellows[0].pitch = 0.05; }, false},
        {"ductile X by the formula", joint::kDuctile, 1, false, [](TugiteData& t) { t.ductile[0].xDimension = 0.2; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        MakeEnabledProject();
        // The joint type is stored in two records that must agree before the command runs.
        g_Kihon.jointType = g_Tugite.jointType = c.type;
        g_Kihon.dakuInputMode = c.dakuMode;
        g_Kihon.inputTugite = c.entered;
        SetStates(1);
        SetFlag(ID_TUGITE, 1);
        TheInputDialogs().tugite = OkDialog<TugiteData>([&c](TugiteData& t) { c.change(t); });
        // Copied before the command runs and given the same edit, this is the joint input expected
        // afterwards, also where the input is not read. The springs are left out of the comparison
        // because they may be cleared.
        TugiteData want = g_Tugite;
        c.change(want);
        RunInputCommand(ID_TUGITE, host);
        EXPECT_EQ(std::memcmp(&g_Tugite.bellows, &want.bellows, sizeof want.bellows), 0);
        EXPECT_EQ(std::memcmp(&g_Tugite.rubber, &want.rubber, sizeof want.rubber), 0);
        EXPECT_EQ(std::memcmp(&g_Tugite.ductile, &want.ductile, sizeof want.ductile), 0);
        EXPECT_EQ(SpringsCleared(), c.read);
        EXPECT_EQ(theApp.m_tateState, c.read ? 0 : 1);
        if (c.read)
            ExpectRaised({ID_TATE_AUTO});
        else
            ExpectRaised({});
    }
}

TEST_F(CommandTest, CheckPositionsKeepEnteredValuesOnlyWherePositionsStay)
{
    MakeEnabledProject();
    // Immediate settlement counts as entered and is kept by position, while the consolidation
    // settlement remains a computed value.
    g_Kihon.inputSokuji = 1;
    g_Kentou.sokujiChinka[0] = g_Kentou.sokujiChinka[1] = 0.02;
    g_Kentou.chinka[0] = 0.3;
    SetStates(1);
    for (int id : {ID_KENTOU, ID_LOAD, ID_JIBAN_HENI})
        SetFlag(id, 1);
    // Unchanged: the three flags of the chain go all the same.
    TheInputDialogs().kentou = OkDialog<KentouData>([](KentouData&) {}, ID_LOAD);
    RunInputCommand(ID_KENTOU, host);
    ExpectRaised({});
    EXPECT_FALSE(host.modified);
    EXPECT_EQ(host.posted, std::vector<int>{ID_LOAD});

    // The second position moves, a third one is added.
    TheInputDialogs().kentou = OkDialog<KentouData>([](KentouData& k) {
        // Position 16 moves from index 1 to index 2, with a new one at 10 in between. Index 1
        // loses its 0.02 because there was no position 10 before; index 2 keeps the 0.05 given in
        // the dialog.
        k.posCount = 3;
        k.position[1] = 10.0;
        k.position[2] = 16.0;
        k.sokujiChinka[2] = 0.05;
    });
    RunInputCommand(ID_KENTOU, host);
    EXPECT_EQ(g_Kentou.sokujiChinka[0], 0.02);
    EXPECT_EQ(g_Kentou.sokujiChinka[1], 0.0);
    EXPECT_EQ(g_Kentou.sokujiChinka[2], 0.05); // 16 m existed before
    EXPECT_EQ(g_Kentou.chinka[0], 0.0);        // computed values go
    ExpectStates(0, 0);
    EXPECT_EQ(theApp.m_kihonState, 1);
    ExpectRaised({});
}

TEST_F(CommandTest, StripLoadChangeFlagsTheGroundDisplacementEvenWhenUnavailable)
{
    g_Kentou.posCount = 1; // the ground displacement command is not available
    g_Kentou.chinka[0] = 0.1;
    SetStates(1);
    TheInputDialogs().load = OkDialog<LoadData>([](LoadData& l) { l.widthB = 5; }, ID_JIBAN_HENI);
    RunInputCommand(ID_LOAD, host);
    // Guards the premise: were the command available, the next check would not show that this rule
    // raises the flag regardless.
    ASSERT_EQ(IsCommandEnabled(ID_JIBAN_HENI), 0);
    EXPECT_EQ(CommandFlag(ID_JIBAN_HENI), 1);
    EXPECT_EQ(g_Kentou.chinka[0], 0.0);
    ExpectStates(0, 0);
    EXPECT_EQ(theApp.m_kihonState, 1);
    // The next command is posted even though it is unavailable; whether it may run is not decided
    // here.
    EXPECT_EQ(host.posted, std::vector<int>{ID_JIBAN_HENI});
}

TEST_F(CommandTest, PileAuxiliaryRowsAloneOnlyMarkTheDocument)
{
    MakeEnabledProject();
    SetStates(1);
    // The dialog writes the auxiliary rows straight into the project and leaves the working copy
    // as it was, so the record itself shows no change and the result stays valid.
    TheInputDialogs().yaita = OkDialog<YaitaData>([](YaitaData&) { g_YaitaInp.row[0].length = 12; });
    RunInputCommand(ID_YAITA, host);
    EXPECT_TRUE(host.modified);
    EXPECT_EQ(theApp.m_tateState, 1);
}

TEST_F(CommandTest, OptionsResetTheSubgradeReactionOnlyForItsSpanMode)
{
    MakeEnabledProject();
    SetStates(1);
    // The option is flipped, so it counts as a change whatever its starting value is.
    TheInputDialogs().tateOption = OkDialog<TateOptionData>([](TateOptionData& o) { o.listOut = o.listOut ? 0 : 1; }, ID_KIHON);
    RunInputCommand(ID_TATE_OPTION, host);
    EXPECT_TRUE(host.modified);
    EXPECT_EQ(theApp.m_tateState, 1);
    // The dialog leaves a next command, but the options do not chain on.
    EXPECT_TRUE(host.posted.empty());

    TheInputDialogs().tateOption = OkDialog<TateOptionData>([](TateOptionData& o) { o.kvSpanMode = 1; });
    RunInputCommand(ID_TATE_OPTION, host);
    EXPECT_EQ(theApp.m_tateState, 0);
    // Changing the span mode invalidates the subgrade reaction itself, so the blocks are cleared
    // and their creation is flagged.
    EXPECT_EQ(g_TateVal.blockCount[0], 0);
    ExpectRaised({ID_TATE_AUTO});
}

TEST_F(CommandTest, AutoCreatedLoadsAreRecognisedByTheirFirstLoad)
{
    EXPECT_EQ(HasAutoCreatedLoads(), 0);
    MakeAutoLoads();
    EXPECT_EQ(HasAutoCreatedLoads(), 1);
    g_Kihon.inputTateVal = 1;
    // The mark is still in the load list; entered subgrade reaction alone turns the answer to 0.
    EXPECT_EQ(HasAutoCreatedLoads(), 0);
}

namespace {

// A dialog class as the input dialogs are built: a working copy member and Back/Next.
class NextDialog : public CDlgSts {
public:
    explicit NextDialog(QWidget* parent) : CDlgSts(100, parent) {}
    KihonData m_kihon{};
    void PressNext()
    {
        m_kihon.camber = 1;
        // Set before accept(), because that call ends the modal run and the outcome is read
        // afterwards.
        nextCmd = ID_MORIDO;
        accept();
    }
};

// Has to be called before the dialog is opened. The timer can only fire once the dialog runs its
// own event loop, and by then the dialog is the active modal widget.
void AnswerModal(bool next)
{
    QTimer::singleShot(0, [next] {
        // The cast gives null when no dialog or a different one is active, which the assertion
        // reports instead of pressing a button on it.
        auto* dlg = dynamic_cast<NextDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        ASSERT_EQ(dlg->m_kihon.culvertType, 2); // the working copy came in
        if (next)
            dlg->PressNext();
        else
            dlg->reject();
    });
}

} // namespace

TEST_F(CommandTest, DialogClassesRunOnTheirWorkingCopyMember)
{
    g_Kihon.culvertType = 2;
    g_Kihon.camber = 0;
    // The member pointer names the dialog member that receives the working copy and from which the
    // edited one is taken back.
    TheInputDialogs().kihon = [](KihonData& w, QWidget* p) { return RunInputDialog(w, p, &NextDialog::m_kihon); };
    // Cancel first: the project must stay as it was and nothing may be posted. The timer fires
    // once, so each run needs its own call.
    AnswerModal(false);
    RunInputCommand(ID_KIHON, host);
    EXPECT_EQ(g_Kihon.camber, 0);
    EXPECT_TRUE(host.posted.empty());
    AnswerModal(true);
    RunInputCommand(ID_KIHON, host);
    EXPECT_EQ(g_Kihon.camber, 1);
    EXPECT_TRUE(host.modified);
    EXPECT_EQ(host.posted, std::vector<int>{ID_MORIDO});
}
