// The pile springs with their auxiliary input, the longitudinal loads with the embankment loads,
// driven as a user would.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>

#include <cmath>
#include <cstring>

#include "main/dialogs/CDlgYaitaInp.h"
#include "main/dialogs/CDlg_MoridoSelect.h"
#include "main/dialogs/CDlg_Tate_Load.h"
#include "main/dialogs/CDlg_Yaita.h"
#include "main/model/CKd4App.h"
#include "main/toolkit/controls/CEnterButton.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/controls/CPropertySheetTab.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "platform/ui/CtrlId.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"

namespace {

// Two model spans of 10 m and 12 m, SI units, no joints, camber or subgrade blocks.
class PileAndLoadDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        samples::TwoModelSpans();
        g_Morido = DefaultMorido();
    }

    testsupport::RecordGuard records;
    msg::Recorder messages;
};

constexpr int kPile0 = 2; // grid row of the first pile

TEST_F(PileAndLoadDialogs, PilesEachStateAgainstItsOwnSpan)
{
    CDlg_Yaita dlg;
    dlg.m_yaita.pileCount = 1;
    dlg.m_yaita.normal.pileSpan[0] = dlg.m_yaita.seismic.pileSpan[0] = 1;
    dlg.m_yaita.normal.pileKh[0] = 500.0;
    {
        g_TateModel.spanCount = 1; // no joints, camber or subgrade blocks: nothing to go back to
        g_Kihon.camber = 0;
        CDlg_Yaita single;
        single.show();
        EXPECT_FALSE(single.Button(ui::IDBACK)->isEnabled());
        g_TateModel.spanCount = 2;
        g_Kihon.camber = 1;
    }
    dlg.show();
    EXPECT_TRUE(dlg.Button(ui::IDBACK)->isEnabled()); // to the joint springs
    CGridStd& n = *dlg.Grid(0);
    EXPECT_EQ(n.CellText(1, kPile0), "スパン１");
    EXPECT_EQ(n.CellText(4, kPile0), "500.0");

    // A second pile: span 2 at 11 m in the normal state, span 1 at 11 m in the earthquake state.
    dlg.Count()->SetInt(2);
    n.SetListSel(1, kPile0 + 1, 1, false);
    n.SetCellText(2, kPile0 + 1, "11.000");
    dlg.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(dlg.CopyButton()->text(), "地震時→常時(&P)");
    CGridStd& e = *dlg.Grid(1);
    e.SetListSel(1, kPile0 + 1, 0, false);
    e.SetCellText(2, kPile0 + 1, "11.000");
    dlg.Tabs()->setCurrentIndex(0);
    EXPECT_FALSE(dlg.SaveInput(-1));
    EXPECT_EQ(messages.Last().text, "2 個目の矢板位置[地震時] の値 11.000 は範囲外です。\n\n0.000～10.000 の範囲で設定してください。");
    EXPECT_EQ(dlg.Tabs()->currentIndex(), 1);
    EXPECT_EQ(e.CurRow(), kPile0 + 1);

    e.SetCellText(2, kPile0 + 1, "10.000"); // exactly the span's length
    ASSERT_TRUE(dlg.SaveInput(ui::IDNEXT));
    EXPECT_EQ(dlg.GetNextCmd(), ui::IDNEXT);
    const YaitaData& y = dlg.m_yaita;
    EXPECT_EQ(y.pileCount, 2);
    EXPECT_EQ(y.normal.pileSpan[1], 2);
    EXPECT_DOUBLE_EQ(y.normal.pilePos[1], 11.0);
    EXPECT_EQ(y.seismic.pileSpan[1], 1);
    EXPECT_DOUBLE_EQ(y.seismic.pilePos[1], 10.0);
    EXPECT_DOUBLE_EQ(y.normal.pileKh[0], 500.0);
}

