// The pile springs with their auxiliary input, the longitudinal loads with the embankment loads,
// driven as a user would.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>

#include <cmath>
#include <cstring>

#include "main/dialogs/CDlgYaitaInp.h"
#include "main/dialogs/CDlg_Yaita.h"
#include "main/model/CKd4App.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/controls/CPropertySheetTab.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"

namespace {

// Two model spans of 10 m and 12 m, SI units, no joints, camber or subgrade blocks.
class PileAndLoadDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        kihon = g_Kihon;
        model = g_TateModel;
        tateVal = g_TateVal;
        g_Kihon = DefaultKihon(true);
        g_TateModel = TateModelData{};
        g_TateModel.spanCount = 2;
        g_TateModel.spanLength[0] = 10.0;
        g_TateModel.spanLength[1] = 12.0;
        g_TateVal = TateValData{};
    }
    void TearDown() override
    {
        g_Kihon = kihon;
        g_TateModel = model;
        g_TateVal = tateVal;
    }

    KihonData kihon{};
    TateModelData model{};
    TateValData tateVal{};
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
    EXPECT_EQ(dlg.CopyButton()->text(), "地震時→常時(&D)");
    CGridStd& e = *dlg.Grid(1);
    e.SetListSel(1, kPile0 + 1, 0, false);
    e.SetCellText(2, kPile0 + 1, "11.000");
    dlg.Tabs()->setCurrentIndex(0);
    EXPECT_FALSE(dlg.SaveInput(-1));
    EXPECT_EQ(messages.Last().text, "2 個目の矢板位置を対象スパン長( 10.000 )内で設定してください。[地震時]");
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
        EXPECT_EQ(messages.Last().text, "2 個目の矢板の純断面積を範囲内で設定してください。");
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
    EXPECT_DOUBLE_EQ(y.normal.pileKh[0], 0.0);
    EXPECT_DOUBLE_EQ(y.seismic.pileKr[0], 0.0);
    EXPECT_EQ(y.seismic.pileSpan[1], 2); // the earthquake piles take the normal spans and positions
    EXPECT_DOUBLE_EQ(y.seismic.pilePos[1], 4.0);
    EXPECT_DOUBLE_EQ(y.normal.pileKv[1], 0.0); // Ap 0: no spring
    EXPECT_EQ(dlg.Grid(0)->CellText(4, kPile0), "0.0");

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

} // namespace
