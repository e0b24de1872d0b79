#include "main/model/CKd4Doc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "main/model/CKd4App.h"
#include "main/model/CurveLibrary.h"
#include "main/model/ProjectFile.h"
#include "main/model/ProjectMemory.h"
#include "main/model/ResultRecords.h"
#include "platform/archive/Archive.h"
#include "platform/messages/MessageService.h"
#include "platform/files/ReadFile.h"
#include "platform/text/Cp932.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/NoLocks.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/WaitWatched.h"
#include "tests/main/engine/ConditionTestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

Bytes FileBytes(const ProjectRecords& r, int version = kProjectFormat)
{
    archive::Writer w;
    WriteProjectFile(w, r, version);
    return w.Data();
}

// The project in memory, as the bytes a save writes (report path included): its layout and the
// record of what the program knows after it.
Bytes Snapshot()
{
    const auto r = CaptureProject();
    archive::Writer w;
    WriteProjectFile(w, *r);
    WriteProjectMemory(w, *r);
    return w.Data();
}

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A project with something in every record, the last slots included.
void FillProject()
{
    theApp.m_curveMode = 2;
    theApp.m_outInput = 1;
    theApp.m_danmenCount = 2;
    theApp.m_moridoSet = 1;
    text::SetText(g_Kihon.title, text::Cp932("樋門①"));
    g_Kihon.culvertType = 2;
    g_Kihon.increaseMode = 1;
    g_Kihon.loadPosMode = 1;
    g_Soil.layerCount = 21;
    g_Soil.depth[20] = 30.0;
    g_Soil.qo[20] = 12.5;
    g_Soil.drainage[3] = 2;
    g_Kentou.posCount = 51;
    text::SetText(g_Kentou.posName[50], "P51");
    g_Kentou.sokuhouHeni[50] = 0.25;
    g_Load.loadCount = 200;
    text::SetText(g_Load.loadName[199], "L200");
    g_KeijyoTate.spanCount = 20;
    for (int i = 0; i < 20; ++i) {
        g_KeijyoTate.blockCount[i] = 5;
        g_KeijyoTate.blockSection[i][4] = 1;
        g_KeijyoTate.blockLength[i][4] = 2.5;
    }
    g_Morido.layerCount = 20;
    g_Morido.layer[19].x[20] = 40.0;
    g_Morido.layer[19].surcharge[19] = 10.0;
    text::SetText(g_Morido.layer[19].layerName, text::Cp932("盛土"));
    g_KeijyoYoko.page[9][3].wallHeight = 3.5;
    g_KeijyoYoko.page[1][0].typeCode = 2;
    g_TateLoad.caseModeN[2] = 2;
    g_TateLoad.includeE[2][2] = 1;
    g_TateLoad.listE[2].loadCount[19] = 20;
    g_TateLoad.listE[2].span[19].loadAuto[19] = 1;
    g_TateLoad.listE[2].span[19].loadValue[6][19] = -4.5;
    g_TateLoad.reservedFlag = 1;
    g_TateVal.blockCount[19] = 5;
    g_TateVal.seismic[19].axial[4] = 1500.0;
    g_Yaita.pileCount = 50;
    g_Yaita.seismic.pileSpan[49] = 20;
    g_Yaita.seismic.pileKr[49] = 8.0;
    g_Tugite.jointType = 5;
    g_Tugite.spring[3][18] = 0.5;
    g_Tugite.prestrained[18].thickness = 0.05;
    g_TateHeni.camberCount = 50;
    g_TateHeni.camberValue[49] = 0.1;
    g_Kukei.section[19].reservedWidth = 0.3;
    g_YaitaInp.row[49].tipFlag = 1;
    g_ElogP[0].curveId = 1;
    g_ElogP[0].curveP[0] = 10.0;
    g_LogCv[29].curveId = 30;
    g_LogCv[29].curveValue[9] = 0.01;
    g_TateOption.divisionMode = 2;
    g_TateOption.forcePoint[19][49] = 9.5;
    g_TateOption.kvSpanMode = 1;
    g_TateModel.spanCount = 20;
    g_TateModel.spanLength[19] = 12.0;
    g_TateWaterE.flag[19][4] = 1;
    g_TateWaterE.deductArea[19][4] = 0.75;
}

int ChangedAgainst(const ProjectRecords& r)
{
    const CKd4App& a = theApp;
    return a.IsKihonChanged(r.kihon, g_Kihon) + a.IsSoilChanged(r.soil, g_Soil) +
           a.IsKentouChanged(r.kentou, g_Kentou) + a.IsLoadChanged(r.load, g_Load) +
           a.IsKeijyoTateChanged(r.keijyoTate, g_KeijyoTate) + a.IsMoridoChanged(r.morido, g_Morido) +
           a.IsKeijyoYokoChanged(r.keijyoYoko, g_KeijyoYoko) +
           a.IsTateLoadChanged(r.tateLoad, g_TateLoad) + a.IsTateValChanged(r.tateVal, g_TateVal) +
           a.IsYaitaChanged(r.yaita, g_Yaita) + a.IsTugiteChanged(r.tugite, g_Tugite) +
           a.IsTateHeniChanged(r.tateHeni, g_TateHeni) + a.IsKukeiChanged(r.kukei, g_Kukei) +
           a.IsYaitaInpChanged(r.yaitaInp, g_YaitaInp) +
           a.IsTateModelChanged(r.tateModel, g_TateModel) +
           a.IsTateOptionChanged(r.tateOption, g_TateOption) +
           a.IsCurveTableChanged(r.elogP, g_ElogP) + a.IsLogCurveTableChanged(r.logMv, g_LogMv) +
           a.IsLogCurveTableChanged(r.logCv, g_LogCv);
}

