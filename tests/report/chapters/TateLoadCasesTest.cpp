/*
 * Checks the load table of one case, the section that lists the load cases, and the section on
 * pile springs. Helpers fill the global input records with small, distinct values, the writers
 * print into the fixture's document, and the tests read back either table cells or just the
 * headings and page breaks. Expected cells include their padding, so column widths and decimals
 * are checked along with the values. The input records are filled from index 1, while the rows
 * read back count from 0.
 */
#include "report/core/UnitKeta.h"
#include "report/chapters/TateBasisSections.h"

#include "tests/report/chapters/ChapterFixture.h"

namespace {

// The helpers write straight into the records, so in a loop over cases they have to come after
// SetUp().
class LoadCases : public ChapterTest {
protected:
    // A load of span s of a list; values 1 axial, 2 vertical, 3 moment, 4 start, 5 end, 6/7 intensities.
    static void AddLoad(TateLoadListRecord& list, int s, int type, const char* name, std::vector<double> values)
    {
        // Counting up before use puts the first load at index 1 and keeps the count equal to the
        // index of the last load.
        const int l = ++list.loadCount[s];
        list.span[s].loadType[l] = type;
        list.span[s].loadName[l] = name;
        // Shifts by one, so values[0] lands in slot 1. A shorter list leaves the later slots as
        // they are: {0, -7.0, 0, 2.0} sets slots 1 to 4 and neither the end nor the intensities.
        for (std::size_t k = 0; k < values.size(); ++k)
            list.span[s].loadValue[l][k + 1] = values[k];
    }

    // Headings and page breaks of the document.
    static std::vector<std::string> Frame(const std::vector<std::string>& doc)
    {
        std::vector<std::string> frame;
        for (const std::string& l : doc)
            if (l.rfind("@Title;", 0) == 0)
                frame.push_back("# " + TextOf(l));
            else if (l == "@f;")
                frame.push_back(l);
        return frame;
    }

    // Piles with distinct values; the first row's sheet count decides the derivation.
    static void Piles(int count, int firstSheets)
    {
        // The count is stored uncut, but records are filled only up to kPiles. With 60 piles the
        // writer therefore meets a count larger than its tables.
        Inp10.pileCount = count;
        for (int i = 1; i <= std::min(count, rpt::kPiles); ++i) {
            Inp10.normal.span[i] = Inp10.seismic.span[i] = 1 + i % 3;
            Inp10.normal.pos[i] = Inp10.seismic.pos[i] = 0.5 * i;
            Inp10.normal.kHorizontal[i] = 100.0 * i;
            // The .04 disappears in print: pile 1 holds 2001.04 and shows 2001.0.
            Inp10.normal.kVertical[i] = 2000.04 + i;
            Inp10.normal.kBending[i] = 3.0;
            // Piles after the first have 2 sheets in any case. With firstSheets 0 the derivation
            // still has to stay out, which shows that the other piles do not bring it in.
            YAITAINP[i] = {0.0, 0.0123, 2.0e8, 12.5, i == 1 ? firstSheets : 2, 0.0, 1.6, 3000, 6000, 40.0, i % 2 == 1};
            YAITAOUT[i] = {0.812345, i % 2 == 1 ? 0.1 : 0.0, 1.234567};
            // The helper's result, K_v = α･A_p･E_p･n / L (a spring typed over it prints marked).
            const int n = YAITAINP[i].sheetCount;
            // Pile 1 with one sheet gets 0.812345 × 0.0123 × 2.0e8 / 12.5 = 159869.496. Without
            // sheets the formula would give 0, so a plain value such as 4001 is used.
            Inp10.seismic.kVertical[i] = n != 0 ? 0.812345 * 0.0123 * 2.0e8 * n / 12.5 : 4000.0 + i;
        }
    }
};

} // namespace

