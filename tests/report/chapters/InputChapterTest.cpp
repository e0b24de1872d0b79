/*
 * Checks which sections the input-data chapter writes, and in what order, for differently filled
 * projects. The tables the chapter borrows from elsewhere are replaced by functions that write a
 * single marker line, so the document can be reduced to its headings, page breaks and markers.
 * Each case fills freshly cleared exchange records, runs the chapter, and compares that reduced
 * frame with the expected one. The contents of the tables play no part here.
 */
#include "report/chapters/Out_Sekkei.h"
#include "report/chapters/Out_input.h"

#include "tests/report/chapters/ChapterFixture.h"

#include <functional>

namespace {

// Borrowed tables writing one marker line each.
out1::InputBorrowedTables InputMarkers()
{
    // The marker text is kept as a bare pointer, so it has to outlive the returned tables; string
    // literals do. Each marker must start with "<", or InputFrame drops it.
    auto marker = [](const char* m) { return [m](clsZVOut& zv) { zv.SetRowData(m); }; };
    out1::InputBorrowedTables t;
    t.kentouTable = marker("<kentou>");
    t.camberTable = marker("<camber>");
    t.conbineTable = marker("<conbine>");
    t.yaitaInputTable = marker("<yaitaInput>");
    // The record is recognised by its address, so the chapter has to pass the exchange record
    // itself. A copy would be reported as <springE>.
    t.yaitaSpringTable = [](clsZVOut& zv, const YaitaPilesRecord& p) {
        zv.SetRowData(&p == &Inp10.normal ? "<springN>" : "<springE>");
    };
    // The address tells both the load kind and the case number: Inp08.loadE[3] writes <loadE3>. A
    // list that is none of these six writes nothing, and its marker would then be missing from the
    // frame.
    t.caseLoadTable = [](clsZVOut& zv, const TateLoadListRecord& l) {
        for (int c = 1; c <= 3; ++c)
            if (&l == &Inp08.loadN[c] || &l == &Inp08.loadE[c])
                zv.SetRowData(std::string(&l == &Inp08.loadN[c] ? "<loadN" : "<loadE") + std::to_string(c) + ">");
    };
    return t;
}

// Headings ("# " and the text), page breaks and markers: the frame of the chapter.
std::vector<std::string> InputFrame(const std::vector<std::string>& doc)
{
    // Lines are kept in document order, so comparing frames checks the sequence of the sections as
    // well as their presence. All other lines are dropped.
    std::vector<std::string> frame;
    for (const std::string& l : doc) {
        if (l.rfind("@Title;", 0) == 0)
            frame.push_back("# " + ChapterTest::TextOf(l));
        else if (l == "@f;" || l.rfind("<", 0) == 0)
            frame.push_back(l);
    }
    return frame;
}

} // namespace

TEST_F(ChapterTest, InputChapterRunsItsSectionsInMenuOrderUnderTheirConditions)
{
    const std::vector<std::string> conditions = {"# 入力データ", "# 条件", "# 基本条件", "@f;", "# 盛土・埋戻土形状", "@f;",
                                                 "# 地層データ", "@f;", "# 函体断面定義", "@f;", "# 函軸方向定義・スパン割り"};
    const std::vector<std::string> ground = {"# 地盤変位", "# 沈下量検討位置", "<kentou>", "# 即時変位計算用データ"};
    const std::vector<std::string> kukei = {"# 応力度照査用矩形断面定義", "# 荷重組合せケース", "<conbine>"};
    // Turns on every condition the cases vary. Loads are entered for N1, N3 and E3 only, each in a
    // different slot of loadCount, so the expected markers also show that cases without loads are
    // left out.
    auto everything = [] {
        elsInp.spanCount = 3;
        Inp11.jointType = 3;
        Inp01.inputTateVal = Inp01.camber = Inp01.inputTugite = Inp01.inputChinka = true;
        Inp06.layerCount = 1;
        mInp12.camberCount = 2;
        Inp10.pileCount = 1;
        Inp08.loadN[1].loadCount[2] = 1;
        Inp08.loadE[3].loadCount[1] = 2;
        Inp08.loadN[3].loadCount[3] = 1;
    };
    struct Case {
        const char* name;
        std::function<void()> set;
        std::vector<std::string> frame;
    };
    const Case cases[] = {
        {"empty project", [] {},
         Cat({conditions, {"@f;"}, ground, {"@f;", "# 縦方向"}, kukei})},
        {"every section", everything,
         Cat({conditions, {"# 継手部補助入力", "@f;"}, ground,
              {"# 地盤変位量", "@f;", "# 縦方向", "# スパン設定", "# 地盤反力係数", "# キャンバー量", "<camber>",
               "# 継手部バネ定数", "# 矢板バネ定数", "<yaitaInput>", "<springN>", "<springE>", "# 荷重データ", "<loadN1>",
               "<loadN3>", "<loadE3>"},
              kukei})},
        // Computed subgrade reactions: no span setting, no coefficients, loads from case 2 on;
        // rigid support: no camber.
        {"computed reactions, rigid",
         [&] {
             // Starts from the full project and takes two conditions away, so the difference from
             // the case before comes from these two alone. N1 disappears although its load is
             // still entered, while N3 and E3 stay.
             everything();
             Inp01.inputTateVal = false;
             out1::isRigidSupport = true;
         },
         Cat({conditions, {"# 継手部補助入力", "@f;"}, ground,
              {"# 地盤変位量", "@f;", "# 縦方向", "# 継手部バネ定数", "# 矢板バネ定数", "<yaitaInput>", "<springN>",
               "<springE>", "# 荷重データ", "<loadN3>", "<loadE3>"},
              kukei})},
        {"only case 1 has loads and reactions are computed",
         [&] {
             // The three spans bring the joint heading that the empty project lacks. The single
             // load belongs to case 1, so no load section is expected at all.
             elsInp.spanCount = 3;
             Inp08.loadN[1].loadCount[1] = 4;
         },
         Cat({conditions, {"# 継手部補助入力", "@f;"}, ground, {"@f;", "# 縦方向"}, kukei})},
    };
    for (const Case& c : cases) {
        // Every case starts from empty records. The rigid support flag is put back as well,
        // because the third case turns it on and the fourth must not inherit it.
        ClearExchangeRecords();
        out1::isRigidSupport = false;
        c.set();
        out1::WriteInputChapter(*zv, InputMarkers());
        EXPECT_EQ(InputFrame(Document()), c.frame) << c.name;
    }
    EXPECT_EQ(rec.Count(), 0u);
}
