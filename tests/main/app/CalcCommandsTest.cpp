#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "main/app/CalcCommands.h"
#include "main/app/CommandRules.h"
#include "main/app/MadeInput.h"
#include "main/dialogs/rules/KukeiRules.h"
#include "main/dialogs/rules/SectionRules.h"
#include "main/dialogs/rules/StoredRanges.h"
#include "main/engine/CalcMain.h"
#include "main/engine/CalcTate.h"
#include "main/engine/Chinka.h"
#include "main/engine/ConvertedModulus.h"
#include "main/engine/EmbankmentLoads.h"
#include "main/engine/SpanChange.h"
#include "main/model/CommandIds.h"
#include "main/model/ProgramFolder.h"
#include "main/model/ResultInput.h"
#include "main/model/ResultRecords.h"
#include "platform/files/Folders.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"
#include "tests/main/app/CommandTestSupport.h"
#include "tests/main/engine/SampleSections.h"
#include "tests/support/ProjectMatrix.h"
#include "tests/support/SampleProjects.h"

using namespace cmdtest;

namespace {

class CalcTest : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        samples::CompleteProject();
    }

    // Writes a stand-in for an old work file.
    void PutWorkFile(const char* name) { std::ofstream((files::WorkFolder() / name)) << "old"; }
    bool HasWorkFile(const char* name) const { return std::filesystem::exists((files::WorkFolder() / name)); }
};

struct CheckCase {
    const char* name;
    int kind;
    std::function<void()> edit;
    std::string text; // the message, or its beginning
    int posted;       // 0: nothing posted
};

const char* const kPileBeyond = "矢板バネ[常時]の設定位置が函体以外の位置に設置されています。\n\n函体の各スパン内で矢板バネを設定してください。";

std::vector<CheckCase> CheckCases()
{
    auto clay = [](int method) {
        g_Soil.chinkaMethod[1] = method;
        for (CurveData* t : {g_ElogP, g_LogMv, g_LogCv})
            t[0].curveId = 0;
    };
    auto sectionsChecked = [] {
        g_Kihon.inputTateVal = 0;
        for (int i = 0; i < 2; ++i)
            g_KeijyoTate.blockCount[i] = 0; // no blocks: only the inner dimensions are looked at
        g_KeijyoTate.innerWidth = 2;
        g_KeijyoTate.innerWidth2 = 2;
        g_KeijyoTate.innerHeight = 2;
        g_KeijyoTate.outerDiameter = 1;
        g_KeijyoTate.innerDiameter = 0.8;
    };
    return {
        {"no embankment, no strip loads", 2, [] { g_Morido.layerCount = 0; }, "盛土・埋戻土データを設定してください。", ID_MORIDO},
        {"one soil layer", 1, [] { g_Soil.layerCount = 1; }, "函体床付け面を考慮した地層データを設定してください。", ID_SOIL},
        {"e-logP curve missing", 2, [=] { clay(3); }, "e-logP 線図データを設定してください。", ID_SOIL},
        {"mv curve missing", 2, [=] { clay(2); }, "logMv-logP 線図データを設定してください。", ID_SOIL},
        {"cv curve missing, method none", 2,
         [=] {
             clay(0);
             g_Morido.timeCalc = 1;
         },
         "logCv-logP 線図データを設定してください。", ID_SOIL},
        {"no check positions", 1, [] { g_Kentou.posCount = 0; }, "沈下量検討位置を設定してください。", ID_KENTOU},
        {"no spans", 3, [] { g_TateModel.spanCount = 0; }, "函体のスパン数を設定してください。", 0},
        {"self-weight section too narrow", 3,
         [] {
             g_Kihon.inputTateVal = 0;
             for (int p = 0; p < kSectionPages; ++p)
                 g_KeijyoYoko.page[0][p] = sectiontest::SampleSection(1, 0.3);
             g_KeijyoTate.innerWidth = g_KeijyoTate.innerHeight = 2;
             for (int p : {0, 3}) {
                 g_KeijyoYoko.page[0][p].wallThickness = 0.3;
                 g_KeijyoYoko.page[0][p].footingWidth = p == 0 ? 3.0 : 1.0;
             }
             g_KeijyoTate.innerWidth = 2;
         },
         "1 スパン目の 1 ブロックの自重算出 断面に対して", ID_KEIJYO_YOKO},
        {"box without inner width", 3,
         [=] {
             sectionsChecked();
             g_KeijyoTate.innerWidth = 0;
         },
         "内空幅を設定してください。", ID_KEIJYO_TATE},
        {"two-cell box without second width", 3,
         [=] {
             sectionsChecked();
             g_Kihon.culvertType = 2;
             g_KeijyoTate.innerWidth2 = 0;
         },
         "２連目内空幅を設定してください。", ID_KEIJYO_TATE},
        {"box without inner height", 3,
         [=] {
             sectionsChecked();
             g_KeijyoTate.innerHeight = 0;
         },
         "内空高を設定してください。", ID_KEIJYO_TATE},
        {"concrete pipe without outer diameter", 3,
         [=] {
             sectionsChecked();
             g_Kihon.culvertType = 3;
             g_KeijyoTate.outerDiameter = 0;
         },
         "外径を設定してください。", ID_KEIJYO_TATE},
        {"steel pipe without inner diameter", 3,
         [=] {
             sectionsChecked();
             g_Kihon.culvertType = 4;
             g_KeijyoTate.innerDiameter = 0;
         },
         "内径を設定してください。", ID_KEIJYO_TATE},
        {"culvert end not a check position", 3, [] { g_Kentou.position[2] = 15; },
         "函体の始点と終点を必ず検討位置として設定してください。", ID_KENTOU},
        {"span without subgrade reaction", 3, [] { g_TateVal.blockCount[1] = 0; }, "地盤反力係数を設定してください。\n\n[条件]-[縦方向データ自動作成] 画面から自動作成可能です。\nあるいは、[条件]-[基本条件] 画面から地盤反力係数を直接入力に設定します。", 0},
        {"camber beyond the culvert", 3,
         [] {
             g_Kihon.camber = 1;
             g_TateHeni.camberCount = 2;
             g_TateHeni.camberPos[1] = 16.5;
         },
         // (a stored position beyond the culvert lies outside the range its cell shows)
         "キャンバー量：位置［2］ の値 16.500 は範囲外です。\n\n0.000～16.000 の範囲で設定してください。", ID_TATE_HENI},
        {"pile beyond its span", 3,
         [] {
             g_Yaita.pileCount = 1;
             g_Yaita.normal.pileSpan[0] = 2;
             g_Yaita.normal.pilePos[0] = 8.5;
         },
         kPileBeyond, ID_YAITA},
        {"pile in a span that does not exist", 3,
         [] {
             g_Yaita.pileCount = 1;
             g_Yaita.normal.pileSpan[0] = 3;
         },
         kPileBeyond, ID_YAITA},
        {"earthquake pile beyond its span", 3,
         [] {
             g_Yaita.pileCount = 1;
             g_Yaita.normal.pileSpan[0] = g_Yaita.seismic.pileSpan[0] = 1;
             g_Yaita.seismic.pilePos[0] = 9;
         },
         "矢板バネ[地震時]の設定位置が各スパンの範囲外に設置されています。\n\n函体の各スパン内で矢板バネを設定してください。", ID_YAITA},
        {"point load beyond its span", 3,
         [] {
             g_TateLoad.listN[1].loadCount[1] = 1;
             g_TateLoad.listN[1].span[1].loadType[0] = 2;
             g_TateLoad.listN[1].span[1].loadValue[3][0] = 8.5;
         },
         "荷重データの設定：開始位置［常時 ケース 2 スパン 2 荷重 1］ の値 16.500 は範囲外です。\n\n8.000～16.000 の範囲で設定してください。",
         ID_TATE_LOAD},
        {"earthquake trapezoid ending beyond its span", 3,
         [] {
             g_TateLoad.listE[2].loadCount[0] = 1;
             g_TateLoad.listE[2].span[0].loadType[0] = 4;
             g_TateLoad.listE[2].span[0].loadValue[3][0] = 1;
             g_TateLoad.listE[2].span[0].loadValue[4][0] = 8.2;
         },
         "荷重データの設定：終了位置［地震時 ケース 3 スパン 1 荷重 1］ の値 8.200 は範囲外です。\n\n0.000～8.000 の範囲で設定してください。",
         ID_TATE_LOAD},
        {"no combination to calculate", 1, [] { g_TateLoad.caseModeN[0] = 0; },
         "組合せケースの設定画面から、計算する組合せを１つ以上設定してください。", ID_CONBINE},
    };
}

} // namespace

