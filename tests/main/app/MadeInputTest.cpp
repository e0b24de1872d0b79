#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>

#include "main/app/CDlgInputMethod.h"
#include "main/app/CalcCommands.h"
#include "main/app/ExchangeFiles.h"
#include "main/app/CommandRules.h"
#include "main/app/MadeInput.h"
#include "main/app/ReportCommand.h"
#include "main/app/TateAutoCommand.h"
#include "main/dialogs/rules/GroundRules.h"
#include "main/dialogs/rules/JointRules.h"
#include "main/dialogs/rules/KihonRules.h"
#include "main/dialogs/rules/MoridoRules.h"
#include "main/dialogs/rules/SoilRules.h"
#include "main/dialogs/rules/StoredRanges.h"
#include "main/dialogs/rules/TateLoadRules.h"
#include "main/engine/EmbankmentLoads.h"
#include "main/engine/JointSpringAuto.h"
#include "main/engine/SokujiLoad.h"
#include "main/model/CKd4Doc.h"
#include "main/model/CommandIds.h"
#include "main/model/CurveLibrary.h"
#include "main/model/GlobalRecords.h"
#include "main/model/InputChangeRules.h"
#include "main/model/ProgramFolder.h"
#include "main/model/ProjectFile.h"
#include "main/model/ResultInput.h"
#include "main/model/Tolerance.h"
#include "platform/text/NumberFormat.h"
#include "tests/main/app/CommandTestSupport.h"
#include "tests/main/app/Recipes.h"
#include "tests/main/app/StoredFields.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/GlobalsGuard.h"
#include "tests/support/ProjectMatrix.h"
#include "tests/support/RandomEmbankment.h"
#include "tests/support/Waypoints.h"

using namespace cmdtest;

namespace {

class MadeInputTest : public CommandTest {};
// The generated matrices: each test in a process of its own, left out of the sanitizer runs.
class MadeInputMatrix : public CommandTest {};

using recipes::Recipe;

void BuildRecipe(const matrix::Project& p) { recipes::Build(p); }

// The springs 縦方向データ自動作成 makes for the joints of `tugite` on the current project.
TugiteData SpringsMadeFrom(TugiteData tugite)
{
    for (auto& row : tugite.spring)
        std::fill(std::begin(row), std::end(row), 0.0);
    MakeJointSprings(g_Kihon, g_KeijyoTate, g_KeijyoYoko, ModelSpans(g_TateModel), tugite);
    return tugite;
}

} // namespace

// A joint's auxiliary field counts (a stored 0 in it is refused before a calculation) exactly where
// the springs the calculation takes are computed from it: the fields of the other ductile-iron
// method, of a joint whose springs are entered, or of one without such input are no value entered.
// The "used" here is what the spring calculation does, not a list of its own.
TEST_F(MadeInputTest, AJointFieldCountsExactlyWhereTheSpringsAreComputedFromIt)
{
    for (const bool unitSI : {true, false})
        for (int jointType = joint::kSteelBellows; jointType <= joint::kDuctile; ++jointType)
            for (const int inputTugite : {0, 1})
                for (const int method : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << "joint " << jointType << " entered " << inputTugite << " method "
                                                    << method << (unitSI ? " SI" : " TD"));
                    testsupport::RecordGuard guard;
                    BuildRecipe(Recipe(culvert::kDuctilePipe, jointType, 5, unitSI));
                    g_Kihon.inputTugite = inputTugite;
                    g_Kihon.dakuInputMode = method;
                    g_Kihon.dakuDiameter = 800;
                    ASSERT_FALSE(FindStoredRangeFault(1)) << FindStoredRangeFault(1)->message;
                    // Whether some field of the joint changes the springs the calculation takes.
                    bool used = false;
                    if (JointsComputed(g_Kihon, ModelSpans(g_TateModel))) {
                        const TugiteData before = SpringsMadeFrom(g_Tugite);
                        for (const joints::AuxField& f : joints::AuxFields(jointType)) {
                            TugiteData other = g_Tugite;
                            joints::SetAuxValue(f, other, 0, joints::AuxValue(f, other, 0) * 1.5 + 1.0);
                            const TugiteData after = SpringsMadeFrom(other);
                            used = used || std::memcmp(before.spring, after.spring, sizeof before.spring) != 0;
                        }
                    }
                    for (const joints::AuxField& f : joints::AuxFields(jointType))
                        for (int j = 0; j < joints::JointCount(g_TateModel); ++j)
                            joints::SetAuxValue(f, g_Tugite, j, 0.0);
                    const auto fault = FindStoredRangeFault(1);
                    const bool refused = fault && fault->message.find("継手部補助入力") != std::string::npos;
                    EXPECT_EQ(refused, used) << (fault ? fault->message : "taken");
                }
}

// A ductile pipe whose ductile-iron joints take the table's springs (the default method) calculates:
// the empty fields of the other method block nothing.
TEST_F(MadeInputTest, ADuctileProjectOfTheTableMethodCalculates)
{
    for (const bool unitSI : {true, false}) {
        BuildRecipe(Recipe(culvert::kDuctilePipe, joint::kDuctile, 5, unitSI));
        g_Kihon.dakuInputMode = 0;
        g_Kihon.dakuDiameter = 800;
        for (DuctileJointInput& d : g_Tugite.ductile)
            d = DuctileJointInput{};
        messages.Clear();
        host = FakeHost{};
        EXPECT_EQ(PrepareCalc(1, host), 1) << (messages.Count() ? messages.Last().text : "");
        EXPECT_EQ(messages.Count(), 0u);
        EXPECT_TRUE(host.posted.empty());
    }
}

namespace {

// The recipes of the generated projects, the crowded ones among them.
std::vector<matrix::Project> AllRecipes()
{
    std::vector<matrix::Project> all = matrix::Projects(6);
    for (const matrix::Project& p : matrix::CrowdedFigures())
        all.push_back(p);
    return all;
}

// Where the culvert lies under the embankment: as built (3 m inside its toe), from the toe on, and
// reaching 1.55 m past it.
constexpr double kCulvertStarts[] = {3.0, 0.0, -1.55};

} // namespace

