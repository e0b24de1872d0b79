#include "viewer/markup/ReportDocument.h"

#include "viewer/markup/Waypoints.h"

#include "platform/text/Cp932.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace markup {

namespace fs = std::filesystem;

// ---- keys ----

const std::string* Keys::Find(std::string_view name) const
{
    for (const auto& [k, v] : items)
        if (k == name)
            return &v;
    return nullptr;
}

std::string Keys::Text(std::string_view name, std::string_view fallback) const
{
    const std::string* v = Find(name);
    return v ? *v : std::string(fallback);
}

std::optional<double> Keys::Number(std::string_view name) const
{
    const std::string* v = Find(name);
    if (!v)
        return std::nullopt;
    std::string_view s = *v;
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double d = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(d))
        return std::nullopt;
    return d;
}

int Keys::Int(std::string_view name, int fallback, int lo, int hi) const
{
    const auto d = Number(name);
    if (!d)
        return fallback;
    return static_cast<int>(std::clamp(*d, static_cast<double>(lo), static_cast<double>(hi)));
}

bool Keys::IsRelative(std::string_view name) const
{
    const std::string* v = Find(name);
    return v && !v->empty() && v->front() == '+';
}

namespace {

// What one document may ask of the reader, includes and side files counted together: far beyond
// any report of ours, small enough to end in seconds.
constexpr int kMaxColumns = 1000;
constexpr long kMaxTableCells = 50000;
constexpr long kMaxDocumentCells = 1500000;
constexpr int kMaxIncludeDepth = 8;
constexpr int kMaxIncludes = 64;
constexpr std::uintmax_t kMaxDocumentBytes = 16u << 20;
constexpr long kMaxDocumentLines = 200000;
// Our longest lines (table rows of twenty spans) hold about a kilobyte; a line of many megabytes
// of line breaks or figures would take gigabytes as markup before any page limit is met.
constexpr std::size_t kMaxLineBytes = 1u << 20;
// Numbers of keys beyond this are no placement or size of a report.
constexpr double kMaxKeyNumber = 1e6;

// A load stopped by its control.
struct Stopped {};

// How far a load has gone, told to its control between small pieces of its work: a line, a block
// or an include. Only the document itself counts; its includes read within its share.
struct Pace {
    LoadControl* control = nullptr;
    bool top = false;
    void At(double share) const
    {
        if (!control)
            return;
        if (waypoints::BeforeReadingPiece)
            waypoints::BeforeReadingPiece(control->stop);
        if (control->stop.load(std::memory_order_relaxed))
            throw Stopped{};
        if (top)
            control->read.store(static_cast<int>(std::clamp(share, 0.0, 1.0) * 1000), std::memory_order_relaxed);
    }
};

bool StartsWith(std::string_view s, std::string_view p)
{
    return s.substr(0, p.size()) == p;
}

// Keys whose values are numbers; a value out of every sensible range is refused where it stands.
bool IsNumberKey(std::string_view name)
{
    for (std::string_view k : {"FontSize", "Scale", "ExternalLeading", "LeftMargin", "Top", "Left", "Height",
                               "Width", "NextPos", "TableBorder", "CellBorder", "Paging", "Header", "VSpace",
                               "Section", "Line", "PageNum", "Orientation", "SplitLine", "Underline"})
        if (k == name)
            return true;
    return false;
}

// True for a value that reads as a number (with a leading "+" for a relative one).
bool IsNumber(std::string_view v)
{
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    double d = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    return !v.empty() && end == v.data() + v.size() && ec != std::errc::invalid_argument;
}

// True for a value that reads as a number but is no finite one of a sensible size.
bool OutOfRange(std::string_view v)
{
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    double d = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    if (v.empty() || end != v.data() + v.size())
        return false;
    return ec == std::errc::result_out_of_range || (ec == std::errc() && !(std::fabs(d) <= kMaxKeyNumber));
}

bool FontSizeFits(std::string_view v)
{
    double d = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    return ec != std::errc() || end != v.data() + v.size() || (d >= kMinFontPoints && d <= kMaxFontPoints);
}

std::optional<int> ToInt(std::string_view s)
{
    int n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return n;
}

std::optional<double> ToDouble(std::string_view s)
{
    double d = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return d;
}

// Splits at ';' outside braces, in one pass; the piece after the last ';' comes too.
std::vector<std::string_view> SplitViews(std::string_view s)
{
    std::vector<std::string_view> out;
    int depth = 0;
    std::size_t from = 0;
    for (std::size_t j = 0; j < s.size(); ++j) {
        const bool escaped = j > 0 && s[j - 1] == '@'; // "@{" "@}" are brackets
        if (s[j] == '{' && !escaped)
            ++depth;
        else if (s[j] == '}' && !escaped && depth > 0)
            --depth;
        else if (s[j] == ';' && depth == 0) {
            out.push_back(s.substr(from, j - from));
            from = j + 1;
        }
    }
    out.push_back(s.substr(from));
    return out;
}

// A piece of the line quoted in a problem: enough to find it, never the whole of a huge line.
std::string Quote(std::string_view s)
{
    constexpr std::size_t kQuoted = 60;
    if (s.size() <= kQuoted)
        return std::string(s);
    std::size_t cut = kQuoted;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(s.substr(0, cut)) + "…";
}

// "A=1;B=2;" (and, when textLast, "Text=" running to the end of the line), split once. Keys not
// in `known` are kept but reported; a number key whose value is no number is reported and left
// out, so the default it then takes is marked (an empty one, as our writer leaves an unset
// NextPos, takes it silently).
Keys ReadKeys(std::string_view rest, const std::vector<std::string_view>& known, Block& b,
              bool textLast = false)
{
    Keys keys;
    for (const std::string_view piece : SplitViews(rest)) {
        if (textLast && StartsWith(piece, "Text=")) {
            keys.items.emplace_back("Text", std::string(rest.substr(static_cast<std::size_t>(piece.data() - rest.data()) + 5)));
            return keys;
        }
        if (piece.empty())
            continue;
        const std::size_t eq = piece.find('=');
        if (eq == std::string_view::npos) {
            // A text value (a caption, say) that itself holds ';'.
            if (!keys.items.empty())
                keys.items.back().second.append(";").append(piece);
            else
                b.problems.push_back("読めない指定: " + Quote(piece));
            continue;
        }
        std::string name(piece.substr(0, eq));
        if (std::find(known.begin(), known.end(), name) == known.end())
            b.problems.push_back("不明なキー: " + Quote(piece));
        if (IsNumberKey(name) &&
            (OutOfRange(piece.substr(eq + 1)) || (name == "FontSize" && !FontSizeFits(piece.substr(eq + 1))))) {
            b.problems.push_back("数値が範囲外です: " + Quote(piece));
            continue;
        }
        if (IsNumberKey(name) && eq + 1 < piece.size() && !IsNumber(piece.substr(eq + 1))) {
            b.problems.push_back("数値ではありません: " + Quote(piece));
            continue;
        }
        keys.items.emplace_back(std::move(name), std::string(piece.substr(eq + 1)));
    }
    if (textLast)
        b.problems.push_back("Text= がありません");
    return keys;
}

// A block's problems, each shown as a line of its own: a line of a hundred thousand unknown keys
// gives the first few, their count and the last few (where a cut is told).
void BoundProblems(Block& b)
{
    constexpr std::size_t kHead = 10, kTail = 9;
    auto& p = b.problems;
    if (p.size() <= kHead + kTail + 1)
        return;
    const std::size_t more = p.size() - kHead - kTail;
    p[kHead] = "ほかに " + std::to_string(more) + " 件の問題があります";
    p.erase(p.begin() + static_cast<std::ptrdiff_t>(kHead + 1), p.end() - static_cast<std::ptrdiff_t>(kTail));
}

const std::vector<std::string_view> kFontKeys = {
    "FontName", "FontSize", "Scale", "ExternalLeading", "LeftMargin", "Underline", "Align", "Section"};
const std::vector<std::string_view> kContentsKeys = {
    "FontName", "FontSize", "Scale", "LeftMargin", "Underline", "ExternalLeading", "Paging", "Line", "PageNum"};
const std::vector<std::string_view> kFigureKeys = {
    "LeftMargin", "Top", "Left", "Height", "Width", "Align", "Valign", "NextPos"};
const std::vector<std::string_view> kTableKeys = {
    "Top", "Left", "LeftMargin", "FontName", "FontSize", "Scale", "ExternalLeading", "TableBorder",
    "CellBorder", "Paging", "CSV", "Header", "VAlign", "NextPos", "VSpace", "Caption", "CaptionPos",
    "SplitLine"};
const std::vector<std::string_view> kBlockKeys = {
    "FontName", "FontSize", "Scale", "LeftMargin", "Underline", "ExternalLeading", "Align", "Paging"};

// Directives that may start a block; one of them inside an unclosed block means the block was cut.
bool IsDirective(std::string_view line)
{
    for (std::string_view d : {"@Contents_Begin;", "@f;", "@Page;", "@Font;", "@Title;", "@Grap=",
                               "@Chart_Begin;", "@Chart_End;", "@equation_Begin;", "@Text_Begin;", "@ADD "})
        if (StartsWith(line, d))
            return true;
    return false;
}

void ReadColumnLine(std::string_view line, Block& b)
{
    Table& t = b.table;
    const auto pieces = SplitTopLevel(line);
    std::size_t i = 0;
    if (pieces.empty() || !StartsWith(pieces[0], "Column=") || !ToInt(pieces[0].substr(7)) ||
        *ToInt(pieces[0].substr(7)) < 0 || *ToInt(pieces[0].substr(7)) > kMaxColumns) {
        b.problems.push_back("列の指定が読めません: " + Quote(line));
        return;
    }
    t.columns = *ToInt(pieces[0].substr(7));
    for (i = 1; i < pieces.size() && static_cast<int>(t.widths.size()) < t.columns; ++i) {
        auto w = ToDouble(pieces[i]);
        if (w && !(std::fabs(*w) <= kMaxKeyNumber))
            w.reset();
        if (!w)
            b.problems.push_back("列幅が読めません: " + Quote(pieces[i]));
        t.widths.push_back(w.value_or(0));
    }
    if (static_cast<int>(t.widths.size()) < t.columns)
        b.problems.push_back("列幅が足りません");
    t.widths.resize(static_cast<std::size_t>(t.columns), 0);
    if (i < pieces.size() && StartsWith(pieces[i], "Switch=")) {
        t.switchValue = pieces[i].substr(7);
        for (++i; i < pieces.size(); ++i)
            if (!pieces[i].empty())
                t.switchList.push_back(pieces[i]);
    }
}

void ReadRow(std::string_view line, Block& b)
{
    Table& t = b.table;
    Row row;
    auto pieces = SplitTopLevel(line);
    if (pieces.size() > static_cast<std::size_t>(kMaxColumns) + 2) {
        b.problems.push_back(std::to_string(t.rows.size() + 1) + " 行目のセルが多すぎます");
        pieces.resize(static_cast<std::size_t>(kMaxColumns) + 2);
    }
    const std::string tail = pieces.back(); // after the last ';'
    pieces.pop_back();
    if (tail == "@&")
        row.groupEnd = true;
    else if (!tail.empty())
        b.problems.push_back("行末が読めません: " + Quote(tail));
    if (pieces.empty()) {
        b.problems.push_back("行が読めません: " + Quote(line));
        return;
    }
    // "type" or "type,n,n,...": an entry may be empty.
    std::vector<std::string_view> entries;
    for (std::string_view border = pieces.front();;) {
        const std::size_t comma = border.find(',');
        entries.push_back(border.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        border.remove_prefix(comma + 1);
    }
    const auto type = ToInt(entries.front());
    if (!type || *type < 0 || *type > 4)
        b.problems.push_back("罫線の種類が読めません: " + Quote(pieces.front()));
    row.borderType = type && *type >= 0 && *type <= 4 ? *type : 0;
    for (std::size_t e = 1; e < entries.size(); ++e) {
        if (entries[e].empty())
            continue;
        if (const auto n = ToInt(entries[e]); n && *n >= 0)
            row.hiddenBorders.push_back(*n);
        else
            b.problems.push_back("罫線番号が読めません: " + Quote(entries[e]));
    }
    for (std::size_t c = 1; c < pieces.size(); ++c) {
        Cell cell;
        if (!SplitCellSuffix(pieces[c], cell))
            cell.text = pieces[c];
        // A cell text may end in a suffix of its own, before the one the writer adds: the outer
        // one wins where it says something.
        for (Cell inner; cell.text.find('@') != std::string::npos && SplitCellSuffix(cell.text, inner); inner = Cell{}) {
            cell.text = inner.text;
            if (cell.hSpan == 1)
                cell.hSpan = inner.hSpan;
            if (cell.vSpan == 1)
                cell.vSpan = inner.vSpan;
            if (!cell.hAlign)
                cell.hAlign = inner.hAlign;
            if (!cell.vAlign)
                cell.vAlign = inner.vAlign;
        }
        row.cells.push_back(std::move(cell));
    }
    if (t.columns > 0 && static_cast<int>(row.cells.size()) != t.columns) {
        b.problems.push_back(std::to_string(t.rows.size() + 1) + " 行目のセル数 " + std::to_string(row.cells.size()) +
                             " が列数と違います");
        row.cells.resize(static_cast<std::size_t>(t.columns));
    }
    t.rows.push_back(std::move(row));
}

// Cells inside another cell's span are marked covered; spans are cut at the table's edges.
void MarkCovered(Table& t)
{
    if (t.columns <= 0) {
        for (const auto& r : t.rows)
            t.columns = std::max(t.columns, static_cast<int>(r.cells.size()));
        t.widths.resize(static_cast<std::size_t>(t.columns), 0);
        for (auto& r : t.rows)
            r.cells.resize(static_cast<std::size_t>(t.columns));
    }
    const int rows = static_cast<int>(t.rows.size());
    std::vector<int> coveredUntil(static_cast<std::size_t>(t.columns), -1);
    for (int r = 0; r < rows; ++r) {
        auto& cells = t.rows[static_cast<std::size_t>(r)].cells;
        for (int c = 0; c < t.columns; ++c) {
            Cell& cell = cells[static_cast<std::size_t>(c)];
            if (coveredUntil[static_cast<std::size_t>(c)] >= r) {
                cell.covered = true;
                continue;
            }
            cell.hSpan = std::clamp(cell.hSpan, 1, t.columns - c);
            cell.vSpan = std::clamp(cell.vSpan, 1, rows - r);
            for (int k = 0; k < cell.hSpan; ++k)
                coveredUntil[static_cast<std::size_t>(c + k)] = std::max(coveredUntil[static_cast<std::size_t>(c + k)], r + cell.vSpan - 1);
            for (int k = 1; k < cell.hSpan; ++k)
                cells[static_cast<std::size_t>(c + k)].covered = true;
            c += cell.hSpan - 1;
        }
    }
}

class LineParser {
public:
    LineParser(const std::vector<std::string>& lines, long& cellBudget, Pace pace = {}, double from = 0, double to = 0)
        : m_lines(lines), m_cells(cellBudget), m_pace(pace), m_from(from), m_to(to)
    {
    }

    Document Run()
    {
        Document doc;
        // A block a line at the most: blocks are large, and moving them as the list grows took
        // a quarter of the time of a document of headings.
        doc.blocks.reserve(m_lines.size());
        while (m_i < m_lines.size()) {
            const std::size_t first = m_i;
            m_pace.At(m_from + (m_to - m_from) * static_cast<double>(m_i) / static_cast<double>(m_lines.size()));
            Next(doc.blocks.emplace_back());
            for (std::size_t i = first; i < m_i; ++i)
                if (m_lines[i].size() > kMaxLineBytes)
                    doc.blocks.back().problems.push_back((doc.blocks.back().line == static_cast<int>(i + 1)
                                                              ? std::string("行が")
                                                              : std::to_string(i + 1) + " 行目が") +
                                                         "長すぎます: " +
                                                         std::to_string(Line(i).size()) + " バイトから後を省きます");
            BoundProblems(doc.blocks.back());
        }
        return doc;
    }

private:
    // A line as read: no longer than a line may be, cut between characters.
    std::string_view Line(std::size_t i) const
    {
        std::string_view l = m_lines[i];
        if (l.size() <= kMaxLineBytes)
            return l;
        std::size_t cut = kMaxLineBytes;
        while (cut > 0 && (static_cast<unsigned char>(l[cut]) & 0xC0) == 0x80)
            --cut;
        return l.substr(0, cut);
    }

    // Reads the block at the next line into b.
    void Next(Block& b)
    {
        const std::string_view line = Line(m_i);
        b.line = static_cast<int>(m_i) + 1;
        ++m_i;
        if (line.empty()) {
            b.kind = BlockKind::Blank;
        } else if (StartsWith(line, "@Contents_Begin;")) {
            ReadContents(line.substr(16), b);
        } else if (line == "@f;") {
            b.kind = BlockKind::PageBreak;
        } else if (StartsWith(line, "@Page;")) {
            b.kind = BlockKind::PageSetup;
            b.keys = ReadKeys(line.substr(6), {"Paper", "Orientation"}, b);
        } else if (StartsWith(line, "@Font;")) {
            b.kind = BlockKind::Text;
            b.keys = ReadKeys(line.substr(6), kFontKeys, b, true);
            b.text = b.keys.Text("Text");
        } else if (StartsWith(line, "@Title;")) {
            b.kind = BlockKind::Title;
            b.keys = ReadKeys(line.substr(7), kFontKeys, b, true);
            b.text = b.keys.Text("Text");
            if (!b.text.empty() && b.text.back() == ';')
                b.text.pop_back();
            b.level = b.keys.Int("Section", 1, -1000, 1000);
        } else if (StartsWith(line, "@Grap=")) {
            ReadFigure(line.substr(6), b);
        } else if (StartsWith(line, "@Chart_Begin;")) {
            ReadTable(line.substr(13), b);
        } else if (StartsWith(line, "@equation_Begin;")) {
            b.kind = BlockKind::Equation;
            b.keys = ReadKeys(line.substr(16), {"FontName", "FontSize", "LeftMargin", "ExternalLeading", "Scale"}, b);
            ReadLinesUntil("@equation_End;", b);
        } else if (StartsWith(line, "@Text_Begin;")) {
            b.kind = BlockKind::TextBlock;
            b.keys = ReadKeys(line.substr(12), kBlockKeys, b);
            ReadLinesUntil("@Text_End;", b);
        } else if (StartsWith(line, "@ADD ")) {
            b.kind = BlockKind::Include;
            b.file = line.substr(5);
        } else if (line.front() == '@') {
            b.kind = BlockKind::Unknown;
            b.text = line;
            b.problems.push_back("不明な指示");
        } else {
            b.kind = BlockKind::Plain;
            const std::size_t n = line.find_first_not_of(' ');
            b.indent = static_cast<int>(n == std::string_view::npos ? line.size() : n);
            b.text = line.substr(static_cast<std::size_t>(b.indent));
        }
    }

    void ReadContents(std::string_view rest, Block& b)
    {
        b.kind = BlockKind::Contents;
        b.keys = ReadKeys(rest, kContentsKeys, b);
        b.sections.resize(3);
        for (; m_i < m_lines.size(); ++m_i) {
            const std::string_view l = Line(m_i);
            if (l == "@Contents_End;") {
                ++m_i;
                return;
            }
            if (StartsWith(l, "@Head=")) {
                b.head = l.substr(6);
                if (!b.head.empty() && b.head.back() == ';')
                    b.head.pop_back();
            } else if (l.size() > 10 && StartsWith(l, "@Section") && l[8] >= '1' && l[8] <= '3' && l[9] == ';') {
                b.sections[static_cast<std::size_t>(l[8] - '1')] = ReadKeys(l.substr(10), {"FontName", "FontSize", "Line"}, b);
            } else {
                break;
            }
        }
        b.problems.push_back("目次の終わりがありません");
    }

    void ReadFigure(std::string_view rest, Block& b)
    {
        b.kind = BlockKind::Figure;
        const std::size_t semi = rest.find(';');
        b.file = rest.substr(0, semi);
        if (semi != std::string_view::npos)
            b.keys = ReadKeys(rest.substr(semi + 1), kFigureKeys, b);
        if (b.file.empty())
            b.problems.push_back("図のファイル名がありません");
    }

    void ReadTable(std::string_view rest, Block& b)
    {
        b.kind = BlockKind::Table;
        b.keys = ReadKeys(rest, kTableKeys, b);
        bool columnLine = false;
        long cells = 0;
        bool cut = false;
        for (; m_i < m_lines.size(); ++m_i) {
            const std::string_view l = Line(m_i);
            if (l == "@Chart_End;") {
                ++m_i;
                MarkCovered(b.table);
                return;
            }
            if (IsDirective(l))
                break;
            if (!columnLine && StartsWith(l, "Column=")) {
                ReadColumnLine(l, b);
                columnLine = true;
            } else {
                if (!columnLine)
                    b.problems.push_back("Column= の行がありません");
                columnLine = true;
                // Rows past the table's or the document's share of cells are left out, once marked.
                const long width = b.table.columns > 0
                                       ? b.table.columns
                                       : std::min<long>(kMaxColumns, static_cast<long>(std::count(l.begin(), l.end(), ';')));
                if (!cut && (cells + width > kMaxTableCells || width > m_cells)) {
                    // Which limit it was: the table's own, or what the whole document may hold.
                    cut = true;
                    b.problems.push_back((width > m_cells ? "文書の表のセルが多すぎます: この表の " : "表が大きすぎます: ") +
                                         std::to_string(b.table.rows.size() + 1) + " 行目から後を省きます");
                }
                if (cut)
                    continue;
                cells += width;
                m_cells -= width;
                ReadRow(l, b);
            }
        }
        MarkCovered(b.table);
        b.problems.push_back("表の終わりがありません");
    }

    void ReadLinesUntil(std::string_view end, Block& b)
    {
        for (; m_i < m_lines.size(); ++m_i) {
            const std::string_view l = Line(m_i);
            if (l == end) {
                ++m_i;
                return;
            }
            if (IsDirective(l))
                break;
            b.lines.emplace_back(l);
        }
        b.problems.push_back(std::string(end) + " がありません");
    }

    const std::vector<std::string>& m_lines;
    long& m_cells;
    Pace m_pace;
    double m_from, m_to; // the share of the load the parse spans
    std::size_t m_i = 0;
};

std::string LowerAscii(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Everything one load reads, includes and side files together.
struct LoadBudget {
    std::set<fs::path> open; // the includes being read, for loops
    int includes = 0;
    std::uintmax_t bytes = 0;
    long cells = kMaxDocumentCells;
    long lines = kMaxDocumentLines;
    LoadControl* control = nullptr;
};

// A file's bytes when it is a regular file within what the load may still read. With `head`, a
// larger file gives what may be read of it, up to its last whole line there.
std::optional<std::string> ReadBytes(const fs::path& p, LoadBudget& budget, bool* tooLarge = nullptr,
                                     bool head = false)
{
    std::error_code ec;
    std::uintmax_t size = fs::file_size(p, ec);
    if (ec || !fs::is_regular_file(p, ec))
        return std::nullopt;
    const bool cut = size > kMaxDocumentBytes - budget.bytes;
    if (cut) {
        if (tooLarge)
            *tooLarge = true;
        if (!head)
            return std::nullopt;
        size = kMaxDocumentBytes - budget.bytes;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return std::nullopt;
    if (cut)
        bytes.resize(bytes.rfind('\n') == std::string::npos ? 0 : bytes.rfind('\n') + 1);
    budget.bytes += bytes.size();
    return bytes;
}

// Whether the bytes are UTF-8 with characters past ASCII.
bool IsWideUtf8(std::string_view bytes)
{
    bool wide = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto u = static_cast<unsigned char>(bytes[i]);
        const int follow = u < 0x80 ? 0 : u >= 0xC2 && u <= 0xDF ? 1 : u >= 0xE0 && u <= 0xEF ? 2 : u >= 0xF0 && u <= 0xF4 ? 3 : -1;
        if (follow < 0 || bytes.size() - i <= static_cast<std::size_t>(follow))
            return false;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80)
                return false;
        wide = wide || follow > 0;
        i += static_cast<std::size_t>(follow) + 1;
    }
    return wide;
}

// A line of CP932 text: its bytes map, and none is a NUL.
bool ReadsAsCp932(std::string_view line)
{
    return line.find('\0') == std::string_view::npos && text::ToUtf8(line).has_value();
}

// CP932 text has few control characters (a NUL among them); UTF-16 (with or without its mark) and binary
// files have them in numbers. UTF-8 text of Japanese pairs up as CP932 in part, giving mojibake
// on every line: text that reads as UTF-8 but not as CP932 is refused, and so is text of more than
// a few lines that do not read; a CP932 document with a few damaged lines is shown, marked.
bool IsCp932Text(std::string_view bytes, Pace pace = {})
{
    if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF") || StartsWith(bytes, "\xEF\xBB\xBF"))
        return false;
    // A run of one control byte counts once: a damaged stretch (kilobytes of NULs) is one place.
    std::size_t controls = 0;
    char before = 'x';
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != 0x1A && c != before)
            ++controls;
        before = c;
    }
    if (controls >= 8 && controls * 50 >= bytes.size())
        return false;
    std::size_t lines = 0, bad = 0;
    for (std::size_t from = 0; from <= bytes.size(); ++lines) {
        pace.At(0.2 * static_cast<double>(from) / static_cast<double>(std::max<std::size_t>(1, bytes.size())));
        std::size_t nl = bytes.find('\n', from);
        if (nl == std::string_view::npos)
            nl = bytes.size();
        bad += !ReadsAsCp932(bytes.substr(from, nl - from));
        from = nl + 1;
    }
    if (bad > 0 && IsWideUtf8(bytes))
        return false;
    return bad <= 8 || bad * 50 <= lines;
}

