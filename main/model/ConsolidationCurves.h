#pragma once
// Consolidation curves: the value of a curve at a pressure (straight lines on a log-pressure axis
// or a natural cubic spline in log10 p), the spline routines, and the reading of a shared curve
// library file into a table.
#include <string>

#include "main/model/ConditionRecords.h"

// Value of the e-logP curve with that id in table, or in g_ElogP, at pressure p.
double GetElogPValue(const CurveData (&table)[kMaxCurves], int curveId, double p);
double GetElogPValue(int curveId, double p);

// Value of the curve with that id in a logMv-logP or logCv-logP table (straight lines in log-log).
double GetLogPCurveValue(const CurveData (&table)[kMaxCurves], int curveId, double p);

// A natural cubic spline prepared once for many readings: the points with an abscissa repeating
// the previous one dropped, the coefficients computed. Points beyond kMaxSplinePoints are left off.
constexpr int kMaxSplinePoints = 16;
struct PreparedSpline {
    int n = 0;                     // distinct points; none reads `outside` everywhere
    double first = 0.0, last = 0.0; // the range read, widened by 1e-10
    double outside = 0.0;          // value outside the range
    double x[kMaxSplinePoints] = {}, y[kMaxSplinePoints] = {};
    double b[kMaxSplinePoints] = {}, c[kMaxSplinePoints] = {}, d[kMaxSplinePoints] = {};
};

// The spline through (xs[i], ys[i]), read over [first, last] and `outside` elsewhere.
PreparedSpline PrepareSpline(const double* xs, const double* ys, int n, double first, double last,
                             double outside);

// Value at u: on the last segment whose start - 0.00001 <= u; 0 for a value that is not finite.
double SplineValue(const PreparedSpline& s, double u);

// Natural cubic spline through (log10 ps[i], values[i]) at log10 p; 0 outside the points.
double SplineValueAtLogP(const double* ps, const double* values, int n, double p);

// Natural cubic spline through (xs[i], ys[i]) at x; 1 outside the points.
double SplineValueAt(const double* xs, const double* ys, int n, double x);

// Coefficients of the natural cubic spline in Hermite form: on segment i, with t = x - xs[i],
// y = ys[i] + b[i] t + c[i] t^2 + d[i] t^3. b, c and d hold n entries.
void CubicSplineSlopes(const double* xs, const double* ys, double* b, double* c, double* d, int n);

// How a library file read: whole; not there (the table stays empty); one that cannot be read;
// cut short by its end (a save or copy that did not finish); or holding what no writer makes.
enum class LibraryRead { Ok, Missing, Unreadable, Cut, Damaged };

// Read a library file into g_ElogP / into the given table. The table is cleared first; a missing
// file leaves it empty; entries beyond 30 curves or 10 points are skipped; an int outside
// -32768 .. 32767, a curve without a number or the file's end ends the reading there, its curve
// dropped. Anything but Ok leaves only what was read before the fault.
void ReadElogPFile(const std::string& path);
LibraryRead ReadLogPCurveFile(CurveData (&table)[kMaxCurves], const std::string& path);
// The same for the bytes of a library file already read (never Missing nor Unreadable).
LibraryRead ParseLogPCurveText(CurveData (&table)[kMaxCurves], std::string data);
