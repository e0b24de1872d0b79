// What the program knows of what made the results and the made input is kept with the project: a
// project saved and reopened is the project it was (its questions, marks, status line,
// displacements, results and what its report is given), a file without that record (an older format, another program's) never shows a
// stale result as current, and キャンセル leaves what the program knows as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <zlib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "main/app/CDlgUnit.h"
#include "main/app/CalcCommands.h"
#include "main/app/CommandRules.h"
#include "main/app/ExchangeFiles.h"
#include "main/app/InputCommands.h"
#include "main/app/InputDialogTable.h"
#include "main/app/MadeInput.h"
#include "main/app/ReportCommand.h"
#include "main/app/StatusPanes.h"
#include "main/app/TateAutoCommand.h"
#include "main/dialogs/CDlg_JibanHeni.h"
#include "main/dialogs/CDlg_Kukei.h"
#include "main/dialogs/CDlg_Load.h"
#include "main/dialogs/CDlg_MoridoSelect.h"
#include "main/dialogs/CDlg_Tate_Load.h"
#include "main/dialogs/CRecordDlg.h"
#include "main/dialogs/rules/JointRules.h"
#include "main/engine/CalcMain.h"
#include "main/engine/EmbankmentLoads.h"
#include "main/engine/JointSpringAuto.h"
#include "main/engine/SokujiLoad.h"
#include "main/model/CKd4Doc.h"
#include "main/model/CommandIds.h"
#include "main/model/DomainCodes.h"
#include "main/model/InputChangeRules.h"
#include "main/model/ProgramFolder.h"
#include "main/model/ProjectFile.h"
#include "main/model/ProjectMemory.h"
#include "main/model/ResultInput.h"
#include "main/model/ResultRecords.h"
#include "platform/archive/Archive.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"
#include "tests/main/app/CommandTestSupport.h"
#include "tests/main/app/Recipes.h"
#include "tests/main/app/StoredFields.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/ProjectMatrix.h"

using namespace cmdtest;

namespace {

class ProjectMemoryTest : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        InstallInputDialogs(TheInputDialogs());
    }
    std::filesystem::path File(const char* name) { return programFolder.File(name); }
    // The box of the tests, its settlements calculated.
    void CalculateBox();
};

matrix::Project MemoryRecipe(int culvertType, int jointType, bool unitSI)
{
    return recipes::Recipe(culvertType, jointType, 5, unitSI);
}

// The recipe's project, its embankment confirmed as the embankment dialog's OK confirms it.
void BuildForMemory(const matrix::Project& p)
{
    recipes::Build(p);
    theApp.m_moridoSet = 1;
}

void ProjectMemoryTest::CalculateBox()
{
    BuildForMemory(MemoryRecipe(culvert::kBox1, joint::kRubberBellows, true));
    messages.Clear();
    RunCalcCommand(1, host);
    ASSERT_EQ(theApp.m_jibanState, 1) << (messages.Count() ? messages.Last().text : "");
}

// 盛土荷重追加 on case 2 with the layers of `layers`, as the command keeps it.
void MakeCaseTwoEarthLoads(unsigned layers)
{
    MoridoData chosen = g_Morido;
    for (int i = 0; i < chosen.layerCount; ++i)
        chosen.layer[i].chinkaFlag = (layers >> i) & 1u;
    const embload::Result made =
        embload::MakeEmbankmentLoads(chosen, embload::kAlphaFromRatio, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
    g_TateLoad.listN[1] = embload::ReplaceMadeLoads(g_TateLoad.listN[1], embload::MadeRows(g_TateLoad.listN[1], made.list),
                                                    made, true)
                              .list;
    g_MadeChoice.tab[1] = {true, layers, embload::kAlphaFromRatio, made.list};
}

// What the window shows and asks of the project: the stale made input the next calculation names,
// the tree's marks, the status line, and whether the displacements stand.
struct Shown {
    std::vector<std::string> named;
    std::vector<int> marked;
    std::vector<std::string> panes;
    bool displacementsStand = false;
    bool operator==(const Shown&) const = default;

    static Shown Now()
    {
        Shown s;
        for (const StaleInput& i : FindStaleMadeInput())
            s.named.push_back(i.name);
        for (const int id : kFlaggedCommands)
            if (CommandFlag(id) == 1 || IsMadeInputStale(id))
                s.marked.push_back(id);
        for (const int pane : {ID_INDICATOR_KISO, ID_INDICATOR_JIBAN, ID_INDICATOR_DANMEN, ID_INDICATOR_STRESS})
            s.panes.push_back(PaneText(pane, false));
        s.displacementsStand = DisplacementInputStands();
        return s;
    }
};

std::ostream& operator<<(std::ostream& os, const Shown& s)
{
    os << "named:";
    for (const std::string& n : s.named)
        os << " [" << n << "]";
    os << " marked:";
    for (const int id : s.marked)
        os << " " << id;
    os << " panes:";
    for (const std::string& p : s.panes)
        os << " [" << p << "]";
    return os << " displacements " << (s.displacementsStand ? "stand" : "do not stand");
}

// The project as the program has it, saved and reopened.
void SaveAndReopen(const std::filesystem::path& file)
{
    ASSERT_TRUE(CKd4Doc().OnSaveDocument(file));
    ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
}

// What the report of the project is given, by file: the exchange files, the list file (with the
// calculation states) and the longitudinal cases' work files it copies.
using ReportInput = std::map<std::string, std::string>;

ReportInput ReportInputNow(const std::filesystem::path& folder)
{
    ReportInput files;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(WriteExchangeFiles(folder));
    EXPECT_TRUE(WriteListFile(folder));
    for (const char* name : {kInputExchangeName, kResultExchangeName, kReportListName})
        files[name] = testsupport::ReadFileText(folder / name).value_or("(none)");
    for (const char* name : CalcWorkFileNames())
        if (const auto text = testsupport::ReadFileText(MakeWorkFilePath(name)))
            files[name] = *text;
    std::filesystem::remove_all(folder);
    return files;
}

// Whether every result record is zero.
bool NoResults()
{
    const auto zero = [](const auto& record) {
        const auto* p = reinterpret_cast<const unsigned char*>(&record);
        return std::all_of(p, p + sizeof record, [](unsigned char b) { return b == 0; });
    };
    return zero(g_SokujiChinkaResult) && zero(g_SokuhouHeniResult) && zero(g_ChinkaResult) &&
           zero(g_ChinkaTimeResult) && zero(g_TotalChinka) && zero(g_TateValResult) && zero(g_TateResultNC) &&
           zero(g_TateResultN) && zero(g_TateResultEC) && zero(g_TateResultE);
}

// The files that differ, by name.
std::string Differing(const ReportInput& a, const ReportInput& b)
{
    std::string names;
    for (const auto& [name, text] : a)
        if (!b.contains(name) || b.at(name) != text)
            names += " " + name;
    for (const auto& [name, text] : b)
        if (!a.contains(name))
            names += " " + name;
    return names;
}

} // namespace

