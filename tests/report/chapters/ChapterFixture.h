#pragma once
// A report writer on a fresh document with the driver's default fonts, the report program's records
// cleared (and put back after the test) and the unit texts of one unit system; the written document comes back as UTF-8 lines. Helpers pick
// the texts, table rows and page breaks out of it.
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/clsZVOut.h"
#include "report/core/out1.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/ReportRecordGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The lines of the parts one after another.
inline std::vector<std::string> Cat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A golden document (UTF-8 lines) of the test data folder; with KD4_UPDATE_GOLDEN set, `actual`
// replaces it first.
inline std::vector<std::string> Golden(const std::string& name, const std::vector<std::string>& actual)
{
    const std::string file = std::string(KD4_TEST_DATA_DIR) + "/golden/" + name;
    if (std::getenv("KD4_UPDATE_GOLDEN")) {
        std::ofstream out(file);
        for (const std::string& l : actual)
            out << l << "\n";
    }
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

class ChapterTest : public ::testing::Test {
public:
    // The text of a text, heading or raw line ("" for an empty line); equations and tables keep
    // their own lines.
    static std::string TextOf(const std::string& line)
    {
        const std::size_t at = line.find("Text=");
        if ((line.rfind("@Font;", 0) == 0 || line.rfind("@Title;", 0) == 0) && at != std::string::npos) {
            std::string t = line.substr(at + 5);
            if (line.rfind("@Title;", 0) == 0 && !t.empty())
                t.pop_back();
            return t;
        }
        return line;
    }

protected:
    // Also called again by a test that starts over.
    void SetUp() override
    {
        records.Clear();
        Units(true);
        Open();
    }

    void Units(bool si)
    {
        Inp01.unitSI = si;
        out1::ChooseUnitTexts(si);
    }

    void Open()
    {
        zv.emplace();
        ASSERT_TRUE(zv->ZVOut_Open(path));
        zv->CreateFont(clsZVOut::FONT_MINCHO, 10, {}, 6);
        zv->CreateEqua(clsZVOut::FONT_MINCHO, 10, {}, 6);
    }

    // Writes the report of `chapters` from the two exchange files as the report program does, and
    // makes it the document Document() reads. KD4_KEEP_REPORT=<folder> keeps a copy of the report's
    // folder (exchange, work and figure files) to look at.
    bool WriteReport(const std::filesystem::path& report, const std::filesystem::path& input,
                     const std::filesystem::path& result, const out1::Chapters& chapters)
    {
        // This writer may be open on the same file (a second report of a test): it is closed
        // first, or its late close would put its own document in place of the report.
        zv->ZVOut_Close();
        const bool written = out1::ReportMain(report, input, result, chapters);
        if (const char* keep = std::getenv("KD4_KEEP_REPORT"))
            std::filesystem::copy(report.parent_path(), keep,
                                  std::filesystem::copy_options::overwrite_existing |
                                      std::filesystem::copy_options::recursive);
        path = report;
        return written;
    }

    // Closes the writer and returns the document's lines; the next call starts a new document.
    std::vector<std::string> Document()
    {
        zv->ZVOut_Close();
        std::vector<std::string> lines;
        const std::string bytes = testsupport::ReadFileText(path).value_or("");
        for (std::size_t pos = 0, end; (end = bytes.find("\r\n", pos)) != std::string::npos; pos = end + 2)
            lines.push_back(text::ToUtf8(bytes.substr(pos, end - pos)).value_or("?"));
        Open();
        return lines;
    }

    // The cells of the table rows (border type first), without their alignment suffixes; with
    // keepBraced a cell's own markup with its ";" ("{@Underline=single;…}") stays one cell.
    static std::vector<std::vector<std::string>> Rows(const std::vector<std::string>& doc, int table = 0,
                                                      bool keepBraced = false)
    {
        std::vector<std::vector<std::string>> rows;
        int seen = -1;
        bool inside = false;
        for (std::size_t i = 0; i < doc.size(); ++i) {
            if (doc[i].rfind("@Chart_Begin;", 0) == 0) {
                inside = ++seen == table;
                ++i; // the column line
                continue;
            }
            if (doc[i] == "@Chart_End;") {
                if (inside) // no table after it is the one asked for
                    break;
                continue;
            }
            if (!inside)
                continue;
            std::vector<std::string> cells;
            std::string cell;
            int depth = 0;
            for (char ch : doc[i]) {
                if (keepBraced)
                    depth += ch == '{' ? 1 : ch == '}' ? -1 : 0;
                if (ch == ';' && depth == 0) {
                    const std::size_t at = cell.rfind("@c");
                    cells.push_back(at != std::string::npos && at + 2 == cell.size() ? cell.substr(0, at) : cell);
                    cell.clear();
                } else {
                    cell += ch;
                }
            }
            rows.push_back(cells);
        }
        return rows;
    }

    static int Count(const std::vector<std::string>& doc, const std::string& line)
    {
        return static_cast<int>(std::count(doc.begin(), doc.end(), line));
    }

    static bool Has(const std::vector<std::string>& doc, const std::string& text)
    {
        return std::any_of(doc.begin(), doc.end(), [&](const std::string& l) { return TextOf(l) == text; });
    }

    testsupport::ReportRecordGuard records;
    testsupport::TempFolder dir;
    std::filesystem::path path = dir.File("Kd4Tmp.out");
    msg::Recorder rec;
    std::optional<clsZVOut> zv;
};
