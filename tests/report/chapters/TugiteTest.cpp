#include "report/chapters/Out_vertical.h"

#include "tests/report/chapters/ChapterFixture.h"

namespace {

class Tugite : public ChapterTest {
protected:
    void Joints(int type, int spans)
    {
        Inp11.jointType = type;
        elsInp.spanCount = spans;
    }
    int Breaks()
    {
        Out_vertical::WriteTugiteSection(*zv);
        return Count(Document(), "@f;");
    }
};

} // namespace

TEST_F(Tugite, FormulaSectionsCountTheirLinesAndMoveTheTableAtTheirThresholds)
{
    struct Case {
        int type;
        int entered, computed; // lines counted with one joint
        int lastSpansOnPage;   // the most spans whose spring table stays on the page (computed)
        const char* drawing;   // right of the legend's longest line (rubber bellows: of its own Left)
    };
    const Case cases[] = {
        {1, 22, 26, 14, "@Grap=steelbr.dxf;Top=40.0;Left=85.0;Height=55.0;Width=100.0;Align=left;Valign=top;NextPos=0"},
        {2, 16, 20, 17, "@Grap=gomubr.dxf;Top=25.0;Left=100.0;Height=47.0;Width=60.0;Align=left;Valign=top;NextPos=0"},
        {5, 19, 23, 15, "@Grap=pregomu.dxf;Top=10.0;Left=103.0;Height=80.0;Width=100.0;Align=left;Valign=top;NextPos=0"},
        {6, 12, 16, 19, "@Grap=daku.dxf;Top=5.0;Left=100.0;Height=60.0;Width=60.0;Align=left;Valign=top;NextPos=0"},
    };
    using Printer = int (*)(clsZVOut&);
    const std::map<int, Printer> printers = {{1, Out_vertical::WriteSteelBellowsFormula},
                                             {2, Out_vertical::WriteRubberBellowsFormula},
                                             {5, Out_vertical::WritePreRubberFormula},
                                             {6, Out_vertical::WriteDuctileFormula}};
    for (const Case& c : cases) {
        SetUp();
        Joints(c.type, 2);
        Inp01.dakuInputMode = 1;
        Inp01.inputTugite = true;
        EXPECT_EQ(printers.at(c.type)(*zv), c.entered) << c.type;
        std::vector<std::string> doc = Document();
        EXPECT_EQ(Count(doc, c.drawing), 1) << c.type;
        EXPECT_EQ(TextOf(doc.front()), "　　計算式");
        EXPECT_EQ(doc.back(), c.drawing); // no table after the drawing
        Inp01.inputTugite = false;
        EXPECT_EQ(printers.at(c.type)(*zv), c.computed) << c.type;
        doc = Document();
        EXPECT_EQ(Rows(doc).size(), 3u) << c.type;
        EXPECT_EQ(Rows(doc).back().at(1), "1～2");

        Joints(c.type, c.lastSpansOnPage);
        EXPECT_EQ(Breaks(), 0) << c.type;
        Joints(c.type, c.lastSpansOnPage + 1);
        EXPECT_EQ(Breaks(), c.lastSpansOnPage + 1 <= 20 ? 1 : 0) << c.type;
        Inp01.inputTugite = true;
        Joints(c.type, 20);
        EXPECT_EQ(Breaks(), 0) << c.type;
    }
}

TEST_F(Tugite, TypesWithoutFormulaAndTheDuctileTableGoStraightToTheSprings)
{
    struct Case {
        int type, dakuMode;
        std::vector<std::string> before; // texts before the spring table
        bool entered = false;            // springs entered directly
    };
    const Case cases[] = {
        {3, 0, {"　　継手の形式：カラー継手", ""}},
        {4, 0, {"　　継手の形式：可撓性継手", ""}},
        {0, 0, {"　　継手の形式： ", ""}},
        {9, 0, {"　　継手の形式： ", ""}},
        {6, 0,
         {"　　継手の形式：ダクタイル鋳鉄管", "呼び径 φ700",
          "継手 1～19 は、呼び径 φ700 のバネ定数を継手の表から得られないため、",
          "Ｋ@_{F}＝Ｋ@_{S}＝Ｋ@_{M}＝0（自由）として計算しています。", ""}},
        // (springs entered directly are no table's: no diameter above them)
        {6, 0, {"　　継手の形式：ダクタイル鋳鉄管", ""}, true},
    };
    for (const Case& c : cases) {
        SetUp();
        Joints(c.type, 20);
        Inp01.inputTugite = c.entered;
        Inp01.dakuInputMode = c.dakuMode;
        Inp01.dakuDiameter = 700;
        Out_vertical::WriteTugiteSection(*zv);
        std::vector<std::string> doc = Document();
        const auto table = std::find_if(doc.begin(), doc.end(), [](const std::string& l) { return l.rfind("@Chart_Begin", 0) == 0; });
        std::vector<std::string> before;
        for (auto it = doc.begin(); it != table; ++it)
            before.push_back(TextOf(*it));
        EXPECT_EQ(before, c.before) << c.type;
        EXPECT_EQ(Rows(doc).size(), 3u + 19u);
    }
}