// 全計算, then the water's unit weight 9.80 → 20.00, saved and reopened: the settlements of the
// earlier water are no result beside it (未計算, no verdict), before the save as after the reopen.
// A project reopened unchanged keeps its displacements and results as computed (済), and its report
// is given the same files as before the save.
TEST_F(ProjectMemoryTest, AReopenedProjectShowsNoStaleSettlementsAsCurrent)
{
    for (const bool change : {true, false}) {
        SCOPED_TRACE(change ? "water 20.00" : "unchanged");
        testsupport::RecordGuard guard;
        ASSERT_NO_FATAL_FAILURE(CalculateBox());
        if (change)
            g_Kihon.unitWeightWater = 20.0;
        ExpireChangedResults();
        const Shown before = Shown::Now();
        const ReportInput given = ReportInputNow(File("report"));
        EXPECT_EQ(before.displacementsStand, !change);
        EXPECT_EQ(theApp.m_tateState, change ? 0 : 1);
        SaveAndReopen(File("water.kdd"));
        ExpireChangedResults(); // (as the next command does)
        const Shown after = Shown::Now();
        EXPECT_EQ(after, before);
        EXPECT_EQ(Differing(ReportInputNow(File("report")), given), "");
        if (change)
            EXPECT_TRUE(PaneText(ID_INDICATOR_KISO, false).empty());
    }
}

