// The report's reader of the longitudinal result files, and the tables printed from what it read.
// The first byte is the span count of the model (0 to 20), the rest the result file.
#include "fuzz/FuzzTarget.h"

#include "platform/messages/MessageService.h"
#include "platform/text/NumberFormat.h"
#include "report/chapters/Out_verticalResult.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/clsZVOut.h"
#include "report/core/out1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static msg::Recorder quiet;
    quiet.Clear();
    if (size == 0)
        return 0;
    const std::filesystem::path file = fuzz::ScratchFile(fuzz::AsText(data + 1, size - 1), "TateOut1NC.dat");
    out1::workFolder = file.parent_path();
    out1::FillTables(out1::workFolder);
    out1::ChooseUnitTexts(true);
    elsInp.spanCount = data[0] % (rpt::kSpans + 1);
    for (int s = 1; s <= rpt::kSpans; ++s)
        elsInp.spanLength[s] = 2.5 * s;
    Vertical_chart2::ReadTateOutFiles();
    clsZVOut zv;
    if (zv.ZVOut_Open(out1::workFolder / "report.zv")) {
        Vertical_chart2::WriteSpanResultTables(zv, 1);
        Out_vertical::WriteJointDispTable(zv, 1);
        Out_vertical::WriteForceSummaryTable(zv, 1);
        zv.ZVOut_Close();
    }
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    // Three spans as the solver writes them, then the same as the superposition rewrites them.
    std::string solver, merged;
    for (int s = 0; s < 3; ++s) {
        const std::string head = text::FormatC("%5d %10.6f %10.6f %10.6f\n", 3, 0.1 * s, -0.2 * s, 0.001 * s);
        solver += head;
        merged += head;
        for (int k = 0; k < 3; ++k) {
            solver += text::FormatC("%10.4f %10.3f %10.3f %10.3f %10.3f %10.2f %10.2f %10.2f %10.2f\n", 2.5 * k,
                                    -1.0 + k, 0.5 * k, 10.0 + k, 12.0 - k, 5.0 * k, -3.0 + k, 7.0 * k - 4, 50.0 + k);
            merged += text::FormatC("%10.3f %10.3f %10.3f %10.3f %10.3f %10.3f %10.3f %10.3f %10.3f\n", 2.5 * k,
                                    -1.0 + k, 0.5 * k, 10.0 + k, 12.0 - k, 5.0 * k, -3.0 + k, 7.0 * k - 4, 50.0 + k);
        }
    }
    return {std::string(1, '\3') + solver + "fin\n", std::string(1, '\3') + merged, std::string(1, '\0') + solver};
}
