/*
 * Takes a figure from its settings to its saved file, and picks and words the scale it is drawn
 * at. Scales come in and go out as millimetres per metre but are compared by denominator, so a
 * larger denominator means a smaller scale. Unusable scales yield 0 or no text, which callers have
 * to check for. Save reports a failed write to the user and counts it in Jijyu, while SaveShipped
 * only passes it back in its result.
 */
#include "report/figures/FigureFrame.h"

#include "platform/files/ReadFile.h"
#include "platform/messages/MessageService.h"
#include "report/core/FigureSettings.h"
#include "report/core/out1.h"
#include "report/figures/LabelFit.h"
#include "report/figures/TextClearance.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace figure {

void CopySettings(DxfDrawing& drawing, double textFactor)
{
    drawing.DimOffsetA(Jijyu::dimOffsetA);
    drawing.DimOffsetB(Jijyu::dimOffsetB);
    drawing.DimSizeA(Jijyu::dimSizeA);
    drawing.DimSizeB(Jijyu::dimSizeB);
    // Only the text height takes the factor; the dimension sizes and offsets are copied unscaled.
    drawing.TextHeight(Jijyu::textHeight * textFactor);
}

std::filesystem::path PathOf(std::string_view name)
{
    // Without this, operator/ would treat a leading separator as a root and drop the work folder
    // from the path.
    while (!name.empty() && (name.front() == '\\' || name.front() == '/'))
        name.remove_prefix(1);
    return out1::workFolder / std::string(name);
}

std::string Save(DxfDrawing& drawing, const std::string& name)
{
    const std::filesystem::path path = PathOf(name);
    // Changes the caller's drawing, so it has to run before the file is written.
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
        // The save stands left of &&, so the remaining figures are still written after one has
        // failed.
        ok = d.SaveDxf(folder / name) && ok;
    }
    return ok;
}

const SectionPageRecord& SectionPage(int s, int p)
{
    // Static, so the returned reference stays valid after the call.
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

namespace {

// The first figures of the usual scales' denominators in each power of ten.
constexpr double kUsualDenominators[] = {1, 1.5, 2, 2.5, 3, 4, 5, 6, 8};

// The denominator of a scale of mmPerMetre; 0 where it has none.
double Denominator(double mmPerMetre)
{
    // 4 mm per metre gives 250. Zero, negative, infinite and NaN scales all give 0.
    return mmPerMetre > 0 && std::isfinite(mmPerMetre) ? 1000 / mmPerMetre : 0;
}

std::string DenominatorText(double mmPerMetre)
{
    std::ostringstream out;
    out.precision(6);
    out << Denominator(mmPerMetre);
    return out.str();
}

} // namespace

double UsualScale(double mmPerMetre)
{
    const double wanted = Denominator(mmPerMetre);
    // A tiny positive scale can overflow the division to infinity, hence the second test.
    if (!(wanted > 0) || !std::isfinite(wanted))
        return 0;
    // The smallest usual denominator not below the scale's (a hair of rounding aside).
    double power = std::pow(10.0, std::floor(std::log10(wanted)));
    // For 270 the first pass stops at 3 x 100 = 300. For 900 even 8 x 100 is too small, and the
    // second pass finds 1 x 1000.
    for (int decade = 0; decade < 2; ++decade, power *= 10)
        for (const double m : kUsualDenominators)
            if (m * power >= wanted * (1 - 1e-9))
                return 1000 / (m * power);
    return 0;
}

double UsualScaleAbove(double mmPerMetre)
{
    const double wanted = Denominator(mmPerMetre);
    if (!(wanted > 0) || !std::isfinite(wanted))
        return 0;
    // The largest usual denominator below the scale's.
    double power = std::pow(10.0, std::floor(std::log10(wanted)));
    // Runs downwards and strictly below, so a usual scale moves on to the next larger one: 250
    // gives 200, and 100 finds nothing in its own decade and gives 80.
    for (int decade = 0; decade < 2; ++decade, power /= 10)
        for (auto m = std::rbegin(kUsualDenominators); m != std::rend(kUsualDenominators); ++m)
            if (*m * power < wanted * (1 - 1e-9))
                return 1000 / (*m * power);
    return 0;
}

std::vector<std::string> ScaleTexts(double along, double across)
{
    if (!(along > 0))
        return {};
    // Scales equal to within rounding are stated once, as is a figure without a usable scale
    // across.
    if (!(across > 0) || std::fabs(across - along) <= 1e-9 * along)
        return {"S=1:" + DenominatorText(along)};
    return {"横 S=1:" + DenominatorText(along), "縦 S=1:" + DenominatorText(across)};
}

void DrawScale(DxfDrawing& d, double along, double across, double width, double height)
{
    const std::vector<std::string> texts = ScaleTexts(along, across);
    if (texts.empty())
        return;
    const double th = d.TextHeight(), margin = th / 2, pitch = th * 1.5;
    double wide = 0;
    for (const std::string& t : texts)
        wide = std::max(wide, DxfTextWidth(t, th));
    // The early return above keeps size() - 1 from wrapping round. With th 3 and two texts, the
    // block is 4.5 + 3 = 7.5 high.
    const double top = height - margin, bottom = top - pitch * static_cast<double>(texts.size() - 1) - th;
    const double corners[] = {margin, width - margin - wide};
    // Top left also serves when neither corner is clear. The test sees only what is already drawn,
    // so the scale belongs after the figure's content.
    double left = corners[0];
    for (const double x : corners)
        if (IsClear(d, {x - th / 4, bottom - th / 4, x + wide + th / 4, top + th / 4})) {
            left = x;
            break;
        }
    for (std::size_t i = 0; i < texts.size(); ++i)
        d.DrawText(left, top - th - pitch * static_cast<double>(i), texts[i], th);
}

} // namespace figure
