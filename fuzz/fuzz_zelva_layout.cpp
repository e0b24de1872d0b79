// The viewer's layout and painting: a document (beside the sample figures) laid out on pages and
// every page painted into a recording device. Everything placed has a finite place.
#include "fuzz/HostileInputs.h"
#include "fuzz/ViewerFuzz.h"

#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "viewer/markup/ReportDocument.h"
#include "viewer/render/PageLayout.h"

namespace {

// Aborts when a text, figure, fill or stroke on the page has a NaN or infinite place or size. It
// looks at the placed items themselves, before the page is painted.
void CheckPlaces(const render::Page& page)
{
    for (const auto& t : page.items.texts)
        if (!std::isfinite(t.at.x()) || !std::isfinite(t.at.y()) || !std::isfinite(t.em) || !std::isfinite(t.hScale))
            std::abort();
    for (const auto& f : page.items.figures)
        if (!fuzz::Finite(f.box))
            std::abort();
    for (const auto& f : page.items.fills)
        if (!fuzz::Finite(f.rect))
            std::abort();
    // The rectangle around the control points encloses the whole curve, so one test covers each
    // point of the path.
    for (const auto& s : page.items.strokes)
        if (!fuzz::Finite(s.Path().controlPointRect()) || !std::isfinite(s.width))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::EnsureGui();
    markup::Document doc = markup::Parse(markup::DecodeLines(fuzz::AsText(data, size)));
    // A document parsed from memory has no file of its own; the folder set here is where the
    // figures it names are looked for. It must be set before Build, which takes the document as it
    // stands.
    doc.folder = fuzz::SampleFolder();
    const render::ReportLayout layout = render::ReportLayout::Build(doc);
    ui::RecordingPaintDevice dev(QSize(210, 297));
    QPainter p(&dev);
    for (int i = 0; i < layout.PageCount(); ++i) {
        CheckPlaces(layout.PageAt(i));
        // The places are checked on each page, but only the first 20 (indices 0 to 19) are
        // painted, which bounds the time an input with very many pages can take.
        if (i < 20)
            layout.PaintPage(p, i, QRectF(0, 0, 210, 297));
    }
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    static msg::Recorder quiet;
    const std::string report = fuzz::ReadAll(fuzz::SampleFolder() / "Kd4Tmp.out");
    // The second seed asks for A3 paper, while the painting rectangle stays 210 by 297, so page
    // and target differ in size.
    return {report,
            text::Cp932("@Page;Paper=A3;Orientation=2;\r\n@Grap=fig.dxf;Top=10.0;Left=0.0;Height=240.0;Width=160.0;Align=left;"
                        "Valign=top;NextPos=0\r\n@Chart_Begin;Top=+5;LeftMargin=2;Paging=3;Header=1;VSpace=3;Caption=表@r;"
                        "CaptionPos=bottom;SplitLine=1;\r\nColumn=2;15;60;Switch=4;\r\n0;記号@c;名称@e;\r\n"
                        "2;{@Grap=cell.dxf;}@/2;ｘ@^{2}@n@sqrt{y};@&\r\n0;;@frac{1}{2};\r\n@Chart_End;\r\n")};
}

std::vector<std::string> FuzzLargeSeeds()
{
    return hostile::AllDocuments();
}