TEST_F(PileAndLoadDialogs, PileCopyCountAndRemovedSpan)
{
    CDlg_Yaita dlg;
    dlg.m_yaita.pileCount = 2;
    dlg.m_yaita.normal.pileSpan[0] = 1;
    dlg.m_yaita.normal.pileKv[0] = 1234.5;
    dlg.m_yaita.normal.pileSpan[1] = 3; // the spans were reduced since
    dlg.m_yaita.seismic.pileSpan[1] = 2;
    dlg.show();
    EXPECT_EQ(dlg.Grid(0)->CellText(1, kPile0 + 1), "スパン３");

    // Lowering and raising the count keeps the piles' values.
    dlg.Count()->SetInt(1);
    dlg.Count()->SetInt(2);
    EXPECT_EQ(dlg.Grid(0)->CellText(1, kPile0 + 1), "スパン３");
    EXPECT_FALSE(dlg.SaveInput(-1));
    EXPECT_EQ(messages.Last().text, "2 個目の矢板のスパン番号を範囲(1～2)内で設定してください。[常時]");

    dlg.Grid(0)->SetListSel(1, kPile0 + 1, 0, false);
    dlg.Count()->setText("51");
    EXPECT_FALSE(dlg.SaveInput(-1));
    EXPECT_EQ(messages.Last().text, "設定数 の値 51 は範囲外です。\n\n0～50 の範囲で設定してください。");
    dlg.Count()->setText("2");
    messages.QueueAnswer(msg::Answer::Yes);
    dlg.CopyButton()->click(); // normal → earthquake, springs unscaled
    EXPECT_EQ(messages.Last().text, "常時のデータを地震時のデータとして設定します。\n\nよろしいですか？");
    EXPECT_EQ(dlg.Grid(1)->CellText(3, kPile0), "1234.5");
    ASSERT_TRUE(dlg.SaveInput(-1));
    EXPECT_DOUBLE_EQ(dlg.m_yaita.seismic.pileKv[0], 1234.5);
    EXPECT_EQ(dlg.m_yaita.seismic.pileSpan[1], 1);
}

TEST_F(PileAndLoadDialogs, VerticalSpringsFromThePileData)
{
    CDlg_Yaita dlg;
    dlg.m_yaita.pileCount = 2;
    for (int i = 0; i < 2; ++i) {
        dlg.m_yaita.normal.pileSpan[i] = i + 1;
        dlg.m_yaita.normal.pilePos[i] = 4.0;
        dlg.m_yaita.normal.pileKh[i] = 77.0;
        dlg.m_yaita.seismic.pileSpan[i] = 1;
        dlg.m_yaita.seismic.pileKr[i] = 88.0;
    }
    dlg.m_inp.row[1].ep = 1.5e8;
    dlg.show();

    // Cancel of the auxiliary input changes nothing.
    dlg.runInput = [](CDlgYaitaInp&) { return 0; };
    dlg.OnCalcKv();
    EXPECT_DOUBLE_EQ(dlg.m_yaita.normal.pileKh[0], 77.0);

    dlg.runInput = [this](CDlgYaitaInp& in) {
        in.show();
        CGridStd& g = *in.Grid();
        EXPECT_EQ(g.CellText(2, kPile0), "2.00");     // a new row shows the steel modulus ×10^-8
        EXPECT_EQ(g.CellText(2, kPile0 + 1), "1.50");
        EXPECT_EQ(g.GetCellKind(1, kPile0 + 2), kReadOnly);
        const char* row[] = {"0.01", "2.00", "10.000", "2", "0.01", "1.5", "10000", "20000", "500", ""};
        for (int c = 1; c <= 9; ++c)
            g.SetCellText(c, kPile0, QString::fromUtf8(row[c - 1]));
        g.SetListSel(10, kPile0, 1, false);
        g.SetCellText(1, kPile0 + 1, "100.000");
        EXPECT_FALSE(in.SaveInput(-1));
        EXPECT_EQ(messages.Last().text, "2 個目の矢板の純断面積 の値 100.000 は範囲外です。\n\n0.000～99.999 の範囲で設定してください。");
        g.SetCellText(1, kPile0 + 1, "0");
        EXPECT_TRUE(in.SaveInput(-1));
        return in.result();
    };
    dlg.OnCalcKv();
    const YaitaInpRow& r = dlg.m_inp.row[0];
    EXPECT_DOUBLE_EQ(r.ep, 2.0e8);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.tipFlag, 1);
    EXPECT_DOUBLE_EQ(r.pos, 4.0);
    // The formula by hand for the normal state.
    const double ea = 0.01 * 2.0e8, bl = std::sqrt(500.0 * 1.5 / ea) * 10.0;
    const double gamma = 10000.0 * 0.01 * 10.0 / ea;
    const double coef = bl * (bl * std::tanh(bl) + gamma) / (bl + gamma * std::tanh(bl));
    const YaitaData& y = dlg.m_yaita;
    EXPECT_NEAR(y.normal.pileKv[0], coef * ea * 2 / 10.0, 1e-6);
    EXPECT_GT(y.seismic.pileKv[0], y.normal.pileKv[0]);
    // Every other spring entered stays; the earthquake piles stand where the normal ones do.
    EXPECT_DOUBLE_EQ(y.normal.pileKh[0], 77.0);
    EXPECT_DOUBLE_EQ(y.seismic.pileKr[0], 88.0);
    EXPECT_EQ(y.seismic.pileSpan[1], 2);
    EXPECT_DOUBLE_EQ(y.seismic.pilePos[1], 4.0);
    EXPECT_DOUBLE_EQ(y.normal.pileKv[1], 0.0); // Ap 0: no spring
    EXPECT_EQ(dlg.Grid(0)->CellText(4, kPile0), "77.0");
    EXPECT_EQ(dlg.Grid(1)->CellText(5, kPile0), "88.0");

    // Inserting before pile 1 keeps its auxiliary row and terms with it.
    const double beta = dlg.m_out[0].betaL;
    EXPECT_GT(beta, 0.0);
    dlg.Tabs()->setCurrentIndex(1);
    dlg.Grid(1)->SetCurCell(2, kPile0);
    dlg.OnInsert();
    EXPECT_EQ(dlg.Count()->GetInt(), 3);
    EXPECT_DOUBLE_EQ(dlg.m_inp.row[1].ap, 0.01);
    EXPECT_DOUBLE_EQ(dlg.m_out[1].betaL, beta);
    EXPECT_DOUBLE_EQ(dlg.m_inp.row[0].ap, 0.0);
    EXPECT_EQ(dlg.m_yaita.normal.pileSpan[2], 2);
    messages.QueueAnswer(msg::Answer::Yes);
    dlg.OnDelete();
    EXPECT_EQ(dlg.Count()->GetInt(), 2);
    EXPECT_DOUBLE_EQ(dlg.m_inp.row[0].ap, 0.01);
}

