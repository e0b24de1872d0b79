// The reader of the longitudinal result files: per file and span the points as written, the
// extremes per span and per file.
#include "report/chapters/Out_verticalResult.h"

#include "platform/files/ReadFile.h"
#include "platform/messages/MessageService.h"
#include "platform/text/NumberFormat.h"
#include "report/core/CommonHari.h"
#include "report/core/out1.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// Far above what the solver writes per span (its division points plus the extreme points); a
// larger count is a damaged file, not a size to allocate.
constexpr int kMaxSpanPoints = 1000;

// The fields of a file: numbers separated by blanks, commas or line ends.
class Fields {
public:
    explicit Fields(std::string_view text) : m_rest(text) {}

    // The next field as a finite number; false at the end or on a field that is no number. A
    // number that the file ends in, with no line end after it, may be cut: it is refused too.
    bool Next(double& value)
    {
        bool atEnd = false;
        const std::string_view field = Take(atEnd);
        std::size_t used = 0;
        value = text::ParseDouble(field, &used);
        return !field.empty() && !atEnd && used == field.size() && std::isfinite(value);
    }

    // True once every field was taken (a read that failed there met the end of the file).
    bool AtEnd() const { return m_rest.empty(); }

    // True when the next field is word.
    bool Word(std::string_view word)
    {
        bool atEnd = false;
        return Take(atEnd) == word;
    }

private:
    std::string_view Take(bool& atEnd)
    {
        const std::size_t start = m_rest.find_first_not_of(kSeparators);
        if (start == std::string_view::npos) {
            m_rest = {};
            atEnd = true;
            return {};
        }
        m_rest.remove_prefix(start);
        const std::size_t end = std::min(m_rest.find_first_of(kSeparators), m_rest.size());
        const std::string_view field = m_rest.substr(0, end);
        m_rest.remove_prefix(end);
        atEnd = m_rest.empty();
        return field;
    }

    static constexpr const char* kSeparators = " \t\r\n,";
    std::string_view m_rest;
};

// Members of one group of TateOutExtremes.
struct Group {
    double TateOutExtremes::*minX;
    double TateOutExtremes::*maxX;
    double TateOutExtremes::*min;
    double TateOutExtremes::*max;
};

using E = TateOutExtremes;
constexpr Group kGroups[9] = {
    {&E::groundAxialMinX, &E::groundAxialMaxX, &E::groundAxialMin, &E::groundAxialMax},
    {&E::groundVertMinX, &E::groundVertMaxX, &E::groundVertMin, &E::groundVertMax},
    {&E::boxAxialMinX, &E::boxAxialMaxX, &E::boxAxialMin, &E::boxAxialMax},
    {&E::boxVertMinX, &E::boxVertMaxX, &E::boxVertMin, &E::boxVertMax},
    {&E::relVertMinX, &E::relVertMaxX, &E::relVertMin, &E::relVertMax},
    {&E::axialForceMinX, &E::axialForceMaxX, &E::axialForceMin, &E::axialForceMax},
    {&E::shearForceMinX, &E::shearForceMaxX, &E::shearForceMin, &E::shearForceMax},
    {&E::momentMinX, &E::momentMaxX, &E::momentMin, &E::momentMax},
    {&E::reactionMinX, &E::reactionMaxX, &E::reactionMin, &E::reactionMax},
};

double GroupValue(const TateOutSpan& s, int group, int k)
{
    switch (group) {
    case 0: return s.groundAxialDisp[k];
    case 1: return s.groundVertDisp[k];
    case 2: return s.boxAxialDisp[k];
    case 3: return s.boxVertDisp[k];
    case 4: return text::Difference(s.boxVertDisp[k], s.groundVertDisp[k]);
    case 5: return s.axialForce[k];
    case 6: return s.shearForce[k];
    case 7: return s.moment[k];
    default: return s.reaction[k];
    }
}

// The extremes after point k of the span; ties keep the earlier point.
void UpdateSpanExtremes(TateOutExtremes& e, const TateOutSpan& s, int k)
{
    for (int g = 0; g < 9; ++g) {
        const Group& m = kGroups[g];
        const double v = GroupValue(s, g, k);
        if (k == 1) {
            e.*m.minX = e.*m.maxX = s.x[1];
            e.*m.min = e.*m.max = v;
            continue;
        }
        if (e.*m.min > v) {
            e.*m.min = v;
            e.*m.minX = s.x[k];
        }
        if (e.*m.max < v) {
            e.*m.max = v;
            e.*m.maxX = s.x[k];
        }
    }
}

void Resize(TateOutSpan& s, int points)
{
    s.pointCount = points;
    for (std::vector<double>* a : {&s.x, &s.groundAxialDisp, &s.groundVertDisp, &s.boxAxialDisp, &s.boxVertDisp,
                                   &s.axialForce, &s.shearForce, &s.moment, &s.reaction})
        a->assign(static_cast<std::size_t>(points) + 1, 0.0);
}

constexpr const char* kBadNumbers = "数値が不足しているか正しくありません。";
constexpr const char* kCut = "ファイルが途中で切れています（終わりの行 \"fin\" がありません）。";

