// The main window under the window manager: a shared curve another program changed re-marks the
// tree when the window is activated again (no command needed), and 全計算 names case 1's self weight
// that a unit weight's change cleared.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "main/app/CKd4View.h"
#include "main/app/CommandCatalog.h"
#include "main/app/InputCommands.h"
#include "main/model/CKd4App.h"
#include "main/model/CommandIds.h"
#include "main/model/CurveLibrary.h"
#include "main/model/DomainCodes.h"
#include "main/model/InputChangeRules.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/MessageBoxHandler.h"
#include "tests/interaction/User.h"
#include "tests/main/app/Recipes.h"
#include "tests/main/app/MainFrameFixture.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/ProjectMatrix.h"
#include "tests/support/RecordGuard.h"

using interaction::RunWhile;
using interaction::Shot;
using interaction::User;

namespace {

int IconOf(const CMainFrame& frame, int id) { return frame.View()->CommandItem(id)->data(0, CKd4View::kIconRole).toInt(); }

// The point of a window's title bar, which the window manager takes.
QPoint TitleBar(User& u, QWidget* window)
{
    return u.Gui([window] {
        const QRect frame = window->frameGeometry(), inner = window->geometry();
        return QPoint(frame.center().x(), (frame.top() + inner.top()) / 2);
    });
}

// The message box on top, its text and a picture of it, answered by a click on `button`.
QString AnswerMessageBox(User& u, QMessageBox::StandardButton button, const char* shot)
{
    if (!u.WaitFor([&] { return u.MessageBox() != nullptr; }) || !u.WaitActive(u.MessageBox()))
        return {};
    const QString text = u.MessageText();
    const QPoint at = u.Gui([button, shot] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        Shot(box, shot);
        QAbstractButton* b = box ? box->button(button) : nullptr;
        return b ? b->mapToGlobal(b->rect().center()) : QPoint(-1, -1);
    });
    u.Click(at);
    u.WaitFor([&] { return u.MessageBox() == nullptr; });
    return text;
}

class MainWindowTest : public apptest::MainFrameTest {
protected:
    // The messages from here on shown as the program shows them, in boxes the user answers.
    void ShowMessageBoxes() { m_recorder = ui::installMessageBoxHandler(); }
    // Back to the recorder.
    void ShowMessageBoxesToRecorder()
    {
        msg::SetHandler(m_recorder);
        m_recorder = nullptr;
    }
    void TearDown() override
    {
        if (m_recorder)
            msg::SetHandler(m_recorder);
    }

private:
    msg::Handler m_recorder;
};

} // namespace

