#pragma once
// A walk through the results part of a report document, line by line: which result file the case
// heading (or the caption of the section-force summary) names, which span a point table belongs
// to, and the cells of each table as it ends.
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace resultwalk {

// A table line's cells (the border type is cell 0): split at the semicolons outside braces, each
// without its trailing alignment "@c"; the markup of a marked extreme ("{@BColor=...;text}") kept.
inline std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    int depth = 0;
    for (char ch : line) {
        depth += ch == '{' ? 1 : ch == '}' ? -1 : 0;
        if (ch != ';' || depth > 0) {
            cell += ch;
            continue;
        }
        if (cell.size() >= 2 && cell.compare(cell.size() - 2, 2, "@c") == 0)
            cell.resize(cell.size() - 2);
        cells.push_back(cell);
        cell.clear();
    }
    return cells;
}

// Cells of a table line with the markup of a marked extreme taken off ("{@BColor=yellow;...;text}"
// gives "text").
inline std::vector<std::string> PlainCells(const std::string& line)
{
    std::vector<std::string> cells = Cells(line);
    for (std::string& cell : cells)
        if (!cell.empty() && cell.front() == '{' && cell.back() == '}')
            cell = cell.substr(cell.rfind(';') + 1, cell.size() - cell.rfind(';') - 2);
    return cells;
}

class Walk {
public:
    // hasFile tells whether a result file exists: a case whose variant with camber was not
    // calculated (no ground displacement) reads the variant without. cells splits a table line.
    Walk(std::function<bool(const std::string&)> hasFile, std::function<std::vector<std::string>(const std::string&)> cells)
        : m_hasFile(std::move(hasFile)), m_cells(std::move(cells))
    {}

    // The state after the lines taken so far.
    std::string file;         // "TateOut2EC.dat", empty before the first case
    int combination = 0;      // 0 .. 2
    bool normal = true;
    bool camber = true;
    int span = 0;             // of the point table that follows a span heading, else 0
    int spanPoints = 0;       // the point count its heading prints
    std::vector<std::vector<std::string>> table; // the cells of the table that just ended

    enum class Step { kOther, kCase, kSpan, kTable };

    // Takes one line (`text` is its text without markup). kTable: `table` holds the table that
    // ended; the caller resets `span` once it has used a point table.
    Step Take(const std::string& line, const std::string& text)
    {
        if (text == "断面力の集計" || text == "断面力の集計（キャンバー無し）") {
            m_summary = true; // its captions carry no camber suffix: the clause heading tells
            m_summaryCamber = text == "断面力の集計";
        }
        std::smatch m;
        const std::string name = text.rfind("　　", 0) == 0 ? text.substr(std::string("　　").size()) : text;
        if ((line.rfind("@Title;", 0) == 0 || (m_summary && line.rfind("@Font;", 0) == 0)) &&
            std::regex_match(name, m, m_caseName)) {
            static const char* const kVariant[] = {"NC", "N", "EC", "E"};
            normal = m[1] == "常時";
            camber = m_summary ? m_summaryCamber : !m[3].matched;
            combination = std::stoi(m[2]) - 1;
            file = "TateOut" + m[2].str() + kVariant[(normal ? 0 : 2) + (camber ? 0 : 1)] + ".dat";
            if (camber && !m_hasFile(file)) {
                camber = false;
                file = "TateOut" + m[2].str() + kVariant[(normal ? 0 : 2) + 1] + ".dat";
            }
            return Step::kCase;
        }
        if (std::regex_match(text, m, m_spanHead)) {
            span = std::stoi(m[1]);
            spanPoints = std::stoi(m[2]);
            return Step::kSpan;
        }
        if (line.rfind("@Chart_Begin;", 0) == 0) {
            table.clear();
            m_inChart = true;
            return Step::kOther;
        }
        if (!m_inChart || line.rfind("Column=", 0) == 0)
            return Step::kOther;
        if (line != "@Chart_End;") {
            table.push_back(m_cells(line));
            return Step::kOther;
        }
        m_inChart = false;
        return table.empty() || file.empty() ? Step::kOther : Step::kTable;
    }

private:
    std::function<bool(const std::string&)> m_hasFile;
    std::function<std::vector<std::string>(const std::string&)> m_cells;
    const std::regex m_caseName{"(常時|地震時|地震時 重ね合わせ)－ケース([123])( \\(キャンバー無し\\))?"};
    const std::regex m_spanHead{"　　([0-9]+)スパン目（照査位置数 ([0-9]+)箇所）"};
    bool m_summary = false;
    bool m_summaryCamber = true;
    bool m_inChart = false;
};

} // namespace resultwalk
