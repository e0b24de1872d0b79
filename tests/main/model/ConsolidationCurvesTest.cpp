/*
 * Tests value lookup on curves held in the global tables g_ElogP, g_LogMv and g_LogCv, the spline
 * routines, and the readers that fill the tables from library files. The lookup tests put curves
 * into table slots, ask for them by curve id and compare with values worked out by hand. The
 * reader tests write a file to a temporary folder, load it and inspect the slots. Because the
 * tables are shared, the fixture empties them before and after each test.
 */
#include "main/model/ConsolidationCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/text/Cp932.h"
#include "tests/support/FileHelpers.h"
#include "tests/main/engine/ConditionTestSupport.h"

using conditiontest::MakeCurve;

namespace {

class ConsolidationCurvesTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    // A default curve is all zero, and curveId 0 marks a free slot, so this leaves no curve to be
    // found.
    static void Clear()
    {
        for (int i = 0; i < kMaxCurves; ++i)
            g_ElogP[i] = g_LogMv[i] = g_LogCv[i] = DefaultCurve();
    }
};

TEST_F(ConsolidationCurvesTest, StraightLinesOnLogAxesWithoutExtrapolation)
{
    // Halfway between 10 and 100 on a log axis, since log10 gives 1.5. The expected value is
    // therefore the mean of the end values, (1.5 + 1.2) / 2 = 1.35.
    const double mid = std::pow(10.0, 1.5);
    // Slot 3 holds id 7, so the lookup has to search by id and not use it as an index.
    g_ElogP[3] = MakeCurve(7, 1, {{10, 1.5}, {100, 1.2}});
    EXPECT_NEAR(GetElogPValue(7, mid), 1.35, 1e-12);
    EXPECT_EQ(GetElogPValue(7, 1.0), 1.5);
    EXPECT_EQ(GetElogPValue(7, 1000.0), 1.2);
    EXPECT_EQ(GetElogPValue(8, mid), 0.0);  // no such curve
    EXPECT_EQ(GetElogPValue(0, mid), 0.0);  // id 0 is never a curve

    g_LogMv[0] = MakeCurve(2, 0, {{10, 0.01}, {100, 0.001}});
    // Here the value axis is logarithmic as well: 0.01 and 0.001 are -2 and -3, with -2.5 in the
    // middle. A linear mean would give 0.0055 instead of about 0.0032.
    EXPECT_NEAR(GetLogPCurveValue(g_LogMv, 2, mid), std::pow(10.0, -2.5), 1e-15);
    EXPECT_EQ(GetLogPCurveValue(g_LogMv, 2, 5.0), 0.01);
    EXPECT_EQ(GetLogPCurveValue(g_LogMv, 2, 500.0), 0.001);
}

TEST_F(ConsolidationCurvesTest, EmptyAndOnePointCurvesAreDefined)
{
    g_ElogP[0] = MakeCurve(1, 2, {});
    // With a single point there is no slope, so its value holds on both sides of it.
    g_ElogP[1] = MakeCurve(2, 2, {{50, 0.9}});
    g_ElogP[2] = MakeCurve(3, 2, {{10, 1.0}, {100, 0.8}});  // a two-point spline is a line
    EXPECT_EQ(GetElogPValue(1, 20.0), 0.0);
    EXPECT_EQ(GetElogPValue(2, 20.0), 0.9);
    EXPECT_EQ(GetElogPValue(2, 80.0), 0.9);
    EXPECT_NEAR(GetElogPValue(3, std::pow(10.0, 1.5)), 0.9, 1e-12);
}

