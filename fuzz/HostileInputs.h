#pragma once
// Documents and figures far larger than a fuzzing run grows its inputs, each of a kind that once
// hung the viewer, crashed it or took gigabytes: the tests read them under a memory limit, and
// `./build.sh fuzz` starts from them too. ASCII and UTF-8, and CP932 written as its bytes, so no
// converter is needed.
#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hostile {

inline std::string Repeat(std::string_view s, std::size_t n)
{
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// ---- documents ----

// One line of a hundred thousand keys (400 KB).
inline std::string KeyList() { return "@Font;" + Repeat("A=1;", 100000) + "Text=x\r\n"; }

// 199,990 lines of a lone CP932 lead byte.
inline std::string LeadBytes() { return Repeat("\x81\r\n", 199990); }

// A thousand lines of Japanese in UTF-8.
inline std::string Utf8Japanese() { return Repeat("@Font;FontSize=10;Text=地盤変位量の計算結果を示す。\r\n", 1000); }

// One line of 16 MB of line breaks.
inline std::string LineBreaks() { return "@Font;Text=" + Repeat("@n", (8u << 20) - 16) + "\r\n"; }

// One text block of 250 lines, each 64 KB of line breaks: pages by the hundred thousand.
inline std::string LineBreakBlock() { return "@Text_Begin;\r\n" + Repeat(Repeat("@n", 32000) + "\r\n", 250) + "@Text_End;\r\n"; }

// 200,000 headings with a contents page that lists them.
inline std::string Headings()
{
    return "@Contents_Begin;\r\n@Head=Contents;\r\n@Contents_End;\r\n" + Repeat("@Title;Section=1;Text=Heading\r\n", 200000);
}

// 15.8 MB of figures inside text lines (the figure "f.dxf" beside the document).
inline std::string InlineFigures() { return Repeat("@Font;Text=" + Repeat("{@Grap=f.dxf;}", 60) + "\r\n", 18800); }

// A figure and a table placed far off the page, and a position that is no number.
inline std::string OffPage()
{
    return "@Grap=f.dxf;Left=1e6;Height=40;Width=40\r\n"
           "@Chart_Begin;Left=1e6;\r\nColumn=1;20;Switch=4;\r\n0;a;\r\n@Chart_End;\r\n"
           "@Grap=f.dxf;Top=0x10;Left=0;Height=40;Width=40\r\n";
}

// A figure "f.dxf" placed `copies` times: in the cells of a table, or each across the body's width.
inline std::string ManyPlacements(int copies, bool inCells)
{
    if (inCells)
        return "@Chart_Begin;\r\nColumn=4;40;40;40;40;Switch=4;\r\n" + Repeat("0;{@Grap=f.dxf;};{@Grap=f.dxf;};{@Grap=f.dxf;};{@Grap=f.dxf;};\r\n", copies / 4) +
               "@Chart_End;\r\n@Font;Text=after\r\n";
    return Repeat("@Grap=f.dxf;Width=34\r\n", copies) + "@Font;Text=after\r\n";
}

// `n` figures that are not there (their folder is full of other files).
inline std::string MissingFigures(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "@Grap=missing" + std::to_string(i) + ".dxf;Width=4\r\n";
    return s + "@Font;Text=after\r\n";
}

// A table under a header taller than a page (200 header rows above 1,000 rows).
inline std::string TallHeader()
{
    std::string s = "@Chart_Begin;Header=200;\r\nColumn=2;30;30;Switch=4;\r\n";
    for (int i = 0; i < 1200; ++i)
        s += "0;" + std::string(i < 200 ? "h" : "r") + std::to_string(i) + ";x;\r\n";
    return s + "@Chart_End;\r\n@Font;Text=after\r\n";
}

// A cell of 2,000 line breaks, and a chain of spans each two rows tall, taller than a page.
inline std::string TallCells()
{
    std::string s = "@Chart_Begin;\r\nColumn=2;30;30;Switch=4;\r\n0;top;" + Repeat("line@n", 2000) + "end;\r\n0;a;b;\r\n0;c;d;\r\n@Chart_End;\r\n";
    s += "@Chart_Begin;\r\nColumn=2;30;30;Switch=4;\r\n0;s0@1/2;t0;\r\n";
    for (int r = 1; r < 300; ++r)
        s += r % 2 ? "0;;t" + std::to_string(r) + "@1/2;\r\n" : "0;s" + std::to_string(r) + "@1/2;;\r\n";
    return s + "0;;;\r\n@Chart_End;\r\n@Font;Text=after\r\n";
}

// Fifteen headings of a megabyte each.
inline std::string LongHeadings() { return Repeat("@Title;Section=1;Text=" + std::string((1u << 20) - 64, 'H') + "\r\n", 15); }

// An equation line of 2,000 half-width characters, a column of width -1e6 and a figure of a
// flat line with its mark ("f.dxf" as CutShort, say).
inline std::string SmallerFaults()
{
    return "@equation_Begin;\r\n" + std::string(2000, 'x') + "\r\n@equation_End;\r\n"
           "@Chart_Begin;\r\nColumn=2;-1e6;30;Switch=4;\r\n0;a;b;\r\n@Chart_End;\r\n"
           "@Grap=f.dxf;Width=30\r\n@Font;Text=after\r\n";
}

// ---- figures ----

inline std::string Dxf(const std::string& entities, const std::string& blocks = {})
{
    std::string s;
    if (!blocks.empty())
        s += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    return s + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// An LWPOLYLINE of `vertices` vertices, each with a bulge (999,999: 26.8 MB).
inline std::string Lwpolyline(std::size_t vertices, bool bulges)
{
    std::string s = "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(vertices) + "\n70\n0\n";
    s.reserve(vertices * 28);
    for (std::size_t i = 0; i < vertices; ++i) {
        s += "10\n" + std::to_string(i % 1000) + "\n20\n" + std::to_string(i / 1000) + "\n";
        if (bulges)
            s += "42\n1\n";
    }
    return s;
}

inline std::string BulgedPolyline() { return Dxf(Lwpolyline(999999, true)); }

// A polyline through points scattered over the whole drawing: each of its lines crosses the
// figure, which a rasterizer filling the outline of the whole path takes seconds per thousand.
inline std::string ScatteredPolyline(int points)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0, 1000);
    std::string s = "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(points) + "\n70\n0\n";
    for (int i = 0; i < points; ++i)
        s += "10\n" + std::to_string(at(random)) + "\n20\n" + std::to_string(at(random)) + "\n";
    return Dxf(s);
}

