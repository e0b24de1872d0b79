// The report program's readers of the exchange files. The first byte picks the file: even, the
// input file; odd, the result file, read after the input file of the sample project.
#include "fuzz/FuzzTarget.h"

#include "platform/messages/MessageService.h"
#include "report/core/FileRead.h"

#include <fstream>
#include <iterator>

namespace {

std::string Fixture(const char* name)
{
    std::ifstream in(std::string(KD4_SOURCE_DIR) + "/tests/report/core/fixtures/new-si/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static msg::Recorder quiet;
    static const std::filesystem::path sampleInput = fuzz::ScratchFile(Fixture("Qd7Input.Dat"), "sample.dat");
    quiet.Clear();
    if (size == 0)
        return 0;
    const std::filesystem::path file = fuzz::ScratchFile(fuzz::AsText(data + 1, size - 1), "exchange.dat");
    if (data[0] % 2 == 0) {
        FileRead::ReadInputFile(file);
    } else if (FileRead::ReadInputFile(sampleInput)) {
        FileRead::ReadResultFile(file);
    }
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {std::string(1, '\0') + Fixture("Qd7Input.Dat"), std::string(1, '\1') + Fixture("Qd7Result.Dat")};
}
