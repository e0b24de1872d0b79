// Holds every result record and every work file of the largest ground project and of the 20-span
// longitudinal project to the digests in LargestProjects.digests, written by an earlier build:
// work on the speed of the calculations must not change one byte of them. With
// KD4_WRITE_DIGESTS=1 the test writes the file anew instead of comparing.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "main/engine/CalcMain.h"
#include "main/model/ConditionRecords.h"
#include "main/model/ResultRecords.h"
#include "platform/files/Folders.h"
#include "platform/messages/MessageService.h"
#include "platform/text/NumberFormat.h"
#include "tests/main/engine/LargestProjects.h"
#include "tests/support/Digests.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using testsupport::Digest;

std::string Value(double v)
{
    // 17 significant digits tell any two different finite doubles apart, so a change in the last
    // bit shows in the text.
    return text::FormatC("%.17g", v);
}

using Lines = std::map<std::string, std::string>;

testsupport::fs::path DigestFile()
{
    return testsupport::fs::path(KD4_TEST_DATA_DIR) / "LargestProjects.digests";
}

// Splits each line at its first tab into name and value and skips lines without a tab. A file that
// can't be read gives an empty map, so a comparing run then stops in Check at its first name.
Lines ReadDigests()
{
    Lines lines;
    std::istringstream in(testsupport::ReadFileText(DigestFile()).value_or(""));
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos)
            lines[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return lines;
}

// Compares the lines with the stored ones, or writes them (merged with the stored lines of the
// other project) when asked to.
void Check(const Lines& actual)
{
    // Merging into the stored lines lets the two tests write the file in any order, each replacing
    // only its own names.
    Lines stored = ReadDigests();
    if (testsupport::WriteDigestsWanted()) {
        for (const auto& [name, value] : actual)
            stored[name] = value;
        // The map is sorted by name, so rewriting unchanged results gives the same text again.
        std::string text;
        for (const auto& [name, value] : stored)
            text += name + "\t" + value + "\n";
        ASSERT_TRUE(testsupport::WriteFile(DigestFile(), text));
        // Leaves Check here, and the test is reported as skipped, so a writing run can't be
        // mistaken for a passed comparison.
        GTEST_SKIP() << "digests written to " << DigestFile();
    }
    for (const auto& [name, value] : actual) {
        // Stops before stored[name] could insert an empty entry for an unknown name. The
        // comparison after it only records a failure, so one run lists every digest that differs.
        ASSERT_TRUE(stored.count(name)) << name << " has no stored digest";
        EXPECT_EQ(value, stored[name]) << name;
    }
}

// The calculations work on global records and write files, so each test gets its own guard, folder
// and message recorder. The number of recorded messages is itself one of the compared lines.
class LargestProjectsTest : public ::testing::Test {
protected:
    testsupport::RecordGuard m_guard;
    testsupport::TempProgramFolder m_folder;
    msg::Recorder m_messages;
};

} // namespace

TEST_F(LargestProjectsTest, GroundResultsKeepEveryByte)
{
    largest::SetLargestGroundProject();
    CalcMain(2);

    Lines lines;
    lines["ground SokujiChinkaResult"] = Digest(g_SokujiChinkaResult);
    lines["ground SokuhouHeniResult"] = Digest(g_SokuhouHeniResult);
    lines["ground ChinkaResult"] = Digest(g_ChinkaResult);
    lines["ground ChinkaTimeResult"] = Digest(g_ChinkaTimeResult);
    lines["ground TotalChinka"] = Digest(g_TotalChinka);
    // Kentou is filled before the run but also receives computed values, such as the settlements
    // read below, so it is held along with the result records.
    lines["ground Kentou"] = Digest(g_Kentou);
    lines["ground Load"] = Digest(g_Load);
    lines["ground messages"] = std::to_string(m_messages.Messages().size());
    // First, middle and last of the 51 positions, at -10, 40 and 90. A digest only tells that
    // something changed; these readable values show by how much.
    for (int s : {0, 25, 50}) {
        const std::string at = " [" + std::to_string(s) + "]";
        lines["ground value sokujiChinka" + at] = Value(g_Kentou.sokujiChinka[s]);
        lines["ground value sokuhouHeni" + at] = Value(g_Kentou.sokuhouHeni[s]);
        lines["ground value chinka" + at] = Value(g_Kentou.chinka[s]);
        lines["ground value days to 90%" + at] = Value(g_ChinkaTimeResult.total.days[s][8]);
    }
    Check(lines);
}

TEST_F(LargestProjectsTest, TwentySpanResultsAndWorkFilesKeepEveryByte)
{
    largest::SetLargestTateProject();
    CalcMain(1);

    Lines lines;
    lines["tate TateValResult"] = Digest(g_TateValResult);
    lines["tate TotalChinka"] = Digest(g_TotalChinka);
    lines["tate TateResultN"] = Digest(g_TateResultN);
    lines["tate TateResultNC"] = Digest(g_TateResultNC);
    lines["tate TateResultE"] = Digest(g_TateResultE);
    lines["tate TateResultEC"] = Digest(g_TateResultEC);
    lines["tate JointResultA"] = Digest(g_JointResultA);
    lines["tate JointResultB"] = Digest(g_JointResultB);
    lines["tate TateModel"] = Digest(g_TateModel);
    lines["tate messages"] = std::to_string(m_messages.Messages().size());
    std::string names;
    // Only names produced by this run are compared, so a work file that is no longer written would
    // go unnoticed by its own digest. The joined list of names catches that.
    for (const std::string& name : testsupport::ListFiles(files::WorkFolder())) {
        const auto bytes = testsupport::ReadFileBytes(files::WorkFolder() / name).value_or(std::vector<std::uint8_t>{});
        lines["tate file " + name] = Digest(bytes.data(), bytes.size());
        names += name + " ";
    }
    lines["tate files"] = names;
    // First, a middle and the last of the 20 spans, again as readable values beside the digests.
    for (int span : {0, 9, 19}) {
        const TateSpanResult& r = g_TateResultN[0].span[span];
        const std::string at = " [" + std::to_string(span) + "]";
        lines["tate value moment" + at] = Value(r.moment[1]);
        lines["tate value sigmaC" + at] = Value(r.sigmaC[1]);
    }
    Check(lines);
}