TEST_F(LoadCases, TableCellsByLoadTypeAndPositionsFromTheCulvertOrSpanStart)
{
    elsInp.spanCount = 2;
    elsInp.spanLength[1] = 10.0;
    elsInp.spanLength[2] = 8.0;
    TateLoadListRecord& list = Inp08.loadN[1];
    AddLoad(list, 1, 4, "自重1-1             ", {0, 0, 0, 0.0, 4.0, 61.25, 61.25});
    // The semicolon ends a cell and @ starts a format code in the row commands, so a name with
    // either would break the row. The table is expected to show their full-width forms.
    AddLoad(list, 2, 1, "P;x@c", {12.5, 0, 0, 1.0});
    AddLoad(list, 2, 2, "V", {0, -7.0, 0, 2.0});
    AddLoad(list, 2, 3, "M", {0, 0, 3.25, 2.5, 9.0});
    // A type the table does not know keeps its row and start position, and its other value cells
    // are dashes although every value is filled.
    AddLoad(list, 2, 7, "odd", {1, 1, 1, 3.0, 9.0, 1, 1});
    AddLoad(list, 3, 2, "beyond the model", {0, 1, 0, 1.0});
    // Mode 0 measures from the start of the culvert, mode 1 from the start of the span. The load
    // at 2.5 m in span 2 prints as 12.500 and then as 2.500.
    for (const int mode : {0, 1}) {
        Inp01.loadPosMode = mode;
        Out_vertical::WriteCaseLoadTable(*zv, list);
        const std::vector<std::string> doc = Document();
        const auto rows = Rows(doc);
        ASSERT_EQ(rows.size(), 3u + 5u);
        EXPECT_EQ(doc.back(), "");
        const std::string d = "--------";
        const std::string off = mode == 0 ? "  1" : "   "; // 10 m of span 1 before span 2
        const std::vector<std::vector<std::string>> want = {
            {"1", "自重1-1", "   0.000", "   4.000", "   61.250", "   61.250", d, d, d},
            {"2", "P；x＠c", off + (mode == 0 ? "1.000" : "1.000"), d, d, d, "   12.500", d, d},
            {"2", "V", off + (mode == 0 ? "2.000" : "2.000"), d, d, d, d, "   -7.000", d},
            {"2", "M", off + "2.500", d, d, d, d, d, "    3.250"},
            {"2", "odd", off + "3.000", d, d, d, d, d, d},
        };
        for (std::size_t r = 0; r < want.size(); ++r) {
            // The first three rows are the table's head. The first cell of each row is skipped
            // because it belongs to the row command and not to the printed content.
            std::vector<std::string> cells(rows[3 + r].begin() + 1, rows[3 + r].end());
            // Removes a left-align code, but only at the very end of a cell. The npos test has to
            // come first, since npos + 2 would wrap around.
            for (std::string& c : cells)
                if (const std::size_t at = c.rfind("@l"); at != std::string::npos && at + 2 == c.size())
                    c.erase(at);
            EXPECT_EQ(cells, want[r]) << mode << " row " << r;
        }
        // One load in span 1 and four in span 2.
        EXPECT_EQ(Out_vertical::CountCaseLoads(1, 1), 5); // span 3 lies beyond the model
        EXPECT_EQ(rec.Count(), 0u);
    }
}

TEST_F(LoadCases, SectionListsCasesWithLoadsInEachCalculatedState)
{
    elsInp.spanCount = 1;
    elsInp.spanLength[1] = 5.0;
    struct Case {
        int modeN, modeE;
        bool loads1N, loads2N, loads3E;
        std::vector<std::string> frame;
    };
    // Loads alone print nothing: the first row has loads in both states and both modes 0. A
    // calculated state without loads is left out as well, as in the second row. Where cases do
    // print, a page break stands before each one except the first, which follows the section
    // heading directly.
    const Case cases[] = {
        {0, 0, true, true, true, {}},
        {1, 0, false, false, true, {}},
        {0, 2, true, true, true, {"@f;", "# 単体荷重ケース", "# 地震時－ケース 3"}},
        {1, 1, true, false, true, {"@f;", "# 単体荷重ケース", "# 常時－ケース 1", "@f;", "# 地震時－ケース 3"}},
        {2, 1, true, true, false, {"@f;", "# 単体荷重ケース", "# 常時－ケース 1", "@f;", "# 常時－ケース 2"}},
    };
    for (const Case& c : cases) {
        SetUp();
        elsInp.spanCount = 1;
        // The modes are set at other indices than the loads of the same state, normal at 3 with
        // loads at 1 and 2, seismic at 1 with loads at 3. A printed case therefore does not depend
        // on a mode set at its own index.
        Inp08.caseModeN[3] = c.modeN;
        Inp08.caseModeE[1] = c.modeE;
        if (c.loads1N)
            AddLoad(Inp08.loadN[1], 1, 2, "a", {0, 1, 0, 1});
        if (c.loads2N)
            AddLoad(Inp08.loadN[2], 1, 2, "b", {0, 1, 0, 1});
        if (c.loads3E)
            AddLoad(Inp08.loadE[3], 1, 2, "c", {0, 1, 0, 1});
        Out_vertical::WriteLoadCaseSection(*zv);
        const std::vector<std::string> doc = Document();
        EXPECT_EQ(Frame(doc), c.frame) << c.modeN << c.modeE;
        // Frame drops rows and plain text, so an empty frame does not yet prove that nothing was
        // written.
        if (c.frame.empty()) {
            EXPECT_TRUE(doc.empty());
        }
    }
}

TEST_F(LoadCases, PileSectionDerivationGateUnitsAndTheFiftyPileBreak)
{
    struct Case {
        bool si;
        int piles, firstSheets;
        std::vector<std::string> frame;
    };
    const std::vector<std::string> springs = {"# バネ定数"};
    // 49 and 50 piles stand on either side of the limit for the page break between the normal and
    // the seismic table.
    const Case cases[] = {
        {true, 2, 1, {"# 軸方向バネ定数の算出", "@f;", "# バネ定数"}},
        {false, 2, 0, {"# バネ定数"}},
        {true, 49, 0, {"# バネ定数"}},
        {true, 50, 0, {"# バネ定数", "@f;"}},
        {true, 60, 0, {"# バネ定数", "@f;"}}, // more than the records hold: 50 rows
    };
    for (const Case& c : cases) {
        SetUp();
        Units(c.si);
        Piles(c.piles, c.firstSheets);
        Out_vertical::WriteYaitaSection(*zv);
        const std::vector<std::string> doc = Document();
        EXPECT_EQ(Frame(doc), c.frame) << c.piles;
        const int rows = std::min(c.piles, rpt::kPiles);
        // The tables are addressed by their order in the document, so the two derivation tables
        // move the spring tables from 0 and 1 to 2 and 3.
        const int first = c.firstSheets != 0 ? 2 : 0; // input and coefficient tables come first
        const auto normal = Rows(doc, first);
        const auto seismic = Rows(doc, first + 1);
        ASSERT_EQ(normal.size(), 2u + rows);
        ASSERT_EQ(seismic.size(), 2u + rows);
        EXPECT_EQ(normal[1], (std::vector<std::string>{"0", "", "", "(m)", c.si ? "（kN/m）" : "（tf/m）",
                                                       c.si ? "（kN/m）" : "（tf/m）", c.si ? "(kN･m/rad)" : "(tf･m/rad)"}));
        // K_v stands before K_s, although the piles' records hold K_s first. (The normal springs
        // are no helper's result: after the helper they print marked as entered.)
        EXPECT_EQ(normal[2], (std::vector<std::string>{"0", "1", "スパン 2", "    0.500",
                                                       c.firstSheets != 0 ? "    2001.0＊" : "    2001.0", "     100.0",
                                                       "       3.0"}));
        // This value equals the helper's result when there are sheets, so it is expected without
        // the mark that the normal spring gets.
        EXPECT_EQ(seismic[2][4], UnitKeta::FormatFixed(Inp10.seismic.kVertical[1], 8, 1));
        const auto quake = std::find_if(doc.begin(), doc.end(), [](const std::string& l) { return TextOf(l) == "　　地震時"; });
        ASSERT_NE(quake, doc.end());
        // The test against begin() keeps quake - 1 inside the document.
        const bool breakBefore = quake != doc.begin() && *(quake - 1) == "@f;";
        EXPECT_EQ(breakBefore, c.piles >= 50) << c.piles;
        if (first) {
            const auto input = Rows(doc, 0);
            EXPECT_EQ(input[0][3], "Ｅ@_{p}×10@^{8}");
            // E_p is printed in units of 10^8, so 2.0e8 shows as 2.00. The width 0.0123 is cut to
            // three decimals and shows as 0.012.
            EXPECT_EQ(input[2], (std::vector<std::string>{"0", "1", "  0.012", "   2.00", " 12.500", "  1", "  0.000",
                                                          "  1.600", "    3000.00", "    6000.00", "      40.0",
                                                          "する"}));
            EXPECT_EQ(input[3].back(), "しない");
            const auto coef = Rows(doc, 1);
            // Five decimals: 0.812345 shows as 0.81235. The second coefficient is 0.1 for odd
            // piles and 0 for even ones, hence the zero in the next row.
            EXPECT_EQ(coef[1], (std::vector<std::string>{"0", "1", "     0.81235", "     0.10000", "     1.23457"}));
            EXPECT_EQ(coef[2][3], "     0.00000");
            EXPECT_TRUE(Has(doc, " 　　　　　ｋ@_{v} ：矢板先端地盤の鉛直方向地盤反力係数 （kN/m@^{3}）"));
        }
    }
    SetUp();
    Units(false);
    Piles(1, 3);
    Out_vertical::WriteYaitaInputTable(*zv);
    const auto input = Rows(Document());
    EXPECT_EQ(input[0][3], "Ｅ@_{p}×10@^{7}");
    EXPECT_EQ(input[2][3], "  20.00"); // E_p × 1e-7
}