// A ductile joint the table gave no springs is free, and the page says which and why; joints with
// the table's springs, or springs entered directly, need no word.
TEST_F(Tugite, DuctileJointsWithoutTheTablesSpringsAreNamedFree)
{
    const struct {
        const char* name;
        std::vector<int> withSprings; // joints (from 1) the table gave springs
        bool entered;
        const char* line; // null: no word
    } cases[] = {
        {"none from the table", {}, false, "継手 1～4 は、呼び径 φ800 のバネ定数を継手の表から得られないため、"},
        {"every one", {1, 2, 3, 4}, false, nullptr},
        {"the pipe joints only", {2, 3}, false, "継手 1、4 は、呼び径 φ800 のバネ定数を継手の表から得られないため、"},
        {"entered directly", {}, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Joints(6, 5);
        Inp01.dakuInputMode = 0;
        Inp01.dakuDiameter = 800;
        Inp01.inputTugite = c.entered;
        for (const int j : c.withSprings)
            Inp11.spring[j][1] = Inp11.spring[j][2] = Inp11.spring[j][3] = 1000.0;
        Out_vertical::WriteTugiteSection(*zv);
        const std::vector<std::string> doc = Document();
        const bool said = std::any_of(doc.begin(), doc.end(), [](const std::string& l) {
            return TextOf(l).find("（自由）として計算しています。") != std::string::npos;
        });
        EXPECT_EQ(said, c.line != nullptr);
        if (c.line) {
            EXPECT_TRUE(std::any_of(doc.begin(), doc.end(), [&](const std::string& l) { return TextOf(l) == c.line; }));
        }
    }
}

// Where the main program says why each joint's springs are what they are, the page gives that
// reason and no other: a joint between sections that are not both pipes is not said to lack the
// diameter in the table, and springs the table did not give are not printed unsaid under it.
TEST_F(Tugite, DuctileTableJointsAreNamedWithTheTrueReason)
{
    const std::string free = "Ｋ@_{F}＝Ｋ@_{S}＝Ｋ@_{M}＝0（自由）として計算しています。";
    const std::string notInTable = "呼び径 φ800 のバネ定数を継手の表から得られないため、";
    const std::string notPipe = "両側が管の断面でないため継手の表のバネ定数を用いず、";
    const std::string notMade = "継手の表から作成したバネ定数ではない下表の値で";
    const struct {
        const char* name;
        std::vector<int> sources; // of joints 1 to 4
        std::vector<std::string> lines;
    } cases[] = {
        {"all from the table", {0, 0, 0, 0}, {}},
        {"no pipe joint", {2, 2, 2, 2}, {"継手 1～4 は、" + notPipe, free}},
        {"kept springs of another type", {3, 3, 3, 3}, {"継手 1～4 は、" + notMade, "計算しています。"}},
        {"every reason",
         {1, 2, 3, 1},
         {"継手 1、4 は、" + notInTable, free, "継手 2 は、" + notPipe, free, "継手 3 は、" + notMade,
          "計算しています。"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Joints(6, 5);
        Inp01.dakuInputMode = 0;
        Inp01.dakuDiameter = 800;
        Inp11.hasSpringSources = true;
        for (int j = 1; j <= 4; ++j) {
            Inp11.springSource[j] = c.sources[static_cast<std::size_t>(j - 1)];
            // kept springs stand where the table gave none: the sources, not zeros, decide
            Inp11.spring[j][1] = c.sources[static_cast<std::size_t>(j - 1)] == 1 ? 0.0 : 21.5;
        }
        Out_vertical::WriteTugiteSection(*zv);
        const std::vector<std::string> doc = Document();
        const auto table =
            std::find_if(doc.begin(), doc.end(), [](const std::string& l) { return l.rfind("@Chart_Begin", 0) == 0; });
        std::vector<std::string> before;
        for (auto it = doc.begin(); it != table; ++it)
            before.push_back(TextOf(*it));
        std::vector<std::string> want{"　　継手の形式：ダクタイル鋳鉄管", "呼び径 φ800"};
        want.insert(want.end(), c.lines.begin(), c.lines.end());
        want.push_back("");
        EXPECT_EQ(before, want);
    }
}

TEST_F(Tugite, TablesFormatTheRecordValues)
{
    Units(false);
    Joints(1, 3);
    Inp11.spring[1][1] = 12345.65;
    Inp11.spring[1][2] = 0.04;
    Inp11.spring[1][3] = -2.25;
    Inp11.spring[1][4] = 1.234565;
    Inp11.spring[2][4] = 12.5;
    Out_vertical::WriteTugiteSpringTable(*zv);
    auto rows = Rows(Document());
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"2", "継手", "軸方向", "せん断方向", "回転方向", "初期折れ角"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "番号", "Ｋ@_{F}", "Ｋ@_{S}", "Ｋ@_{M}", " "}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"0", "", "（tf/m）", "（tf/m）", "(tf･m/rad)", "(°)"}));
    // A spring keeps three significant digits at least, as the calculation takes it.
    EXPECT_EQ(rows[3], (std::vector<std::string>{"0", "1", "   12345.7", "       0.0400", "      -2.25", " 1.23457"}));
    EXPECT_EQ(rows[4].at(5), "12.50000");

    SteelBellowsRecord& s = Inp11.steelBellows[2];
    s.meanDiameter = 0.8;
    s.plateThickness = 0.0065;
    s.corrugationCount = 12;
    s.corrugationPitch = 0.05;
    s.corrugationHeight = 0.04;
    s.effectiveLength = 12.3456;
    Out_vertical::WriteSteelBellowsTable(*zv);
    rows = Rows(Document());
    EXPECT_EQ(rows.at(0), (std::vector<std::string>{"2", "継手位置", "Ｄ@_{m}", "ｔ", "ｍ", "ｗ", "Ｈ", "Ｌ"}));
    EXPECT_EQ(rows.at(2), (std::vector<std::string>{"0", "1～2", " 0.000", " 0.000", "  0", " 0.000", " 0.000", " 0.000"}));
    EXPECT_EQ(rows.at(3), (std::vector<std::string>{"0", "2～3", " 0.800", " 0.007", " 12", " 0.050", " 0.040", "12.346"}));

    Inp11.prestrained[1] = {0.1, 0.05, 0.2, 0.1, 123.4, 5432.1, 0.02, 0.075};
    Out_vertical::WritePreRubberTable(*zv);
    rows = Rows(Document());
    EXPECT_EQ(rows.at(1), (std::vector<std::string>{"0", "", "(m)", "(m)", "(m)", "(m)", "（tf/m@^{2}）", "（tf/m@^{2}）",
                                                    "(m@^{2})", "(m)"}));
    EXPECT_EQ(rows.at(2), (std::vector<std::string>{"0", "1～2", " 0.100", " 0.050", " 0.200", " 0.100", " 123.400",
                                                    "5432.100", " 0.020", " 0.075"}));

    Inp11.rubberBellows[1] = {4, 0.8};
    Out_vertical::WriteRubberBellowsTable(*zv);
    EXPECT_EQ(Rows(Document()).at(2), (std::vector<std::string>{"0", "1～2", " 0.800", "  4"}));
    Inp11.ductile[1] = {0.7, 0.15, 160000, 0.0205};
    Out_vertical::WriteDuctileJointTable(*zv);
    EXPECT_EQ(Rows(Document()).at(2), (std::vector<std::string>{"0", "1～2", " 0.700", " 0.150", " 0.021"}));
}