// `n` entities, each made by `entity` at its place along rows of a thousand.
inline std::string AlongRows(std::size_t n, const std::function<std::string(const std::string& x, const std::string& y)>& entity)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += entity(std::to_string(i % 1000), std::to_string(i / 1000));
    return Dxf(s);
}

// `n` LINEs of half a unit each (780,000: 31 MB, under the file limit).
inline std::string PlainLines(std::size_t n)
{
    return AlongRows(n, [](const std::string& x, const std::string& y) {
        return "0\nLINE\n10\n" + x + "\n20\n" + y + "\n11\n" + x + ".5\n21\n" + y + "\n";
    });
}

// `n` LWPOLYLINEs of two vertices each.
inline std::string TwoPointPolylines(std::size_t n)
{
    return AlongRows(n, [](const std::string& x, const std::string& y) {
        return "0\nLWPOLYLINE\n90\n2\n70\n0\n10\n" + x + "\n20\n" + y + "\n10\n" + x + ".5\n20\n" + y + "\n";
    });
}

inline std::string Block(const std::string& name, const std::string& body)
{
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n30\n0\n" + body + "0\nENDBLK\n8\n0\n";
}

inline std::string Insert(const std::string& name, int x = 0)
{
    return "0\nINSERT\n8\n0\n2\n" + name + "\n10\n" + std::to_string(x) + "\n20\n0\n30\n0\n";
}

// A block of one 100,000-vertex polyline, inserted ten times by a block inserted ten times by a
// block inserted ten times: 1,000 copies from 1.7 MB.
inline std::string NestedInserts()
{
    std::string b = Insert("A"), c = Insert("B"), top;
    for (int i = 1; i < 10; ++i)
        b += Insert("A", i), c += Insert("B", i);
    for (int i = 0; i < 10; ++i)
        top += Insert("C", i);
    return Dxf(top, Block("A", Lwpolyline(100000, false)) + Block("B", b) + Block("C", c));
}

// Blocks nested `levels` deep, each a line and an insert of the next.
inline std::string DeepBlocks(int levels)
{
    const std::string line = "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n";
    std::string blocks;
    for (int i = 0; i < levels; ++i)
        blocks += Block("L" + std::to_string(i), line + (i + 1 < levels ? Insert("L" + std::to_string(i + 1), 1) : ""));
    return Dxf(Insert("L0"), blocks);
}

// A TEXT as other programs write a left-aligned one: no alignment point (codes 11 and 21).
inline std::string PlainText()
{
    return Dxf("0\nTEXT\n8\n0\n10\n20\n20\n30\n30\n0\n40\n5\n1\nABC\n"
               "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n");
}

inline const std::string kLine = "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n";

inline std::string Text(const std::string& text)
{
    return "0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n5\n1\n" + text + "\n";
}

// Lines longer than dxflib's reader holds (1,023 bytes), each a figure: a long TEXT, a long
// comment, a figure without line breaks past its head, and one whose last 4 KB are zeros as a
// power cut leaves them.
inline std::string Lines(int n)
{
    std::string e;
    for (int x = 0; x < n; ++x)
        e += "0\nLINE\n8\n0\n10\n" + std::to_string(x) + "\n20\n0\n30\n0\n11\n" + std::to_string(x) + "\n21\n10\n31\n0\n";
    return e;
}