TEST_F(ConsolidationCurvesTest, SplineReproducesItsPointsWithNaturalEnds)
{
    // The pressures are whole decades, so their logarithms are 0 to 4, the abscissas used for the
    // direct spline call below.
    g_ElogP[0] = MakeCurve(4, 2, {{1, 2.0}, {10, 1.7}, {100, 1.1}, {1000, 0.9}, {10000, 0.85}});
    const CurveData& c = g_ElogP[0];
    for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(GetElogPValue(4, c.curveP[j]), c.curveValue[j], 1e-12) << j;
    EXPECT_EQ(GetElogPValue(4, 0.5), 2.0);
    EXPECT_EQ(GetElogPValue(4, 20000.0), 0.85);

    const double xs[] = {0, 1, 2, 3, 4};
    double b[5], cc[5], d[5];
    CubicSplineSlopes(xs, c.curveValue, b, cc, d, 5);
    EXPECT_NEAR(cc[0], 0.0, 1e-14);                       // no curvature at the first point
    // The second derivative in a segment is 2c + 6dt. The last segment starts at index 3 and has
    // length 1, hence t = 1.0.
    EXPECT_NEAR(2 * cc[3] + 6 * d[3] * 1.0, 0.0, 1e-12);  // nor at the last
    // Between the points the spline differs from straight lines.
    const double between = GetElogPValue(4, std::pow(10.0, 1.5));
    // A straight line would give (1.7 + 1.1) / 2 = 1.4 here, so the gap proves that the spline
    // branch was taken.
    EXPECT_GT(std::fabs(between - 1.4), 1e-3);
}

TEST_F(ConsolidationCurvesTest, SplineOnPlainAbscissaAndRepeatedPoints)
{
    const double xs[] = {0, 1, 2};
    const double ys[] = {0, 0.5, 1};
    EXPECT_NEAR(SplineValueAt(xs, ys, 3, 0.5), 0.25, 1e-12);
    EXPECT_EQ(SplineValueAt(xs, ys, 3, 3.0), 1.0);   // outside gives 1
    EXPECT_EQ(SplineValueAt(xs, ys, 3, -1.0), 1.0);
    // The two equal abscissas make an interval of length zero, which would be a division by zero
    // if used as it is.
    const double rx[] = {0, 1, 1, 2};                  // a repeated time never gives NaN
    const double ry[] = {0, 0.5, 0.5, 1};
    EXPECT_NEAR(SplineValueAt(rx, ry, 4, 1.5), 0.75, 1e-12);
    const double ps[] = {10, 100};
    const double vs[] = {1, 2};
    // Unlike GetElogPValue, which holds the end value outside the points.
    EXPECT_EQ(SplineValueAtLogP(ps, vs, 2, 5.0), 0.0); // outside gives 0
}

TEST_F(ConsolidationCurvesTest, LibraryFileWithCrLfAndPaddedNames)
{
    testsupport::TempFolder dir;
    const std::string name = text::Cp932("粘土①");
    // The padding counts CP932 bytes: the name takes 6, so 44 spaces fill the 50-byte column.
    std::string padded = name + std::string(50 - name.size(), ' ');
    // The layout is the number of curves, then for each curve its point count, a line with id,
    // interpolation and name, and the points. The second curve has no points.
    const std::string file = " 2\r\n 3\r\n 5 2 " + padded + "\r\n" +
                             "            10.000000        1.500000\r\n"
                             "           100.000000        1.200000\r\n"
                             "          1000.000000        1.000000\r\n"
                             " 0\r\n12 1 " + std::string(50, ' ') + "\r\n";
    ASSERT_TRUE(testsupport::WriteFile(dir.File("elogp_In_SI.dat"), file));
    // A leftover in the last slot, which the reader must clear although the file holds only two
    // curves.
    g_ElogP[29] = MakeCurve(99, 1, {{1, 1}});
    ReadElogPFile(dir.File("elogp_In_SI.dat").string());

    EXPECT_EQ(g_ElogP[0].curveId, 5);
    EXPECT_EQ(g_ElogP[0].interp, 2);
    EXPECT_EQ(text::BufferText(g_ElogP[0].curveName), name);
    EXPECT_EQ(g_ElogP[0].curveP[2], 1000.0);
    EXPECT_EQ(g_ElogP[0].curveValue[2], 1.0);
    EXPECT_EQ(g_ElogP[0].curveP[3], 0.0);
    EXPECT_EQ(g_ElogP[1].curveId, 12);
    EXPECT_EQ(text::BufferText(g_ElogP[1].curveName), "");
    for (int i = 2; i < kMaxCurves; ++i)
        EXPECT_EQ(g_ElogP[i].curveId, 0) << i;
}

