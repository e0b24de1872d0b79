#pragma once
// Locale-independent number text. Every number that is shown or stored goes through these, never
// through printf or streams directly: they always use the C locale's '.' and round decimal ties
// half away from zero (2.125 at two decimals gives "2.13"; glibc's printf would give "2.12").
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// printf-compatible formatting for the conversions the program uses: d i u o x X c s f F e E g G %
// with the flags "-+ 0#", width, precision, '*' and the length modifiers h hh l ll z.
// Floating conversions round the shortest decimal form of the value half away from zero.
// %s widths and precisions count bytes (as printf does).
std::string FormatC(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Appends FormatC("%.17g", x): the shortest text that reads back as x, for the numbers the
// programs hand each other in files. Without FormatC's temporaries: work files hold many.
void AppendRoundTrip(std::string& out, double x);

// Fixed decimals: FormatC("%.*f", decimals, x) in short.
std::string FormatFixed(double x, int decimals);

// The value a grid's number cell formats for x: x lifted just past an exact decimal half, away from
// zero (as the grid always did: a computed 2.0004999999999997 shows 2.001 at three decimals).
double CellRounding(double x);
// The text a number cell of `decimals` shows of x, and so the value it stores once edited.
std::string CellText(double x, int decimals);
// Whether a and b show, and so are stored, alike in a number cell of `decimals`.
bool SameInCell(double a, double b, int decimals);

// x rounded once to `decimals` decimals (negative: 0), halves away from zero, on x's decimal form
// at 15 significant digits: 50.0496 gives 50.0, 50.05 gives 50.1, -1.25 gives -1.3, and a
// computed 1.0049999999999999 (1.005 at 15 digits) gives 1.01. -0 and non-finite values give 0.
double RoundHalfUp(double x, int decimals);
// RoundHalfUp's value as text with exactly `decimals` decimals, never "-0.0".
std::string FormatRounded(double x, int decimals);

// The days of a layer that settles, as shown: rounded once to whole days, and 1 where that gives
// 0 (its settlement has begun within the first day; "0 days" would say it never started).
double SettlingDays(double days);

// a - b as the difference of their 15-digit decimal forms, for a difference that is printed: the
// binary subtraction brings back digits the operands never had (157.65 - 160 gives
// -2.3499999999999943, which would print -2.3 where -2.35 prints -2.4). Non-finite gives 0.
double Difference(double a, double b);

// atof-like: skips leading blanks, reads the longest numeric prefix in the C locale
// ("12.5abc" -> 12.5, "abc" -> 0). consumed (if given) receives the bytes read including blanks,
// 0 when no number was found. Never reads past s.
double ParseDouble(std::string_view s, std::size_t* consumed = nullptr);

// atoi-like: leading blanks, optional sign, digits; clamps to the int range; 0 when no digits.
int ParseInt(std::string_view s, std::size_t* consumed = nullptr);

} // namespace text
