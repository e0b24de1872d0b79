/*
 * Formats the head lines and point rows of a longitudinal case's work file, and reads such a file
 * back into per-span design forces. Reading goes in two stages: the whole text is parsed into rows
 * first, then each span is reduced to its extremes and passed to the section check. The file holds
 * no span count, so the reader takes it from the current model settings, which must match those
 * the file was written under.
 */
#include "main/engine/TateOut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "main/engine/TateIn.h"
#include "main/engine/TateModel.h"
#include "main/engine/TateSectionCheck.h"
#include "main/engine/WorkFileText.h"
#include "main/model/ProgramFolder.h"
#include "platform/text/NumberFormat.h"

namespace {

using Row = std::array<double, kTateOutColumns>;

struct SpanRows {
    int count = 0;
    double head[3] = {};
    std::vector<Row> rows;
};

// Every TateOut file ends with this line: a file without it was cut.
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
    // Set ahead of the parsing so that every early return below reports a malformed file; only the
    // end line clears it.
    status = kTateOutMalformed;
    workfile::NumberReader in(std::move(*content));
    std::vector<SpanRows> spans(static_cast<std::size_t>(TateModelSpanCount()));
    for (SpanRows& span : spans) {
        // The count is checked before it sizes the rows, so a damaged number cannot ask for a huge
        // allocation.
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

// One pass over the rows keeps the moment extremes and the largest absolute shear. Modes 1 and 2
// take the axial force at each extreme moment, the first row winning a tie; modes 3 and 4 take the
// one largest in size for both checks; other modes give 0.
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
    // A side without moment of its sign becomes 0: moments 5 and 12 give minimum 0 and maximum 12.
    // This also clears the start values of a span without rows.
    if (minMoment > -1e-10)
        minMoment = 0.0;
    if (maxMoment < 1e-10)
        maxMoment = 0.0;
    entry.moment[0] = minMoment;
    entry.moment[1] = maxMoment;
    entry.shear[0] = maxShear;
    entry.shear[1] = maxShear;
    if (axialMode == 1 || axialMode == 2) {
        // The sign turns here, since the section check counts compression as positive: rows of -30
        // and 20 in mode 3 store 30.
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

// A number takes at most 24 characters ("-2.2250738585072014e-308"): the largest file, of every
// span with every point, is what a project keeps with its results.
static_assert(kMaxSpans * (5 + 3 * 25 + 1 + kMaxSpanPoints * (kTateOutColumns * 25)) + 4 <= kMaxWorkFileBytes);

std::string TateOutHead(int points, double opening, double step, double angle)
{
    std::string head = text::FormatC("%5d", points);
    for (const double v : {opening, step, angle}) {
        head += ' ';
        text::AppendRoundTrip(head, v);
    }
    return head + "\n";
}

std::string TateOutRow(const double (&columns)[kTateOutColumns])
{
    std::string row;
    // Nine numbers of up to 24 characters, each followed by a space or the line end.
    row.reserve(kTateOutColumns * 25);
    for (int c = 0; c < kTateOutColumns; ++c) {
        if (c > 0)
            row += ' ';
        text::AppendRoundTrip(row, columns[c]);
    }
    row += '\n';
    return row;
}

int ReadTateOut(const std::string& path, TateResultData& result, const TateOptionData& option,
                const KihonData& kihon)
{
    int status = 0;
    const auto spans = ParseFile(path, status);
    if (!spans)
        return status;
    // Reached only after the whole file has parsed, so a failure leaves the result untouched. The
    // reduction comes first because the check reads the forces it stores.
    for (std::size_t s = 0; s < spans->size(); ++s) {
        TateSpanResult& entry = result.span[s];
        ReduceSpan((*spans)[s], entry, option.axialMode);
        CheckTateSection(static_cast<int>(s), entry, option, kihon);
    }
    return 0;
}
