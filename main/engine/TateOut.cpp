#include "main/engine/TateOut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "main/engine/TateIn.h"
#include "main/engine/TateModel.h"
#include "main/engine/TateSectionCheck.h"
#include "main/engine/WorkFileText.h"
#include "platform/text/NumberFormat.h"

namespace {

using Row = std::array<double, kTateOutColumns>;

struct SpanRows {
    int count = 0;
    double head[3] = {};
    std::vector<Row> rows;
};

// Every TateOut file, the solver's and the merged one, ends with this line: a file without it was
// cut.
constexpr const char* kEndLine = "fin";

// The spans of a file, or nullopt when it cannot be read, a value is missing or unreadable, or the
// end line is missing.
std::optional<std::vector<SpanRows>> ParseFile(const std::string& path, int& status)
{
    std::optional<std::string> content = workfile::ReadText(path);
    if (!content) {
        status = kTateOutOpenFailed;
        return std::nullopt;
    }
    status = kTateOutMalformed;
    workfile::NumberReader in(std::move(*content));
    std::vector<SpanRows> spans(static_cast<std::size_t>(TateModelSpanCount()));
    for (SpanRows& span : spans) {
        if (!in.Int(span.count) || span.count < 0 || span.count > kMaxSpanPoints)
            return std::nullopt;
        for (double& h : span.head) {
            if (!in.Double(h))
                return std::nullopt;
        }
        span.rows.resize(static_cast<std::size_t>(span.count));
        for (Row& row : span.rows) {
            for (double& v : row) {
                if (!in.Double(v))
                    return std::nullopt;
            }
        }
    }
    if (!in.Word(kEndLine))
        return std::nullopt;
    status = 0;
    return spans;
}

// The normal row at the earthquake row's position, searched from `from` on (rows ascend). The
// normal run may hold extra points (its own extremes); the earthquake increment never does.
const Row* PairedRow(const SpanRows& normal, const Row& quake, std::size_t& from)
{
    for (; from < normal.rows.size(); ++from) {
        if (std::fabs(normal.rows[from][0] - quake[0]) < 1e-6)
            return &normal.rows[from++];
    }
    return nullptr;
}

// The sum of both results, or nullopt when an earthquake point has no normal counterpart.
std::optional<std::string> MergedText(const std::vector<SpanRows>& normal, const std::vector<SpanRows>& earthquake)
{
    std::string out;
    for (std::size_t s = 0; s < earthquake.size(); ++s) {
        const SpanRows& n = normal[s];
        const SpanRows& e = earthquake[s];
        out += TateOutHead(e.count, n.head[0] + e.head[0], n.head[1] + e.head[1], n.head[2] + e.head[2]);
        std::size_t from = 0;
        for (const Row& b : e.rows) {
            const Row* a = PairedRow(n, b, from);
            if (!a)
                return std::nullopt;
            double sum[kTateOutColumns] = {b[0]};
            for (int c = 1; c < kTateOutColumns; ++c)
                sum[c] = (*a)[c] + b[c];
            out += TateOutRow(sum);
        }
    }
    return out + kEndLine + "\n";
}

void ReduceSpan(const SpanRows& span, TateSpanResult& entry, int axialMode)
{
    double maxMoment = -9.9e10;
    double minMoment = 9.9e10;
    double maxShear = 0.0;
    double axialAtMax = 0.0;
    double axialAtMin = 0.0;
    double largestAxial = 0.0;
    for (const Row& row : span.rows) {
        const double n = row[5];
        const double s = row[6];
        const double m = row[7];
        if (m > maxMoment) {
            maxMoment = m;
            if (axialMode == 1 || axialMode == 2)
                axialAtMax = n;
        }
        if (m < minMoment) {
            minMoment = m;
            if (axialMode == 1 || axialMode == 2)
                axialAtMin = n;
        }
        maxShear = std::max(maxShear, std::fabs(s));
        if ((axialMode == 3 || axialMode == 4) && std::fabs(n) > std::fabs(largestAxial))
            largestAxial = n;
    }
    if (minMoment > -1e-10)
        minMoment = 0.0;
    if (maxMoment < 1e-10)
        maxMoment = 0.0;
    entry.moment[0] = minMoment;
    entry.moment[1] = maxMoment;
    entry.shear[0] = maxShear;
    entry.shear[1] = maxShear;
    if (axialMode == 1 || axialMode == 2) {
        entry.axial[0] = -axialAtMin;
        entry.axial[1] = -axialAtMax;
    } else if (axialMode == 3 || axialMode == 4) {
        entry.axial[0] = -largestAxial;
        entry.axial[1] = -largestAxial;
    } else {
        entry.axial[0] = 0.0;
        entry.axial[1] = 0.0;
    }
}

} // namespace

std::string TateOutHead(int points, double opening, double step, double angle)
{
    return text::FormatC("%5d %.17g %.17g %.17g\n", points, opening, step, angle);
}

std::string TateOutRow(const double (&columns)[kTateOutColumns])
{
    std::string row;
    for (int c = 0; c < kTateOutColumns; ++c)
        row += text::FormatC(c == 0 ? "%.17g" : " %.17g", columns[c]);
    return row + "\n";
}

int MergeTateOut(const std::string& normalPath, const std::string& earthquakePath)
{
    int status = 0;
    const auto normal = ParseFile(normalPath, status);
    if (!normal)
        return status;
    const auto earthquake = ParseFile(earthquakePath, status);
    if (!earthquake)
        return status;
    const std::optional<std::string> merged = MergedText(*normal, *earthquake);
    if (!merged)
        return kTateOutMalformed;

    const std::string backup = earthquakePath + "$$$";
    std::error_code ec;
    std::filesystem::remove(backup, ec);
    std::filesystem::rename(earthquakePath, backup, ec);
    if (ec)
        return kTateOutOpenFailed;
    if (!workfile::WriteText(earthquakePath, *merged)) {
        std::filesystem::rename(backup, earthquakePath, ec);
        return kTateOutOpenFailed;
    }
    return 0;
}

int ReadTateOut(const std::string& path, TateResultData& result, const TateOptionData& option)
{
    int status = 0;
    const auto spans = ParseFile(path, status);
    if (!spans)
        return status;
    for (std::size_t s = 0; s < spans->size(); ++s) {
        TateSpanResult& entry = result.span[s];
        ReduceSpan((*spans)[s], entry, option.axialMode);
        CheckTateSection(static_cast<int>(s), entry, option);
    }
    return 0;
}