// Made input made from input changed before the save is named after the reopen as before it: the
// earth loads of 盛土荷重追加 (both layers, then an embankment's γ 18 → 20) and the strips of 自動計算.
TEST_F(ProjectMemoryTest, MadeInputOfChangedInputIsNamedAfterAReopen)
{
    const struct {
        const char* name;
        int command;
        std::function<void()> make;
    } cases[] = {
        {"earth loads", ID_TATE_LOAD, [] { MakeCaseTwoEarthLoads((1u << g_Morido.layerCount) - 1u); }},
        {"strip loads", ID_LOAD, [] { MakeSokujiLoad(g_Morido, g_Load), RememberMadeStrips(g_Load); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::RecordGuard guard;
        BuildForMemory(MemoryRecipe(culvert::kBox1, joint::kRubberBellows, true));
        c.make();
        ASSERT_FALSE(IsMadeInputStale(c.command));
        g_Morido.layer[g_Morido.layerCount - 1].unitWeight += 2.0;
        ASSERT_TRUE(IsMadeInputStale(c.command));
        const Shown before = Shown::Now();
        SaveAndReopen(File("made.kdd"));
        EXPECT_TRUE(IsMadeInputStale(c.command));
        EXPECT_EQ(Shown::Now(), before);
    }
}

// A unit weight changed after 縦方向データ自動作成 clears case 1's self weight it made: 全計算 names
// it, before the save as after a reopen, and はい makes it again (縦方向データ自動作成) in place of
// calculating without it; いいえ calculates as the input stands. Loads in case 1 again end the name.
TEST_F(ProjectMemoryTest, SelfWeightClearedByTheBasicConditionsIsNamedAndMadeAgain)
{
    for (const msg::Answer answer : {msg::Answer::Yes, msg::Answer::No}) {
        SCOPED_TRACE(answer == msg::Answer::Yes ? "はい" : "いいえ");
        testsupport::RecordGuard guard;
        ASSERT_NO_FATAL_FAILURE(CalculateBox());
        ASSERT_EQ(HasAutoCreatedLoads(), 1);
        const KihonData old = g_Kihon;
        g_Kihon.unitWeightRC += 1.0;
        ApplyKihonRules(old);
        ExpireChangedResults(); // (as the window does after the change)
        ASSERT_EQ(HasAutoCreatedLoads(), 0); // (cleared: the rule under test is what follows)
        EXPECT_TRUE(IsMadeInputStale(ID_TATE_AUTO));
        SaveAndReopen(File("selfweight.kdd"));
        EXPECT_TRUE(IsMadeInputStale(ID_TATE_AUTO));
        messages.Clear();
        messages.QueueAnswer(answer);
        messages.SetFallback(msg::Answer::Ok);
        host.posted.clear();
        RunCalcCommand(1, host);
        ASSERT_GE(messages.Count(), 1u);
        const std::string question = messages.Messages().front().text;
        EXPECT_NE(question.find("ケース 1］の自重"), std::string::npos) << question;
        EXPECT_NE(question.find("縦方向データ自動作成"), std::string::npos) << question;
        if (answer == msg::Answer::Yes) {
            EXPECT_EQ(theApp.m_tateState, 0); // not calculated without it
            ASSERT_EQ(host.posted, std::vector<int>{ID_TATE_AUTO});
            OnTateAuto(host);
            EXPECT_EQ(HasAutoCreatedLoads(), 1);
        } else {
            EXPECT_EQ(theApp.m_tateState, 1);
            g_TateLoad.listN[0].loadCount[0] = 1; // a load the user types in case 1
        }
        EXPECT_FALSE(IsMadeInputStale(ID_TATE_AUTO));
    }
}

// A file an earlier version wrote without the record, whose case 1 lost its self weight, water and
// snow to a unit weight's change (or holds loads of the user's only, none of those
// 縦方向データ自動作成 makes): 全計算 names them as this version names them for its own files, as not
// known to be the user's choice, before and after a save by this version; いいえ calculates as case 1
// stands, and from then on it is the user's. A case 1 as made is named by nothing.
TEST_F(ProjectMemoryTest, CaseOneWithoutItsLoadsInAFileWithoutTheRecordIsNamed)
{
    const struct {
        const char* name;
        std::function<void()> change;
        bool named;
    } cases[] = {
        {"unit weight changed",
         [] {
             const KihonData old = g_Kihon;
             g_Kihon.unitWeightRC += 1.0;
             ApplyKihonRules(old);
             ASSERT_EQ(HasAutoCreatedLoads(), 0);
         },
         true},
        {"a load of the user's only",
         [] {
             g_TateLoad.listN[0] = g_TateLoad.listE[0] = TateLoadList{};
             TateLoadList& l = g_TateLoad.listN[0];
             l.loadCount[0] = 1;
             l.span[0].loadType[0] = 2;
             l.span[0].loadValue[1][0] = 50.0;
             l.span[0].loadValue[3][0] = 1.0;
             text::SetText(l.span[0].loadName[0], text::Cp932("門柱"));
         },
         true},
        {"as made", [] {}, false},
    };
    const auto named = [] {
        const std::vector<StaleInput> stale = FindStaleMadeInput();
        return std::any_of(stale.begin(), stale.end(), [](const StaleInput& s) {
            return s.command == ID_TATE_AUTO && s.name.find("ケース 1］の自重") != std::string::npos;
        });
    };
    for (const auto& c : cases)
        for (const int version : {kProjectFormat, 26}) {
            SCOPED_TRACE(testing::Message() << c.name << ", format " << version);
            testsupport::RecordGuard guard;
            ASSERT_NO_FATAL_FAILURE(CalculateBox());
            ASSERT_EQ(HasAutoCreatedLoads(), 1);
            ASSERT_NO_FATAL_FAILURE(c.change());
            archive::Writer w;
            WriteProjectFile(w, *CaptureProject(), version);
            const std::filesystem::path file = File("earlier.kdd");
            ASSERT_TRUE(w.SaveAtomically(file));
            messages.SetFallback(msg::Answer::Ok);
            ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
            EXPECT_EQ(named(), c.named);
            if (!c.named)
                continue;
            SaveAndReopen(File("this-version.kdd"));
            EXPECT_TRUE(named());
            messages.Clear();
            messages.QueueAnswer(msg::Answer::No);
            messages.SetFallback(msg::Answer::Ok);
            RunCalcCommand(1, host);
            ASSERT_GE(messages.Count(), 1u);
            const std::string question = messages.Messages().front().text;
            EXPECT_NE(question.find("ケース 1］の自重"), std::string::npos) << question;
            EXPECT_NE(question.find("分かりません"), std::string::npos) << question;
            EXPECT_EQ(theApp.m_tateState, 1) << messages.Last().text;
            EXPECT_FALSE(named());
            SaveAndReopen(File("this-version.kdd"));
            EXPECT_FALSE(named());
        }
}

// A file without the record (written as an older version writes it, or by another program): its
// displacements stand where a fresh calculation gives them, else they are 未計算.
TEST_F(ProjectMemoryTest, AFileWithoutTheRecordChecksItsDisplacements)
{
    for (const int version : {kProjectFormat, 26})
        for (const bool change : {true, false}) {
            SCOPED_TRACE(testing::Message() << "format " << version << (change ? " water 20.00" : " unchanged"));
            testsupport::RecordGuard guard;
            ASSERT_NO_FATAL_FAILURE(CalculateBox());
            if (change)
                g_Kihon.unitWeightWater = 20.0;
            archive::Writer w;
            WriteProjectFile(w, *CaptureProject(), version);
            const std::filesystem::path file = File("other.kdd");
            ASSERT_TRUE(w.SaveAtomically(file));
            messages.SetFallback(msg::Answer::Ok);
            ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
            EXPECT_EQ(DisplacementInputStands(), !change);
            if (change)
                EXPECT_TRUE(PaneText(ID_INDICATOR_KISO, false).empty());
        }
}

// Loads of a file without the record that no command makes now may be made from older input or
// typed: which, cannot be known. They are named as such before the calculation (never taken
// silently, never replaced), until the user calculates with them as they stand; loads a command
// makes now as they stand are its own, and nothing is named.
TEST_F(ProjectMemoryTest, LoadsOfAFileWithoutTheRecordThatCannotBeKnownAreNamed)
{
    const struct {
        const char* name;
        int command, kind;
        std::function<void()> make;
    } cases[] = {
        {"strip loads", ID_LOAD, 2, [] { MakeSokujiLoad(g_Morido, g_Load); }},
        {"earth loads", ID_TATE_LOAD, 3, [] { MakeCaseTwoEarthLoads((1u << g_Morido.layerCount) - 1u); }},
    };
    for (const auto& c : cases)
        for (const bool changed : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (changed ? " of an older embankment" : " as made"));
            testsupport::RecordGuard guard;
            BuildForMemory(MemoryRecipe(culvert::kBox1, joint::kRubberBellows, true));
            c.make();
            if (changed)
                g_Morido.layer[0].unitWeight += 2.0;
            archive::Writer w;
            WriteProjectFile(w, *CaptureProject());
            const std::filesystem::path file = File("unknown.kdd");
            ASSERT_TRUE(w.SaveAtomically(file));
            messages.SetFallback(msg::Answer::Ok);
            ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
            const std::vector<StaleInput> stale = FindStaleMadeInput();
            const bool named = std::any_of(stale.begin(), stale.end(), [&](const StaleInput& s) {
                return s.command == c.command && s.name.find("作成したものか入力したものか") != std::string::npos;
            });
            EXPECT_EQ(named, changed);
            EXPECT_EQ(IsMadeInputStale(c.command), changed);
            if (!changed)
                continue;
            const TateLoadData loads = g_TateLoad;
            const LoadData strips = g_Load;
            // Saved and reopened, still unknown; No to the question calculates with them as they
            // stand, and they are the user's from then on.
            SaveAndReopen(File("unknown-again.kdd"));
            EXPECT_TRUE(IsMadeInputStale(c.command));
            messages.Clear();
            messages.SetFallback(msg::Answer::No);
            FakeHost calc;
            PrepareCalc(c.kind, calc);
            ASSERT_GE(messages.Count(), 1u);
            // (under a heading that says so, not as made and then changed, and each line once)
            const std::string& question = messages.Messages()[0].text;
            EXPECT_NE(question.find("作成したものか入力したものか、このファイルからは分かりません。\n\n・"),
                      std::string::npos)
                << question;
            EXPECT_EQ(question.find("作成した後に"), std::string::npos) << question;
            EXPECT_EQ(question.find("分かりません）"), std::string::npos) << question;
            EXPECT_FALSE(IsMadeInputStale(c.command));
            EXPECT_EQ(std::memcmp(&g_TateLoad, &loads, sizeof loads), 0);
            EXPECT_EQ(std::memcmp(&g_Load, &strips, sizeof strips), 0);
        }
}

// The record follows the last item of the format and every reader of the format passes over it: the
// records read are those of the file without it, and a layout another program changed, or a record
// damaged, keeps no record (nor result) of the old one.
TEST_F(ProjectMemoryTest, TheRecordIsPassedOverByTheFormatsReader)
{
    testsupport::RecordGuard guard;
    BuildForMemory(MemoryRecipe(culvert::kBox1, joint::kRubberBellows, true));
    RunCalcCommand(1, host);
    g_Kihon.unitWeightWater = 20.0;
    ExpireChangedResults();
    const std::filesystem::path file = File("record.kdd");
    ASSERT_TRUE(CKd4Doc().OnSaveDocument(file));
    const std::string saved = testsupport::ReadFileText(file).value_or("");
    archive::Writer plain;
    WriteProjectFile(plain, *CaptureProject());
    ASSERT_GT(saved.size(), plain.Size());
    ASSERT_EQ(saved.compare(0, plain.Size(), std::string(plain.Data().begin(), plain.Data().end())), 0);
    auto withRecord = NewProjectRecords(), without = NewProjectRecords();
    int v1 = 0, v2 = 0;
    ASSERT_EQ(ReadProjectFile(std::vector<std::uint8_t>(saved.begin(), saved.end()), *withRecord, v1), ProjectReadStatus::Ok);
    ASSERT_EQ(ReadProjectFile(plain.Data(), *without, v2), ProjectReadStatus::Ok);
    EXPECT_EQ(v1, kProjectFormat);
    EXPECT_EQ(std::memcmp(&withRecord->kihon, &without->kihon, sizeof without->kihon), 0);
    EXPECT_EQ(std::memcmp(&withRecord->kentou, &without->kentou, sizeof without->kentou), 0);
    EXPECT_EQ(withRecord->layoutEnd, plain.Size());

    // The displacements of water 9.80 kept as computed with water 20.00 by another program: the
    // record is not of that layout and the fresh calculation decides.
    std::string changed = saved;
    auto records = CaptureProject();
    records->kihon.unitWeightWater = 9.8;
    archive::Writer other;
    WriteProjectFile(other, *records);
    ASSERT_EQ(other.Size(), plain.Size());
    changed.replace(0, other.Size(), std::string(other.Data().begin(), other.Data().end()));
    ASSERT_TRUE(testsupport::WriteFile(file, changed));
    ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
    EXPECT_TRUE(DisplacementInputStands());
    EXPECT_EQ(theApp.m_tateState, 0);
    EXPECT_TRUE(NoResults());

    // A record whose results are damaged (a byte of their deflated part) keeps none of them.
    std::string damaged = saved;
    damaged[damaged.size() - 20] ^= 0x5a;
    ASSERT_TRUE(testsupport::WriteFile(file, damaged));
    ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
    EXPECT_EQ(theApp.m_jibanState, 0);
    EXPECT_TRUE(NoResults());
    // The record as saved: the results of the calculation, the longitudinal one expired by the
    // water's change.
    ASSERT_TRUE(testsupport::WriteFile(file, saved));
    ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
    EXPECT_EQ(theApp.m_jibanState, 0);
    EXPECT_FALSE(NoResults());
}

namespace {

// The bytes of a saved record, part by part (the layout first, then the head, each part after its
// digest), and a digest as the record keeps it, to write a damaged part that still checks.
struct RecordParts {
    std::size_t layout = 0, head = 0, memoryDigest = 0, memory = 0, memorySize = 0, resultsDigest = 0, results = 0,
                resultsSize = 0;
    static constexpr std::size_t kHead = 41;

    explicit RecordParts(const std::string& file)
    {
        auto r = NewProjectRecords();
        int version = 0;
        EXPECT_EQ(ReadProjectFile(std::vector<std::uint8_t>(file.begin(), file.end()), *r, version), ProjectReadStatus::Ok);
        layout = head = r->layoutEnd;
        memorySize = std::size_t(IntAt(file, head + 25));
        resultsSize = std::size_t(IntAt(file, head + 29));
        memoryDigest = head + kHead;
        memory = memoryDigest + 8;
        resultsDigest = memory + memorySize;
        results = resultsDigest + 8;
        EXPECT_EQ(results + resultsSize, file.size());
    }
    static std::uint32_t IntAt(const std::string& b, std::size_t at)
    {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | std::uint8_t(b.at(at + std::size_t(i)));
        return v;
    }
    static void PutInt(std::string& b, std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + std::size_t(i)] = char(v >> (8 * i));
    }
    // The digest of n bytes at `from`, put at `at`.
    static void Sign(std::string& b, std::size_t at, std::size_t from, std::size_t n)
    {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ std::uint8_t(b[from + i])) * 0x100000001b3ull;
        for (int i = 0; i < 8; ++i)
            b[at + std::size_t(i)] = char(h >> (8 * i));
    }
    // The results part replaced by `part` (its inflated size and deflated bytes), signed.
    std::string WithResults(std::string b, const std::string& part) const
    {
        b.replace(results, std::string::npos, part);
        PutInt(b, head + 29, std::uint32_t(part.size()));
        Sign(b, head + kHead - 8, head, kHead - 8);
        Sign(b, resultsDigest, results, part.size());
        return b;
    }
};