TEST_F(Tugite, LegendsCarryTheUnitsOfTheUnitSystem)
{
    for (const bool si : {true, false}) {
        Units(si);
        Joints(1, 2);
        Out_vertical::WriteSteelBellowsFormula(*zv);
        Out_vertical::WritePreRubberFormula(*zv);
        Out_vertical::WriteDuctileFormula(*zv);
        const auto doc = Document();
        EXPECT_TRUE(Has(doc, si ? "　　Ｋ@_{M}　：回転方向バネ定数 (kN･m/rad)" : "　　Ｋ@_{M}　：回転方向バネ定数 (tf･m/rad)"));
        // E and E_d by the unit they enter the formulas in (not that of their input in kgf/cm²): 2.1×10^6
        // kgf/cm² enters as 2.1×10^7 tf/m².
        EXPECT_TRUE(Has(doc, si ? "　　Ｅ@_{ }　：鋼材のヤング率（kN/m@^{2}）" : "　　Ｅ@_{ }　：鋼材のヤング率（tf/m@^{2}）"));
        EXPECT_TRUE(Has(doc, si ? "　　Ｅ@_{r}@_{ }　     ：ゴム材の変形係数（kN/m@^{2}）"
                                : "　　Ｅ@_{r}@_{ }　     ：ゴム材の変形係数（tf/m@^{2}）"));
        EXPECT_TRUE(Has(doc, si ? "　　Ｅ@_{d}　：ダクタイル鋳鉄管のヤング率（kN/m@^{2}）"
                                : "　　Ｅ@_{d}　：ダクタイル鋳鉄管のヤング率（tf/m@^{2}）"));
        EXPECT_TRUE(Has(doc, "　　Ｄ@_{ }　：呼び径 (m) "));
    }
    // A span count beyond the tables keeps to the 19 joints the records hold.
    Joints(2, 99);
    Out_vertical::WriteTugiteSection(*zv);
    const auto doc = Document();
    EXPECT_EQ(Rows(doc, 0).size(), 2u + 19u);
    EXPECT_EQ(Rows(doc, 1).size(), 3u + 19u);
    EXPECT_EQ(rec.Count(), 0u);
}
