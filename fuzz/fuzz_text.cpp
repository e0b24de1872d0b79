// The text layer: CP932 conversions, cuts and C-locale numbers.
#include "fuzz/FuzzTarget.h"

#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view s = fuzz::AsText(data, size);
    if (const auto utf8 = text::ToUtf8(s)) {
        if (!text::ToCp932(*utf8))
            std::abort(); // what was read must be storable again
    }
    text::ToUtf8Lossy(s);
    if (const auto cp = text::ToCp932(s)) {
        const std::string shown = text::AsReadBack(s);
        if (text::AsReadBack(shown) != shown || text::ToUtf8(*text::ToCp932(shown)) != shown)
            std::abort(); // a field would change again after saving
    }
    const std::size_t cut = text::CutLength(s, size / 2);
    if (cut > size / 2)
        std::abort();
    char buf[16];
    text::CopyToBuffer(buf, sizeof buf, s);
    std::size_t used = 0;
    text::ParseDouble(s, &used);
    text::ParseInt(s, &used);
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    return {text::Cp932("樋門①の計算書 ～―∥"), "12.5,-3e4, 40000\r\n#TRUE#", text::Cp932("表") + "\x81"};
}
