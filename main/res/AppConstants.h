#pragma once
// Texts shared by every part of the main program (UTF-8): work-file prefixes, numbering and
// lettering of grids and texts.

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
