// The report program's list file reader, and the report written from a result file. The first byte
// picks: even, the input is a list file; odd, the next six bytes are the list values (each -1 to 3)
// and the rest is the result file, written into a report with the sample input file.
#include "fuzz/FuzzTarget.h"

#include "platform/messages/MessageService.h"
#include "report/chapters/Out_vertical.h"
#include "report/core/out1.h"

#include <fstream>
#include <iterator>

namespace {

std::string Fixture(const char* name)
{
    std::ifstream in(std::string(KD4_SOURCE_DIR) + "/tests/report/core/fixtures/new-si/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr std::size_t kValues = 6;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static msg::Recorder quiet;
    static const std::filesystem::path sampleInput = fuzz::ScratchFile(Fixture("Qd7Input.Dat"), "sample.dat");
    quiet.Clear();
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0) {
        out1::ReadListFile(fuzz::ScratchFile(fuzz::AsText(data + 1, size - 1), "list.tmp"));
        return 0;
    }
    if (size < 1 + kValues)
        return 0;
    int* const targets[kValues] = {&out1::danmenCount, &out1::outInput,  &out1::kihonState,
                                   &out1::jibanState,   &out1::jibanDetail, &out1::tateState};
    for (std::size_t i = 0; i < kValues; ++i)
        *targets[i] = data[1 + i] % 5 - 1;
    const std::filesystem::path result =
        fuzz::ScratchFile(fuzz::AsText(data + 1 + kValues, size - 1 - kValues), "result.dat");
    out1::workFolder = result.parent_path();
    out1::Chapters chapters;
    chapters.tate = [](clsZVOut& zv) { Out_vertical::WriteTateChapter(zv); };
    out1::ReportMain(out1::workFolder / "report.zv", sampleInput, result, chapters);
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    const std::string list = "C:\\work\\report.zv\r\nC:\\work\\Qd7Input.Dat\r\nC:\\work\\Qd7Result.Dat\r\n"
                             "3\r\n1\r\n1\r\n1\r\n0\r\n1\r\n";
    return {std::string(1, '\0') + list, std::string(1, '\1') + std::string("\4\2\2\2\1\2") + Fixture("Qd7Result.Dat")};
}
