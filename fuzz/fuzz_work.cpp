// The longitudinal work files: the solver on a case file, the reader of a result file and the
// superposition of a normal and an earthquake case. The first byte picks the step: 0, the solver
// on the input; 1, the result reader; 2 and 3, the superposition with the input as the normal or
// the earthquake case and the sample case as the other.
#include "fuzz/FuzzTarget.h"

#include "main/engine/TateIn.h"
#include "main/engine/TateOut.h"
#include "main/engine/TateSolver.h"
#include "platform/messages/MessageService.h"
#include "tests/main/engine/TateTestSupport.h"

#include <fstream>
#include <iterator>

namespace {

std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two jointed spans under a line load and a point load, with the output-point settings the
// solver and the reader use.
void SetSampleModel()
{
    tatetest::PlainOptions(10);
    auto m = tatetest::UniformModel({6.0, 8.0}, 3000.0, 1000.0);
    m->jointAxial[0] = 5e4;
    m->jointShear[0] = 5e4;
    m->jointBend[0] = 1e5;
    tatetest::AddLoad(*m, 0, 4, {0, 0, 0, 0.0, 10.0, 6.0, 20.0});
    tatetest::AddLoad(*m, 1, 2, {0, 100.0, 0, 4.0, 0, 0, 0});
    g_TateModel = *m;
}

// The case file and the solver's result file of the sample model.
std::pair<std::string, std::string> SampleFiles()
{
    SetSampleModel();
    const std::filesystem::path in = fuzz::ScratchFile("", "seed-in.dat");
    const std::filesystem::path out = fuzz::ScratchFile("", "seed-out.dat");
    WriteTateIn(in.string(), g_TateModel, g_TateOption);
    SolveTate(in.string(), out.string(), g_TateOption.maxMinMode);
    return {ReadAll(in), ReadAll(out)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static msg::Recorder quiet;
    static const std::string sampleIn = SampleFiles().first;
    quiet.Clear();
    if (size == 0)
        return 0;
    const std::string_view input = fuzz::AsText(data + 1, size - 1);
    const std::filesystem::path file = fuzz::ScratchFile(input, "work.dat");
    switch (data[0] % 4) {
    case 0:
        SolveTate(file.string(), fuzz::ScratchFile("", "out.dat").string(), g_TateOption.maxMinMode);
        break;
    case 1: {
        auto result = std::make_unique<TateResultData>();
        ReadTateOut(file.string(), *result, g_TateOption, g_Kihon);
        break;
    }
    default: {
        const std::filesystem::path other = fuzz::ScratchFile(sampleIn, "other.dat");
        const std::string out = fuzz::ScratchFile("", "out.dat").string();
        if (data[0] % 4 == 2)
            SolveTate(other.string(), out, 1, nullptr, file.string());
        else
            SolveTate(file.string(), out, 1, nullptr, other.string());
        break;
    }
    }
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    const auto [in, out] = SampleFiles();
    return {std::string(1, '\0') + in, std::string(1, '\1') + out, std::string(1, '\2') + in,
            std::string(1, '\3') + in};
}