// Saves the project in memory to path in a child process that dies of a file-size limit of
// `limit` bytes (a longer project, made so by a long report path when longer is set); true when it
// died of it.
bool SaveKilledAtFileSizeLimit(CKd4Doc& doc, const fs::path& path, std::size_t limit, bool longer)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (longer)
            theApp.m_reportPath = std::string(20000, 'r');
        const rlimit l{limit, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &l);
        std::signal(SIGXFSZ, SIG_DFL);
        doc.OnSaveDocument(path);
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

class CKd4DocTest : public ::testing::Test {
protected:
    void SetUp() override { doc.OnNewDocument(); }
    void TearDown() override { doc.OnNewDocument(); }

    fs::path Put(const std::string& name, const Bytes& b)
    {
        const fs::path p = folder.File(name);
        EXPECT_TRUE(testsupport::WriteFile(p, Text(b)));
        return p;
    }

    // Writes the project in memory in an older format and loads it back into a new project.
    bool Reload(int version)
    {
        const fs::path p = Put("old.kdd", FileBytes(*CaptureProject(), version));
        doc.OnNewDocument();
        return doc.OnOpenDocument(p);
    }

    testsupport::TempProgramFolder folder;
    msg::Recorder messages;
    CKd4Doc doc;
};

TEST_F(CKd4DocTest, SaveLoadSaveGivesTheSameBytesAndNoChanges)
{
    for (bool filled : {false, true}) {
        doc.OnNewDocument();
        if (filled)
            FillProject();
        const auto before = CaptureProject();
        const fs::path p = folder.File("a.kdd");
        ASSERT_TRUE(doc.OnSaveDocument(p));
        const auto first = testsupport::ReadFileBytes(p);
        ASSERT_TRUE(first);
        if (!filled) {
            // Both ways to a new project agree, in the layout before the record.
            const Bytes layout = FileBytes(*NewProjectRecords());
            EXPECT_EQ(layout.size(), 288276u);
            ASSERT_GT(first->size(), layout.size());
            EXPECT_EQ(Bytes(first->begin(), first->begin() + std::ptrdiff_t(layout.size())), layout);
        }

        doc.OnNewDocument();
        theApp.m_tateState = 1;
        theApp.m_cmdFlags[5] = 1;
        g_TotalChinka.total[0] = 1.0;
        ASSERT_TRUE(doc.OnOpenDocument(p));
        EXPECT_EQ(ChangedAgainst(*before), 0) << filled;
        EXPECT_EQ(theApp.m_tateState, 0);
        EXPECT_EQ(theApp.m_cmdFlags[5], 0);
        EXPECT_EQ(g_TotalChinka.total[0], 0.0);
        EXPECT_EQ(doc.GetPathName(), p);
        EXPECT_FALSE(doc.IsModified());

        ASSERT_TRUE(doc.OnSaveDocument(p));
        EXPECT_EQ(testsupport::ReadFileBytes(p), first) << filled;
    }
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(CKd4DocTest, RefusedFilesLeaveTheProjectAsItWas)
{
    FillProject();
    const Bytes good = Snapshot();
    const fs::path path = folder.File("mine.kdd");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const Bytes before = Snapshot();

    auto damaged = [&](auto change) {
        auto r = CaptureProject();
        change(*r);
        return FileBytes(*r);
    };
    Bytes foreign = good;
    foreign[3] = 'X';
    Bytes v10 = good, v31 = good;
    v10[11] = 10;
    v31[11] = 31;
    Bytes hugePath = good;
    hugePath[31] = 0xFF; // 255, 0xFFFF, then a 32-bit length far beyond the file
    hugePath.insert(hugePath.begin() + 32, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});

    const struct { const char* what; Bytes bytes; const char* message; } cases[] = {
        {"foreign", foreign, "ファイル形式が異なります。データを読み込みません。"},
        {"empty", {}, "ファイルが空です。データを読み込みません。"},
        {"format 10", v10, "対応していないバージョンのファイルです。データを読み込みません。"},
        {"format 31", v31, "対応していないバージョンのファイルです。データを読み込みません。"},
        {"cut in the header", Bytes(good.begin(), good.begin() + 13), "ファイルが途中で終わっています。データを読み込みません。"},
        {"cut in the loads", Bytes(good.begin(), good.begin() + 100000), "ファイルが途中で終わっています。データを読み込みません。"},
        {"cut before the layout's end", Bytes(good.begin(), good.begin() + std::ptrdiff_t(FileBytes(*CaptureProject()).size()) - 1),
         "ファイルが途中で終わっています。データを読み込みません。"},
        {"absurd text length", hugePath, "ファイルが途中で終わっています。データを読み込みません。"},
        {"layer count", damaged([](ProjectRecords& r) { r.soil.layerCount = 22; }), "ファイルの内容が壊れています。データを読み込みません。"},
        {"section count", damaged([](ProjectRecords& r) { r.danmenCount = 11; }), "ファイルの内容が壊れています。データを読み込みません。"},
        {"block section", damaged([](ProjectRecords& r) { r.keijyoTate.blockSection[3][4] = 10; }), "ファイルの内容が壊れています。データを読み込みません。"},
        {"negative count", damaged([](ProjectRecords& r) { r.kentou.posCount = -1; }), "ファイルの内容が壊れています。データを読み込みません。"},
        {"span loads", damaged([](ProjectRecords& r) { r.tateLoad.listN[1].loadCount[7] = 21; }), "ファイルの内容が壊れています。データを読み込みません。"},
        {"pile span", damaged([](ProjectRecords& r) { r.yaita.normal.pileSpan[0] = 21; }), "ファイルの内容が壊れています。データを読み込みません。"},
        {"division count", damaged([](ProjectRecords& r) { r.tateOption.divisionCount[0] = 150; }), "ファイルの内容が壊れています。データを読み込みません。"},
        {"infinite member height", damaged([](ProjectRecords& r) { r.kukei.section[0].memberHeight = INFINITY; }), "ファイルの内容が壊れています。データを読み込みません。"},
        {"NaN soil weight", damaged([](ProjectRecords& r) { r.soil.unitWeightWet[0] = NAN; }), "ファイルの内容が壊れています。データを読み込みません。"},
        {"negative infinity", damaged([](ProjectRecords& r) { r.tateModel.spanLength[19] = -INFINITY; }), "ファイルの内容が壊れています。データを読み込みません。"},
        {"40000 interval", damaged([](ProjectRecords& r) { r.tateOption.divisionInterval[0] = 40000; }), "ファイルの内容が壊れています。データを読み込みません。"},
        {"curve id -32769", damaged([](ProjectRecords& r) { r.elogP[0].curveId = -32769; }), "ファイルの内容が壊れています。データを読み込みません。"},
    };
    for (const auto& c : cases) {
        messages.Clear();
        EXPECT_FALSE(doc.OnOpenDocument(Put("bad.kdd", c.bytes))) << c.what;
        ASSERT_EQ(messages.Count(), 1u) << c.what;
        EXPECT_EQ(messages.Last().text, std::string(c.message) + "\n" + folder.File("bad.kdd").string()) << c.what;
        EXPECT_EQ(Snapshot(), before) << c.what;
        EXPECT_EQ(doc.GetPathName(), path) << c.what;
    }
    // What is not a readable project file is named in its message.
    fs::create_directory(folder.File("folder.kdd"));
    for (const fs::path& p : {folder.File("missing.kdd"), folder.File("folder.kdd"), fs::path("/dev/null")}) {
        messages.Clear();
        EXPECT_FALSE(doc.OnOpenDocument(p)) << p;
        ASSERT_EQ(messages.Count(), 1u) << p;
        EXPECT_NE(messages.Last().text.find(p.string()), std::string::npos) << messages.Last().text;
        EXPECT_EQ(Snapshot(), before) << p;
    }
}