TEST_F(CalcTest, SampleProjectPassesEveryCheck)
{
    for (int kind : {1, 2, 3}) {
        samples::CompleteProject();
        EXPECT_EQ(PrepareCalc(kind, host), 1) << kind;
    }
    EXPECT_TRUE(messages.Messages().empty()) << messages.Last().text;
    EXPECT_TRUE(host.posted.empty());
}

// A circular steel pipe has no base slab: its Eom base slab 0 passes the section checks and the
// whole calculation runs with it, the ground taken from the foundation level down.
TEST_F(CalcTest, CircularPipeWithoutBaseSlabCalculates)
{
    g_Kihon.culvertType = 4;
    g_Kihon.inputTateVal = 0;
    g_Soil.eTate[0] = g_Soil.eTate[1] = 5000;
    g_Soil.depthTate = 6;
    g_KeijyoTate.outerDiameter = 1.2;
    g_KeijyoTate.innerDiameter = 1.1;
    for (int p = 0; p < kSectionPages; ++p) {
        SectionPage& page = g_KeijyoYoko.page[0][p];
        page = SectionPage{};
        page.typeCode = 3;
        page.footingWidth = 1.2;
        page.autoCalc = p == 0 ? 0 : 1;
    }
    ASSERT_EQ(g_KeijyoYoko.page[0][1].bottomThickness, 0.0);
    EXPECT_FALSE(section::CheckSections(g_KeijyoYoko, 1, g_Kihon.culvertType));

    RunCalcCommand(1, host);
    EXPECT_TRUE(messages.Messages().empty()) << messages.Last().text;
    EXPECT_EQ(theApp.m_tateState, 1);
    double thick[kMaxSoilLayers] = {};
    int next = 0;
    const int first = theApp.GetLayerThicknesses(thick, g_Soil, g_Soil.depthTate, &next, 0.0);
    const double eom = ConvertedModulus(next - first, 1.2, 4.0, thick, g_Soil.eTate + first);
    EXPECT_GT(eom, 0.0);
    EXPECT_DOUBLE_EQ(g_TateValResult.eom[0][0], eom);
    EXPECT_GT(g_TateValResult.normal[0][0].kv, 0.0);
    EXPECT_TRUE(std::isfinite(g_TateValResult.normal[0][0].kv));
    EXPECT_GT(std::abs(g_TateResultN[0].span[0].moment[0]) + std::abs(g_TateResultN[0].span[0].moment[1]), 0.0);
}

