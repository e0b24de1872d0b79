#pragma once
// Text work files of the longitudinal analysis: whole-file reads and writes, and a reader of
// blank-separated numbers that accepts only complete, finite numbers in the C locale.
#include <optional>
#include <string>
#include <string_view>

namespace workfile {

// The whole file, or nullopt when it cannot be opened or read.
std::optional<std::string> ReadText(const std::string& path);

// Creates or truncates the file and writes text; false on failure (a partial file is removed), with
// the errno of the failure in *error when given.
bool WriteText(const std::string& path, std::string_view text, int* error = nullptr);

// Sequential numbers of a work file. Every read fails on a missing, partial or non-finite token.
class NumberReader {
public:
    explicit NumberReader(std::string text) : m_text(std::move(text)) {}

    bool Int(int& v);
    bool Double(double& v);
    // True when the next token is word (a file's end line).
    bool Word(std::string_view word);

private:
    std::string_view NextToken();

    std::string m_text;
    std::size_t m_pos = 0;
};

} // namespace workfile