TEST_F(CKd4DocTest, FailedSaveKeepsThePreviousFile)
{
    // A file size limit makes the write fail part-way, as a full disk would.
    const fs::path target = folder.File("full.kdd");
    ASSERT_TRUE(testsupport::WriteFile(target, "old content"));
    FillProject();
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = doc.OnSaveDocument(target);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "ファイルを保存できません。\n" + target.string() + "\nファイルが大きすぎます。");
    EXPECT_EQ(testsupport::ReadFileText(target), "old content");
    EXPECT_EQ(testsupport::ListFiles(folder.Path()).size(), 1u);
    EXPECT_TRUE(doc.GetPathName().empty());
}

// A save in place (the project has a second hard link) that dies part-way leaves the file damaged
// and its old content in a backup beside it: opening the file says so and offers the backup, whose
// content comes back as a modified project; the next save makes the file whole and removes the
// backup.
TEST_F(CKd4DocTest, ADamagedProjectOffersTheBackupOfTheKilledSave)
{
    FillProject();
    const fs::path path = folder.File("linked.kdd");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const Bytes saved = testsupport::ReadFileBytes(path).value_or(Bytes{});
    const auto before = CaptureProject();
    fs::create_hard_link(path, folder.File("second.kdd"));

    // A longer project written over the old one dies at a file-size limit between the two sizes,
    // after the backup was written.
    ASSERT_TRUE(SaveKilledAtFileSizeLimit(doc, path, saved.size() + 1000, true));
    ASSERT_NE(testsupport::ReadFileBytes(path), saved) << "the file is damaged";
    const std::vector<fs::path> backups = archive::SaveBackups(path);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(testsupport::ReadFileBytes(backups[0]), saved);

    doc.OnNewDocument();
    const auto fresh = CaptureProject();
    messages.QueueAnswer(msg::Answer::No);
    EXPECT_FALSE(doc.OnOpenDocument(path));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().buttons, msg::Buttons::YesNo);
    EXPECT_TRUE(messages.Last().cautiousDefault) << "Enter opens nothing";
    const std::string& text = messages.Last().text;
    EXPECT_EQ(text.rfind("ファイルが途中で終わっています。データを読み込みません。\n" + path.string(), 0), 0u) << text;
    EXPECT_NE(text.find("保存の途中で中断されたときのバックアップがあります。\n" + backups[0].string()), std::string::npos)
        << text;
    EXPECT_EQ(ChangedAgainst(*fresh), 0) << "No leaves the project as it was";

    messages.QueueAnswer(msg::Answer::Yes);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(ChangedAgainst(*before), 0);
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_TRUE(doc.IsModified()) << "the file itself is still damaged";

    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(testsupport::ReadFileBytes(path), saved);
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("second.kdd")), saved) << "still one file";
    EXPECT_TRUE(archive::SaveBackups(path).empty());
    EXPECT_EQ(testsupport::ListFiles(folder.Path()), (std::vector<std::string>{"linked.kdd", "second.kdd"}));

    // Damaged with no backup: the plain refusal.
    ASSERT_TRUE(testsupport::WriteFile(path, Text(Bytes(saved.begin(), saved.begin() + 1000))));
    messages.Clear();
    EXPECT_FALSE(doc.OnOpenDocument(path));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "ファイルが途中で終わっています。データを読み込みません。\n" + path.string());
}