// Reads the spans of file f and the "fin" line that ends every result file; the fault, or nullptr
// when the file is whole (the spans read so far are kept, a span cut short keeps its complete
// points).
const char* ReadSpans(std::string_view text, int f, int spans)
{
    Fields fields(text);
    const auto fault = [&fields] { return fields.AtEnd() ? kCut : kBadNumbers; };
    for (int s = 1; s <= spans; ++s) {
        TateOutSpan& span = CommonHari::tateOut[s][f];
        double head[4];
        for (double& h : head)
            if (!fields.Next(h))
                return fault();
        if (head[0] < 0 || head[0] > kMaxSpanPoints || head[0] != std::floor(head[0]))
            return fault();
        const int count = static_cast<int>(head[0]);
        span.jointOpening = head[1];
        span.jointStep = head[2];
        span.jointAngle = head[3];
        Resize(span, count);
        for (int k = 1; k <= count; ++k) {
            double v[9];
            for (double& field : v)
                if (!fields.Next(field)) {
                    span.pointCount = k - 1; // the complete points stay
                    return fault();
                }
            span.x[k] = v[0];
            span.groundAxialDisp[k] = v[1];
            span.boxAxialDisp[k] = v[2]; // the file has the body before the ground vertical column
            span.groundVertDisp[k] = v[3];
            span.boxVertDisp[k] = v[4];
            span.axialForce[k] = v[5];
            span.shearForce[k] = v[6];
            span.moment[k] = v[7];
            span.reaction[k] = v[8];
        }
    }
    return fields.Word("fin") ? nullptr : kCut;
}

void SpanExtremes(int f, int spans)
{
    for (int s = 1; s <= spans; ++s) {
        const TateOutSpan& span = CommonHari::tateOut[s][f];
        TateOutExtremes& e = CommonHari::spanExtremes[s][f];
        e = {};
        for (int k = 1; k <= span.pointCount; ++k)
            UpdateSpanExtremes(e, span, k);
    }
}

// Over all spans, positions from the culvert's left end; ties keep the span further left.
void FileExtremes(int f, int spans)
{
    TateOutExtremes& file = CommonHari::fileExtremes[f];
    file = {};
    if (spans < 1)
        return;
    file = CommonHari::spanExtremes[1][f];
    double offset = elsInp.spanLength[1];
    for (int s = 2; s <= spans; ++s) {
        const TateOutExtremes& e = CommonHari::spanExtremes[s][f];
        for (const Group& m : kGroups) {
            if (file.*m.min > e.*m.min) {
                file.*m.min = e.*m.min;
                file.*m.minX = offset + e.*m.minX;
            }
            if (file.*m.max < e.*m.max) {
                file.*m.max = e.*m.max;
                file.*m.maxX = offset + e.*m.maxX;
            }
        }
        offset += elsInp.spanLength[s];
    }
}

void Warn(int f, const std::filesystem::path& path, const std::string& why)
{
    ++CommonHari::partlyRead;
    CommonHari::fileFault[f] = "計算結果ファイル " + path.filename().string() + " を最後まで読めないため、読めた範囲だけを出力する。";
    msg::Show("計算結果ファイルを最後まで読めません。読めた範囲だけを出力します。\n" + path.string() + "\n" + why, "Kd4out",
              msg::Buttons::Ok, msg::Icon::Warning);
}

} // namespace

namespace Vertical_chart2 {

bool ReadTateOutFiles()
{
    const int spans = std::clamp(elsInp.spanCount, 0, rpt::kSpans);
    CommonHari::tateOut.assign(static_cast<std::size_t>(spans) + 1, {});
    CommonHari::spanExtremes.assign(static_cast<std::size_t>(spans) + 1, {});
    CommonHari::hasResult.fill(false);
    CommonHari::partlyRead = 0;
    CommonHari::fileFault.fill({});
    CommonHari::fileMissing.fill(false);
    bool found = false;
    for (int f = 1; f <= CommonHari::kFiles; ++f) {
        const std::filesystem::path& path = out1::tateOutFiles[f];
        std::error_code ec;
        if (path.empty() || !std::filesystem::exists(path, ec)) {
            CommonHari::fileMissing[f] = true;
            CommonHari::fileFault[f] = "計算結果ファイル " + path.filename().string() + " がない。";
            continue;
        }
        found = true;
        const files::FileContents file = files::ReadRegularFile(path);
        if (!file) {
            Warn(f, path, files::ReadErrorText(file.error));
            CommonHari::fileFault[f] = "計算結果ファイル " + path.filename().string() + " を読めない。";
        } else if (const char* fault = ReadSpans(file.data, f, spans)) {
            Warn(f, path, fault);
        }
        SpanExtremes(f, spans);
        FileExtremes(f, spans);
        for (int s = 1; s <= spans; ++s)
            if (CommonHari::tateOut[s][f].pointCount > 0)
                CommonHari::hasResult[f] = true;
    }
    return found;
}

} // namespace Vertical_chart2