TEST_F(CalcTest, EachCheckTellsWhatIsMissingAndOpensItsInput)
{
    for (const CheckCase& c : CheckCases()) {
        SCOPED_TRACE(c.name);
        samples::CompleteProject();
        c.edit();
        messages.Clear();
        host = FakeHost{};
        SetStates(1);
        theApp.m_cmdFlags[0] = 1;
        PutWorkFile("TateOut1N.dat");
        EXPECT_EQ(PrepareCalc(c.kind, host), 0);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().text.substr(0, c.text.size()), c.text);
        EXPECT_EQ(messages.Last().buttons, msg::Buttons::Ok);
        EXPECT_EQ(host.posted, c.posted ? std::vector<int>{c.posted} : std::vector<int>{});
        // A refused calculation leaves the old results, files and flags as they were.
        EXPECT_TRUE(HasWorkFile("TateOut1N.dat"));
        EXPECT_EQ(theApp.m_tateState, 1);
        EXPECT_EQ(theApp.m_cmdFlags[0], 1);
    }
}

// A stored value outside its range (an older or edited file) is named, with its value and range,
// before a check that compares it with other values would speak only of what follows from it.
TEST_F(CalcTest, AStoredValueOutOfRangeIsNamedBeforeTheChecksItUpsets)
{
    struct Case {
        const char* name;
        int kind;
        std::function<void()> edit;
        std::string named; // the field and its row, the value and the range
        int posted;
    };
    const auto zero = [](const std::string& place) {
        return place + " の値 0.000 は範囲外です。\n\n0.001～99.999 の範囲で設定してください。";
    };
    // The blocks' sections taken from complete sections, all but the footing of `page`.
    const auto footingless = [](int page) {
        return [page] {
            g_Kihon.inputTateVal = 0;
            for (int p = 0; p < kSectionPages; ++p)
                g_KeijyoYoko.page[0][p] = sectiontest::SampleSection(1, 0.3);
            g_KeijyoTate.innerWidth = g_KeijyoTate.innerHeight = 2;
            g_KeijyoYoko.page[0][page].footingWidth = 0;
        };
    };
    // Without it: a load beyond its span, a culvert end that is no check position, an unusable
    // section or one narrower than its top slab.
    const Case cases[] = {
        {"first span of length 0", 1, [] { g_TateModel.spanLength[0] = 0; }, zero("縦方向スパン設定：スパン長［1］"),
         ID_KEIJYO_POINT},
        {"second span of length 0", 3, [] { g_TateModel.spanLength[1] = 0; }, zero("縦方向スパン設定：スパン長［2］"),
         ID_KEIJYO_POINT},
        {"second span of length 0, the old end a check position", 3,
         [] {
             g_TateModel.spanLength[1] = 0;
             g_Kentou.posCount = 2;
             g_Kentou.position[1] = 16;
         },
         zero("縦方向スパン設定：スパン長［2］"), ID_KEIJYO_POINT},
        {"footing width 0 on the stiffness page", 3, footingless(0), zero("函体断面定義：基礎幅［剛性評価 断面 1］"),
         ID_KEIJYO_YOKO},
        {"footing width 0 on the self-weight page", 3, footingless(3), zero("函体断面定義：基礎幅［自重算出 断面 1］"),
         ID_KEIJYO_YOKO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        samples::CompleteProject();
        c.edit();
        messages.Clear();
        host = FakeHost{};
        EXPECT_EQ(PrepareCalc(c.kind, host), 0);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().text, c.named);
        EXPECT_EQ(host.posted, std::vector<int>{c.posted});
    }
}

TEST_F(CalcTest, MissingLoadWidthAsksBeforeSkippingTheImmediateSettlement)
{
    g_Load.widthB = 0;
    messages.QueueAnswer(msg::Answer::No);
    EXPECT_EQ(PrepareCalc(2, host), 0);
    EXPECT_EQ(messages.Last().buttons, msg::Buttons::YesNo);
    EXPECT_EQ(messages.Last().icon, msg::Icon::Question);
    EXPECT_EQ(messages.Last().text.rfind("即時沈下用荷重データが設定されていないため", 0), 0u);
    EXPECT_EQ(host.posted, std::vector<int>{ID_LOAD});

    host = FakeHost{};
    messages.QueueAnswer(msg::Answer::Yes);
    RunCalcCommand(2, host);
    EXPECT_EQ(theApp.m_jibanState, 1);
    EXPECT_GT(g_TotalChinka.total[1], 0.0); // the consolidation settlement is still computed
    EXPECT_EQ(g_SokujiChinkaResult.E0, 0.0);
}

TEST_F(CalcTest, LongitudinalWithoutCheckPositionsOffersTheCulvertEnds)
{
    g_Kentou.posCount = 0;
    g_Morido.offset = -2.0;
    messages.QueueAnswer(msg::Answer::No);
    EXPECT_EQ(PrepareCalc(3, host), 0);
    EXPECT_EQ(host.posted, std::vector<int>{ID_KENTOU});
    EXPECT_EQ(g_Kentou.posCount, 0);

    host = FakeHost{};
    messages.QueueAnswer(msg::Answer::Yes);
    EXPECT_EQ(PrepareCalc(3, host), 1);
    EXPECT_EQ(g_Kentou.posCount, 2);
    EXPECT_EQ(g_Kentou.position[0], 2.0);
    EXPECT_EQ(g_Kentou.position[1], 18.0);
    EXPECT_STREQ(g_Kentou.posName[0], text::Cp932("函体始点").c_str());
    EXPECT_STREQ(g_Kentou.posName[1], text::Cp932("函体終点").c_str());
    EXPECT_EQ(g_Kentou.chinka[0], 0.0);
    EXPECT_TRUE(host.modified);
}

