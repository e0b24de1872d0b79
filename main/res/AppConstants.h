#pragma once
// Texts shared by every part of the main program (UTF-8): work-file prefixes, numbering and
// lettering of grids and texts, and the names of the cross-section pages in messages.

inline constexpr const char* g_strTateIn = "TateIn";
inline constexpr const char* g_strTateOut = "TateOut";

// Full-width numerals: entry i is the number i + 1.
inline constexpr const char* g_zenNumbers[60] = {
    "１", "２", "３", "４", "５", "６", "７", "８", "９", "１０", "１１", "１２",
    "１３", "１４", "１５", "１６", "１７", "１８", "１９", "２０", "２１", "２２", "２３", "２４",
    "２５", "２６", "２７", "２８", "２９", "３０", "３１", "３２", "３３", "３４", "３５", "３６",
    "３７", "３８", "３９", "４０", "４１", "４２", "４３", "４４", "４５", "４６", "４７", "４８",
    "４９", "５０", "５１", "５２", "５３", "５４", "５５", "５６", "５７", "５８", "５９", "６０",
};

inline constexpr const char* g_alphabet[26] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
};

// Names of the section pages that messages use: stiffness, coefficients, self weight.
inline constexpr const char* g_pageNames[3] = {"剛性評価", "係数算出", "自重算出"};

// The name of section page 0 to 3 in messages: the two setting pages share "係数算出".
inline constexpr const char* PageName(int pageIndex)
{
    return pageIndex <= 0 ? g_pageNames[0] : pageIndex >= 3 ? g_pageNames[2] : g_pageNames[1];
}
