// The ductile-iron joint spring tables, and the look-ups the calculations make in what was read.
#include "fuzz/FuzzTarget.h"

#include "main/engine/CData_Daku.h"
#include "platform/text/NumberFormat.h"

#include <fstream>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = fuzz::ScratchFile(fuzz::AsText(data, size), "daku.dat");
    CData_Daku table;
    if (!table.LoadFile(file.string()))
        return 0;
    double kf = 0, ks = 0, km = 0;
    for (int i = 0; i < CData_Daku::kRows; ++i)
        table.Lookup(table.diameter[i], &kf, &ks, &km);
    table.Lookup(-1, &kf, &ks, &km);
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    // The tables shipped with the programs, and one with rows: "diameter K_F K_S K_M".
    std::vector<std::string> seeds;
    std::string rows = "diameter K_F K_S K_M\r\n";
    for (int i = 0; i < 20; ++i)
        rows += text::FormatC("%d %.1f %.1f %.1f\r\n", 100 + 100 * i, 1.5e4 + i, 2.0e4 + i, 3.0e5 + i);
    seeds.push_back(rows);
    for (const bool si : {true, false}) {
        std::ifstream in(std::string(KD4_SOURCE_DIR) + "/data/" + DakuTableFileName(si), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}
