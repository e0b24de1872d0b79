#pragma once
// Consolidation curves: the value of a curve at a pressure (straight lines on a log-pressure axis
// or a natural cubic spline in log10 p), the spline routines, and the reading of a shared curve
// library file into a table.
#include <string>

#include "main/model/ConditionRecords.h"

// Value of the e-logP curve with that id in g_ElogP at pressure p.
double GetElogPValue(int curveId, double p);

// Value of the curve with that id in a logMv-logP or logCv-logP table (straight lines in log-log).
double GetLogPCurveValue(const CurveData (&table)[kMaxCurves], int curveId, double p);

// Natural cubic spline through (log10 ps[i], values[i]) at log10 p; 0 outside the points.
double SplineValueAtLogP(const double* ps, const double* values, int n, double p);

// Natural cubic spline through (xs[i], ys[i]) at x; 1 outside the points.
double SplineValueAt(const double* xs, const double* ys, int n, double x);

// Coefficients of the natural cubic spline in Hermite form: on segment i, with t = x - xs[i],
// y = ys[i] + b[i] t + c[i] t^2 + d[i] t^3. b, c and d hold n entries.
void CubicSplineSlopes(const double* xs, const double* ys, double* b, double* c, double* d, int n);

// Read a library file into g_ElogP / into the given table. The table is cleared first; a missing
// file leaves it empty; entries beyond 30 curves or 10 points are skipped; an int outside
// -32768 .. 32767 ends the reading there, its curve dropped.
void ReadElogPFile(const std::string& path);
void ReadLogPCurveFile(CurveData (&table)[kMaxCurves], const std::string& path);
