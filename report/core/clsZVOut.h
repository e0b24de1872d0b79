#pragma once
// The report writer: turns the chapters' calls into the lines of the report document (CP932, CR LF)
// and writes them in batches. Its settings objects supply every value a call leaves absent.
#include "platform/archive/Archive.h"
#include "report/core/ReportArg.h"
#include "report/core/clsConstZVOut.h"
#include "report/core/clsZVOutChart.h"
#include "report/core/clsZVOutEqua.h"
#include "report/core/clsZVOutFont.h"
#include "report/core/clsZVOutGrap.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class clsZVOut {
public:
    // The report's two fonts: body, tables and equations; contents and headings.
    static constexpr const char* FONT_MINCHO = "ＭＳ 明朝";
    static constexpr const char* FONT_GOTHIC = "ＭＳ ゴシック";
    static constexpr int DEFAULT_ROW_BUFF = 300;
    // Body lines the chapters count on one page before they turn it: what the viewer's page
    // holds with the chapters' headings and tables (see viewer/render/PageLayout.h).
    static constexpr int PAGE_LINES = 55;

    clsZVOut() = default;
    ~clsZVOut();
    clsZVOut(const clsZVOut&) = delete;
    clsZVOut& operator=(const clsZVOut&) = delete;

    // Creates (or replaces) the document. False, after a message, when it cannot be created or
    // when an earlier open failed and the writer was not closed since.
    bool ZVOut_Open(const std::filesystem::path& FileName, bool IsContents = false,
                    const ReportArg& RowBuff = {});
    // Writes the buffered lines and closes. False when a write of this document failed.
    bool ZVOut_Close();

    void WriteContents(const ReportArg& vName = {}, const ReportArg& vSize = {}, const ReportArg& vScale = {},
                       const ReportArg& vLeftMargin = {}, const ReportArg& vUnderLine = {},
                       const ReportArg& vExtLeading = {}, const ReportArg& vPaging = {},
                       const ReportArg& vLine = {}, const ReportArg& vPageNum = {});
    // Appends one raw line.
    void SetRowData(const ReportArg& vNewData = "");
    bool NewPage();
    void SPage(const ReportArg& Paper = 2, const ReportArg& Orientation = 2);
    bool TextWrite(const ReportArg& vText, const ReportArg& vSection = {});
    void TextWriteEx(const ReportArg& vText, const ReportArg& vLeft = {}, const ReportArg& vName = {},
                     const ReportArg& vSize = {}, const ReportArg& vUnderLine = {},
                     const ReportArg& vExtLeading = {}, const ReportArg& vScale = {},
                     const ReportArg& vSection = {});
    void TextWriteTitle(const ReportArg& vText, const ReportArg& vSection, const ReportArg& vLeft = {},
                        const ReportArg& vName = {}, const ReportArg& vSize = {},
                        const ReportArg& vUnderLine = {}, const ReportArg& vExtLeading = {},
                        const ReportArg& vScale = {}, const ReportArg& vHAlign = {});
    void LineSpaces(int Num = 1);
    void WriteGrap(const ReportArg& vFName = {}, const ReportArg& vTop = {}, const ReportArg& vLeft = {},
                   const ReportArg& vLeftMargin = {}, const ReportArg& vHeight = {},
                   const ReportArg& vWidth = {}, const ReportArg& vHAlign = {},
                   const ReportArg& vVAlign = {}, const ReportArg& vPNextPos = {});
    // Writes the current table; each passed setting overrides the table's for this writing only.
    void WriteChart(const ChartArgs& over = {});
    void WriteEqua(const ReportArg& vEqua = {}, const ReportArg& vFontName = {},
                   const ReportArg& vFontSize = {}, const ReportArg& vLeftMargin = {},
                   const ReportArg& vExtLeading = {}, const ReportArg& vScale = {},
                   const ReportArg& vSection = {});
    void FileAdd(std::string_view strFile, std::string_view AddFilePath = {});

    void CreateFont(const ReportArg& vName = {}, const ReportArg& vSize = {}, const ReportArg& vUnderLine = {},
                    const ReportArg& vExtLeading = {}, const ReportArg& vScale = {});
    void CreateGrap(const ReportArg& vFName = {}, const ReportArg& vTop = {}, const ReportArg& vLeft = {},
                    const ReportArg& vLeftMargin = {}, const ReportArg& vHeight = {},
                    const ReportArg& vWidth = {}, const ReportArg& vHAlign = {},
                    const ReportArg& vVAlign = {}, const ReportArg& vPNextPos = {});
    void CreateChart(const ChartArgs& settings = {});
    void CreateRowData(const ReportArg& BorderType = {}, const ReportArg& BorderNum = {},
                       const ReportArg& Comb = {}, const ReportArg& Align = {}, const ReportArg& data = {},
                       bool PagingGrpEnd = false);
    void ADDRowData(const ReportArg& data = {}, const ReportArg& BorderType = {}, bool PagingGrpEnd = false,
                    const ReportArg& BorderNum = {}, const ReportArg& CombH = {},
                    const ReportArg& AlignH = {}, const ReportArg& CombV = {},
                    const ReportArg& AlignV = {});
    void CreateEqua(const ReportArg& vFontName = {}, const ReportArg& vFontSize = {},
                    const ReportArg& vLeftMargin = {}, const ReportArg& vExtLeading = {},
                    const ReportArg& vScale = {}, const ReportArg& vSection = {});
    void CreateEquaData(const ReportArg& data, const ReportArg& vLeftMargin = {},
                        const ReportArg& vSection = {});

    // Text-block lines; appended unless IsEqua (then the caller places them). Empty after a failure.
    std::string Text_Begin(const ReportArg& vFontName = {}, const ReportArg& vFontSize = {},
                           const ReportArg& vScale = {}, const ReportArg& vLeftMargin = {},
                           const ReportArg& vUnderLine = {}, const ReportArg& vExtLeading = {},
                           const ReportArg& vPaging = {}, const ReportArg& vHAlign = {},
                           const ReportArg& vSection = {}, bool IsEqua = false);
    std::string Text_End(bool IsEqua = false);

    std::string RetSection(const ReportArg& vSection = {}) const;
    int RetSectionNum(const ReportArg& vSection = {}) const;
    void Blank(std::string_view unit) { m_blank = unit; }
    void OutPath(const std::filesystem::path& folder) { m_outPath = folder; }
    int BlankNum() const;
    int CurSectPos() const { return m_curSectPos; }
    int CurChapterNum() const { return m_chapter; }
    int CurClauseNum() const { return m_clause; }
    int CurParagraphNum() const { return m_paragraph; }
    // Writes the buffered lines; 1 while the document is open, else 0.
    int FileNum();

    // The settings objects (read access for the chapters and tests).
    const clsZVOutFont& Font() const { return m_font; }
    const clsZVOutGrap& Grap() const { return m_grap; }
    const clsZVOutChart& Chart() const { return m_chart; }
    const clsZVOutEqua& Equa() const { return m_equa; }
    bool IsOpen() const { return m_writer != nullptr; }
    // Lines waiting in the buffer.
    std::size_t BufferedLines() const { return m_buffer.size(); }

    // Number of dimensions of a list value (0 for anything else).
    static int GetArrayDims(const ReportArg& v);
    // Writes the table's cell texts as a CSV side file (CP932, CR LF). False on a failure.
    bool WriteCsv(const std::filesystem::path& path, int columns) const;

