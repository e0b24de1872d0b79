/*
 * Pins down the memory layout and starting values of the culvert input and result records. Array
 * bounds are checked while compiling, so a changed bound stops the build before any test runs. The
 * tests then build records through the Default functions and inspect them byte by byte: expected
 * non-zero defaults are compared and cleared, after which the whole record must be zero. The last
 * two tests cover joint moduli taken from the basic conditions, and copies that share no storage
 * with their source.
 */
#include "main/model/CulvertRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <type_traits>

namespace {

// Looks at the whole object representation, so padding between members counts as well as the
// members themselves. A negative zero in a double would also fail, since its sign bit is set.
template <typename T>
bool AllBytesZero(const T& r)
{
    const auto* b = reinterpret_cast<const unsigned char*>(&r);
    return std::all_of(b, b + sizeof r, [](unsigned char c) { return c == 0; });
}

// Stricter than comparing members: padding must match too, and 0.0 differs from -0.0 although the
// two compare equal.
template <typename T>
bool SameRecordBytes(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Array bounds that the document file and the dialogs rely on.
template <typename M, unsigned Dim = 0>
constexpr std::size_t Extent = std::extent_v<M, Dim>;

// Dimension 0 is the outermost bound. std::extent_v yields 0 for a type that is not an array or
// lacks that dimension, so a member turned into a scalar fails here as well.
static_assert(Extent<decltype(KeijyoTateData::blockCount)> == 20);
static_assert(Extent<decltype(KeijyoTateData::blockSection)> == 20 && Extent<decltype(KeijyoTateData::blockSection), 1> == 5);
static_assert(Extent<decltype(KeijyoTateData::blockLength)> == 20 && Extent<decltype(KeijyoTateData::blockLength), 1> == 5);
static_assert(Extent<decltype(KeijyoTateData::spanName)> == 20 && Extent<decltype(KeijyoTateData::spanName), 1> == 21);
static_assert(Extent<decltype(KeijyoYokoData::page)> == 10 && Extent<decltype(KeijyoYokoData::page), 1> == 4);
static_assert(Extent<decltype(SectionPage::name)> == 21 && Extent<decltype(SectionPage::weightArea)> == 3);
static_assert(Extent<decltype(TateLoadData::nameN)> == 3 && Extent<decltype(TateLoadData::nameE), 1> == 21);
static_assert(Extent<decltype(TateLoadData::includeN)> == 3 && Extent<decltype(TateLoadData::includeE), 1> == 3);
static_assert(Extent<decltype(TateLoadData::listN)> == 3 && Extent<decltype(TateLoadData::caseModeE)> == 3);
static_assert(Extent<decltype(TateLoadList::loadCount)> == 20 && Extent<decltype(TateLoadList::span)> == 20);
static_assert(Extent<decltype(TateLoadSpan::loadValue)> == 7 && Extent<decltype(TateLoadSpan::loadValue), 1> == 20);
static_assert(Extent<decltype(TateLoadSpan::loadName)> == 20 && Extent<decltype(TateLoadSpan::loadName), 1> == 21);
static_assert(Extent<decltype(TateValData::normal)> == 20 && Extent<decltype(TateValSpan::axial)> == 5);
static_assert(Extent<decltype(YaitaSide::pileKr)> == 50 && Extent<decltype(YaitaInpData::row)> == 50);
static_assert(std::extent_v<decltype(g_YaitaOut)> == 50);
static_assert(Extent<decltype(TugiteData::bellows)> == 19 && Extent<decltype(TugiteData::prestrained)> == 19);
static_assert(Extent<decltype(TugiteData::spring)> == 4 && Extent<decltype(TugiteData::spring), 1> == 19);
static_assert(Extent<decltype(TateHeniData::camberPos)> == 50 && Extent<decltype(TateHeniData::camberValue)> == 50);
static_assert(Extent<decltype(KukeiData::section)> == 20);
static_assert(Extent<decltype(TateOptionData::divisionCount)> == 20);
static_assert(Extent<decltype(TateOptionData::forcePoint)> == 20 && Extent<decltype(TateOptionData::forcePoint), 1> == 50);
static_assert(Extent<decltype(TateModelData::spanLength)> == 20 && Extent<decltype(TateModelData::vertDispX)> == 72);
static_assert(Extent<decltype(TateModelData::loadValue), 1> == 7 && Extent<decltype(TateModelData::loadValue), 2> == 60);
static_assert(Extent<decltype(TateModelData::loadName), 2> == 21 && Extent<decltype(TateModelData::jointAngle)> == 19);

TEST(CulvertRecordsTest, RecordsWithoutDefaultsAreAllZero)
{
    EXPECT_TRUE(AllBytesZero(DefaultKeijyoTate()));
    EXPECT_TRUE(AllBytesZero(DefaultTateVal()));
    EXPECT_TRUE(AllBytesZero(DefaultYaita()));
    EXPECT_TRUE(AllBytesZero(DefaultYaitaInp()));
    EXPECT_TRUE(AllBytesZero(DefaultYaitaOut()));
    EXPECT_TRUE(AllBytesZero(DefaultTateHeni()));
    // Kept on the heap, so the test's stack frame needs no named copy of this record.
    auto model = std::make_unique<TateModelData>(DefaultTateModel());
    EXPECT_TRUE(AllBytesZero(*model));
}

// Each default is checked and then cleared: whatever is left must be zero.
TEST(CulvertRecordsTest, DefaultsAndNothingElse)
{
    auto yoko = std::make_unique<KeijyoYokoData>(DefaultKeijyoYoko());
    for (auto& section : yoko->page)
        for (int p = 0; p < kSectionPages; ++p) {
            // Only the first page of a section starts with the flag off: p = 0 expects 0, p = 1
            // expects 1. The flag is cleared afterwards because a remaining 1 would fail the zero
            // check below.
            EXPECT_EQ(section[p].autoCalc, p == 0 ? 0 : 1);
            section[p].autoCalc = 0;
        }
    EXPECT_TRUE(AllBytesZero(*yoko));

    auto load = std::make_unique<TateLoadData>(DefaultTateLoad());
    for (int c = 0; c < kLoadCases; ++c) {
        // Exact comparison works here because 1.0 and 1.5 are both exactly representable in
        // binary.
        EXPECT_EQ(load->factorN[c], 1.0);
        EXPECT_EQ(load->factorE[c], 1.5);
        EXPECT_EQ(load->caseModeN[c], 0);
        EXPECT_EQ(load->caseModeE[c], 0);
        load->factorN[c] = load->factorE[c] = 0.0;
    }
    EXPECT_TRUE(AllBytesZero(*load));

    KukeiData kukei = DefaultKukei();
    // Sections are taken by reference and bars by address, so clearing a diameter changes kukei
    // itself. With copies, the 13s would remain and the final check would fail.
    for (auto& s : kukei.section)
        for (KukeiBar* bar : {&s.barTop1, &s.barTop2, &s.barBottom1, &s.barBottom2}) {
            EXPECT_EQ(bar->diameter, 13);
            bar->diameter = 0;
        }
    EXPECT_TRUE(AllBytesZero(kukei));

    TateOptionData option = DefaultTateOption();
    EXPECT_EQ(option.divisionMode, 1);
    EXPECT_EQ(option.listOut, 1);
    EXPECT_EQ(option.maxMinValues, 1);
    EXPECT_EQ(option.shearWidthMode, 1);
    EXPECT_EQ(option.maxMinMode, 1);
    option.divisionMode = option.shearWidthMode = option.maxMinMode = 0;
    option.listOut = option.maxMinValues = 0;
    EXPECT_TRUE(AllBytesZero(option));
}

TEST(CulvertRecordsTest, JointModuliFollowTheBasicConditionsOfEachUnitSystem)
{
    struct Case { bool unitSI; double youngSteel; double youngDuctile; };
    const Case cases[] = {
        {true, 200000.0, 157000.0},
        {false, 2100000.0, 1600000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitSI ? "SI" : "traditional");
        // The moduli travel from the unit system through the basic conditions into the joints, so
        // both Default functions are tested together.
        TugiteData t = DefaultTugite(DefaultKihon(c.unitSI));
        for (int j = 0; j < kMaxJoints; ++j) {
            EXPECT_EQ(t.bellows[j].modulus, c.youngSteel);
            EXPECT_EQ(t.ductile[j].modulus, c.youngDuctile);
            // Only the moduli are cleared, which leaves any other non-zero joint value or spring
            // to be caught below.
            t.bellows[j].modulus = t.ductile[j].modulus = 0.0;
        }
        EXPECT_TRUE(AllBytesZero(t));
    }

    // A reset follows the moduli in force, not the table.
    KihonData kihon = DefaultKihon(true);
    // 123.0 matches neither unit system's steel modulus, so finding it in the last joint shows the
    // value came from the argument.
    kihon.youngSteel = 123.0;
    EXPECT_EQ(DefaultTugite(kihon).bellows[kMaxJoints - 1].modulus, 123.0);
}

TEST(CulvertRecordsTest, AssignmentCopiesNestedArraysIndependently)
{
    auto original = std::make_unique<TateLoadData>(DefaultTateLoad());
    // These are the last indices of the bounds asserted above, for example [6][19] in a 7 by 20
    // array, so a copy that stopped short would lose them.
    original->listE[2].span[19].loadValue[6][19] = 4.5;
    original->listE[2].span[19].loadName[19][0] = 'A';
    auto copy = std::make_unique<TateLoadData>();
    *copy = *original;
    EXPECT_TRUE(SameRecordBytes(*copy, *original));

    // Must follow the byte comparison, which this change would break. If the copy shared storage,
    // the original would now read 0.0 instead of 4.5.
    copy->listE[2].span[19].loadValue[6][19] = 0.0;
    EXPECT_EQ(original->listE[2].span[19].loadValue[6][19], 4.5);

    KeijyoYokoData yoko = DefaultKeijyoYoko();
    yoko.page[9][3].weightArea[2] = 1.25;
    // Copy construction this time, where the load record above went through assignment to an
    // existing object.
    KeijyoYokoData yokoCopy = yoko;
    EXPECT_EQ(yokoCopy.page[9][3].weightArea[2], 1.25);
    EXPECT_TRUE(SameRecordBytes(yokoCopy, yoko));
}

} // namespace
