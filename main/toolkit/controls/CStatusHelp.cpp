/*
 * Keeps an optional help sentence as a flag and a string, answering only while the flag is set.
 */
#include "main/toolkit/controls/CStatusHelp.h"

#include <utility>

void CStatusHelp::SetHelpText(std::optional<QString> newText)
{
    if (!newText) {
        hasText = false;
        return;
    }
    hasText = true;
    helpText = std::move(*newText);
}

std::optional<QString> CStatusHelp::GetHelpText() const
{
    if (!hasText)
        return std::nullopt;
    return helpText;
}
