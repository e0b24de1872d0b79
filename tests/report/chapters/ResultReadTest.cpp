// The result files reader: what it keeps of sound, merged, missing and damaged files.
#include "tests/report/chapters/ResultFixture.h"

namespace {

using Row = std::array<double, 9>;

// Three spans of 10, 12 and 8 m: the moment's file maximum at 2.5 m in span 3; equal shear maxima
// at two points of span 1 and in span 2.
std::vector<OutSpanRows> ThreeSpans()
{
    return {
        {0, 0, 0, {Row{0, 1, 2, 3, 4, 5, 9, 7, 8}, Row{5, 1, 2, 3, 4.05, 5, 9, 7, 8}, Row{10, -1, 2, 5, 6, 5, -2, 7, 8}}},
        {0.5, -0.25, 0.001, {Row{0, 0, 0, 0, 0, 0, 9, 3, 0}, Row{12, 0, 0, 1, 0.5, 0, 1, 4, 0}}},
        {1.5, 0.75, -0.002, {Row{0, 0, 0, 0, 0, 0, 0, 1, 0}, Row{2.5, 0, 0, 0, 0, 0, 0, 30, 0}, Row{8, 0, 0, 0, 0, 0, 0, 2, 0}}},
    };
}

} // namespace

TEST_F(ResultTest, ReaderKeepsPointsAndExtremesPerSpanAndFile)
{
    Spans({10, 12, 8});
    EXPECT_FALSE(Vertical_chart2::ReadTateOutFiles()); // no file at all
    ASSERT_EQ(CommonHari::tateOut.size(), 4u);
    EXPECT_EQ(CommonHari::tateOut[3][5].pointCount, 0);

    WriteOut(5, OutText(ThreeSpans())); // "TateOut2N.dat"
    ASSERT_TRUE(Vertical_chart2::ReadTateOutFiles());
    for (int f = 1; f <= 12; ++f) {
        EXPECT_EQ(CommonHari::hasResult[f], f == 5) << f;
        EXPECT_EQ(CommonHari::tateOut[1][f].pointCount, f == 5 ? 3 : 0) << f;
    }
    const TateOutSpan& s1 = CommonHari::tateOut[1][5];
    EXPECT_EQ(s1.x.size(), 4u);
    EXPECT_EQ(s1.boxAxialDisp[2], 2);   // file column 3
    EXPECT_EQ(s1.groundVertDisp[2], 3); // file column 4
    EXPECT_EQ(s1.reaction[3], 8);
    EXPECT_EQ(CommonHari::tateOut[2][5].jointOpening, 0.5);
    EXPECT_EQ(CommonHari::tateOut[3][5].jointAngle, -0.002);

    const TateOutExtremes& e1 = CommonHari::spanExtremes[1][5];
    EXPECT_EQ(e1.shearForceMax, 9);
    EXPECT_EQ(e1.shearForceMaxX, 0); // the first of two equal maxima
    EXPECT_EQ(e1.shearForceMin, -2);
    EXPECT_EQ(e1.shearForceMinX, 10);
    EXPECT_DOUBLE_EQ(e1.relVertMax, 4.05 - 3); // unrounded difference of the point
    EXPECT_EQ(e1.relVertMaxX, 5);
    EXPECT_EQ(CommonHari::spanExtremes[3][5].momentMaxX, 2.5);

    const TateOutExtremes& f = CommonHari::fileExtremes[5];
    EXPECT_EQ(f.momentMax, 30);
    EXPECT_EQ(f.momentMaxX, 24.5); // 10 + 12 + 2.5
    EXPECT_EQ(f.shearForceMaxX, 0); // span 2 has the same maximum: the span further left keeps it
    EXPECT_EQ(f.groundVertMaxX, 10);
    EXPECT_EQ(f.momentMin, 1);
    EXPECT_EQ(f.momentMinX, 22);
    EXPECT_EQ(CommonHari::fileExtremes[4].momentMax, 0);

    // A second call reads the same; a file rewritten by the superposition (three decimals
    // throughout, here with commas) reads alike.
    const TateOutExtremes before = f;
    ASSERT_TRUE(Vertical_chart2::ReadTateOutFiles());
    EXPECT_EQ(CommonHari::fileExtremes[5].momentMaxX, before.momentMaxX);
    std::string merged = OutText(ThreeSpans(), true);
    std::replace(merged.begin() + 40, merged.end(), ' ', ',');
    WriteOut(11, merged);
    ASSERT_TRUE(Vertical_chart2::ReadTateOutFiles());
    EXPECT_EQ(CommonHari::fileExtremes[11].momentMaxX, 24.5);
    EXPECT_EQ(CommonHari::tateOut[3][11].pointCount, 3);
    EXPECT_EQ(rec.Count(), 0u);
}

TEST_F(ResultTest, ReaderKeepsWhatIsSoundOfDamagedFiles)
{
    Spans({10, 12, 8});
    const std::string sound = OutText(ThreeSpans());
    const std::size_t span2 = sound.find("    2 ");
    const std::size_t span3 = sound.find("    3 ", span2 + 1);
    struct Case {
        const char* what;
        std::string content;
        std::vector<int> points; // per span after reading
    };
    const Case cases[] = {
        {"empty", "", {0, 0, 0}},
        {"fin for the last span", sound.substr(0, span3) + "fin\n", {3, 2, 0}},
        {"cut in a point line", sound.substr(0, span2 + 168), {3, 1, 0}},
        {"negative count", "   -3 0 0 0\n", {0, 0, 0}},
        {"huge count", "99999999 0 0 0\n1 2 3\n", {0, 0, 0}},
        {"fractional count", "  1.5 0 0 0\n", {0, 0, 0}},
        {"not finite", sound.substr(0, span2) + "    2 nan 0 0\n", {3, 0, 0}},
        {"a number glued to text", "    1 0 0 0\n1 2 3 4 5 6 7 8 9x\n", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        rec.Clear();
        WriteOut(7, c.content);
        EXPECT_TRUE(Vertical_chart2::ReadTateOutFiles()) << c.what;
        for (int s = 1; s <= 3; ++s) {
            const TateOutSpan& span = CommonHari::tateOut[s][7];
            EXPECT_EQ(span.pointCount, c.points[s - 1]) << c.what << " span " << s;
            EXPECT_GE(span.x.size(), static_cast<std::size_t>(span.pointCount) + (span.pointCount > 0));
        }
        EXPECT_EQ(CommonHari::hasResult[7], c.points[0] > 0) << c.what;
        EXPECT_EQ(rec.Count(), 1u) << c.what; // the damaged file is named
    }
    // Extremes of a span cut short are those of its complete points.
    WriteOut(7, sound.substr(0, span2 + 168));
    Vertical_chart2::ReadTateOutFiles();
    EXPECT_EQ(CommonHari::spanExtremes[2][7].shearForceMax, 9);
    EXPECT_EQ(CommonHari::spanExtremes[3][7].momentMax, 0);

    // A folder in the file's place: found, reported, nothing read.
    std::filesystem::remove(out1::tateOutFiles[7]);
    std::filesystem::create_directory(out1::tateOutFiles[7]);
    rec.Clear();
    EXPECT_TRUE(Vertical_chart2::ReadTateOutFiles());
    EXPECT_FALSE(CommonHari::hasResult[7]);
    EXPECT_EQ(rec.Count(), 1u);

    // No spans in the model: nothing to read, nothing indexed.
    Spans({});
    rec.Clear();
    EXPECT_TRUE(Vertical_chart2::ReadTateOutFiles());
    EXPECT_EQ(CommonHari::tateOut.size(), 1u);
    EXPECT_EQ(CommonHari::fileExtremes[7].momentMax, 0);
}

TEST_F(ResultTest, AFileCutAnywhereInItsLastTwoLinesIsNamedAndNoCutValueIsKept)
{
    Spans({10, 12, 8});
    std::vector<OutSpanRows> spans = ThreeSpans();
    spans[2].rows.back() = Row{8, 0, 0, 0, 0, 0, 0, 2, 361.40};
    const std::string sound = OutText(spans);
    const std::size_t finLine = sound.size() - 4;
    const std::size_t lastRow = sound.rfind('\n', finLine - 2) + 1;
    for (std::size_t cut = lastRow; cut + 1 < sound.size(); ++cut) {
        SCOPED_TRACE(cut);
        rec.Clear();
        WriteOut(7, sound.substr(0, cut));
        EXPECT_TRUE(Vertical_chart2::ReadTateOutFiles());
        ASSERT_EQ(rec.Count(), 1u); // named in a message, and the run counts as incomplete
        EXPECT_NE(rec.Last().text.find("ファイルが途中で切れています"), std::string::npos) << rec.Last().text;
        EXPECT_EQ(CommonHari::partlyRead, 1);
        // The last point stays only when its line is whole; a number the file ends in may be cut.
        const TateOutSpan& last = CommonHari::tateOut[3][7];
        ASSERT_EQ(last.pointCount, cut >= finLine ? 3 : 2);
        EXPECT_EQ(CommonHari::spanExtremes[3][7].reactionMax, cut >= finLine ? 361.40 : 0);
    }
    rec.Clear();
    WriteOut(7, sound.substr(0, sound.size() - 1)); // "fin" without its line end is whole
    Vertical_chart2::ReadTateOutFiles();
    EXPECT_EQ(rec.Count(), 0u);
    EXPECT_EQ(CommonHari::partlyRead, 0);
}
