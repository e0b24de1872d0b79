/*
 * Checks the default condition records, their array sizes and their copying by plain assignment.
 * The tests of defaults first compare the fields known to be set, then clear them and compare the
 * remaining bytes with an all-zero record, so a non-zero value in an unlisted field also fails.
 * The copy test relies on the same byte comparison, both for local records and for a copy taken
 * from the global g_Kentou.
 */
#include "main/model/ConditionRecords.h"

#include "platform/text/Cp932.h"
#include "tests/support/RecordGuard.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Compares raw storage, so padding and the bytes after the end of a text count too. It is stricter
// than comparing values: 0.0 and -0.0 are equal as doubles but differ here.
template <typename T>
bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Uses memset rather than T{} because value initialisation need not clear padding bytes, which
// SameBytes would then see.
template <typename T>
T AllZero()
{
    T r;
    std::memset(&r, 0, sizeof r);
    return r;
}

struct KihonDefault {
    const char* name;
    // A pointer to member lets one table serve both for reading the field and, later, for clearing
    // it.
    double KihonData::*field;
    double si;
    double traditional;
};

// Holds the double fields with a non-zero default. Dimensionless entries such as 0.3 are the same
// in both columns, while values with units differ, such as 24.5 against 2.5. A new double default
// missing from this table makes the byte comparison below fail.
const KihonDefault kKihonDefaults[] = {
    {"unitWeightRC", &KihonData::unitWeightRC, 24.5, 2.5},
    {"unitWeightWater", &KihonData::unitWeightWater, 9.8, 1.0},
    {"unitWeightSnow", &KihonData::unitWeightSnow, 3.43, 0.343},
    {"unitWeightSteel", &KihonData::unitWeightSteel, 77.0, 7.85},
    {"unitWeightDuctile", &KihonData::unitWeightDuctile, 70.1, 7.15},
    {"unitWeightMortar", &KihonData::unitWeightMortar, 21.1, 2.15},
    {"youngSteelPipe", &KihonData::youngSteelPipe, 200000, 2100000},
    {"youngConcrete", &KihonData::youngConcrete, 23500, 240000},
    {"youngSteel", &KihonData::youngSteel, 200000, 2100000},
    {"youngDuctile", &KihonData::youngDuctile, 157000, 1600000},
    {"poissonSoil", &KihonData::poissonSoil, 0.3, 0.3},
    {"poissonSteel", &KihonData::poissonSteel, 0.3, 0.3},
    {"poissonDuctile", &KihonData::poissonDuctile, 0.28, 0.28},
    {"alphaNormal", &KihonData::alphaNormal, 1.0, 1.0},
    {"alphaSeismic", &KihonData::alphaSeismic, 2.0, 2.0},
    {"ratioHV", &KihonData::ratioHV, 0.333, 0.333},
    {"residualAllow", &KihonData::residualAllow, 500, 500},
    {"relativeAllowPct", &KihonData::relativeAllowPct, 1.0, 1.0},
    {"relativeAllowMm", &KihonData::relativeAllowMm, 50, 50},
    {"allowConcComp", &KihonData::allowConcComp, 8.0, 80},
    {"allowRebarNormal", &KihonData::allowRebarNormal, 160, 1600},
    {"allowConcShear", &KihonData::allowConcShear, 0.39, 3.9},
    {"youngRatio", &KihonData::youngRatio, 15, 15},
    {"rigidResidual", &KihonData::rigidResidual, 50, 50},
    {"allowRebarSeismic", &KihonData::allowRebarSeismic, 200, 2000},
    {"reservedDouble", &KihonData::reservedDouble, 50, 50},
};

// The parameter is true for SI units and false for the traditional ones.
class KihonDefaults : public ::testing::TestWithParam<bool> {};

TEST_P(KihonDefaults, HoldTheUnitSystemsValuesAndZeroElsewhere)
{
    const bool unitSI = GetParam();
    KihonData k = DefaultKihon(unitSI);

    for (const KihonDefault& d : kKihonDefaults) {
        EXPECT_EQ(k.*d.field, unitSI ? d.si : d.traditional) << d.name;
    }
    EXPECT_EQ(k.camber, 1);
    EXPECT_EQ(k.unitSI, unitSI ? 1 : 0);
    EXPECT_EQ(k.reservedInt, -1);
    EXPECT_EQ(text::BufferText(k.title), "");

    // Taking the listed defaults away must leave nothing but zero bytes.
    for (const KihonDefault& d : kKihonDefaults) k.*d.field = 0.0;
    // These are not doubles, so the table cannot hold them and they are cleared by hand.
    k.camber = 0;
    k.unitSI = 0;
    k.reservedInt = 0;
    // Also covers the title buffer: it must be zero to its last byte, not merely read as an empty
    // text.
    EXPECT_TRUE(SameBytes(k, AllZero<KihonData>()));
}