TEST_F(CalcTest, PassedChecksRemoveTheOldWorkFilesAndClearTheFlags)
{
    for (const char* name : CalcWorkFileNames())
        PutWorkFile(name);
    PutWorkFile("TateOut4N.dat"); // not one of ours
    theApp.m_cmdFlags[3] = 1;
    EXPECT_EQ(PrepareCalc(2, host), 1);
    for (const char* name : CalcWorkFileNames())
        EXPECT_FALSE(HasWorkFile(name)) << name;
    EXPECT_TRUE(HasWorkFile("TateOut4N.dat"));
    EXPECT_EQ(theApp.m_cmdFlags[3], 0);
    EXPECT_EQ(CalcWorkFileNames().size(), 26u);
}

// A shared curve library cut short is named and no calculation runs with it; the results of the
// last calculation stay until one can run.
TEST_F(CalcTest, ACutSharedCurveLibraryRefusesTheCalculation)
{
    samples::CompleteProject();
    theApp.m_curveMode = 1;
    PutWorkFile("TateOut1N.dat");
    const std::string library = MakeProgramFilePath("elogp_In_SI.dat");
    ASSERT_TRUE(testsupport::WriteFile(library, " 1\r\n 1\r\n 1 1 clay\r\n            10.000000        1.5"));
    EXPECT_EQ(PrepareCalc(2, host), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("線図データファイル（共通データ）が途中で終わっています。\n" + library + "\n", 0), 0u)
        << messages.Messages()[0].text;
    EXPECT_TRUE(HasWorkFile("TateOut1N.dat"));
    ASSERT_TRUE(testsupport::WriteFile(library, " 1\r\n 1\r\n 1 1 clay\r\n            10.000000        1.500000\r\n"));
    EXPECT_TRUE(theApp.LoadCurveLibrary());
    EXPECT_EQ(messages.Messages().size(), 1u);
    theApp.m_curveMode = 2;
}

TEST_F(CalcTest, StatesFollowTheKindOfTheLastCalculation)
{
    // The longitudinal analysis alone reads the ground displacement as it is: the ground's state,
    // calculated or not, stays.
    struct Row {
        int kind;
        int before;
        int kihon, jiban, tate;
    };
    for (const Row& r : {Row{1, 2, 1, 1, 1}, Row{2, 2, 1, 1, 0}, Row{3, 2, 1, 2, 1}, Row{3, 0, 1, 0, 1}}) {
        SetStates(r.before);
        SetCalcStates(r.kind);
        EXPECT_EQ(theApp.m_kihonState, r.kihon) << r.kind;
        EXPECT_EQ(theApp.m_jibanState, r.jiban) << r.kind;
        EXPECT_EQ(theApp.m_tateState, r.tate) << r.kind;
    }
    g_Kihon.culvertType = 0;
    g_Kihon.inputChinka = g_Kihon.inputSokuji = g_Kihon.inputSokuhou = 1; // nothing to compute
    SetCalcStates(1);
    EXPECT_EQ(theApp.m_kihonState, 0);
    EXPECT_EQ(theApp.m_jibanState, 0);
}

TEST_F(CalcTest, FailedCombinationsAreNamedTogether)
{
    EXPECT_EQ(FailedCombinationText(), "");
    g_TateCaseStatus[0][1][0] = 3;
    g_TateCaseStatus[1][2][1] = kTateMergeFailed;
    EXPECT_EQ(FailedCombinationText(), "組合せケース 2 常時\n組合せケース 3 地震時（キャンバー考慮）\n");
    // A work file's failure follows the cases it stopped, once.
    g_TateCaseStatus[0][0][0] = g_TateCaseStatus[1][0][0] = kTateWorkFileFailed;
    g_TateCaseFailure[0][0][0] = g_TateCaseFailure[1][0][0] = "/w/TateIn1N.dat に書き込めません。";
    EXPECT_EQ(FailedCombinationText(), "組合せケース 1 常時\n組合せケース 1 地震時\n  /w/TateIn1N.dat に書き込めません。\n"
                                       "組合せケース 2 常時\n組合せケース 3 地震時（キャンバー考慮）\n");
}

namespace {

// A window that notes the cursor while it is painted.
class CursorWatch : public QWidget {
public:
    Qt::CursorShape painted = Qt::ArrowCursor;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        const QCursor* c = QApplication::overrideCursor();
        painted = c ? c->shape() : Qt::ArrowCursor;
    }
};

struct WindowHost : FakeHost {
    QWidget* window = nullptr;
    QWidget* Window() override { return window; }
};

} // namespace

TEST_F(CalcTest, ResultsOfAnEarlierRunAreClearedBeforeTheEngineRuns)
{
    g_TateResultN[0].span[0].axial[0] = 123.0; // as left by an earlier longitudinal run
    FakeHost h;
    RunCalcCommand(2, h);
    EXPECT_EQ(g_TateResultN[0].span[0].axial[0], 0.0);
    EXPECT_GT(g_TotalChinka.total[1], 0.0);
}

// The inner water of the automatic loads is the loads' record (the report's water weights): only
// the automatic loads write it, so no calculation may take it away.
TEST_F(CalcTest, EveryCalculationKeepsTheInnerWaterOfTheAutomaticLoads)
{
    // As the automatic loads leave them for a cell 2 m wide with haunches of 0.15 m.
    for (TateWaterData* water : {&g_TateWaterN, &g_TateWaterE})
        for (int i = 0; i < 2; ++i)
            for (int b = 0; b < 2; ++b) {
                water->flag[i][b] = 1;
                water->grossArea[i][b] = water == &g_TateWaterN ? 1.0 : 2.4;
                water->deductArea[i][b] = 0.0225;
            }
    const TateWaterData normal = g_TateWaterN, seismic = g_TateWaterE;
    for (int kind : {1, 2, 3}) {
        g_TotalChinka.total[1] = 0.0;
        FakeHost h;
        RunCalcCommand(kind, h);
        EXPECT_TRUE(messages.Messages().empty()) << kind;
        EXPECT_EQ(std::memcmp(&g_TateWaterN, &normal, sizeof normal), 0) << kind;
        EXPECT_EQ(std::memcmp(&g_TateWaterE, &seismic, sizeof seismic), 0) << kind;
    }
    EXPECT_EQ(theApp.m_tateState, 1);
    theApp.ResetInputRecords(); // a new project has none
    EXPECT_EQ(g_TateWaterN.flag[0][0], 0);
    EXPECT_EQ(g_TateWaterE.grossArea[0][0], 0.0);
}

