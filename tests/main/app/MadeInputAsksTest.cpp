// Every command that makes input (断面連動, 自動計算 of the strips, 盛土荷重追加, 縦方向データ自動作成's
// case 1), against every way a user changes a value it made (typed over in
// its dialog, then what it is made from changed in another dialog, the project saved and reopened,
// or written without the record as an earlier version writes it): run again, the command names the
// value before it replaces anything, キャンセル leaves the input as it was, and the answer that keeps
// it keeps the typed value. Made values of changed input, not typed over, are made again without a
// word.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "main/app/TateAutoCommand.h"
#include "main/dialogs/CDlg_Kukei.h"
#include "main/dialogs/CDlg_Load.h"
#include "main/dialogs/CDlg_MoridoSelect.h"
#include "main/dialogs/CDlg_Tate_Load.h"
#include "main/model/CKd4Doc.h"
#include "main/model/ProjectFile.h"
#include "main/model/ResultInput.h"
#include "main/model/Tolerance.h"
#include "main/toolkit/controls/CPropertySheetTab.h"
#include "platform/archive/Archive.h"
#include "platform/text/Cp932.h"
#include "tests/main/app/CommandTestSupport.h"
#include "tests/main/app/Recipes.h"
#include "tests/support/FileHelpers.h"

using namespace cmdtest;

namespace {

class MadeInputAsksTest : public CommandTest {};

// A box of five spans under an embankment, its ケース2-常時 empty (for the earth loads).
void Build()
{
    recipes::Build(recipes::Recipe(culvert::kBox1, joint::kRubberBellows, 5, true));
    theApp.m_moridoSet = 1;
    g_TateLoad.listN[1] = TateLoadList{};
}

// 断面連動 in the stress-check section dialog, OK.
void LinkSections()
{
    CDlg_Kukei dlg;
    dlg.m_kukei = g_Kukei;
    dlg.show();
    dlg.LinkSections();
    if (dlg.SaveInput())
        g_Kukei = dlg.m_kukei;
}

// 自動計算 of the strip loads, OK.
void MakeStrips()
{
    CDlg_Load dlg;
    dlg.m_load = g_Load;
    dlg.show();
    dlg.OnAutoLoads();
    dlg.OnOK();
    if (dlg.result() == QDialog::Accepted)
        g_Load = dlg.m_load;
}

// 盛土荷重追加 with every layer on ケース2-常時, OK.
void MakeEarthLoads()
{
    CDlg_Tate_Load dlg;
    dlg.m_tateLoad = g_TateLoad;
    dlg.show();
    dlg.Tabs()->setCurrentIndex(1);
    dlg.runSelect = [](CDlg_MoridoSelect&) { return 1; };
    dlg.OnEmbankmentLoads();
    dlg.OnOK();
    if (dlg.result() == QDialog::Accepted)
        g_TateLoad = dlg.m_tateLoad;
}

// The first load named 土重 of ケース2-常時: its span and row.
std::pair<int, int> FirstSoilLoad()
{
    const TateLoadList& l = g_TateLoad.listN[1];
    for (int s = 0; s < kMaxSpans; ++s)
        for (int j = 0; j < l.loadCount[s]; ++j)
            if (text::BufferText(l.span[s].loadName[j]) == text::Cp932("土重"))
                return {s, j};
    return {-1, -1};
}

// 縦方向データ自動作成, its subgrade reaction entered (so case 1 is open to typing).
void MakeLongitudinalData()
{
    g_Kihon.inputTateVal = 1;
    FakeHost host;
    OnTateAuto(host);
}

struct Command {
    const char* name;
    std::function<void()> run;    // the command in its dialog, OK
    std::function<void()> type;   // a value it made typed over, as its dialog stores it
    std::function<bool()> typed;  // whether that typed value stands
    std::function<void()> source; // what it makes from, changed in another dialog
    msg::Answer keep;             // the answer that keeps the typed value
    const char* asked;            // the question names it so
};

double typedValue = 0.0; // the value typed last

const Command kCommands[] = {
    {"断面連動", LinkSections, [] { typedValue = g_Kukei.section[0].memberWidth -= 0.3; },
     [] { return IsEqualTol(g_Kukei.section[0].memberWidth, typedValue) != 0; },
     [] {
         for (auto& pages : g_KeijyoYoko.page)
             for (SectionPage& p : pages)
                 p.wallThickness += 0.05;
     },
     msg::Answer::No, "スパン 1 の寸法は入力されたものです"},
    {"自動計算 (帯状荷重)", MakeStrips, [] { typedValue = g_Load.loadIntensity[0] = 60.0; },
     [] {
         for (int i = 0; i < g_Load.loadCount; ++i)
             if (IsEqualTol(g_Load.loadIntensity[i], typedValue))
                 return true;
         return false;
     },
     [] { g_Morido.layer[0].unitWeight += 1.0; }, msg::Answer::Yes, "自動計算で作成したもの以外の荷重"},
    {"盛土荷重追加", MakeEarthLoads,
     [] {
         const auto [s, j] = FirstSoilLoad();
         typedValue = g_TateLoad.listN[1].span[s].loadValue[5][j] += 7.0;
     },
     [] {
         const TateLoadList& l = g_TateLoad.listN[1];
         for (int s = 0; s < kMaxSpans; ++s)
             for (int j = 0; j < l.loadCount[s]; ++j)
                 if (IsEqualTol(l.span[s].loadValue[5][j], typedValue))
                     return true;
         return false;
     },
     [] { g_Morido.layer[0].unitWeight += 1.0; }, msg::Answer::Yes, "盛土荷重追加で作成したもの以外の荷重"},
    {"縦方向データ自動作成", MakeLongitudinalData,
     [] {
         TateLoadSpan& s = g_TateLoad.listN[0].span[0];
         typedValue = s.loadValue[5][0] = s.loadValue[6][0] += 3.0;
     },
     [] {
         const TateLoadList& l = g_TateLoad.listN[0];
         for (int j = 0; j < l.loadCount[0]; ++j)
             if (IsEqualTol(l.span[0].loadValue[5][j], typedValue))
                 return true;
         return false;
     },
     [] {
         for (auto& pages : g_KeijyoYoko.page)
             for (SectionPage& p : pages)
                 p.topThickness += 0.05;
     },
     msg::Answer::No, "縦方向データ自動作成で作成したもの以外の荷重"},
};

// The questions asked (not the notes told).
int Questions(const msg::Recorder& messages)
{
    int n = 0;
    for (const auto& m : messages.Messages())
        n += m.buttons != msg::Buttons::Ok;
    return n;
}

void SavedAndOpened(const std::filesystem::path& file)
{
    ASSERT_TRUE(CKd4Doc().OnSaveDocument(file));
    ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
}

// The input records the commands change, to compare.
std::string Input()
{
    std::string bytes;
    const auto add = [&bytes](const auto& r) { bytes.append(reinterpret_cast<const char*>(&r), sizeof r); };
    add(g_Kukei);
    add(g_Load);
    add(g_TateLoad);
    return bytes;
}

} // namespace

