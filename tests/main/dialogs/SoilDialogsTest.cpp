/*
 * Drives the soil layer dialog and its curve list, point and graph dialogs through their grids and
 * handlers, then checks cells, recorded messages, saved data and the shared library file. The
 * fixture resets the global records and curve tables around a test, and Open() hands the dialog
 * its own SoilData copy before showing it. Input reaches m_soil through SaveInput(), while curve
 * edits go straight to the global tables. Nested dialogs do not run modally: a test assigns
 * runSubDialog, which receives the dialog, fills it in and returns the result code the caller acts
 * on.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSettings>

#include <memory>

#include "main/dialogs/CDlg_Soil.h"
#include "main/dialogs/CDlg_Soil_ElogP.h"
#include "main/dialogs/CDlg_Soil_ElogP_Disp.h"
#include "main/dialogs/CDlg_Soil_ElogP_Sub.h"
#include "main/dialogs/NumberedRows.h"
#include "main/model/CKd4App.h"
#include "main/model/CurveLibrary.h"
#include "platform/text/Cp932.h"
#include "main/toolkit/controls/CEnterNum.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/main/engine/ConditionTestSupport.h"

using namespace soil;

using conditiontest::MakeCurve;

namespace {

// Layer n sits in row R0 + n - 1, so R0 + 1 is layer 2 and corresponds to index 1 of the SoilData
// arrays.
constexpr int R0 = CDlg_Soil::kFirstRow; // grid row of layer 1

// The dialogs read and change global records, so a test depends on these resets and not on what an
// earlier test left behind.
struct SoilFixture : ::testing::Test {
    void SetUp() override
    {
        g_Kihon.unitSI = 1;
        theApp.ResetKihon();
        theApp.ResetMorido();
        theApp.ResetSoil();
        ClearCurves();
        // Mode 2 keeps curves in the project and mode 1 uses the shared file. Starting in 2 means
        // a test that wants the file written has to switch to 1 itself.
        theApp.m_curveMode = 2;
    }
    // Runs the same reset afterwards, so curves or settings changed here do not leak into other
    // tests of the same program.
    void TearDown() override { SetUp(); }
    static void ClearCurves()
    {
        for (int i = 0; i < kMaxCurves; ++i)
            g_ElogP[i] = g_LogMv[i] = g_LogCv[i] = DefaultCurve();
    }
    // A dialog on the working copy s, shown.
    static std::unique_ptr<CDlg_Soil> Open(const SoilData& s)
    {
        auto dlg = std::make_unique<CDlg_Soil>();
        // Filled in before show(), so that the grid the tests look at already contains these
        // layers.
        dlg->m_soil = s;
        dlg->show();
        return dlg;
    }
    // Picks a list entry as a user would: SetListSel() changes the cell and the explicit
    // OnListChoice() makes the dialog rebuild the cells that depend on it. choice counts from 0.
    // In the kind column 1 is clay, stored as soilKind 2, whereas in the method column the index
    // equals the stored value, for example 1 for Δe.
    static void Choose(CDlg_Soil& d, int col, int row, int choice)
    {
        d.Grid()->SetListSel(col, row, choice, false);
        d.OnListChoice(col, row);
    }
    // Trimmed, so that expectations compare the value and not the padding of a number cell.
    static QString Cell(CDlg_Soil& d, int col, int row) { return d.Grid()->CellText(col, row).trimmed(); }
    // Collects the messages the dialogs raise, so a test can read the last one. A question needs
    // its answer queued before the action that asks it.
    msg::Recorder messages;
};

// Layers: sand to 2 m, clay (Δe, curve 9) to 10 m, influence depths 10 m.
SoilData TwoLayers()
{
    SoilData s = DefaultSoil();
    s.layerCount = 2;
    for (int i = 0; i < 2; ++i) {
        // Called before the assignments for the layer, so that the values this test data names are
        // the ones that remain.
        NewLayer(s, i, true);
        s.eSokuji[i] = 5000;
        s.eTate[i] = 20000;
    }
    s.depth[0] = 2.0;
    s.depth[1] = 10.0;
    s.soilKind[1] = 2;
    s.chinkaMethod[1] = 1;
    // SetUp() leaves the curve tables empty, so number 9 has no matching curve unless a test puts
    // one in. Several tests use this to check what is shown for an unknown number.
    s.elogpNo[1] = 9;
    s.qo[1] = 12.5;
    s.depthSokuji = s.depthChinka = s.depthTate = 10.0;
    return s;
}

using SoilDialog = SoilFixture;

// Follows a new project from no layers to a saved two-layer soil, with one refused save at the
// start and one near the end.
TEST_F(SoilDialog, NewProjectThenLayersThroughTheGrid)
{
    // Two curves whose numbers differ from their list positions, so a mix-up of position and
    // number would show up in the saved elogpNo.
    g_ElogP[0] = MakeCurve(4, 1, {{10, 1.5}});
    g_ElogP[1] = MakeCurve(9, 1, {{10, 1.4}});
    auto dlg = Open(DefaultSoil());
    auto* foundation = dlg->FoundationList();
    EXPECT_EQ(foundation->count(), 0);
    EXPECT_FALSE(dlg->Button(ui::IDNEXT)->isEnabled()); // no culvert type yet
    EXPECT_FALSE(dlg->SaveInput());
    EXPECT_EQ(messages.Last().text, "地層数 の値 0 は範囲外です。\n\n1～20 の範囲で設定してください。");

    // Setting the count alone has to create the layer rows and extend the foundation list, which
    // gets one entry per layer.
    dlg->CountEdit()->SetInt(2);
    EXPECT_EQ(foundation->count(), 2);
    EXPECT_EQ(Cell(*dlg, kColKind, R0), QStringLiteral("砂質土"));
    EXPECT_EQ(Cell(*dlg, kColWet, R0 + 1), QStringLiteral("19.00"));
    EXPECT_EQ(Cell(*dlg, kColMethod, R0 + 1), QString()); // sand: no consolidation cells

    // Clay with the method "無し" preselects Δe and shows the first curve.
    Choose(*dlg, kColKind, R0 + 1, 1);
    EXPECT_EQ(Cell(*dlg, kColMethod, R0 + 1), QStringLiteral("Δｅ法"));
    EXPECT_EQ(Cell(*dlg, kColElogP, R0 + 1), QStringLiteral("曲線 4"));
    EXPECT_EQ(dlg->Grid()->GetCellKind(kColLogMv, R0 + 1), kReadOnly);
    EXPECT_EQ(dlg->Grid()->GetCellKind(kColDrainage, R0 + 1), kReadOnly); // no consolidation time
    // Entry 1 is the second curve in the table, number 9. The save below must store 9 and not the
    // position.
    dlg->Grid()->SetListSel(kColElogP, R0 + 1, 1, false);

    // N = 10: the moduli from N in both groups.
    Choose(*dlg, kColEMethodS, R0, 1);
    Choose(*dlg, kColEMethodT, R0, 1);
    EXPECT_EQ(dlg->Grid()->GetCellKind(kColES, R0), kReadOnly);
    // SetCellText() stands in for typing, and OnLeaveCell() for moving away, which is when the
    // modulus is worked out. N = 10 gives 700 x 10 = 7000 in the first group and 2800 x 10 = 28000
    // in the second.
    for (int col : {kColNS, kColNT}) {
        dlg->Grid()->SetCellText(col, R0, "10");
        dlg->OnLeaveCell(col, R0);
    }
    EXPECT_EQ(Cell(*dlg, kColES, R0), QStringLiteral("7000.00"));
    EXPECT_EQ(Cell(*dlg, kColET, R0), QStringLiteral("28000.00"));
    dlg->Grid()->SetCellText(kColDepth, R0, "2");
    dlg->Grid()->SetCellText(kColDepth, R0 + 1, "10");
    // Layer 2 did not get a method from N, so its moduli are typed in directly.
    dlg->Grid()->SetCellText(kColES, R0 + 1, "5000");
    dlg->Grid()->SetCellText(kColET, R0 + 1, "20000");
    dlg->Grid()->SetCellText(kColQo, R0 + 1, "12.5");
    // Takes the depth of the last layer, 10 m, over into the influence depths. The test does not
    // type those, yet depthChinka is 10 after the save.
    dlg->OnLastDepth();
    EXPECT_EQ(qobject_cast<CEnterNum*>(ui::dlgItem(dlg.get(), IDC_DEPTH_TATE))->text().trimmed(), "10.000");
    foundation->setCurrentIndex(0);

    auto* water = qobject_cast<CEnterNum*>(ui::dlgItem(dlg.get(), IDC_WATER_DEPTH));
    // Just one field is wrong here, so the message must name the water level. The value 0.000 set
    // afterwards is the lower limit itself and has to be accepted.
    water->setText("-1.000");
    EXPECT_FALSE(dlg->SaveInput());
    EXPECT_EQ(messages.Last().text, "地下水位 の値 -1.000 は範囲外です。\n\n0.000～99.999 の範囲で設定してください。");
    water->setText("0.000");
    ASSERT_TRUE(dlg->SaveInput());
    // A reference to the dialog's working copy, which the successful SaveInput() has just filled
    // from the controls.
    const SoilData& s = dlg->m_soil;
    EXPECT_EQ(s.layerCount, 2);
    // The list index 1 chosen above is stored as 2: this field counts from 1.
    EXPECT_EQ(s.eMethodSokuji[0], 2);
    EXPECT_EQ(s.nSokuji[0], 10);
    EXPECT_EQ(s.eSokuji[0], 7000.0);
    EXPECT_EQ(s.eTate[0], 28000.0);
    EXPECT_EQ(s.soilKind[1], 2);
    EXPECT_EQ(s.chinkaMethod[1], 1);
    EXPECT_EQ(s.elogpNo[1], 9);
    // A layer using Δe keeps no logMv curve number, and without the time calculation no logCv
    // number either. Both are saved as 0.
    EXPECT_EQ(s.logMvNo[1], 0);
    EXPECT_EQ(s.logCvNo[1], 0);
    EXPECT_EQ(s.drainage[1], 1);
    EXPECT_EQ(s.qo[1], 12.5);
    // Foundation entry 0 stands for layer 1, whose lower boundary was entered as 2 m.
    EXPECT_EQ(s.foundationDepth, 2.0);
    EXPECT_EQ(s.depthChinka, 10.0);
    EXPECT_EQ(s.ePMethod, 1);
    EXPECT_EQ(s.mvCvPMethod, 1);
}

TEST_F(SoilDialog, MethodsRebuildTheirCellsAndCountChangesKeepLayers)
{
    // Switches on the consolidation time calculation, which brings the logCv and drainage cells
    // into use. In the previous test the drainage cell was read-only.
    g_Morido.timeCalc = 1;
    g_ElogP[0] = MakeCurve(4, 1, {{10, 1.5}});
    g_LogMv[0] = MakeCurve(2, 1, {{10, 0.01}});
    SoilData s = TwoLayers(); // its curve 9 is not in the table: the first curve is shown
    s.layerCount = 3;
    NewLayer(s, 2, true);
    s.depth[2] = 15.0;
    auto dlg = Open(s);
    EXPECT_EQ(Cell(*dlg, kColElogP, R0 + 1), QStringLiteral("曲線 4"));
    // No logCv curve is registered, so the cell says so, while the e-logP cell next to it falls
    // back to the first curve of its table.
    EXPECT_EQ(Cell(*dlg, kColLogCv, R0 + 1), QStringLiteral("未登録"));
    EXPECT_EQ(Cell(*dlg, kColDrainage, R0 + 1), QStringLiteral("両面"));

    // The Mv method: its curve, qo kept as typed; back to sand and clay keeps the method.
    dlg->Grid()->SetCellText(kColQo, R0 + 1, "30");
    Choose(*dlg, kColMethod, R0 + 1, 2);
    EXPECT_EQ(dlg->Grid()->GetCellKind(kColElogP, R0 + 1), kReadOnly);
    EXPECT_EQ(Cell(*dlg, kColLogMv, R0 + 1), QStringLiteral("曲線 2"));
    // The typed 30 must survive the rebuild. If the cells were refilled from m_soil, the old 12.5
    // would come back.
    EXPECT_EQ(Cell(*dlg, kColQo, R0 + 1), QStringLiteral("30.000"));
    Choose(*dlg, kColKind, R0 + 1, 0);
    // Sand has no consolidation cells, so qo goes blank. The method chosen earlier is remembered
    // and returns with clay.
    EXPECT_EQ(Cell(*dlg, kColQo, R0 + 1), QString());
    Choose(*dlg, kColKind, R0 + 1, 1);
    EXPECT_EQ(Cell(*dlg, kColMethod, R0 + 1), QStringLiteral("Ｍｖ法"));
    Choose(*dlg, kColMethod, R0 + 1, 3);
    EXPECT_EQ(dlg->Grid()->GetCellKind(kColCc, R0 + 1), kEdit);

    // Lower and raise the count: the layers come back; a never-filled slot gets the defaults.
    dlg->CountEdit()->SetInt(1);
    // The row beyond the new count is blanked in the grid, but the layer behind it has to be kept
    // for the checks that follow.
    EXPECT_EQ(Cell(*dlg, kColDepth, R0 + 1), QString());
    dlg->CountEdit()->SetInt(4);
    // Layer 3 comes back with its depth of 15 m, and layer 2 with the Cc method chosen just
    // before. Layer 4 had not been filled, so its weight is the default 19.00.
    EXPECT_EQ(Cell(*dlg, kColDepth, R0 + 2), QStringLiteral("15.000"));
    EXPECT_EQ(Cell(*dlg, kColMethod, R0 + 1), QStringLiteral("Ｃｃ法"));
    EXPECT_EQ(Cell(*dlg, kColWet, R0 + 3), QStringLiteral("19.00"));
    auto* foundation = dlg->FoundationList();
    EXPECT_EQ(foundation->count(), 4);

    // Insert before layer 2: a new sand layer there, the clay below it.
    dlg->Grid()->SetFocusCell(kColDepth, R0 + 1);
    // Inserts at the focused row, layer 2. The count goes from 4 to 5 and the clay moves from row
    // R0 + 1 to R0 + 2.
    dlg->Rows().Insert();
    EXPECT_EQ(dlg->CountEdit()->text().trimmed(), "5");
    EXPECT_EQ(Cell(*dlg, kColKind, R0 + 1), QStringLiteral("砂質土"));
    EXPECT_EQ(Cell(*dlg, kColMethod, R0 + 2), QStringLiteral("Ｃｃ法"));
    // Delete it again (answered Yes).
    messages.QueueAnswer(msg::Answer::Yes);
    // The focus is set again because the deletion acts on the focused row.
    dlg->Grid()->SetFocusCell(kColDepth, R0 + 1);
    dlg->Rows().Delete();
    EXPECT_EQ(Cell(*dlg, kColKind, R0 + 1), QStringLiteral("粘性土"));

    // 21 layers and deleting the last one are refused.
    dlg->CountEdit()->SetInt(20);
    // The count is already at its maximum of 20, so the insertion must end in the message.
    dlg->Rows().Insert();
    EXPECT_EQ(messages.Last().text, "これ以上、行挿入することは出来ません。");
    dlg->CountEdit()->SetInt(1);
    messages.QueueAnswer(msg::Answer::Yes);
    dlg->Grid()->SetFocusCell(kColDepth, R0);
    dlg->Rows().Delete();
    EXPECT_EQ(messages.Last().text, "これ以上、行削除することは出来ません。");
}

TEST_F(SoilDialog, CurveTablesEditedInPlaceAndWrittenOnlyWhenShared)
{
    // The shared library file is written into this temporary folder, where the test can read it
    // back.
    testsupport::TempProgramFolder folder;
    auto dlg = Open(TwoLayers());
    EXPECT_EQ(Cell(*dlg, kColElogP, R0 + 1), QStringLiteral("未登録"));
    dlg->OnAllCurves(curvelib::kElogP);
    EXPECT_EQ(messages.Last().text, "e-logP 線図の登録データがありません。");
    // Layer 2 is clay with the Δe method and there is no e-logP curve to refer to, so the save
    // fails with the same message as the graph.
    EXPECT_FALSE(dlg->SaveInput());
    EXPECT_EQ(messages.Last().text, "e-logP 線図の登録データがありません。");

    // Shared mode: a curve made in the list dialog goes into the project table and the file.
    theApp.m_curveMode = 1;
    int lists = 0;
    dlg->runSubDialog = [&](QDialog& d) {
        // A cast to a reference throws if the dialog is of another type, so opening the wrong one
        // fails the test at once.
        auto& list = dynamic_cast<CDlg_Soil_ElogP&>(d);
        ++lists;
        EXPECT_EQ(list.m_kind, 1);
        // The points go into the table before show(), and the name is typed into the grid
        // afterwards. The save needs points, since a curve without them is refused.
        list.m_table[0].curveP[0] = 10, list.m_table[0].curveValue[0] = 1.5;
        list.m_table[0].curveP[1] = 100, list.m_table[0].curveValue[1] = 1.2;
        d.show();
        list.Grid()->SetCellText(1, 1, QStringLiteral("粘土"));
        // Returns what OK would give: Accepted when the checks pass, and Rejected otherwise, so a
        // failed check cannot pass as an accepted edit.
        return list.SaveInput() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    dlg->OnCurveTable(curvelib::kElogP);
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(g_ElogP[0].curveId, 1); // a new row shows its row number
    EXPECT_EQ(dlg->CurveCount(1), 1);
    EXPECT_EQ(Cell(*dlg, kColElogP, R0 + 1), QStringLiteral("曲線 1"));
    const auto path = folder.File("elogp_In_SI.dat");
    const auto written = testsupport::ReadFileText(path);
    ASSERT_TRUE(written);
    // Ten characters cover two lines with CRLF endings and the two-character number of the third:
    // 4 + 4 + 2.
    EXPECT_EQ(written->substr(0, 10), " 1\r\n 2\r\n 1");

    // Kept in the project: the table changes, the file does not; the switch is remembered.
    dlg->OnCurveMode(1);
    // The argument counts from 0 and m_curveMode from 1, so choice 1 becomes mode 2. The stored
    // setting holds the choice, 1.
    EXPECT_EQ(theApp.m_curveMode, 2);
    EXPECT_EQ(QSettings(QStringLiteral("Vantor"), QCoreApplication::applicationName())
                  .value(QStringLiteral("mode/logpfile"))
                  .toInt(),
              1);
    dlg->runSubDialog = [&](QDialog& d) {
        auto& list = dynamic_cast<CDlg_Soil_ElogP&>(d);
        d.show();
        list.Grid()->SetCellText(0, 1, QStringLiteral("6"));
        return list.SaveInput() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    dlg->OnCurveTable(curvelib::kElogP);
    EXPECT_EQ(g_ElogP[0].curveId, 6);
    EXPECT_EQ(Cell(*dlg, kColElogP, R0 + 1), QStringLiteral("曲線 6"));
    // In project mode the renumbering to 6 must leave the file exactly as it was read earlier.
    EXPECT_EQ(testsupport::ReadFileText(path), written);

    // Back to shared: the library replaces the tables at once.
    dlg->OnCurveMode(0);
    EXPECT_EQ(theApp.m_curveMode, 1);
    // The file still has number 1, so switching back discards the 6 that existed only in the
    // project table.
    EXPECT_EQ(g_ElogP[0].curveId, 1);
    EXPECT_EQ(Cell(*dlg, kColElogP, R0 + 1), QStringLiteral("曲線 1"));
    ASSERT_TRUE(dlg->SaveInput());
    // The layer asked for curve 9, which is not in the table. The curve shown in its place, number
    // 1, is what gets saved.
    EXPECT_EQ(dlg->m_soil.elogpNo[1], 1);

    // The graph of all curves gets the table's curves.
    int graphs = 0;
    dlg->runSubDialog = [&](QDialog& d) {
        auto& g = dynamic_cast<CDlg_Soil_ElogP_Disp&>(d);
        ++graphs;
        EXPECT_EQ(g.m_mode, 1);
        EXPECT_EQ(g.m_count, 1);
        EXPECT_EQ(g.m_table[0].curveP[1], 100.0);
        return int(QDialog::Accepted);
    };
    dlg->OnAllCurves(curvelib::kElogP);
    EXPECT_EQ(graphs, 1);
}

// Another program changed the shared library since this one read it: a curve only it changed is
// kept, named, and in the dialog's curve lists; a curve both changed otherwise is written by neither,
// named, and the table is the file's again.
TEST_F(SoilDialog, AnotherProgramsLibraryChangesAreKeptOrTheClashNamed)
{
    testsupport::TempProgramFolder folder;
    theApp.m_curveMode = 1;
    g_ElogP[0] = MakeCurve(1, 1, "clay-A", {{10, 1.5}, {100, 1.2}});
    // Writes the starting state of the library, against which the later changes by both sides are
    // compared.
    ASSERT_TRUE(WriteElogPFile(1));
    const auto path = folder.File("elogp_In_SI.dat");
    auto dlg = Open(TwoLayers());
    // Renames the first curve through the list dialog. The inner function captures name by value
    // because runSubDialog still holds it after this call returns.
    const auto rename = [&](const char* name) {
        dlg->runSubDialog = [name](QDialog& d) {
            auto& list = dynamic_cast<CDlg_Soil_ElogP&>(d);
            d.show();
            list.Grid()->SetCellText(1, 1, QString::fromUtf8(name));
            return list.SaveInput() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        dlg->OnCurveTable(curvelib::kElogP);
    };
    CurveData other[kMaxCurves];
    // The other program's version leaves curve 1 untouched and adds curve 2, so its change does
    // not collide with the rename that follows.
    other[0] = g_ElogP[0];
    other[1] = MakeCurve(2, 1, "clay-B", {{10, 2.5}, {100, 2.2}});
    // Written straight to the file while the dialog is open, so the tables in memory do not know
    // about it yet.
    ASSERT_TRUE(testsupport::WriteFile(path, curvelib::Format(other, 2)));
    // Cleared so that the count of 1 below covers the messages of this rename alone.
    messages.Clear();
    rename("clayA-2");
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Last().text.find("番号 2 clay-B"), std::string::npos) << messages.Last().text;
    EXPECT_EQ(dlg->CurveCount(1), 2) << "the other's curve is in the lists";
    const auto written = testsupport::ReadFileText(path);
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("clayA-2"), std::string::npos);
    EXPECT_NE(written->find("clay-B"), std::string::npos);

    // Now both sides change the same curve: the library has clayA-2 from the first rename, the
    // other program makes it clayA-3 and the dialog asks for clayA-x.
    text::SetText(other[0].curveName, "clayA-3");
    ASSERT_TRUE(testsupport::WriteFile(path, curvelib::Format(other, 2)));
    messages.Clear();
    rename("clayA-x");
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Last().text.find("書き込めませんでした"), std::string::npos) << messages.Last().text;
    EXPECT_NE(messages.Last().text.find("番号 1 clayA-x"), std::string::npos) << messages.Last().text;
    // The file has to equal the other program's text exactly. The refused write must not alter
    // even part of it.
    EXPECT_EQ(testsupport::ReadFileText(path), curvelib::Format(other, 2));
    EXPECT_EQ(text::BufferText(g_ElogP[0].curveName), "clayA-3");
}

// Curves kept in the project are project data: Cancel of the soil dialog puts back the tables its
// curve dialogs changed; OK keeps the change.
TEST_F(SoilDialog, CancelKeepsTheProjectCurvesAsTheyWere)
{
    g_ElogP[0] = MakeCurve(9, 1, {{10, 1.5}, {100, 1.2}});
    const auto renumber = [](QDialog& d) {
        auto& list = dynamic_cast<CDlg_Soil_ElogP&>(d);
        d.show();
        list.Grid()->SetCellText(0, 1, QStringLiteral("6"));
        return list.SaveInput() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    // Cancel comes first: it restores number 9, so the OK round starts from the same table. In the
    // other order the first round would leave 6 behind.
    for (bool cancel : {true, false}) {
        auto dlg = Open(TwoLayers());
        dlg->runSubDialog = renumber;
        dlg->OnCurveTable(curvelib::kElogP);
        // The edit is in the global table while the soil dialog is still open, which is why Cancel
        // has to undo it.
        ASSERT_EQ(g_ElogP[0].curveId, 6);
        if (cancel) {
            dlg->reject();
            EXPECT_EQ(g_ElogP[0].curveId, 9);
            EXPECT_EQ(g_ElogP[0].curveValue[1], 1.2);
            EXPECT_EQ(g_ElogP[1].curveId, 0);
        } else {
            ASSERT_TRUE(dlg->SaveInput());
            EXPECT_EQ(g_ElogP[0].curveId, 6);
            // The layer follows the renumbered curve: it was opened with 9 and is saved with 6.
            EXPECT_EQ(dlg->m_soil.elogpNo[1], 6);
        }
    }
}

using CurveDialogs = SoilFixture;

TEST_F(CurveDialogs, ListRowsChecksAndPoints)
{
    auto list = std::make_unique<CDlg_Soil_ElogP>();
    list->m_kind = 2;
    list->m_count = 0; // an empty table shows one numbered row
    // A curve beyond the count of 0. It stays hidden until the count is raised to 2, and then
    // appears with its number 5.
    list->m_table[1] = MakeCurve(5, 1, {{10, 0.01}});
    list->show();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("logMv - logP 線図 設定一覧"));
    EXPECT_EQ(list->Grid()->CellText(0, 1).trimmed(), "1");
    EXPECT_EQ(list->Grid()->CellText(3, 1), QStringLiteral("詳 細"));
    list->CountEdit()->SetInt(2);
    EXPECT_EQ(list->Grid()->CellText(0, 2).trimmed(), "5");

    // OK on a curve without points: the message, then its point dialog at once.
    int points = 0;
    // SaveInput() opens this dialog itself for the first curve without points. m_row counts from
    // 0, while points 1 and 2 are in grid rows 2 and 3.
    list->runSubDialog = [&](QDialog& d) {
        auto& sub = dynamic_cast<CDlg_Soil_ElogP_Sub&>(d);
        ++points;
        EXPECT_EQ(sub.m_row, 0);
        EXPECT_EQ(sub.m_curveId, 1);
        d.show();
        EXPECT_EQ(sub.windowTitle(), QStringLiteral("logMv-logP線図 (曲線番号 1)"));
        sub.Grid()->SetCellText(1, 2, "10");
        sub.Grid()->SetCellText(2, 2, "0.002");
        sub.Grid()->SetCellText(1, 3, "100");
        sub.Grid()->SetCellText(2, 3, "0.0005");
        return sub.SaveInput() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    // Still false although the point dialog was accepted. The points are stored in the table, but
    // OK has to be given again.
    EXPECT_FALSE(list->SaveInput());
    EXPECT_EQ(messages.Last().text, "線図データを設定してください。");
    EXPECT_EQ(points, 1);
    EXPECT_EQ(list->m_table[0].curveValue[1], 0.0005);

    // Grid row 2 is the second curve, because row 0 is the heading. Number 0 lies below the
    // allowed 1 to 99.
    list->Grid()->SetCellText(0, 2, "0");
    EXPECT_FALSE(list->SaveInput());
    EXPECT_EQ(messages.Last().text, "ゼロ以外の番号を設定してください。\n\n2 行目の曲線番号 の値 0 は範囲外です。\n\n1～99 の範囲で設定してください。");
    list->Grid()->SetCellText(0, 2, "5");
    list->Grid()->SetCellText(1, 2, "a,b");
    EXPECT_FALSE(list->SaveInput());
    EXPECT_EQ(messages.Last().text, "カンマ\",\"は文字列として使用不可となります。");
    // Fewer curves: the last row is not read.
    list->CountEdit()->SetInt(1);
    // The name with the comma is still in row 2, but with a count of 1 that row is not checked and
    // the save succeeds.
    ASSERT_TRUE(list->SaveInput());
    EXPECT_EQ(list->m_count, 1);
    EXPECT_EQ(list->m_table[0].curveId, 1);
}

TEST_F(CurveDialogs, PointChecksAndTheGraphOfThePointsAsEntered)
{
    // The pressure limit of 1000 in the message below is the one checked with this unit setting.
    g_Kihon.unitSI = 0;
    auto sub = std::make_unique<CDlg_Soil_ElogP_Sub>();
    sub->m_kind = 1;
    sub->m_row = 3;
    sub->m_curveId = 8;
    sub->m_interp = 2;
    // Point 1 comes from the members and point 2 is typed into grid row 3, so the graph and the
    // save have to combine both.
    sub->m_p[0] = 10;
    sub->m_v[0] = 1.5;
    sub->show();
    sub->Grid()->SetCellText(1, 3, "10000");
    sub->Grid()->SetCellText(2, 3, "1.0");
    int graphs = 0;
    sub->runSubDialog = [&](QDialog&) { return ++graphs; };
    // The points are checked before the graph opens. The 10000 fails, so the counter must stay at
    // 0.
    EXPECT_FALSE(sub->OnShow());
    EXPECT_EQ(messages.Last().text, "2 点目の圧密圧力 の値 10000.000 は範囲外です。\n\n0.001～1000.000 の範囲で設定してください。");
    EXPECT_EQ(graphs, 0);
    EXPECT_FALSE(sub->SaveInput());

    sub->Grid()->SetCellText(1, 3, "500");
    sub->runSubDialog = [&](QDialog& d) {
        auto& g = dynamic_cast<CDlg_Soil_ElogP_Disp&>(d);
        ++graphs;
        EXPECT_EQ(g.m_mode, 0);
        // The curve is passed in the slot of its own row, 3, with the number and interpolation of
        // this dialog. The typed 500 is there although nothing has been saved yet.
        EXPECT_EQ(g.m_position, 3);
        EXPECT_EQ(g.m_table[3].curveId, 8);
        EXPECT_EQ(g.m_table[3].interp, 2);
        EXPECT_EQ(g.m_table[3].curveP[1], 500.0);
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(sub->OnShow());
    EXPECT_EQ(graphs, 1);
    ASSERT_TRUE(sub->SaveInput());
    EXPECT_EQ(sub->m_v[1], 1.0);
}

TEST_F(CurveDialogs, GraphPaintsNothingWithoutValuesAndEveryCurveOtherwise)
{
    // The dialog is not shown. Paint() is called directly on an image, so the result can be
    // counted pixel by pixel.
    CDlg_Soil_ElogP_Disp g;
    g.m_mode = 1;
    g.m_kind = 1;
    g.m_count = 2;
    g.m_table[0] = MakeCurve(1, 1, {{10, 0}, {100, 0}});
    // Fills the image with grey first, so leftover grey reveals an area Paint() did not cover.
    // Pixels with a grey value below 64 count as drawn. The fill is about 160 and does not.
    auto paint = [&g] {
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QPainter p(&img);
        g.Paint(p, img.rect());
        // Ends the painting before the pixels are read back.
        p.end();
        int dark = 0;
        int grey = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                dark += qGray(c) < 64;
                grey += c == QColor(Qt::gray).rgb();
            }
        return std::pair{dark, grey};
    };
    EXPECT_EQ(paint(), std::pair(0, 0)); // a white area and nothing on it
    g.m_table[1] = MakeCurve(2, 1, {{10, 1.5}, {100, 1.2}});
    const auto one = paint();
    EXPECT_GT(one.first, 0);
    g.m_table[0] = MakeCurve(1, 1, {{20, 1.0}, {200, 0.6}});
    EXPECT_GT(paint().first, one.first); // both curves drawn
    EXPECT_EQ(g_ElogP[0].curveId, 0);    // the lookup slots are left as they were
}

} // namespace