constexpr int kLoad0 = 3; // grid row of the first load

TEST_F(PileAndLoadDialogs, LoadsPerSpanFromTheCulvertStartAndKindCells)
{
    g_Kihon.loadPosMode = 0; // positions from the first span's left end
    CDlg_Tate_Load dlg;
    dlg.show();
    EXPECT_EQ(dlg.Tabs()->count(), 6);
    EXPECT_EQ(dlg.Tabs()->tabText(4), "ケース2-地震時");
    dlg.Tabs()->setCurrentIndex(1);
    CDlg_Tate_LoadSub1& p = *dlg.Page(1);
    p.SelectSpan(1);
    p.Count()->SetInt(2);
    CGridStd& g = *p.Grid();
    g.SetListSel(1, kLoad0, 1, false); // 鉛直力 at 15 m from the start: 5 m into span 2
    g.SetCellText(2, kLoad0, "15.000");
    g.SetCellText(6, kLoad0, "3.5");
    g.SetListSel(1, kLoad0 + 1, 3, true); // 台形荷重, then back to 軸力
    QCoreApplication::processEvents();
    EXPECT_EQ(g.GetCellKind(3, kLoad0 + 1), kEdit);
    EXPECT_EQ(g.GetCellKind(6, kLoad0 + 1), kReadOnly);
    g.SetListSel(1, kLoad0 + 1, 0, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.GetCellKind(3, kLoad0 + 1), kReadOnly);
    EXPECT_EQ(g.CellText(4, kLoad0 + 1), "");
    EXPECT_EQ(g.GetCellKind(6, kLoad0 + 1), kEdit);

    // A typed count beyond 20 is refused on its tab; the rows shown stay.
    p.Count()->setText("25");
    dlg.Tabs()->setCurrentIndex(0);
    EXPECT_FALSE(dlg.SaveInput(-1));
    EXPECT_EQ(messages.Last().text, "常時 ケース 2 の荷重数 の値 25 は範囲外です。\n\n0～20 の範囲で設定してください。");
    EXPECT_EQ(dlg.Tabs()->currentIndex(), 1);
    p.Count()->setText("2");

    // A zero axial force is refused: its tab, span and cell are shown.
    dlg.Tabs()->setCurrentIndex(0);
    p.SelectSpan(0);
    EXPECT_FALSE(dlg.SaveInput(-1));
    EXPECT_EQ(messages.Last().text, "2 スパン目の軸力の値を設定してください。");
    EXPECT_EQ(dlg.Tabs()->currentIndex(), 1);
    EXPECT_EQ(p.CurrentSpan(), 1);
    EXPECT_EQ(g.CurRow(), kLoad0 + 1);
    EXPECT_EQ(g.CurCol(), 6);

    g.SetCellText(6, kLoad0 + 1, "-2");
    g.SetCellText(2, kLoad0 + 1, "22.000"); // the span's end
    g.SetCellText(7, kLoad0 + 1, "車両");
    ASSERT_TRUE(dlg.SaveInput(-1));
    const TateLoadList& l = dlg.m_tateLoad.listN[1];
    EXPECT_EQ(l.loadCount[1], 2);
    EXPECT_EQ(l.span[1].loadType[0], 2);
    EXPECT_DOUBLE_EQ(l.span[1].loadValue[3][0], 5.0);
    EXPECT_DOUBLE_EQ(l.span[1].loadValue[1][0], 3.5);
    EXPECT_EQ(l.span[1].loadType[1], 1);
    EXPECT_DOUBLE_EQ(l.span[1].loadValue[3][1], 12.0);
    EXPECT_DOUBLE_EQ(l.span[1].loadValue[0][1], -2.0);
    EXPECT_EQ(text::ToUtf8Lossy(text::BufferText(l.span[1].loadName[1])), "車両");

    // Shown again from the start of the culvert.
    CDlg_Tate_Load again;
    again.m_tateLoad = dlg.m_tateLoad;
    again.show();
    again.Page(1)->SelectSpan(1);
    EXPECT_EQ(again.Page(1)->Grid()->CellText(2, kLoad0), "15.000");
    // A span without loads shows no rows of the span before.
    again.Page(1)->SelectSpan(0);
    EXPECT_EQ(again.Page(1)->Grid()->CellText(2, kLoad0 + 1), "");
    EXPECT_EQ(again.Page(1)->Grid()->GetCellKind(1, kLoad0), kReadOnly);
}

