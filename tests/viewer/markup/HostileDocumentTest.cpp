// Documents made to hurt the reader: deep markup, huge tables, include storms, numbers out of
// range, side files from elsewhere, files that are no CP932 text. Each ends quickly, marked where
// it stands, with the rest of the document kept.
#include "fuzz/HostileInputs.h"
#include "platform/text/Cp932.h"
#include "tests/support/Bounded.h"
#include "tests/support/FileHelpers.h"
#include "viewer/markup/InlineMarkup.h"
#include "viewer/markup/ReportDocument.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

using markup::BlockKind;
using markup::Inline;

// Every node of a tree, depth first, with its depth.
void Walk(const markup::InlineList& list, int depth, const std::function<void(const Inline&, int)>& f)
{
    // Siblings share a depth and only the lists in args go one deeper. A parent is handed to f
    // before its children, so top-level nodes arrive with the depth the caller passes in.
    for (const Inline& n : list) {
        f(n, depth);
        for (const auto& a : n.args)
            Walk(a, depth + 1, f);
    }
}

std::string Repeat(std::string_view s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Problems come out in block order, and in their order within a block, so a test can compare the
// whole list or its length and thereby also prove that no other block was marked.
std::vector<std::string> AllProblems(const markup::Document& doc)
{
    std::vector<std::string> out;
    for (const auto& b : doc.blocks)
        out.insert(out.end(), b.problems.begin(), b.problems.end());
    return out;
}

// Matches a part of one message, since many messages also carry a key, a file name or a row number
// the test need not spell out.
bool Mentions(const std::vector<std::string>& problems, std::string_view what)
{
    for (const auto& p : problems)
        if (p.find(what) != std::string::npos)
            return true;
    return false;
}

TEST(HostileMarkup, DeepNestingEndsInOneMarkedRunAndShallowMarkupIsKept)
{
    const int n = 20000;
    // Each pair wraps what stands between its halves in one more form. For @frac the closing half
    // brings the second argument along, and for @sum the opening half brings the limits, so that n
    // repeats are well formed and only their depth is at issue.
    const std::pair<std::string, std::string> forms[] = {
        {"^{", "}"}, {"@_{", "}"}, {"@frac{", "}{z}"}, {"@sqrt{", "}"}, {"{@BColor=red;", "}"}, {"@(", "@)"}, {"@sum{a;b}{", "}"}};
    for (const auto& [open, close] : forms) {
        const auto tree = markup::ParseInline("x" + Repeat(open, n) + "y" + Repeat(close, n));
        int bad = 0, deepest = 0;
        Walk(tree, 0, [&](const Inline& node, int depth) {
            bad += node.kind == Inline::Kind::Bad;
            deepest = std::max(deepest, depth);
        });
        // The cut replaces the run from its outermost form on. A parser that kept the levels
        // within the cut and marked only the rest would also give one Bad node, but with a deepest
        // above 0.
        EXPECT_EQ(bad, 1) << open;
        EXPECT_EQ(deepest, 0) << open << ": the outermost form is the mark";
        // The plain "x" before the run stays a node of its own; the run is the second, and its
        // text is the source as written, so nothing of it is lost to the reader.
        ASSERT_EQ(tree.size(), 2u) << open;
        EXPECT_EQ(tree[1].text, Repeat(open, n) + "y" + Repeat(close, n)) << open;
        EXPECT_NE(markup::PlainText(tree).find('y'), std::string::npos) << open << ": the text is kept";
    }
    // Unclosed brackets and groups by the ten thousand read in one pass.
    const auto lone = markup::ParseInline(Repeat("@(", n) + "a" + Repeat("@[", n) + Repeat("}", n));
    // An opener without its partner is read as the bare character, and a stray closing brace
    // stands for itself. Looking ahead for a partner anew from each of the 20,000 openers would
    // make the time grow with the square of n.
    EXPECT_EQ(markup::PlainText(lone), Repeat("(", n) + "a" + Repeat("[", n) + Repeat("}", n));
    const auto unclosed = markup::ParseInline("a" + Repeat("^{", n));
    ASSERT_EQ(unclosed.size(), 2u);
    EXPECT_EQ(unclosed[1].kind, Inline::Kind::Bad);
    // The report's own depth is far below the cut.
    const std::string ours = "@frac{@sum{i=1;n}{Ｓ@_{@sqrt{x^{2}}}}}{@(a@[b@{c@}@]@)}";
    int bad = 0;
    Walk(markup::ParseInline(ours), 0, [&](const Inline& node, int) { bad += node.kind == Inline::Kind::Bad; });
    EXPECT_EQ(bad, 0);
    // Deep, but within the cut: kept as markup.
    const auto twenty = markup::ParseInline(Repeat("^{", 20) + "y" + Repeat("}", 20));
    int depth = 0;
    Walk(twenty, 0, [&](const Inline&, int d) { depth = std::max(depth, d); });
    // Each "^{" puts its content one list deeper: the outermost form is at depth 0, the twentieth
    // at 19 and the "y" inside it at 20.
    EXPECT_EQ(depth, 20);
}

TEST(HostileDocument, TablesBeyondTheirShareOfCellsAreCutOnceMarked)
{
    // The rows write a single field, yet the share counts rows times columns, as the table is laid
    // out: 1000 rows of 1000 columns ask for 1,000,000 cells where 50,000 are allowed, which
    // leaves room for 50 rows at most.
    std::string doc = "@Chart_Begin;\r\nColumn=1000;" + Repeat("1;", 1000) + "Switch=4;\r\n" + Repeat("0;\r\n", 1000) +
                      "@Chart_End;\r\n後の行\r\n";
    const auto d = markup::Parse(markup::DecodeLines(text::Cp932(doc)));
    ASSERT_EQ(d.blocks.size(), 2u);
    const auto& t = d.blocks[0];
    EXPECT_EQ(t.table.columns, 1000);
    EXPECT_LE(static_cast<long>(t.table.rows.size()) * t.table.columns, 50000);
    EXPECT_GT(t.table.rows.size(), 10u) << "the rows within the share are kept";
    EXPECT_TRUE(Mentions(t.problems, "表が大きすぎます"));
    EXPECT_EQ(d.blocks[1].text, "後の行");

    // Many tables share the document's cells, and the mark says it is the document's limit.
    std::string many;
    // Each table has 40 x 1000 = 40,000 cells, within the share of one table, so only the
    // document's limit can cut here; together they ask for 1,600,000.
    for (int i = 0; i < 40; ++i)
        many += "@Chart_Begin;\r\nColumn=1000;" + Repeat("1;", 1000) + "Switch=4;\r\n" + Repeat("0;\r\n", 40) + "@Chart_End;\r\n";
    const auto m = markup::Parse(markup::DecodeLines(many));
    ASSERT_EQ(m.blocks.size(), 40u);
    long cells = 0;
    for (const auto& b : m.blocks)
        cells += static_cast<long>(b.table.rows.size()) * b.table.columns;
    EXPECT_LE(cells, 1500000);
    // 37 tables take 37 x 40,000 = 1,480,000 cells of the 1,500,000. The 20,000 left hold 20 rows
    // of the 38th table, index 37, so the cut starts at its row 21 and the table before it is
    // whole.
    EXPECT_EQ(m.blocks[37].problems.back(), "文書の表のセルが多すぎます: この表の 21 行目から後を省きます");
    EXPECT_FALSE(Mentions(m.blocks[36].problems, "多すぎます"));

    // Ten times the tables of our largest report (409 tables, 102,918 cells, 430 the most in one)
    // are read whole.
    const std::string table = "@Chart_Begin;\r\nColumn=10;" + Repeat("10;", 10) + "Switch=4;\r\n" +
                              Repeat("0;" + Repeat("1.234;", 10) + "\r\n", 25) + "@Chart_End;\r\n";
    // 4100 tables of 25 rows and 10 columns make 1,025,000 cells, below the document's limit. The
    // "0;" that starts each row is not one of its ten cells.
    const auto tenfold = markup::Parse(markup::DecodeLines(Repeat(table, 4100)));
    ASSERT_EQ(tenfold.blocks.size(), 4100u);
    EXPECT_TRUE(AllProblems(tenfold).empty());
    EXPECT_EQ(tenfold.blocks.back().table.rows.size(), 25u);
    // Without a Column line the row itself sets the number of columns, so the limit of 1000 has to
    // hold there as well.
    const auto wide = markup::Parse(markup::DecodeLines("@Chart_Begin;\r\n0;" + Repeat("a;", 1000000) + "\r\n@Chart_End;\r\n"));
    EXPECT_EQ(wide.blocks.at(0).table.columns, 1000);
    EXPECT_TRUE(Mentions(wide.blocks[0].problems, "1 行目のセルが多すぎます"));
}

TEST(HostileDocument, KeyListsOfEveryDirectiveAreReadInOnePass)
{
    testsupport::ExpectBounded([] {
        // The same key over and over: a reader that searched the list again for each of 100,000
        // keys would take some ten billion steps. Repeating a known key is no problem to report,
        // so the Align list must come out unmarked.
        const std::string unknown = Repeat("A=1;", 100000), known = Repeat("Align=l;", 50000);
        const std::string lines[] = {"@Font;" + unknown + "Text=本文", "@Title;" + unknown + "Text=見出し;",
                                     "@Font;" + known + "Text=本文", "@Page;" + unknown, "@Grap=f.dxf;" + unknown,
                                     "@Chart_Begin;" + unknown + "\r\nColumn=1;10;Switch=4;\r\n0;a;\r\n@Chart_End;",
                                     "@equation_Begin;" + unknown + "\r\nx\r\n@equation_End;",
                                     "@Text_Begin;" + unknown + "\r\nx\r\n@Text_End;",
                                     "@Contents_Begin;" + unknown + "\r\n@Section1;" + unknown + "\r\n@Contents_End;"};
        for (const std::string& line : lines) {
            // The directive up to its first semicolon. It labels the failures, where the whole
            // line would print hundreds of thousands of characters, and picks the cases that have
            // a Text to check.
            const std::string head = line.substr(0, line.find(';') + 1);
            const auto d = markup::Parse(markup::DecodeLines(text::Cp932(line + "\r\n後\r\n")));
            // However long its key list and however many lines it spans, a directive gives one
            // block; the second is the line after it.
            ASSERT_EQ(d.blocks.size(), 2u) << head;
            const auto& b = d.blocks[0];
            if (line.find("Align=l") != std::string::npos) {
                EXPECT_TRUE(b.problems.empty()) << head;
            } else {
                // A hundred thousand unknown keys: the first ones and their count.
                EXPECT_LE(b.problems.size(), 20u) << head;
                EXPECT_TRUE(Mentions(b.problems, "不明なキー: A=1")) << head;
                EXPECT_TRUE(Mentions(b.problems, "件の問題があります")) << head;
            }
            // Text stands behind the whole list, so finding it shows that only the messages are
            // capped: the keys themselves are read to the end.
            if (head == "@Font;" || head == "@Title;") {
                EXPECT_TRUE(b.text == "本文" || b.text == "見出し") << head;
            }
            EXPECT_EQ(d.blocks[1].text, "後") << head;
        }
    });
}

TEST(HostileDocument, NumbersOutOfRangeAreRefusedWhereTheyStand)
{
    const auto d = markup::Parse(markup::DecodeLines(text::Cp932(
        "@Grap=a.dxf;LeftMargin=0;Width=nan;Align=left;Valign=top;NextPos=0\r\n"
        "@Title;Section=1e300;Text=見出し;\r\n"
        "@Chart_Begin;Header=-inf;Paging=9e18;Top=+1e7;Caption=x=nan;\r\nColumn=2;1e300;5;Switch=4;\r\n0;a;b;\r\n@Chart_End;\r\n"
        "@Contents_Begin;\r\n@Section1;Line=1e19;\r\n@Contents_End;\r\n"
        "@Font;FontSize=1e400;Text=本文\r\n")));
    ASSERT_EQ(d.blocks.size(), 5u);
    // A refused number is dropped from the keys, so later code sees the key as not given and
    // cannot meet a nan or an infinity there.
    EXPECT_FALSE(d.blocks[0].keys.Has("Width"));
    EXPECT_TRUE(Mentions(d.blocks[0].problems, "数値が範囲外です: Width=nan"));
    EXPECT_EQ(d.blocks[1].level, 1) << "a refused Section is the first level";
    EXPECT_TRUE(Mentions(d.blocks[1].problems, "Section=1e300"));
    const auto& t = d.blocks[2];
    EXPECT_FALSE(t.keys.Has("Header"));
    EXPECT_FALSE(t.keys.Has("Paging"));
    // +1e7 is a finite, well-formed number, refused for its size. The plus sign is not the reason:
    // Left=+5 below reads as 5.
    EXPECT_FALSE(t.keys.Has("Top"));
    EXPECT_EQ(t.keys.Text("Caption"), "x=nan") << "texts are no numbers";
    // The unreadable width keeps its place as 0. Were it left out, the 5 would move to the first
    // column and each later width with it.
    EXPECT_EQ(t.table.widths, (std::vector<double>{0, 5}));
    EXPECT_TRUE(Mentions(t.problems, "列幅が読めません: 1e300"));
    EXPECT_FALSE(d.blocks[3].sections[0].Has("Line"));
    EXPECT_TRUE(Mentions(d.blocks[4].problems, "FontSize=1e400"));
    EXPECT_EQ(d.blocks[4].text, "本文");

    // A value of a number key that is no number takes the default, marked.
    const auto n = markup::Parse(markup::DecodeLines(
        "@Grap=a.dxf;Top=0x10;Left=+5;Height=;Width=12abc;Align=left;Valign=top;NextPos=0\r\n"
        "@Chart_Begin;Top=1,5;Caption=a;b;\r\nColumn=1;10;Switch=4;\r\n0;a;\r\n@Chart_End;\r\n"));
    ASSERT_EQ(n.blocks.size(), 2u);
    EXPECT_FALSE(n.blocks[0].keys.Has("Top"));
    EXPECT_EQ(n.blocks[0].keys.Number("Left"), 5.0);
    // The whole list is compared, so this also shows that Left=+5 and the empty Height raise no
    // message.
    EXPECT_EQ(n.blocks[0].problems, (std::vector<std::string>{"数値ではありません: Top=0x10", "数値ではありません: Width=12abc"}))
        << "an empty value is no value";
    EXPECT_EQ(n.blocks[1].problems, std::vector<std::string>{"数値ではありません: Top=1,5"});
    // The "b" has no equals sign of its own, so it belongs to the caption before it; the last
    // semicolon only ends the value.
    EXPECT_EQ(n.blocks[1].keys.Text("Caption"), "a;b");

    // Whatever a key holds, its int is cut before it is made.
    struct Case {
        const char* value;
        int expected;
    };
    // The arguments of Int below are the default 7 and the range 0 to 10. 3.9 loses its fraction,
    // and finite values outside the range go to its nearer end. 5e9 does not fit a 32-bit int, and
    // converting such a double is undefined in C++, hence the cut comes first. An infinity takes
    // the default, not the end of the range.
    const Case cases[] = {{"3", 3}, {"3.9", 3}, {"-2", 0}, {"5e9", 10}, {"-5e9", 0}, {"nan", 7}, {"inf", 7}, {"x", 7}};
    for (const Case& c : cases) {
        markup::Keys k;
        // The item is put in directly, because Parse would drop values such as nan before Int
        // could meet them.
        k.items.emplace_back("Header", c.value);
        EXPECT_EQ(k.Int("Header", 7, 0, 10), c.expected) << c.value;
    }
}

class SideFiles : public ::testing::Test {
protected:
    // Writes the UTF-8 text as CP932 over the document and loads it. Side files must be in place
    // before the call. When loading fails, the failure is recorded and an empty document returned,
    // so a test has to check the number of blocks before it indexes them.
    markup::Document Load(const std::string& utf8)
    {
        EXPECT_TRUE(testsupport::WriteFile(doc, text::Cp932(utf8)));
        std::string error;
        auto d = markup::Load(doc, &error);
        EXPECT_TRUE(d) << error;
        return d.value_or(markup::Document{});
    }

    testsupport::TempFolder dir;
    testsupport::TempFolder elsewhere;
    // Declared after dir, whose path its initializer uses: members are initialized in the order of
    // their declaration.
    std::filesystem::path doc = dir.File("Kd4Tmp.out");
};

TEST_F(SideFiles, OnlyPlainNamesInTheDocumentsFolderAreRead)
{
    // The files outside really exist and can be read, so a refusal below cannot be mistaken for a
    // missing file.
    ASSERT_TRUE(testsupport::WriteFile(elsewhere.File("secret.out"), "秘密\r\n"));
    ASSERT_TRUE(testsupport::WriteFile(elsewhere.File("secret.csv"), "秘密,秘密\r\n"));
    ASSERT_TRUE(testsupport::WriteFile(dir.File("sub/in.out"), "秘密\r\n"));
    ASSERT_TRUE(testsupport::WriteFile(dir.File("ok.csv"), text::Cp932("値,1\r\n")));
    // The name is plain and lies in the document's folder, but its target does not: checking the
    // name alone would let the content in.
    std::filesystem::create_symlink(elsewhere.File("secret.csv"), dir.File("link.csv"));
    const std::string abs = elsewhere.File("secret.out").string();
    const std::string rel = "../" + elsewhere.Path().filename().string() + "/secret.out";
    const auto d = Load("@ADD " + abs + "\r\n@ADD " + rel + "\r\n@ADD sub/in.out\r\n@ADD ..\\secret.out\r\n@ADD /proc/self/environ\r\n" +
                        "@Chart_Begin;CSV=" + elsewhere.File("secret.csv").string() + ";\r\nColumn=2;1;1;Switch=4;\r\n0;;;\r\n@Chart_End;\r\n" +
                        "@Chart_Begin;CSV=link.csv;\r\nColumn=2;1;1;Switch=4;\r\n0;;;\r\n@Chart_End;\r\n" +
                        "@Chart_Begin;CSV=ok.csv;\r\nColumn=2;1;1;Switch=4;\r\n0;;;\r\n@Chart_End;\r\n最後\r\n");
    // Five refused includes, three tables and the last line; a refused include still leaves one
    // block where it stood.
    ASSERT_EQ(d.blocks.size(), 9u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.blocks[i].kind, BlockKind::Unknown) << i;
        EXPECT_EQ(d.blocks[i].problems, std::vector<std::string>{"取り込むのは文書と同じフォルダーのファイルだけです"}) << i;
    }
    for (int i = 5; i < 7; ++i) {
        // The table keeps the row written in the document. Its empty cell shows that nothing of
        // the outside file came in, while ok.csv below fills the same cell.
        EXPECT_EQ(d.blocks[i].table.rows.at(0).cells.at(0).text, "") << i;
        EXPECT_TRUE(Mentions(d.blocks[i].problems, "表のファイルは文書と同じフォルダーのものだけを読みます")) << i;
    }
    EXPECT_EQ(d.blocks[7].table.rows.at(0).cells.at(0).text, "値");
    EXPECT_EQ(d.blocks[8].text, "最後");
}

