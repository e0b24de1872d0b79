/*
 * Checks how ReadTateOut condenses the solver's output into the extremes of each span, and that it
 * refuses an incomplete file. Row, Head and NormalFile build the text of a whole output file, and
 * the tests read it as it is or cut and damage it first. The reader is given no span count as an
 * argument; SetUp places it in g_TateModel. A file is whole only when its rows are followed by
 * "fin".
 */
#include <gtest/gtest.h>

#include "main/engine/TateOut.h"
#include "tests/main/engine/TateTestSupport.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/RecordGuard.h"

using namespace tatetest;

namespace {

std::string Row(double x, double n, double s, double m)
{
    // Only axial force, shear and moment vary; the other columns after x hold fixed filler values.
    // The fixed widths make a row 99 characters long with its line end, which the damaged file
    // below relies on.
    return text::FormatC("%10.4f %10.3f %10.3f %10.3f %10.3f %10.2f %10.2f %10.2f %10.2f\n", x, 1.0, 2.0, 3.0, 4.0, n,
                         s, m, 5.0);
}

std::string Head(int count, double du, double dv, double dt)
{
    return text::FormatC("%5d %10.6lf %10.6lf %10.6lf\n", count, du, dv, dt);
}

// Two spans of three points each; the first span's moments are all positive, with two equal
// largest moments whose axial forces differ.
std::string NormalFile()
{
    // In the second span the smallest moment, -6.0, appears twice, with axial forces 40.0 and 5.0,
    // so the result shows which row was taken.
    return Head(3, 0.0, 0.0, 0.0) + Row(0.0, -10.0, 4.0, 0.5) + Row(1.0, -20.0, -9.0, 8.0) +
           Row(2.0, -30.0, 2.0, 8.0) + Head(3, 1.5, -0.25, 0.001) + Row(0.0, 40.0, 1.0, -6.0) +
           Row(1.5, -50.0, 3.0, 2.0) + Row(3.0, 5.0, -1.0, -6.0) + "fin\n";
}

class TateOutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_TateModel.spanCount = 2;
        g_Kukei = DefaultKukei();   // no section: the stress check leaves its values at 0
        g_TateOption = DefaultTateOption();
        testsupport::WriteFile(normal, NormalFile());
    }

    testsupport::RecordGuard m_guard;
    testsupport::TempFolder m_folder;
    // Initialised from m_folder, which must therefore be declared before it.
    testsupport::fs::path normal = m_folder.File("TateOut1N.dat");
    testsupport::fs::path quake = m_folder.File("TateOut1E.dat");
};

} // namespace

TEST_F(TateOutTest, ReaderKeepsPerSpanExtremesWithTheirAxialForces)
{
    struct Case {
        int axialMode;
        double axial0[2];
        double axial1[2];
    };
    // Axial forces come back with their sign turned. In mode 1 they belong to the row of the
    // extreme moment: the first 8.0 has -20.0, which gives 20.0, and the first -6.0 has 40.0,
    // which gives -40.0. Mode 3 takes -30.0 and -50.0 for both entries, and mode 0 leaves zeros.
    const Case cases[] = {
        {0, {0.0, 0.0}, {0.0, 0.0}},
        {1, {10.0, 20.0}, {-40.0, 50.0}},   // first of equal moments wins; min 0 keeps its row's N
        {3, {30.0, 30.0}, {50.0, 50.0}},    // the row with the largest |N|
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axialMode);
        g_TateOption.axialMode = c.axialMode;
        TateResultData result{};
        ASSERT_EQ(ReadTateOut(normal.string(), result, g_TateOption, g_Kihon), 0);
        const TateSpanResult& s0 = result.span[0];
        const TateSpanResult& s1 = result.span[1];
        EXPECT_EQ(s0.moment[0], 0.0);   // all moments positive
        EXPECT_EQ(s0.moment[1], 8.0);
        // Both shear entries hold the largest absolute value, here from -9.0.
        EXPECT_EQ(s0.shear[0], 9.0);
        EXPECT_EQ(s0.shear[1], 9.0);
        EXPECT_EQ(s1.moment[0], -6.0);
        EXPECT_EQ(s1.moment[1], 2.0);
        EXPECT_EQ(s0.axial[0], c.axial0[0]);
        EXPECT_EQ(s0.axial[1], c.axial0[1]);
        EXPECT_EQ(s1.axial[0], c.axial1[0]);
        EXPECT_EQ(s1.axial[1], c.axial1[1]);
        EXPECT_EQ(s0.checkState[0], 0);
    }
}

TEST_F(TateOutTest, ReaderRefusesShortOrBrokenFilesAndLeavesTheRecord)
{
    const std::string full = NormalFile();
    // The header line takes 39 characters, so positions 60 to 62 are the blanks behind the first
    // row's 1.000. The damaged row then contains "1.000nan", which is no number.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"fin in place of a row", full.substr(0, full.rfind(Row(3.0, 5.0, -1.0, -6.0))) + "fin\n"},
        {"missing span", full.substr(0, full.find(Head(3, 1.5, -0.25, 0.001)))},
        {"not a number", full.substr(0, 60) + "nan" + full.substr(63)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(quake, c.content);
        TateResultData result{};
        // A marker that must survive the refusal. Span 0 must stay at 0.0 too, even where its rows
        // were complete, so results are stored only once the whole file has been accepted.
        result.span[1].moment[1] = 77.0;
        EXPECT_EQ(ReadTateOut(quake.string(), result, g_TateOption, g_Kihon), kTateOutMalformed);
        EXPECT_EQ(result.span[1].moment[1], 77.0);
        EXPECT_EQ(result.span[0].moment[1], 0.0);
    }
    TateResultData result{};
    EXPECT_EQ(ReadTateOut(m_folder.File("none.dat").string(), result, g_TateOption, g_Kihon), kTateOutOpenFailed);
}

TEST_F(TateOutTest, AFileCutAnywhereInItsLastTwoLinesIsRefusedByTheReader)
{
    const std::string full = NormalFile();
    // A cut inside the last number can leave 5.0 in place of 5.00, which still reads as a number.
    // Only the absent "fin" then gives the short file away. The loop ends with "fi" as the last
    // text.
    const std::size_t lastRow = full.rfind(Row(3.0, 5.0, -1.0, -6.0));
    // Only the final line end may go: "fin" itself is the sign of a whole file.
    for (std::size_t cut = lastRow; cut + 1 < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::string content = full.substr(0, cut);
        testsupport::WriteFile(quake, content);
        TateResultData result{};
        EXPECT_EQ(ReadTateOut(quake.string(), result, g_TateOption, g_Kihon), kTateOutMalformed);
    }
    // Without its final line end the file still closes with a complete "fin" and is accepted.
    testsupport::WriteFile(quake, full.substr(0, full.size() - 1));
    TateResultData result{};
    EXPECT_EQ(ReadTateOut(quake.string(), result, g_TateOption, g_Kihon), 0);
}