// A save in place killed part-way may leave a file that reads as sound but mixes new and old
// content of equal size (here the new title with the old loads). The backup it left says so: opening
// offers the file or the backup, with their times; a save keeps the backup until it was offered.
TEST_F(CKd4DocTest, AFileThatReadsButHasABackupOfAKilledSaveOffersTheChoice)
{
    FillProject();
    const fs::path path = folder.File("linked.kdd");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    fs::create_hard_link(path, folder.File("second.kdd"));
    const Bytes old = Snapshot();
    const auto before = CaptureProject();
    text::SetText(g_Kihon.title, text::Cp932("樋門②"));
    g_TateLoad.listE[2].span[19].loadValue[6][19] = -9.5;
    const Bytes newer = Snapshot();
    ASSERT_EQ(newer.size(), old.size());
    const std::size_t half = old.size() / 2;
    Bytes mixed(newer.begin(), newer.begin() + static_cast<std::ptrdiff_t>(half));
    mixed.insert(mixed.end(), old.begin() + static_cast<std::ptrdiff_t>(half), old.end());
    ASSERT_NE(mixed, old);
    ASSERT_NE(mixed, newer);

    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const pid_t ended = [] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    const fs::path backup = folder.File(".linked.kdd." + std::string(host) + "." + std::to_string(ended) + ".0.bak");
    const auto leaveKilledSave = [&] {
        ASSERT_TRUE(testsupport::WriteFile(backup, Text(old)));
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(Text(mixed).data(), static_cast<std::streamsize>(mixed.size()));
        ASSERT_EQ(testsupport::ReadFileBytes(folder.File("second.kdd")), mixed) << "written in place";
    };
    leaveKilledSave();

    // A save of a project whose user was not offered the backup keeps it.
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_TRUE(fs::exists(backup));
    leaveKilledSave();

    // Opening offers both, with their times; Cancel opens nothing.
    messages.QueueAnswer(msg::Answer::Cancel);
    EXPECT_FALSE(doc.OnOpenDocument(path));
    ASSERT_EQ(messages.Count(), 1u);
    const msg::Message offer = messages.Last();
    EXPECT_EQ(offer.buttons, msg::Buttons::YesNoCancel);
    EXPECT_TRUE(offer.cautiousDefault) << "Enter keeps the file as it is: the killed save may have finished it";
    for (const std::string& part : {path.string() + "\n（", backup.string() + "\n（", std::string(" 更新）"),
                                    std::string(" 更新、中断された保存の前の内容）"), std::string("混ざっているおそれがあります")})
        EXPECT_NE(offer.text.find(part), std::string::npos) << part << "\n" << offer.text;

    // No: the file as it is, unchanged; the backup stays until the file is saved again.
    messages.QueueAnswer(msg::Answer::No);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(text::BufferText(g_Kihon.title, sizeof g_Kihon.title), text::Cp932("樋門②")) << "the new title";
    EXPECT_EQ(g_TateLoad.listE[2].span[19].loadValue[6][19], -4.5) << "with the old loads";
    EXPECT_TRUE(fs::exists(backup));
    // (the record after the layout is the old one's: not of the mixed input, and said)
    ASSERT_EQ(messages.Count(), 3u);
    EXPECT_NE(messages.Last().text.find("保存の後にほかのプログラムで変更されたか、壊れています"), std::string::npos)
        << messages.Last().text;

    // Yes: the backup's content, to be saved.
    messages.QueueAnswer(msg::Answer::Yes);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(ChangedAgainst(*before), 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(messages.Count(), 4u);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_FALSE(fs::exists(backup)) << "offered, and the file is whole again";
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("second.kdd")), old);

    // Opened again: nothing to offer.
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(messages.Count(), 4u);
}

// A save in place killed part-way, opened through the file's other hard link in another folder:
// the backup that the save left beside the name it saved under is offered all the same, with the
// times to the millisecond (file and backup are written within one second); so also on a file
// system without locks, where the process number tells that the save has ended.
TEST_F(CKd4DocTest, AKilledSaveIsOfferedWhicheverNameOpensTheFile)
{
    for (const bool locks : {true, false}) {
        SCOPED_TRACE(locks ? "with locks" : "on a file system without locks");
        std::optional<testsupport::NoLocks> noLocks;
        if (!locks)
            noLocks.emplace();
        doc.OnNewDocument();
        FillProject();
        const fs::path dir = folder.File(locks ? "locks" : "nolocks");
        fs::create_directories(dir / "other");
        const fs::path path = dir / "S.kdd";
        ASSERT_TRUE(doc.OnSaveDocument(path));
        const fs::path copy = dir / "other" / "Copy.kdd";
        fs::create_hard_link(path, copy);
        const Bytes old = Snapshot();
        const auto before = CaptureProject();

        // A longer project dies at a file-size limit after its backup was written.
        ASSERT_TRUE(SaveKilledAtFileSizeLimit(doc, path, old.size() + 1000, true));
        // What an equal-size save cut half-way leaves: it reads, with the new title and the old loads.
        text::SetText(g_Kihon.title, text::Cp932("樋門②"));
        g_TateLoad.listE[2].span[19].loadValue[6][19] = -9.5;
        const Bytes newer = Snapshot();
        Bytes mixed(newer.begin(), newer.begin() + static_cast<std::ptrdiff_t>(old.size() / 2));
        mixed.insert(mixed.end(), old.begin() + static_cast<std::ptrdiff_t>(old.size() / 2), old.end());
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(Text(mixed).data(), static_cast<std::streamsize>(mixed.size()));
        ASSERT_EQ(testsupport::ReadFileBytes(copy), mixed) << "one file, two names";

        for (const fs::path& name : {copy, path}) {
            doc.OnNewDocument();
            messages.Clear();
            messages.QueueAnswer(msg::Answer::Yes);
            ASSERT_TRUE(doc.OnOpenDocument(name)) << name;
            ASSERT_EQ(messages.Count(), 1u) << "opened as " << name;
            const std::string& offer = messages.Last().text;
            EXPECT_NE(offer.find("混ざっているおそれがあります"), std::string::npos) << offer;
            EXPECT_NE(offer.find("/.S.kdd."), std::string::npos) << "the backup beside the name it was saved under: " << offer;
            const std::size_t at = offer.find(" 更新、中断された保存の前の内容）");
            ASSERT_NE(at, std::string::npos) << offer;
            EXPECT_TRUE(offer[at - 4] == '.' && std::isdigit(static_cast<unsigned char>(offer[at - 1]))) << offer;
            EXPECT_EQ(ChangedAgainst(*before), 0) << "the backup's content";
        }
        ASSERT_TRUE(doc.OnSaveDocument(path));
        EXPECT_EQ(testsupport::ReadFileBytes(copy), old);
        EXPECT_TRUE(archive::SaveBackups(copy).empty());
    }
}

