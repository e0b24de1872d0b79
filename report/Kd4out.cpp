// The report program: reads the list file named by its one argument, the exchange files it names,
// and writes the report document beside them. Exit status 0 when the report was written whole; any
// failure is reported (on stderr, there being no window) and ends with status 1, also when the
// document was written but is incomplete (a figure failed, a result file was read only in part).
#include "platform/messages/MessageService.h"
#include "report/chapters/Out_Sekkei.h"
#include "report/chapters/Out_chinka.h"
#include "report/chapters/Out_input.h"
#include "report/chapters/Out_vertical.h"
#include "report/chapters/Out_verticalResult.h"
#include "report/chapters/Out_verticalStress.h"
#include "report/chapters/TateBasisSections.h"
#include "report/core/out1.h"

namespace {

// The chapters built so far; an entry left empty is skipped by the driver.
out1::Chapters ReportChapters()
{
    out1::Chapters chapters;
    chapters.input = [](clsZVOut& zv) { out1::WriteInputChapter(zv); };         // input data
    chapters.sekkei = [](clsZVOut& zv) { Out_Sekkei::WriteSekkeiChapter(zv); }; // design conditions
    chapters.chinka = [](clsZVOut& zv) { Out_chinka::WriteChinkaChapter(zv); }; // ground displacement
    chapters.tate = [](clsZVOut& zv) { Out_vertical::WriteTateChapter(zv); }; // longitudinal analysis
    // The longitudinal chapter's sections written elsewhere, in the places its driver gives them
    // (the stress check, tate.stress, is not built yet):
    Out_vertical::AddBasisSections(Out_vertical::Sections());
    Out_vertical::Sections().force = Out_vertical::WriteForceSection;
    Out_vertical::Sections().stress = Out_vertical::WriteStressSection;
    return chapters;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        msg::Show("使い方: Kd4out <リストファイル>", "Kd4out", msg::Buttons::Ok, msg::Icon::Error);
        return 2;
    }
    return out1::Main(argv[1], ReportChapters());
}
