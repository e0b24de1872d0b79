#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/app/CalcCommands.h"
#include "main/app/ExchangeFiles.h"
#include "main/engine/CalcMain.h"
#include "main/engine/TateLoadAuto.h"
#include "main/model/CKd4App.h"
#include "main/model/DomainCodes.h"
#include "main/engine/JointSpringAuto.h"
#include "main/model/ResultInput.h"
#include "main/model/ResultRecords.h"
#include "tests/main/app/CommandTestSupport.h"
#include "tests/main/app/Recipes.h"
#include "tests/support/FileHelpers.h"

using namespace cmdtest;

namespace {

// What a calculation of everything gives: the ground's displacements, the subgrade reaction and
// the longitudinal cases with their stress checks.
struct Results {
    KentouData kentou;
    TateValData tateVal;
    TateValResult tateValResult;
    TateResultData n[kLoadCombinations], nc[kLoadCombinations], e[kLoadCombinations], ec[kLoadCombinations];
    int status[2][kLoadCombinations][2];

    static std::unique_ptr<Results> Now()
    {
        auto r = std::make_unique<Results>();
        std::memset(static_cast<void*>(r.get()), 0, sizeof *r);
        r->kentou = g_Kentou;
        r->tateVal = g_TateVal;
        r->tateValResult = g_TateValResult;
        std::copy(std::begin(g_TateResultN), std::end(g_TateResultN), r->n);
        std::copy(std::begin(g_TateResultNC), std::end(g_TateResultNC), r->nc);
        std::copy(std::begin(g_TateResultE), std::end(g_TateResultE), r->e);
        std::copy(std::begin(g_TateResultEC), std::end(g_TateResultEC), r->ec);
        std::memcpy(r->status, g_TateCaseStatus, sizeof r->status);
        return r;
    }
};

bool operator==(const Results& a, const Results& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The input as the report prints it beside the results: without the title (its heading), the
// ductile-iron method and diameter beside the joints that read them only.
std::string PrintedInput(const std::filesystem::path& file)
{
    const KihonData kihon = g_Kihon;
    std::fill(std::begin(g_Kihon.title), std::end(g_Kihon.title), '\0');
    if (g_Kihon.jointType != joint::kDuctile)
        g_Kihon.dakuInputMode = 0;
    if (!joint::TakesDuctileTable(g_Kihon.jointType, g_Kihon.dakuInputMode) || g_Kihon.inputTugite != 0)
        g_Kihon.dakuDiameter = 0;
    const bool written = WriteInputExchange(file);
    g_Kihon = kihon;
    return written ? testsupport::ReadFileText(file).value_or("") : std::string();
}

// How the longitudinal result depends on a field of the basic conditions.
enum class Reads {
    kChangesResults, // the calculation reads it: a change alone changes some project's results
    kPrinted,        // the report prints it beside the results (and the calculation reads it not)
    kNot,            // neither: the result stands
};

struct Field {
    const char* name;
    std::size_t offset, size;
    std::function<void(KihonData&)> change;
    Reads reads;
    const char* why = "";
};

template <class T>
std::function<void(KihonData&)> Scaled(T KihonData::*m)
{
    return [m](KihonData& k) { k.*m = k.*m * 1.5 + 1.0; };
}
template <class T>
std::function<void(KihonData&)> Toggled(T KihonData::*m)
{
    return [m](KihonData& k) { k.*m = T(k.*m == 0 ? 1 : 0); };
}
template <class T>
std::function<void(KihonData&)> Set(T KihonData::*m, T value)
{
    return [m, value](KihonData& k) { k.*m = value; };
}

#define KD4_FIELD(name, change, ...) Field{#name, offsetof(KihonData, name), sizeof(KihonData::name), change, __VA_ARGS__}

// Every field of the basic conditions, in the record's order (checked below).
std::vector<Field> Fields()
{
    using K = KihonData;
    return {
        KD4_FIELD(title, [](K& k) { k.title[0] = k.title[0] == 'X' ? 'Y' : 'X'; }, Reads::kNot, "(the report's heading)"),
        KD4_FIELD(unitWeightRC, Scaled(&K::unitWeightRC), Reads::kPrinted),
        KD4_FIELD(unitWeightWater, Scaled(&K::unitWeightWater), Reads::kChangesResults),
        KD4_FIELD(unitWeightSnow, Scaled(&K::unitWeightSnow), Reads::kPrinted),
        KD4_FIELD(unitWeightSteel, Scaled(&K::unitWeightSteel), Reads::kPrinted),
        KD4_FIELD(unitWeightDuctile, Scaled(&K::unitWeightDuctile), Reads::kPrinted),
        KD4_FIELD(unitWeightMortar, Scaled(&K::unitWeightMortar), Reads::kPrinted),
        KD4_FIELD(youngSteelPipe, Scaled(&K::youngSteelPipe), Reads::kPrinted),
        KD4_FIELD(youngConcrete, Scaled(&K::youngConcrete), Reads::kChangesResults),
        KD4_FIELD(youngSteel, Scaled(&K::youngSteel), Reads::kChangesResults),
        KD4_FIELD(youngDuctile, Scaled(&K::youngDuctile), Reads::kChangesResults),
        KD4_FIELD(poissonSoil, Scaled(&K::poissonSoil), Reads::kChangesResults),
        KD4_FIELD(poissonSteel, Scaled(&K::poissonSteel), Reads::kPrinted),
        KD4_FIELD(poissonDuctile, Scaled(&K::poissonDuctile), Reads::kPrinted),
        KD4_FIELD(alphaNormal, Scaled(&K::alphaNormal), Reads::kChangesResults),
        KD4_FIELD(alphaSeismic, Scaled(&K::alphaSeismic), Reads::kChangesResults),
        KD4_FIELD(ratioHV, Scaled(&K::ratioHV), Reads::kChangesResults),
        KD4_FIELD(snowDepth, Scaled(&K::snowDepth), Reads::kPrinted),
        KD4_FIELD(jointType, [](K& k) { k.jointType = k.jointType % 6 + 1; }, Reads::kPrinted),
        KD4_FIELD(culvertType, [](K& k) { k.culvertType = k.culvertType % 5 + 1; }, Reads::kChangesResults),
        KD4_FIELD(residualAllow, Scaled(&K::residualAllow), Reads::kPrinted),
        KD4_FIELD(relativeAllowPct, Scaled(&K::relativeAllowPct), Reads::kPrinted),
        KD4_FIELD(relativeAllowMm, Scaled(&K::relativeAllowMm), Reads::kPrinted),
        KD4_FIELD(camber, Toggled(&K::camber), Reads::kChangesResults),
        KD4_FIELD(inputSokuji, Toggled(&K::inputSokuji), Reads::kPrinted),
        KD4_FIELD(inputSokuhou, Toggled(&K::inputSokuhou), Reads::kPrinted),
        KD4_FIELD(inputChinka, Toggled(&K::inputChinka), Reads::kPrinted),
        KD4_FIELD(unitSI, Toggled(&K::unitSI), Reads::kChangesResults),
        KD4_FIELD(inputTateVal, Toggled(&K::inputTateVal), Reads::kChangesResults),
        KD4_FIELD(inputTugite, Toggled(&K::inputTugite), Reads::kPrinted),
        KD4_FIELD(allowConcComp, Scaled(&K::allowConcComp), Reads::kPrinted),
        KD4_FIELD(allowRebarNormal, Scaled(&K::allowRebarNormal), Reads::kPrinted),
        KD4_FIELD(allowConcShear, Scaled(&K::allowConcShear), Reads::kPrinted),
        KD4_FIELD(youngRatio, Scaled(&K::youngRatio), Reads::kChangesResults),
        // (rigid whatever the settlement)
        KD4_FIELD(rigidResidual, Set(&K::rigidResidual, 1e6), Reads::kChangesResults),
        KD4_FIELD(allowRebarSeismic, Scaled(&K::allowRebarSeismic), Reads::kPrinted),
        KD4_FIELD(increaseMode, Toggled(&K::increaseMode), Reads::kPrinted),
        KD4_FIELD(reservedDouble, Scaled(&K::reservedDouble), Reads::kPrinted),
        KD4_FIELD(reservedInt, [](K& k) { ++k.reservedInt; }, Reads::kPrinted),
        KD4_FIELD(dakuInputMode, Toggled(&K::dakuInputMode), Reads::kPrinted),
        KD4_FIELD(dakuDiameter, [](K& k) { k.dakuDiameter += 100; }, Reads::kPrinted),
        KD4_FIELD(loadPosMode, Toggled(&K::loadPosMode), Reads::kPrinted),
    };
}

#undef KD4_FIELD

class LongitudinalReadsTest : public CommandTest {};

// The table holds every field of the record: each begins where the one before ends (alignment
// aside) and the last ends with the record.
TEST_F(LongitudinalReadsTest, TheTableHoldsEveryFieldOfTheBasicConditions)
{
    const std::vector<Field> fields = Fields();
    std::size_t end = 0;
    for (const Field& f : fields) {
        EXPECT_GE(f.offset, end) << f.name;
        EXPECT_LT(f.offset, end + alignof(double)) << f.name << " follows a field the table lacks";
        end = f.offset + f.size;
    }
    EXPECT_LT(sizeof(KihonData) - end, alignof(double)) << "fields after " << fields.back().name;
}

// Each field of the basic conditions changed alone after 全計算, on projects of every pipe
// material: the longitudinal result goes (未計算) when a calculation on the changed input gives other
// results or the report would print other input beside them, and only then. So the list of what
// the calculation reads, through which it reads them, is the one the result's check compares, and
// a field it reads left out of the list changes no result here.
TEST_F(LongitudinalReadsTest, TheResultGoesExactlyWhenTheCalculationGivesOtherResults)
{
    struct Sample {
        int culvert, joint;
        bool unitSI, camber;
    };
    const Sample samples[] = {{culvert::kBox1, joint::kRubberBellows, true, true},
                              {culvert::kSteelPipe, joint::kSteelBellows, false, false},
                              {culvert::kDuctilePipe, joint::kDuctile, true, false}};
    const std::vector<Field> fields = Fields();
    std::vector<bool> changedSomewhere(fields.size(), false), printedSomewhere(fields.size(), false),
        staleSomewhere(fields.size(), false);
    messages.SetFallback(msg::Answer::No);
    for (const Sample& s : samples) {
        matrix::Project p = recipes::Recipe(s.culvert, s.joint, 2, s.unitSI);
        p.camber = s.camber;
        SCOPED_TRACE(std::to_string(s.culvert) + (s.unitSI ? " SI" : " TD"));
        testsupport::RecordGuard guard;
        ASSERT_TRUE(testsupport::WriteFile(programFolder.File(p.unitSI ? "DAKU_SI.DAT" : "DAKU_MK.DAT"),
                                           "呼び径 K_F K_S K_M\n800 111000 222000000 33300\n"));
        recipes::Build(p);
        // (the ductile joints' springs from the table of nominal diameters)
        g_Kihon.dakuInputMode = 0;
        g_Kihon.dakuDiameter = 800;
        if (JointsComputed(g_Kihon, p.spans))
            MakeJointSprings(g_Kihon, g_KeijyoTate, g_KeijyoYoko, p.spans, g_Tugite, true);
        theApp.m_moridoSet = 1;
        messages.Clear();
        RunCalcCommand(1, host);
        ASSERT_EQ(theApp.m_tateState, 1) << (messages.Count() ? messages.Last().text : "");
        const std::unique_ptr<Results> before = Results::Now();
        const std::filesystem::path file = programFolder.File("input.dat");
        const std::string printed = PrintedInput(file);
        // The input the calculation changes as it runs, taken back before each change.
        const KihonData kihon = g_Kihon;
        const auto yoko = std::make_unique<KeijyoYokoData>(g_KeijyoYoko);
        const auto kentou = std::make_unique<KentouData>(g_Kentou);
        const auto tateVal = std::make_unique<TateValData>(g_TateVal);
        const auto load = std::make_unique<LoadData>(g_Load);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            g_Kihon = kihon;
            g_KeijyoYoko = *yoko;
            g_Kentou = *kentou;
            g_TateVal = *tateVal;
            g_Load = *load;
            fields[i].change(g_Kihon);
            const bool stale = !ResultInputStands(CalcResult::kLongitudinal);
            theApp.ClearResults();
            ZeroRecord(g_TateCaseStatus);
            RecalcSectionWeights(g_Kihon, g_KeijyoTate, g_KeijyoYoko);
            CalcMain(1);
            const bool changed = !(*Results::Now() == *before);
            const bool printedChanged = PrintedInput(file) != printed;
            EXPECT_TRUE(!(changed || printedChanged) || stale)
                << fields[i].name << (changed ? " changes the results" : " prints beside them") << ", which still count";
            changedSomewhere[i] = changedSomewhere[i] || changed;
            printedSomewhere[i] = printedSomewhere[i] || printedChanged;
            staleSomewhere[i] = staleSomewhere[i] || stale;
        }
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        switch (f.reads) {
        case Reads::kChangesResults:
            EXPECT_TRUE(changedSomewhere[i]) << f.name << " changes no project's results";
            break;
        case Reads::kPrinted:
            EXPECT_TRUE(printedSomewhere[i] && staleSomewhere[i]) << f.name << " is printed by no project";
            EXPECT_FALSE(changedSomewhere[i]) << f.name << " changes the results";
            break;
        case Reads::kNot:
            EXPECT_FALSE(staleSomewhere[i]) << f.name << " expires the result " << f.why;
            EXPECT_FALSE(changedSomewhere[i] || printedSomewhere[i]) << f.name << " changes the output";
            break;
        }
    }
}

} // namespace
