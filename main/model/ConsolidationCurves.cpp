#include "main/model/ConsolidationCurves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "main/model/Geometry.h"
#include "platform/files/ReadFile.h"
#include "platform/text/Cp932.h"
#include "platform/text/ExchangeFormat.h"
#include "platform/text/NumberFormat.h"

namespace {

constexpr double kPointTol = 1e-10;

const CurveData* FindCurve(const CurveData (&table)[kMaxCurves], int curveId)
{
    if (curveId <= 0)
        return nullptr; // id 0 would find an empty slot
    for (const CurveData& c : table) {
        if (c.curveId == curveId)
            return &c;
    }
    return nullptr;
}

// Points in use: up to the first pressure of magnitude below 1e-10.
int PointCount(const CurveData& c)
{
    int n = 0;
    while (n < kMaxCurvePoints && std::fabs(c.curveP[n]) >= kPointTol)
        ++n;
    return n;
}

using SegmentInterp = double (*)(double, double, double, double, double);

double CurveValue(const CurveData& c, double p, SegmentInterp straight)
{
    const int n = PointCount(c);
    if (n == 0)
        return 0.0;
    if (n == 1 || p < c.curveP[0])
        return c.curveValue[0];
    if (p > c.curveP[n - 1])
        return c.curveValue[n - 1];
    if (c.interp == 2)
        return SplineValueAtLogP(c.curveP, c.curveValue, n, p);
    for (int j = 1; j < n; ++j) {
        if (p > c.curveP[j])
            continue;
        if (!IsWithinRange(c.curveP[j - 1] - kPointTol, c.curveP[j] + kPointTol, p))
            return 0.0;
        return straight(c.curveP[j - 1], c.curveValue[j - 1], c.curveP[j], c.curveValue[j], p);
    }
    return 0.0;
}

} // namespace

double GetElogPValue(const CurveData (&table)[kMaxCurves], int curveId, double p)
{
    const CurveData* c = FindCurve(table, curveId);
    return c ? CurveValue(*c, p, LogLinearInterp) : 0.0;
}

double GetElogPValue(int curveId, double p) { return GetElogPValue(g_ElogP, curveId, p); }

double GetLogPCurveValue(const CurveData (&table)[kMaxCurves], int curveId, double p)
{
    const CurveData* c = FindCurve(table, curveId);
    return c ? CurveValue(*c, p, LogLogInterp) : 0.0;
}

PreparedSpline PrepareSpline(const double* xs, const double* ys, int n, double first, double last,
                             double outside)
{
    PreparedSpline s;
    s.first = first - kPointTol;
    s.last = last + kPointTol;
    s.outside = outside;
    // Points with an abscissa repeating the previous one are dropped: the spline has no segment there.
    for (int i = 0; i < n && s.n < kMaxSplinePoints; ++i) {
        if (s.n > 0 && std::fabs(xs[i] - s.x[s.n - 1]) < kPointTol)
            continue;
        s.x[s.n] = xs[i];
        s.y[s.n] = ys[i];
        ++s.n;
    }
    if (s.n > 1)
        CubicSplineSlopes(s.x, s.y, s.b, s.c, s.d, s.n);
    return s;
}

double SplineValue(const PreparedSpline& s, double u)
{
    if (s.n <= 0 || !IsWithinRange(s.first, s.last, u))
        return s.outside;
    if (s.n == 1)
        return s.y[0];
    int i = s.n - 1;
    while (i > 0 && !(s.x[i] - 0.00001 <= u))
        --i;
    const double t = u - s.x[i];
    const double v = s.y[i] + s.b[i] * t + s.c[i] * t * t + s.d[i] * t * t * t;
    return std::isfinite(v) ? v : 0.0;
}

double SplineValueAtLogP(const double* ps, const double* values, int n, double p)
{
    if (n <= 0)
        return 0.0;
    if (!IsWithinRange(ps[0] - kPointTol, ps[n - 1] + kPointTol, p))
        return 0.0;
    double logs[kMaxSplinePoints];
    n = std::min(n, kMaxSplinePoints);
    for (int i = 0; i < n; ++i)
        logs[i] = std::log10(ps[i]);
    // The range is tested on the pressures, not again on their logarithms.
    const double all = std::numeric_limits<double>::infinity();
    return SplineValue(PrepareSpline(logs, values, n, -all, all, 0.0), std::log10(p));
}

double SplineValueAt(const double* xs, const double* ys, int n, double x)
{
    if (n <= 0)
        return 1.0;
    return SplineValue(PrepareSpline(xs, ys, n, xs[0], xs[n - 1], 1.0), x);
}