// 盛土荷重追加 makes only rows its own dialog takes, on every recipe and wherever the culvert lies
// under the embankment (past its toe the soil thins to nothing), and what it made, as it stands, is
// never called stale.
TEST_F(MadeInputMatrix, EmbankmentLoadsAreRowsTheDialogTakesAndFollowAsMade)
{
    int recipes = 0, rows = 0;
    for (const matrix::Project& p : AllRecipes()) {
        testsupport::RecordGuard guard;
        matrix::Build(p);
        ++recipes;
        const double offset0 = g_Morido.offset;
        for (const double start : kCulvertStarts)
            for (const int alpha : {embload::kAlphaFromRatio, embload::kAlphaOne}) {
                SCOPED_TRACE(testing::Message() << p.name << " start " << start << " alpha " << alpha);
                g_Morido.offset = offset0 + 3.0 - start;
                MoridoData chosen = g_Morido;
                for (int i = 0; i < chosen.layerCount; ++i)
                    chosen.layer[i].chinkaFlag = 1;
                const embload::Result made =
                    embload::MakeEmbankmentLoads(chosen, alpha, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
                for (int s = 0; s < ModelSpans(g_TateModel); ++s)
                    rows += made.list.loadCount[s];
                double offsets[kMaxSpans];
                tateload::SpanOffsets(g_TateModel, g_Kihon.loadPosMode, offsets);
                const CheckResult refused = tateload::CheckLoadList(made.list, ModelSpans(g_TateModel),
                                                                    g_TateModel.spanLength, 1, offsets);
                EXPECT_FALSE(refused) << refused->message;
                g_TateLoad.listN[1] = embload::ReplaceEarthLoads(g_TateLoad.listN[1], made, true).list;
                EXPECT_TRUE(FindStaleMadeInput().empty()) << FindStaleMadeInput().front().name;
                EXPECT_FALSE(IsMadeInputStale(ID_TATE_LOAD));
            }
    }
    EXPECT_GE(recipes, 110);
    EXPECT_GT(rows, 1000);
}

// A result is in effect only while the input it read stands: any value the calculation reads,
// changed after it (springs made again by 縦方向データ自動作成, a joint type, a unit weight, a span),
// puts its state back to 未計算 and marks its calculation for review, so neither the status line
// nor the report takes the old result beside the new input. What the calculation does not read (the
// title, the report's own choices) leaves the results as they are.
TEST_F(MadeInputTest, AResultStandsOnlyWhileTheInputItReadStands)
{
    const struct {
        const char* name;
        void (*change)();
        bool ground, longitudinal; // the result that goes
        bool entered = false;      // the springs entered directly
    } cases[] = {
        {"nothing", [] {}, false, false},
        {"the title", [] { text::SetText(g_Kihon.title, text::Cp932("別の樋門")); }, false, false},
        {"the report's choices", [] { g_TateOption.listOut ^= 1; g_TateOption.spanMaxMoment ^= 1; }, false, false},
        // (rubber bellows read neither the ductile-iron method nor its table's diameter)
        {"the ductile-iron method and diameter", [] { g_Kihon.dakuInputMode ^= 1, g_Kihon.dakuDiameter = 700; }, false, false},
        {"a joint spring made again", [] { g_Tugite.spring[joint::kShear][0] *= 2; }, false, true},
        {"the joint type", [] { g_Kihon.jointType = joint::kCollar; }, false, true},
        {"a load", [] { g_TateLoad.listN[1].span[0].loadValue[5][0] += 1.0; }, false, true},
        {"a stress-check bar", [] { g_Kukei.section[0].barTop1.count += 1; }, false, true},
        {"the divisions", [] { g_TateOption.divisionCount[0] += 2; }, false, true},
        {"an embankment's unit weight", [] { g_Morido.layer[0].unitWeight += 1.0; }, true, true},
        // (the longitudinal analysis reads the ground displacement)
        {"a strip load", [] { g_Load.loadIntensity[0] += 1.0; }, true, true},
        {"a soil layer's depth", [] { g_Soil.depth[1] += 0.1; }, true, true},
        {"the soil's Poisson ratio", [] { g_Kihon.poissonSoil += 0.05; }, true, true},
        {"a curve", [] { g_ElogP[0].curveValue[2] += 0.01; }, true, true},
        {"the water's unit weight", [] { g_Kihon.unitWeightWater += 0.1; }, true, true},
        {"a concrete allowance", [] { g_Kihon.allowConcComp += 1.0; }, false, true},
        // (rubber bellows read no other joint type's dimensions, nor any beyond the last joint)
        {"steel bellows' dimensions", [] { g_Tugite.bellows[0].pitch += 0.01, g_Tugite.bellows[1].height += 0.01; },
         false, false},
        {"the ductile dimensions of either method",
         [] { g_Tugite.ductile[0].nominalDiameter += 0.1, g_Tugite.ductile[0].xDimension += 0.01; }, false, false},
        {"a rubber bellows' diameter past the last joint", [] { g_Tugite.rubber[kMaxJoints - 1].nominalDiameter += 0.1; },
         false, false},
        {"a rubber bellows' diameter", [] { g_Tugite.rubber[0].nominalDiameter += 0.1; }, false, true},
        {"a steel bellows' modulus, which the rubber does not read", [] { g_Tugite.bellows[0].modulus += 1000.0; }, false,
         false},
        {"the steel pipe's modulus the report takes", [] { g_Kihon.youngSteelPipe += 1000.0; }, false, true},
        {"a rubber bellows' diameter under springs entered", [] { g_Tugite.rubber[0].nominalDiameter += 0.1; }, false,
         false, true},
        {"a spring entered", [] { g_Tugite.spring[joint::kAxial][0] += 1.0; }, false, true, true},
    };
    for (const bool unitSI : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (unitSI ? " SI" : " TD"));
            testsupport::RecordGuard guard;
            BuildRecipe(Recipe(culvert::kBox1, joint::kRubberBellows, 5, unitSI));
            g_Kihon.inputTugite = c.entered;
            messages.Clear();
            RunCalcCommand(1, host);
            ASSERT_EQ(theApp.m_jibanState, 1) << (messages.Count() ? messages.Last().text : "");
            ASSERT_EQ(theApp.m_tateState, 1);
            c.change();
            ExpireChangedResults();
            EXPECT_EQ(theApp.m_jibanState, c.ground ? 0 : 1);
            EXPECT_EQ(theApp.m_tateState, c.longitudinal ? 0 : 1);
            EXPECT_EQ(CommandFlag(ID_CALC_ALL), c.ground || c.longitudinal ? 1 : 0);
        }
}

