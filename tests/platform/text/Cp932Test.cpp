#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

using namespace std::string_literals;

TEST(Cp932, CharactersOnlyCp932HasRoundTrip)
{
    const std::string utf8 = "①～－ｶﾅ　樋門 No.1 \\~";
    const auto cp = text::ToCp932(utf8);
    ASSERT_TRUE(cp);
    EXPECT_EQ(*cp, "\x87\x40\x81\x60\x81\x7C\xB6\xC5\x81\x40\x94\xF3\x96\xE5 No.1 \\~");
    EXPECT_EQ(text::ToUtf8(*cp), utf8);
    EXPECT_EQ(text::Cp932(utf8), *cp);
    // The wave dash and minus sign that Linux input methods type map to CP932's own characters.
    EXPECT_EQ(text::ToCp932("\u301C\u2212"), "\x81\x60\x81\x7C");
}

TEST(Cp932, OneWayCharactersAreShownAsTheyReadBack)
{
    const struct { const char* typed; const char* readBack; } cases[] = {
        {"¢", "￠"}, {"£", "￡"}, {"¥", "\\"}, {"¬", "￢"}, {"—", "―"},
        {"‖", "∥"}, {"‾", "~"}, {"−", "－"}, {"〜", "～"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::AsReadBack(c.typed), c.readBack) << c.typed;
        const auto stored = text::ToCp932(text::AsReadBack(c.typed));
        ASSERT_TRUE(stored) << c.typed;
        EXPECT_EQ(text::ToUtf8(*stored), c.readBack) << c.typed;
    }
    EXPECT_EQ(text::AsReadBack("¥100 〜 樋門①abc"), "\\100 ～ 樋門①abc");
    EXPECT_EQ(text::AsReadBack("\U0001F600x"), "\U0001F600x"); // not storable: left to the caller
    EXPECT_EQ(text::AsReadBack("a\xFF" "b"), "a\xFF" "b");          // invalid UTF-8 unchanged
}

TEST(Cp932, EmbeddedZeroAndEmptyTextConvert)
{
    EXPECT_EQ(text::ToCp932("a\0b"s), "a\0b"s);
    EXPECT_EQ(text::ToUtf8(""), "");
    // Every ASCII byte reads as itself, alone as beside a character the converter reads.
    std::string ascii;
    for (int c = 0; c < 0x80; ++c)
        ascii += static_cast<char>(c);
    EXPECT_EQ(text::ToUtf8(ascii), ascii);
    EXPECT_EQ(text::ToUtf8(ascii + "\x82\xA0"), ascii + "あ");
}

TEST(Cp932, TextCp932CannotHoldFails)
{
    for (const char* utf8 : {"caf\xC3\xA9", "\xF0\x9F\x98\x80", "ok\xC3", "\xFF", "\xED\xA0\x80"})
        EXPECT_FALSE(text::ToCp932(utf8)) << utf8;
    EXPECT_THROW(text::Cp932("\xC3\xA9"), std::logic_error);
}

TEST(Cp932, InvalidBytesFailOrShowAsReplacement)
{
    struct Case { std::string cp932, lossy; };
    const Case cases[] = {
        {"A\x81", "A\uFFFD"},          // lead byte cut off at the end
        {"\xFF" "B", "\uFFFD" "B"},    // never a CP932 byte
        {"\x85\x40X", "\uFFFDX"},      // unassigned double-byte code is one character
        {"\x81 Z", "\uFFFD Z"},        // lead byte before a non-trail byte
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(text::ToUtf8(c.cp932)) << c.lossy;
        EXPECT_EQ(text::ToUtf8Lossy(c.cp932), c.lossy);
    }
    EXPECT_EQ(text::ToUtf8Lossy("\x87\x40"), "①");
}

TEST(Cp932, LeadBytes)
{
    for (int b : {0x81, 0x9F, 0xE0, 0xFC})
        EXPECT_TRUE(text::IsLeadByte(static_cast<unsigned char>(b))) << b;
    for (int b : {0x00, 0x41, 0x5C, 0x80, 0xA0, 0xB6, 0xDF, 0xFD, 0xFF})
        EXPECT_FALSE(text::IsLeadByte(static_cast<unsigned char>(b))) << b;
}

TEST(Cp932, CutsNeverSplitADoubleByteCharacter)
{
    const std::string s = text::Cp932("aｶ表門"); // 1 + 1 + 2 (second byte 0x5C) + 2 bytes
    struct Case { std::string_view s; std::size_t max, expected; };
    const Case cases[] = {
        {s, 0, 0}, {s, 1, 1}, {s, 2, 2}, {s, 3, 2}, {s, 4, 4}, {s, 5, 4}, {s, 6, 6}, {s, 99, 6},
        {"\x95\x5C", 1, 0},  // the trail byte 0x5C is not a character of its own
        {"ab\x81", 3, 3},    // a lone lead byte at the end counts as one byte
        {"", 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::CutLength(c.s, c.max), c.expected) << c.max;
}

TEST(Cp932, SetTextCutsOnABoundaryAndZeroFills)
{
    char buf[6];
    std::memset(buf, 'X', sizeof buf);
    EXPECT_FALSE(text::SetText(buf, text::Cp932("ab樋門"))); // 6 bytes, 5 fit, 4 kept
    EXPECT_EQ(text::BufferText(buf), text::Cp932("ab樋"));
    EXPECT_EQ(buf[4], '\0');
    EXPECT_EQ(buf[5], '\0');

    EXPECT_TRUE(text::SetText(buf, "ab"));
    EXPECT_EQ(std::string(buf, sizeof buf), "ab\0\0\0\0"s);
    EXPECT_TRUE(text::SetText(buf, std::string_view{})); // no data at all: the sanitizer build checks it
    EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '\0'));

    EXPECT_TRUE(text::CopyToBuffer(buf, 0, ""));
    EXPECT_FALSE(text::CopyToBuffer(buf, 0, "a"));
}

TEST(Cp932, BufferTextStopsAtZeroOrSize)
{
    const char full[3] = {'a', 'b', 'c'};
    EXPECT_EQ(text::BufferText(full), "abc");
    const char part[4] = {'a', '\0', 'c', '\0'};
    EXPECT_EQ(text::BufferText(part), "a");
}

} // namespace