// Stops a forked process at its first write past a size (a save, slowed there) until told to go
// on: then that write fails, as on a full disk. Made before the fork, armed in the child.
class StopAtFileSize {
public:
    StopAtFileSize()
    {
        if (::pipe(s_stopped) != 0 || ::pipe(s_go) != 0)
            std::abort();
    }
    ~StopAtFileSize()
    {
        for (int fd : {s_stopped[0], s_stopped[1], s_go[0], s_go[1]})
            ::close(fd);
    }
    static void Arm(std::size_t limit)
    {
        const rlimit l{limit, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &l);
        std::signal(SIGXFSZ, [](int) {
            char c = 's';
            (void)!::write(s_stopped[1], &c, 1);
            (void)!::read(s_go[0], &c, 1);
        });
    }
    static void WaitUntilStopped()
    {
        char c = 0;
        ASSERT_EQ(::read(s_stopped[0], &c, 1), 1);
    }
    static void Go() { (void)!::write(s_go[1], "g", 1); }

private:
    static inline int s_stopped[2] = {-1, -1}, s_go[2] = {-1, -1};
};

// The number of the system call the thread tid waits in, -1 when it runs.
long WaitingIn(pid_t tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    std::string first;
    in >> first;
    return first.empty() || first == "running" ? -1 : std::strtol(first.c_str(), nullptr, 10);
}

// Window A saves a project that has a second hard link, in place, and is held up half-way; window B
// opens the project meanwhile, by either name: B waits until A's save has ended and gets a whole
// file, never the half-written one. So on a file system without locks too, and with the wait
// watched (as the program shows it) and let go on.
TEST_F(CKd4DocTest, AnOpenWhileASaveInPlaceRunsWaitsForIt)
{
    for (const bool watched : {false, true})
    for (const bool locks : {true, false})
        for (const bool otherName : {false, true}) {
            SCOPED_TRACE(std::string(locks ? "with locks" : "without locks") + (otherName ? ", by the other name" : "") +
                         (watched ? ", watched" : ""));
            std::optional<testsupport::NoLocks> noLocks;
            if (!locks)
                noLocks.emplace();
            std::atomic<int> told{0};
            const testsupport::WaitWatched watcher(watched ? archive::WaitWatcher{[&told](const fs::path&) { return ++told > 0; }, {}}
                                                           : archive::WaitWatcher{});
            doc.OnNewDocument();
            FillProject();
            const fs::path dir = folder.File(std::string(locks ? "l" : "n") + (otherName ? "o" : "s") + (watched ? "w" : ""));
            fs::create_directories(dir / "other");
            const fs::path path = dir / "S.kdd", copy = dir / "other" / "Copy.kdd";
            ASSERT_TRUE(doc.OnSaveDocument(path));
            fs::create_hard_link(path, copy);
            const Bytes old = Snapshot();
            const auto before = CaptureProject();

            const StopAtFileSize stop;
            const pid_t saver = ::fork();
            ASSERT_GE(saver, 0);
            if (saver == 0) {
                theApp.m_reportPath = std::string(20000, 'r'); // longer than before
                StopAtFileSize::Arm(old.size() + 1000);
                doc.OnSaveDocument(path);
                ::_exit(0);
            }
            StopAtFileSize::WaitUntilStopped();
            const Bytes half = testsupport::ReadFileBytes(path).value_or(Bytes{});
            ASSERT_NE(half, old) << "the file is half written now";

            doc.OnNewDocument();
            messages.Clear();
            messages.SetFallback(msg::Answer::No);
            std::atomic<pid_t> tid{0};
            std::atomic<bool> done{false}, opened{false};
            std::thread window([&] {
                tid = static_cast<pid_t>(::syscall(SYS_gettid));
                CKd4Doc other;
                opened = other.OnOpenDocument(otherName ? copy : path);
                done = true;
            });
            // Until it opened, or waits (for the save's lock, or between looks at its note).
            bool waits = false;
            for (long steps = 0; !done && !waits && steps < 10000000; ++steps) {
                const long call = tid ? WaitingIn(tid) : -1;
                waits = call == SYS_flock || call == SYS_clock_nanosleep || call == SYS_nanosleep;
                if (!waits)
                    ::sched_yield();
            }
            StopAtFileSize::Go();
            window.join();
            int status = 0;
            ASSERT_EQ(::waitpid(saver, &status, 0), saver);
            EXPECT_TRUE(waits) << "opened while the save ran";
            EXPECT_EQ(told > 0, watched);
            EXPECT_TRUE(opened);
            EXPECT_EQ(messages.Count(), 0u) << (messages.Count() ? messages.Last().text : "");
            EXPECT_EQ(ChangedAgainst(*before), 0) << "the file as the failed save put it back";
            EXPECT_EQ(testsupport::ReadFileBytes(copy), old);
            EXPECT_TRUE(archive::SaveBackups(copy).empty());
        }
}