// The judgement kept between two looks is the judgement of the same input under the same
// tolerance: a check that widens the tolerance for a while gets that tolerance's answer.
TEST_F(MadeInputTest, AJudgementKeptIsOneOfTheSameTolerance)
{
    testsupport::RecordGuard guard;
    BuildRecipe(Recipe(culvert::kBox1, joint::kRubberBellows, 5, true));
    g_Tugite.spring[joint::kShear][0] += 1e-6;
    EXPECT_TRUE(IsMadeInputStale(ID_TATE_AUTO));
    SetTolerance(1e-3);
    const bool wide = IsMadeInputStale(ID_TATE_AUTO);
    SetTolerance(kDefaultTolerance);
    EXPECT_FALSE(wide);
    EXPECT_TRUE(IsMadeInputStale(ID_TATE_AUTO));
}

// Shared curves another program changed after the calculation: the report command reads the
// library as the calculation would and names the curve; the ground displacement made from the old
// one is no result beside it. Marks follow once the library changed.
TEST_F(MadeInputTest, AResultOfASharedCurveChangedSinceIsNamedBeforeTheReport)
{
    testsupport::RecordGuard guard;
    BuildRecipe(Recipe(culvert::kBox1, joint::kRubberBellows, 5, true));
    struct Mode {
        int was = theApp.m_curveMode;
        ~Mode() { theApp.m_curveMode = was; }
    } mode;
    theApp.m_curveMode = 1;
    const int count = curvelib::CurveCount(g_ElogP);
    ASSERT_GT(count, 0);
    ASSERT_TRUE(WriteElogPFile(count));
    ASSERT_TRUE(WriteLogMvFile(curvelib::CurveCount(g_LogMv)));
    ASSERT_TRUE(WriteLogCvFile(curvelib::CurveCount(g_LogCv)));
    messages.Clear();
    RunCalcCommand(1, host);
    ASSERT_EQ(theApp.m_jibanState, 1) << (messages.Count() ? messages.Last().text : "");
    EXPECT_FALSE(theApp.IsCurveLibraryChanged());

    // Another program moves the first point of every curve.
    CurveData theirs[kMaxCurves];
    std::copy(std::begin(g_ElogP), std::end(g_ElogP), theirs);
    for (int i = 0; i < count; ++i)
        theirs[i].curveValue[0] += 0.5;
    const std::string path = programFolder.File("elogp_In_SI.dat").string();
    ASSERT_TRUE(testsupport::WriteFile(path, curvelib::Format(theirs, count)));
    EXPECT_TRUE(theApp.IsCurveLibraryChanged());

    messages.Clear();
    ReportSetup setup;
    setup.options = [](TateOptionData&, QWidget*) { return false; }; // (the report itself is not needed)
    OnReport(host, {}, setup);
    ASSERT_GE(messages.Count(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("ほかのプログラムで変更されています"), std::string::npos)
        << messages.Messages()[0].text;
    EXPECT_EQ(g_ElogP[0].curveValue[0], theirs[0].curveValue[0]); // the report prints the library's curve
    EXPECT_EQ(theApp.m_jibanState, 0);                            // and no result made from the old one
    EXPECT_EQ(CommandFlag(ID_CALC_JIBAN), 1);
    EXPECT_FALSE(theApp.IsCurveLibraryChanged());
}

// A joint type changed after the springs were made leaves them 0; the calculation would take that
// 0 as a free joint where 縦方向データ自動作成 makes them (a collar joint rigid across): the springs
// are named before the calculation, and Yes makes them again.
TEST_F(MadeInputTest, SpringsOfAnotherJointTypeAreNamedBeforeTheCalculation)
{
    for (const bool unitSI : {true, false}) {
        SCOPED_TRACE(unitSI);
        testsupport::RecordGuard guard;
        BuildRecipe(Recipe(culvert::kBox1, joint::kRubberBellows, 5, unitSI));
        ASSERT_TRUE(FindStaleMadeInput().empty());
        const KihonData old = g_Kihon;
        g_Kihon.jointType = joint::kCollar;
        ApplyKihonRules(old);
        ASSERT_EQ(g_Tugite.spring[joint::kShear][0], 0.0); // cleared, as before
        EXPECT_TRUE(IsMadeInputStale(ID_TATE_AUTO));
        messages.Clear();
        host = FakeHost{};
        messages.QueueAnswer(msg::Answer::Yes);
        EXPECT_EQ(PrepareCalc(1, host), 0);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_NE(messages.Last().text.find("継手部のバネ定数［継手 1～2、2～3、3～4、4～5］"), std::string::npos)
            << messages.Last().text;
        EXPECT_EQ(host.posted, std::vector<int>{ID_TATE_AUTO});
        messages.Clear();
        OnTateAuto(host);
        EXPECT_GT(g_Tugite.spring[joint::kShear][0], 1e9); // rigid across, as the command makes it
        EXPECT_FALSE(IsMadeInputStale(ID_TATE_AUTO));
    }
}

namespace {

// The springs 縦方向データ自動作成 makes from the current input: those it computes made anew, the
// entered ones as they stand.
TugiteData SpringsAsMadeNow()
{
    TugiteData t = g_Tugite;
    const int spans = ModelSpans(g_TateModel);
    if (g_Kihon.inputTugite != 0 || !JointsComputed(g_Kihon, spans) || FirstJointWithoutInput(g_Kihon, t, spans) >= 0)
        return t;
    for (int row = joint::kAxial; row < joint::kBendAngle; ++row)
        if (!joint::SpringEntered(row, t.jointType, false, g_Kihon.dakuInputMode))
            std::fill(std::begin(t.spring[row]), std::end(t.spring[row]), 0.0);
    MakeJointSprings(g_Kihon, g_KeijyoTate, g_KeijyoYoko, spans, t, true);
    return t;
}

bool SameSprings(const TugiteData& a, const TugiteData& b)
{
    for (int row = joint::kAxial; row < joint::kBendAngle; ++row)
        for (int j = 0; j < kMaxJoints; ++j)
            if (a.spring[row][j] != b.spring[row][j])
                return false;
    return true;
}

} // namespace

// Springs made for one joint type or input method and left standing under another (the ductile
// table's diameter above all, whose table may not give it) are never calculated unnamed: whatever
// the order of type and method changes, 縦方向データ自動作成, 全計算, saving and reopening, the
// springs a calculation takes are those the command makes from the input it prints beside them,
// or the question before it named them.
TEST_F(MadeInputTest, SpringsOfAnotherJointTypeOrMethodAreNeverCalculatedUnnamed)
{
    // A joint type chosen in 基本条件 (the steps of its codes), the ductile-iron method, 継手部バネ定数を
    // 入力する on and off, 縦方向データ自動作成, 全計算, save and reopen.
    enum Step {
        kSteel = joint::kSteelBellows, kRubber, kCollar, kFlexible, kPrestrained, kDuctile,
        kTable, kFormula, kEntered, kComputed, kAuto, kCalc, kReopen
    };
    const struct {
        const char* name;
        int diameter; // 600 is in the table, 800 is not
        std::vector<Step> steps;
        bool named; // the last calculation's question names the joint springs
    } cases[] = {
        {"as made", 800, {}, false},
        {"ductile by the table", 600, {kDuctile, kTable}, true},
        {"ductile by the table, made", 600, {kDuctile, kTable, kAuto}, false},
        {"a diameter not in the table: free", 800, {kDuctile, kTable}, false},
        {"ductile springs under a diameter not in the table", 800, {kDuctile, kAuto, kCalc, kTable}, true},
        {"the same, saved and reopened", 800, {kDuctile, kAuto, kCalc, kTable, kReopen}, true},
        {"the same, made again", 800, {kDuctile, kAuto, kCalc, kTable, kAuto}, false},
        {"ductile springs under a diameter in the table", 600, {kDuctile, kAuto, kTable}, true},
        {"table springs under the formula", 600, {kDuctile, kTable, kAuto, kCalc, kFormula}, true},
        {"rubber springs entered, then ductile", 800, {kEntered, kDuctile, kTable, kReopen}, false},
        {"and computed again", 800, {kEntered, kDuctile, kTable, kReopen, kComputed}, false},
        {"table springs, back to rubber", 600, {kDuctile, kTable, kAuto, kRubber}, true},
        {"steel bellows", 800, {kSteel}, true},
        {"prestrained rubber", 800, {kPrestrained}, true},
        {"a collar joint, rigid across", 800, {kCollar}, true},
        {"a flexible joint, free", 800, {kFlexible}, false},
        {"free table joints, then a collar joint", 800, {kDuctile, kTable, kAuto, kCalc, kCollar, kReopen}, true},
        {"rubber springs entered, collar joints computed", 800, {kEntered, kCollar, kReopen, kComputed}, true},
    };
    for (const bool unitSI : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (unitSI ? " SI" : " TD"));
            testsupport::RecordGuard guard;
            const std::string table = "呼び径 K_F K_S K_M\n600 111000 222000000 33300\n";
            ASSERT_TRUE(testsupport::WriteFile(programFolder.File(unitSI ? "DAKU_SI.DAT" : "DAKU_MK.DAT"), table));
            BuildRecipe(Recipe(culvert::kDuctilePipe, joint::kRubberBellows, 5, unitSI));
            g_Kihon.dakuDiameter = c.diameter;
            const auto basic = [](auto change) {
                const KihonData old = g_Kihon;
                change(g_Kihon);
                ApplyKihonRules(old);
            };
            const auto method = [this](int m) {
                OnOptionInput(host, [m](InputMethods& methods, QWidget*) { return methods.dakuInputMode = m, true; });
            };
            bool named = false;
            const auto calc = [&] {
                messages.Clear();
                messages.SetFallback(msg::Answer::No); // calculate with them as they stand
                RunCalcCommand(1, host);
                named = messages.Count() > 0 &&
                        messages.Messages()[0].text.find("継手部のバネ定数") != std::string::npos;
                ASSERT_EQ(theApp.m_tateState, 1) << (messages.Count() ? messages.Last().text : "");
            };
            for (const Step step : c.steps)
                switch (step) {
                case kSteel:
                case kRubber:
                case kCollar:
                case kFlexible:
                case kPrestrained:
                case kDuctile: basic([step](KihonData& k) { k.jointType = step; }); break;
                case kTable: method(0); break;
                case kFormula: method(1); break;
                case kEntered: basic([](KihonData& k) { k.inputTugite = 1; }); break;
                case kComputed: basic([](KihonData& k) { k.inputTugite = 0; }); break;
                case kAuto: OnTateAuto(host); break;
                case kCalc: calc(); break;
                case kReopen: {
                    const std::filesystem::path file = programFolder.File("reopened.kdd");
                    ASSERT_TRUE(CKd4Doc().OnSaveDocument(file));
                    ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
                    break;
                }
                }
            const TugiteData asMade = SpringsAsMadeNow();
            calc();
            EXPECT_EQ(named, c.named);
            // What the report prints beside the results: the springs they were computed with.
            ExpireChangedResults();
            ASSERT_EQ(theApp.m_tateState, 1);
            EXPECT_TRUE(SameSprings(g_ResultInput.tugite, g_Tugite));
            if (!named) {
                EXPECT_TRUE(SameSprings(g_Tugite, asMade))
                    << g_Tugite.spring[joint::kShear][0] << " made " << asMade.spring[joint::kShear][0];
            }
        }
}