TEST_F(CalcTest, CalculationRunsUnderTheWaitCursorAndSetsTheStates)
{
    CursorWatch watch;
    watch.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&watch));
    watch.paints = 0;
    WindowHost h;
    h.window = &watch;
    theApp.m_cmdFlags[CommandFlagIndex(ID_CALC_JIBAN)] = 1;
    theApp.m_cmdFlags[CommandFlagIndex(ID_KIHON)] = 1;
    RunCalcCommand(2, h);
    EXPECT_GT(watch.paints, 0);
    EXPECT_EQ(watch.painted, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(theApp.m_jibanState, 1);
    EXPECT_EQ(theApp.m_tateState, 0);
    EXPECT_EQ(theApp.m_cmdFlags[CommandFlagIndex(ID_CALC_JIBAN)], 0);
    EXPECT_EQ(theApp.m_cmdFlags[CommandFlagIndex(ID_KIHON)], 0);
    EXPECT_GT(g_TotalChinka.total[1], 0.0);
    EXPECT_FALSE(h.modified); // a calculation is no change of the project
    EXPECT_TRUE(messages.Messages().empty());
}

namespace {

// The earth loads of 盛土荷重追加 (case 2) and the stress-check sections of 断面連動, made on the
// sample project's box.
void MadeInputProject(int alphaMode = embload::kAlphaFromRatio)
{
    samples::CompleteProject();
    g_KeijyoTate.innerWidth = 2.0;
    g_KeijyoTate.innerHeight = 2.0;
    for (SectionPage& page : g_KeijyoYoko.page[0])
        page = sectiontest::SampleSection(1, 0.5);
    MoridoData chosen = g_Morido;
    chosen.layer[0].chinkaFlag = 1;
    g_TateLoad.listN[1] = embload::MakeEmbankmentLoads(chosen, alphaMode, g_TateModel, g_KeijyoTate, g_KeijyoYoko).list;
    g_MadeChoice.tab[1] = {true, 1u, alphaMode, g_TateLoad.listN[1]}; // as 盛土荷重追加 keeps it
    g_TateLoad.includeN[0][1] = 1;
    ASSERT_TRUE(kukei::FillFromSections(g_Kukei, 2, g_KeijyoTate, g_KeijyoYoko, g_Kihon.culvertType).empty());
    g_MadeChoice.sections = g_Kukei; // as 断面連動 keeps it
    for (KukeiSection& c : g_Kukei.section)
        for (KukeiBar* b : {&c.barTop1, &c.barBottom1})
            *b = {b->diameter, 5, 50};
}

} // namespace