inline std::vector<std::string> LongLines()
{
    std::string powerCut = Dxf(Lines(200));
    powerCut.replace(powerCut.size() - 4096, 4096, 4096, '\0');
    return {Dxf(Text(std::string(1023, 'A')) + kLine), "999\n" + std::string(5000, 'c') + "\n" + Dxf(kLine + Text("ABC")),
            "0\nSECTION\n2\nENTITIES\n" + Repeat("0 LINE 8 0 10 0 20 0 11 5 21 5 ", 2000), powerCut};
}

// 20,000 entities (LWPOLYLINE, SPLINE, LEADER) each announcing a million points and giving one
// (1.6 MB): the reader would make room for each count.
inline std::string AnnouncedCounts()
{
    const std::string kinds[] = {"0\nLWPOLYLINE\n8\n0\n90\n1000000\n10\n1\n20\n1\n",
                                 "0\nSPLINE\n8\n0\n71\n3\n72\n1000000\n73\n1000000\n74\n1000000\n10\n1\n20\n1\n",
                                 "0\nLEADER\n8\n0\n76\n1000000\n10\n1\n20\n1\n"};
    std::string e;
    for (int i = 0; i < 20000; ++i)
        e += kinds[i % 3];
    return Dxf(e + kLine);
}

// A TEXT of 1,000 characters in a block inserted 400,000 times, three levels deep (5 KB).
inline std::string LongTextInserts()
{
    std::string b1, b2, top;
    for (int i = 0; i < 20; ++i)
        b1 += Insert("T", i), b2 += Insert("B1", i);
    for (int i = 0; i < 1000; ++i)
        top += Insert("B2", i % 50);
    return Dxf(top, Block("T", Text(std::string(1000, 'W'))) + Block("B1", b1) + Block("B2", b2));
}

// Entities beside a line that the viewer draws or names, and MTEXT in chunks as CAD programs
// write a text of over 250 characters.
inline std::string OtherEntities()
{
    return Dxf(kLine + "0\nELLIPSE\n8\n0\n10\n50\n20\n50\n30\n0\n11\n20\n21\n0\n31\n0\n40\n0.5\n41\n0\n42\n6.283185307\n"
               "0\nXLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
               "0\nRAY\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
               "0\nSPLINE\n8\n0\n71\n3\n72\n0\n73\n2\n74\n0\n10\n0\n20\n0\n10\n5\n20\n5\n"
               "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n91\n0\n"
               "0\nLEADER\n8\n0\n76\n2\n10\n0\n20\n0\n10\n30\n20\n40\n"
               "0\nMTEXT\n8\n0\n10\n0\n20\n80\n30\n0\n40\n2.5\n71\n1\n3\n" + std::string(250, 'a') + "\n3\n" +
               std::string(250, 'b') + "\n1\nccc\n");
}

// A figure cut short at half (no EOF): its left half.
inline std::string CutShort()
{
    const std::string whole = Dxf(Lines(100));
    return whole.substr(0, whole.size() / 2);
}

// A HATCH of many edges, as other CAD programs fill an area.
inline std::string Hatch(int edges)
{
    std::string e = "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n71\n0\n91\n1\n92\n1\n93\n" + std::to_string(edges) + "\n";
    for (int i = 0; i < edges; ++i)
        e += "72\n1\n10\n" + std::to_string(i) + "\n20\n0\n11\n" + std::to_string(i + 1) + "\n21\n0\n";
    return Dxf(e + "97\n0\n75\n0\n76\n1\n98\n0\n" + kLine);
}

// A block of a ten-line polyline inserted `inserts` times along a row.
inline std::string ManyInserts(int inserts)
{
    std::string polyline = "0\nLWPOLYLINE\n8\n0\n90\n11\n70\n0\n";
    for (int i = 0; i <= 10; ++i)
        polyline += "10\n" + std::to_string(i) + "\n20\n" + std::to_string(i % 2) + "\n";
    std::string top;
    top.reserve(static_cast<std::size_t>(inserts) * 40);
    for (int i = 0; i < inserts; ++i)
        top += Insert("P", i % 1000);
    return Dxf(top, Block("P", polyline));
}

// A block of one line inserted as an array of `rows` × `columns` copies 20 apart across and 15 up,
// as CAD programs write it in R12 and in R2000 (with handles and subclass markers).
inline std::string ArrayInsert(int columns, int rows, bool r2000)
{
    const std::string head = r2000 ? "0\nINSERT\n5\n31\n330\n17\n100\nAcDbEntity\n8\n0\n100\nAcDbMInsertBlock\n" : "0\nINSERT\n5\n31\n8\n0\n";
    return Dxf(head + "2\nB\n10\n0\n20\n0\n30\n0\n70\n" + std::to_string(columns) + "\n71\n" + std::to_string(rows) +
                   "\n44\n20\n45\n15\n",
               Block("B", "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n5\n31\n0\n"));
}