private:
    bool SOpen();
    void SClose();
    // Appends a line; when the buffer is full, writes it first (or, with no document open,
    // drops the new line). False when that write failed (reported).
    bool Append(std::string line);
    bool AppendAll(std::vector<std::string> lines);
    bool FlushRows();
    void Fail(std::string_view description) const;

    std::optional<int> GetMarginWidth(const ReportArg& margin, const ReportArg& level) const;
    std::optional<std::string> GetLeftMarginKey(const ReportArg& margin, const ReportArg& level) const;
    std::optional<std::string> GetMarginSpaces(const ReportArg& margin, const ReportArg& level) const;
    // FontName, FontSize, Scale, ExternalLeading keys of text lines and headings.
    std::string FontKeys(const ReportArg& name, const ReportArg& size, const ReportArg& scale,
                         const ReportArg& extLeading) const;

    std::optional<std::vector<std::string>> ChartLines(const ChartArgs& s, std::string& error) const;

    clsZVOutFont m_font;
    clsZVOutGrap m_grap;
    clsZVOutChart m_chart;
    clsZVOutEqua m_equa;

    std::filesystem::path m_fileName;
    bool m_holdsName = false;
    std::filesystem::path m_outPath;
    // The writing of the document: put in the old one's place once complete.
    std::unique_ptr<archive::FileWriter> m_writer;
    bool m_writeFailed = false;
    std::vector<std::string> m_buffer;
    std::size_t m_rowBuff = DEFAULT_ROW_BUFF;
    std::string m_blank = "   ";
    int m_curSectPos = 1;
    int m_chapter = 0;
    int m_clause = 0;
    int m_paragraph = 0;
};
