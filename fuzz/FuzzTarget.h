#pragma once
// A fuzz target: LLVMFuzzerTestOneInput, and the seed inputs it starts from, made by the
// programs' own writers. Built with libFuzzer under clang, or with FuzzReplay.cpp, which runs the
// seeds and a corpus once (a test) and writes the seeds out for a fuzzing run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

std::vector<std::string> FuzzSeeds();
// Seeds too large to run with every test run (megabytes of hostile documents and figures): written
// for a fuzzing run only. None unless a target has some.
std::vector<std::string> FuzzLargeSeeds();

namespace fuzz {

// A scratch file of this process for readers that take a path.
inline std::filesystem::path ScratchFile(std::string_view data, const char* name)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kd4fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path p = folder / name;
    if (std::FILE* f = std::fopen(p.c_str(), "wb")) {
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    return p;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz
