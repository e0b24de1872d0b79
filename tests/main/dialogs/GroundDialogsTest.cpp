#include <gtest/gtest.h>

#include <cstring>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "main/dialogs/CDlg_JibanHeni.h"
#include "main/dialogs/CDlg_Kentou.h"
#include "main/dialogs/CDlg_KentouTime.h"
#include "main/dialogs/CDlg_Load.h"
#include "main/dialogs/CDlg_Morido.h"
#include "main/dialogs/CDlg_Morido_Fixed.h"
#include "main/dialogs/CDlg_Morido_Free.h"
#include "main/dialogs/NumberedRows.h"
#include "main/engine/SokujiLoad.h"
#include "main/model/CKd4App.h"
#include "main/model/Tolerance.h"
#include "main/toolkit/controls/CStatusHelp.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "platform/ui/CtrlId.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"

using namespace morido;

namespace {

struct ProjectFixture : ::testing::Test {
    void SetUp() override
    {
        theApp.ResetMorido();
        theApp.ResetKentou();
        theApp.ResetLoad();
        theApp.ResetSoil();
        theApp.ResetKihon();
        theApp.m_moridoSet = 0;
    }
    testsupport::RecordGuard records;
    msg::Recorder messages;
};

// Levee (0,0) (5,4) (15,4) (20,0) typed into an open fixed-shape dialog.
void TypeLevee(CDlg_Morido_Fixed& d)
{
    CGridStd* g = d.PointGrid();
    const char* xs[] = {"0", "5", "15", "20"};
    for (int p = 0; p < 4; ++p)
        g->SetCellText(p + 1, 1, xs[p]);
    g->SetCellText(1, 2, "0");
    g->SetCellText(2, 2, "4");
}

using MoridoDialog = ProjectFixture;

TEST_F(MoridoDialog, ShapesThroughSubDialogsAndTheLayersThatFollow)
{
    auto dlg = std::make_unique<CDlg_Morido>();
    dlg->m_morido = g_Morido;
    dlg->m_morido.settingMode = 1;
    dlg->m_morido.moridoType = 3;
    dlg->m_morido.layerCount = 2;
    dlg->m_morido.layer[0].unitWeight = dlg->m_morido.layer[1].unitWeight = 19;
    dlg->show();
    int opened = 0;
    double toleranceInside = 0;
    dlg->runSubDialog = [&](QDialog& d) {
        ++opened;
        toleranceInside = g_Tolerance;
        auto& fixed = dynamic_cast<CDlg_Morido_Fixed&>(d);
        d.show();
        if (fixed.m_code == 1)
            TypeLevee(fixed);
        else { // a right side-fill: top at height 2, outer top and toe
            CGridStd* g = fixed.PointGrid();
            g->SetCellText(2, 1, "25");
            g->SetCellText(3, 1, "26");
            g->SetCellText(2, 2, "2");
        }
        return fixed.SaveInput() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    // The side-fill leans on the levee: refused while the levee has no shape.
    EXPECT_FALSE(dlg->OnShapeCell(1));
    EXPECT_EQ(messages.Last().text, "先に旧堤のデータを入力してください。");
    EXPECT_EQ(opened, 0);

    // OK with shapes missing: the message, then the first missing shape's dialog at once.
    EXPECT_FALSE(dlg->SaveInput());
    EXPECT_EQ(messages.Last().text, "1 番目の 盛土の形状を設定してください。");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(toleranceInside, 1e-9);
    EXPECT_EQ(g_Tolerance, 1e-9);
    EXPECT_EQ(dlg->m_morido.layer[0].y[2], 4.0); // the automatic crest corner

    ASSERT_TRUE(dlg->OnShapeCell(1));
    const MoridoLayer& fill = dlg->m_morido.layer[1];
    EXPECT_DOUBLE_EQ(fill.x[0], 17.5); // on the right slope at height 2
    EXPECT_EQ(fill.y[2], 0.0);         // the levee's base height
    EXPECT_EQ(fill.x[3], 20.0);        // hidden fourth point: the levee's right toe

    ASSERT_TRUE(dlg->SaveInput(dlg->kNextCmd));
    EXPECT_EQ(dlg->GetNextCmd(), CDlg_Morido::kNextCmd);
    EXPECT_EQ(g_Tolerance, 1e-9);

    // A levee made wider re-derives the side-fill's point on the slope.
    auto again = std::make_unique<CDlg_Morido>();
    again->m_morido = dlg->m_morido;
    again->show();
    again->runSubDialog = [&](QDialog& d) {
        auto& fixed = dynamic_cast<CDlg_Morido_Fixed&>(d);
        d.show();
        fixed.PointGrid()->SetCellText(4, 1, "22");
        return fixed.SaveInput() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    ASSERT_TRUE(again->OnShapeCell(0));
    EXPECT_DOUBLE_EQ(again->m_morido.layer[1].x[0], 18.5); // the slope (15,4)-(22,0) at height 2
}

TEST_F(MoridoDialog, TypeChangeAndFreeSettingResetTheShapes)
{
    MoridoData m = g_Morido;
    m.settingMode = 1;
    m.moridoType = 0;
    m.layerCount = 1;
    m.layer[0].x[1] = 5;
    m.layer[0].x[0] = 1;
    m.layer[0].y[1] = 4;
    auto dlg = std::make_unique<CDlg_Morido>();
    dlg->m_morido = m;
    dlg->show();
    auto* type = qobject_cast<QComboBox*>(ui::dlgItem(dlg.get(), IDC_TYPE));
    type->setCurrentIndex(8);
    dlg->OnSelChangeType();
    EXPECT_EQ(messages.Last().text, "盛土座標データを全て初期化します。");
    EXPECT_EQ(dlg->m_morido.layerCount, 3);
    EXPECT_FALSE(IsShapeSet(dlg->m_morido.layer[0]));
    EXPECT_EQ(dlg->Grid()->CellText(3, 3), QStringLiteral("嵩上げ盛土"));
    EXPECT_EQ(dlg->Grid()->CellText(4, 4), QStringLiteral("設定"));
    EXPECT_GE(dlg->Grid()->GetListIndex(2, 2), 0); // the consolidation flag shows its choice

    qobject_cast<QRadioButton*>(ui::dlgItem(dlg.get(), IDC_MODE_FREE))->setChecked(true);
    EXPECT_FALSE(type->isEnabled());
    int opened = 0;
    dlg->runSubDialog = [&](QDialog& d) {
        ++opened;
        EXPECT_NE(dynamic_cast<CDlg_Morido_Free*>(&d), nullptr);
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(dlg->OnShapeCell(1)); // free polygons need no first layer; Cancel keeps nothing
    EXPECT_EQ(opened, 1);

    // A typed count beyond the 20 blocks is refused, not cut to 20.
    auto* count = qobject_cast<QLineEdit*>(ui::dlgItem(dlg.get(), IDC_LAYER_COUNT));
    ASSERT_NE(count, nullptr);
    count->setText(QStringLiteral("25"));
    EXPECT_FALSE(dlg->SaveInput());
    EXPECT_EQ(messages.Last().text, "土ブロック数 の値 25 は範囲外です。\n\n0～20 の範囲で設定してください。");
}

// Choosing the type or the setting already shown again is no change: the shapes, names and count
// stay. A real change resets them, with the notice also for a levee that starts at the origin.
TEST_F(MoridoDialog, OnlyARealChangeOfTypeOrSettingResetsTheShapes)
{
    MoridoData m = g_Morido;
    m.settingMode = 1;
    m.moridoType = 1;
    m.layerCount = 2;
    const double xs[] = {0, 5, 15, 20};
    const double ys[] = {0, 4, 4, 0};
    std::copy(xs, xs + 4, m.layer[0].x);
    std::copy(ys, ys + 4, m.layer[0].y);
    std::copy(ys, ys + 4, m.layer[1].x); // any shape of its own
    m.layer[1].y[1] = 6;
    std::strcpy(m.layer[1].layerName, "A");
    auto dlg = std::make_unique<CDlg_Morido>();
    dlg->m_morido = m;
    dlg->show();
    auto* type = qobject_cast<QComboBox*>(ui::dlgItem(dlg.get(), IDC_TYPE));
    auto* fixed = qobject_cast<QRadioButton*>(ui::dlgItem(dlg.get(), IDC_MODE_FIXED));
    const std::size_t before = messages.Count();
    emit type->activated(1);
    fixed->click();
    dlg->OnModeChanged();
    EXPECT_EQ(messages.Count(), before);
    EXPECT_TRUE(IsShapeSet(dlg->m_morido.layer[0]));
    EXPECT_EQ(dlg->m_morido.layer[1].y[1], 6.0);
    EXPECT_STREQ(dlg->m_morido.layer[1].layerName, "A");
    EXPECT_EQ(dlg->m_morido.layerCount, 2);

    type->setCurrentIndex(3);
    emit type->activated(3);
    EXPECT_EQ(messages.Last().text, "盛土座標データを全て初期化します。");
    EXPECT_FALSE(IsShapeSet(dlg->m_morido.layer[0]));
    EXPECT_EQ(dlg->m_morido.moridoType, 3);
}

// The captions behind the lengths and the status help of the embankment's controls.
TEST_F(MoridoDialog, LengthsShowTheirUnitAndControlsTheirHelp)
{
    auto dlg = std::make_unique<CDlg_Morido>();
    dlg->m_morido = g_Morido;
    dlg->show();
    const auto text = [](QWidget* w) { return qobject_cast<QLabel*>(w)->text(); };
    EXPECT_EQ(text(ui::dlgItem(dlg.get(), IDC_OFFSET_UNIT)), "m");
    const auto help = [&](int id) { return dynamic_cast<CStatusHelp*>(ui::dlgItem(dlg.get(), id))->GetHelpText(); };
    EXPECT_EQ(help(IDC_MODE_FIXED), QStringLiteral("盛土タイプを選択します。"));
    EXPECT_EQ(help(IDC_MODE_FREE), QStringLiteral("盛土タイプを選択します。"));
    EXPECT_EQ(help(IDC_OFFSET), QStringLiteral("盛土基準点から左側に函体がある場合は＋、右の場合は－で入力してください。"));
    EXPECT_TRUE(help(IDC_LOAD_DAYS)->startsWith(QStringLiteral("瞬間載荷の場合は \"0\"日です。 漸増載荷計算用の載荷期間を")));

    auto loads = std::make_unique<CDlg_Load>();
    loads->show();
    for (int id : {ground::IDC_WIDTH_B_UNIT, ground::IDC_DEPTH_L_UNIT, ground::IDC_DEPTH_2B_UNIT})
        EXPECT_EQ(text(ui::dlgItem(loads.get(), id)), "m") << id;
}

// Every point of a shape and every surcharge cell is in view when the dialog opens.
TEST_F(MoridoDialog, ShapeDialogsShowTheirWholeGrids)
{
    auto wholeInView = [](const CGridStd& g) {
        const QRect last = g.CellRect(g.GetColCount() - 1, g.GetRowCount() - 1);
        return !last.isEmpty() && g.viewport()->rect().contains(last);
    };
    for (int code : {1, 3}) {
        CDlg_Morido_Fixed fixed;
        fixed.m_code = code;
        fixed.show();
        EXPECT_TRUE(wholeInView(*fixed.PointGrid())) << code;
        EXPECT_TRUE(wholeInView(*fixed.SurchargeGrid())) << code;
    }
    CDlg_Morido_Free free;
    free.show();
    EXPECT_TRUE(wholeInView(*free.Grid()));
}

TEST_F(MoridoDialog, FreePolygonRefusesACrossingOutlineAndStoresAGoodOne)
{
    auto dlg = std::make_unique<CDlg_Morido_Free>();
    dlg->show();
    CGridStd* g = dlg->Grid();
    auto type = [&](std::initializer_list<std::pair<double, double>> pts) {
        int p = 0;
        for (auto [x, y] : pts) {
            g->SetCellText(1, 4 + 2 * p, QString::number(x));
            g->SetCellText(2, 4 + 2 * p, QString::number(y));
            ++p;
        }
    };
    type({{0, 0}, {10, 4}, {10, 0}, {0, 4}, {0, 0}});
    EXPECT_FALSE(dlg->SaveInput());
    EXPECT_EQ(messages.Last().text, "1～2 と 3～4 の線が交差しています。");
    EXPECT_EQ(g_Tolerance, 1e-9);
    type({{0, 0}, {5, 3}, {10, 3}, {15, 0}, {0, 0}});
    g->SetCellText(3, 4 + 3, "12.5"); // surcharge between points 2 and 3
    ASSERT_TRUE(dlg->SaveInput()) << messages.Last().text;
    EXPECT_EQ(dlg->m_layer.x[3], 15.0);
    EXPECT_EQ(dlg->m_layer.surcharge[1], 12.5);

    g->SetFocusCell(1, 4 + 2); // point 2
    dlg->OnInsertRow();
    EXPECT_EQ(g->CellText(1, 4 + 4), "5.000");
    EXPECT_EQ(g->CellText(3, 4 + 5), "12.500");
}

using ChainDialogs = ProjectFixture;

TEST_F(ChainDialogs, StripLoadsFromTheConfirmedEmbankmentAndTheirChecks)
{
    g_Morido.settingMode = 1;
    g_Morido.layerCount = 1;
    g_Morido.layer[0] = MoridoLayer{};
    const double xs[] = {0, 5, 15, 20};
    const double ys[] = {0, 4, 4, 0};
    std::copy(xs, xs + 4, g_Morido.layer[0].x);
    std::copy(ys, ys + 4, g_Morido.layer[0].y);
    g_Morido.layer[0].unitWeight = 19;
    auto dlg = std::make_unique<CDlg_Load>();
    dlg->m_load = g_Load;
    dlg->show();
    EXPECT_FALSE(ui::dlgItem(dlg.get(), ground::IDC_AUTO_LOADS)->isEnabled());
    theApp.m_moridoSet = 1;
    auto confirmed = std::make_unique<CDlg_Load>();
    confirmed->m_load = g_Load;
    confirmed->m_load.widthB = 7.5;
    confirmed->m_load.depthL = confirmed->m_load.depth2b = 10;
    confirmed->m_load.loadCount = 1;
    confirmed->m_load.loadStart[0] = 1.0;
    confirmed->m_load.loadEnd[0] = 9.0;
    confirmed->m_load.loadIntensity[0] = 5.0;
    text::SetText(confirmed->m_load.loadName[0], text::Cp932("手入力"));
    confirmed->show();
    EXPECT_TRUE(ui::dlgItem(confirmed.get(), ground::IDC_AUTO_LOADS)->isEnabled());
    // Strips the user typed are named first; キャンセル leaves them.
    LoadData made = confirmed->m_load;
    MakeSokujiLoad(g_Morido, made, true);
    ASSERT_GT(made.loadCount, 0);
    messages.QueueAnswer(msg::Answer::Cancel);
    confirmed->OnAutoLoads();
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "帯状荷重に、自動計算で作成したもの以外の荷重が入力されています。\n\n"
                                    "・1 行目 1.000～9.000「手入力」\n\nこれらの荷重を残しますか？\n\n"
                                    "はい：残して、帯状荷重を作り直します\n"
                                    "　　（残す荷重は、備考が同じで範囲の重なる作成荷重に代わります）\n"
                                    "いいえ：削除して、盛土から作成する荷重だけにします\nキャンセル：荷重を変更しません");
    EXPECT_EQ(confirmed->m_load.loadCount, 1);
    EXPECT_EQ(confirmed->m_load.loadIntensity[0], 5.0);
    // はい keeps it before the made strips: no made strip has its remark, it stands in for none.
    messages.QueueAnswer(msg::Answer::Yes);
    confirmed->OnAutoLoads();
    ASSERT_EQ(confirmed->m_load.loadCount, made.loadCount + 1);
    EXPECT_EQ(confirmed->m_load.loadIntensity[0], 5.0);
    EXPECT_EQ(confirmed->m_load.loadIntensity[1], made.loadIntensity[0]);
    // いいえ: the made strips alone.
    messages.QueueAnswer(msg::Answer::No);
    confirmed->OnAutoLoads();
    ASSERT_EQ(confirmed->m_load.loadCount, made.loadCount);
    EXPECT_NE(confirmed->m_load.loadIntensity[0], 5.0);
    // Made: made again without a word.
    messages.Clear();
    confirmed->OnAutoLoads();
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(confirmed->m_load.widthB, 7.5);
    EXPECT_EQ(confirmed->Rows().Count(), confirmed->m_load.loadCount);
    EXPECT_FALSE(confirmed->Grid()->CellText(3, 2).isEmpty());

    confirmed->Grid()->SetCellText(3, 2, "0.001");
    EXPECT_FALSE(confirmed->SaveInput());
    EXPECT_EQ(messages.Last().text, " (荷重No 1)載荷荷重データを範囲内で設定して下さい。");
    confirmed->Grid()->SetCellText(3, 2, "0.002");
    ASSERT_TRUE(confirmed->SaveInput(CDlg_Load::kNextCmd));
    EXPECT_EQ(confirmed->m_load.loadIntensity[0], 0.002);
}

// A wide name or remark column is in view beside the others: making it current (Return from the
// number before it) does not scroll the positions out of sight.
TEST_F(ChainDialogs, GridsShowTheirLastColumnWithoutScrollingSideways)
{
    const auto lastColumnInView = [](const CGridStd& g, int row) {
        const QRect last = g.CellRect(g.GetColCount() - 1, row);
        return !last.isEmpty() && last.left() >= 0 && last.right() < g.viewport()->width();
    };
    CDlg_Kentou positions;
    positions.show();
    EXPECT_TRUE(lastColumnInView(*positions.Grid(), 2));
    CDlg_Load loads;
    loads.show();
    EXPECT_TRUE(lastColumnInView(*loads.Grid(), 2));
    CDlg_JibanHeni displacements;
    displacements.show();
    EXPECT_TRUE(lastColumnInView(*displacements.Grid(), 3));
    CDlg_KentouTime times; // the 90 % and the ∞ column
    times.show();
    EXPECT_TRUE(lastColumnInView(*times.Grid(), 1));
}

TEST_F(ChainDialogs, CheckPositionsNeedTheCulvertEnds)
{
    g_Morido.offset = 5;
    g_TateModel.spanCount = 2;
    g_TateModel.spanLength[0] = 10;
    g_TateModel.spanLength[1] = 20;
    auto dlg = std::make_unique<CDlg_Kentou>();
    dlg->m_kentou = g_Kentou;
    dlg->m_kentou.posCount = 2;
    dlg->m_kentou.position[0] = -5;
    dlg->m_kentou.position[1] = 24;
    dlg->show();
    EXPECT_TRUE(dlg->Note().endsWith(QStringLiteral(" 函体始点(-5.000) ～ 函体終点(25.000)")));
    EXPECT_FALSE(dlg->SaveInput());
    EXPECT_EQ(messages.Last().text, "函体の始点と終点を必ず検討位置として設定してください。");
    dlg->Grid()->SetCellText(1, 3, "25");
    ASSERT_TRUE(dlg->SaveInput(CDlg_Kentou::kNextCmd));
    EXPECT_EQ(dlg->m_kentou.position[1], 25.0);
}

TEST_F(ChainDialogs, DisplacementsInMillimetresWithTheVerdict)
{
    g_Kihon.rigidResidual = 50;
    g_Kihon.inputSokuji = 1;
    g_Kihon.inputChinka = 1;
    KentouData k{};
    k.posCount = 2;
    k.position[1] = 10;
    k.sokujiChinka[0] = 0.012345; // shows 12.3
    k.chinka[1] = 0.05;
    k.posCount = 3;
    k.position[2] = 30;
    k.chinka[2] = 0.1; // beyond the culvert: the model builder leaves it out of the verdict
    g_TateModel.spanCount = 1;
    g_TateModel.spanLength[0] = 20;
    auto dlg = std::make_unique<CDlg_JibanHeni>();
    dlg->m_kentou = k;
    dlg->show();
    EXPECT_EQ(dlg->Grid()->CellText(2, 3), "12.3");
    EXPECT_TRUE(dlg->Verdict().endsWith(QStringLiteral("剛支持基礎とする。")));
    dlg->Grid()->SetCellText(3, 4, "50.1");
    emit dlg->Grid()->leaveCell(ground::IDC_HENI_GRID, 3, 4);
    EXPECT_TRUE(dlg->Verdict().endsWith(QStringLiteral("柔支持基礎とする。")));
    g_TateModel = TateModelData{};
    EXPECT_EQ(dlg->Grid()->CellText(7, 3), "----");

    EXPECT_FALSE(dlg->OnAutoCalc()); // no soil layer
    EXPECT_EQ(messages.Last().text, "地層データを設定してください。");

    dlg->Grid()->SetCellText(3, 4, "10000.0");
    EXPECT_FALSE(dlg->SaveInput());
    EXPECT_EQ(messages.Last().text, "検討位置 2 の圧密沈下量 の値 10000.0 は範囲外です。\n\n0.0～9999.9 の範囲で設定してください。");
    dlg->Grid()->SetCellText(3, 4, "49.9");
    ASSERT_TRUE(dlg->SaveInput());
    EXPECT_EQ(dlg->m_kentou.sokujiChinka[0], 0.012345); // untouched: as stored, not as shown
    EXPECT_DOUBLE_EQ(dlg->m_kentou.chinka[1], 0.0499);
}

// Each shown value is rounded once from the working copy: the residual is the rounded sum (as the
// report prints it), not the sum of rounded cells; direct values show no sign; numbers sit right.
TEST_F(ChainDialogs, ResidualIsTheSumRoundedOnceWithoutASign)
{
    KentouData k{};
    k.posCount = 2;
    k.position[1] = 10;
    k.sokujiChinka[0] = k.chinka[0] = 0.06455; // 64.55 mm each
    k.sokujiChinka[1] = 0.06445;               // 64.44999999999999 mm: 64.45 at the report's 15 digits
    auto computed = std::make_unique<CDlg_JibanHeni>();
    computed->m_kentou = k;
    computed->show();
    const CGridStd& g = *computed->Grid();
    EXPECT_EQ(g.CellText(2, 3), "64.6");
    EXPECT_EQ(g.CellText(3, 3), "64.6");
    EXPECT_EQ(g.CellText(4, 3), "129.1");
    EXPECT_EQ(g.CellText(2, 4), "64.5"); // as the report prints it
    for (int c : {1, 2, 4})
        EXPECT_EQ(g.GetCellAlign(c, 3), 2) << c;
    EXPECT_EQ(g.GetCellAlign(0, 3), 1); // the number, as in the other numbered grids
    // OK keeps the computed values themselves: shown again, the residual stays 129.1.
    ASSERT_TRUE(computed->SaveInput());
    EXPECT_EQ(computed->m_kentou.sokujiChinka[0], 0.06455);
    EXPECT_EQ(computed->m_kentou.chinka[0], 0.06455);

    g_Kihon.inputSokuji = 1;
    g_Kihon.inputChinka = 1;
    auto direct = std::make_unique<CDlg_JibanHeni>();
    direct->m_kentou = KentouData{};
    direct->m_kentou.posCount = 1;
    direct->show();
    direct->Grid()->SetCellText(3, 3, "52.3");
    emit direct->Grid()->leaveCell(ground::IDC_HENI_GRID, 3, 3);
    EXPECT_EQ(direct->Grid()->CellText(4, 3), "52.3");
    direct->Grid()->SetCellText(2, 3, "0.1");
    emit direct->Grid()->leaveCell(ground::IDC_HENI_GRID, 2, 3);
    EXPECT_EQ(direct->Grid()->CellText(4, 3), "52.4");
}

// Before anything was computed the computed columns say 未計算 and the sentence concludes nothing,
// whichever values are entered directly; the ground calculation done, its zeros are results.
TEST_F(ChainDialogs, NothingComputedShowsNotComputedAndNoVerdict)
{
    g_Kihon.rigidResidual = 50;
    for (int direct = 0; direct < 8; ++direct)
        for (const int state : {0, 1}) {
            g_Kihon.inputSokuji = direct & 1;
            g_Kihon.inputChinka = (direct >> 1) & 1;
            g_Kihon.inputSokuhou = (direct >> 2) & 1;
            theApp.m_jibanState = state;
            SCOPED_TRACE(testing::Message() << "direct " << direct << " state " << state);
            auto dlg = std::make_unique<CDlg_JibanHeni>();
            dlg->m_kentou = KentouData{};
            dlg->m_kentou.posCount = 2;
            dlg->m_kentou.position[1] = 10;
            dlg->show();
            const CGridStd& g = *dlg->Grid();
            const bool entered[] = {g_Kihon.inputSokuji == 1, g_Kihon.inputChinka == 1, g_Kihon.inputSokuhou == 1};
            const int cols[] = {2, 3, 5};
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(g.CellText(cols[k], 3) == QStringLiteral("未計算"), !entered[k] && state == 0) << cols[k];
            const bool known = state == 1 || (entered[0] && entered[1]);
            EXPECT_EQ(g.CellText(4, 3) == QStringLiteral("未計算"), !known);
            EXPECT_EQ(dlg->Verdict().contains(QStringLiteral("基礎とする")), known) << dlg->Verdict().toStdString();
            EXPECT_EQ(dlg->Verdict().contains(QStringLiteral("未計算")), !known) << dlg->Verdict().toStdString();
        }
    theApp.m_jibanState = 0;
    // Values kept from an earlier 自動計算 are results.
    g_Kihon.inputSokuji = g_Kihon.inputChinka = g_Kihon.inputSokuhou = 0;
    auto kept = std::make_unique<CDlg_JibanHeni>();
    kept->m_kentou = KentouData{};
    kept->m_kentou.posCount = 1;
    kept->m_kentou.chinka[0] = 0.02;
    kept->show();
    EXPECT_EQ(kept->Grid()->CellText(4, 3), "20.0");
    EXPECT_TRUE(kept->Verdict().endsWith(QStringLiteral("剛支持基礎とする。")));
}

// Before the culvert has spans the sentence judges every check position, as the status pane and
// the report do.
TEST_F(ChainDialogs, VerdictBeforeTheCulvertHasSpansTakesEveryPosition)
{
    g_Kihon.rigidResidual = 50;
    KentouData k{};
    k.posCount = 3;
    k.position[1] = 10;
    k.position[2] = 80;
    k.chinka[1] = 0.03;
    for (double far : {0.0501, 0.0499}) {
        k.sokujiChinka[2] = far;
        auto dlg = std::make_unique<CDlg_JibanHeni>();
        dlg->m_kentou = k;
        dlg->show();
        EXPECT_TRUE(dlg->Verdict().endsWith(far > 0.05 ? QStringLiteral("柔支持基礎とする。")
                                                       : QStringLiteral("剛支持基礎とする。")))
            << far << " " << dlg->Verdict().toStdString();
    }
}

TEST_F(ChainDialogs, TimeTableWithoutTimeGroupsHasOnlyTheTotal)
{
    g_Kentou.posCount = 2;
    g_Kentou.position[1] = 12.5;
    auto result = std::make_unique<ChinkaTimeResult>();
    result->total.days[1][0] = 42;
    result->total.days[1][1] = 0.48; // settling within the first day
    result->total.settle[1][9] = 0.1234;
    auto dlg = std::make_unique<CDlg_KentouTime>();
    dlg->SetResult(*result);
    dlg->m_position = 1;
    dlg->show();
    CGridStd* g = dlg->Grid();
    EXPECT_EQ(g->GetRowCount(), 3);
    EXPECT_EQ(g->CellText(0, 1), QStringLiteral("全"));
    EXPECT_EQ(g->CellText(2, 1), "42");
    EXPECT_EQ(g->CellText(3, 1), "1");
    EXPECT_EQ(g->CellText(11, 1), QStringLiteral("∞"));
    EXPECT_EQ(g->CellText(11, 2), "123.4");
    EXPECT_EQ(dlg->PositionList()->currentText(), " 12.500");
    // It only shows: its one button closes and says nothing of saving.
    auto* close = dynamic_cast<CStatusHelp*>(dlg->Button(1));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetHelpText(), QStringLiteral(" ウィンドウを閉じます。[Enter] [ Space ] key"));
    EXPECT_TRUE(dlg->Button(2)->isHidden());
    // A position without settlement has no degree of consolidation, so no days.
    dlg->PositionList()->setCurrentIndex(0);
    EXPECT_EQ(g->CellText(2, 1), QStringLiteral("－"));
    EXPECT_EQ(g->CellText(11, 2), "0.0");
}

} // namespace

// 自動計算 refuses what the calculation refuses: layers out of depth order, a clay under an
// effective overburden of zero or below; nothing is computed from them.
TEST_F(ChainDialogs, AutoCalcRefusesGroundTheCalculationRefuses)
{
    const struct {
        const char* name;
        void (*edit)();
        const char* said;
    } cases[] = {
        {"clay no deeper than the layer above", [] { g_Soil.depth[1] = g_Soil.depth[0]; },
         "地層データ：2 層目 の深度 1.000 は 1 層目 の深度 1.000 より深くありません。"},
        {"saturated weight below water's", [] { g_Soil.unitWeightSat[1] = 8.0; },
         "地層データ：飽和単重［2 層目］ の値 8.00 は 水の単位体積重量 9.80 以下です。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        samples::CompleteProject();
        g_Soil.waterDepth = 0.0;
        c.edit();
        auto dlg = std::make_unique<CDlg_JibanHeni>();
        dlg->m_kentou = g_Kentou;
        dlg->show();
        messages.Clear();
        EXPECT_FALSE(dlg->OnAutoCalc());
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().text.rfind(c.said, 0), 0u) << messages.Last().text;
        EXPECT_EQ(dlg->Grid()->CellText(3, 3), QStringLiteral("未計算")) << "computed";
    }
}
