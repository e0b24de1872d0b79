// Every input dialog opened and closed with OK, nothing touched, on each generated project: before
// and after 全計算, and on the project saved and read back. OK changes nothing then: the records
// are those before (as the file holds them), no result is put back to 未計算, no made input is
// called stale, and the next 全計算 asks nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "main/app/CalcCommands.h"
#include "main/app/InputDialogTable.h"
#include "main/app/MadeInput.h"
#include "main/dialogs/CRecordDlg.h"
#include "main/engine/EmbankmentLoads.h"
#include "main/engine/JointSpringAuto.h"
#include "main/engine/SokujiLoad.h"
#include "main/model/CKd4Doc.h"
#include "main/model/CommandIds.h"
#include "main/model/ResultInput.h"
#include "tests/main/app/CommandTestSupport.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/ProjectMatrix.h"

using namespace cmdtest;

namespace {

std::vector<matrix::Project> Generated()
{
    std::vector<matrix::Project> all = matrix::Projects(6);
    for (const matrix::Project& p : matrix::CrowdedFigures())
        all.push_back(p);
    return all;
}

// The generated project as its dialogs take it, with every made input made: the strip loads, case
// 2's earth loads of a known choice, the joint springs.
void MadeProject(const matrix::Project& p)
{
    matrix::BuildAsDialogsTake(p);
    // (its logCv curves in m²/d as their dialog takes them, the embankment confirmed as its OK
    // confirms it)
    for (CurveData& c : g_LogCv)
        if (!p.timeCalc)
            c = CurveData{};
        else
            for (double& v : c.curveValue)
                v *= 1e-4;
    theApp.m_moridoSet = 1;
    MakeSokujiLoad(g_Morido, g_Load);
    const embload::Result made =
        embload::MakeEmbankmentLoads(g_Morido, embload::kAlphaFromRatio, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
    g_TateLoad.listN[1] = embload::ReplaceEarthLoads(g_TateLoad.listN[1], made, true).list;
    g_MadeChoice.tab[1] = {true, (1u << g_Morido.layerCount) - 1u, embload::kAlphaFromRatio, g_TateLoad.listN[1]};
}

struct States {
    int kihon, jiban, tate;
    bool operator==(const States&) const = default;
};
States StatesNow() { return {theApp.m_kihonState, theApp.m_jibanState, theApp.m_tateState}; }

class UntouchedOkMatrix : public CommandTest, public testing::WithParamInterface<matrix::Project> {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        InstallInputDialogs(TheInputDialogs());
    }

    // The project as its file holds it.
    std::string Saved()
    {
        const std::filesystem::path file = folder.File("saved.kdd");
        EXPECT_TRUE(CKd4Doc().OnSaveDocument(file));
        return testsupport::ReadFileText(file).value_or(std::string());
    }

    // Every input dialog of the project opened and closed with OK; the titles of those whose OK
    // did not close them.
    std::vector<std::string> OkEveryDialog()
    {
        std::vector<std::string> refused;
        for (const InputCommand& c : InputCommandTable()) {
            if (!c.hasDialog())
                continue;
            QTimer::singleShot(0, [&refused] {
                QWidget* shown = QApplication::activeModalWidget();
                auto* dlg = qobject_cast<CRecordDlg*>(shown);
                if (!dlg) {
                    if (auto* other = qobject_cast<QDialog*>(shown)) { // no input dialog: closed, named
                        refused.push_back("(not an input dialog) " + other->windowTitle().toStdString());
                        other->reject();
                    }
                    return;
                }
                dlg->OnOK();
                if (dlg->isVisible()) {
                    refused.push_back(dlg->windowTitle().toStdString());
                    dlg->reject();
                }
            });
            RunInputCommand(c.id, host);
        }
        return refused;
    }

    // The input records by name, as bytes.
    static std::vector<std::pair<const char*, std::string>> Records()
    {
        std::vector<std::pair<const char*, std::string>> r;
        const auto add = [&r](const char* name, const auto& record) {
            r.emplace_back(name, std::string(reinterpret_cast<const char*>(&record), sizeof record));
        };
        add("基本条件", g_Kihon);
        add("盛土", g_Morido);
        add("地層", g_Soil);
        add("検討位置", g_Kentou);
        add("帯状荷重", g_Load);
        add("横断面", g_KeijyoYoko);
        add("函軸", g_KeijyoTate);
        add("スパン", g_TateModel);
        add("地盤反力係数", g_TateVal);
        add("継手", g_Tugite);
        add("キャンバー", g_TateHeni);
        add("杭", g_Yaita);
        add("荷重", g_TateLoad);
        add("矩形断面", g_Kukei);
        add("縦断方向の条件", g_TateOption);
        return r;
    }

    // Everything opened and OK'd: nothing asked or refused, the records and the results' states as
    // they were, no made input stale.
    void ExpectNothingChanges(const char* when)
    {
        SCOPED_TRACE(when);
        const auto records = Records();
        const std::string before = Saved();
        const States states = StatesNow();
        messages.Clear();
        const std::vector<std::string> refused = OkEveryDialog();
        EXPECT_TRUE(refused.empty()) << refused.front();
        EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;
        EXPECT_TRUE(StatesNow() == states) << "states " << states.kihon << states.jiban << states.tate << " became "
                                           << theApp.m_kihonState << theApp.m_jibanState << theApp.m_tateState;
        std::string changed;
        const auto now = Records();
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i].second != records[i].second)
                changed += std::string(" ") + now[i].first;
        EXPECT_TRUE(Saved() == before) << "changed:" << changed;
        const std::vector<StaleInput> stale = FindStaleMadeInput();
        EXPECT_TRUE(stale.empty()) << stale.front().name;
    }

    // 全計算 with no question: every result calculated. False when the generated project holds a
    // value beyond a dialog's range, which the calculation refuses by name.
    bool CalculateAll(const char* when)
    {
        SCOPED_TRACE(when);
        messages.Clear();
        RunCalcCommand(1, host);
        if (messages.Count() == 1 && messages.Last().text.find("は範囲外です") != std::string::npos)
            return false;
        for (const msg::Message& m : messages.Messages())
            ADD_FAILURE() << m.text;
        EXPECT_EQ(theApp.m_tateState, 1);
        return true;
    }

    testsupport::TempFolder folder;
};

} // namespace

TEST_P(UntouchedOkMatrix, AnOkThatChangesNothingChangesNothing)
{
    const matrix::Project& p = GetParam();
    MadeProject(p);
    ASSERT_TRUE(FindStaleMadeInput().empty());
    ExpectNothingChanges("made");
    const bool calculated = CalculateAll("first");
    if (calculated)
        ExpectNothingChanges("calculated");
    const std::filesystem::path file = folder.File("project.kdd");
    ASSERT_TRUE(CKd4Doc().OnSaveDocument(file));
    ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
    ExpectNothingChanges("read back");
    if (calculated)
        CalculateAll("read back");
}

INSTANTIATE_TEST_SUITE_P(Generated, UntouchedOkMatrix, testing::ValuesIn(Generated()),
                         [](const testing::TestParamInfo<matrix::Project>& info) { return info.param.name; });