void CubicSplineSlopes(const double* xs, const double* ys, double* b, double* c, double* d, int n)
{
    if (n <= 0)
        return;
    if (n == 1) {
        b[0] = c[0] = d[0] = 0.0;
        return;
    }
    std::vector<double> h(n - 1), s(n - 1);
    for (int i = 0; i + 1 < n; ++i) {
        h[i] = xs[i + 1] - xs[i];
        s[i] = (ys[i + 1] - ys[i]) / h[i];
    }
    // Tridiagonal system for the slopes m: natural end rows 2m0 + m1 = 3s0 and
    // m(n-2) + 2m(n-1) = 3s(n-2), interior rows from the continuity of the second derivative.
    std::vector<double> lower(n, 0.0), diag(n, 2.0), upper(n, 0.0), rhs(n);
    upper[0] = 1.0;
    rhs[0] = 3.0 * s[0];
    for (int i = 1; i + 1 < n; ++i) {
        lower[i] = h[i];
        diag[i] = 2.0 * (h[i - 1] + h[i]);
        upper[i] = h[i - 1];
        rhs[i] = 3.0 * (h[i] * s[i - 1] + h[i - 1] * s[i]);
    }
    lower[n - 1] = 1.0;
    rhs[n - 1] = 3.0 * s[n - 2];
    for (int i = 1; i < n; ++i) {
        const double f = lower[i] / diag[i - 1];
        diag[i] -= f * upper[i - 1];
        rhs[i] -= f * rhs[i - 1];
    }
    std::vector<double> m(n);
    m[n - 1] = rhs[n - 1] / diag[n - 1];
    for (int i = n - 2; i >= 0; --i)
        m[i] = (rhs[i] - upper[i] * m[i + 1]) / diag[i];

    for (int i = 0; i + 1 < n; ++i) {
        b[i] = m[i];
        c[i] = (3.0 * s[i] - 2.0 * m[i] - m[i + 1]) / h[i];
        d[i] = (m[i] + m[i + 1] - 2.0 * s[i]) / (h[i] * h[i]);
    }
    b[n - 1] = m[n - 1];
    c[n - 1] = 0.0;
    d[n - 1] = 0.0;
}

namespace {

// Sequential reading of a library file in the manner of fscanf, with CR LF accepted.
class LibraryText {
public:
    explicit LibraryText(std::string data) : m_data(std::move(data)) {}

    // An int outside the exchange range ends the reading like the end of the file.
    bool Int(int& v)
    {
        std::size_t used = 0;
        v = text::ParseInt(Rest(), &used);
        return Advance(used) && exchange::InIntRange(v);
    }

    bool Double(double& v)
    {
        std::size_t used = 0;
        v = text::ParseDouble(Rest(), &used);
        return Advance(used);
    }

    // The name field: the 50 bytes after the one blank that follows the interpolation digit, cut
    // at the line end, without its blank padding.
    std::string NameField()
    {
        if (m_pos < m_data.size() && m_data[m_pos] == ' ')
            ++m_pos;
        const std::size_t start = m_pos;
        while (m_pos < m_data.size() && m_pos - start < static_cast<std::size_t>(kCurveNameSize) &&
               m_data[m_pos] != '\r' && m_data[m_pos] != '\n')
            ++m_pos;
        std::string name = m_data.substr(start, m_pos - start);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        return name;
    }

    // Blanks and then a line end follow: the last item read was not cut off by the file's end.
    bool LineEnds() const
    {
        std::size_t p = m_pos;
        while (p < m_data.size() && (m_data[p] == ' ' || m_data[p] == '\t'))
            ++p;
        return p < m_data.size() && (m_data[p] == '\n' || (m_data[p] == '\r' && p + 1 < m_data.size() && m_data[p + 1] == '\n'));
    }

    // Nothing but blanks and line ends is left: a read that failed here met the file's end.
    bool OnlyBlanksLeft() const { return Rest().find_first_not_of(" \t\r\n") == std::string_view::npos; }

private:
    std::string_view Rest() const { return std::string_view(m_data).substr(m_pos); }

    bool Advance(std::size_t used)
    {
        m_pos += used;
        return used > 0;
    }

    std::string m_data;
    std::size_t m_pos = 0;
};

// One curve into entry c (points beyond 10 are read and dropped); false when the file ends early.
bool ReadCurve(LibraryText& in, CurveData& c)
{
    int points = 0;
    if (!in.Int(points) || !in.Int(c.curveId) || !in.Int(c.interp))
        return false;
    text::SetText(c.curveName, in.NameField());
    for (int j = 0; j < points; ++j) {
        double p = 0.0;
        double v = 0.0;
        if (!in.Double(p) || !in.Double(v))
            return false;
        if (j < kMaxCurvePoints) {
            c.curveP[j] = p;
            c.curveValue[j] = v;
        }
    }
    return true;
}

} // namespace

LibraryRead ReadLogPCurveFile(CurveData (&table)[kMaxCurves], const std::string& path)
{
    for (CurveData& c : table)
        c = DefaultCurve();
    files::FileContents file = files::ReadRegularFile(path);
    if (!file)
        return file.error == files::ReadError::Missing || file.error == files::ReadError::NotRegular
                   ? LibraryRead::Missing
                   : LibraryRead::Unreadable;
    return ParseLogPCurveText(table, std::move(file.data));
}

LibraryRead ParseLogPCurveText(CurveData (&table)[kMaxCurves], std::string data)
{
    for (CurveData& c : table)
        c = DefaultCurve();
    LibraryText in{std::move(data)};
    const auto failed = [&in] { return in.OnlyBlanksLeft() ? LibraryRead::Cut : LibraryRead::Damaged; };
    int count = 0;
    if (!in.Int(count))
        return failed();
    // Every line the writer makes ends with a line end; the last number of a whole file is followed
    // by one, so a file cut inside it ("0.001234" read as "0.001") is told from a whole one.
    for (int i = 0; i < count; ++i) {
        // A curve cut off, out of range or without a number (an empty slot would hide the
        // curves after it) ends the reading there and is dropped.
        CurveData scratch = DefaultCurve();
        CurveData& c = i < kMaxCurves ? table[i] : scratch;
        if (!ReadCurve(in, c) || c.curveId <= 0) {
            const LibraryRead why = c.curveId <= 0 && !in.OnlyBlanksLeft() ? LibraryRead::Damaged : failed();
            c = DefaultCurve();
            return why;
        }
    }
    return in.LineEnds() ? LibraryRead::Ok : LibraryRead::Cut;
}

void ReadElogPFile(const std::string& path) { ReadLogPCurveFile(g_ElogP, path); }
