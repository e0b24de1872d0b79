// A new user's project entered through the input dialogs, run from the main window in the order of
// the command tree: every dialog is filled as a user types and closed with OK, then 全計算 runs,
// the project is saved, and a reopened project holds the same records.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <typeinfo>

#include "main/app/CMainFrame.h"
#include "main/dialogs/CDlg_Keijyo_Tate.h"
#include "main/dialogs/CDlg_Keijyo_TateBlock.h"
#include "main/dialogs/CDlg_Keijyo_Yoko.h"
#include "main/dialogs/CDlg_Keijyo_YokoSub.h"
#include "main/dialogs/CDlg_JibanHeni.h"
#include "main/dialogs/CDlg_Kentou.h"
#include "main/dialogs/CDlg_KentouTime.h"
#include "main/dialogs/CDlg_Kihon.h"
#include "main/dialogs/CDlg_Load.h"
#include "main/dialogs/CDlg_Morido.h"
#include "main/dialogs/CDlg_Morido_Fixed.h"
#include "main/dialogs/CDlg_Soil.h"
#include "main/dialogs/CDlg_Soil_ElogP.h"
#include "main/dialogs/CDlg_Soil_ElogP_Sub.h"
#include "main/dialogs/CDlg_Tugite_S.h"
#include "main/dialogs/FieldBinding.h"
#include "main/dialogs/NumberedRows.h"
#include "main/dialogs/rules/GroundRules.h"
#include "main/dialogs/rules/KihonRules.h"
#include "main/dialogs/rules/MoridoRules.h"
#include "main/dialogs/rules/SoilRules.h"
#include "main/model/CurveLibrary.h"
#include "main/model/DomainCodes.h"
#include "main/model/CKd4App.h"
#include "main/model/ResultRecords.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/ui/CtrlId.h"
#include "tests/main/app/MainFrameFixture.h"
#include "tests/support/FileHelpers.h"