// Input a helper made is named before a calculation, and its tree mark asks for a review, once what
// it was made from has changed; a Yes opens it to be made again, a No calculates with it as it
// stands. Its values are never changed by the program.
TEST_F(CalcTest, InputMadeFromChangedDataIsNamedBeforeTheCalculation)
{
    const struct {
        const char* name;
        std::function<void()> change;
        bool loads, sections;
    } cases[] = {
        {"nothing changed", [] {}, false, false},
        {"the box widened", [] { g_KeijyoTate.innerWidth = 2.5; }, true, true},
        {"thicker walls", [] { for (SectionPage& p : g_KeijyoYoko.page[0]) p.wallThickness += 0.1; }, true, true},
        {"a heavier embankment", [] { g_Morido.layer[0].unitWeight = 20; }, true, false},
        {"a higher embankment", [] { g_Morido.layer[0].y[1] = g_Morido.layer[0].y[2] = 4; }, true, false},
        {"a load of the user's beside them",
         [] {
             TateLoadSpan& s = g_TateLoad.listN[1].span[0];
             const int j = g_TateLoad.listN[1].loadCount[0]++;
             s.loadType[j] = 2;
             s.loadValue[1][j] = 10.0;
             s.loadValue[3][j] = 2.0;
         },
         false, false},
        {"sections typed, not made", [] {
             g_MadeChoice.sections = KukeiData{};
             g_KeijyoTate.innerWidth = 2.5;
         },
         true, false},
        {"loads made with α 1.0", [] { MadeInputProject(embload::kAlphaOne); }, false, false},
        // (a load typed over is the user's: never called stale)
        {"loads made, then one edited by hand",
         [] { g_TateLoad.listN[1].span[0].loadValue[5][0] += 1.0; }, false, false},
        {"loads made, one edited by hand, the box widened",
         [] {
             g_TateLoad.listN[1].span[0].loadValue[5][0] += 1.0;
             g_KeijyoTate.innerWidth = 2.5;
         },
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MadeInputProject();
        c.change();
        EXPECT_EQ(IsMadeInputStale(ID_TATE_LOAD), c.loads);
        EXPECT_EQ(IsMadeInputStale(ID_KUKEI), c.sections);
        const std::vector<StaleInput> stale = FindStaleMadeInput();
        const bool asks = c.loads || c.sections;
        ASSERT_EQ(stale.size(), std::size_t(c.loads) + std::size_t(c.sections));
        const TateLoadData loads = g_TateLoad;
        const KukeiData sections = g_Kukei;
        for (const msg::Answer answer : {msg::Answer::Cancel, msg::Answer::Yes, msg::Answer::No}) {
            messages.Clear();
            host = FakeHost{};
            if (asks)
                messages.QueueAnswer(answer);
            const int goes = PrepareCalc(1, host);
            EXPECT_EQ(goes, !asks || answer == msg::Answer::No);
            if (!asks) {
                EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;
                break;
            }
            ASSERT_EQ(messages.Count(), 1u);
            const std::string& text = messages.Last().text;
            EXPECT_EQ(messages.Last().buttons, msg::Buttons::YesNoCancel);
            EXPECT_EQ(text.find("荷重データの設定［常時 ケース 2］") != std::string::npos, c.loads) << text;
            EXPECT_EQ(text.find("応力度照査用矩形断面［スパン 1、2］") != std::string::npos, c.sections) << text;
            EXPECT_EQ(host.posted, answer == msg::Answer::Yes ? std::vector<int>{c.loads ? ID_TATE_LOAD : ID_KUKEI}
                                                               : std::vector<int>{});
            EXPECT_EQ(std::memcmp(&loads, &g_TateLoad, sizeof loads), 0) << "the loads as the user left them";
            EXPECT_EQ(std::memcmp(&sections, &g_Kukei, sizeof sections), 0);
        }
    }
}

// A span stored without length is refused naming the window where spans are set, one the user can
// open, and OK there takes the correction: 函軸方向定義 where the spans follow the axis (it takes
// them from the axis again, unchanged), 縦方向スパン設定 where they are set by hand.
TEST_F(CalcTest, AStoredSpanWithoutLengthLeadsToTheWindowThatMendsIt)
{
    struct Case {
        bool followAxis;
        const char* window;
        int command;
    };
    for (const Case& c : {Case{true, "函軸方向定義", ID_KEIJYO_TATE}, Case{false, "縦方向スパン設定", ID_KEIJYO_POINT}}) {
        SCOPED_TRACE(c.window);
        const std::vector<matrix::Project> projects = matrix::Projects();
        const auto p = std::find_if(projects.begin(), projects.end(), [](const matrix::Project& q) { return q.spans >= 3 && q.spans <= 5; });
        ASSERT_NE(p, projects.end());
        matrix::Build(*p);
        for (CurveData& curve : g_LogCv) // (the generator's lie outside their dialog's range)
            curve = CurveData{};
        g_Kihon.inputTateVal = c.followAxis ? 0 : 1;
        ASSERT_FALSE(FindStoredRangeFault(1)) << FindStoredRangeFault(1)->message;
        const double length = g_TateModel.spanLength[1];
        g_TateModel.spanLength[1] = 0.0;
        const auto fault = FindStoredRangeFault(1);
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->message.rfind(std::string(c.window) + "：スパン長", 0), 0u) << fault->message;
        EXPECT_EQ(fault->command, c.command);
        EXPECT_TRUE(IsCommandEnabled(c.command));
        TheSpanFollowUps().afterAxis = AfterAxisChange;
        TheSpanFollowUps().afterSpanSetting = AfterSpanSettingChange;
        TheInputDialogs().keijyoTate = OkDialog<KeijyoTateData>([](KeijyoTateData&) {});
        TheInputDialogs().keijyoPoint = OkDialog<TateModelData>([length](TateModelData& m) { m.spanLength[1] = length; });
        FakeHost host;
        RunInputCommand(c.command, host);
        const auto after = FindStoredRangeFault(1);
        EXPECT_FALSE(after && after->message.find("スパン長") != std::string::npos) << after->message;
        EXPECT_DOUBLE_EQ(g_TateModel.spanLength[1], length);
    }
}

namespace {

template <typename T>
bool AllFinite(const T& values)
{
    return std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
}

// What the ground calculation computed is defined: finite, and every clay layer that settled was
// read off its curves at a positive overburden and pressure (log P, √(Po(Po+ΔP))).
std::string UndefinedGroundValue()
{
    if (!AllFinite(g_Kentou.sokujiChinka) || !AllFinite(g_Kentou.chinka) || !AllFinite(g_Kentou.sokuhouHeni) ||
        !std::isfinite(g_SokujiChinkaResult.E0))
        return "a displacement or E0 not finite";
    // The immediate settlement and the lateral displacement divide by the modulus converted over
    // the layers under the foundation level.
    if (g_Load.widthB > 0.0 && (g_Kihon.inputSokuji == 0 || g_Kihon.inputSokuhou == 0) &&
        !(g_SokujiChinkaResult.E0 > 0.0))
        return text::FormatC("an immediate settlement computed over no layer (E0 %.3f)", g_SokujiChinkaResult.E0);
    const int positions = std::min<int>(g_Kentou.posCount, kMaxKentouPositions);
    // Down to a clay layer that settles, each layer above it adds a weight to its overburden.
    std::string weightless;
    for (int k = 0; k < std::clamp<int>(g_ChinkaResult.count, 0, kMaxSubLayers); ++k) {
        const ChinkaSubLayerBlock& b = g_ChinkaResult.blocks[k];
        if (!AllFinite(b.P0) || !AllFinite(b.P) || !AllFinite(b.mv) || !AllFinite(b.S))
            return text::FormatC("sub-layer %d not finite", k + 1);
        const double thick = g_ChinkaResult.thick[k];
        if (thick > 0.0 && !(g_ChinkaResult.gamma[k] > 0.0) && weightless.empty())
            weightless = text::FormatC("sub-layer %d of weight %.2f", k + 1, g_ChinkaResult.gamma[k]);
        const int j = SubLayerSoilIndex(g_Soil, g_ChinkaResult, k);
        if (g_Soil.soilKind[j] != 2 || g_Soil.chinkaMethod[j] == 0)
            continue;
        for (int s = 0; s < positions; ++s) {
            // A layer of no thickness has no pressure to read a curve at.
            if (!(thick > 0.0) && (b.P[s] != 0.0 || b.mv[s] != 0.0))
                return text::FormatC("clay sub-layer %d of thickness %.3f read at P %.3f", k + 1, thick, b.P[s]);
            if (thick > 0.0 && (!(b.P0[s] > 0.0) || !(b.P[s] > 0.0)))
                return text::FormatC("clay sub-layer %d read at Po %.3f, P %.3f", k + 1, b.P0[s], b.P[s]);
        }
        if (thick > 0.0 && !weightless.empty())
            return "a settling clay under " + weightless;
    }
    for (int g = 0; g <= kMaxTimeGroups; ++g) {
        const ChinkaTimeCurve& c = g < kMaxTimeGroups ? g_ChinkaTimeResult.curves[g] : g_ChinkaTimeResult.total;
        for (int s = 0; s < positions; ++s)
            if (!AllFinite(c.days[s]) || !AllFinite(c.settle[s]) || !std::isfinite(c.Heq[s]))
                return "a consolidation time not finite";
    }
    for (const TateResultData* results : {g_TateResultN, g_TateResultE})
        for (int c = 0; c < kLoadCombinations; ++c)
            for (const TateSpanResult& s : results[c].span)
                if (!AllFinite(s.moment) || !AllFinite(s.shear) || !AllFinite(s.axial) || !AllFinite(s.sigmaS))
                    return "a longitudinal result not finite";
    return "";
}

// The complete project with its first layer at the foundation level (depth 0, as the first layer
// of a project is) and the clay from there to 6 m, all of it under water.
void ClayFromTheFoundationUnderWater()
{
    samples::CompleteProject();
    g_Soil.depth[0] = 0.0;
    g_Soil.foundationDepth = 0.0;
    g_Soil.waterDepth = 0.0;
}

} // namespace

