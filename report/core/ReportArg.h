#pragma once
// An argument of the report writer and of its settings objects: absent (not passed), empty (passed
// or stored without a value), a number, a text (UTF-8), a yes/no value or a list of such values.
// Absent arguments take the settings object's value; empty values leave their key out of the line.
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ReportArg {
public:
    enum class Kind { Absent, Empty, Number, Text, Bool, List };

    ReportArg() = default; // absent
    ReportArg(bool b) : m_kind(Kind::Bool), m_bool(b) {}
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::same_as<T, bool>)
    ReportArg(T v) : m_kind(Kind::Number), m_number(static_cast<double>(v)) {}
    ReportArg(const char* s) : m_kind(Kind::Text), m_text(s) {}
    ReportArg(std::string s) : m_kind(Kind::Text), m_text(std::move(s)) {}
    ReportArg(std::string_view s) : m_kind(Kind::Text), m_text(s) {}
    ReportArg(std::vector<ReportArg> list) : m_kind(Kind::List), m_list(std::move(list)) {}
    // Braces make a list: {1, 0, 1}, {"a", "b"}. Empty braces stay absent.
    ReportArg(std::initializer_list<ReportArg> list) : m_kind(Kind::List), m_list(list) {}

    static ReportArg Empty();

    Kind kind() const { return m_kind; }
    bool IsAbsent() const { return m_kind == Kind::Absent; }
    bool IsEmpty() const { return m_kind == Kind::Empty; }
    // Absent or empty: writes no key.
    bool IsBlank() const { return m_kind == Kind::Absent || m_kind == Kind::Empty; }
    bool IsList() const { return m_kind == Kind::List; }
    bool IsText() const { return m_kind == Kind::Text; }

    // This value, or the fallback when absent.
    const ReportArg& Or(const ReportArg& fallback) const { return IsAbsent() ? fallback : *this; }

    // The value read as a number: numbers, yes/no (-1, 0), texts that are a whole decimal number,
    // blank values as 0. No value for other texts and lists.
    std::optional<double> ToNumber() const;

    // Plain form: the value's decimal text (at most 15 significant digits, no trailing zeros,
    // "1E-05" below 1e-4), a text unchanged, "True"/"False", "" for blank values and lists.
    std::string Text() const;

    // List entries (a non-list has none); At gives absent beyond the end.
    std::size_t Size() const { return m_list.size(); }
    const std::vector<ReportArg>& List() const { return m_list; }
    ReportArg At(std::size_t i) const { return i < m_list.size() ? m_list[i] : ReportArg(); }

private:
    Kind m_kind = Kind::Absent;
    bool m_bool = false;
    double m_number = 0;
    std::string m_text;
    std::vector<ReportArg> m_list;
};

// Copies src into dst when src was passed (the settings objects' Create).
inline void SetIfPassed(ReportArg& dst, const ReportArg& src)
{
    if (!src.IsAbsent())
        dst = src;
}

// The value forms of the report document.
namespace reportform {

// Number text of at most 15 significant digits as the report's plain form writes it.
std::string PlainNumber(double v);
// "0.0#": one or two decimals, halves away from zero; -0 is written as 0.
std::string TwoDecimals(double v);
// "0": whole number, halves away from zero; -0 is written as 0.
std::string Integer(double v);
// The two-decimal form of an argument; a text that is no number is written unchanged.
std::string TwoDecimals(const ReportArg& a);
// Drops the sign of a number text whose digits are all zero ("-0.00" -> "0.00").
std::string DropNegativeZero(std::string s);
// "name=value;".
std::string Key(std::string_view name, std::string_view value);
// "name=" + plain form + ";", or nothing for a blank value.
std::string PlainKey(std::string_view name, const ReportArg& v);
// "+" when the value was given as a text beginning with "+" (a position relative to the current one).
std::string PlusSign(const ReportArg& v);
// A text that is a whole decimal number (blanks around allowed, exponent allowed).
std::optional<double> ParseNumber(std::string_view s);

} // namespace reportform
