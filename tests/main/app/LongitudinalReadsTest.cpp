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
#include "main/app/MadeInput.h"
#include "main/engine/CalcMain.h"
#include "main/engine/TateLoadAuto.h"
#include "main/model/CKd4App.h"
#include "main/model/DomainCodes.h"
#include "main/model/InputChangeRules.h"
#include "main/model/ZeroRecord.h"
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

// The input as the report is given it beside the results: the exchange file, without the title
// (its heading).
std::string PrintedInput(const std::filesystem::path& file)
{
    const KihonData kihon = g_Kihon;
    std::fill(std::begin(g_Kihon.title), std::end(g_Kihon.title), '\0');
    const bool written = WriteInputExchange(file);
    g_Kihon = kihon;
    return written ? testsupport::ReadFileText(file).value_or("") : std::string();
}

struct Field {
    const char* name;
    std::size_t offset, size;
    std::function<void(KihonData&)> change;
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

#define KD4_FIELD(name, change) Field{#name, offsetof(KihonData, name), sizeof(KihonData::name), change}

// Every field of the basic conditions, in the record's order (checked below).
std::vector<Field> Fields()
{
    using K = KihonData;
    return {
        KD4_FIELD(title, [](K& k) { k.title[0] = k.title[0] == 'X' ? 'Y' : 'X'; }),
        KD4_FIELD(unitWeightRC, Scaled(&K::unitWeightRC)),
        KD4_FIELD(unitWeightWater, Scaled(&K::unitWeightWater)),
        KD4_FIELD(unitWeightSnow, Scaled(&K::unitWeightSnow)),
        KD4_FIELD(unitWeightSteel, Scaled(&K::unitWeightSteel)),
        KD4_FIELD(unitWeightDuctile, Scaled(&K::unitWeightDuctile)),
        KD4_FIELD(unitWeightMortar, Scaled(&K::unitWeightMortar)),
        KD4_FIELD(youngSteelPipe, Scaled(&K::youngSteelPipe)),
        KD4_FIELD(youngConcrete, Scaled(&K::youngConcrete)),
        KD4_FIELD(youngSteel, Scaled(&K::youngSteel)),
        KD4_FIELD(youngDuctile, Scaled(&K::youngDuctile)),
        KD4_FIELD(poissonSoil, Scaled(&K::poissonSoil)),
        KD4_FIELD(poissonSteel, Scaled(&K::poissonSteel)),
        KD4_FIELD(poissonDuctile, Scaled(&K::poissonDuctile)),
        KD4_FIELD(alphaNormal, Scaled(&K::alphaNormal)),
        KD4_FIELD(alphaSeismic, Scaled(&K::alphaSeismic)),
        KD4_FIELD(ratioHV, Scaled(&K::ratioHV)),
        KD4_FIELD(snowDepth, Scaled(&K::snowDepth)),
        KD4_FIELD(jointType, [](K& k) { k.jointType = k.jointType % 6 + 1; }),
        KD4_FIELD(culvertType, [](K& k) { k.culvertType = k.culvertType % 5 + 1; }),
        KD4_FIELD(residualAllow, Scaled(&K::residualAllow)),
        KD4_FIELD(relativeAllowPct, Scaled(&K::relativeAllowPct)),
        KD4_FIELD(relativeAllowMm, Scaled(&K::relativeAllowMm)),
        KD4_FIELD(camber, Toggled(&K::camber)),
        KD4_FIELD(inputSokuji, Toggled(&K::inputSokuji)),
        KD4_FIELD(inputSokuhou, Toggled(&K::inputSokuhou)),
        KD4_FIELD(inputChinka, Toggled(&K::inputChinka)),
        KD4_FIELD(unitSI, Toggled(&K::unitSI)),
        KD4_FIELD(inputTateVal, Toggled(&K::inputTateVal)),
        KD4_FIELD(inputTugite, Toggled(&K::inputTugite)),
        KD4_FIELD(allowConcComp, Scaled(&K::allowConcComp)),
        KD4_FIELD(allowRebarNormal, Scaled(&K::allowRebarNormal)),
        KD4_FIELD(allowConcShear, Scaled(&K::allowConcShear)),
        KD4_FIELD(youngRatio, Scaled(&K::youngRatio)),
        // (rigid whatever the settlement)
        KD4_FIELD(rigidResidual, Set(&K::rigidResidual, 1e6)),
        KD4_FIELD(allowRebarSeismic, Scaled(&K::allowRebarSeismic)),
        KD4_FIELD(increaseMode, Toggled(&K::increaseMode)),
        KD4_FIELD(reservedDouble, Scaled(&K::reservedDouble)),
        KD4_FIELD(reservedInt, [](K& k) { ++k.reservedInt; }),
        KD4_FIELD(dakuInputMode, Toggled(&K::dakuInputMode)),
        KD4_FIELD(dakuDiameter, [](K& k) { k.dakuDiameter += 100; }),
        KD4_FIELD(loadPosMode, Toggled(&K::loadPosMode)),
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

// Each field of the basic conditions changed alone after 全計算, as the basic conditions' OK commits
// it (with what its rules clear), on projects of every pipe material: the longitudinal result goes
// (未計算) exactly when a calculation on the changed input gives other results or the report is given
// other input beside them. Nothing here says which field is read: a field the calculation or the
// report reads that the result's check leaves out, or one the check takes that neither reads,
// fails.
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
    int changedResults = 0, changedPrinted = 0, stood = 0;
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
        const Snapshot calculated; // (the rules clear records, the calculation fills them)
        for (const Field& f : fields) {
            calculated.Restore();
            theApp.m_tateState = theApp.m_jibanState = 1;
            const KihonData old = g_Kihon;
            f.change(g_Kihon);
            ApplyKihonRules(old);
            ExpireChangedResults();
            const bool expired = theApp.m_tateState == 0;
            const bool printedChanged = PrintedInput(file) != printed;
            theApp.ClearResults();
            ZeroRecord(g_TateCaseStatus);
            RecalcSectionWeights(g_Kihon, g_KeijyoTate, g_KeijyoYoko);
            CalcMain(1);
            const bool changed = !(*Results::Now() == *before);
            EXPECT_EQ(expired, changed || printedChanged)
                << f.name << (expired ? " expires the result, which a calculation gives again beside the same input"
                                      : (changed ? " changes the results, which still count"
                                                 : " changes the input printed beside them, which still count"));
            changedResults += changed;
            changedPrinted += printedChanged && !changed;
            stood += !expired;
        }
    }
    // (the samples reach every kind: fields the calculation reads, fields only printed, the title)
    EXPECT_GT(changedResults, 20);
    EXPECT_GT(changedPrinted, 20);
    EXPECT_GT(stood, 3);
}

} // namespace
