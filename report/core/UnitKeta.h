#pragma once
// Number-to-text helpers of the report and its tolerance comparisons (absolute 1e-10).
// Texts are UTF-8; widths and lengths count characters.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace UnitKeta {

// value rounded (CalcCommon::RoundHalfUp) to `decimals` decimals, with blanks in front so that
// `width` characters stand before the decimal point: (3.14159, 4, 2) gives "   3.14".
std::string FormatFixed(double value, int width, int decimals);
// An operand whose input has finer digits than the line's usual `decimals`: FormatFixed with the
// fewest decimals, from `decimals` up to `maxDecimals`, that show the value whole (1.0487 m of a
// diameter entered to 0.1 mm at 3 to 4 decimals: "1.0487"; 1.2 m: "1.200").
std::string FormatExact(double value, int width, int decimals, int maxDecimals);
// FormatFixed with at least `decimals` decimals and as many more as give the value `figures`
// significant digits (0.178 at 1 decimal and 3 figures: "0.178"; 21724.83: "21724.8").
std::string FormatSignificant(double value, int width, int decimals, int figures);
// An operand of an equation line: its value at `decimals`, or with up to `extra` more where the
// line's printed result needs them. An input shown whole is never rounded: Exact gives it.
struct Operand {
    double value = 0;
    int decimals = 0;
    int extra = 0;
    // An input, shown whole at the fewest decimals from `decimals` to `maxDecimals` (FormatExact).
    static Operand Exact(double value, int decimals, int maxDecimals);
};
// The texts (width 1) of an equation line's operands with the fewest added decimals, one more for
// each operand that may take it at a time, from which `formula` of the printed operands gives the
// printed `result` within half a unit of its last digit; at their own decimals where none do (a
// result that is not the formula's).
std::vector<std::string> FollowingOperands(const std::vector<Operand>& operands, const std::string& result,
                                           const std::function<double(const std::vector<double>&)>& formula);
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