// A save killed before it touched the file (while its backup was written, or just after) leaves
// nothing to offer: the backup is the file's own content, or half of it.
TEST_F(CKd4DocTest, ASaveKilledBeforeTheFileChangedLeavesNothingToOffer)
{
    FillProject();
    const fs::path path = folder.File("S.kdd");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    fs::create_hard_link(path, folder.File("T.kdd"));
    const Bytes old = Snapshot();
    ASSERT_TRUE(SaveKilledAtFileSizeLimit(doc, path, old.size() / 2, false)); // dies writing the backup
    EXPECT_EQ(testsupport::ReadFileBytes(path), old);
    // A backup equal to the file, as a kill between backup and first write leaves it.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const fs::path same = folder.File(".S.kdd." + std::string(host) + ".1.0.bak");
    ASSERT_TRUE(testsupport::WriteFile(same, Text(old)));

    doc.OnNewDocument();
    messages.Clear();
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;
    EXPECT_FALSE(fs::exists(same)) << "the file is what it holds";
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(testsupport::ListFiles(folder.Path()), (std::vector<std::string>{"S.kdd", "T.kdd"}))
        << "the half-written backup went with the next save";
}

// Two windows with one project: the second save over the first one's asks first; No keeps the
// first one's file and the project open, changed. A file only touched (same content) asks nothing.
TEST_F(CKd4DocTest, ASaveOverAFileChangedSinceItWasOpenedAsksFirst)
{
    FillProject();
    const fs::path path = folder.File("S.kdd");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "written in place" : "replaced");
        if (linked)
            fs::create_hard_link(path, folder.File("T.kdd"));
        CKd4Doc a, b;
        ASSERT_TRUE(a.OnOpenDocument(path));
        ASSERT_TRUE(b.OnOpenDocument(path));
        messages.Clear();
        text::SetText(g_Kihon.title, "A");
        ASSERT_TRUE(a.OnSaveDocument(path));
        EXPECT_EQ(messages.Count(), 0u);
        const auto saidA = testsupport::ReadFileBytes(path);

        text::SetText(g_Kihon.title, "B");
        b.SetModifiedFlag();
        messages.QueueAnswer(msg::Answer::No);
        EXPECT_FALSE(b.OnSaveDocument(path));
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().buttons, msg::Buttons::YesNo);
        EXPECT_TRUE(messages.Last().cautiousDefault) << "Enter must not overwrite the other save";
        EXPECT_EQ(messages.Last().text.rfind("このファイルは、開いた後（または前回の保存の後）に、ほかのウィンドウまたはプログラムで変更されています。\n" +
                                                  path.string() + "\n",
                                              0),
                  0u)
            << messages.Last().text;
        EXPECT_EQ(testsupport::ReadFileBytes(path), saidA) << "A's save is kept";
        EXPECT_TRUE(b.IsModified());

        messages.QueueAnswer(msg::Answer::Yes);
        EXPECT_TRUE(b.OnSaveDocument(path));
        EXPECT_EQ(messages.Count(), 2u);
        EXPECT_TRUE(b.OnSaveDocument(path)) << "its own save is no change from elsewhere";
        // Touched, or put back with the same content under a new number: nothing changed.
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
        EXPECT_TRUE(b.OnSaveDocument(path));
        EXPECT_EQ(messages.Count(), 2u);
        // Removed since: saved anew without a question.
        fs::remove(path);
        EXPECT_TRUE(b.OnSaveDocument(path));
        EXPECT_EQ(messages.Count(), 2u);
        fs::remove(folder.File("T.kdd"));
    }
}

// A project opened through a symbolic link to a file in another folder: the question names that
// file, which Yes writes, and says that the name opened is a link to it. A ".." in a link after a
// folder link goes up from the folder the link lies in, as the kernel takes it, not from its text.
TEST_F(CKd4DocTest, TheQuestionBeforeASaveOverAChangedFileNamesTheLinksTarget)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // name → what it points at
        std::string opened, target;
    } cases[] = {
        {"a link into another folder", {{"link.kdd", "elsewhere/S.kdd"}}, "link.kdd", "elsewhere/S.kdd"},
        {"a link with .. after a folder link",
         {{"reports", "share/proj/reports"}, {"share/proj/reports/latest.kdd", "../archive/S.kdd"}},
         "reports/latest.kdd",
         "share/proj/archive/S.kdd"},
    };
    FillProject();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder dir;
        for (const char* folder : {"elsewhere", "share/proj/reports", "share/proj/archive", "archive"})
            fs::create_directories(dir.File(folder));
        const fs::path target = dir.File(c.target);
        ASSERT_TRUE(doc.OnSaveDocument(target));
        // Where the link's text, cleaned, would lead: an older file that nothing here writes.
        ASSERT_TRUE(testsupport::WriteFile(dir.File("archive/S.kdd"), "unrelated"));
        fs::last_write_time(dir.File("archive/S.kdd"), fs::last_write_time(target) - std::chrono::hours(24 * 400));
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, dir.File(link));
        const fs::path opened = dir.File(c.opened);
        CKd4Doc other;
        ASSERT_TRUE(doc.OnOpenDocument(opened));
        ASSERT_TRUE(other.OnOpenDocument(target));
        text::SetText(g_Kihon.title, "A");
        ASSERT_TRUE(other.OnSaveDocument(target));
        const std::string changed = files::WrittenAtText(target);

        messages.Clear();
        messages.QueueAnswer(msg::Answer::Yes);
        text::SetText(g_Kihon.title, "B");
        ASSERT_TRUE(doc.OnSaveDocument(opened));
        ASSERT_EQ(messages.Count(), 1u);
        const std::string& text = messages.Last().text;
        const fs::path real = fs::canonical(target);
        EXPECT_EQ(text.find("\n" + real.string() + "\n（" + changed + " 更新）"), text.find('\n')) << text;
        EXPECT_NE(text.find("（" + opened.string() + " はこのファイルへのシンボリックリンクです。上書き保存すると、このファイルに書き込みます。）"),
                  std::string::npos)
            << text;
        EXPECT_TRUE(fs::is_symlink(opened)) << "the link stays";
        ASSERT_TRUE(other.OnOpenDocument(target));
        EXPECT_EQ(text::BufferText(g_Kihon.title, sizeof g_Kihon.title), "B");
        EXPECT_EQ(testsupport::ReadFileText(dir.File("archive/S.kdd")), "unrelated");
    }
}