TEST_F(PileAndLoadDialogs, LoadRowsInsertedAndDeletedWithAllTheirValues)
{
    CDlg_Tate_Load dlg;
    TateLoadList& l = dlg.m_tateLoad.listN[0];
    l.loadCount[0] = 2;
    l.span[0].loadType[0] = 2; // 鉛直力 3.5 at 2 m
    l.span[0].loadValue[1][0] = 3.5;
    l.span[0].loadValue[3][0] = 2.0;
    l.span[0].loadType[1] = 4; // 台形荷重 1 → 2 from 4 m to 6 m
    l.span[0].loadValue[3][1] = 4.0;
    l.span[0].loadValue[4][1] = 6.0;
    l.span[0].loadValue[5][1] = 1.0;
    l.span[0].loadValue[6][1] = 2.0;
    dlg.show();
    CDlg_Tate_LoadSub1& p = *dlg.Page(0);
    p.SelectSpan(0);
    CGridStd& g = *p.Grid();

    g.SetCurCell(2, kLoad0 + 1);
    p.OnInsert(); // an empty row before the trapezoid
    EXPECT_EQ(p.Count()->GetInt(), 3);
    EXPECT_EQ(g.CurRow(), kLoad0 + 1);
    EXPECT_EQ(g.CellText(2, kLoad0 + 1), "0.000");
    EXPECT_EQ(g.CellText(1, kLoad0 + 2), "台形荷重");
    EXPECT_EQ(g.CellText(3, kLoad0 + 2), "6.000");

    messages.QueueAnswer(msg::Answer::Yes);
    p.OnDelete(); // the empty row again
    EXPECT_EQ(p.Count()->GetInt(), 2);
    ASSERT_TRUE(dlg.SaveInput(-1));
    const TateLoadSpan& s = dlg.m_tateLoad.listN[0].span[0];
    EXPECT_EQ(dlg.m_tateLoad.listN[0].loadCount[0], 2);
    EXPECT_EQ(s.loadType[1], 4);
    EXPECT_DOUBLE_EQ(s.loadValue[3][1], 4.0);
    EXPECT_DOUBLE_EQ(s.loadValue[4][1], 6.0);
    EXPECT_DOUBLE_EQ(s.loadValue[6][1], 2.0);
    EXPECT_EQ(s.loadType[2], 0);
}