// An MTEXT of `chars` characters in chunks of 250 (code 3), the last of them with code 1: its
// last character is 'Z'.
inline std::string LongMText(std::size_t chars)
{
    std::string e = "0\nMTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n2.5\n71\n1\n";
    e.reserve(chars + chars / 250 * 3 + 64);
    std::size_t left = chars;
    for (; left > 250; left -= 250)
        e += "3\n" + std::string(250, 'a') + "\n";
    return Dxf(e + "1\n" + std::string(left > 0 ? left - 1 : 0, 'a') + "Z\n" + kLine);
}

// A circle of radius NaN, one of radius inf and a polyline of NaN bulges beside a line.
inline std::string NoNumbers()
{
    return Dxf("0\nCIRCLE\n8\n0\n10\n50\n20\n50\n30\n0\n40\nnan\n"
               "0\nCIRCLE\n8\n0\n10\n50\n20\n50\n30\n0\n40\ninf\n"
               "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n0\n10\n0\n20\n0\n42\nNaN\n10\n30\n20\n0\n42\nnan\n10\n30\n20\n30\n" +
               kLine);
}

// A line of the model and two of a paper-space layout among the entities, as CAD programs write
// them: one marked by group 67, one only owned by the layout's block record.
inline std::string PaperSpace()
{
    const std::string paperLine = "0\nLINE\n5\n35\n330\n1B\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n500\n21\n500\n31\n0\n";
    return "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n5\n9\n70\n2\n"
           "0\nBLOCK_RECORD\n5\n17\n330\n9\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Model_Space\n"
           "0\nBLOCK_RECORD\n5\n1B\n330\n9\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Paper_Space\n"
           "0\nENDTAB\n0\nENDSEC\n" +
           Dxf(kLine + paperLine + "0\nLINE\n5\n36\n67\n1\n8\n0\n10\n0\n20\n0\n30\n0\n11\n-500\n21\n-500\n31\n0\n");
}

// A line whose layer lost its value: the groups after it are out of step, values read as codes
// and codes as entity names.
inline std::string OutOfStep()
{
    return Dxf(kLine + "0\nLINE\n8\n10\n0\n20\n0\n11\n10\n21\n10\n" + kLine);
}

// A header naming the file's version and code page, as CAD programs write it.
inline std::string Header(const std::string& version, const std::string& codepage)
{
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + version + "\n9\n$DWGCODEPAGE\n3\n" + codepage + "\n0\nENDSEC\n";
}

// Blocks named あ, 表 (its second byte a backslash), half-width ｱ and ブロック1 in CP932, each a line
// of 10 inserted 20 apart, and an insert of a block the file does not define.
inline std::string JapaneseBlocks()
{
    const std::string names[] = {"\x82\xA0", "\x95\x5C", "\xB1", "\x83\x75\x83\x8D\x83\x62\x83\x4E\x31"};
    const std::string line = "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n";
    std::string blocks, inserts;
    for (int i = 0; i < 4; ++i) {
        blocks += Block(names[i], line);
        inserts += Insert(names[i], 20 * i);
    }
    return Header("AC1015", "ANSI_932") + Dxf(inserts + Insert("NOBLOCK", 200), blocks);
}

// An MTEXT of three paragraphs, and one of the common format codes: a stacked fraction, a
// character by its code, a font, a colour, an alignment, a non-breaking blank, escaped braces.
inline std::string MTextCodes()
{
    auto mtext = [](int y, const std::string& text) {
        return "0\nMTEXT\n8\n0\n10\n0\n20\n" + std::to_string(y) + "\n30\n0\n40\n5\n71\n1\n1\n" + text + "\n";
    };
    return Dxf(mtext(100, "one\\Ptwo\\Pthree") +
               mtext(40, "\\S1^2; \\U+65E5 {\\fArial|b1;bold} {\\C1;red}\\A1; a\\~b \\{x\\} \\Q") + kLine);
}

// A file of R2007 (UTF-8 whatever its code page says) with a Japanese TEXT and MTEXT.
inline std::string Utf8Texts()
{
    return Header("AC1021", "ANSI_932") +
           Dxf(Text("日本語テキスト") + "0\nMTEXT\n8\n0\n10\n0\n20\n30\n30\n0\n40\n5\n71\n1\n1\n複数行の\\P文字列\n" + kLine);
}