TEST_F(CKd4DocTest, ReportPathSurvivesOnlyWhereItBelongs)
{
    const fs::path report = folder.File("Kd4Tmp.out");
    ASSERT_TRUE(testsupport::WriteFile(report, "report"));
    const fs::path p = folder.File("r.kdd");
    auto r = CaptureProject();
    r->reportPath = report.string();
    Put("r.kdd", FileBytes(*r));
    ASSERT_TRUE(doc.OnOpenDocument(p));
    EXPECT_EQ(theApp.m_reportPath, report.string());

    ASSERT_TRUE(doc.OnSaveDocument(p)); // same path: kept
    EXPECT_EQ(theApp.m_reportPath, report.string());
    ASSERT_TRUE(doc.OnSaveDocument(folder.File("other.kdd"))); // another path: forgotten
    EXPECT_EQ(theApp.m_reportPath, "");

    r->reportPath = folder.File("gone.out").string();
    Put("r.kdd", FileBytes(*r));
    ASSERT_TRUE(doc.OnOpenDocument(p));
    EXPECT_EQ(theApp.m_reportPath, "");
}

TEST_F(CKd4DocTest, OldFormatsGetTheirConversions)
{
    g_Soil.layerCount = 2;
    g_Soil.depth[1] = 6.0;
    g_Soil.drainage[0] = 2;
    g_Soil.eMethodSokuji[0] = 2;
    g_Soil.eSokuji[0] = 100.0;
    g_Kentou.posCount = 51;
    g_Kentou.position[50] = 9.0;
    g_TateLoad.activeN[0] = 1;
    g_TateLoad.activeE[0] = 0;
    g_TateLoad.factorE[1] = 0.0;
    text::SetText(g_TateLoad.listN[0].span[0].loadName[0], "dead");
    g_TateOption.divisionMode = 2;
    g_Kukei.section[0].webWidth1 = 0.8;
    g_Kihon.culvertType = 2;
    g_KeijyoTate.innerHeight = 2.0;
    g_KeijyoTate.middleWallThickness = 0.3;
    g_KeijyoYoko.page[0][0].footingWidth = 4.0;
    g_KeijyoYoko.page[0][0].bottomThickness = 0.5;
    g_ElogP[1].curveId = 0;          // an empty slot with points is cleared
    g_ElogP[1].curveP[0] = 5.0;
    g_LogCv[0].curveId = 4;
    int converts = 0;
    doc.SetConvertDivisionHandler([&converts] { ++converts; });

    ASSERT_TRUE(Reload(25));
    EXPECT_EQ(g_Kentou.position[50], 9.0);
    EXPECT_EQ(g_Soil.drainage[0], 2);
    EXPECT_EQ(converts, 0);

    ASSERT_TRUE(Reload(24));
    EXPECT_EQ(g_Kentou.position[50], 0.0); // only 50 positions in format 24
    EXPECT_EQ(converts, 0);
    g_Kentou.position[50] = 9.0;

    ASSERT_TRUE(Reload(23));
    EXPECT_EQ(g_Soil.drainage[0], 1);
    EXPECT_EQ(converts, 1);
    EXPECT_EQ(g_KeijyoTate.waterLevelNormal, 2.0); // full box before format 26
    EXPECT_EQ(g_Kukei.section[0].reservedWidth, 0.4);
    EXPECT_EQ(g_ElogP[1].curveP[0], 0.0);
    EXPECT_EQ(g_LogCv[0].curveId, 4);
    EXPECT_EQ(g_TateOption.tensionMode, 1);
    EXPECT_EQ(g_Kihon.dakuInputMode, 1);
    EXPECT_EQ(g_Kihon.loadPosMode, 1);

    ASSERT_TRUE(Reload(21));
    EXPECT_EQ(g_LogCv[0].curveId, 0); // no logCv table before format 22

    ASSERT_TRUE(Reload(20));
    EXPECT_EQ(g_TateLoad.caseModeN[0], 1);
    EXPECT_EQ(g_TateLoad.caseModeE[0], 0);
    EXPECT_EQ(g_TateLoad.factorE[1], 1.5);

    // Before format 19 the extremes come from the division points: said once, with where it changes.
    messages.Clear();
    ASSERT_TRUE(Reload(19));
    EXPECT_EQ(messages.Count(), 0u);
    ASSERT_TRUE(Reload(18));
    EXPECT_EQ(g_TateOption.maxMinMode, 0);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Last().text.find("分割点の値"), std::string::npos);
    EXPECT_NE(messages.Last().text.find("[縦方向]-[計算オプション] の「最大・最小値の抽出方法」"), std::string::npos);
    messages.Clear();

    ASSERT_TRUE(Reload(12));
    messages.Clear();
    EXPECT_EQ(std::string(text::BufferText(g_TateLoad.listE[0].span[0].loadName[0])), "dead");
    EXPECT_EQ(g_Soil.eTate[0], 400.0);      // estimated from N: four times the immediate modulus
    EXPECT_EQ(g_Soil.depthChinka, 6.0);     // the last layer's bottom
    const SectionPage& page = g_KeijyoYoko.page[0][0];
    EXPECT_EQ(page.typeCode, 2);
    EXPECT_EQ(page.footingThickness, 0.5);
    EXPECT_EQ(page.middleWallThickness, 0.3);
    EXPECT_EQ(g_Kihon.loadPosMode, 0);       // no loads-position field before format 14
}