// A calculated box with a self weight cleared by a change of the basic conditions (known only
// from the record's first part), saved.
std::string SaveCalculatedBoxWithMemory(const std::filesystem::path& file)
{
    text::SetText(g_Kihon.title, "record-parts");
    const KihonData old = g_Kihon;
    g_Kihon.unitWeightRC += 1.0;
    ApplyKihonRules(old);
    EXPECT_TRUE(IsMadeInputStale(ID_TATE_AUTO));
    EXPECT_TRUE(CKd4Doc().OnSaveDocument(file));
    return testsupport::ReadFileText(file).value_or("");
}

} // namespace

// A damaged record is said at open, naming what was dropped and why, and its whole part is kept:
// each kind of damage at the head, the first part (what made the made input) and the results.
TEST_F(ProjectMemoryTest, ADamagedRecordKeepsItsWholePartAndSaysWhatWasDropped)
{
    testsupport::RecordGuard guard;
    ASSERT_NO_FATAL_FAILURE(CalculateBox());
    const std::filesystem::path file = File("damaged.kdd");
    const std::string saved = SaveCalculatedBoxWithMemory(file);
    const int jibanState = theApp.m_jibanState;
    const RecordParts at(saved);
    ASSERT_GT(at.memorySize, 0u);
    ASSERT_GT(at.resultsSize, 100u);
    const auto flip = [&](std::size_t where) {
        std::string b = saved;
        b[where] = char(b[where] ^ 0x10);
        return b;
    };
    const auto cut = [&](std::size_t where) { return saved.substr(0, where); };
    // The results part with its inflated size claimed otherwise, signed as written.
    const auto claiming = [&](std::uint32_t size) {
        std::string part = saved.substr(at.results);
        RecordParts::PutInt(part, 0, size);
        return at.WithResults(saved, part);
    };
    const std::size_t title = saved.find("record-parts");
    ASSERT_LT(title, at.layout);
    using D = ProjectMemoryRead::Damage;
    const struct {
        const char* name;
        std::string bytes;
        D memory, results;
        const char* why; // in the box
    } cases[] = {
        {"whole", saved, D::None, D::None, nullptr},
        {"head: a bit flipped", flip(at.head + 26), D::Check, D::Check, "検査値が合いません"},
        {"head: cut", cut(at.head + 20), D::Cut, D::Cut, "途中で終わっているため"},
        {"first part: a bit flipped", flip(at.memory + at.memorySize / 2), D::Check, D::None, "検査値が合いません"},
        {"first part: its check", flip(at.memoryDigest + 3), D::Check, D::None, "検査値が合いません"},
        {"first part: cut", cut(at.memory + at.memorySize / 2), D::Cut, D::Cut, "途中で終わっているため"},
        {"results: a bit flipped", flip(at.results + at.resultsSize / 2), D::None, D::Check, "検査値が合いません"},
        {"results: their check", flip(at.resultsDigest + 7), D::None, D::Check, "検査値が合いません"},
        {"results: cut", cut(at.results + at.resultsSize / 2), D::None, D::Cut, "途中で終わっているため"},
        {"results: their last byte cut", cut(saved.size() - 1), D::None, D::Cut, "途中で終わっているため"},
        {"results: a byte more", saved + '\0', D::None, D::Malformed, "内容が壊れているため"},
        {"results: a wrong size, checked", claiming(RecordParts::IntAt(saved, at.results) + 1), D::None, D::Malformed,
         "内容が壊れているため"},
        {"results: 250 MB claimed, checked", claiming(250u << 20), D::None, D::TooLarge, "（262144000 バイト）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::WriteFile(file, c.bytes));
        {
            auto r = NewProjectRecords();
            int version = 0;
            ASSERT_EQ(ReadProjectFile(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()), *r, version),
                      ProjectReadStatus::Ok);
            const ProjectMemoryRead told = ReadProjectMemory(*r);
            EXPECT_TRUE(told.found);
            EXPECT_FALSE(told.otherLayout);
            EXPECT_EQ(told.memoryDamage, c.memory);
            EXPECT_EQ(told.resultsDamage, c.results);
            EXPECT_EQ(told.remembered, c.memory == D::None);
            EXPECT_EQ(told.results, c.results == D::None);
        }
        messages.Clear();
        ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
        // (a file without that part names an empty case 1 too, as not known to be cleared: the
        // record's own mark tells that it was kept)
        EXPECT_EQ(g_MadeChoice.selfWeightCleared, c.memory == D::None) << "the first part kept when whole";
        EXPECT_EQ(theApp.m_jibanState, c.results == D::None ? jibanState : 0);
        EXPECT_EQ(NoResults(), c.results != D::None);
        if (!c.why) {
            EXPECT_EQ(messages.Count(), 0u);
            continue;
        }
        ASSERT_EQ(messages.Count(), 1u);
        const std::string& text = messages.Last().text;
        EXPECT_EQ(text.rfind(file.string() + "\n\n", 0), 0u) << text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        EXPECT_EQ(text.find("作成・確認の記録（") != std::string::npos, c.memory != D::None) << text;
        EXPECT_EQ(text.find("計算結果は、") != std::string::npos, c.results != D::None) << text;
        EXPECT_EQ(messages.Last().icon, msg::Icon::Warning);
    }

    // The input changed (or damaged) since the record was written: the record is not of it.
    std::string changed = saved;
    changed[title] = 'R';
    ASSERT_TRUE(testsupport::WriteFile(file, changed));
    messages.Clear();
    ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
    EXPECT_TRUE(NoResults());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Last().text.find("保存の後にほかのプログラムで変更されたか、壊れています"), std::string::npos)
        << messages.Last().text;
}