// No generated project, as made, is called stale: every culvert and joint type, both unit systems,
// both ductile-iron methods.
TEST_F(MadeInputMatrix, NoUnchangedProjectIsCalledStale)
{
    // (a table that gives φ600 and not φ800, whose joints are free)
    for (const char* file : {"DAKU_SI.DAT", "DAKU_MK.DAT"})
        ASSERT_TRUE(testsupport::WriteFile(programFolder.File(file), "呼び径 K_F K_S K_M\n600 111000 222000000 33300\n"));
    int projects = 0;
    for (const matrix::Project& p : AllRecipes())
        for (const int diameter : {0, 600, 800}) { // 0: the older method, no table
            if (diameter != 0 && p.jointType != joint::kDuctile)
                continue;
            SCOPED_TRACE(testing::Message() << p.name << " diameter " << diameter);
            testsupport::RecordGuard guard;
            matrix::Build(p);
            if (diameter != 0) {
                g_Kihon.dakuInputMode = 0;
                g_Kihon.dakuDiameter = diameter;
                MakeJointSprings(g_Kihon, g_KeijyoTate, g_KeijyoYoko, ModelSpans(g_TateModel), g_Tugite, true);
            }
            ++projects;
            const std::vector<StaleInput> stale = FindStaleMadeInput();
            EXPECT_TRUE(stale.empty()) << stale.front().name;
        }
    EXPECT_GE(projects, 110);
}