// A folder or a FIFO in the document's folder is there, but no file to read: said so, as for figures.
TEST_F(SideFiles, FoldersAndFifosBesideTheDocumentAreRefusedForWhatTheyAre)
{
    std::filesystem::create_directory(dir.File("d.out"));
    std::filesystem::create_directory(dir.File("d.csv"));
    // Opening a FIFO to read waits until someone opens it to write, and here nobody does. The kind
    // of file has to be found out without such an open, or the load would hang.
    ASSERT_EQ(::mkfifo(dir.File("p.out").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.File("p.csv").c_str(), 0600), 0);
    const auto d = Load("@ADD d.out\r\n@ADD p.out\r\n"
                        "@Chart_Begin;CSV=d.csv;\r\nColumn=2;1;1;Switch=4;\r\n0;;;\r\n@Chart_End;\r\n"
                        "@Chart_Begin;CSV=p.csv;\r\nColumn=2;1;1;Switch=4;\r\n0;;;\r\n@Chart_End;\r\n最後\r\n");
    ASSERT_EQ(d.blocks.size(), 5u);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(d.blocks[i].problems, std::vector<std::string>{"取り込むファイルが通常のファイルではありません"}) << i;
    EXPECT_EQ(d.blocks[2].problems, std::vector<std::string>{"表のファイルが通常のファイルではありません: d.csv"});
    EXPECT_EQ(d.blocks[3].problems, std::vector<std::string>{"表のファイルが通常のファイルではありません: p.csv"});
    EXPECT_EQ(d.blocks[4].text, "最後");
}