namespace apptest {
namespace {

// When a dialog of class D is the active modal window, `fill` types into it and `button` is pressed;
// a dialog that stays open (a check refused) fails the test with its message and is closed.
// `done` is set once it has acted.
template <class D>
void OnDialog(msg::Recorder& messages, std::function<void(D&)> fill, int button, bool& done)
{
    QTimer::singleShot(10, [&messages, fill, button, &done] {
        auto* d = dynamic_cast<D*>(QApplication::activeModalWidget());
        if (!d) {
            OnDialog<D>(messages, fill, button, done); // not yet shown: look again
            return;
        }
        const std::size_t before = messages.Count();
        fill(*d);
        qobject_cast<QPushButton*>(ui::dlgItem(d, button))->click();
        done = true;
        if (d->isVisible()) {
            ADD_FAILURE() << typeid(D).name() << " refused: "
                          << (messages.Count() > before ? messages.Last().text : std::string("(no message)"));
            d->reject();
        }
    });
}

void WaitFor(const bool& done)
{
    for (int i = 0; i < 500 && !done; ++i)
        QTest::qWait(10);
    EXPECT_TRUE(done);
}

// Runs command `id` of the frame and fills its dialog of class D, closed with OK.
template <class D>
void Enter(CMainFrame& frame, int id, msg::Recorder& messages, std::function<void(D&)> fill)
{
    bool done = false;
    OnDialog<D>(messages, fill, ui::IDOK, done);
    frame.Action(id)->trigger();
    WaitFor(done);
}

void Type(CGridStd& g, int col, int row, const char* text) { g.SetCellText(col, row, QString::fromUtf8(text)); }

TEST_F(MainFrameTest, ACompleteProjectEnteredThroughTheDialogsCalculatesAndReopens)
{
    auto frame = Start();
    ASSERT_NE(frame, nullptr);
    messages.SetFallback(msg::Answer::Yes);

    // 基本条件: a one-cell box.
    Enter<CDlg_Kihon>(*frame, ID_KIHON, messages, [](CDlg_Kihon& d) {
        qobject_cast<QComboBox*>(ui::dlgItem(&d, kihon::IDC_CULVERT_TYPE))->setCurrentIndex(1);
        qobject_cast<QComboBox*>(ui::dlgItem(&d, kihon::IDC_JOINT_TYPE))->setCurrentIndex(joint::kSteelBellows);
    });
    EXPECT_EQ(g_Kihon.culvertType, 1);
    EXPECT_EQ(g_Kihon.jointType, joint::kSteelBellows);

    // 盛土・埋戻土形状: one levee block of fixed shape, 20 m wide and 4 m high.
    Enter<CDlg_Morido>(*frame, ID_MORIDO, messages, [](CDlg_Morido& d) {
        binding::NumEdit(&d, morido::IDC_LAYER_COUNT)->setText("1");
        Type(*d.Grid(), 1, 2, "19.0");
        Type(*d.Grid(), 2, 2, "する"); // counted for the consolidation
        d.runSubDialog = [](QDialog& sub) {
            auto& fixed = dynamic_cast<CDlg_Morido_Fixed&>(sub);
            sub.show();
            CGridStd* g = fixed.PointGrid();
            const char* xs[] = {"0", "5", "15", "20"};
            for (int p = 0; p < 4; ++p)
                Type(*g, p + 1, 1, xs[p]);
            Type(*g, 1, 2, "0");
            Type(*g, 2, 2, "4");
            return fixed.SaveInput() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        ASSERT_TRUE(d.OnShapeCell(0));
        binding::NumEdit(&d, morido::IDC_OFFSET)->setText("-2.0");
        qobject_cast<QComboBox*>(ui::dlgItem(&d, morido::IDC_TIME_CALC))->setCurrentIndex(1);
        binding::NumEdit(&d, morido::IDC_LOAD_DAYS)->setText("30");
    });
    ASSERT_EQ(g_Morido.layerCount, 1);
    EXPECT_EQ(g_Morido.layer[0].y[1], 4.0);
    EXPECT_EQ(g_Morido.layer[0].chinkaFlag, 1);
    EXPECT_EQ(g_Morido.timeCalc, 1);

    // 地層データ: sand to 2 m over clay (Δe, an e-logP curve made in the project) to 10 m.
    Enter<CDlg_Soil>(*frame, ID_SOIL, messages, [](CDlg_Soil& d) {
        constexpr int R0 = CDlg_Soil::kFirstRow;
        d.OnCurveMode(1); // curves kept in the project
        // One curve of three points in a curve table, through its list and point dialogs.
        auto makeCurve = [&d](int kind, const char* (&rows)[3][2]) {
            d.runSubDialog = [&rows](QDialog& sub) {
                auto& list = dynamic_cast<CDlg_Soil_ElogP&>(sub);
                sub.show();
                list.CountEdit()->SetInt(1);
                list.Grid()->SetCellText(1, 1, QStringLiteral("粘土"));
                list.runSubDialog = [&rows](QDialog& pointsDialog) {
                    auto& points = dynamic_cast<CDlg_Soil_ElogP_Sub&>(pointsDialog);
                    pointsDialog.show();
                    for (int r = 0; r < 3; ++r) {
                        points.Grid()->SetCellText(1, 2 + r, rows[r][0]);
                        points.Grid()->SetCellText(2, 2 + r, rows[r][1]);
                    }
                    return points.SaveInput() ? int(QDialog::Accepted) : int(QDialog::Rejected);
                };
                list.SaveInput(); // a curve without points: its point dialog opens
                return list.SaveInput() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            };
            d.OnCurveTable(kind);
        };
        const char* elogP[3][2] = {{"10", "1.500"}, {"100", "1.300"}, {"1000", "1.000"}};
        const char* logCv[3][2] = {{"10", "2.0"}, {"100", "1.5"}, {"1000", "1.0"}}; // within the shown 0 to 9.999999
        makeCurve(curvelib::kElogP, elogP);
        makeCurve(curvelib::kLogCv, logCv);
        d.CountEdit()->SetInt(2);
        d.Grid()->SetListSel(soil::kColKind, R0 + 1, 1, false);
        d.OnListChoice(soil::kColKind, R0 + 1);
        d.Grid()->SetCellText(soil::kColDepth, R0, "2");
        d.Grid()->SetCellText(soil::kColDepth, R0 + 1, "10");
        for (int r : {R0, R0 + 1}) {
            d.Grid()->SetCellText(soil::kColES, r, "5000");
            d.Grid()->SetCellText(soil::kColET, r, "20000");
        }
        d.OnLastDepth();
        d.FoundationList()->setCurrentIndex(0);
    });
    ASSERT_EQ(g_Soil.layerCount, 2);
    EXPECT_EQ(g_Soil.chinkaMethod[1], 1);
    EXPECT_EQ(g_Soil.elogpNo[1], g_ElogP[0].curveId);
    EXPECT_EQ(g_ElogP[0].curveP[2], 1000.0);
    EXPECT_EQ(g_Soil.logCvNo[1], g_LogCv[0].curveId);

    // 函体断面定義: one one-cell box, copied to the other pages.
    Enter<CDlg_Keijyo_Yoko>(*frame, ID_KEIJYO_YOKO, messages, [](CDlg_Keijyo_Yoko& d) {
        constexpr int R = CDlg_Keijyo_YokoSub::kHeaderRows;
        d.CountEdit()->setText("1");
        CGridStd& g = *d.Page(0)->Grid();
        g.SetCellText(1, R, QStringLiteral("函体A"));
        const char* values[] = {"3.0", "0.4", "0.5", "0.5", "0.4"}; // footing, top, bottom, overhang, wall
        for (int c = 5; c <= 9; ++c)
            g.SetCellText(c, R, values[c - 5]);
        d.OnCopy();
    });
    ASSERT_EQ(theApp.m_danmenCount, 1);

    // 函軸方向定義・スパン割り: two spans of two 4 m blocks, inner section 2 × 2 m.
    Enter<CDlg_Keijyo_Tate>(*frame, ID_KEIJYO_TATE, messages, [](CDlg_Keijyo_Tate& d) {
        d.CountEdit()->setText("2");
        d.runBlockDialog = [](CDlg_Keijyo_TateBlock& b) {
            b.m_lengths[0] = b.m_lengths[1] = 4.0;
            return 1;
        };
        for (int span = 0; span < 2; ++span) { // the grid's row 1 holds span 1
            d.Grid()->SetCellText(1, span + 1, "2");
            d.OnGridClick(span);
        }
        binding::NumEdit(d.SectionPage(), 1011)->setText("2.000");
        binding::NumEdit(d.SectionPage(), 1012)->setText("2.000");
    });
    ASSERT_EQ(g_KeijyoTate.spanCount, 2);
    EXPECT_EQ(g_KeijyoTate.blockLength[1][1], 4.0);

    // 継手部補助入力: the steel bellows of the one joint.
    Enter<CDlg_Tugite_S>(*frame, ID_TUGITE, messages, [](CDlg_Tugite_S& d) {
        const char* values[] = {"1.200", "0.005", "3", "0.050", "0.040", "0.300"};
        for (int c = 0; c < 6; ++c)
            d.Grid()->SetCellText(1 + c, 2, values[c]);
    });
    EXPECT_EQ(g_Tugite.bellows[0].convolutions, 3);

    // 縦方向データ自動作成: subgrade blocks, joint springs, loads and options from the input.
    frame->Action(ID_TATE_AUTO)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(g_TateVal.blockCount[0], 2) << messages.Last().text;
    EXPECT_GT(g_Tugite.spring[0][0], 0.0);

    // The ground chain through Next only: check positions (the culvert's ends, 2 and 18 m from the
    // embankment's origin, and its middle), the strip loads made from the embankment, and the
    // ground displacement computed in its dialog with the consolidation times of position 2.
    bool positionsDone = false, loadsDone = false, displacementDone = false;
    OnDialog<CDlg_Kentou>(messages, [](CDlg_Kentou& d) {
        binding::NumEdit(&d, ground::IDC_POS_COUNT)->setText("3");
        const char* positions[] = {"2", "10", "18"};
        for (int i = 0; i < 3; ++i)
            d.Grid()->SetCellText(1, 2 + i, positions[i]);
    }, ui::IDNEXT, positionsDone);
    OnDialog<CDlg_Load>(messages, [](CDlg_Load& d) {
        binding::NumEdit(&d, ground::IDC_WIDTH_B)->setText("20.0");
        binding::NumEdit(&d, ground::IDC_DEPTH_L)->setText("20.0");
        binding::NumEdit(&d, ground::IDC_DEPTH_2B)->setText("10.0");
        d.OnAutoLoads();
    }, ui::IDNEXT, loadsDone);
    QString shownDays; // 50 % consolidation of all groups at position 2, as the time table shows it
    OnDialog<CDlg_JibanHeni>(messages, [&shownDays](CDlg_JibanHeni& d) {
        EXPECT_TRUE(d.OnAutoCalc());
        d.runSubDialog = [&shownDays](QDialog& sub) {
            auto& time = dynamic_cast<CDlg_KentouTime&>(sub);
            sub.show();
            CGridStd& g = *time.Grid();
            for (int r = 0; r < g.GetRowCount(); ++r)
                if (g.CellText(0, r) == QStringLiteral("全"))
                    shownDays = g.CellText(6, r).trimmed();
            return int(QDialog::Accepted);
        };
        EXPECT_TRUE(d.OnTimeDetail(1));
    }, ui::IDOK, displacementDone);
    frame->Action(ID_KENTOU)->trigger();
    WaitFor(displacementDone);
    EXPECT_TRUE(positionsDone && loadsDone);
    ASSERT_EQ(g_Kentou.posCount, 3);
    EXPECT_GT(g_Load.loadCount, 0);
    const double storedSettlement = g_Kentou.chinka[1];
    EXPECT_GT(storedSettlement, 0.0);
    EXPECT_GT(g_Kentou.sokujiChinka[1], 0.0);

    // 地盤変位量の計算 on the same records: the settlement stored from the dialog (to 0.1 mm as it
    // was shown) and the days the time table showed are the engine's.
    frame->RefreshUi();
    const std::size_t shown = messages.Count();
    frame->Action(ID_CALC_JIBAN)->trigger();
    QCoreApplication::processEvents();
    for (std::size_t i = shown; i < messages.Count(); ++i)
        ADD_FAILURE() << messages.Messages()[i].text;
    EXPECT_NEAR(g_Kentou.chinka[1], storedSettlement, 0.00005 + 1e-12);
    ASSERT_GT(g_ChinkaTimeResult.groupCount, 0);
    EXPECT_FALSE(shownDays.isEmpty());
    EXPECT_EQ(shownDays, QString::number(g_ChinkaTimeResult.total.days[1][4], 'f', 0));

    // The longitudinal inputs made automatically, each looked at and confirmed.
    for (int id : {ID_TATE_VAL, ID_TATE_HENI, ID_CONNECT, ID_YAITA, ID_TATE_LOAD, ID_KUKEI, ID_CONBINE, ID_TATE_OPTION})
        Enter<QDialog>(*frame, id, messages, [](QDialog&) {});

    // 全計算.
    const std::size_t before = messages.Count();
    frame->Action(ID_CALC_ALL)->trigger();
    QCoreApplication::processEvents();
    for (std::size_t i = before; i < messages.Count(); ++i)
        ADD_FAILURE() << messages.Messages()[i].text;
    EXPECT_EQ(theApp.m_tateState, 1);
    const double settlement = g_TotalChinka.total[1];

    // Saved, a new project, the saved one reopened: saved again, the same bytes; calculated again,
    // the same settlement.
    dialogs.saveAnswer = Q(File("第1号樋門 Ver.2"));
    frame->Action(ID_FILE_SAVE_AS)->trigger();
    const fs::path saved = File("第1号樋門 Ver.2.kdd");
    ASSERT_TRUE(testsupport::ReadFileText(saved));
    frame->Action(ID_FILE_NEW)->trigger();
    EXPECT_EQ(g_Kentou.posCount, 0);
    dialogs.openAnswer = Q(saved);
    frame->Action(ID_FILE_OPEN)->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(g_Kentou.posCount, 3);
    dialogs.saveAnswer = Q(File("again.kdd"));
    frame->Action(ID_FILE_SAVE_AS)->trigger();
    EXPECT_EQ(testsupport::ReadFileText(File("again.kdd")), testsupport::ReadFileText(saved));
    frame->Action(ID_CALC_ALL)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(g_TotalChinka.total[1], settlement);
}

} // namespace
} // namespace apptest
