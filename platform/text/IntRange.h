#pragma once
// The integer range of everything the programs exchange: project files, library files and the
// exchange files of the report program hold 16-bit values, so a value outside it is refused where
// it enters and never written.
#include <string>

namespace text {

constexpr int kExchangeIntMin = -32768;
constexpr int kExchangeIntMax = 32767;

constexpr bool InExchangeRange(long long v) { return v >= kExchangeIntMin && v <= kExchangeIntMax; }

// "-32768～32767", for messages (UTF-8).
inline std::string ExchangeRangeText()
{
    return std::to_string(kExchangeIntMin) + "～" + std::to_string(kExchangeIntMax);
}

} // namespace text
