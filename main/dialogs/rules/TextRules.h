#pragma once
// Rules for the free texts of the input dialogs: CP932 byte limits and the comma, which the
// exchange files use as their separator.
#include <cstddef>
#include <string_view>

#include "main/dialogs/rules/CheckFailure.h"

namespace textrule {

// The comma message: the word, a comma between two double quotes, and the sentence.
inline constexpr const char* kCommaMessage = "カンマ\",\"は文字列として使用不可となります。";

// True when the text (CP932 or UTF-8: a comma byte is never part of a double-byte character in
// either) holds a comma.
bool ContainsComma(std::string_view text);

// True when the UTF-8 text converts to CP932 in at most maxBytes bytes.
bool FitsCp932(std::string_view utf8, std::size_t maxBytes);

// The comma check of one text field; no focus change.
CheckResult CheckNoComma(std::string_view text);

} // namespace textrule
