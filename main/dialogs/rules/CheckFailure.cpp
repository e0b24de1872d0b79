#include "main/dialogs/rules/CheckFailure.h"

#include "platform/text/NumberFormat.h"

std::string OutOfRangeMessage(const std::string& what, double value, double min, double max, int decimals)
{
    return what + " の値 " + text::FormatFixed(value, decimals) + " は範囲外です。\n\n" + text::FormatFixed(min, decimals)
        + "～" + text::FormatFixed(max, decimals) + " の範囲で設定してください。";
}
