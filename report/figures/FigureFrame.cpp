#include "report/figures/FigureFrame.h"

#include "platform/files/ReadFile.h"
#include "platform/messages/MessageService.h"
#include "report/core/FigureSettings.h"
#include "report/core/out1.h"
#include "report/figures/TextClearance.h"

namespace figure {

void CopySettings(DxfDrawing& drawing, double textFactor)
{
    drawing.DimOffsetA(Jijyu::dimOffsetA);
    drawing.DimOffsetB(Jijyu::dimOffsetB);
    drawing.DimSizeA(Jijyu::dimSizeA);
    drawing.DimSizeB(Jijyu::dimSizeB);
    drawing.TextHeight(Jijyu::textHeight * textFactor);
}

std::filesystem::path PathOf(std::string_view name)
{
    while (!name.empty() && (name.front() == '\\' || name.front() == '/'))
        name.remove_prefix(1);
    return out1::workFolder / std::string(name);
}

std::string Save(DxfDrawing& drawing, const std::string& name)
{
    const std::filesystem::path path = PathOf(name);
    ClearTexts(drawing);
    if (!drawing.SaveDxf(path)) {
        ++Jijyu::failedFigures;
        msg::Show("図ファイルを書き込めません。\n" + path.string() + "\n" + files::WriteErrorTextAt(drawing.LastError(), path), "Kd4out",
                  msg::Buttons::Ok, msg::Icon::Error);
    }
    return name;
}

bool SaveShipped(const std::filesystem::path& folder, const std::vector<std::string>& names,
                 const std::function<bool(const std::string&, DxfDrawing&)>& draw)
{
    bool ok = true;
    for (const std::string& name : names) {
        DxfDrawing d;
        draw(name, d);
        ok = d.SaveDxf(folder / name) && ok;
    }
    return ok;
}

const SectionPageRecord& SectionPage(int s, int p)
{
    static const SectionPageRecord empty{};
    if (s < 1 || s > rpt::kSections || p < 1 || p > rpt::kPages)
        return empty;
    return Inp07.page[s][p];
}

std::string TrimRight(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

} // namespace figure