// Strip loads made by 自動計算 follow the embankment: a unit weight changed after them names them
// before the ground calculation (which would otherwise take the old loads beside a consolidation of
// the new embankment), and their tree mark stays until they are made again. Strips of the user's
// own are no made input.
TEST_F(MadeInputTest, StripLoadsOfAnOlderEmbankmentAreNamedBeforeTheCalculation)
{
    for (const int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        testsupport::RecordGuard guard;
        BuildRecipe(Recipe(culvert::kBox1, joint::kRubberBellows, 5, true));
        MakeSokujiLoad(g_Morido, g_Load);
        ASSERT_GT(g_Load.loadCount, 0);
        ASSERT_TRUE(FindStaleMadeInput().empty());
        g_Morido.layer[0].unitWeight = 20.0;
        EXPECT_TRUE(IsMadeInputStale(ID_LOAD));
        messages.Clear();
        host = FakeHost{};
        messages.QueueAnswer(msg::Answer::Yes);
        const int goes = PrepareCalc(kind, host);
        if (kind == 3) { // the longitudinal analysis reads no strip
            EXPECT_EQ(goes, 1);
            EXPECT_EQ(messages.Count(), 0u);
            continue;
        }
        EXPECT_EQ(goes, 0);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_NE(messages.Last().text.find("即時変位計算用データの帯状荷重"), std::string::npos) << messages.Last().text;
        EXPECT_EQ(host.posted, std::vector<int>{ID_LOAD});
        EXPECT_TRUE(IsMadeInputStale(ID_LOAD)); // still, until made again
        MakeSokujiLoad(g_Morido, g_Load);
        EXPECT_FALSE(IsMadeInputStale(ID_LOAD));
        // Strips the user typed are theirs.
        text::SetText(g_Load.loadName[0], text::Cp932("手入力の荷重"));
        g_Load.loadIntensity[0] += 5.0;
        EXPECT_FALSE(IsMadeInputStale(ID_LOAD));
    }
}

// Strips made from a layer that is renamed afterwards are still the made strips of an older
// embankment: named, though no strip bears a layer's name any more.
TEST_F(MadeInputTest, StripLoadsOfARenamedLayerAreNamed)
{
    testsupport::RecordGuard guard;
    BuildRecipe(Recipe(culvert::kBox1, joint::kRubberBellows, 5, true));
    MakeSokujiLoad(g_Morido, g_Load);
    ASSERT_GT(g_Load.loadCount, 0);
    ASSERT_FALSE(IsMadeInputStale(ID_LOAD));
    for (int i = 0; i < g_Morido.layerCount; ++i)
        text::SetText(g_Morido.layer[i].layerName, text::Cp932("改名した層"));
    EXPECT_TRUE(IsMadeInputStale(ID_LOAD));
    MakeSokujiLoad(g_Morido, g_Load);
    EXPECT_FALSE(IsMadeInputStale(ID_LOAD));
}

namespace {

// The recipe's embankment as `layers` bands 0.25 m thick, slopes of 2:1, each of its own unit weight.
void Bands(int layers)
{
    MoridoData& m = g_Morido;
    const double base = m.layer[0].x[3];
    for (int i = 0; i < kMaxMoridoLayers; ++i)
        m.layer[i] = MoridoLayer{};
    m.layerCount = layers;
    for (int i = 0; i < layers; ++i) {
        const double h = 0.25, yb = i * h, yt = yb + h;
        MoridoLayer& l = m.layer[i];
        const double xs[] = {2 * yb, 2 * yt, base - 2 * yt, base - 2 * yb, 2 * yb};
        const double ys[] = {yb, yt, yt, yb, yb};
        std::copy(std::begin(xs), std::end(xs), l.x);
        std::copy(std::begin(ys), std::end(ys), l.y);
        l.unitWeight = 17.0 + 0.07 * i;
        l.chinkaFlag = 1;
        text::SetText(l.layerName, text::Cp932("盛土" + std::to_string(i + 1)));
    }
}

} // namespace

// Earth loads of an embankment of many layers (up to the 20 it may have) are judged like those of
// one: made loads that follow are not called stale, whether the choice they were made with is known
// (made in this session) or found again (a project read from a file), and a box widened after them
// names them.
TEST_F(MadeInputMatrix, EarthLoadsOfUpToTwentyLayersAreJudged)
{
    for (const int layers : {1, 10, 11, 20})
        for (const unsigned leftOut : {0u, 0b10u, 0b1000000101u}) {
            if (leftOut >> layers)
                continue;
            for (const bool reopened : {false, true}) {
                SCOPED_TRACE(testing::Message() << layers << " layers, left out " << leftOut << (reopened ? " reopened" : ""));
                testsupport::RecordGuard guard;
                BuildRecipe(Recipe(culvert::kBox1, joint::kRubberBellows, 5, true));
                Bands(layers);
                const unsigned chosen = ((1u << layers) - 1u) & ~leftOut;
                MoridoData choice = g_Morido;
                for (int i = 0; i < layers; ++i)
                    choice.layer[i].chinkaFlag = (chosen >> i) & 1u;
                const embload::Result made = embload::MakeEmbankmentLoads(choice, embload::kAlphaFromRatio, g_TateModel,
                                                                         g_KeijyoTate, g_KeijyoYoko);
                g_TateLoad.listN[1] = embload::ReplaceEarthLoads(g_TateLoad.listN[1], made, true).list;
                if (!reopened)
                    g_MadeChoice.tab[1] = {true, chosen, embload::kAlphaFromRatio, g_TateLoad.listN[1]};
                EXPECT_FALSE(IsMadeInputStale(ID_TATE_LOAD));
                g_KeijyoTate.innerWidth += 0.5;
                EXPECT_TRUE(IsMadeInputStale(ID_TATE_LOAD));
                g_KeijyoTate.innerWidth -= 0.5;
                EXPECT_FALSE(IsMadeInputStale(ID_TATE_LOAD));
                // Read again: the choice found anew, as the project is read.
                ForgetMadeChoices();
                LearnMadeInputOfReadProject();
                g_KeijyoTate.innerWidth += 0.5;
                EXPECT_TRUE(IsMadeInputStale(ID_TATE_LOAD));
            }
        }
}