INSTANTIATE_TEST_SUITE_P(BothUnitSystems, KihonDefaults, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "SI" : "Traditional"; });

TEST(RecordDefaults, OtherRecordsAreZeroExceptTheirFewDefaults)
{
    SoilData s = DefaultSoil();
    EXPECT_EQ(s.mvCvPMethod, 1);
    EXPECT_EQ(s.ePMethod, 1);
    // Clearing the two checked fields leaves a record that must match zero bytes throughout.
    s.mvCvPMethod = 0;
    s.ePMethod = 0;
    EXPECT_TRUE(SameBytes(s, AllZero<SoilData>()));

    MoridoData m = DefaultMorido();
    EXPECT_EQ(m.settingMode, 1);
    m.settingMode = 0;
    EXPECT_TRUE(SameBytes(m, AllZero<MoridoData>()));

    EXPECT_TRUE(SameBytes(DefaultKentou(), AllZero<KentouData>()));
    EXPECT_TRUE(SameBytes(DefaultLoad(), AllZero<LoadData>()));
    EXPECT_TRUE(SameBytes(DefaultCurve(), AllZero<CurveData>()));
}

TEST(RecordLayout, ArraysHaveTheirFixedMaxima)
{
    const SoilData s{};
    EXPECT_EQ(std::size(s.depth), 21u);
    const KentouData k{};
    EXPECT_EQ(std::size(k.position), 51u);
    // Text sizes are bytes, not characters: a full-width character takes two bytes in CP932, so
    // fewer of them fit.
    EXPECT_EQ(sizeof k.posName[0], 51u);
    const LoadData l{};
    EXPECT_EQ(std::size(l.loadIntensity), 200u);
    EXPECT_EQ(sizeof l.loadName[0], 21u);
    const MoridoData m{};
    EXPECT_EQ(std::size(m.layer), 20u);
    EXPECT_EQ(std::size(m.layer[0].x), 21u);
    EXPECT_EQ(std::size(m.layer[0].surcharge), 20u);
    const CurveData c{};
    EXPECT_EQ(sizeof c.curveName, 50u);
    EXPECT_EQ(std::size(c.curveP), 10u);
    EXPECT_EQ(std::size(g_ElogP), 30u);
    EXPECT_EQ(std::size(g_LogMv), 30u);
    EXPECT_EQ(std::size(g_LogCv), 30u);
    EXPECT_EQ(sizeof(KihonData{}.title), 50u);
}

TEST(RecordCopy, AssignmentCopiesTheWholeRecordIncludingTexts)
{
    MoridoData original = DefaultMorido();
    original.layerCount = 2;
    // Indices 19 and 20 are the last valid ones of the 20 layers and 21 x values, far past the
    // layerCount of 2.
    original.layer[19].x[20] = 12.5; // entries beyond the count belong to the record too
    original.layer[1].chinkaFlag = 1;
    ASSERT_TRUE(text::SetText(original.layer[1].layerName, text::Cp932("盛土１")));

    MoridoData copy = DefaultMorido();
    copy = original;
    EXPECT_TRUE(SameBytes(copy, original));
    EXPECT_EQ(text::ToUtf8Lossy(text::BufferText(copy.layer[1].layerName)), "盛土１");

    // The copy must own its storage; if the record held pointers instead of arrays, this write
    // would show in the original.
    copy.layer[19].x[20] = 0.0;
    EXPECT_EQ(original.layer[19].x[20], 12.5);

    // Declared before the first write to g_Kentou, so the guard is already in place when the
    // global changes.
    testsupport::RecordGuard records;
    g_Kentou.posCount = 1;
    ASSERT_TRUE(text::SetText(g_Kentou.posName[50], text::Cp932("No.50")));
    KentouData working = g_Kentou;
    EXPECT_TRUE(SameBytes(working, g_Kentou));
}

} // namespace
