#pragma once
// CP932 (Windows-31J) text: conversion to and from UTF-8, byte lengths and cuts that never split a
// double-byte character. Records and files hold CP932 bytes; source literals are UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// UTF-8 -> CP932. std::nullopt when the input is not valid UTF-8 or holds a character that CP932
// cannot represent (never a silent '?').
std::optional<std::string> ToCp932(std::string_view utf8);

// CP932 -> UTF-8. std::nullopt when the bytes are not valid CP932.
std::optional<std::string> ToUtf8(std::string_view cp932);

// The text as it reads back after being stored: the few characters that CP932 stores under a
// code that reads back as another character (¢ £ ¥ ¬ — ‖ ‾ − 〜) become that character, so an
// entry field shows at once what a saved and reopened file will show. Anything else, including
// what CP932 cannot store at all and invalid UTF-8, is left as it is.
std::string AsReadBack(std::string_view utf8);

// For literals of the program's own that are known to be representable: converts or throws
// std::logic_error (a programming error, caught by the tests).
std::string Cp932(std::string_view utf8);

// Lossy CP932 -> UTF-8 for display only: undecodable bytes become U+FFFD.
std::string ToUtf8Lossy(std::string_view cp932);

// True when b is the lead byte of a double-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
bool IsLeadByte(unsigned char b);

// Longest prefix of s of at most maxBytes bytes that does not split a double-byte character.
std::size_t CutLength(std::string_view s, std::size_t maxBytes);

// Text of a zero-terminated buffer of the given size (stops at the first zero or at size).
std::string_view BufferText(const char* buf, std::size_t size);

template <std::size_t N>
std::string_view BufferText(const char (&buf)[N]) { return BufferText(buf, N); }

// Copies s into a buffer of the given size: at most size - 1 bytes, cut on a character boundary,
// zero-terminated, the rest of the buffer zero-filled. Returns false when s had to be cut.
bool CopyToBuffer(char* buf, std::size_t size, std::string_view s);

template <std::size_t N>
bool SetText(char (&buf)[N], std::string_view cp932) { return CopyToBuffer(buf, N, cp932); }

} // namespace text