TEST_F(ConsolidationCurvesTest, LibraryReaderStaysInsideTheTable)
{
    testsupport::TempFolder dir;
    // 31 curves, the first with 12 points: extra curves and points are skipped, not written.
    std::string file = "31\n12\n 1 1 " + std::string(50, 'a') + "\n";
    // Pressures run from 10 to 120, and the tenth and last one kept is 100.
    for (int j = 1; j <= 12; ++j)
        file += std::to_string(j * 10) + " " + std::to_string(j) + "\n";
    for (int i = 2; i <= 31; ++i)
        file += " 1\n" + std::to_string(i) + " 1 name\n 5.0 0.5\n";
    ASSERT_TRUE(testsupport::WriteFile(dir.File("a.dat"), file));
    ReadLogPCurveFile(g_LogCv, dir.File("a.dat").string());
    EXPECT_EQ(g_LogCv[0].curveP[9], 100.0);
    // One of the 50 bytes is kept for the terminator, so a 50-character name loses its last
    // letter.
    EXPECT_EQ(std::string(text::BufferText(g_LogCv[0].curveName)), std::string(49, 'a'));
    // Shows that the two surplus points were read past; otherwise the following numbers would be
    // taken for the wrong fields.
    EXPECT_EQ(g_LogCv[1].curveId, 2);
    EXPECT_EQ(std::string(text::BufferText(g_LogCv[1].curveName)), "name");
    EXPECT_EQ(g_LogCv[29].curveId, 30);

    // A file cut inside a curve keeps the curves before it; a missing file empties the table.
    ASSERT_TRUE(testsupport::WriteFile(dir.File("b.dat"), " 2\n 1\n 4 1 x\n 5 0.5\n 3\n 6 1 y\n 5"));
    ReadLogPCurveFile(g_LogCv, dir.File("b.dat").string());
    // The second curve announces three points but the file ends within the first, so that curve is
    // dropped as a whole.
    EXPECT_EQ(g_LogCv[0].curveId, 4);
    EXPECT_EQ(g_LogCv[1].curveId, 0);
    ReadLogPCurveFile(g_LogCv, dir.File("missing.dat").string());
    EXPECT_EQ(g_LogCv[0].curveId, 0);
    // Fills the table again, so that the folder case below has something to empty.
    ReadLogPCurveFile(g_LogCv, dir.File("b.dat").string());
    ReadLogPCurveFile(g_LogCv, dir.Path().string()); // a folder reads as a missing file
    EXPECT_EQ(g_LogCv[0].curveId, 0);
    // An int outside -32768 .. 32767 ends the reading: the curves before it stay.
    const struct { const char* file; int kept; } outOfRange[] = {
        {" 2\n 1\n 4 1 x\n 5 0.5\n 1\n 40000 1 y\n 5 0.5\n", 1},
        {" 2\n 1\n 4 1 x\n 5 0.5\n 1\n 6 -32769 y\n 5 0.5\n", 1},
        {" 2\n 70000\n 4 1 x\n 5 0.5\n", 0},
        {" 99999\n 1\n 4 1 x\n 5 0.5\n", 0},
        {" 2\n 1\n 32767 1 x\n 5 0.5\n 1\n 6 -32768 y\n 5 0.5\n", 2},
    };
    for (const auto& c : outOfRange) {
        ASSERT_TRUE(testsupport::WriteFile(dir.File("c.dat"), c.file));
        // The table still holds the previous row's curves, so a row expecting 0 also needs the
        // reader to empty it first.
        ReadLogPCurveFile(g_LogCv, dir.File("c.dat").string());
        int kept = 0;
        // Counts the used slots from the front. An id of 40000 in the second curve leaves 1, a
        // curve count of 99999 leaves 0, and the limits 32767 and -32768 themselves are accepted,
        // leaving 2.
        while (kept < kMaxCurves && g_LogCv[kept].curveId != 0)
            ++kept;
        EXPECT_EQ(kept, c.kept) << c.file;
    }
}

} // namespace