// Earth loads made with any choice of the layers of an embankment of 12 to 20, saved and read
// back: the choice is found again and the loads follow; after a change to what they were made
// from (the box's width, a chosen layer's unit weight or thickness) no choice makes them and they
// are named. Either way the judgement makes only a few loads to compare with.
TEST_F(MadeInputMatrix, EarthLoadsOfAnyChoiceAreJudgedInAProjectReadBack)
{
    struct Change {
        const char* what;
        std::function<void(int layer)> apply;
    };
    const Change changes[] = {
        {"nothing", nullptr},
        {"the box's width", [](int) { g_KeijyoTate.innerWidth += 0.5; }},
        {"a chosen layer's unit weight", [](int i) { g_Morido.layer[i].unitWeight += 1.0; }},
        {"a chosen layer's thickness", [](int i) { g_Morido.layer[i].y[1] = g_Morido.layer[i].y[2] += 0.1; }},
    };
    testsupport::TempFolder folder;
    const std::filesystem::path file = folder.File("layers.kdd");
    std::mt19937 rng(98);
    for (int layers = 12; layers <= kMaxMoridoLayers; ++layers)
        for (int round = 0; round < 2; ++round) {
            testsupport::RecordGuard guard;
            BuildRecipe(Recipe(culvert::kBox1, joint::kRubberBellows, 5, true));
            samples::RandomLayers(g_Morido, layers, g_Morido.layer[0].x[3], rng);
            unsigned chosen = 0;
            while (chosen == 0)
                chosen = rng() & ((1u << layers) - 1u);
            const int alpha = rng() % 4 == 0 ? embload::kAlphaOne : embload::kAlphaFromRatio;
            int changed = 0;
            while (!((chosen >> changed) & 1u))
                ++changed;
            MoridoData choice = g_Morido;
            for (int i = 0; i < layers; ++i)
                choice.layer[i].chinkaFlag = (chosen >> i) & 1u;
            const embload::Result made =
                embload::MakeEmbankmentLoads(choice, alpha, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
            g_TateLoad.listN[1] = embload::ReplaceEarthLoads(g_TateLoad.listN[1], made, true).list;
            ASSERT_TRUE(CKd4Doc().OnSaveDocument(file));
            for (const Change& change : changes) {
                SCOPED_TRACE(testing::Message() << layers << " layers, chosen " << chosen << ", α mode " << alpha
                                                << ", changed: " << change.what);
                ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
                if (change.apply)
                    change.apply(changed);
                const long before = testsupport::EarthLoadsMadeToJudge();
                EXPECT_EQ(IsMadeInputStale(ID_TATE_LOAD), change.apply != nullptr);
                EXPECT_LE(testsupport::EarthLoadsMadeToJudge() - before, 2);
            }
        }
}

namespace {

embload::Result MakeWithChoiceForTest(unsigned layers)
{
    MoridoData chosen = g_Morido;
    for (int i = 0; i < chosen.layerCount; ++i)
        chosen.layer[i].chinkaFlag = (layers >> i) & 1u;
    return embload::MakeEmbankmentLoads(chosen, embload::kAlphaFromRatio, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
}

// The results the report prints, as bytes (the ground's, or the longitudinal analysis'): equal
// bytes, the same report values.
template <class... R>
std::string Bytes(const R&... records)
{
    std::string bytes;
    (bytes.append(reinterpret_cast<const char*>(&records), sizeof records), ...);
    return bytes;
}
std::string GroundBytes() { return Bytes(g_TotalChinka, g_Kentou.sokujiChinka, g_Kentou.chinka, g_Kentou.sokuhouHeni); }
std::string LongitudinalBytes() { return Bytes(g_TateResultN, g_TateResultE, g_TateResultNC, g_TateResultEC); }

// A project with every kind of made input made: the strip loads, case 2's earth loads (of a known
// choice), the joint springs; and calculated.
void MadeAndCalculated(const matrix::Project& p, FakeHost& host)
{
    BuildRecipe(p);
    MakeSokujiLoad(g_Morido, g_Load);
    MoridoData chosen = g_Morido;
    const embload::Result made =
        embload::MakeEmbankmentLoads(chosen, embload::kAlphaFromRatio, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
    g_TateLoad.listN[1] = embload::ReplaceEarthLoads(g_TateLoad.listN[1], made, true).list;
    g_MadeChoice.tab[1] = {true, (1u << g_Morido.layerCount) - 1u, embload::kAlphaFromRatio, g_TateLoad.listN[1]};
    RunCalcCommand(1, host);
}

// Each made input is named as stale exactly where its command would now make it otherwise: the
// surcharge strips, the earth loads and the joints' springs (the strips only while the list is one
// the command made, where `stripsWhileMade`).
void ExpectMadeInputNamedAsItsCommandsWouldMakeIt(bool stripsWhileMade)
{
    LoadData strips = g_Load;
    MakeSokujiLoad(g_Morido, strips, true);
    const bool stripsDiffer = (!stripsWhileMade || IsMadeStripList(g_Morido, g_Load)) &&
                              (std::memcmp(strips.loadIntensity, g_Load.loadIntensity, sizeof strips.loadIntensity) ||
                               std::memcmp(strips.loadStart, g_Load.loadStart, sizeof strips.loadStart) ||
                               std::memcmp(strips.loadEnd, g_Load.loadEnd, sizeof strips.loadEnd));
    const TateLoadList earth =
        embload::ReplaceEarthLoads(g_TateLoad.listN[1], MakeWithChoiceForTest(g_MadeChoice.tab[1].layers), true).list;
    const bool earthDiffers = std::memcmp(&earth, &g_TateLoad.listN[1], sizeof earth) != 0;
    const bool springsDiffer =
        !JointsNotAsMade(g_Kihon, g_KeijyoTate, g_KeijyoYoko, ModelSpans(g_TateModel), g_Tugite).empty();
    EXPECT_EQ(IsMadeInputStale(ID_LOAD), stripsDiffer);
    EXPECT_EQ(IsMadeInputStale(ID_TATE_LOAD), earthDiffers);
    EXPECT_EQ(IsMadeInputStale(ID_TATE_AUTO), springsDiffer);
}

// A field changed within its range: a tenth more, or less at the top of the range.
template <class Rec>
bool ChangeField(const NumField<Rec>& f, Rec& r, bool unitSI)
{
    const double v = f.Get(r, unitSI);
    const double step = f.IsInt() ? 1.0 : std::max(std::fabs(v) * 0.1, 0.05);
    const double to = v + step <= f.max ? v + step : v - step;
    if (to < f.min || to > f.max)
        return false;
    f.Set(r, text::FormatFixed(to, f.IsInt() ? 0 : 3), unitSI);
    return f.Get(r, unitSI) != v;
}

} // namespace

// Every field of the basic conditions, the embankment, the soil's depths and the strip loads'
// widths, changed after every made input was made and the project calculated: a made input that
// its command would now make otherwise is named before the next calculation, and a result still in
// effect is the one a new calculation gives. Nothing stale is used without a word.
TEST_F(MadeInputMatrix, EveryFieldChangedLeavesNothingStaleUsedUnnamed)
{
    struct Field {
        std::string name;
        std::function<bool(bool)> change;
    };
    std::vector<Field> fields;
    for (const NumField<KihonData>& f : kihon::Fields())
        fields.push_back({std::string("基本条件 ") + (f.name ? f.name : f.label) + " " + std::to_string(fields.size()),
                          [&f](bool si) { return ChangeField(f, g_Kihon, si); }});
    for (const NumField<MoridoData>& f : morido::Fields())
        fields.push_back({std::string("盛土 ") + f.label, [&f](bool si) { return ChangeField(f, g_Morido, si); }});
    for (const NumField<SoilData>& f : soil::DepthFields())
        fields.push_back({std::string("地層 ") + f.label, [&f](bool si) { return ChangeField(f, g_Soil, si); }});
    for (const NumField<LoadData>& f : ground::LoadFields())
        fields.push_back({std::string("上載荷重 ") + f.label, [&f](bool si) { return ChangeField(f, g_Load, si); }});
    fields.push_back({"盛土 単位重量", [](bool) { g_Morido.layer[1].unitWeight += 1.0; return true; }});
    fields.push_back({"盛土 高さ", [](bool) { g_Morido.layer[1].y[1] = g_Morido.layer[1].y[2] += 0.5; return true; }});
    fields.push_back({"継手の形式", [](bool) { const KihonData old = g_Kihon; g_Kihon.jointType = joint::kCollar; ApplyKihonRules(old); return true; }});
    fields.push_back({"側壁厚", [](bool) { for (auto& page : g_KeijyoYoko.page) for (SectionPage& p : page) p.wallThickness += 0.05; return true; }});
    int changed = 0;
    for (const matrix::Project& p : {Recipe(culvert::kBox1, joint::kRubberBellows, 5, true),
                                     Recipe(culvert::kDuctilePipe, joint::kSteelBellows, 5, false)})
        for (const Field& field : fields) {
            SCOPED_TRACE(testing::Message() << p.name << " " << p.culvertType << " " << field.name);
            testsupport::RecordGuard guard;
            MadeAndCalculated(p, host);
            ASSERT_EQ(theApp.m_tateState, 1) << (messages.Count() ? messages.Last().text : "");
            ASSERT_TRUE(FindStaleMadeInput().empty());
            const std::string groundBefore = GroundBytes(), longitudinalBefore = LongitudinalBytes();
            if (!field.change(p.unitSI))
                continue;
            ++changed;
            ExpectMadeInputNamedAsItsCommandsWouldMakeIt(false);
            // A result left in effect is the one the calculation gives now.
            ExpireChangedResults();
            const int ground = theApp.m_jibanState, longitudinal = theApp.m_tateState;
            if (ground == 0 && longitudinal == 0)
                continue;
            messages.QueueAnswer(msg::Answer::No);
            messages.QueueAnswer(msg::Answer::Yes);
            RunCalcCommand(1, host);
            if (theApp.m_tateState != 1)
                continue; // the change made it incalculable: nothing is used
            if (ground) {
                EXPECT_TRUE(GroundBytes() == groundBefore) << "a ground displacement in effect that a calculation changes";
            }
            if (longitudinal) {
                EXPECT_TRUE(LongitudinalBytes() == longitudinalBefore)
                    << "a longitudinal result in effect that a calculation changes";
            }
        }
    EXPECT_GT(changed, 60);
}

namespace {

// What a calculation gives and the report takes beside it: the results, and the input written for
// the report (its title and print choices aside, which are no input of the calculation).
struct Output {
    std::string ground, longitudinal, input;

    static Output Now(const std::filesystem::path& file)
    {
        const KihonData kihon = g_Kihon;
        const TateOptionData option = g_TateOption;
        const TugiteData tugite = g_Tugite;
        text::SetText(g_Kihon.title, "");
        // (the input chapter echoes joint input the calculation does not read: where the springs
        // are entered or taken from the table; their change is no output of the calculation)
        g_Tugite = TugiteAsRead(g_Kihon, g_Tugite, ModelSpans(g_TateModel));
        TateOptionData& o = g_TateOption;
        o.listOut = o.maxMinValues = o.spanMaxDisp = o.spanMaxMoment = o.spanMaxAxial = o.spanMaxShear =
            o.spanMaxReaction = o.camberOutMode = 0;
        // (the displacements of the positions in use)
        KentouData used = g_Kentou;
        for (int i = Bounded(used.posCount, kMaxKentouPositions); i < kMaxKentouPositions; ++i)
            used.sokujiChinka[i] = used.chinka[i] = used.sokuhouHeni[i] = 0.0;
        Output out{Bytes(g_TotalChinka, used.sokujiChinka, used.chinka, used.sokuhouHeni), LongitudinalBytes(), {}};
        // (and the calculation's work files the report reads, the forces at every position)
        for (const char* name : CalcWorkFileNames())
            out.longitudinal += testsupport::ReadFileText(MakeWorkFilePath(name)).value_or("");
        if (WriteInputExchange(file))
            out.input = testsupport::ReadFileText(file).value_or("");
        g_Kihon = kihon;
        g_TateOption = option;
        g_Tugite = tugite;
        return out;
    }
};

template <class R>
bool Inside(const void* at, const R& record)
{
    const char* p = static_cast<const char*>(at);
    const char* begin = reinterpret_cast<const char*>(&record);
    return p >= begin && p < begin + sizeof record;
}

} // namespace

// Every number a project stores (the joints of every type and their springs, the moduli, the
// options, the positions, the curves, every record the file holds), changed after every made input
// was made and the project calculated, over every culvert and joint type, both unit systems and
// both input methods: a result stays in effect exactly when a calculation now gives its output (the
// results and the input the report prints beside them), and a made input whose own record is not the
// one changed is named exactly when its command would now make it otherwise. The fields are shared
// out among the projects, each project taking every n-th.
TEST_F(MadeInputMatrix, EveryStoredFieldLeavesAResultExactlyWhereItsOutputStands)
{
    struct Shape {
        int culvert;
        bool encased;
    };
    const Shape shapes[] = {{culvert::kBox1, false},      {culvert::kBox2, false},      {culvert::kConcretePipe, true},
                            {culvert::kSteelPipe, false}, {culvert::kSteelPipe, true},  {culvert::kDuctilePipe, false},
                            {culvert::kDuctilePipe, true}};
    // Each project takes every 280th field from its own start; a run of more rounds
    // (KD4_MATRIX_ROUNDS) takes further starts, 20 rounds every field.
    constexpr int kStride = 280;
    const int rounds = matrix::Rounds();
    const std::filesystem::path file = programFolder.File("output.dat");
    int fields = 0, checked = 0, expired = 0, stood = 0;
    for (int k = 0; k < 14; ++k) {
        const Shape& shape = shapes[k % 7];
        matrix::Project p = Recipe(shape.culvert, 1 + k % 6, 5, k % 2 == 0);
        p.encased = shape.encased;
        const int dakuMode = (k / 2) % 2, loadPosMode = (k / 7) % 2;
        SCOPED_TRACE(testing::Message() << "culvert " << p.culvertType << (p.encased ? " encased" : "") << " joint "
                                        << p.jointType << (p.unitSI ? " SI" : " TD") << " ductile method " << dakuMode
                                        << " positions " << loadPosMode);
        testsupport::RecordGuard guard;
        ASSERT_TRUE(testsupport::WriteFile(programFolder.File(p.unitSI ? "DAKU_SI.DAT" : "DAKU_MK.DAT"),
                                           "呼び径 K_F K_S K_M\n800 111000 222000000 33300\n"));
        BuildRecipe(p);
        g_Kihon.dakuInputMode = dakuMode;
        g_Kihon.dakuDiameter = 800;
        g_Kihon.loadPosMode = loadPosMode;
        if (JointsComputed(g_Kihon, p.spans))
            MakeJointSprings(g_Kihon, g_KeijyoTate, g_KeijyoYoko, p.spans, g_Tugite, true);
        MakeSokujiLoad(g_Morido, g_Load);
        const embload::Result made =
            embload::MakeEmbankmentLoads(g_Morido, embload::kAlphaFromRatio, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
        g_TateLoad.listN[1] = embload::ReplaceEarthLoads(g_TateLoad.listN[1], made, true).list;
        g_MadeChoice.tab[1] = {true, (1u << g_Morido.layerCount) - 1u, embload::kAlphaFromRatio, g_TateLoad.listN[1]};
        messages.Clear();
        RunCalcCommand(1, host);
        ASSERT_EQ(theApp.m_jibanState, 1) << (messages.Count() ? messages.Last().text : "");
        ASSERT_EQ(theApp.m_tateState, 1) << (messages.Count() ? messages.Last().text : "");
        ASSERT_TRUE(FindStaleMadeInput().empty()) << FindStaleMadeInput().front().name;
        const Output before = Output::Now(file);
        const Snapshot calculated;
        const std::unique_ptr<ProjectRecords> base = CaptureProject();
        int count = 0;
        ForEachStoredField(*base, [&count](const StoredField&) { ++count; });
        fields = std::max(fields, count);
        std::vector<int> taken;
        for (int round = 0; round < std::min(rounds, kStride / 14); ++round)
            for (int i = k + 14 * round; i < count; i += kStride)
                taken.push_back(i);
        for (const int i : taken) {
            calculated.Restore();
            std::unique_ptr<ProjectRecords> changed = std::make_unique<ProjectRecords>(*base);
            const void* where = storedfields::ChangeNth(*changed, i);
            if (!where)
                continue; // a count the layout derives
            // (the curves' mode goes with loading the curves, in the soil dialog; 入力データ is the
            // report's choice)
            if (where == &changed->curveMode || where == &changed->outInput)
                continue;
            ApplyProject(*changed);
            SCOPED_TRACE(testing::Message() << "field " << i << " " << storedfields::Place(*changed, where));
            // What the report would print beside the results now.
            const std::string printed = Output::Now(file).input;
            ++checked;
            // What each command would make now, where its own made record is not the one changed.
            const ProjectRecords& c = *changed;
            const bool inMade = Inside(where, c.load) || Inside(where, c.tateLoad) || Inside(where, c.tugite.spring) ||
                                Inside(where, c.kukei);
            if (!inMade)
                ExpectMadeInputNamedAsItsCommandsWouldMakeIt(true);
            ExpireChangedResults();
            const bool ground = theApp.m_jibanState == 1, longitudinal = theApp.m_tateState == 1;
            messages.Clear();
            messages.SetFallback(msg::Answer::No); // made input as it stands
            RunCalcCommand(1, host);
            if (theApp.m_jibanState != 1 || theApp.m_tateState != 1) {
                // Refused, or it could not run: a result still in effect would be one no calculation gives.
                EXPECT_FALSE(longitudinal) << (messages.Count() ? messages.Last().text : "");
                continue;
            }
            const Output after = Output::Now(file);
            const bool inputSame = printed == before.input && after.input == before.input;
            if (ground)
                EXPECT_TRUE(after.ground == before.ground)
                    << "a ground displacement in effect that a calculation changes";
            else
                EXPECT_TRUE(after.ground != before.ground || !inputSame) << "a ground displacement expired for nothing";
            EXPECT_EQ(longitudinal,
                      after.longitudinal == before.longitudinal && after.ground == before.ground && inputSame)
                << "longitudinal result " << (longitudinal ? "in effect" : "expired") << "; input "
                << (inputSame ? "same" : "changed");
            expired += !longitudinal;
            stood += longitudinal;
        }
    }
    EXPECT_GT(fields, 1000);
    EXPECT_GT(expired, 100);
    EXPECT_GT(stood, 100);
    RecordProperty("checked", checked);
}
