/*
 * Answers the dialogs' text checks without exceptions: a failure is a returned value, and an empty
 * CheckResult means the text passed.
 */
#include "main/dialogs/rules/TextRules.h"

#include "platform/text/Cp932.h"

namespace textrule {

bool ContainsComma(std::string_view text) { return text.find(',') != std::string_view::npos; }

bool FitsCp932(std::string_view utf8, std::size_t maxBytes)
{
    const auto bytes = text::ToCp932(utf8);
    // Text that cannot be converted counts as not fitting.
    return bytes && bytes->size() <= maxBytes;
}

CheckResult CheckNoComma(std::string_view text)
{
    if (!ContainsComma(text))
        return std::nullopt;
    return FailAt(0, kCommaMessage);
}

} // namespace textrule
