/*
 * Sends a model through a file and compares what the solver's model holds afterwards, so
 * WriteTateIn and ReadTateIn are tested as a pair. WriteAndRead carries the model along that path
 * under the options in g_TateOption, which a test therefore has to set before the call. The
 * refusal test also hands text files written by hand straight to ReadTateIn. A status of 0 means
 * the file was accepted, and the kTateIn codes tell the refusals apart.
 */
#include <gtest/gtest.h>

#include <memory>

#include "main/engine/TateIn.h"
#include "tests/main/engine/TateTestSupport.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/RecordGuard.h"

using namespace tatetest;

namespace {

class TateInTest : public ::testing::Test {
protected:
    void SetUp() override { PlainOptions(10); }

    int WriteAndRead(const TateModelData& m)
    {
        const std::string path = m_folder.File("TateIn1N.dat").string();
        // EXPECT is used because the ASSERT macros compile only in functions that return void. A
        // failed write is recorded and the read still runs.
        EXPECT_EQ(WriteTateIn(path, m, g_TateOption), 0);
        return ReadTateIn(path, *solver);
    }

    std::vector<double> Points(int span) const
    {
        // point[span] may have room for more entries than are in use, so pointCount[span] sets the
        // end of the copy.
        return std::vector<double>(solver->point[span], solver->point[span] + solver->pointCount[span]);
    }

    testsupport::RecordGuard m_guard;
    testsupport::TempFolder m_folder;
    std::unique_ptr<TateSolverModel> solver = std::make_unique<TateSolverModel>();
};

} // namespace

TEST_F(TateInTest, DivisionCountIntervalAndForcePositionsMakeThePoints)
{
    auto m = UniformModel({10.0, 10.5, 2.0}, 1000.0, 300.0);
    g_TateOption.divisionMode = 1;
    // Twenty parts of the 10.0 span give a pitch of 0.5 and 21 points. The position 2.25 falls
    // between two of them and makes it 22, while 3.000004 merges with the point at 3.0.
    g_TateOption.divisionCount[0] = 20;
    g_TateOption.forcePoint[0][1] = 2.25;
    g_TateOption.forcePoint[0][2] = 3.000004;   // within 0.00001 of a division point
    g_TateOption.divisionCount[1] = 3;
    g_TateOption.divisionCount[2] = 1;
    ASSERT_EQ(WriteAndRead(*m), 0);
    const auto p0 = Points(0);
    ASSERT_EQ(p0.size(), 22u);
    EXPECT_DOUBLE_EQ(p0[4], 2.0);
    EXPECT_DOUBLE_EQ(p0[5], 2.25);
    EXPECT_DOUBLE_EQ(p0[6], 2.5);
    EXPECT_DOUBLE_EQ(solver->pitch[0], 0.5);
    EXPECT_EQ(Points(2), (std::vector<double>{0.0, 2.0}));

    g_TateOption.divisionMode = 2;
    // Intervals are thousandths of the length unit, so 3000 is 3.0. Whole intervals are counted
    // and the last part takes up the remainder: 10.0 / 3.0 gives three parts with points 0, 3, 6
    // and 10, and 10.5 / 1.0 gives ten parts, the last one 1.5 long.
    g_TateOption.divisionInterval[0] = 3000;
    g_TateOption.divisionInterval[1] = 1000;
    g_TateOption.divisionInterval[2] = 5000;    // longer than the span
    g_TateOption.forcePoint[0][1] = 0.0;
    g_TateOption.forcePoint[0][2] = 0.0;
    ASSERT_EQ(WriteAndRead(*m), 0);
    EXPECT_EQ(Points(0), (std::vector<double>{0.0, 3.0, 6.0, 10.0}));
    const auto p1 = Points(1);
    ASSERT_EQ(p1.size(), 11u);
    EXPECT_DOUBLE_EQ(p1[9], 9.0);
    EXPECT_DOUBLE_EQ(p1[10], 10.5);
    EXPECT_EQ(Points(2), (std::vector<double>{0.0, 2.0}));
}

TEST_F(TateInTest, ExactMultipleOfTheIntervalKeepsEveryPoint)
{
    // 3.3 / 1100 / 0.001 is 2.9999999999999996 in binary.
    auto m = UniformModel({3.3}, 1000.0, 300.0);
    g_TateOption.divisionMode = 2;
    // Plain truncation of that quotient would leave two parts and three points. Four points with
    // 2.2 among them show that it counts as 3.
    g_TateOption.divisionInterval[0] = 1100;
    ASSERT_EQ(WriteAndRead(*m), 0);
    const auto p = Points(0);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(p[2], 2.2, 1e-12);
}