TEST_F(MadeInputAsksTest, EveryCommandAsksBeforeItReplacesAValueTypedOverWhateverCameAfter)
{
    testsupport::TempFolder folder;
    const std::filesystem::path file = folder.File("typed.kdd");
    const struct {
        const char* name;
        bool source;  // what the value is made from changed since, in another dialog
        int reopened; // 0 no, 1 saved and reopened, 2 written without the record and reopened
    } ways[] = {{"typed over", false, 0},
                {"typed over, then its source changed in another dialog", true, 0},
                {"typed over, saved and reopened", false, 1},
                {"typed over, its source changed, saved and reopened", true, 1},
                {"typed over, written without the record and reopened", false, 2}};
    for (const Command& c : kCommands)
        for (const auto& way : ways)
            for (const msg::Answer answer : {msg::Answer::Cancel, c.keep}) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << way.name << ", answer " << int(answer));
                testsupport::RecordGuard guard;
                Build();
                messages.SetFallback(msg::Answer::Yes); // (the recipe's own values replaced)
                c.run();
                messages.Clear();
                c.type();
                if (way.source)
                    c.source();
                if (way.reopened == 1) {
                    ASSERT_NO_FATAL_FAILURE(SavedAndOpened(file));
                } else if (way.reopened == 2) {
                    archive::Writer w;
                    WriteProjectFile(w, *CaptureProject());
                    ASSERT_TRUE(w.SaveAtomically(file));
                    messages.SetFallback(msg::Answer::Ok);
                    ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
                }
                ASSERT_TRUE(c.typed());
                const std::string before = Input();
                messages.Clear();
                messages.QueueAnswer(answer);
                messages.SetFallback(msg::Answer::Ok);
                c.run();
                ASSERT_GE(messages.Count(), 1u) << "replaced without a word";
                EXPECT_NE(messages.Messages().front().text.find(c.asked), std::string::npos)
                    << messages.Messages().front().text;
                if (answer == msg::Answer::Cancel)
                    EXPECT_TRUE(Input() == before) << "キャンセル changed the input";
                else
                    EXPECT_TRUE(c.typed()) << "the typed value went";
            }
}

// A made value not typed over, what it is made from changed in another dialog (or not), in the
// session and reopened: the command makes it again without a question.
TEST_F(MadeInputAsksTest, MadeValuesAreMadeAgainWithoutAWord)
{
    testsupport::TempFolder folder;
    const std::filesystem::path file = folder.File("made.kdd");
    for (const Command& c : kCommands)
        for (const bool source : {false, true})
            for (const bool reopened : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << (source ? ", source changed" : "")
                                                << (reopened ? ", reopened" : ""));
                testsupport::RecordGuard guard;
                Build();
                messages.SetFallback(msg::Answer::Yes);
                c.run();
                if (source)
                    c.source();
                if (reopened)
                    ASSERT_NO_FATAL_FAILURE(SavedAndOpened(file));
                messages.Clear();
                messages.SetFallback(msg::Answer::Cancel);
                const std::string before = Input();
                c.run();
                EXPECT_EQ(Questions(messages), 0) << messages.Messages().front().text;
                EXPECT_EQ(Input() != before, source);
            }
}