// A side file's name: a plain name, no folder in it.
bool IsPlainName(std::string_view name)
{
    return !(name.empty() || name == "." || name == ".." ||
             name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos);
}

// A side file named by a plain name that stands in the folder as no regular file.
bool IsSpecialSideFile(const fs::path& folder, std::string_view name)
{
    return IsPlainName(name) && IsSpecialFile(ResolveFile(folder, name));
}

// A table whose cell texts stand in a side file (one line per row, cells joined by ','): the
// texts fill the cells the document left empty.
void ReadSideFile(const fs::path& folder, Block& b, LoadBudget& budget)
{
    const std::string name = b.keys.Text("CSV");
    if (name.empty())
        return;
    const auto file = ResolveSideFile(folder, name);
    if (!file) {
        b.problems.push_back((IsSpecialSideFile(folder, name) ? "表のファイルが通常のファイルではありません: "
                                                              : "表のファイルは文書と同じフォルダーのものだけを読みます: ") +
                             name);
        return;
    }
    bool tooLarge = false;
    const auto bytes = ReadBytes(*file, budget, &tooLarge);
    if (!bytes) {
        b.problems.push_back((tooLarge ? "表のファイルが大きすぎます: " : "表のファイルがありません: ") + name);
        return;
    }
    if (!IsCp932Text(*bytes)) {
        b.problems.push_back("表のファイルが CP932 のテキストではありません: " + name);
        return;
    }
    const auto lines = DecodeLines(*bytes);
    auto& rows = b.table.rows;
    for (std::size_t r = 0; r < rows.size() && r < lines.size(); ++r) {
        std::string_view line = lines[r];
        for (auto& cell : rows[r].cells) {
            const std::size_t comma = line.find(',');
            if (cell.text.empty() && !cell.covered)
                cell.text = line.substr(0, comma);
            line.remove_prefix(comma == std::string_view::npos ? line.size() : comma + 1);
        }
    }
}

