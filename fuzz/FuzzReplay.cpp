// The main of a fuzz target built without libFuzzer:
//   fuzz_x [corpus folder or file ...]   runs the seeds, then every file given, once
//   fuzz_x --write-seeds <folder>         writes the seeds as files for a fuzzing run
#include "fuzz/FuzzTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

void Run(const std::string& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The viewer's targets start Qt, which without XDG_RUNTIME_DIR makes "runtime-<user>" in the
// temporary folder and leaves it there: a replay (a test) gives it a folder of its own, removed at
// the end.
fs::path g_runtime;

void OwnRuntimeFolder()
{
    if (std::getenv("XDG_RUNTIME_DIR"))
        return;
    std::error_code ec;
    const fs::path tmp = fs::temp_directory_path(ec);
    std::string pattern = ((ec ? fs::path("/tmp") : tmp) / "kd4fuzz-run-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return;
    g_runtime = pattern;
    ::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    std::atexit([] {
        std::error_code removeEc;
        fs::remove_all(g_runtime, removeEc);
    });
}

} // namespace

__attribute__((weak)) std::vector<std::string> FuzzLargeSeeds()
{
    return {};
}

int main(int argc, char** argv)
{
    std::vector<std::string> seeds = FuzzSeeds();
    if (argc == 3 && std::string_view(argv[1]) == "--write-seeds") {
        for (std::string& s : FuzzLargeSeeds())
            seeds.push_back(std::move(s));
        fs::create_directories(argv[2]);
        for (std::size_t i = 0; i < seeds.size(); ++i)
            std::ofstream(fs::path(argv[2]) / ("seed-" + std::to_string(i)), std::ios::binary) << seeds[i];
        return 0;
    }
    OwnRuntimeFolder();
    std::size_t runs = 0;
    for (const std::string& s : seeds)
        Run(s), ++runs;
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> files;
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            for (const auto& e : fs::directory_iterator(argv[i], ec))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
        } else if (fs::is_regular_file(argv[i], ec)) {
            files.push_back(argv[i]);
        }
        for (const fs::path& f : files)
            Run(ReadAll(f)), ++runs;
    }
    std::printf("%zu inputs run\n", runs);
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("kd4fuzz-" + std::to_string(::getpid())), ec);
    return 0;
}
