/*
 * Drives the main window's commands through its dispatcher and menu actions, then reads the
 * results back from the calculation states, status panes, tree selection, document and messages.
 * Tests that need input dialogs put scripted ones into the shared dialog table before calling
 * RegisterFrameCommands, since wiring depends on which dialogs are present. Project data lives in
 * globals, so a test that writes them directly calls RefreshUi before it relies on panes or
 * enabled actions. Commands requested by a dialog are posted, and need the event loop to run
 * before their effect can be checked.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QTreeWidgetItem>

#include <vector>

#include "main/app/CDlgUnit.h"
#include "main/app/CKd4View.h"
#include "main/app/CommandHost.h"
#include "main/app/FrameCommands.h"
#include "main/app/InputCommands.h"
#include "main/model/ResultRecords.h"
#include "platform/files/Folders.h"
#include "tests/main/app/CommandTestSupport.h"
#include "tests/main/app/MainFrameFixture.h"
#include "tests/support/SampleProjects.h"

using namespace apptest;

namespace {

class FrameCommandsTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        TheInputDialogs() = InputDialogs{};
    }
    void TearDown() override { TheInputDialogs() = InputDialogs{}; }

    // A dialog that notes that it ran, changes nothing and leaves nextCmd.
    template <class Work>
    InputDialogFn<Work> Noting(int id, int next)
    {
        // The closure keeps a pointer to the fixture, so it must not outlive the test; TearDown
        // empties the table that holds it.
        return [this, id, next](Work&, QWidget*) {
            opened.push_back(id);
            return DialogOutcome{true, next};
        };
    }

    static void RunPosted()
    {
        // A posted command may post the next one while it runs, so one pass need not finish a
        // chain. Five passes exceed the three posted steps of the longest chain here.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    QString PaneText(CMainFrame& f, int id) const { return f.Pane(id)->text(); }

    // Ids in the order their dialogs ran; a command that was dropped leaves no entry.
    std::vector<int> opened;
};

} // namespace

TEST_F(FrameCommandsTest, NextWalksTheConditionsChainAndDisabledStepsAreDropped)
{
    auto frame = Start();
    ASSERT_TRUE(frame);
    TheInputDialogs().kihon = Noting<KihonData>(ID_KIHON, ID_MORIDO);
    TheInputDialogs().morido = Noting<MoridoData>(ID_MORIDO, ID_SOIL);
    TheInputDialogs().soil = Noting<SoilData>(ID_SOIL, ID_KEIJYO_YOKO);
    // This dialog is installed although it must not open: its absence from the list then shows a
    // disabled command, not an unwired one.
    TheInputDialogs().keijyoYoko = Noting<SectionWork>(ID_KEIJYO_YOKO, -1);
    RegisterFrameCommands(*frame);
    // Only commands whose dialog exists are wired.
    EXPECT_TRUE(frame->Commands().IsRegistered(ID_SOIL));
    EXPECT_TRUE(frame->Commands().IsRegistered(ID_CALC_ALL));
    EXPECT_TRUE(frame->Action(ID_UNIT)->isEnabled());

    frame->Commands().Dispatch(ID_KIHON);
    RunPosted();
    // A new project has no culvert type: the cross sections are not available and Next stops.
    EXPECT_EQ(opened, (std::vector<int>{ID_KIHON, ID_MORIDO, ID_SOIL}));
    // The tree selection still moves to the step that was dropped.
    EXPECT_EQ(frame->View()->currentItem(), frame->View()->CommandItem(ID_KEIJYO_YOKO));
}

TEST_F(FrameCommandsTest, CalculationFromTheMenuSetsTheStatesAndPanes)
{
    auto frame = Start();
    ASSERT_TRUE(frame);
    RegisterFrameCommands(*frame);
    samples::CompleteProject();
    frame->RefreshUi();
    EXPECT_EQ(PaneText(*frame, ID_INDICATOR_JIBAN), QStringLiteral("地盤変位 未計算"));
    ASSERT_TRUE(frame->Action(ID_CALC_ALL)->isEnabled());
    // A missing report action passes as well as a disabled one; the pointer is tested first.
    EXPECT_FALSE(frame->Action(ID_REPORT) && frame->Action(ID_REPORT)->isEnabled());

    frame->Action(ID_CALC_ALL)->trigger();
    EXPECT_EQ(theApp.m_kihonState, 1);
    EXPECT_EQ(theApp.m_jibanState, 1);
    EXPECT_EQ(theApp.m_tateState, 1);
    EXPECT_EQ(PaneText(*frame, ID_INDICATOR_JIBAN), QStringLiteral("地盤変位 済"));
    EXPECT_EQ(PaneText(*frame, ID_INDICATOR_DANMEN), QStringLiteral("断面計算 済"));
    // A settlement above zero and a filled output file show that the analysis ran, not just that
    // the states were set.
    EXPECT_GT(g_TotalChinka.total[1], 0.0);
    EXPECT_GT(fs::file_size(files::WorkFolder() / "TateOut1N.dat"), 0u);
    EXPECT_FALSE(fs::exists(files::WorkFolder() / "TateOut2N.dat")); // combination 2 is off
    // Calculating changes results, not input, so the document stays unmodified.
    EXPECT_FALSE(frame->Document().IsModified());
    EXPECT_TRUE(messages.Messages().empty());

    // The ground displacement alone leaves the longitudinal analysis uncalculated.
    frame->Commands().Dispatch(ID_CALC_JIBAN);
    EXPECT_EQ(theApp.m_tateState, 0);
    EXPECT_EQ(PaneText(*frame, ID_INDICATOR_DANMEN), QStringLiteral("断面計算 未計算"));
    EXPECT_EQ(frame->View()->currentItem(), frame->View()->CommandItem(ID_CALC_JIBAN));
}

TEST_F(FrameCommandsTest, UnsolvableCombinationsAreNamedInOneMessage)
{
    auto frame = Start();
    ASSERT_TRUE(frame);
    samples::CompleteProject();
    // Without any subgrade reaction the culvert floats: neither state can be solved.
    for (int i = 0; i < 2; ++i)
        for (TateValSpan* side : {&g_TateVal.normal[i], &g_TateVal.seismic[i]})
            for (int b = 0; b < 2; ++b)
                side->vertical[b] = side->axial[b] = 0.0;
    // Index 1 is combination 2: switching on its seismic state adds the second line of the
    // expected message.
    g_TateLoad.includeE[1][0] = 1;
    g_TateLoad.caseModeE[1] = 1;
    frame->RefreshUi();
    frame->Commands().Dispatch(ID_CALC_TATE);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Last().text.find("組合せケース 1 常時\n組合せケース 2 地震時\n"), std::string::npos)
        << messages.Last().text;
    EXPECT_EQ(theApp.m_tateState, 1); // the states are set all the same
}

TEST_F(FrameCommandsTest, RefusedCalculationOpensTheInputToCorrect)
{
    auto frame = Start();
    ASSERT_TRUE(frame);
    TheInputDialogs().conbine = Noting<TateLoadData>(ID_CONBINE, -1);
    RegisterFrameCommands(*frame);
    samples::CompleteProject();
    // With the normal state of combination 1 switched off the calculation refuses: one message,
    // state still 0, and the combination input opens.
    g_TateLoad.caseModeN[0] = 0;
    frame->RefreshUi();
    frame->Commands().Dispatch(ID_CALC_TATE);
    RunPosted();
    EXPECT_EQ(messages.Count(), 1u);
    EXPECT_EQ(opened, std::vector<int>{ID_CONBINE});
    EXPECT_EQ(theApp.m_tateState, 0);
}

TEST_F(FrameCommandsTest, UnitSwitchOfAModifiedProjectAsksToSaveFirst)
{
    auto frame = Start();
    ASSERT_TRUE(frame);
    RegisterFrameCommands(*frame);
    samples::CompleteProject();
    // Saving gives the document a path, so the test can later see whether that path is kept or
    // dropped.
    ASSERT_TRUE(frame->Document().OnSaveDocument(File("mine.kdd")));
    // Saving comes first; the modified mark set here is what makes the unit switch ask.
    frame->SetModified();
    // The dialog itself would block: the choice comes from the test.
    const auto host = MakeFrameHost(*frame);
    const auto switchUnit = [&] {
        // The chooser ignores the current unit and picks 0, so only the answer to the save
        // question differs between the two runs.
        OnUnit(*host, [](unsigned char, QWidget*) { return std::optional<unsigned char>(0); });
        frame->RefreshUi();
    };
    // The answer is queued before the switch, because the question is asked during it. Cancel must
    // leave unit, soil data and path as they were.
    messages.QueueAnswer(msg::Answer::Cancel);
    switchUnit();
    EXPECT_EQ(g_Kihon.unitSI, 1);
    EXPECT_EQ(g_Soil.layerCount, 2);
    EXPECT_EQ(PaneText(*frame, ID_INDICATOR_UNIT), QStringLiteral("ＳＩ単位"));
    EXPECT_EQ(frame->Document().GetPathName(), File("mine.kdd"));

    // No discards the changes and lets the switch go through, which resets the project.
    messages.QueueAnswer(msg::Answer::No);
    switchUnit();
    EXPECT_EQ(g_Kihon.unitSI, 0);
    EXPECT_EQ(PaneText(*frame, ID_INDICATOR_UNIT), QStringLiteral("従来単位"));
    EXPECT_EQ(messages.Last().text, "全てのデータを初期化しました。");
    // The defaults are a new project: the old file is not named, so Save cannot overwrite it.
    EXPECT_TRUE(frame->Document().GetPathName().empty());
    EXPECT_FALSE(frame->Document().IsModified());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("新規 - Kd4"));
}