// Where the lines of a document stop being read: line `line` and what follows.
Block CutMark(int line, const std::string& why)
{
    Block b;
    b.kind = BlockKind::Unknown;
    b.line = line;
    b.text = "…";
    b.problems.push_back(why + ": ここから後を省きます"); // the mark names the line
    return b;
}

// Splits and decodes the lines, telling `pace` of each, as the shares first..last of the load.
std::vector<std::string> Decode(std::string_view cp932, std::vector<int>* badLines, Pace pace, double first, double last)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < cp932.size()) {
        pace.At(first + (last - first) * static_cast<double>(from) / static_cast<double>(cp932.size()));
        std::size_t nl = cp932.find('\n', from);
        if (nl == std::string_view::npos)
            nl = cp932.size();
        std::string_view raw = cp932.substr(from, nl - from);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        if (auto u = raw.find('\0') == std::string_view::npos ? text::ToUtf8(raw) : std::nullopt) {
            lines.push_back(std::move(*u));
        } else {
            // NULs are no characters (a copy or a crash that left zeroed blocks): the line reads
            // without them, a directive still as one, and is marked as damaged as a line with a
            // byte that maps to none.
            std::string shown = text::ToUtf8Lossy(raw);
            std::erase(shown, '\0');
            lines.push_back(std::move(shown));
            if (badLines)
                badLines->push_back(static_cast<int>(lines.size()));
        }
        from = nl + 1;
    }
    return lines;
}

