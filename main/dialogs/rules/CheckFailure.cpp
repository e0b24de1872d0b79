/*
 * Builds the Japanese messages for a value that is blank or out of range. RangeRefusal rewrites a
 * check's own sentence: AskAt finds where it asks for a range, the text before that is cut down to
 * the name of the value's place, and OutOfRangeMessage adds the value and limits. The searches
 * work on the sentence's wording, so rewording a check's message can change what is extracted
 * here.
 */
#include "main/dialogs/rules/CheckFailure.h"

#include "platform/text/NumberFormat.h"

#include <algorithm>

std::string OutOfRangeMessage(const std::string& what, double value, double min, double max, int decimals)
{
    return what + " の値 " + text::FormatFixed(value, decimals) + " は範囲外です。\n\n" + text::FormatFixed(min, decimals)
        + "～" + text::FormatFixed(max, decimals) + " の範囲で設定してください。";
}

std::string BlankMessage(const std::string& what, double min, double max, int decimals)
{
    return what + " が未入力です。\n\n" + text::FormatFixed(min, decimals) + "～" + text::FormatFixed(max, decimals)
        + " の範囲で設定してください。";
}

namespace {

const std::string kStop = "。";

std::string Trim(const std::string& t)
{
    // Text of blanks only must return here, as the substr below needs a first character to start
    // from.
    const auto b = t.find_first_not_of(" \n");
    if (b == std::string::npos)
        return {};
    return t.substr(b, t.find_last_not_of(" \n") - b + 1);
}

// Whether m ends with end.
bool EndsWith(const std::string& m, const std::string& end)
{
    // The size test comes first because the unsigned subtraction would wrap when m is shorter than
    // end.
    return m.size() >= end.size() && m.compare(m.size() - end.size(), end.size(), end) == 0;
}

// The words a check's sentence asks with, and where they stand.
std::size_t AskAt(const std::string& m, bool* rangeGiven)
{
    std::size_t at = std::string::npos;
    // The earliest match wins, and rangeGiven follows that match; a phrase not found gives npos,
    // which is never below at.
    for (const char* words : {"範囲内", "入力範囲", "の範囲で"})
        if (const std::size_t p = m.find(words); p < at) {
            at = p;
            *rangeGiven = std::string(words) == "の範囲で";
        }
    return at;
}

} // namespace

std::string RangeRefusal(const std::string& checkMessage, double value, double min, double max, int decimals)
{
    bool rangeGiven = false;
    const std::size_t ask = AskAt(checkMessage, &rangeGiven);
    std::string before = ask == std::string::npos ? std::string() : checkMessage.substr(0, ask);
    // A range the sentence gives ("を 1～5 の範囲で") goes: the message gives it again.
    if (rangeGiven)
        while (!before.empty() && (std::string("0123456789.- ").find(before.back()) != std::string::npos
                                   || EndsWith(before, "～")))
            before.erase(before.size() - (EndsWith(before, "～") ? std::string("～").size() : 1));
    // For "盛土の重量を範囲内で…", before is "盛土の重量を", and cutting at the last を leaves "盛土の重量". Without を
    // the text counts as a place only if the sentence gave its range.
    const std::size_t wo = before.rfind("を");
    if (wo != std::string::npos)
        before.erase(wo);
    else if (!rangeGiven)
        before.clear();
    // The sentences before the one that asks lead the message.
    const std::size_t stop = before.rfind(kStop);
    const std::string lead = stop == std::string::npos ? std::string() : Trim(before.substr(0, stop + kStop.size()));
    std::string place = Trim(stop == std::string::npos ? before : before.substr(stop + kStop.size()));
    std::erase(place, '\n');
    // With no place found, the whole check message is kept and a general refusal follows it.
    if (place.empty())
        return checkMessage + "\n\n" + OutOfRangeMessage("入力", value, min, max, decimals);
    // A tag after the asking sentence ("[地震時]") stays with the place.
    const std::size_t last = checkMessage.rfind(kStop);
    // A last 。 standing before the asking words closes an earlier sentence, so what follows it is
    // no tag.
    const std::string tag = last == std::string::npos || last < ask ? std::string() : Trim(checkMessage.substr(last + kStop.size()));
    const std::string refusal = OutOfRangeMessage(place + tag, value, min, max, decimals);
    return lead.empty() ? refusal : lead + "\n\n" + refusal;
}