// A record whose results claim 250 MB (a real stream of that many bytes, signed as written) is
// refused before it is inflated: read within 150 MB more address space than the program has.
TEST_F(ProjectMemoryTest, ResultsClaimingMoreThanTheRecordsNeedAreNotInflated)
{
    testsupport::RecordGuard guard;
    ASSERT_NO_FATAL_FAILURE(CalculateBox());
    const std::filesystem::path file = File("large.kdd");
    const std::string saved = SaveCalculatedBoxWithMemory(file);
    const RecordParts at(saved);
    constexpr std::uint32_t kClaimed = 250u << 20;
    std::string deflated;
    {
        z_stream z{};
        ASSERT_EQ(deflateInit(&z, Z_BEST_SPEED), Z_OK);
        const std::vector<unsigned char> zeros(1 << 20);
        std::vector<unsigned char> out(1 << 16);
        for (std::uint32_t done = 0; done <= kClaimed; done += std::uint32_t(zeros.size())) {
            const bool last = done == kClaimed;
            z.next_in = const_cast<unsigned char*>(zeros.data());
            z.avail_in = last ? 0 : uInt(zeros.size());
            do {
                z.next_out = out.data();
                z.avail_out = uInt(out.size());
                deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
                deflated.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
    }
    std::string part(8, '\0');
    RecordParts::PutInt(part, 0, kClaimed);
    RecordParts::PutInt(part, 4, std::uint32_t(deflated.size()));
    const std::string bytes = at.WithResults(saved, part + deflated);

    long pages = 0;
    {
        std::ifstream statm("/proc/self/statm");
        statm >> pages;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlim_t room = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (150u << 20);
        const rlimit limit{room, room};
        ::setrlimit(RLIMIT_AS, &limit);
        auto r = NewProjectRecords();
        int version = 0;
        if (ReadProjectFile(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), *r, version) != ProjectReadStatus::Ok)
            ::_exit(2);
        const ProjectMemoryRead told = ReadProjectMemory(*r);
        ::_exit(told.resultsDamage == ProjectMemoryRead::Damage::TooLarge && told.remembered &&
                        told.DroppedText().find("（262144000 バイト）") != std::string::npos
                    ? 0
                    : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// The writer keeps no results the reader refuses: a work file larger than a calculation writes
// leaves the results out of the file, said at the save; the file opens without them, unsaid, and
// with its first part.
TEST_F(ProjectMemoryTest, ResultsTheReaderWouldRefuseAreNotWritten)
{
    testsupport::RecordGuard guard;
    ASSERT_NO_FATAL_FAILURE(CalculateBox());
    ASSERT_EQ(theApp.m_tateState, 1);
    const std::string work = MakeWorkFilePath("TateOut1N.dat");
    ASSERT_TRUE(testsupport::ReadFileText(work)) << work;
    ASSERT_TRUE(testsupport::WriteFile(work, std::string(kMaxWorkFileBytes + 1, '0')));
    messages.Clear();
    const std::filesystem::path file = File("toolarge.kdd");
    const std::string saved = SaveCalculatedBoxWithMemory(file);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Last().text.find("計算結果は、プロジェクトに保存できる大きさを超えているため保存しませんでした"),
              std::string::npos)
        << messages.Last().text;
    EXPECT_NE(messages.Last().text.find(work), std::string::npos) << messages.Last().text;
    EXPECT_LT(saved.size(), kMaxWorkFileBytes);
    messages.Clear();
    ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(theApp.m_jibanState, 0);
    EXPECT_EQ(theApp.m_tateState, 0);
    EXPECT_TRUE(NoResults());
    EXPECT_TRUE(IsMadeInputStale(ID_TATE_AUTO));
}

// The results live in the program and in the file saved with them, and nowhere else: a new project,
// another file opened (one without the record too) and the unit switch leave no result of the
// project before, nor its work files, and the next save keeps none; results cleared are saved
// cleared.
TEST_F(ProjectMemoryTest, NoResultOutlivesItsProject)
{
    testsupport::RecordGuard guard;
    const std::filesystem::path calculated = File("calculated.kdd"), other = File("other.kdd");
    {
        BuildForMemory(MemoryRecipe(culvert::kBox2, joint::kRubberBellows, true));
        archive::Writer w;
        WriteProjectFile(w, *CaptureProject());
        ASSERT_TRUE(w.SaveAtomically(other));
    }
    const struct {
        const char* name;
        std::function<void()> leave;
    } ways[] = {
        {"new project", [] { CKd4Doc().OnNewDocument(); }},
        {"another file opened", [&] { ASSERT_TRUE(CKd4Doc().OnOpenDocument(other)); }},
        {"unit switch", [] { ResetProjectForUnit(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_NO_FATAL_FAILURE(CalculateBox());
        g_Morido.timeCalc = 1; // (a consolidation-time result is kept through ClearResults)
        g_ChinkaTimeResult.groupCount = 1;
        ASSERT_TRUE(CKd4Doc().OnSaveDocument(calculated));
        ASSERT_TRUE(testsupport::ReadFileText(MakeWorkFilePath("TateOut1N.dat")));
        messages.SetFallback(msg::Answer::Ok);
        way.leave();
        const std::filesystem::path left = File("left.kdd");
        ASSERT_TRUE(CKd4Doc().OnSaveDocument(left));
        ASSERT_TRUE(CKd4Doc().OnOpenDocument(left));
        EXPECT_EQ(Shown::Now().panes[2], "断面計算 未計算");
        EXPECT_FALSE(testsupport::ReadFileText(MakeWorkFilePath("TateOut1N.dat")));
        EXPECT_TRUE(NoResults());
        // Opened again, the calculated file has its results back.
        ASSERT_TRUE(CKd4Doc().OnOpenDocument(calculated));
        EXPECT_EQ(theApp.m_tateState, 1);
        EXPECT_TRUE(testsupport::ReadFileText(MakeWorkFilePath("TateOut1N.dat")));
    }
    // Results cleared (as a calculation starts) are saved cleared.
    theApp.ClearResults();
    ZeroRecord(g_ChinkaTimeResult);
    SaveAndReopen(calculated);
    EXPECT_TRUE(NoResults());
}

// キャンセル leaves what the program knows: 盛土荷重追加 with both layers and OK, then again with the
// first layer only, はい, and キャンセル of the load dialog: the loads are still those of both layers,
// and a later γ change of the other layer names them. So for 自動計算 of the strips and of the
// displacements: キャンセル leaves the saved bytes and the questions as they were.
TEST_F(ProjectMemoryTest, CancelLeavesWhatTheProgramKnows)
{
    testsupport::RecordGuard guard;
    BuildForMemory(MemoryRecipe(culvert::kBox1, joint::kRubberBellows, true));
    ASSERT_GE(g_Morido.layerCount, 2);
    const unsigned both = (1u << g_Morido.layerCount) - 1u;
    const auto runLoadDialog = [](unsigned layers, bool ok) {
        CDlg_Tate_Load dlg;
        dlg.m_tateLoad = g_TateLoad;
        dlg.show();
        dlg.Tabs()->setCurrentIndex(1);
        dlg.runSelect = [layers](CDlg_MoridoSelect& sel) {
            for (int i = 0; i < sel.m_morido.layerCount; ++i)
                sel.m_morido.layer[i].chinkaFlag = (layers >> i) & 1u;
            return 1;
        };
        dlg.OnEmbankmentLoads();
        if (ok) {
            dlg.OnOK();
            g_TateLoad = dlg.m_tateLoad;
        } else {
            dlg.reject();
        }
    };
    messages.SetFallback(msg::Answer::Yes);
    runLoadDialog(both, true);
    ASSERT_TRUE(g_MadeChoice.tab[1].known);
    ASSERT_EQ(g_MadeChoice.tab[1].layers, both);
    const std::filesystem::path file = File("cancel.kdd");
    const auto saved = [&] {
        EXPECT_TRUE(CKd4Doc().OnSaveDocument(file));
        return testsupport::ReadFileText(file).value_or("");
    };
    const std::string before = saved();
    const Shown shown = Shown::Now();

    runLoadDialog(1u, false);
    EXPECT_EQ(g_MadeChoice.tab[1].layers, both);
    EXPECT_TRUE(saved() == before);
    g_Morido.layer[1].unitWeight += 2.0;
    EXPECT_TRUE(IsMadeInputStale(ID_TATE_LOAD));
    g_Morido.layer[1].unitWeight -= 2.0;

    // 自動計算 of the strip loads, then キャンセル.
    {
        CDlg_Load dlg;
        dlg.m_load = g_Load;
        dlg.show();
        dlg.OnAutoLoads();
        dlg.reject();
    }
    EXPECT_TRUE(saved() == before);
    // 自動計算 of the displacements, then キャンセル.
    {
        CDlg_JibanHeni dlg;
        dlg.m_kentou = g_Kentou;
        dlg.show();
        dlg.OnAutoCalc();
        dlg.reject();
    }
    EXPECT_TRUE(saved() == before);
    EXPECT_EQ(Shown::Now(), shown);
}

// One predicate says which loads are 盛土荷重追加's, for the command and for the judgement of the
// tabs alike: a load whose name, either end or either intensity differs in its cell from the made
// one is the user's; one alike in its cells (a value within the rounding) is the made one.
TEST_F(ProjectMemoryTest, AMadeLoadIsOneAlikeInEveryCell)
{
    testsupport::RecordGuard guard;
    BuildForMemory(MemoryRecipe(culvert::kBox1, joint::kRubberBellows, true));
    const embload::Result made =
        embload::MakeEmbankmentLoads(g_Morido, embload::kAlphaFromRatio, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
    int span = 0, row = -1;
    for (int s = 0; s < ModelSpans(g_TateModel) && row < 0; ++s)
        for (int j = 0; j < made.list.loadCount[s] && row < 0; ++j)
            if (made.list.span[s].loadValue[5][j] != made.list.span[s].loadValue[6][j])
                span = s, row = j;
    ASSERT_GE(row, 0) << "a trapezoid";
    const struct {
        const char* what;
        std::function<void(TateLoadSpan&)> change;
        bool made;
    } cases[] = {
        {"as made", [](TateLoadSpan&) {}, true},
        {"within the rounding", [row](TateLoadSpan& l) { l.loadValue[6][row] += 0.0003; }, true},
        {"the start", [row](TateLoadSpan& l) { l.loadValue[3][row] += 0.001; }, false},
        {"the end", [row](TateLoadSpan& l) { l.loadValue[4][row] -= 0.001; }, false},
        {"the start intensity", [row](TateLoadSpan& l) { l.loadValue[5][row] += 0.001; }, false},
        {"the end intensity", [row](TateLoadSpan& l) { l.loadValue[6][row] += 0.001; }, false},
        {"the name", [row](TateLoadSpan& l) { text::SetText(l.loadName[row], text::Cp932("盛土")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TateLoadList list = made.list;
        c.change(list.span[span]);
        EXPECT_EQ(embload::IsMadeLoad(list.span[span], row, made.list.span[span], row), c.made);
        EXPECT_EQ(((embload::MadeRows(list, made.list)[std::size_t(span)] >> row) & 1u) != 0, c.made);
    }
}

// Every joint input the springs are computed from is input of the longitudinal result, the steel
// bellows' modulus among them: changed after 全計算, the result goes.
TEST_F(ProjectMemoryTest, TheSteelBellowsModulusIsInputOfTheResult)
{
    for (const bool unitSI : {true, false}) {
        SCOPED_TRACE(unitSI ? "SI" : "TD");
        testsupport::RecordGuard guard;
        BuildForMemory(MemoryRecipe(culvert::kBox1, joint::kSteelBellows, unitSI));
        ASSERT_TRUE(JointsComputed(g_Kihon, ModelSpans(g_TateModel)));
        messages.Clear();
        messages.SetFallback(msg::Answer::No);
        RunCalcCommand(1, host);
        ASSERT_EQ(theApp.m_tateState, 1) << (messages.Count() ? messages.Last().text : "");
        g_Tugite.bellows[0].modulus *= 1.1;
        ExpireChangedResults();
        EXPECT_EQ(theApp.m_tateState, 0);
        EXPECT_EQ(theApp.m_jibanState, 1);
    }
}

namespace {

// The generated matrices: each test in a process of its own, left out of the sanitizer runs.
class SavedProjectMatrix : public ProjectMemoryTest {};

// The culvert shapes of the matrix, each with a joint type and unit system of its own.
std::vector<matrix::Project> MemoryShapes()
{
    const struct {
        int culvert;
        bool encased;
    } shapes[] = {{culvert::kBox1, false},      {culvert::kBox2, false},     {culvert::kConcretePipe, true},
                  {culvert::kSteelPipe, false}, {culvert::kSteelPipe, true}, {culvert::kDuctilePipe, false},
                  {culvert::kDuctilePipe, true}};
    std::vector<matrix::Project> all;
    for (int k = 0; k < 7; ++k) {
        matrix::Project p = MemoryRecipe(shapes[k].culvert, 1 + k % 6, k % 2 == 0);
        p.encased = shapes[k].encased;
        all.push_back(p);
    }
    return all;
}

// Every made input made: the strips, case 2's earth loads of the first layer (a choice the loads
// alone do not tell when the layers overlap), the joint springs.
void MakeAllMadeInput(const matrix::Project& p)
{
    BuildForMemory(p);
    if (JointsComputed(g_Kihon, p.spans))
        MakeJointSprings(g_Kihon, g_KeijyoTate, g_KeijyoYoko, p.spans, g_Tugite, true);
    MakeSokujiLoad(g_Morido, g_Load);
    RememberMadeStrips(g_Load);
    MakeCaseTwoEarthLoads(1u);
}

} // namespace

// Every stored field, changed after the made input was made and again after 全計算, then saved and
// reopened: the questions, marks, status line and displacements are those of the project before
// the save, and after 全計算 what its report is given too. Each project takes every n-th field.
TEST_F(SavedProjectMatrix, EveryStoredFieldChangedIsShownAsBeforeTheSaveAfterAReopen)
{
    constexpr int kStride = 997;
    const std::filesystem::path file = File("matrix.kdd");
    int checked = 0, named = 0;
    int k = 0;
    for (const matrix::Project& p : MemoryShapes())
        for (const bool calculated : {false, true}) {
            ++k;
            SCOPED_TRACE(testing::Message() << "culvert " << p.culvertType << " joint " << p.jointType
                                            << (calculated ? " calculated" : " made"));
            testsupport::RecordGuard guard;
            MakeAllMadeInput(p);
            if (calculated) {
                messages.Clear();
                messages.SetFallback(msg::Answer::No);
                RunCalcCommand(1, host);
                ASSERT_EQ(theApp.m_tateState, 1) << (messages.Count() ? messages.Last().text : "");
            }
            const std::unique_ptr<ProjectRecords> base = CaptureProject();
            const ResultInputRecord input = g_ResultInput;
            const MadeChoiceRecord choice = g_MadeChoice;
            int flags[CKd4App::kCommandFlagCount];
            std::copy(std::begin(theApp.m_cmdFlags), std::end(theApp.m_cmdFlags), flags);
            const int states[] = {theApp.m_kihonState, theApp.m_jibanState, theApp.m_tateState};
            // Every n-th field, and every 4th of the embankment's layers and the basic conditions,
            // which most made input is made from.
            std::vector<int> taken;
            int count = 0;
            ForEachStoredField(*base, [&](const StoredField& f) {
                const char* at = static_cast<const char*>(f.at);
                const bool source = (at >= reinterpret_cast<const char*>(&base->morido) &&
                                     at < reinterpret_cast<const char*>(&base->morido.layer[base->morido.layerCount])) ||
                                    (at >= reinterpret_cast<const char*>(&base->kihon) &&
                                     at < reinterpret_cast<const char*>(&base->kihon + 1));
                if ((count - k * 7) % kStride == 0 || (source && count % 4 == k % 4))
                    taken.push_back(count);
                ++count;
            });
            for (const int i : taken) {
                auto changed = std::make_unique<ProjectRecords>(*base);
                const void* where = storedfields::ChangeNth(*changed, i);
                if (!where || where == &changed->curveMode)
                    continue;
                // (shared curves are the library's: a project reads them from it, a change of them
                // is the library's; a curve slot without a number holds nothing the file keeps)
                const char* at = static_cast<const char*>(where);
                const char* curves = reinterpret_cast<const char*>(changed->elogP);
                if (at >= curves && at < reinterpret_cast<const char*>(changed->logCv + kMaxCurves) &&
                    (theApp.m_curveMode != 2 ||
                     changed->elogP[(at - curves) / std::ptrdiff_t(sizeof(CurveData))].curveId <= 0))
                    continue;
                SCOPED_TRACE(testing::Message() << "field " << i << " " << storedfields::Place(*changed, where));
                ApplyProject(*changed);
                g_ResultInput = input;
                g_MadeChoice = choice;
                std::copy(std::begin(flags), std::end(flags), theApp.m_cmdFlags);
                theApp.m_kihonState = states[0], theApp.m_jibanState = states[1], theApp.m_tateState = states[2];
                ExpireChangedResults();
                const Shown before = Shown::Now();
                const ReportInput given = calculated ? ReportInputNow(File("report")) : ReportInput{};
                SaveAndReopen(file);
                ExpireChangedResults(); // (as the next command does)
                const Shown after = Shown::Now();
                EXPECT_EQ(after, before);
                if (calculated)
                    EXPECT_EQ(Differing(ReportInputNow(File("report")), given), "");
                ++checked;
                named += !before.named.empty();
            }
        }
    EXPECT_GT(checked, 500) << "named " << named;
    EXPECT_GT(named, 50) << "checked " << checked;
    RecordProperty("checked", checked);
}

// Every generated project, made and calculated, saved and reopened unchanged: nothing is asked,
// nothing marked, and the displacements stand.
TEST_F(SavedProjectMatrix, AnUnchangedProjectReopenedAsksNothingAndMarksNothing)
{
    const std::filesystem::path file = File("unchanged.kdd");
    int reopened = 0;
    for (const matrix::Project& p : matrix::Projects(3)) {
        SCOPED_TRACE(p.name);
        testsupport::RecordGuard guard;
        MakeAllMadeInput(p);
        messages.Clear();
        RunCalcCommand(1, host);
        if (theApp.m_tateState != 1)
            continue; // a value the calculation refuses by name
        ++reopened;
        SaveAndReopen(file);
        const Shown s = Shown::Now();
        EXPECT_TRUE(s.named.empty()) << s;
        EXPECT_TRUE(s.marked.empty()) << s;
        EXPECT_TRUE(s.displacementsStand);
        // Read again without the record (as an older version wrote it): the same.
        archive::Writer w;
        WriteProjectFile(w, *CaptureProject());
        ASSERT_TRUE(w.SaveAtomically(file));
        ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
        EXPECT_TRUE(DisplacementInputStands());
    }
    EXPECT_GT(reopened, 10);
}

// Files without the record (each older format the reader takes, and the current one as another
// program writes it), their ground input changed after the displacements were computed: where the
// displacements are shown as computed, a ground calculation gives them.
TEST_F(SavedProjectMatrix, FilesWithoutTheRecordNeverShowAStaleResultAsCurrent)
{
    const std::function<void()> changes[] = {
        [] {},
        [] { g_Kihon.unitWeightWater += 1.0; },
        [] { g_Morido.layer[0].unitWeight += 1.0; },
        [] { g_Soil.depth[1] += 0.5; },
        [] { g_Kihon.poissonSoil += 0.05; },
        [] { g_Load.loadIntensity[0] += 3.0; },
    };
    const std::filesystem::path file = File("older.kdd");
    int stood = 0, went = 0;
    for (const matrix::Project& p : MemoryShapes())
        for (const int version : {kProjectFormat, 27, 22, 14})
            for (std::size_t c = 0; c < std::size(changes); ++c) {
                SCOPED_TRACE(testing::Message() << "culvert " << p.culvertType << " format " << version << " change " << c);
                testsupport::RecordGuard guard;
                MakeAllMadeInput(p);
                messages.Clear();
                RunCalcCommand(2, host);
                ASSERT_EQ(theApp.m_jibanState, 1) << (messages.Count() ? messages.Last().text : "");
                changes[c]();
                archive::Writer w;
                WriteProjectFile(w, *CaptureProject(), version);
                ASSERT_TRUE(w.SaveAtomically(file));
                messages.SetFallback(msg::Answer::Ok);
                ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
                if (!DisplacementInputStands()) {
                    ++went;
                    continue;
                }
                ++stood;
                const KentouData shown = g_Kentou;
                messages.SetFallback(msg::Answer::No);
                RunCalcCommand(2, host);
                for (int i = 0; i < shown.posCount; ++i) {
                    EXPECT_NEAR(shown.sokujiChinka[i], g_Kentou.sokujiChinka[i], 0.00005) << i;
                    EXPECT_NEAR(shown.chinka[i], g_Kentou.chinka[i], 0.00005) << i;
                    EXPECT_NEAR(shown.sokuhouHeni[i], g_Kentou.sokuhouHeni[i], 0.00005) << i;
                }
            }
    EXPECT_GT(stood, 20);
    EXPECT_GT(went, 50);
}

namespace {

// Every input dialog opened, its helpers that make input pressed, and closed with キャンセル.
void CancelEveryDialog(CommandHost& host)
{
    for (const InputCommand& c : InputCommandTable()) {
        if (!c.hasDialog())
            continue;
        QTimer::singleShot(0, [] {
            QWidget* shown = QApplication::activeModalWidget();
            if (auto* load = qobject_cast<CDlg_Tate_Load*>(shown)) {
                load->runSelect = [](CDlg_MoridoSelect& sel) {
                    for (int i = 1; i < sel.m_morido.layerCount; ++i)
                        sel.m_morido.layer[i].chinkaFlag = 0;
                    return 1;
                };
                for (int tab = 0; tab < tateload::kTabCount; ++tab) {
                    load->Tabs()->setCurrentIndex(tab);
                    if (load->EmbankmentButton()->isEnabled())
                        load->OnEmbankmentLoads();
                }
            } else if (auto* strips = qobject_cast<CDlg_Load*>(shown)) {
                strips->OnAutoLoads();
            } else if (auto* ground = qobject_cast<CDlg_JibanHeni*>(shown)) {
                ground->OnAutoCalc();
            } else if (auto* sections = qobject_cast<CDlg_Kukei*>(shown)) {
                sections->LinkSections();
            }
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dlg->reject();
        });
        RunInputCommand(c.id, host);
    }
}

} // namespace

// キャンセル of every dialog, after each command (the made input made, 縦方向データ自動作成, 全計算, a
// change that makes input stale): the saved bytes and the next questions are as they were.
TEST_F(SavedProjectMatrix, CancelOfEveryDialogAfterEveryCommandChangesNothing)
{
    const std::filesystem::path file = File("cancel.kdd");
    const auto saved = [&] {
        EXPECT_TRUE(CKd4Doc().OnSaveDocument(file));
        return testsupport::ReadFileText(file).value_or("");
    };
    const std::function<void(CommandHost&)> commands[] = {
        [](CommandHost&) {},
        [](CommandHost& h) { OnTateAuto(h); },
        [](CommandHost& h) { RunCalcCommand(1, h); },
        [](CommandHost&) { g_Morido.layer[0].unitWeight += 2.0; },
    };
    for (const matrix::Project& p : MemoryShapes()) {
        SCOPED_TRACE(testing::Message() << "culvert " << p.culvertType << " joint " << p.jointType);
        testsupport::RecordGuard guard;
        MakeAllMadeInput(p);
        for (std::size_t c = 0; c < std::size(commands); ++c) {
            SCOPED_TRACE(testing::Message() << "after command " << c);
            messages.SetFallback(msg::Answer::No);
            commands[c](host);
            ExpireChangedResults();
            const std::string before = saved();
            const Shown shown = Shown::Now();
            messages.SetFallback(msg::Answer::Yes);
            CancelEveryDialog(host);
            EXPECT_TRUE(saved() == before);
            EXPECT_EQ(Shown::Now(), shown);
        }
    }
}