void LoadInto(const fs::path& path, std::string_view bytes, Document& doc, LoadBudget& budget, int depth)
{
    const Pace pace{budget.control, depth == 0};
    // Lines past the document's share are not read at all; the cut is marked where it falls.
    std::size_t cut = 0;
    long count = 0;
    while (cut < bytes.size() && count < budget.lines) {
        const std::size_t nl = bytes.find('\n', cut);
        cut = nl == std::string_view::npos ? bytes.size() : nl + 1;
        ++count;
    }
    budget.lines -= count;
    const bool cutShort = cut < bytes.size();
    std::vector<int> bad;
    const auto lines = Decode(bytes.substr(0, cut), &bad, pace, 0.2, 0.5);
    Document part = LineParser(lines, budget.cells, pace, 0.5, 0.7).Run();
    if (cutShort)
        part.blocks.push_back(CutMark(static_cast<int>(lines.size()) + 1, "文書が長すぎます"));
    // Both in line order: each bad line goes to the block it stands in, in one walk.
    std::size_t at = 0;
    for (const int n : bad) {
        while (at + 1 < part.blocks.size() && part.blocks[at + 1].line <= n)
            ++at;
        // The mark names the block's line; another line of the block is named here.
        if (at < part.blocks.size())
            part.blocks[at].problems.push_back((part.blocks[at].line == n ? "" : std::to_string(n) + " 行目の") +
                                               std::string("文字が読めません"));
    }
    for (auto& b : part.blocks)
        BoundProblems(b);
    if (doc.blocks.empty() && std::none_of(part.blocks.begin(), part.blocks.end(),
                                           [](const Block& b) { return b.kind == BlockKind::Include; })) {
        // Nothing to take in: the blocks stay where they are.
        for (auto& b : part.blocks)
            if (b.kind == BlockKind::Table)
                ReadSideFile(path.parent_path(), b, budget);
        doc.blocks = std::move(part.blocks);
        return;
    }
    if (const std::size_t need = doc.blocks.size() + part.blocks.size(); need > doc.blocks.capacity())
        doc.blocks.reserve(std::max(need, 2 * doc.blocks.capacity()));
    for (std::size_t k = 0; k < part.blocks.size(); ++k) {
        pace.At(0.7 + 0.3 * static_cast<double>(k) / static_cast<double>(part.blocks.size()));
        Block& b = part.blocks[k];
        if (b.kind == BlockKind::Table)
            ReadSideFile(path.parent_path(), b, budget);
        if (b.kind != BlockKind::Include) {
            doc.blocks.push_back(std::move(b));
            continue;
        }
        auto refuse = [&](std::string why) {
            b.kind = BlockKind::Unknown;
            b.text = "@ADD " + b.file;
            b.problems.push_back(std::move(why));
            doc.blocks.push_back(std::move(b));
        };
        const auto inc = ResolveSideFile(path.parent_path(), b.file);
        if (!inc) {
            refuse(IsSpecialSideFile(path.parent_path(), b.file) ? "取り込むファイルが通常のファイルではありません"
                                                                 : "取り込むのは文書と同じフォルダーのファイルだけです");
            continue;
        }
        // A missing file is told before its canonical name is sought, a walk of the file system
        // per part of its path that a document of many missing includes would take for each.
        std::error_code ec;
        if (!fs::is_regular_file(*inc, ec)) {
            refuse("取り込むファイルがありません");
            continue;
        }
        const fs::path key = fs::weakly_canonical(*inc, ec);
        if (budget.open.count(key)) {
            refuse("取り込みが循環しています");
            continue;
        }
        if (depth >= kMaxIncludeDepth) {
            refuse("取り込みが深すぎます");
            continue;
        }
        bool tooLarge = false;
        const auto incBytes = budget.includes < kMaxIncludes ? ReadBytes(*inc, budget, &tooLarge) : std::nullopt;
        if (!incBytes) {
            refuse(budget.includes >= kMaxIncludes || tooLarge ? "取り込みが多すぎます" : "取り込むファイルを読めません");
            continue;
        }
        ++budget.includes;
        if (!IsCp932Text(*incBytes)) {
            refuse("取り込むファイルが CP932 のテキストではありません");
            continue;
        }
        budget.open.insert(key);
        LoadInto(*inc, *incBytes, doc, budget, depth + 1);
        budget.open.erase(key);
    }
}

} // namespace

