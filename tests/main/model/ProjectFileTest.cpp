/*
 * Pins the byte layout of the project file by writing records to memory and inspecting sizes,
 * offsets and values, then reading some of them back. The offsets assume an empty report path,
 * because its text sits near the start and moves all that follows. A change of layout therefore
 * shows up as a wrong total size or as a value missing from its offset, and older formats must
 * keep their lengths too.
 */
#include "main/model/ProjectFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/archive/Archive.h"
#include "platform/text/Cp932.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Write(const ProjectRecords& r, int version = kProjectFormat)
{
    archive::Writer w;
    WriteProjectFile(w, r, version);
    return w.Data();
}

std::int32_t IntAt(const Bytes& b, std::size_t at)
{
    // Builds the value from the highest byte down, as the file is little-endian: 78 56 34 12 gives
    // 0x12345678. at() throws past the end instead of reading stray memory.
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | b.at(at + i);
    return static_cast<std::int32_t>(v);
}

double DoubleAt(const Bytes& b, std::size_t at)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | b.at(at + i);
    // Keeps the exact bits, so the tests can compare doubles without a tolerance.
    return std::bit_cast<double>(v);
}

TEST(ProjectFileTest, NewProjectHasItsFixedSizeAndDefaultsAtTheirOffsets)
{
    const Bytes b = Write(*NewProjectRecords());
    ASSERT_EQ(b.size(), 288276u);
    EXPECT_EQ(std::memcmp(b.data(), "Kd4Project\0", 11), 0);

    // The first entry is the format number 30, directly after the 11-byte signature with its
    // closing zero.
    const struct { std::size_t at; std::int32_t value; } ints[] = {
        {11, 30}, {15, 1}, {19, 1}, {23, 2}, {27, 0}, {32, 0}, {36, 0},
        {258, 1}, {282, 1}, {346, -1}, {382, 1},
        {28080, 0}, {28204, 1},                              // autoCalc of section 1, pages 0 and 1
        {249908, 13}, {249924, 13}, {249956, 13}, {249972, 13}, // bar diameters of stress section 1
        {275896, 1}, {284060, 1}, {284064, 1}, {284088, 1}, {284096, 1}, {284108, 0},
    };
    for (const auto& c : ints)
        EXPECT_EQ(IntAt(b, c.at), c.value) << "offset " << c.at;
    EXPECT_EQ(b[31], 0); // empty report path: one length byte

    const struct { std::size_t at; double value; } doubles[] = {
        {90, 24.5}, {98, 9.8}, {130, 21.1}, {146, 23500}, {154, 200000}, {210, 0.333},
        {310, 15}, {338, 50}, {33020, 1.0}, {33028, 1.5}, {33116, 1.0}, {33220, 1.5},
        {245456, 200000}, {245536, 157000},
    };
    for (const auto& c : doubles)
        EXPECT_EQ(DoubleAt(b, c.at), c.value) << "offset " << c.at;
}

TEST(ProjectFileTest, LastSlotsLandAtTheEndOfTheirItems)
{
    auto r = NewProjectRecords();
    // Marks the last element of several arrays, so a wrong count or stride moves a marker off its
    // offset.
    r->soil.qo[20] = 11.0;
    r->tateOption.kvSpanMode = 7;
    r->tateModel.spanLength[19] = 12.0;
    r->waterE.deductArea[19][4] = 13.0;
    r->yaitaInp.row[49].tipFlag = 1;
    r->logCv[29].curveId = 3;
    r->logCv[29].curveValue[9] = 14.0;
    const Bytes b = Write(*r);
    ASSERT_EQ(b.size(), 288276u);
    // The file's last 8 bytes: 288268 + 8 = 288276.
    EXPECT_EQ(DoubleAt(b, 288268), 13.0);
    EXPECT_EQ(DoubleAt(b, 284268), 12.0);
    EXPECT_EQ(IntAt(b, 284108), 7);
    EXPECT_EQ(IntAt(b, 256272), 1);       // last flag of the pile auxiliary rows
    EXPECT_EQ(DoubleAt(b, 275888), 14.0); // last value of the last logCv curve
    // Soil rows are stored whole, 104 bytes each, with qo 96 bytes into its row; row 20 gives
    // offset 2562.
    EXPECT_EQ(DoubleAt(b, 362 + 24 + 20 * 104 + 96), 11.0);
}

