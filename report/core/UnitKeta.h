#pragma once
// Number-to-text helpers of the report and its tolerance comparisons (absolute 1e-10).
// Texts are UTF-8; widths and lengths count characters.
#include <string>
#include <string_view>

namespace UnitKeta {

// value rounded (CalcCommon::RoundHalfUp) to `decimals` decimals, with blanks in front so that
// `width` characters stand before the decimal point: (3.14159, 4, 2) gives "   3.14".
std::string FormatFixed(double value, int width, int decimals);
// FormatFixed in full-width characters.
std::string FormatFixedWide(double value, int width, int decimals);
// Blanks on the left (width < 0) or right (width > 0) up to |width| characters.
std::string PadToWidth(std::string_view text, int width);
// a / b, or 0 when b is 0 within the tolerance.
double SafeDivide(double a, double b);
// -1e-10 < a - b < 1e-10.
bool IsNearEqual(double a, double b);
// x equals lo or hi within the tolerance, or lo <= x <= hi.
bool IsInRange(double lo, double x, double hi);

// A user's text (a name, a title) in a table cell or a text line: the writer's separator ";" and the
// markup characters "@", "{" and "}" made full-width, so a row keeps its cells and the text shows
// as typed. Every user text of the report goes through it.
std::string CellText(std::string_view text);
// Printable ASCII and the blank turned into their full-width forms; other characters unchanged.
std::string ToWideChars(std::string_view s);
// Number of characters of a UTF-8 text.
std::size_t CharCount(std::string_view s);

} // namespace UnitKeta