std::vector<std::string> SplitTopLevel(std::string_view s)
{
    const auto views = SplitViews(s);
    return {views.begin(), views.end()};
}

bool SplitCellSuffix(std::string_view raw, Cell& cell)
{
    const std::size_t at = raw.rfind('@');
    if (at == std::string_view::npos)
        return false;
    std::string_view s = raw.substr(at + 1);
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return s.substr(from, i - from);
    };
    auto letter = [&](std::string_view set) -> char {
        if (i < s.size() && set.find(s[i]) != std::string_view::npos)
            return s[i++];
        return 0;
    };
    const std::string_view hSpan = digits();
    const char hAlign = letter("lcre");
    std::string_view vSpan;
    char vAlign = 0;
    const bool slash = i < s.size() && s[i] == '/';
    if (slash) {
        ++i;
        vSpan = digits();
        vAlign = letter("tcbe");
    }
    if (i != s.size() || (hSpan.empty() && !hAlign && !slash) || (slash && vSpan.empty() && !vAlign))
        return false;
    if (hSpan.size() > 4 || vSpan.size() > 4)
        return false;
    cell.text = raw.substr(0, at);
    cell.hSpan = hSpan.empty() ? 1 : std::max(1, *ToInt(hSpan));
    cell.vSpan = vSpan.empty() ? 1 : std::max(1, *ToInt(vSpan));
    cell.hAlign = hAlign;
    cell.vAlign = vAlign;
    return true;
}