TEST(ProjectFileTest, ReportPathLengthPrefix)
{
    auto r = NewProjectRecords();
    // The length prefix takes 1 byte up to 254, 3 bytes at 255 and 7 at 70000. So 255 characters
    // give 288276 - 1 + 3 + 255 = 288533.
    const struct { std::size_t length; std::size_t size; } cases[] = {
        {1, 288277}, {254, 288530}, {255, 288533}, {70000, 288276 - 1 + 7 + 70000},
    };
    for (const auto& c : cases) {
        r->reportPath.assign(c.length, 'p');
        EXPECT_EQ(Write(*r).size(), c.size) << c.length;
    }
}

TEST(ProjectFileTest, EveryOlderFormatHasTheLengthOfItsItems)
{
    // The sizes fall with each older format; 29, for example, is 32 bytes shorter than 30.
    const struct { int version; std::size_t size; } cases[] = {
        {30, 288276}, {29, 288244}, {28, 288072}, {27, 288068}, {26, 284068}, {25, 284048},
        {24, 283966}, {23, 283814}, {22, 279674}, {21, 274502}, {20, 274478}, {19, 274470},
        {18, 274458}, {17, 266458}, {16, 266258}, {15, 266082}, {14, 265986}, {13, 247266},
        {12, 223266}, {11, 219266},
    };
    const auto r = NewProjectRecords();
    for (const auto& c : cases) {
        const Bytes b = Write(*r, c.version);
        EXPECT_EQ(b.size(), c.size) << "format " << c.version;
        auto back = NewProjectRecords();
        // Starts at 0, which is no listed format, so the check below proves that the reader set
        // it.
        int version = 0;
        EXPECT_EQ(ReadProjectFile(b, *back, version), ProjectReadStatus::Ok) << c.version;
        EXPECT_EQ(version, c.version);
    }
}

TEST(ProjectFileTest, TextsFillTheirFieldsAndStayTerminated)
{
    auto r = NewProjectRecords();
    std::memset(r->kihon.title, 'T', sizeof r->kihon.title);      // 50 bytes, no terminator
    std::memset(r->load.loadName[0], 'L', 20);                     // a 20-byte name
    r->kihon.camber = 2;                                           // not 1: stored as 0
    const Bytes b = Write(*r);
    // The title starts at offset 40, and its 50th byte is written as it stands. Reading puts a
    // terminator there, which leaves 49 characters.
    EXPECT_EQ(b[40 + 49], 'T');
    EXPECT_EQ(IntAt(b, 258), 0);
    auto back = NewProjectRecords();
    int version = 0;
    ASSERT_EQ(ReadProjectFile(b, *back, version), ProjectReadStatus::Ok);
    EXPECT_EQ(std::string(text::BufferText(back->kihon.title)), std::string(49, 'T'));
    EXPECT_EQ(std::string(text::BufferText(back->load.loadName[0])), std::string(20, 'L'));
    EXPECT_EQ(back->kihon.camber, 0);
}

TEST(ProjectFileTest, ANegativeOrNonFiniteCurvePressureIsDamage)
{
    struct Case {
        const char* what;
        double pressure;
        ProjectReadStatus status;
    };
    // The limit is zero itself, with no tolerance: even -1e-300 is damage. The writer stores such
    // values unchecked, and the reader refuses them.
    const Case cases[] = {
        {"zero ends a curve", 0, ProjectReadStatus::Ok},
        {"a pressure", 12.5, ProjectReadStatus::Ok},
        {"negative", -1e15, ProjectReadStatus::Damaged},
        {"just below zero", -1e-300, ProjectReadStatus::Damaged},
        {"not a number", std::nan(""), ProjectReadStatus::Damaged},
        {"infinite", HUGE_VAL, ProjectReadStatus::Damaged},
    };
    using Table = CurveData[kMaxCurves];
    // Pointers to members run the same cases through all three curve tables.
    for (Table ProjectRecords::*table : {&ProjectRecords::elogP, &ProjectRecords::logMv, &ProjectRecords::logCv}) {
        for (const Case& c : cases) {
            auto r = NewProjectRecords();
            CurveData& curve = ((*r).*table)[3];
            curve.curveId = 4;
            curve.interp = 2;
            curve.curveP[0] = 10;
            curve.curveValue[0] = 1.2;
            // The second point, after a valid first one, so the reader has to check beyond the
            // start of the curve.
            curve.curveP[1] = c.pressure;
            curve.curveValue[1] = 1.0;
            auto back = NewProjectRecords();
            int version = 0;
            EXPECT_EQ(ReadProjectFile(Write(*r), *back, version), c.status) << c.what;
        }
    }
}

} // namespace