// Every value reads back as the same double: the solver works with the model's own numbers.
TEST_F(TateInTest, ValuesRoundTripWholeAndMomentSignInverted)
{
    auto m = UniformModel({5.0, 5.0}, 1234.56789012, 300.0);
    m->jointAxial[0] = 9999999999.9;
    m->jointAngle[0] = 0.25;
    m->vertDispCount = 2;
    // The two spans add up to 10.0, the last place where a profile point is still accepted.
    m->vertDispX[1] = 10.0;
    m->vertDispValue[0] = 0.1234567;
    m->axialDispCount = 1;
    m->axialDispValue[0] = 0.002;
    AddLoad(*m, 1, 3, {0, 0, 12.5, 1.0, 0, 0, 0});
    m->pileCount = 1;
    m->pileSpan[0] = 2;
    m->pilePos[0] = 2.5;
    m->pileKv[0] = 4.0e4;
    ASSERT_EQ(WriteAndRead(*m), 0);
    EXPECT_EQ(solver->spanCount, 2);
    EXPECT_EQ(solver->blockKv[0][0], 1234.56789012);
    EXPECT_EQ(solver->vertDispValue[0], 0.1234567);
    EXPECT_DOUBLE_EQ(solver->jointAxial[0], 9999999999.9);
    EXPECT_DOUBLE_EQ(solver->jointAngle[0], 0.25);
    EXPECT_DOUBLE_EQ(solver->axialDispValue[0], 0.002);
    EXPECT_EQ(solver->loadType[1][0], 3);
    // The moment went in as 12.5 and arrives negated, unlike the other values checked here. The
    // indices are span, value row and load.
    EXPECT_DOUBLE_EQ(solver->loadValue[1][2][0], -12.5);
    EXPECT_EQ(solver->pileSpan[0], 2);
    EXPECT_DOUBLE_EQ(solver->pileKv[0], 4.0e4);
}

TEST_F(TateInTest, RefusalsComeWithTheirStatus)
{
    struct Case {
        const char* name;
        int expected;
        void (*change)(TateModelData&);
    };
    // The culvert ends at 4.0 + 6.0 = 10.0: a point exactly there passes, one at 10.0001 does not.
    // WriteAndRead expects the write to succeed even for these profiles, so the codes come from
    // the reader.
    const Case cases[] = {
        {"profile ends at the culvert end", 0, [](TateModelData& m) { m.vertDispCount = 2; m.vertDispX[1] = 10.0; }},
        {"axial profile before the start", kTateInAxialStart,
         [](TateModelData& m) { m.axialDispCount = 1; m.axialDispX[0] = -0.5; }},
        {"axial profile beyond the end", kTateInAxialEnd,
         [](TateModelData& m) { m.axialDispCount = 2; m.axialDispX[1] = 10.1; }},
        {"vertical profile before the start", kTateInVertStart,
         [](TateModelData& m) { m.vertDispCount = 1; m.vertDispX[0] = -0.5; }},
        {"vertical profile beyond the end", kTateInVertEnd,
         [](TateModelData& m) { m.vertDispCount = 2; m.vertDispX[1] = 10.0001; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = UniformModel({4.0, 6.0}, 1000.0, 300.0);
        c.change(*m);
        EXPECT_EQ(WriteAndRead(*m), c.expected);
    }

    struct FileCase {
        const char* name;
        // A null content creates nothing, an empty one creates a folder under that name, and other
        // text becomes the file.
        const char* content;
        int expected;
    };
    // The lines hold the span count, the division mode, then the span's length and division value,
    // followed by the force positions one to a line.
    const FileCase files[] = {
        {"missing", nullptr, kTateInOpenFailed},
        {"folder", "", kTateInOpenFailed},
        {"too many spans", "21\n1\n", kTateInSpanCount},
        {"division mode", "1\n3\n", kTateInDivisionMode},
        {"division count 0", "1\n1\n5.0 0\n", kTateInDivisionValue},
        {"truncated", "1\n1\n5.0 10\n0.0\n", kTateInMalformed},
        {"not a number", "1\n1\n5.0 abc\n", kTateInMalformed},
        {"division count beyond the point table", "1\n1\n5.0 400\n", kTateInMalformed},
    };
    for (const FileCase& f : files) {
        SCOPED_TRACE(f.name);
        const auto path = m_folder.File(f.name);
        if (f.content && !*f.content)
            std::filesystem::create_directory(path);
        else if (f.content)
            testsupport::WriteFile(path, f.content);
        EXPECT_EQ(ReadTateIn(path.string(), *solver), f.expected);
    }

    // The text has to be valid up to the axial profile's count, so the span's force positions are
    // all present. Only then is 73 read as that count and refused.
    std::string longProfile = "1\n1\n5.0 10\n";
    for (int f = 0; f < kMaxForcePoints; ++f)
        longProfile += "0\n";
    testsupport::WriteFile(m_folder.File("long"), longProfile + "73\n");
    EXPECT_EQ(ReadTateIn(m_folder.File("long").string(), *solver), kTateInAxialCount);

    auto many = UniformModel({4.0}, 1000.0, 300.0);
    many->pileCount = 50;
    ASSERT_EQ(WriteAndRead(*many), 0);
    const auto path = m_folder.File("TateIn1N.dat");
    auto text = testsupport::ReadFileText(path);
    ASSERT_TRUE(text);
    // Fifty piles are accepted, so the file on disk is valid before the edit. The search runs from
    // the end because the pile count must be the last "50" that closes a line; the three
    // characters skipped are its digits and the line end.
    const auto at = text->rfind("50\n");
    testsupport::WriteFile(path, text->substr(0, at) + "51\n" + text->substr(at + 3));
    EXPECT_EQ(ReadTateIn(path.string(), *solver), kTateInPileCount);
}