std::vector<std::string> DecodeLines(std::string_view cp932, std::vector<int>* badLines)
{
    return Decode(cp932, badLines, {}, 0, 0);
}

Document Parse(const std::vector<std::string>& lines)
{
    long cells = kMaxDocumentCells;
    return LineParser(lines, cells).Run();
}

std::optional<Document> Load(const fs::path& path, std::string* error, LoadControl* control)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why + ": " + path.string();
        return std::nullopt;
    };
    LoadBudget budget;
    budget.control = control;
    bool tooLarge = false;
    const auto bytes = ReadBytes(path, budget, &tooLarge, true);
    if (!bytes)
        return fail("ファイルを読めません");
    Document doc;
    try {
        if (!IsCp932Text(*bytes, Pace{control, true}))
            return fail("CP932 のテキストではないため表示しません");
        doc.folder = path.parent_path();
        std::error_code ec;
        budget.open.insert(fs::weakly_canonical(path, ec));
        LoadInto(path, *bytes, doc, budget, 0);
    } catch (const Stopped&) {
        return fail("読むのを止めました");
    }
    // What lies past the bytes one document may take is not read; the cut is marked there.
    if (tooLarge) {
        const int line = static_cast<int>(std::count(bytes->begin(), bytes->end(), '\n')) + 1;
        doc.blocks.push_back(CutMark(line, "文書が大きすぎます"));
        doc.cut = "文書が 16 MB を超えるため、" + std::to_string(line) + " 行目から後は表示しません";
    }
    return doc;
}