// Each input a formula of the ground or the longitudinal calculation divides by, takes the
// logarithm or the root of, or sums into an overburden, set at its domain's edge: the checks
// before the calculation refuse it naming the field, or what is computed stays defined.
TEST_F(CalcTest, InputsAtTheirDomainEdgesAreRefusedByNameOrComputedDefined)
{
    struct Field {
        const char* name;
        std::function<double&()> at;
        std::vector<double> edges;
        const char* named; // what a refusal names
    };
    const std::vector<double> zeroAndBelow = {0.0, -0.001, -5.0};
    const std::vector<Field> fields = {
        {"clay saturated weight",
         []() -> double& { return g_Soil.unitWeightSat[1]; },
         {9.8, 9.79, 8.0, 0.0, -1.0},
         "飽和単重［2 層目］"},
        {"sand saturated weight",
         []() -> double& { return g_Soil.unitWeightSat[0]; },
         {9.8, 5.0, 0.0},
         "飽和単重［1 層目］"},
        {"water's unit weight",
         []() -> double& { return g_Kihon.unitWeightWater; },
         {19.0, 20.0, 0.0, -1.0},
         "単位体積重量"},
        {"clay wet weight", []() -> double& { return g_Soil.unitWeightWet[1]; }, zeroAndBelow, "湿潤単重［2 層目］"},
        {"top layer's depth", []() -> double& { return g_Soil.depth[0]; }, zeroAndBelow, "1 層目"},
        {"clay's depth (thickness 0)", []() -> double& { return g_Soil.depth[1]; }, {1.0, 0.5, 0.0}, "2 層目"},
        {"water table", []() -> double& { return g_Soil.waterDepth; }, zeroAndBelow, "地下水位"},
        {"consolidation depth",
         []() -> double& { return g_Soil.depthChinka; },
         {1.0, 0.0, -1.0},
         "圧密沈下用 影響深さ"},
        {"immediate depth",
         []() -> double& { return g_Soil.depthSokuji; },
         {1.0, 0.5, 0.0, -1.0},
         "即時沈下用 影響深さ"},
        {"foundation level", []() -> double& { return g_Soil.foundationDepth; }, {6.0, 7.0}, "即時沈下用 影響深さ"},
        {"preconsolidation", []() -> double& { return g_Soil.qo[1]; }, {-0.001, -100.0, 5000.0}, "圧密先行荷重"},
        {"curve pressure", []() -> double& { return g_LogMv[0].curveP[0]; }, zeroAndBelow, "logMv-logP"},
        {"curve mv", []() -> double& { return g_LogMv[0].curveValue[0]; }, zeroAndBelow, "logMv-logP"},
        {"modulus", []() -> double& { return g_Soil.eSokuji[1]; }, zeroAndBelow, "変形係数"},
        {"curve cv", []() -> double& { return g_LogCv[0].curveValue[1]; }, zeroAndBelow, "logCv-logP"},
        {"cv curve pressure", []() -> double& { return g_LogCv[0].curveP[1]; }, {10.0, 0.0, -5.0}, "logCv-logP"},
        {"loading period", []() -> double& { return g_Morido.loadDays; }, {-0.001, -5.0}, "載荷期間"},
        {"loading width B", []() -> double& { return g_Load.widthB; }, {-0.001, -5.0}, "載荷幅"},
        {"loading depth L", []() -> double& { return g_Load.depthL; }, zeroAndBelow, "載荷奥行き Ｌ"},
        {"loading depth 2b", []() -> double& { return g_Load.depth2b; }, zeroAndBelow, "載荷奥行き 2ｂ"},
        {"embankment weight", []() -> double& { return g_Morido.layer[0].unitWeight; }, zeroAndBelow, "単位重量"},
        {"soil's Poisson ratio", []() -> double& { return g_Kihon.poissonSoil; }, {0.5, 0.0, -1.0}, "ポアソン比"},
        {"span length", []() -> double& { return g_TateModel.spanLength[0]; }, zeroAndBelow, "スパン長［1］"},
        {"block length", []() -> double& { return g_KeijyoTate.blockLength[0][0]; }, zeroAndBelow, "ブロック長"},
        {"vertical subgrade", []() -> double& { return g_TateVal.normal[0].vertical[0]; }, zeroAndBelow,
         "地盤反力係数"},
        {"axial subgrade", []() -> double& { return g_TateVal.normal[0].axial[0]; }, zeroAndBelow, "地盤反力係数"},
        {"joint's axial spring", []() -> double& { return g_Tugite.spring[0][0]; }, zeroAndBelow, "バネ定数"},
        {"joint's bending spring", []() -> double& { return g_Tugite.spring[2][0]; }, zeroAndBelow, "バネ定数"},
        {"concrete's Young modulus", []() -> double& { return g_Kihon.youngConcrete; }, zeroAndBelow, "弾性係数"},
    };
    const auto project = [] {
        samples::CompleteProject();
        g_Soil.waterDepth = 0.0; // both layers submerged: the saturated weights count
        // The consolidation time too, over a loading period, from a curve of two points.
        g_Morido.timeCalc = 1;
        g_Morido.loadDays = 30;
        g_LogCv[0] = g_LogMv[0];
        g_LogCv[0].curveValue[0] = 0.1;
        g_LogCv[0].curveP[1] = 100;
        g_LogCv[0].curveValue[1] = 0.05;
        g_Soil.logCvNo[1] = 1;
        g_Soil.drainage[1] = 1;
    };
    // (the fixture computes every part: the time too)
    project();
    messages.SetFallback(msg::Answer::Yes);
    RunCalcCommand(1, host);
    ASSERT_EQ(theApp.m_jibanState, 1);
    ASSERT_GT(g_ChinkaTimeResult.groupCount, 0);
    ASSERT_GT(g_ChinkaTimeResult.total.days[1][kDegreeSteps - 2], 0.0);
    for (const Field& f : fields)
        for (const double edge : f.edges) {
            SCOPED_TRACE(testing::Message() << f.name << " " << edge);
            project();
            f.at() = edge;
            messages.Clear();
            messages.SetFallback(msg::Answer::Yes);
            host = FakeHost{};
            theApp.m_jibanState = theApp.m_tateState = 0;
            RunCalcCommand(1, host);
            const bool refused = theApp.m_jibanState == 0 && theApp.m_tateState == 0;
            if (refused) {
                ASSERT_FALSE(messages.Messages().empty());
                EXPECT_NE(messages.Last().text.find(f.named), std::string::npos) << messages.Last().text;
                continue;
            }
            EXPECT_EQ(UndefinedGroundValue(), "");
        }
}

