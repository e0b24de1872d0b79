/*
 * Carries one longitudinal case through a text file: WriteTateIn puts out the model and the
 * division settings, and ReadTateIn rebuilds the solver's model from them. The numbers stand
 * without labels, so their order is the whole format and the two sides must change together: spans
 * with force positions, axial and vertical profiles, joints, blocks, loads, piles. Reading derives
 * the output points of a span as soon as its force positions are in, and sums the span lengths
 * into the total that later bounds the profiles. The first status that is not 0 ends the reading
 * and goes back to the caller.
 */
#include "main/engine/TateIn.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "main/engine/WorkFileText.h"
#include "main/model/DomainCodes.h"
#include "main/model/Tolerance.h"
#include "main/model/ValueArrays.h"
#include "main/model/ZeroRecord.h"
#include "platform/text/NumberFormat.h"

namespace {

// One line of numbers, each with the digits that read back as the same double.
void AppendLine(std::string& out, std::initializer_list<double> values)
{
    // The separator is empty before the first value and a blank afterwards, so a line has no blank
    // at either end.
    const char* separator = "";
    for (const double v : values) {
        out += separator;
        text::AppendRoundTrip(out, v);
        separator = " ";
    }
    out += '\n';
}

// The count is bounded before it is written, so the number at the head agrees with the pairs that
// follow even when the model's count exceeds the table.
void WriteProfile(std::string& out, int count, const double* x, const double* value)
{
    count = Bounded(count, kMaxDispPoints);
    out += text::FormatC("%d\n", count);
    for (int k = 0; k < count; ++k)
        AppendLine(out, {x[k], value[k]});
}

// Regular division points of a span, then the force positions that are not yet present.
int MakeSpanPoints(TateSolverModel& m, int span, int mode, double value)
{
    const double length = m.spanLength[span];
    // The small allowance keeps an exact multiple of the interval from losing its last point to
    // binary rounding (3.3 m / 1100 mm gives 2.9999999999999996).
    const double steps = mode == 1 ? std::trunc(value) : std::trunc(length / value / 0.001 + 1e-9);
    // Tested while still a double, because converting a value outside the range of int is
    // undefined. The negated form also rejects NaN. With 300 points and 16 kept back, 283 steps is
    // the most that passes.
    if (!(steps >= 0.0 && steps + 1.0 <= kMaxSpanPoints - kMaxExtremePoints))
        return kTateInMalformed;
    int count = static_cast<int>(steps) + 1;
    // With a given interval this is the mean spacing, which differs from the interval when the
    // length is no multiple of it.
    m.pitch[span] = DivideSafe(length, count - 1);
    double* points = m.point[span];
    if (mode == 1) {
        for (int r = 0; r < count; ++r)
            points[r] = r * m.pitch[span];
    } else {
        // The last interval takes up the remainder: 10 m at 3000 mm gives 3 steps and the points
        // 0, 3, 6 and 10.
        for (int r = 0; r + 1 < count; ++r)
            points[r] = r * value * 0.001;
        // The end is set from the length itself, so it carries no rounding from the
        // multiplication.
        points[count - 1] = length;
    }
    // Each position is compared with all points so far, including force positions just added, so
    // equal ones enter once. An unused slot holding 0 adds nothing when the span has a point at
    // its start.
    for (int f = 0; f < kMaxForcePoints; ++f) {
        const double position = m.forcePoint[span][f];
        if (ContainsNear(points, count, position, 0.00001))
            continue;
        // Checked before each append; the last kMaxExtremePoints places stay free for the solver's
        // extreme search.
        if (count >= kMaxSpanPoints - kMaxExtremePoints)
            return kTateInMalformed;
        points[count++] = position;
    }
    // The force positions were appended behind the end point, so the row has to be put in order
    // again.
    SortValues(points, count, 1);
    m.pointCount[span] = count;
    return 0;
}

// The caller passes the statuses, so one routine serves both profiles and each still reports its
// own error. Only the first and last positions are held against the culvert; the order in between
// is not tested here.
int ReadProfile(workfile::NumberReader& in, double total, int& count, double* x, double* value,
                int countStatus, int startStatus, int endStatus)
{
    if (!in.Int(count) || count < 0)
        return kTateInMalformed;
    // Must come before the loop, which fills arrays of kMaxDispPoints entries.
    if (count > kMaxDispPoints)
        return countStatus;
    for (int k = 0; k < count; ++k) {
        if (!in.Double(x[k]) || !in.Double(value[k]))
            return kTateInMalformed;
    }
    if (count > 0 && x[0] < 0.0)
        return startStatus;
    // The total already contains the small allowance added by ReadSpans.
    if (count > 0 && x[count - 1] > total)
        return endStatus;
    return 0;
}

// Reads the span lengths, division values and force positions, and leaves in total the upper limit
// that ReadProfile needs. The span count and the mode are checked before anything is stored per
// span.
int ReadSpans(workfile::NumberReader& in, TateSolverModel& m, double& total)
{
    int mode = 0;
    if (!in.Int(m.spanCount) || !in.Int(mode) || m.spanCount < 0)
        return kTateInMalformed;
    if (m.spanCount > kMaxSpans)
        return kTateInSpanCount;
    if (mode != 1 && mode != 2)
        return kTateInDivisionMode;
    // Starts slightly above 0 so that a profile point lying at the culvert's end is not refused
    // for a rounding difference.
    total = 0.00001;
    for (int i = 0; i < m.spanCount; ++i) {
        double value = 0.0;
        if (!in.Double(m.spanLength[i]) || !in.Double(value))
            return kTateInMalformed;
        total += m.spanLength[i];
        // A division count below 1 leaves no interval to divide by.
        if (value < 0.0009 || (mode == 1 && value < 1.0))
            return kTateInDivisionValue;
        // The file holds no count for these; every span has exactly kMaxForcePoints values, used
        // or not.
        for (int f = 0; f < kMaxForcePoints; ++f) {
            if (!in.Double(m.forcePoint[i][f]))
                return kTateInMalformed;
        }
        // Runs after the force positions of the span are read, because it merges them into the
        // division points.
        if (const int status = MakeSpanPoints(m, i, mode, value))
            return status;
    }
    return 0;
}

int ReadSpringsBlocksLoads(workfile::NumberReader& in, TateSolverModel& m)
{
    // Spans have one joint fewer than their number; written as j + 1 < spanCount, the loop also
    // does nothing for 0 or 1 span.
    for (int j = 0; j + 1 < m.spanCount; ++j) {
        if (!in.Double(m.jointAxial[j]) || !in.Double(m.jointShear[j]) || !in.Double(m.jointBend[j]) ||
            !in.Double(m.jointAngle[j]))
            return kTateInMalformed;
    }
    for (int i = 0; i < m.spanCount; ++i) {
        // The count is proved to fit the table before any row is read, since it comes straight
        // from the file.
        if (!in.Int(m.blockCount[i]) || m.blockCount[i] < 0 || m.blockCount[i] > kMaxBlocks)
            return kTateInMalformed;
        for (int b = 0; b < m.blockCount[i]; ++b) {
            if (!in.Double(m.blockStart[i][b]) || !in.Double(m.blockEnd[i][b]) || !in.Double(m.blockKv[i][b]) ||
                !in.Double(m.blockKh[i][b]))
                return kTateInMalformed;
        }
    }
    for (int i = 0; i < m.spanCount; ++i) {
        if (!in.Int(m.loadCount[i]) || m.loadCount[i] < 0 || m.loadCount[i] > kMaxModelLoads)
            return kTateInMalformed;
        for (int k = 0; k < m.loadCount[i]; ++k) {
            if (!in.Int(m.loadType[i][k]))
                return kTateInMalformed;
            for (int v = 0; v < kLoadValues; ++v) {
                if (!in.Double(m.loadValue[i][v][k]))
                    return kTateInMalformed;
            }
            // The solver's model keeps value 2 with the opposite sign. WriteTateIn writes the sign
            // of its source model, so the inversion belongs to reading and must happen once.
            m.loadValue[i][2][k] = -m.loadValue[i][2][k];
        }
    }
    return 0;
}

// Last section of the file. Too many piles has a status of its own, while a negative or unreadable
// count is malformed input.
int ReadPiles(workfile::NumberReader& in, TateSolverModel& m)
{
    if (!in.Int(m.pileCount) || m.pileCount < 0)
        return kTateInMalformed;
    if (m.pileCount > kMaxPiles)
        return kTateInPileCount;
    for (int p = 0; p < m.pileCount; ++p) {
        if (!in.Int(m.pileSpan[p]) || !in.Double(m.pilePos[p]) || !in.Double(m.pileKh[p]) ||
            !in.Double(m.pileKv[p]) || !in.Double(m.pileKr[p]))
            return kTateInMalformed;
    }
    return 0;
}

} // namespace