// The marks read the shared curves as the calculation would: once another program has changed a
// curve the ground displacement was made from, the main window activated again through the window
// manager (after another window had it) says what changed and marks the ground displacement for
// review, without a command.
TEST_F(MainWindowTest, ASharedCurveChangedSinceIsMarkedWhenTheWindowIsActivatedAgain)
{
    testsupport::RecordGuard records;
    auto frame = Start();
    matrix::Project p;
    p.name = "shared";
    p.spans = 5;
    p.timeCalc = false;
    matrix::Build(p);
    for (CurveData& c : g_LogCv) // (the generator's lie outside their dialog's range)
        c = CurveData{};
    theApp.m_curveMode = 1;
    const int count = curvelib::CurveCount(g_ElogP);
    ASSERT_TRUE(WriteElogPFile(count) && WriteLogMvFile(curvelib::CurveCount(g_LogMv)) && WriteLogCvFile(0));
    messages.SetFallback(msg::Answer::No);
    frame->Commands().Dispatch(ID_CALC_ALL);
    ASSERT_EQ(theApp.m_jibanState, 1) << (messages.Count() ? messages.Last().text : "");
    frame->RefreshUi();
    EXPECT_EQ(IconOf(*frame, ID_CALC_JIBAN), kIconCalc);

    CurveData theirs[kMaxCurves];
    std::copy(std::begin(g_ElogP), std::end(g_ElogP), theirs);
    for (int i = 0; i < count; ++i)
        theirs[i].curveValue[0] += 0.5;
    ShowMessageBoxes();
    // Another window to leave to: one with a field, which takes the keyboard as a window does.
    QLineEdit other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.resize(400, 300);
    QString said;
    bool boxOnActivation = false, markedBefore = true;
    RunWhile([&] { frame->show(); },
             [&](User& u) {
                 ASSERT_TRUE(u.WaitActive(frame.get()));
                 u.Gui([&] { other.show(); });
                 // (openbox leaves a window shown over the active one without the focus: a click on its
                 // title bar gives it, as a user would)
                 ASSERT_TRUE(u.WaitFor([&] { return other.isActiveWindow() || other.frameGeometry().top() < other.geometry().top(); }));
                 if (!u.Gui([&] { return other.isActiveWindow(); }))
                     u.Click(TitleBar(u, &other), false);
                 ASSERT_TRUE(u.WaitFor([&] { return other.isActiveWindow(); }));
                 // The other program changes the shared curves meanwhile: nothing is said or marked yet.
                 ASSERT_TRUE(u.Gui([&] {
                     return testsupport::WriteFile(programFolder.File(curvelib::FileName(curvelib::kElogP, true)),
                                                   curvelib::Format(theirs, count)) &&
                            theApp.IsCurveLibraryChanged();
                 }));
                 markedBefore = u.Gui([&] { return u.MessageBox() != nullptr || IconOf(*frame, ID_CALC_JIBAN) != kIconCalc; });
                 // Back to the main window by its title bar, as a user goes back.
                 u.Click(TitleBar(u, frame.get()), false);
                 ASSERT_TRUE(u.WaitFor([&] { return QApplication::activeWindow() == frame.get() || u.MessageBox(); }));
                 // (the window's own call after the activation is queued before this look)
                 boxOnActivation = u.Gui([&] { return u.MessageBox() != nullptr; });
                 if (boxOnActivation)
                     said = AnswerMessageBox(u, QMessageBox::Ok, "shared-curve-changed.png");
             });
    EXPECT_FALSE(markedBefore);
    ASSERT_TRUE(boxOnActivation) << "no message when the window was activated again";
    const std::string text = said.toStdString();
    EXPECT_NE(text.find("ほかのプログラムで変更されています"), std::string::npos) << text;
    // What changed is said: the first point of each curve used, before and after.
    for (int i = 0; i < count; ++i) {
        const std::string point =
            text::FormatC("番号 %d ", int(theirs[i].curveId)) + text::ToUtf8Lossy(text::BufferText(theirs[i].curveName)) +
            text::FormatC("：点 1 (%g, %g) → (%g, %g)", theirs[i].curveP[0], theirs[i].curveValue[0] - 0.5,
                          theirs[i].curveP[0], theirs[i].curveValue[0]);
        if (text.find(text::FormatC("番号 %d ", int(theirs[i].curveId))) != std::string::npos)
            EXPECT_NE(text.find(point), std::string::npos) << text << "\n" << point;
    }
    EXPECT_EQ(text.find(" → 番号"), std::string::npos) << text;
    EXPECT_EQ(theApp.m_jibanState, 0);
    EXPECT_EQ(IconOf(*frame, ID_CALC_JIBAN), kIconCalcReview);
    // Told once: the next refresh says nothing.
    ShowMessageBoxesToRecorder();
    messages.Clear();
    frame->RefreshUi();
    EXPECT_EQ(messages.Count(), 0u);
    theApp.m_curveMode = 2;
}

// A unit weight changed after 縦方向データ自動作成 clears case 1's self weight it made: 全計算's
// question names it beside the other made input, and はい makes it again (縦方向データ自動作成,
// whose summary follows) in place of calculating without it.
TEST_F(MainWindowTest, CalcAllNamesTheSelfWeightAUnitWeightClearedAndMakesItAgain)
{
    testsupport::RecordGuard records;
    auto frame = Start();
    matrix::Project p = recipes::Recipe(culvert::kBox1, joint::kRubberBellows, 5, true);
    recipes::Build(p);
    theApp.m_moridoSet = 1;
    messages.SetFallback(msg::Answer::No);
    frame->Commands().Dispatch(ID_CALC_ALL);
    ASSERT_EQ(theApp.m_tateState, 1) << (messages.Count() ? messages.Last().text : "");
    ASSERT_EQ(HasAutoCreatedLoads(), 1);
    const KihonData old = g_Kihon;
    g_Kihon.unitWeightRC = 25.0;
    ApplyKihonChange(old);
    ASSERT_EQ(HasAutoCreatedLoads(), 0);
    frame->RefreshUi();
    const int icon = IconOf(*frame, ID_TATE_AUTO);
    EXPECT_TRUE(icon == kIconInputReview || icon == kIconCalcReview) << icon;
    ShowMessageBoxes();
    std::vector<QString> said;
    RunWhile(
        [&] {
            frame->show();
            QTimer::singleShot(0, frame.get(), [&] { frame->Commands().Dispatch(ID_CALC_ALL); });
        },
        [&](User& u) {
            // The question, then 縦方向データ自動作成's summary.
            said.push_back(AnswerMessageBox(u, QMessageBox::Yes, "calc-all-self-weight.png"));
            said.push_back(AnswerMessageBox(u, QMessageBox::Ok, "tate-auto-after-yes.png"));
        });
    ASSERT_EQ(said.size(), 2u);
    const std::string question = said[0].toStdString();
    EXPECT_NE(question.find("荷重データの設定［ケース 1］の自重・水重・積雪荷重（縦方向データ自動作成で作成"), std::string::npos)
        << question;
    EXPECT_NE(said[1].toStdString().find("自動作成処理を終了"), std::string::npos) << said[1].toStdString();
    EXPECT_EQ(HasAutoCreatedLoads(), 1);
    EXPECT_EQ(theApp.m_tateState, 0); // not calculated without the self weight
}