// Entities given in a coordinate system mirrored by an extrusion of -Z, as CAD programs mirror
// them: at OCS x -50 their world x is +50. An arc, a circle, a bulged polyline of each kind, a
// text and an insert; then a circle and a text tilted out of the plane.
inline std::string Mirrored()
{
    const std::string down = "210\n0\n220\n0\n230\n-1\n";
    const std::string tilted = "210\n0\n220\n1\n230\n0\n";
    return Dxf("0\nARC\n8\n0\n10\n-50\n20\n50\n30\n0\n40\n10\n50\n0\n51\n90\n" + down +
                   "0\nCIRCLE\n8\n0\n10\n-20\n20\n20\n30\n0\n40\n5\n" + down +
                   "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n" + down + "10\n-70\n20\n10\n42\n1\n10\n-90\n20\n10\n" +
                   "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n" + down + "0\nVERTEX\n8\n0\n10\n-10\n20\n80\n0\nVERTEX\n8\n0\n10\n-30\n20\n80\n0\nSEQEND\n8\n0\n" +
                   "0\nTEXT\n8\n0\n10\n-60\n20\n70\n30\n0\n40\n5\n1\nMIRROR\n" + down +
                   "0\nINSERT\n8\n0\n2\nB\n10\n-80\n20\n40\n30\n0\n" + down +
                   "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n5\n" + tilted +
                   "0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n5\n1\nTILT\n" + tilted + kLine,
               Block("B", "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n5\n31\n0\n"));
}

// A file of R2000 in another code page (windows-1252): 0xB0 is the degree sign.
inline std::string CodePage1252() { return Header("AC1015", "ANSI_1252") + Dxf(Text("90\xB0") + kLine); }

// A TEXT holding bytes that are no CP932 character: a lead byte before a blank, 0xFF, 0xFE.
inline std::string NoCp932() { return Dxf(Text("AB\x82 CD\xFF\xFE" "EF") + kLine); }

// Figures that are drawn otherwise than a file says unless read with care, each with a line
// beside what it tests, by name: a NUL byte amid the entities, texts of no height, a SOLID in an
// arrowhead block nothing inserts, negative radii, array counts that are negative or no number, a
// block named "", windows-1252 bytes that are no character, an entity name cut short.
inline std::vector<std::pair<std::string, std::string>> MisreadFigures()
{
    const std::string line2 = "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n200\n21\n10\n31\n0\n";
    auto text = [](const std::string& height) {
        return "0\nTEXT\n8\n0\n10\n1000\n20\n1000\n30\n0\n40\n" + height + "\n1\nABC\n";
    };
    auto minsert = [](const std::string& columns) {
        return "0\nINSERT\n8\n0\n2\nB\n10\n50\n20\n0\n30\n0\n70\n" + columns + "\n71\n2\n44\n30\n45\n30\n";
    };
    // Three vertices under a count that says otherwise, or none: the second down to y -40, the last
    // out to (200, 60).
    auto lwpolyline = [](const std::string& count) {
        return "0\nLWPOLYLINE\n8\n0\n" + (count.empty() ? std::string() : "90\n" + count + "\n") +
               "70\n0\n10\n0\n20\n0\n10\n100\n20\n-40\n10\n200\n20\n60\n";
    };
    auto ellipse = [](const std::string& ratio) {
        return "0\nELLIPSE\n8\n0\n10\n50\n20\n25\n30\n0\n11\n20\n21\n0\n31\n0\n40\n" + ratio +
               "\n41\n0\n42\n6.283185307179586\n";
    };
    const std::string solid = "0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n1\n23\n1\n";
    const std::string block = Block("B", "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n");
    std::string nul = Dxf(kLine + line2);
    nul.insert(nul.find("LINE") + 2, 1, '\0');
    return {
        {"nul", nul},
        {"text height 0", Dxf(text("0") + kLine)},
        {"text height -5", Dxf(text("-5") + kLine)},
        {"text height 1e-300", Dxf(text("1e-300") + kLine)},
        {"only a text of height 0", Dxf(text("0"))},
        {"mtext height 0", Dxf("0\nMTEXT\n8\n0\n10\n1000\n20\n1000\n30\n0\n40\n0\n71\n1\n1\nABC\n" + kLine)},
        {"arrowhead block", Dxf(kLine, Block("_ClosedFilled", solid))},
        {"solid in an inserted block", Dxf(kLine + Insert("ARROW"), Block("ARROW", solid))},
        {"circle radius -5", Dxf("0\nCIRCLE\n8\n0\n10\n50\n20\n50\n30\n0\n40\n-5\n" + kLine)},
        {"arc radius -10", Dxf("0\nARC\n8\n0\n10\n50\n20\n50\n30\n0\n40\n-10\n50\n0\n51\n90\n" + kLine)},
        {"minsert -32768", Dxf(minsert("-32768") + kLine, block)},
        {"minsert x", Dxf(minsert("x") + kLine, block)},
        {"block named nothing", Dxf(Insert("", 100), Block("", "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n"))},
        {"windows-1252 undefined", Header("AC1015", "ANSI_1252") + Dxf(Text("A\x81" "B\x8D") + kLine)},
        {"cut entity name", Dxf("0\nCIRC\n8\n0\n10\n50\n20\n50\n30\n0\n40\n5\n" + kLine)},
        {"lwpolyline count -5", Dxf(lwpolyline("-5") + kLine)},
        {"lwpolyline count 0", Dxf(lwpolyline("0") + kLine)},
        {"lwpolyline count 1", Dxf(lwpolyline("1") + kLine)},
        {"lwpolyline without count", Dxf(lwpolyline("") + kLine)},
        {"insert scale 0", Dxf(kLine + "0\nINSERT\n8\n0\n2\nB\n10\n50\n20\n0\n30\n0\n41\n0\n42\n1\n", block)},
        {"minsert 0 x 0", Dxf(kLine + "0\nINSERT\n8\n0\n2\nB\n10\n50\n20\n0\n30\n0\n70\n0\n71\n0\n44\n30\n45\n30\n", block)},
        {"ellipse ratio 0", Dxf(ellipse("0") + kLine)},
        {"ellipse ratio -0.5", Dxf(ellipse("-0.5") + kLine)},
    };
}

