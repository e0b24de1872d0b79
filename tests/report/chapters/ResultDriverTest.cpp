// The results half's order of cases and variants, and its case headings.
#include "platform/dxf/DxfRecorder.h"
#include "tests/report/chapters/ResultFixture.h"

namespace {

using Row = std::array<double, 9>;
using Lines = std::vector<std::string>;

// Trace compares this with a line's whole text, so a changed wording or indent in the report would
// drop the "~ " entry and fail the test of cases without result.
constexpr const char* kNoResult = "この組合せケースの計算結果はありません。";

// Page breaks "/", headings "# ", summary captions "= ", the first diagram and the relative
// settlement figure of each case "[…]", the settlement figure, the camber table, per-span lists
// and the line of a case without result, and "! " the lines naming a result file that gave less
// than a whole result.
Lines Trace(const Lines& doc)
{
    Lines out;
    for (const std::string& l : doc) {
        const std::string t = ChapterTest::TextOf(l);
        // The first test that fits decides, and a line that fits none is dropped, so other report
        // text can change without touching the traces. The command is tested before the text,
        // which keeps titles out of the caption tests.
        if (l == "@f;")
            out.push_back("/");
        else if (l.rfind("@Title;", 0) == 0)
            out.push_back("# " + t);
        else if (l.rfind("@Grap=", 0) == 0) {
            // The name runs from behind the six characters of "@Grap=" to the first semicolon:
            // "@Grap=TotalDisp-1-4.dxf;Top=6.0" gives "TotalDisp-1-4.dxf".
            const std::string name = l.substr(6, l.find(';') - 6);
            // A case has six result diagrams; letting only number 1 through leaves one entry for
            // them. The number behind the second hyphen is that of the result file, which shows
            // the file a case was taken from.
            if (name.rfind("TotalDisp-1-", 0) == 0 || name.rfind("SoutaiChinka-", 0) == 0 || name == "TateChinka.dxf")
                out.push_back("[" + name + "]");
        } else if (t.rfind("　　常時", 0) == 0 || t.rfind("　　地震時", 0) == 0)
            out.push_back("= " + t.substr(std::string("　　").size()));
        else if (t.rfind("　地盤沈下量", 0) == 0 || t.find("設計モデル図") != std::string::npos || t == kNoResult)
            out.push_back("~ " + t);
        else if (t.rfind("※ 設定位置", 0) == 0)
            out.push_back("camber");
        else if (t.rfind("　　1スパン目", 0) == 0)
            out.push_back("list");
        else if (t.find("計算結果ファイル") != std::string::npos)
            out.push_back("! " + t);
    }
    return out;
}

} // namespace

// Gives each test a full set of result files, so a test only switches on combinations and spoils
// the files it wants missing. A file's number is the combination, plus 3 without camber, plus 6 in
// the earthquake state: combination 2 without camber in an earthquake is 2 + 3 + 6 = 11.
class DriverTest : public ResultTest {
protected:
    void SetUp() override
    {
        ResultTest::SetUp();
        Spans({10});
        // All twelve files exist, so a wrongly chosen one shows up as a wrong number in the trace
        // and not as a missing result.
        for (int f = 1; f <= 12; ++f)
            WriteOut(f, OutText({{0, 0, 0, {Row{0, 1, 1, 1, 1, 1, 1, 1, 1}, Row{10, 2, 2, 2, 2, 2, 2, 2, 2}}}}));
        for (int c = 1; c <= 3; ++c) {
            // The heading test expects "N2" with nothing behind it, so these 18 blanks must not
            // reach the document.
            Inp08.caseNameN[c] = "N" + std::to_string(c) + std::string(18, ' ');
            Inp08.caseNameE[c] = "E" + std::to_string(c) + std::string(18, ' ');
        }
    }
    DxfRecording figures; // the figures are recorded, not written
};

