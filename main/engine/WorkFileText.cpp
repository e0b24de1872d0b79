/*
 * Loads and stores whole work files and cuts their text into blank-separated tokens, each of which
 * must parse to its last character; the reader keeps one position, so reads must follow the order
 * of the fields.
 */
#include "main/engine/WorkFileText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/files/ReadFile.h"
#include "platform/files/ScratchFile.h"
#include "platform/text/NumberFormat.h"

namespace workfile {

std::optional<std::string> ReadText(const std::string& path)
{
    files::FileContents file = files::ReadRegularFile(path);
    if (!file)
        return std::nullopt;
    // The explicit move is needed: a member of a local is otherwise copied on return.
    return std::move(file.data);
}

bool WriteText(const std::string& path, std::string_view text, int* error)
{
    return files::WriteScratchFile(path, text, error);
}

std::string_view NumberReader::NextToken()
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (m_pos < m_text.size() && blank(m_text[m_pos]))
        ++m_pos;
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && !blank(m_text[m_pos]))
        ++m_pos;
    return std::string_view(m_text).substr(start, m_pos - start);
}

bool NumberReader::Int(int& v)
{
    const std::string_view token = NextToken();
    std::size_t used = 0;
    v = text::ParseInt(token, &used);
    // v is overwritten and the token consumed even when this returns false.
    return !token.empty() && used == token.size();
}

bool NumberReader::Double(double& v)
{
    const std::string_view token = NextToken();
    std::size_t used = 0;
    v = text::ParseDouble(token, &used);
    // The parser may yield an infinity or NaN from a complete token, so finiteness is tested
    // separately.
    return !token.empty() && used == token.size() && std::isfinite(v);
}

bool NumberReader::Word(std::string_view word)
{
    return NextToken() == word;
}

} // namespace workfile