namespace {

// The file itself (not a link leading elsewhere) stands in the folder; a missing one passes, for
// its reader to say so.
std::optional<fs::path> Inside(const fs::path& folder, const fs::path& p)
{
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec || !fs::exists(st))
        return p;
    if (!fs::is_regular_file(p, ec))
        return std::nullopt;
    const fs::path inside = fs::canonical(p, ec);
    if (ec || inside.parent_path() != fs::canonical(folder.empty() ? fs::path(".") : folder, ec) || ec)
        return std::nullopt;
    return p;
}

} // namespace

namespace {

// A folder's names by their lower case, read again only when the folder changes: a document may
// name thousands of files that are not there, and each would read the whole folder anew.
std::optional<fs::path> FindIgnoringCase(const fs::path& folder, const std::string& lower)
{
    struct Names {
        fs::file_time_type stamp;
        std::map<std::string, fs::path> byLower; // the first of names equal but for case
    };
    static std::mutex mutex;
    static std::map<fs::path, Names> folders;
    std::error_code ec;
    const fs::file_time_type stamp = fs::last_write_time(folder, ec);
    if (ec)
        return std::nullopt;
    std::lock_guard lock(mutex);
    auto known = folders.find(folder);
    if (known == folders.end() || known->second.stamp != stamp) {
        if (folders.size() >= 16)
            folders.clear();
        Names names{stamp, {}};
        for (const auto& e : fs::directory_iterator(folder, ec))
            names.byLower.emplace(LowerAscii(e.path().filename().string()), e.path());
        known = folders.insert_or_assign(folder, std::move(names)).first;
    }
    const auto it = known->second.byLower.find(lower);
    return it == known->second.byLower.end() ? std::nullopt : std::optional(it->second);
}

} // namespace

std::optional<fs::path> ResolveSideFile(const fs::path& folder, std::string_view name)
{
    if (!IsPlainName(name))
        return std::nullopt;
    return Inside(folder, ResolveFile(folder, name));
}

bool IsSpecialFile(const fs::path& file)
{
    std::error_code ec;
    const auto st = fs::symlink_status(file, ec);
    return !ec && fs::exists(st) && !fs::is_symlink(st) && !fs::is_regular_file(st);
}

std::optional<fs::path> ResolveFigure(const fs::path& folder, std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    return Inside(folder, ResolveFile(folder, name));
}

fs::path ResolveFile(const fs::path& folder, std::string_view name)
{
    std::string n(name);
    // Names written on another system may carry a folder with backslashes: the file lies beside us.
    if (const std::size_t cut = n.find_last_of("\\/"); cut != std::string::npos)
        n = n.substr(cut + 1);
    if (n.empty() || n == "." || n == "..")
        return folder / "?";
    const fs::path direct = folder / n;
    std::error_code ec;
    if (fs::exists(direct, ec))
        return direct;
    if (auto found = FindIgnoringCase(folder, LowerAscii(n)))
        return *found;
    return direct;
}

} // namespace markup