TEST_F(DriverTest, CasesAndVariantsFollowSupportCamberAndModes)
{
    // modeN and modeE hold combinations 1 to 3 at index 0 to 2. Mode 0 leaves a combination out
    // and 1 reports it; 2 reports it as 重ね合わせ in the earthquake state, but gives no case of its
    // own in the normal state.
    struct Case {
        const char* what;
        bool rigid, camber;
        int camberCount, outMode;
        std::array<int, 3> modeN, modeE;
        bool listOut;
        Lines trace;
    };
    // The break between list and diagram belongs to the case and is added here; breaks between
    // cases stand in the table as p.
    auto calc = [](const std::string& title, int set, bool list = false) {
        Lines l = {"# " + title};
        if (list)
            l.insert(l.end(), {"list", "/"});
        l.push_back("[TotalDisp-1-" + std::to_string(set) + ".dxf]");
        return l;
    };
    auto sum = [](const std::string& title, int set) {
        return Lines{"= " + title, "[SoutaiChinka-" + std::to_string(set) + ".dxf]"};
    };
    const Lines head = {"/", "# 荷重組合せ"};
    const Lines camberFigure = {"~ 　地盤沈下量とキャンバー量", "[TateChinka.dxf]"};
    const Lines models = {"/", "~ 常時－設計モデル図", "/", "~ 地震時－設計モデル図"};
    const Lines p = {"/"};
    // The variant with camber needs flexible support, camber on and at least one camber point;
    // where one is lacking, cases come from files 4 to 6 and 10 to 12 and their headings do not
    // mention camber. With both variants, the calculation finishes one state, with and without
    // camber, before the next, while the summary finishes both states with camber before those
    // without.
    const Case cases[] = {
        {"flexible, camber, both variants", false, true, 2, 0, {1, 1, 0}, {1, 2, 0}, false,
         Cat({head, camberFigure, {"camber"}, models, p, {"# 断面力の計算"}, calc("常時－ケース1", 1), p,
              calc("常時－ケース2", 2), p, calc("常時－ケース1 (キャンバー無し)", 4), p,
              calc("常時－ケース2 (キャンバー無し)", 5), p, calc("地震時－ケース1", 7), p,
              calc("地震時 重ね合わせ－ケース2", 8), p, calc("地震時－ケース1 (キャンバー無し)", 10), p,
              calc("地震時 重ね合わせ－ケース2 (キャンバー無し)", 11), p, {"# 断面力の集計"}, sum("常時－ケース1", 1), p,
              sum("常時－ケース2", 2), p, sum("地震時－ケース1", 7), p, sum("地震時 重ね合わせ－ケース2", 8), p,
              {"# 断面力の集計（キャンバー無し）"}, sum("常時－ケース1", 4), p, sum("常時－ケース2", 5), p,
              sum("地震時－ケース1", 10), p, sum("地震時 重ね合わせ－ケース2", 11)})},
        {"only the variant with camber, lists", false, true, 2, 1, {0, 0, 1}, {0, 0, 0}, true,
         Cat({head, camberFigure, {"camber", "/", "~ 常時－設計モデル図"}, p, {"# 断面力の計算"},
              calc("常時－ケース3", 3, true), p, {"# 断面力の集計"}, sum("常時－ケース3", 3)})},
        {"rigid support with camber on", true, true, 2, 0, {1, 0, 0}, {0, 0, 0}, false,
         Cat({head, {"/", "~ 常時－設計モデル図"}, p, {"# 断面力の計算"}, calc("常時－ケース1", 4), p,
              {"# 断面力の集計"}, sum("常時－ケース1", 4)})},
        {"camber on without points", false, true, 0, 0, {0, 0, 0}, {0, 1, 0}, false,
         Cat({head, camberFigure, {"/", "~ 地震時－設計モデル図"}, p, {"# 断面力の計算"}, calc("地震時－ケース2", 11), p,
              {"# 断面力の集計"}, sum("地震時－ケース2", 11)})},
        {"no camber, combination 2 in both states", false, false, 5, 0, {0, 1, 0}, {0, 1, 0}, false,
         Cat({head, {"~ 　地盤沈下量", "[TateChinka.dxf]"}, models, p, {"# 断面力の計算"}, calc("常時－ケース2", 5), p,
              calc("地震時－ケース2", 11), p, {"# 断面力の集計"}, sum("常時－ケース2", 5), p, sum("地震時－ケース2", 11)})},
        {"only the base of a superposition", true, false, 0, 0, {2, 0, 0}, {0, 0, 0}, false,
         Cat({head, {"/", "~ 常時－設計モデル図"}, p, {"# 断面力の計算"}, p, {"# 断面力の集計"}})},
        {"nothing calculated", false, true, 2, 0, {0, 0, 0}, {0, 0, 0}, true, {}},
    };
    for (const Case& c : cases) {
        // gtest has already run SetUp once; running it again gives each row freshly written files
        // and names.
        SetUp();
        out1::isRigidSupport = c.rigid;
        Inp01.camber = c.camber;
        mInp12.camberCount = c.camberCount;
        OPTTATE.camberOutMode = c.outMode;
        OPTTATE.listOut = c.listOut;
        for (int k = 0; k < 3; ++k) {
            Inp08.caseModeN[k + 1] = c.modeN[k];
            Inp08.caseModeE[k + 1] = c.modeE[k];
        }
        WriteForceSection();
        EXPECT_EQ(Trace(Document()), c.trace) << c.what;
    }
    EXPECT_EQ(rec.Count(), 0u);
}