TEST_F(SideFiles, IncludesHaveADepthAndATotalAndOnlyARealLoopIsCalledOne)
{
    // Nine files of ten includes of the next: a billion includes when taken in full.
    for (int i = 1; i <= 9; ++i)
        ASSERT_TRUE(testsupport::WriteFile(dir.File("p" + std::to_string(i) + ".out"),
                                           "t" + std::to_string(i) + "\r\n" + Repeat("@ADD p" + std::to_string(i + 1) + ".out\r\n", 10)));
    ASSERT_TRUE(testsupport::WriteFile(dir.File("p10.out"), "end\r\n"));
    const auto d = Load("@ADD p1.out\r\n最後\r\n");
    const auto problems = AllProblems(d);
    // Each file is taken ten times by the one before it, so having met a file already is not
    // enough to call a loop; it must be among the files still being read.
    EXPECT_FALSE(Mentions(problems, "循環")) << "no include here comes back to itself";
    EXPECT_TRUE(Mentions(problems, "取り込みが多すぎます"));
    EXPECT_TRUE(Mentions(problems, "取り込みが深すぎます"));
    EXPECT_LT(d.blocks.size(), 5000u);
    // Once the limits are reached only includes are left out; the document's own next line is
    // still read.
    EXPECT_EQ(d.blocks.back().text, "最後");

    ASSERT_TRUE(testsupport::WriteFile(dir.File("a.out"), "@ADD b.out\r\n"));
    // The capitals are deliberate: a.out takes b.out, which asks for A.OUT, and that counts as the
    // same file, so the loop is found on its first return with a single message.
    ASSERT_TRUE(testsupport::WriteFile(dir.File("b.out"), "@ADD A.OUT\r\n"));
    EXPECT_EQ(AllProblems(Load("@ADD a.out\r\n")), std::vector<std::string>{"取り込みが循環しています"});
}