// A flat figure of many points: a line 1000 wide and 1 high, and 120 texts of 990 characters a
// hundred-thousandth high, some 1.9 million points to draw (a page draws two such).
inline std::string FlatFigureOfManyPoints()
{
    const std::string text = "0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n0.00001\n1\n" + std::string(990, 'x') + "\n";
    return Dxf("0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1000\n21\n1\n31\n0\n" + Repeat(text, 120));
}

// A report made of hostile pieces: its document ("doc.out"), the files beside it (one content may
// stand under several names), a count of other files filling its folder, and the marks (UTF-8) its
// pages must show; `folders` are folders beside it. `figureMegabytes`, when not 0, is what the viewer's figures may hold together
// (less than it allows of itself): the limit shows with figures a fraction of the size that reach
// it by default, read in a fraction of the time.
struct Report {
    std::string name;
    std::string doc;
    std::vector<std::pair<std::string, std::shared_ptr<const std::string>>> files;
    int fillers = 0;
    std::vector<std::string> marks;
    int figureMegabytes = 0;
    std::vector<std::string> folders = {}; // folders beside the document, by name
};

// Sixteen figures d0.dxf to d15.dxf in a document, the second of them far larger than the
// others: past what the figures may hold (6 MB) once the first is read, it is read slower than
// the small ones after it, which once took the room in its place. In the document's order the
// first is drawn and the rest are left out, whichever is read first.
inline std::pair<std::string, std::function<Report()>> MixedFigures()
{
    const std::string name = "16 figures taking their places in the document's order";
    return {name, [name] {
                Report r{name, "", {}, 0, {}, 6};
                const auto small = std::make_shared<const std::string>(Dxf(Lwpolyline(50000, false)));
                const auto large = std::make_shared<const std::string>(Dxf(Lwpolyline(400000, false)));
                for (int i = 0; i < 16; ++i) {
                    const std::string file = "d" + std::to_string(i) + ".dxf";
                    r.doc += "@Grap=" + file + ";Width=20\r\n";
                    r.files.emplace_back(file, i == 1 ? large : small);
                    if (i > 0)
                        r.marks.push_back("図が多すぎます（ここでは省きます）: " + file);
                }
                return r;
            }};
}

// Each report by its name, built only when asked for: together they hold some 160 MB, and a
// test of one of them needs that one alone.
using ReportMaker = std::pair<std::string, std::function<Report()>>;