TEST_F(PileAndLoadDialogs, LoadCopyBetweenStatesAndAutomaticCaseOne)
{
    g_TateLoad.listN[0].loadCount[0] = 1;
    g_TateLoad.listN[0].span[0].loadType[0] = 4;
    g_TateLoad.listN[0].span[0].loadValue[3][0] = 3.0; // start after end: still checked
    g_TateLoad.listN[0].span[0].loadValue[4][0] = 2.0;
    g_TateLoad.listN[0].span[0].loadValue[5][0] = 1.0;
    g_TateLoad.listN[0].span[0].loadAuto[0] = 1;
    g_Morido.layerCount = 1;
    CDlg_Tate_Load dlg;
    dlg.m_tateLoad = g_TateLoad;
    dlg.m_tateLoad.listE[1].loadCount[0] = 1;
    dlg.m_tateLoad.listE[1].span[0].loadType[0] = 3;
    dlg.m_tateLoad.listE[1].span[0].loadValue[2][0] = 7.0;
    dlg.show();
    EXPECT_FALSE(dlg.Page(0)->Count()->isEnabled());
    EXPECT_EQ(dlg.Page(0)->Grid()->GetCellKind(2, kLoad0), kReadOnly);
    // The automatic loads are shown with their kind, read-only.
    EXPECT_EQ(dlg.Page(0)->Grid()->CellText(1, kLoad0), "台形荷重");
    EXPECT_EQ(dlg.Page(0)->Grid()->GetCellKind(1, kLoad0), kReadOnly);
    EXPECT_FALSE(dlg.EmbankmentButton()->isEnabled());
    dlg.Tabs()->setCurrentIndex(4);
    EXPECT_TRUE(dlg.EmbankmentButton()->isEnabled());

    messages.QueueAnswer(msg::Answer::Yes);
    dlg.CopyButton()->click();
    EXPECT_EQ(messages.Last().text, "地震時 2 ケース荷重を 常時 2 ケース荷重へ複写します。\n\nよろしいですか？");
    EXPECT_EQ(dlg.Tabs()->currentIndex(), 1);
    EXPECT_EQ(dlg.Page(1)->Grid()->CellText(6, kLoad0), "7.000");

    EXPECT_FALSE(dlg.SaveInput(-1));
    EXPECT_EQ(messages.Last().text, "1 スパン目の分布荷重の設置位置を \"開始位置 ＜ 終了位置\"を満たすように入力してください。");
    EXPECT_EQ(dlg.Tabs()->currentIndex(), 0);
}

TEST_F(PileAndLoadDialogs, EmbankmentLoadsReplaceTheShownList)
{
    // 3 m of soil (γ 18) over one-cell boxes of 2 m inside and 0.3 m walls.
    samples::ThreeMetreEmbankment();
    g_Morido.layer[0].chinkaFlag = 0; // the selection starts from every layer chosen
    g_KeijyoTate.spanCount = 2;
    g_KeijyoTate.innerWidth = 2.0;
    for (int s = 0; s < 2; ++s) {
        g_KeijyoTate.blockCount[s] = 1;
        g_KeijyoTate.blockLength[s][0] = g_TateModel.spanLength[s];
    }
    g_KeijyoYoko.page[0][3].typeCode = 1;
    g_KeijyoYoko.page[0][3].wallThickness = 0.3;

    CDlg_Tate_Load dlg;
    dlg.show();
    dlg.Tabs()->setCurrentIndex(2);
    int runs = 0;
    int alpha = -1;
    dlg.runSelect = [&](CDlg_MoridoSelect& sel) {
        ++runs;
        sel.show();
        EXPECT_EQ(sel.Grid()->CellText(2, 2), "する");
        EXPECT_EQ(sel.Grid()->CellText(1, 2), "18.00");
        EXPECT_EQ(sel.AlphaList()->currentIndex(), 1); // from h/B, as the axis has spans
        if (alpha >= 0)
            sel.AlphaList()->setCurrentIndex(alpha);
        EXPECT_TRUE(sel.SaveInput(-1));
        return sel.result();
    };
    dlg.OnEmbankmentLoads();
    const TateLoadList& l = dlg.m_tateLoad.listN[2];
    ASSERT_EQ(l.loadCount[0], 1);
    EXPECT_EQ(l.loadCount[1], 1);
    EXPECT_DOUBLE_EQ(l.span[0].loadValue[5][0], 168.48);
    EXPECT_DOUBLE_EQ(l.span[1].loadValue[4][0], 12.0);
    EXPECT_EQ(dlg.Page(2)->Grid()->CellText(4, kLoad0), "168.480");
    const TateLoadList first = l;
    dlg.OnEmbankmentLoads(); // nothing changed: the same list
    EXPECT_EQ(std::memcmp(&first, &l, sizeof l), 0);
    alpha = 0;
    dlg.OnEmbankmentLoads();
    EXPECT_DOUBLE_EQ(l.span[0].loadValue[5][0], 140.4);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(g_Morido.layer[0].chinkaFlag, 0); // the project's embankment is untouched

    // Cancel of the selection generates nothing.
    dlg.runSelect = [](CDlg_MoridoSelect&) { return 0; };
    dlg.Page(2)->Count()->SetInt(0);
    dlg.OnEmbankmentLoads();
    EXPECT_EQ(dlg.Page(2)->Count()->GetInt(), 0);
}