TEST_F(SideFiles, LinesPastTheDocumentsShareAreNotReadAndTheCutIsMarked)
{
    // In full this would be 150,000 + 100,000 + 150,000 lines, about twice what the bound on the
    // blocks below allows.
    ASSERT_TRUE(testsupport::WriteFile(dir.File("more.out"), Repeat("y\r\n", 150000)));
    const auto d = Load("@ADD more.out\r\n" + Repeat("x\r\n", 100000) + "@ADD more.out\r\n");
    ASSERT_FALSE(d.blocks.empty());
    EXPECT_LE(d.blocks.size(), 200002u);
    // The document's own lines come first; its includes share what is left.
    EXPECT_EQ(AllProblems(d), (std::vector<std::string>{"文書が長すぎます: ここから後を省きます",
                                                        "文書が長すぎます: ここから後を省きます"}));
    EXPECT_EQ(d.blocks.back().kind, BlockKind::Unknown);
    // An "x" right before the last mark means that the second include added no "y", and that the
    // first did not crowd out the document's own lines.
    EXPECT_EQ(d.blocks[d.blocks.size() - 2].text, "x");
}

TEST_F(SideFiles, AFileThatIsNoCp932TextIsRefusedWithOneMessage)
{
    // The lengths are given because the text holds zero bytes, at the first of which a string made
    // from a plain literal would end.
    const std::string utf16 = std::string("\xFF\xFE@\0F\0o\0n\0t\0;\0", 14) + std::string("\r\0\n\0", 4);
    std::string binary;
    // 37 is odd, so i * 37 runs through all 256 byte values before it repeats: 4096 bytes hold
    // each value 16 times.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 37) & 0xFF);
    // The same encoding without its leading mark, so that recognizing it cannot rest on those two
    // bytes.
    std::string utf16NoMark;
    for (const char c : std::string_view("@Font;Text=abc\r\n"))
        utf16NoMark += std::string{c, '\0'};
    // Japanese in UTF-8 pairs up as CP932 in part; lone lead bytes by the line.
    const std::string utf8 = hostile::Utf8Japanese();
    const std::string lead = hostile::LeadBytes();
    for (const auto& [name, bytes] : {std::pair{"utf16", utf16}, {"binary", binary}, {"utf16-bare", utf16NoMark},
                                      {"utf-8", utf8}, {"lead bytes", lead}}) {
        ASSERT_TRUE(testsupport::WriteFile(doc, bytes));
        // C++17 does not let a lambda capture a structured binding, so name is copied into a
        // variable of the lambda's own.
        testsupport::ExpectBounded([&, name = name] {
            std::string error;
            EXPECT_FALSE(markup::Load(doc, &error)) << name;
            EXPECT_EQ(error, "CP932 のテキストではないため表示しません: " + doc.string()) << name;
        });
    }
    // A CP932 document with a few damaged lines, one of them megabytes of bytes that do not read,
    // among a hundred thousand lines: shown, each damaged line marked in its block.
    ASSERT_TRUE(testsupport::WriteFile(doc, text::Cp932(Repeat("本文\r\n", 50000)) + std::string(2000000, '\x80') + "\r\n" +
                                                text::Cp932(Repeat("本文\r\n", 50000)) + "\x81\r\n" +
                                                text::Cp932("@Text_Begin;\r\n") + "\xFF\r\n" + text::Cp932("@Text_End;\r\n")));
    testsupport::ExpectBounded([&] {
        std::string error;
        const auto shown = markup::Load(doc, &error);
        ASSERT_TRUE(shown) << error;
        ASSERT_EQ(shown->blocks.size(), 100003u);
        // The mark names the block's line: a line inside a block is named in its own words.
        EXPECT_EQ(shown->blocks[50000].problems,
                  (std::vector<std::string>{"行が長すぎます: 1048575 バイトから後を省きます", "文字が読めません"}));
        EXPECT_EQ(shown->blocks[100001].problems, std::vector<std::string>{"文字が読めません"});
        EXPECT_EQ(shown->blocks[100002].problems, std::vector<std::string>{"100004 行目の文字が読めません"});
        // Two messages for the overlong line and one for each of the other two, so none of the
        // 100,000 good lines is marked.
        EXPECT_EQ(AllProblems(*shown).size(), 4u);
    });
    // Included, it is one marked line; a few stray bytes in real text are no reason to refuse.
    ASSERT_TRUE(testsupport::WriteFile(dir.File("u.out"), utf16));
    const auto d = Load("前\r\n@ADD u.out\r\n後\x01\r\n");
    ASSERT_EQ(d.blocks.size(), 3u);
    EXPECT_EQ(d.blocks[1].problems, std::vector<std::string>{"取り込むファイルが CP932 のテキストではありません"});
    // The control character stays in the text and does not count against the document.
    EXPECT_EQ(d.blocks[2].text, "後\x01");
}

} // namespace