inline std::vector<ReportMaker> ReportMakers()
{
    auto around = [](const std::string& name) {
        return "@Title;Section=1;Text=" + name + "\r\n@Font;Text=before\r\n@Grap=f.dxf;Width=30\r\n@Font;Text=after\r\n";
    };
    auto longLine = [](std::size_t i) { return LongLines()[i]; };
    using Files = decltype(Report::files);
    auto report = [](std::string name, std::function<std::string()> doc, std::function<Files()> files, int fillers,
                     std::vector<std::string> marks) {
        return ReportMaker{name, [=] { return Report{name, doc(), files(), fillers, marks}; }};
    };
    auto figure = [](std::function<std::string()> f) {
        return [=] { return Files{{"f.dxf", std::make_shared<const std::string>(f())}}; };
    };
    auto none = [] { return Files{}; };
    std::vector<ReportMaker> r = {
        report("TEXT of 1,023 characters", [=] { return around("text"); }, figure([=] { return longLine(0); }), 0, {"図の長すぎる行の後を省きます"}),
        report("no line breaks", [=] { return around("no breaks"); }, figure([=] { return longLine(2); }), 0, {"図の長すぎる行の後を省きます"}),
        report("last 4 KB zeros", [=] { return around("zeros"); }, figure([=] { return longLine(3); }), 0, {"図のファイルが途中で切れています"}),
        report("announced counts", [=] { return around("counts"); }, figure(AnnouncedCounts), 0, {"図の SPLINE は描きません"}),
        report("long text inserted", [=] { return around("inserts"); }, figure(LongTextInserts), 0, {"図の要素が多すぎます"}),
        report("heavy figure in cells", [] { return ManyPlacements(1000, true); }, figure(BulgedPolyline), 0, {"図が多すぎます（ここでは省きます）"}),
        report("heavy figure 200 times", [] { return ManyPlacements(200, false); }, figure(BulgedPolyline), 0, {"図が多すぎます（ここでは省きます）"}),
        report("missing figures", [] { return MissingFigures(20000); }, none, 5000, {"図のファイルがありません: missing19"}),
        report("tall header", TallHeader, none, 0, {"表の見出しが頁の半分より高いため", "r1199"}),
        report("tall cells", TallCells, none, 0, {"表の行が頁より高いため", "表の結合した行が頁より高いため", "t299"}),
        report("long headings", LongHeadings, none, 0, {"HHHH"}),
        report("other entities", [=] { return around("entities"); }, figure(OtherEntities), 0, {"図の HATCH, RAY, SPLINE, XLINE は描きません"}),
        report("cut short", [=] { return around("cut"); }, figure(CutShort), 0, {"図のファイルが途中で切れています"}),
        report("array inserts", [=] { return around("array"); }, figure([] { return ArrayInsert(32767, 32767, true); }), 0,
               {"図の要素が多すぎます（一部を省きます）"}),
        report("MTEXT of 100,000 characters", [=] { return around("mtext"); }, figure([] { return LongMText(100000); }), 0,
               {"図の文字列が長すぎます（後を省きます）"}),
        report("numbers that are none", [=] { return around("nan"); }, figure(NoNumbers), 0,
               {"図の CIRCLE, LWPOLYLINE は数値が読めないため描きません"}),
        report("paper space", [=] { return around("paper"); }, figure(PaperSpace), 0, {"図のペーパー空間の要素は描きません"}),
        report("groups out of step", [=] { return around("step"); }, figure(OutOfStep), 0,
               {"図のファイルが壊れています（読めない部分を省きます）"}),
        report("cell text of 10,000 characters in 20 mm",
               [] { return "@Chart_Begin;\r\nColumn=2;20;30;Switch=4;\r\n0;" + std::string(10000, 'x') + ";b;\r\n@Chart_End;\r\n@Font;Text=after\r\n"; },
               none, 0, {"表の文字が列の幅の四倍より長いため", "after"}),
        report("font size of a million points", [] { return std::string("@Font;FontSize=1000000;Text=big\r\n@Font;Text=after\r\n"); }, none, 0,
               {"数値が範囲外です: FontSize=1000000", "big", "after"}),
        report("smaller faults", SmallerFaults,
               figure([] { return std::string("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n0\nENDSEC\n"); }), 0,
               {"縮めて頁に収めます", "列の幅が負です", "図のファイルが途中で切れています"}),
    };
    // Sixteen (or `copies`) copies of one figure read side by side, named prefix0.dxf to prefix15.dxf.
    auto sideBySide = [](std::string name, std::string prefix, std::function<std::string()> figure,
                         std::vector<std::string> marks, int figureMegabytes, int copies = 16) {
        return ReportMaker{name, [=] {
                               Report r{name, "", {}, 0, marks, figureMegabytes};
                               const auto content = std::make_shared<const std::string>(figure());
                               for (int i = 0; i < copies; ++i) {
                                   const std::string file = prefix + std::to_string(i) + ".dxf";
                                   r.doc += "@Grap=" + file + ";Width=20\r\n";
                                   r.files.emplace_back(file, content);
                               }
                               return r;
                           }};
    };
    // A folder where the document names a figure.
    r.emplace_back("folder named as a figure", [] {
        return Report{"folder named as a figure", "@Grap=d.dxf;Width=30\r\n@Font;Text=after\r\n", {}, 0,
                      {"図のファイルが通常のファイルではありません: d.dxf", "after"}, 0, {"d.dxf"}};
    });
    // Folders where the document names an include and a table's file.
    r.emplace_back("folders named as an include and a table's file", [] {
        return Report{"folders named as an include and a table's file",
                      "@ADD d.out\r\n@Chart_Begin;CSV=d.csv;\r\nColumn=2;30;30;Switch=4;\r\n0;;;\r\n@Chart_End;\r\n@Font;Text=after\r\n",
                      {},
                      0,
                      {"取り込むファイルが通常のファイルではありません", "表のファイルが通常のファイルではありません: d.csv", "after"},
                      0,
                      {"d.out", "d.csv"}};
    });
    // Read side by side, each reads as it does alone (eight at a time under 1 GB, half of them
    // once ran out of memory).
    std::vector<std::string> hatchMarks;
    for (int i = 0; i < 16; ++i)
        hatchMarks.push_back("図の HATCH は描きません: h" + std::to_string(i) + ".dxf");
    r.push_back(sideBySide("16 HATCH figures", "h", [] { return Hatch(200000); }, hatchMarks, 0));
    // Lines of a megabyte each, squeezed onto the page: they draw what the page can show.
    const std::string megabyte((1u << 20) - 64, 'x');
    r.push_back(report("15 equation lines of 1 MB",
                       [=] { return Repeat("@equation_Begin;\r\n" + megabyte + "\r\n@equation_End;\r\n", 15) + "@Font;Text=after\r\n"; },
                       none, 0, {"縮めて頁に収めます", "after"}));
    r.push_back(report("15 table cells of 1 MB",
                       [=] {
                           return "@Chart_Begin;\r\nColumn=2;30;30;Switch=4;\r\n" + Repeat("0;" + megabyte + ";b;\r\n", 15) +
                                  "@Chart_End;\r\n@Font;Text=after\r\n";
                       },
                       none, 0, {"after"}));
    // Reading that once kept the window from showing for a minute: tables of many rows (the
    // document's lines run out first), and includes that are not there.
    r.push_back(report("40 tables of 50,000 rows",
                       [] { return Repeat("@Chart_Begin;\r\nColumn=2;30;30;Switch=4;\r\n" + Repeat("0;a;b;\r\n", 50000) + "@Chart_End;\r\n", 40); },
                       none, 0, {"表が大きすぎます", "文書が長すぎます"}));
    r.push_back(report("200,000 missing includes",
                       [] {
                           std::string s;
                           for (int i = 0; i < 200000; ++i)
                               s += "@ADD missing" + std::to_string(i) + ".out\r\n";
                           return s;
                       },
                       none, 0, {"取り込むファイルがありません", "頁が多すぎます"}));
    // Read side by side, figures of two million points each hold gigabytes together: those past
    // what figures may hold are left out, marked.
    r.push_back(sideBySide("16 bulged polylines", "b", [] { return Dxf(Lwpolyline(60000, true)); },
                           {"図の要素が多すぎます（一部を省きます）", "図が多すぎます（ここでは省きます）"}, 0));
    // A quarter of the sixteen figures of a million scattered points, or of 700,000 inserts, that
    // took 0.9 to 1.6 GB, under a quarter of what figures may hold.
    r.push_back(sideBySide("16 figures of scattered points", "p", [] { return ScatteredPolyline(250000); },
                           {"図が多すぎます（ここでは省きます）"}, 64));
    r.push_back(sideBySide("16 figures of inserts", "i", [] { return ManyInserts(175000); },
                           {"図の要素が多すぎます（一部を省きます）", "図が多すぎます（ここでは省きます）"}, 64));
    // Figures of plain lines and points at what figures may hold by default: each entity costs
    // more once drawn than its points (16 of 500,000 LINEs took 1.07 GB).
    r.push_back(sideBySide("16 figures of 500,000 LINEs", "l", [] { return PlainLines(500000); },
                           {"図が多すぎます（ここでは省きます）"}, 0));
    r.push_back(sideBySide("2 figures of 780,000 LINEs", "m", [] { return PlainLines(780000); }, {}, 0, 2));
    r.push_back(sideBySide("4 figures of 450,000 two-point LWPOLYLINEs", "w", [] { return TwoPointPolylines(450000); }, {}, 0, 4));
    r.push_back(sideBySide("16 figures of a million points", "f", [] { return Dxf(Lwpolyline(1000000, false)); },
                           {"図が多すぎます（ここでは省きます）"}, 0));
    r.push_back(MixedFigures());
    return r;
}