// 盛土荷重追加 remakes the earth loads of the tab; the user's own loads there (a gate house's
// vertical force, a trapezoid typed) are named first: Yes keeps them beside the new earth loads, No
// lets them go, Cancel leaves the tab as it was.
TEST_F(PileAndLoadDialogs, EmbankmentLoadsNameTheUsersLoadsAndKeepThemOnYes)
{
    samples::ThreeMetreEmbankment();
    for (const msg::Answer answer : {msg::Answer::Cancel, msg::Answer::No, msg::Answer::Yes}) {
        SCOPED_TRACE(int(answer));
        CDlg_Tate_Load dlg;
        TateLoadList& typed = dlg.m_tateLoad.listN[1];
        typed = TateLoadList{};
        typed.loadCount[0] = 2;
        typed.span[0].loadType[0] = 2;
        typed.span[0].loadValue[1][0] = 50.0;
        typed.span[0].loadValue[3][0] = 1.0;
        text::SetText(typed.span[0].loadName[0], text::Cp932("門柱"));
        typed.span[0].loadType[1] = 4;
        typed.span[0].loadValue[3][1] = 0.0;
        typed.span[0].loadValue[4][1] = 2.0;
        typed.span[0].loadValue[5][1] = 10.0;
        typed.span[0].loadValue[6][1] = 20.0;
        const TateLoadList before = typed;
        dlg.show();
        dlg.Tabs()->setCurrentIndex(1);
        dlg.runSelect = [](CDlg_MoridoSelect& sel) {
            sel.show();
            EXPECT_TRUE(sel.SaveInput(-1));
            EXPECT_EQ(sel.result(), 1);
            return sel.result();
        };
        EXPECT_EQ(dlg.Page(1)->Count()->GetInt(), 2);
        messages.Clear();
        messages.QueueAnswer(answer);
        dlg.OnEmbankmentLoads();
        ASSERT_EQ(messages.Count(), 1u);
        const std::string& question = messages.Last().text;
        EXPECT_EQ(messages.Last().buttons, msg::Buttons::YesNoCancel);
        EXPECT_NE(question.find("ケース2-常時"), std::string::npos) << question;
        EXPECT_NE(question.find("・1 スパン目 鉛直力「門柱」"), std::string::npos) << question;
        EXPECT_NE(question.find("・1 スパン目 台形荷重\n"), std::string::npos) << question;
        const TateLoadList& l = dlg.m_tateLoad.listN[1];
        if (answer == msg::Answer::Cancel) {
            EXPECT_EQ(std::memcmp(&l, &before, sizeof l), 0);
            continue;
        }
        // The earth load over each span, the user's loads before it on Yes.
        const int kept = answer == msg::Answer::Yes ? 2 : 0;
        ASSERT_EQ(l.loadCount[0], kept + 1);
        EXPECT_EQ(l.loadCount[1], 1);
        if (kept) {
            EXPECT_EQ(l.span[0].loadType[0], 2);
            EXPECT_EQ(text::BufferText(l.span[0].loadName[0]), text::Cp932("門柱"));
            EXPECT_DOUBLE_EQ(l.span[0].loadValue[5][1], 10.0);
        }
        EXPECT_EQ(text::BufferText(l.span[0].loadName[kept]), text::Cp932("土重"));
        EXPECT_EQ(dlg.Page(1)->Count()->GetInt(), kept + 1);
        // Made again: nothing new to ask about on No, the same question on Yes.
        messages.Clear();
        messages.QueueAnswer(msg::Answer::Yes);
        const TateLoadList once = l;
        dlg.OnEmbankmentLoads();
        EXPECT_EQ(messages.Count(), kept ? 1u : 0u);
        EXPECT_EQ(std::memcmp(&once, &l, sizeof l), 0);
    }
}

} // namespace