TEST_F(CalcTest, ASubmergedWeightBelowWatersIsRefusedNamingTheLayerAndNeverComputed)
{
    for (const auto& [name, edit] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"clay's saturated weight 8", [] { g_Soil.unitWeightSat[1] = 8.0; }},
             {"water 20", [] { g_Kihon.unitWeightWater = 20.0; }},
         }) {
        SCOPED_TRACE(name);
        ClayFromTheFoundationUnderWater();
        edit();
        messages.Clear();
        host = FakeHost{};
        RunCalcCommand(1, host);
        EXPECT_EQ(theApp.m_jibanState, 0);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().icon, msg::Icon::Warning);
        const std::string& text = messages.Last().text;
        EXPECT_EQ(text.rfind("地層データ：飽和単重［2 層目］ の値 ", 0), 0u) << text;
        // the overburden it would have taken is named, never printed as computed
        EXPECT_NE(text.find("2 層目 の有効土被り圧 Ｐo が -"), std::string::npos) << text;
        EXPECT_EQ(host.posted, std::vector<int>{ID_SOIL});
        EXPECT_EQ(g_ChinkaResult.count, 0);
    }
    // Water exactly as heavy as the soil leaves it weightless: refused as well.
    samples::CompleteProject();
    g_Soil.waterDepth = 0.0;
    g_Kihon.unitWeightWater = 19.0;
    messages.Clear();
    EXPECT_EQ(PrepareCalc(2, host), 0);
    EXPECT_NE(messages.Last().text.find("飽和単重［1 層目］ の値 19.00 は 水の単位体積重量 19.00 以下です。"),
              std::string::npos)
        << messages.Last().text;
}

// Results computed from such input (saved by an earlier version, which calculated it) do not
// stand: the report never prints the overburden of zero or below they were computed from.
TEST_F(CalcTest, ResultsComputedFromANegativeOverburdenDoNotStand)
{
    ClayFromTheFoundationUnderWater();
    g_Soil.unitWeightSat[1] = 8.0;
    CalcMain(1);
    SetCalcStates(1);
    ASSERT_EQ(theApp.m_jibanState, 1);
    ASSERT_LT(g_ChinkaResult.blocks[1].P0[0], 0.0); // what the earlier version computed (-5.4)
    EXPECT_TRUE(ExpireChangedResults());
    EXPECT_EQ(theApp.m_jibanState, 0);
    EXPECT_EQ(theApp.m_tateState, 0);
    // With a weight the ground can have, the same results stand.
    g_Soil.unitWeightSat[1] = 18.0;
    RunCalcCommand(1, host);
    ASSERT_EQ(theApp.m_jibanState, 1);
    EXPECT_FALSE(ExpireChangedResults());
    EXPECT_EQ(theApp.m_jibanState, 1);
}
