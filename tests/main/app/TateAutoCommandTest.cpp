#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "main/app/CommandDispatcher.h"
#include "main/app/InputCommands.h"
#include "main/app/TateAutoCommand.h"
#include "main/engine/SpanChange.h"
#include "main/engine/SpringConstants.h"
#include "main/engine/TateLoadAuto.h"
#include "main/engine/TateVal.h"
#include "main/model/CommandIds.h"
#include "main/model/CKd4Doc.h"
#include "main/model/DomainCodes.h"
#include "main/model/InputChangeRules.h"
#include "main/model/ResultRecords.h"
#include "tests/main/app/CommandTestSupport.h"
#include "tests/main/engine/SampleSections.h"

namespace {

constexpr const char* kSummary = "縦方向計算用データの自動作成処理を終了しました。";
constexpr const char* kLoadsLine = "\n[自重] [水重] [積雪荷重]を自動作成しました。";

SectionPage BoxPage()
{
    SectionPage p = sectiontest::SampleSection(1, 0.6);
    p.autoCalc = 1;
    return p;
}

// Two spans of a one-cell box (blocks of 4 m and 3 m), four soil layers, steel bellows joints.
void MakeSampleProject(int spans)
{
    g_Kihon.culvertType = 1;
    g_Kihon.jointType = 1;
    g_Tugite.jointType = 1;
    g_Kihon.snowDepth = 1.0;
    theApp.m_danmenCount = 1;
    for (int p = 0; p < kSectionPages; ++p)
        g_KeijyoYoko.page[0][p] = BoxPage();
    g_KeijyoYoko.page[0][1].footingWidth = 3.6;
    g_KeijyoTate = sectiontest::SampleAxis();
    KeijyoTateData& a = g_KeijyoTate;
    a.waterLevelNormal = 1.0;
    a.waterLevelSeismic = 1.5;
    a.spanCount = spans;
    g_TateModel.spanCount = spans;
    for (int s = 0; s < spans; ++s) {
        a.blockCount[s] = 2;
        a.blockLength[s][0] = 4.0;
        a.blockLength[s][1] = 3.0;
        g_TateModel.spanLength[s] = 7.0;
    }
    SoilData& soil = g_Soil;
    soil.layerCount = 4;
    const double depth[] = {0.0, 2.0, 5.0, 9.0}, e[] = {0.0, 3000.0, 6000.0, 9000.0};
    for (int i = 0; i < 4; ++i) {
        soil.depth[i] = depth[i];
        soil.eTate[i] = e[i];
    }
    soil.depthTate = 4.0;
    for (SteelBellowsInput& b : g_Tugite.bellows) {
        b.meanDiameter = 2.5;
        b.plateThickness = 0.004;
        b.convolutions = 3;
        b.pitch = 0.05;
        b.height = 0.06;
        b.effectiveLength = 0.3;
    }
}

template <class T>
bool Same(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The records the command writes, taken whole.
struct Written {
    std::unique_ptr<TateLoadData> load = std::make_unique<TateLoadData>(g_TateLoad);
    std::unique_ptr<TateValResult> valResult = std::make_unique<TateValResult>(g_TateValResult);
    TateOptionData option = g_TateOption;
    TateValData val = g_TateVal;
    TugiteData tugite = g_Tugite;
    KeijyoYokoData yoko = g_KeijyoYoko;
    TateWaterData waterN = g_TateWaterN, waterE = g_TateWaterE;

    void Restore() const
    {
        g_TateLoad = *load;
        g_TateValResult = *valResult;
        g_TateOption = option;
        g_TateVal = val;
        g_Tugite = tugite;
        g_KeijyoYoko = yoko;
        g_TateWaterN = waterN;
        g_TateWaterE = waterE;
    }
    bool SameAsRecords() const
    {
        return Same(*load, g_TateLoad) && Same(*valResult, g_TateValResult) && Same(option, g_TateOption)
            && Same(val, g_TateVal) && Same(tugite, g_Tugite) && Same(yoko, g_KeijyoYoko)
            && Same(waterN, g_TateWaterN) && Same(waterE, g_TateWaterE);
    }
};

class TateAutoCommandTest : public cmdtest::CommandTest {};

TEST_F(TateAutoCommandTest, CreatesWhatTheEngineRoutinesGiveAndMarksTheProject)
{
    MakeSampleProject(2);
    g_TateOption.kvSpanMode = 1;
    const Written before;
    MakeTateLoadAuto(g_Kihon, g_KeijyoTate, g_KeijyoYoko, g_TateLoad);
    AddBlockEndPoints(g_KeijyoTate, g_TateOption);
    CalcTateVal(g_Kihon, g_Soil, g_KeijyoTate, g_KeijyoYoko, g_TateVal, 1, g_TateValResult);
    CalcTugiteSpring(g_Tugite, 1, g_Kihon.unitSI);
    const Written byHand;
    ASSERT_GT(g_TateLoad.listN[0].loadCount[1], 0);
    ASSERT_NE(g_TateVal.blockCount[1], 0);
    ASSERT_NE(g_Tugite.spring[0][0], 0.0);
    EXPECT_EQ(g_TateOption.forcePoint[1][1], 4.0001);
    before.Restore();

    OnTateAuto(host);
    EXPECT_TRUE(byHand.SameAsRecords());
    EXPECT_TRUE(host.modified);
    EXPECT_TRUE(host.posted.empty());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, std::string(kSummary) + kLoadsLine + "\n[地盤反力係数]を自動作成しました。"
                                        + "\n[継手部バネ定数]を自動作成しました。");
}

// A unit weight changed in 基本条件 clears case 1 only where it changes a load 縦方向データ自動作成
// made: the water's without inner water, the snow's without snow keep the loads (and the report its
// load chapter); the concrete's, or the water's over inner water, clear them.
TEST_F(TateAutoCommandTest, AUnitWeightThatChangesNoMadeLoadKeepsThem)
{
    const struct {
        const char* name;
        std::function<void()> before; // the project as made
        std::function<void()> change;
        bool kept;
    } cases[] = {
        {"水 without inner water", [] { g_KeijyoTate.waterLevelNormal = g_KeijyoTate.waterLevelSeismic = 0.0; },
         [] { g_Kihon.unitWeightWater = 20.0; }, true},
        {"雪 without snow", [] { g_Kihon.snowDepth = 0.0; }, [] { g_Kihon.unitWeightSnow = 3.5; }, true},
        {"水 over inner water", [] {}, [] { g_Kihon.unitWeightWater = 20.0; }, false},
        {"鉄筋コンクリート", [] { g_KeijyoTate.waterLevelNormal = g_KeijyoTate.waterLevelSeismic = 0.0; },
         [] { g_Kihon.unitWeightRC = 25.0; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKd4Doc().OnNewDocument();
        MakeSampleProject(2);
        c.before();
        OnTateAuto(host);
        ASSERT_EQ(HasAutoCreatedLoads(), 1);
        const auto made = std::make_unique<TateLoadData>(g_TateLoad);
        const KihonData old = g_Kihon;
        c.change();
        ApplyKihonChange(old);
        EXPECT_EQ(HasAutoCreatedLoads(), c.kept ? 1 : 0);
        EXPECT_EQ(Same(made->listN[0], g_TateLoad.listN[0]), c.kept);
    }
}

// Missing input opens the command that sets it, and nothing is created.
TEST_F(TateAutoCommandTest, MissingInputOpensItsCommand)
{
    const struct {
        const char* what;
        void (*spoil)();
        int posted;
        const char* text; // null: the block-section check's own message
    } cases[] = {
        {"section", [] { g_KeijyoYoko.page[0][0].footingWidth = 0.0; }, ID_KEIJYO_YOKO, "函体断面定義を設定してください。"},
        {"soil", [] { g_Soil.layerCount = 0; }, ID_SOIL, "地層データを設定してください。"},
        {"block", [] { g_KeijyoTate.blockSection[1][1] = 3; }, ID_KEIJYO_TATE, nullptr},
        {"joint", [] { g_Tugite.bellows[1].meanDiameter = 0.0, g_Tugite.bellows[1].convolutions = 0; }, ID_TUGITE,
         "函体継手部のバネ定数を設定してください。\n\nメニュー[条件]-[継手部補助入力]ウィンドウから各データを設定してください。\n\nバネ定数に関しては自動計算されます。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        host = {};
        messages.Clear();
        MakeSampleProject(3);
        c.spoil();
        const Written before;
        OnTateAuto(host);
        EXPECT_TRUE(before.SameAsRecords());
        EXPECT_FALSE(host.modified);
        EXPECT_EQ(host.posted, std::vector<int>{c.posted});
        ASSERT_EQ(messages.Count(), 1u);
        if (c.text)
            EXPECT_EQ(messages.Last().text, c.text);
        else
            EXPECT_EQ(messages.Last().text, "2 スパン目の 2 ブロックの定義断面が無効です。函体断面定義を確認して下さい。");
    }

    // Neither loads nor joints to make.
    SetUp();
    host = {};
    messages.Clear();
    g_TateModel.spanCount = 1;
    g_TateModel.spanLength[0] = 5.0;
    OnTateAuto(host);
    EXPECT_FALSE(host.modified);
    EXPECT_EQ(messages.Last().text, "自動計算が行われませんでした。\n[函軸方向定義]及び[継手部補助入力] の自動計算用データが設定されていません。\nあるいは自動計算の対象がありません。");
}

// Ductile-iron joints by nominal diameter: the table's springs go to the joints between pipe
// sections, bare or encased; with an empty table or an unknown diameter those joints are free, and
// so is a joint with a side that is no pipe (springs of an earlier joint type or method are never
// kept under the diameter's name). Each message gives the true reason for each joint.
TEST_F(TateAutoCommandTest, DuctileJointsTakeTheTableSprings)
{
    MakeSampleProject(3);
    g_Kihon.inputTateVal = 1;
    g_Kihon.jointType = 6;
    g_Kihon.dakuDiameter = 500;
    theApp.m_danmenCount = 2;
    g_KeijyoYoko.page[0][0].typeCode = 3;
    g_KeijyoYoko.page[1][0] = g_KeijyoYoko.page[0][0];
    g_KeijyoYoko.page[1][0].typeCode = 1;
    g_KeijyoTate.blockSection[1][1] = 1; // joint 2 has a box on its left
    const auto kept = [] {
        for (int j = 0; j < 3; ++j)
            g_Tugite.spring[1][j] = 7.0;
    };
    const std::string notPipe = "\n[継手部バネ定数]を呼び径の表から作成できない継手があります（両側が管の断面でない"
                                "継手には表のバネ定数を用いません。その継手のバネ定数は 0（自由）としました）：";

    const std::string heading = "呼び径 K_F K_S K_M\n";
    for (const std::string& table : {heading, heading + "400 1 2 3\n"}) {
        messages.Clear();
        kept();
        ASSERT_TRUE(testsupport::WriteFile(programFolder.File("DAKU_SI.DAT"), table));
        OnTateAuto(host);
        ASSERT_EQ(messages.Count(), 2u);
        EXPECT_EQ(messages.Messages()[0].text, "ダクタイル鋳鉄管継手の表に呼び径 500 がありません。\n"
                                               "両側が管の断面の継手は、バネ定数を 0（自由）としました。");
        EXPECT_EQ(messages.Last().text, std::string(kSummary) + kLoadsLine + notPipe + "2\u2060～\u20603");
        EXPECT_EQ(g_Tugite.spring[1][0], 0.0);
        EXPECT_EQ(g_Tugite.spring[1][1], 0.0); // a box on its left: no table joint, free
    }

    messages.Clear();
    kept();
    ASSERT_TRUE(testsupport::WriteFile(programFolder.File("DAKU_SI.DAT"), heading + "400 1 2 3\n500 10 20 30\n"));
    OnTateAuto(host);
    // Joint 2～3 has a box on its left: the table gives it nothing, and the summary says so.
    EXPECT_EQ(messages.Last().text,
              std::string(kSummary) + kLoadsLine + "\n[継手部バネ定数]を自動作成しました。" + notPipe + "2\u2060～\u20603");
    EXPECT_EQ(g_Tugite.spring[0][0], 10.0);
    EXPECT_EQ(g_Tugite.spring[1][0], 20.0);
    EXPECT_EQ(g_Tugite.spring[2][0], 30.0);
    EXPECT_EQ(g_Tugite.spring[1][1], 0.0);
    EXPECT_TRUE(host.modified);

    // An encased pipe is a pipe: its joints take the table's springs.
    messages.Clear();
    kept();
    g_KeijyoYoko.page[1][0].typeCode = sectionpage::stiffness::kEncasedPipe;
    OnTateAuto(host);
    EXPECT_EQ(messages.Last().text, std::string(kSummary) + kLoadsLine + "\n[継手部バネ定数]を自動作成しました。");
    EXPECT_EQ(g_Tugite.spring[1][1], 20.0);

    // A box culvert: no joint has pipes on both sides, so no spring is said made; each is named,
    // and none keeps the springs it had.
    messages.Clear();
    kept();
    g_KeijyoYoko.page[0][0].typeCode = 1;
    g_KeijyoYoko.page[1][0].typeCode = 1;
    OnTateAuto(host);
    EXPECT_EQ(messages.Last().text,
              std::string(kSummary) + kLoadsLine + notPipe + "1\u2060～\u20602、2\u2060～\u20603");
    EXPECT_EQ(g_Tugite.spring[1][0], 0.0);
    EXPECT_EQ(g_Tugite.spring[1][1], 0.0);

    // The same with a diameter the table lacks: the first message names the diameter only, as no
    // joint lies between pipe sections.
    messages.Clear();
    kept();
    g_Kihon.dakuDiameter = 900;
    OnTateAuto(host);
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "ダクタイル鋳鉄管継手の表に呼び径 900 がありません。");
    EXPECT_EQ(messages.Last().text,
              std::string(kSummary) + kLoadsLine + notPipe + "1\u2060～\u20602、2\u2060～\u20603");
    EXPECT_EQ(g_Tugite.spring[1][0], 0.0);
}

// Springs the joint-spring dialog lets the engineer enter survive the automatic creation, which
// computes only the others; an entered spring left at 0 takes the computed value (the collar's
// rigid shear). The summary names the joints that kept entered springs, and every entered 0 that
// was replaced, with its value and why.
TEST_F(TateAutoCommandTest, EnteredJointSpringsAreKept)
{
    const struct {
        int type;
        int dakuMode;
        bool kept[3]; // K_F, K_S, K_M
    } cases[] = {
        {joint::kNotChosen, 0, {true, true, true}},   {joint::kCollar, 0, {true, true, true}},
        {joint::kFlexible, 0, {true, true, true}},    {joint::kDuctile, 1, {true, false, true}},
        {joint::kSteelBellows, 0, {false, false, false}}, {joint::kRubberBellows, 0, {false, false, false}},
        {joint::kPrestrainedRubber, 0, {false, false, false}},
    };
    const double entered[3] = {200000, 500000, 30000};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        host = {};
        MakeSampleProject(3);
        g_Kihon.inputTateVal = 1;
        g_Kihon.jointType = g_Tugite.jointType = c.type;
        g_Kihon.dakuInputMode = c.dakuMode;
        for (int j = 0; j < 2; ++j) {
            g_Tugite.rubber[j] = {1.2, 2};
            g_Tugite.prestrained[j] = {0.8, 0.2, 0.6, 0.1, 5000, 800, 0.3, 0.05};
            g_Tugite.ductile[j] = {0.6, 0.01, 160000, 0.012};
        }
        for (int row = 0; row < 3; ++row) {
            g_Tugite.spring[row][0] = entered[row]; // joint 1～2 entered, 2～3 left at 0
            g_Tugite.spring[row][1] = 0;
        }
        g_Tugite.spring[3][0] = 1.5;
        TugiteData computed = g_Tugite;
        CalcTugiteSpring(computed, 2, g_Kihon.unitSI);

        OnTateAuto(host);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(g_Tugite.spring[row][0], c.kept[row] ? entered[row] : computed.spring[row][0]) << row;
            EXPECT_EQ(g_Tugite.spring[row][1], computed.spring[row][1]) << row;
        }
        EXPECT_EQ(g_Tugite.spring[3][0], 1.5);
        const bool anyKept = c.kept[0] || c.kept[1] || c.kept[2];
        // A joint's label never breaks across lines of the message.
        const std::string first = "1\u2060～\u20602", second = "2\u2060～\u20603";
        const std::string keptLine = anyKept ? "\n[継手部バネ定数]の入力値を保持しました：" + first : "";
        // An entered 0 that stays (that direction free) is named with its value.
        const std::string zeroLine =
            !anyKept ? ""
                     : "\n[継手部バネ定数]の入力値 0 をそのまま用いました（その方向は拘束しません）：" + second + " の " +
                           (c.type == joint::kCollar || c.type == joint::kDuctile ? "ＫF、ＫM" : "ＫF、ＫS、ＫM") + " = 0";
        // An entered 0 that took a computed value is named with its value and why.
        const std::string replacedLine =
            c.type == joint::kCollar ? "\n[継手部バネ定数]の入力値 0 を未入力とみなし、計算値に置き換えました：" + second +
                                           " の ＫS = 9999999999.9（カラー継手は軸直角方向に剛結）"
                                     : "";
        ASSERT_GE(messages.Count(), 1u);
        const std::string& summary = messages.Last().text;
        EXPECT_TRUE(summary.ends_with(anyKept ? keptLine + zeroLine + replacedLine : std::string("しました。")))
            << summary;
    }

    // Joints that took the same value of the same spring are named in one entry.
    SetUp();
    host = {};
    MakeSampleProject(4);
    g_Kihon.inputTateVal = 1;
    g_Kihon.jointType = g_Tugite.jointType = joint::kCollar;
    for (int row = 0; row < 3; ++row)
        std::fill_n(g_Tugite.spring[row], kMaxJoints, 0.0);
    OnTateAuto(host);
    ASSERT_GE(messages.Count(), 1u);
    EXPECT_TRUE(messages.Last().text.ends_with("置き換えました：1\u2060～\u20602、2\u2060～\u20603、3\u2060～\u20604 の "
                                              "ＫS = 9999999999.9（カラー継手は軸直角方向に剛結）"))
        << messages.Last().text;
}

// Registered with the dispatcher, the command runs by its id and the span-setting command carries
// out the span follow-ups.
TEST_F(TateAutoCommandTest, RegisteredCommandAndSpanFollowUps)
{
    g_TateModel.spanCount = 1;
    g_TateModel.spanLength[0] = 10.0;
    TateLoadList& list = g_TateLoad.listN[1];
    list.loadCount[0] = 1;
    list.span[0].loadType[0] = 2;
    list.span[0].loadValue[3][0] = 5.0;
    CommandDispatcher commands;
    RegisterTateAutoCommand(commands, std::shared_ptr<CommandHost>(&host, [](CommandHost*) {}));
    commands.Dispatch(ID_TATE_AUTO);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text.rfind("自動計算が行われませんでした。", 0), 0u);
    messages.Clear();

    TheInputDialogs().keijyoPoint = cmdtest::OkDialog<TateModelData>([](TateModelData& m) {
        m.spanCount = 2;
        m.spanLength[0] = 4.0;
        m.spanLength[1] = 6.0;
    });
    RunInputCommand(ID_KEIJYO_POINT, host);
    EXPECT_EQ(list.loadCount[0], 0);
    ASSERT_EQ(list.loadCount[1], 1);
    EXPECT_DOUBLE_EQ(list.span[1].loadValue[3][0], 1.0);
    EXPECT_TRUE(host.modified);
    EXPECT_EQ(messages.Count(), 1u);
}

} // namespace