inline std::vector<std::string> ReportNames()
{
    std::vector<std::string> names;
    for (const ReportMaker& m : ReportMakers())
        names.push_back(m.first);
    return names;
}

// The report of that name (an empty one, named "", for a name not among them).
inline Report MakeReport(const std::string& name)
{
    for (const ReportMaker& m : ReportMakers())
        if (m.first == name)
            return m.second();
    return {};
}

// Documents and figures for the fuzz targets' first corpus.
inline std::vector<std::string> Documents()
{
    return {KeyList(), LeadBytes(), Utf8Japanese(), LineBreaks(), LineBreakBlock(), Headings(), InlineFigures(), OffPage()};
}

// The documents above and those of the hostile reports.
inline std::vector<std::string> AllDocuments()
{
    std::vector<std::string> d = Documents();
    for (const ReportMaker& m : ReportMakers())
        d.push_back(m.second().doc);
    return d;
}

inline std::vector<std::string> Figures()
{
    std::vector<std::string> f = {BulgedPolyline(), NestedInserts(), DeepBlocks(1001), PlainText(), AnnouncedCounts(),
                                  LongTextInserts(), OtherEntities(), CutShort(), Hatch(100000), ArrayInsert(3, 2, false),
                                  ArrayInsert(3, 2, true), ArrayInsert(32767, 32767, true), LongMText(100000), NoNumbers(),
                                  PaperSpace(), OutOfStep(), JapaneseBlocks(), MTextCodes(), Utf8Texts(), Mirrored(),
                                  NoCp932(), CodePage1252(), PlainLines(20000), TwoPointPolylines(20000)};
    for (std::string& l : LongLines())
        f.push_back(std::move(l));
    return f;
}

} // namespace hostile
