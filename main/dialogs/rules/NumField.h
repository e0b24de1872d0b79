#pragma once
// One numeric input field bound to one record field: the table row that both loading the dialog
// and storing it read, so the two cannot drift. Shown value = stored value ÷ 10^power, with the
// power of the project's unit system (moduli in ×10^4 …); a text read back is scaled by the
// decimal exponent itself, so a shown value round-trips exactly.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "main/dialogs/rules/CheckFailure.h"
#include "main/dialogs/rules/UnitText.h"

// Powers of ten of a scaled field, per unit system.
struct Power {
    int si = 0;
    int trad = 0;
    int For(bool unitSI) const { return unitSI ? si : trad; }
};

namespace numfield {

// value ÷ 10^power (multiplied for a negative power, so mm ↔ m stays exact).
double Shown(double stored, int power);
// The stored value of a shown text: the text read with the exponent -power appended.
double Stored(std::string_view shownText, int power);
// The text a field shows: the format applied (C locale, ties away from zero), leading blanks cut.
std::string Text(const char* format, double shown);
std::string Text(const char* format, int shown);
// The status help: label, minimum "～" maximum (each through the format) and
// "の範囲で入力してください。".
std::string RangeHelp(std::string_view label, const char* format, double min, double max);
std::string RangeHelp(std::string_view label, const char* format, int min, int max);
// A field's name in a message: name, else the label without its blanks, else "数値".
std::string NameOf(const char* name, const char* label);
// The decimals a printf format shows: the digits after its point.
int Decimals(const char* format);

} // namespace numfield

template <class Rec>
struct NumField {
    int id = 0;                              // control id of the edit
    double Rec::*field = nullptr;            // a real field, or
    std::int32_t Rec::*intField = nullptr;   // an integer field ("%d" formats)
    const char* format = "%g";
    double min = 0;                          // closed range of the shown value
    double max = 0;
    int unitId = 0;                          // caption behind the field (0: none)
    UnitText unit{};
    Power power{};                           // scale of the shown value
    int powerId = 0;                         // caption of the multiplier (0: none)
    UnitText powerText{};
    const char* label = " ";                 // starts the status help
    const char* name = nullptr;              // names the field in messages (null: the label)

    bool IsInt() const { return intField != nullptr; }
    double Get(const Rec& r, bool unitSI) const
    {
        return IsInt() ? double(r.*intField) : numfield::Shown(r.*field, power.For(unitSI));
    }
    // Stores the field's text into the record.
    void Set(Rec& r, std::string_view text, bool unitSI) const
    {
        if (IsInt())
            r.*intField = std::int32_t(numfield::Stored(text, 0));
        else
            r.*field = numfield::Stored(text, power.For(unitSI));
    }
    std::string ShownText(const Rec& r, bool unitSI) const
    {
        return IsInt() ? numfield::Text(format, int(r.*intField)) : numfield::Text(format, Get(r, unitSI));
    }
    std::string Help() const
    {
        return IsInt() ? numfield::RangeHelp(label, format, int(min), int(max))
                       : numfield::RangeHelp(label, format, min, max);
    }
    bool InRange(const Rec& r, bool unitSI) const;
    // The field's name in a message: its name, else its label ("数値" for a blank one).
    std::string Name() const { return numfield::NameOf(name, label); }
    int Decimals() const { return IsInt() ? 0 : numfield::Decimals(format); }
};

namespace numfield {
// IsInRangeTol of the shown value (global tolerance).
bool InRangeTol(double min, double value, double max);
} // namespace numfield

template <class Rec>
bool NumField<Rec>::InRange(const Rec& r, bool unitSI) const
{
    return numfield::InRangeTol(min, Get(r, unitSI), max);
}

// The first field, in the table's order, whose value lies outside its range: the field, its value
// and its range named, the focus on it.
template <class Rec>
CheckResult CheckRanges(std::span<const NumField<Rec>> fields, const Rec& r, bool unitSI)
{
    for (const NumField<Rec>& f : fields)
        if (!f.InRange(r, unitSI))
            return FailAt(f.id, OutOfRangeMessage(f.Name(), f.Get(r, unitSI), f.min, f.max, f.Decimals()));
    return std::nullopt;
}
