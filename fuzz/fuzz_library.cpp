// The shared curve library reader, and the curve values the calculations take from what it read.
#include "fuzz/FuzzTarget.h"

#include "main/model/ConsolidationCurves.h"
#include "platform/text/NumberFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = fuzz::ScratchFile(fuzz::AsText(data, size), "library.dat");
    ReadElogPFile(file.string());
    ReadLogPCurveFile(g_LogMv, file.string());
    for (const CurveData& c : g_ElogP) {
        for (const double p : {1.0, 55.5, 1000.0}) {
            GetElogPValue(c.curveId, p);
            GetLogPCurveValue(g_LogMv, c.curveId, p);
        }
    }
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    // A library as the library files hold it: a count, then per curve its point count, id,
    // interpolation and name, then the points.
    std::string lib = " 2\r\n";
    for (int id : {1, 2}) {
        lib += " 3\r\n " + std::to_string(id) + " " + std::to_string(id) + " curve" + std::string(45, ' ') + "\r\n";
        for (const double p : {10.0, 100.0, 1000.0})
            lib += text::FormatC("%18.6f%16.6f\r\n", p, 1.5 - p / 2000.0);
    }
    return {lib};
}