TEST_F(DriverTest, CasesWithoutResultKeepTheirHeadingsOnly)
{
    // These three cases read files 4, 5 and 11: 1 + 3, 2 + 3 and 2 + 3 + 6.
    Inp08.caseModeN[1] = Inp08.caseModeN[2] = 1;
    Inp08.caseModeE[2] = 2;
    std::filesystem::remove(out1::tateOutFiles[5]);  // normal 2: solve failed
    // An empty file counts as cut, not as missing, and since nothing could be read the no-result
    // line follows as well.
    WriteOut(11, "");                               // earthquake 2: merge left an empty file
    WriteForceSection();
    const Lines trace = Trace(Document());
    const std::string missing = "! 計算結果ファイル TateOut2N.dat がない。",
                      cut = "! 計算結果ファイル TateOut2E.dat を最後まで読めないため、読めた範囲だけを出力する。";
    // The document repeats the reason in both the calculation and the summary, while the recorder
    // gets one message for each file.
    const Lines expected = {"/", "# 荷重組合せ", "~ 　地盤沈下量", "[TateChinka.dxf]", "/", "~ 常時－設計モデル図", "/",
                            "~ 地震時－設計モデル図", "/", "# 断面力の計算", "# 常時－ケース1", "[TotalDisp-1-4.dxf]", "/",
                            "# 常時－ケース2", missing, std::string("~ ") + kNoResult, "/", "# 地震時 重ね合わせ－ケース2",
                            cut, std::string("~ ") + kNoResult, "/", "# 断面力の集計", "= 常時－ケース1",
                            "[SoutaiChinka-4.dxf]", "/", "= 常時－ケース2", missing, std::string("~ ") + kNoResult, "/",
                            "= 地震時 重ね合わせ－ケース2", cut, std::string("~ ") + kNoResult};
    EXPECT_EQ(trace, expected);
    // the empty file is named, and the missing one, once each
    ASSERT_EQ(rec.Count(), 2u);
    // The empty file is reported first although its case comes later, so the missing one is at
    // index 1.
    EXPECT_NE(rec.Messages()[1].text.find("計算結果ファイルがありません。"), std::string::npos);
    EXPECT_NE(rec.Messages()[1].text.find("TateOut2N.dat"), std::string::npos);

    // No result file at all: the combinations and models, and the section's heading saying why it
    // has nothing, with the files its cases need.
    for (int f = 1; f <= 12; ++f)
        std::filesystem::remove(out1::tateOutFiles[f]);
    // Without this the count at the end would include the first run's messages.
    rec.Clear();
    WriteForceSection();
    // All twelve files are gone, but only the three the chosen cases need are named, and a single
    // message covers them.
    EXPECT_EQ(Trace(Document()),
              (Lines{"/", "# 荷重組合せ", "~ 　地盤沈下量", "[TateChinka.dxf]", "/", "~ 常時－設計モデル図", "/",
                     "~ 地震時－設計モデル図", "/", "# 断面力の計算",
                     "! 　　　縦方向の計算結果ファイルがないため、断面力の計算及び断面力の集計は出力しない。",
                     "! 　　　ない計算結果ファイル：TateOut1N.dat、TateOut2N.dat、TateOut2E.dat"}));
    EXPECT_EQ(rec.Count(), 1u);
}

TEST_F(DriverTest, CaseHeadingsNameStateCombinationAndVariant)
{
    Inp01.camber = true;
    mInp12.camberCount = 1;
    Inp08.caseModeE[3] = 2;
    // With camber on, a last argument of false adds " (キャンバー無し)" to a title but not to a caption,
    // as the third call shows. State 3 gets no title and an empty name, which leaves the bare
    // label as the last line.
    Vertical_Graph::WriteCaseTitle(*zv, 1, 2, 2, false);
    Vertical_Graph::WriteCaseTitle(*zv, 2, 3, 3, true);
    Vertical_Graph::WriteCaseCaption(*zv, 2, 1, 1, false);
    Vertical_Graph::WriteCaseTitle(*zv, 3, 1, 1, true);
    const Lines doc = Document();
    const Lines expected = {
        "@Title;FontName=ＭＳ ゴシック;FontSize=10.0;ExternalLeading=9;Section=3;Text=常時－ケース2 (キャンバー無し);",
        "@Font;FontName=ＭＳ 明朝;FontSize=10.0;ExternalLeading=9;LeftMargin=6;Text=　　組合せケース名称　：N2",
        "@Title;FontName=ＭＳ ゴシック;FontSize=10.0;ExternalLeading=9;Section=3;Text=地震時 重ね合わせ－ケース3;",
        "@Font;FontName=ＭＳ 明朝;FontSize=10.0;ExternalLeading=9;LeftMargin=6;Text=　　組合せケース名称　：E3",
        "@Font;FontName=ＭＳ 明朝;FontSize=10.0;ExternalLeading=9;LeftMargin=6;Text=　　地震時－ケース1",
        "@Font;FontName=ＭＳ 明朝;FontSize=10.0;ExternalLeading=9;LeftMargin=6;Text=　　組合せケース名称　：E1",
        "@Font;FontName=ＭＳ 明朝;FontSize=10.0;ExternalLeading=9;LeftMargin=6;Text=　　組合せケース名称　：",
    };
    EXPECT_EQ(doc, expected);
}