TEST_F(CKd4DocTest, OldTraditionalUnitFilesGetTraditionalDefaults)
{
    g_Kihon.unitSI = 0;
    theApp.ResetKihon();
    g_Kihon.allowConcComp = 0.0; // not in a format-13 file
    ASSERT_TRUE(Reload(13));
    EXPECT_EQ(g_Kihon.unitSI, 0);
    EXPECT_EQ(g_Kihon.unitWeightMortar, 2.15);
    EXPECT_EQ(g_Kihon.allowConcComp, 80.0);
    EXPECT_EQ(g_Kihon.allowRebarNormal, 1600.0);
    EXPECT_EQ(g_Kihon.allowConcShear, 3.9);
    EXPECT_EQ(g_Kihon.allowRebarSeismic, 2000.0);
}

TEST_F(CKd4DocTest, InnerWaterOfOldFilesIsRebuiltWithAScratchLoadRecord)
{
    g_TateLoad.listN[0].loadCount[0] = 1;
    g_TateWaterN.flag[0][0] = 1;
    int calls = 0;
    doc.SetInnerWaterBuilder([&calls](const KihonData&, const KeijyoTateData&, KeijyoYokoData&,
                                      TateLoadData& scratch) {
        ++calls;
        scratch.listN[0].loadCount[0] = 7;
        g_TateWaterE.grossArea[0][0] = 2.0;
    });
    ASSERT_TRUE(Reload(27));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(g_TateWaterN.flag[0][0], 1);
    ASSERT_TRUE(Reload(26));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(g_TateWaterN.flag[0][0], 0);
    EXPECT_EQ(g_TateWaterE.grossArea[0][0], 2.0);
    EXPECT_EQ(g_TateLoad.listN[0].loadCount[0], 1);
}

TEST_F(CKd4DocTest, SharedCurveModeTakesTheLibraryCurves)
{
    ASSERT_TRUE(testsupport::WriteFile(folder.File("elogp_In_SI.dat"), " 1\n 1\n 9 1 lib\n 10.0 1.5\n"));
    g_ElogP[0].curveId = 3;
    theApp.m_curveMode = 1;
    ASSERT_TRUE(Reload(30));
    EXPECT_EQ(g_ElogP[0].curveId, 9);
    theApp.m_curveMode = 2;
    g_ElogP[0].curveId = 3;
    ASSERT_TRUE(Reload(30));
    EXPECT_EQ(g_ElogP[0].curveId, 3);
}

// A shared curve the project's clay layer uses, changed by another program while the project was
// closed, is named at open as a change while it is open is, once; a library as the project was
// saved with opens without a word.
TEST_F(CKd4DocTest, ASharedCurveChangedSinceTheSaveIsNamedAtOpen)
{
    const fs::path library = folder.File("logMvlogP_In_SI.dat");
    const CurveData clayA = conditiontest::MakeCurve(1, 1, "clay-A", {{10, 0.005}, {100, 0.002}, {1000, 0.0005}});
    const auto libraryHolds = [&](double second) {
        CurveData t[kMaxCurves] = {};
        t[0] = clayA;
        t[0].curveValue[1] = second;
        ASSERT_TRUE(testsupport::WriteFile(library, curvelib::Format(t, 1)));
    };
    libraryHolds(0.002);
    theApp.m_curveMode = 1;
    g_LogMv[0] = clayA;
    g_Soil.layerCount = 2;
    g_Soil.depth[0] = 1.0;
    g_Soil.depth[1] = 5.0;
    g_Soil.soilKind[1] = 2;
    g_Soil.logMvNo[1] = 1;
    const fs::path path = folder.File("shared.kdd");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    // (first with this program's first read of the library: nothing it saw before to compare with)
    for (const double second : {0.003, 0.002, 0.003}) {
        SCOPED_TRACE(second);
        libraryHolds(second);
        doc.OnNewDocument();
        messages.Clear();
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(g_LogMv[0].curveValue[1], second);
        if (second == 0.002) {
            EXPECT_EQ(messages.Count(), 0u);
            continue;
        }
        ASSERT_EQ(messages.Count(), 1u);
        const std::string& text = messages.Last().text;
        EXPECT_NE(text.find("このプロジェクトの保存の後に変更されています"), std::string::npos) << text;
        EXPECT_NE(text.find(library.string()), std::string::npos) << text;
        EXPECT_NE(text.find("番号 1 clay-A：点 2 (100, 0.002) → (100, 0.003)"), std::string::npos) << text;
    }
}

} // namespace

namespace {

// A stored increase factor of 0 (an older file) is read as the default of its state, and the user
// is told so once, with every factor it replaced; a file without one opens without a word.
TEST_F(CKd4DocTest, AStoredZeroFactorIsReadAsTheDefaultAndTold)
{
    for (const bool zero : {false, true}) {
        doc.OnNewDocument();
        if (zero) {
            g_TateLoad.factorN[1] = 0;
            g_TateLoad.factorE[2] = 0;
        }
        messages.Clear();
        const fs::path p = Put("factor.kdd", FileBytes(*CaptureProject(), kProjectFormat));
        doc.OnNewDocument();
        ASSERT_TRUE(doc.OnOpenDocument(p));
        if (!zero) {
            EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;
            continue;
        }
        EXPECT_EQ(g_TateLoad.factorN[1], kDefaultFactorNormal);
        EXPECT_EQ(g_TateLoad.factorE[2], kDefaultFactorSeismic);
        ASSERT_EQ(messages.Count(), 1u);
        const std::string& text = messages.Last().text;
        EXPECT_NE(text.find("割増係数［常時 2］の値 0.00 は範囲外(0.10～9.99)のため、1.00 として読み込みました。"),
                  std::string::npos) << text;
        EXPECT_NE(text.find("割増係数［地震時 3］の値 0.00"), std::string::npos) << text;
        EXPECT_NE(text.find(p.string()), std::string::npos) << text;
    }
}

} // namespace