// Every number carries the digits that read back as the same double: the solver works with the
// model's own values (a ground settlement cut to whole micrometres would be rounded twice where
// the report prints it).
int WriteTateIn(const std::string& path, const TateModelData& model, const TateOptionData& option, int* error)
{
    const int n = Bounded(model.spanCount, kMaxSpans);
    std::string out;
    out += text::FormatC("%d\n", n);
    out += text::FormatC("%d\n", option.divisionMode);
    // A mode other than 1 or 2 writes no length line. ReadSpans turns such a file down at the
    // mode, before it gets to the lengths.
    for (int i = 0; i < n; ++i) {
        if (option.divisionMode == 1)
            out += text::FormatC("%.17g %d\n", model.spanLength[i], option.divisionCount[i]);
        else if (option.divisionMode == 2)
            out += text::FormatC("%.17g %d\n", model.spanLength[i], option.divisionInterval[i]);
        for (int f = 0; f < kMaxForcePoints; ++f)
            AppendLine(out, {option.forcePoint[i][f]});
    }
    WriteProfile(out, model.axialDispCount, model.axialDispX, model.axialDispValue);
    WriteProfile(out, model.vertDispCount, model.vertDispX, model.vertDispValue);
    for (int j = 0; j + 1 < n; ++j)
        AppendLine(out, {model.jointAxial[j], model.jointShear[j], model.jointBend[j], model.jointAngle[j]});
    for (int i = 0; i < n; ++i) {
        const int blocks = Bounded(model.blockCount[i], kMaxBlocks);
        out += text::FormatC("%d\n", blocks);
        for (int b = 0; b < blocks; ++b)
            AppendLine(out, {model.blockStart[i][b], model.blockEnd[i][b], model.blockKv[i][b], model.blockKh[i][b]});
    }
    for (int i = 0; i < n; ++i) {
        const int loads = Bounded(model.loadCount[i], kMaxModelLoads);
        out += text::FormatC("%d\n", loads);
        for (int k = 0; k < loads; ++k) {
            // Picks value v of load k, since the table is indexed by value first. The seven values
            // listed below have to match the kLoadValues that the reader takes after the type.
            const auto value = [&](int v) { return model.loadValue[i][v][k]; };
            out += text::FormatC("%d ", model.loadType[i][k]);
            AppendLine(out, {value(0), value(1), value(2), value(3), value(4), value(5), value(6)});
        }
    }
    const int piles = Bounded(model.pileCount, kMaxPiles);
    out += text::FormatC("%d\n", piles);
    for (int p = 0; p < piles; ++p) {
        out += text::FormatC("%d ", model.pileSpan[p]);
        AppendLine(out, {model.pilePos[p], model.pileKh[p], model.pileKv[p], model.pileKr[p]});
    }
    return workfile::WriteText(path, out, error) ? 0 : 1;
}

int ReadTateIn(const std::string& path, TateSolverModel& m)
{
    // Clears whatever an earlier case left, so after a failure the model holds only zeros and what
    // was read up to that point.
    ZeroRecord(m);
    std::optional<std::string> content = workfile::ReadText(path);
    if (!content)
        return kTateInOpenFailed;
    workfile::NumberReader in(std::move(*content));
    double total = 0.0;
    if (const int status = ReadSpans(in, m, total))
        return status;
    if (const int status = ReadProfile(in, total, m.axialDispCount, m.axialDispX, m.axialDispValue,
                                       kTateInAxialCount, kTateInAxialStart, kTateInAxialEnd))
        return status;
    if (const int status = ReadProfile(in, total, m.vertDispCount, m.vertDispX, m.vertDispValue,
                                       kTateInVertCount, kTateInVertStart, kTateInVertEnd))
        return status;
    if (const int status = ReadSpringsBlocksLoads(in, m))
        return status;
    return ReadPiles(in, m);
}
