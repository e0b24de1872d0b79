/*
 * Checks the report writer line by line: what each call puts into the document, which settings it
 * falls back to, and how the file reaches the disk. Lines collect in a bounded buffer, go in
 * batches to a temporary file beside the report, and that file takes the report's name when the
 * writer closes without a failure. The fixture has already opened the writer, so a test that needs
 * other open settings closes it first. Most tests compare the finished bytes after closing; the
 * later ones force failures and look at the messages and at what is left in the folder.
 */
#include "WriterFixture.h"

#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using C = clsConstZVOut;

TEST_F(WriterTest, ContentsBlockOfTheDriverAndOfWriteContents)
{
    const std::vector<std::string>& six = kContentsBlock;
    for (const auto& l : six)
        zv.SetRowData(l);
    zv.CreateFont(clsZVOut::FONT_GOTHIC, 12);
    // Without arguments the block takes the font set by CreateFont and leaves out every field that
    // has no value. The next call passes all of them, and 2.125 is printed as 2.13.
    zv.WriteContents();
    zv.WriteContents(clsZVOut::FONT_MINCHO, 10.5, 1, 2.125, true, 6, 1, 3, 0);
    std::vector<std::string> expected = six;
    for (const char* key : {"@Contents_Begin;FontName=ＭＳ ゴシック;FontSize=12.0;",
                            "@Contents_Begin;FontName=ＭＳ 明朝;FontSize=10.5;Scale=1.0;LeftMargin=2.13;"
                            "Underline=1;ExternalLeading=6;Paging=1;Line=3;PageNum=0;"}) {
        expected.push_back(key);
        expected.push_back("@Head=目次;");
        expected.push_back("@Contents_End;");
    }
    EXPECT_EQ(Written(), Doc(expected));
}

TEST_F(WriterTest, TextLinesHeadingsAndPlainLines)
{
    BodyFont();
    // The margin comes from the heading level in the last argument, three columns a level, and the
    // leading of 9 replaces the 6 of the body font.
    zv.TextWriteEx("即時沈下量Ｓ@_{ｉ}は", {}, {}, {}, {}, 9, {}, 1);
    zv.TextWriteEx("a;b=c", 2.5);                 // half to even: 2
    zv.TextWriteEx("x", 1, {}, {}, {}, {}, {}, 2); // 3 x 2 + 1
    // An omitted leading would fall back to the body font's 6, while an explicitly empty one drops
    // the field from the line.
    zv.TextWriteEx("u", {}, {}, 12.345, false, ReportArg::Empty(), 0.8);
    // Empty text writes no line, and the same goes for an empty title below; blank lines come from
    // LineSpaces.
    zv.TextWriteEx("");
    zv.TextWriteTitle("側方変位量の計算", 3, {}, clsZVOut::FONT_GOTHIC, {}, {}, 9);
    // A title's margin is used as given, 2.0 here, with no indent added for its level. An
    // underline of -1 counts as on and is written as 1.
    zv.TextWriteTitle("計算条件", 1, 2, {}, 11, -1, {}, {}, C::ALIGN_H_CENTER);
    zv.TextWriteTitle("", 2);
    zv.TextWrite("plain", 2);
    zv.TextWrite("top");
    zv.LineSpaces(2);
    zv.LineSpaces(0);
    EXPECT_EQ(Written(),
              Doc({"@Font;FontName=ＭＳ 明朝;FontSize=10.0;ExternalLeading=9;LeftMargin=3;Text=即時沈下量Ｓ@_{ｉ}は",
                   "@Font;FontName=ＭＳ 明朝;FontSize=10.0;ExternalLeading=6;LeftMargin=2;Text=a;b=c",
                   "@Font;FontName=ＭＳ 明朝;FontSize=10.0;ExternalLeading=6;LeftMargin=7;Text=x",
                   "@Font;FontName=ＭＳ 明朝;FontSize=12.35;Scale=0.8;Underline=0;Text=u",
                   "@Title;FontName=ＭＳ ゴシック;FontSize=10.0;ExternalLeading=9;Section=3;Text=側方変位量の計算;",
                   "@Title;FontName=ＭＳ 明朝;FontSize=11.0;ExternalLeading=6;LeftMargin=2.0;Underline=1;"
                   "Align=center;Section=1;Text=計算条件;",
                   "      plain", "top", "", ""}));
}

TEST_F(WriterTest, HeadingCountersFollowTheLevels)
{
    zv.TextWriteTitle("c", 1);
    for (int i = 0; i < 3; ++i)
        zv.TextWriteTitle("k", 2);
    zv.TextWriteTitle("p", 3);
    zv.TextWriteTitle("p", 3);
    EXPECT_EQ(zv.CurChapterNum(), 1);
    EXPECT_EQ(zv.CurClauseNum(), 3);
    EXPECT_EQ(zv.CurParagraphNum(), 2);
    // A new chapter restarts the clause and paragraph counts, so the next clause is numbered from
    // 1 again.
    zv.TextWriteTitle("c", 1);
    EXPECT_EQ(zv.CurChapterNum(), 2);
    EXPECT_EQ(zv.CurClauseNum(), 0);
    EXPECT_EQ(zv.CurParagraphNum(), 0);
    // Level 4 moves the current position but has no counter of its own, so the chapter stays at 2.
    zv.TextWriteTitle("x", 4);
    EXPECT_EQ(zv.CurSectPos(), 4);
    EXPECT_EQ(zv.CurChapterNum(), 2);
    EXPECT_EQ(zv.RetSection(2), "      ");
    EXPECT_EQ(zv.RetSectionNum(2), 6);
    // Without a level there is no indent, even though the current position is 4.
    EXPECT_EQ(zv.RetSection(), "");
    EXPECT_EQ(zv.BlankNum(), 3);
}

TEST_F(WriterTest, FigureLinesInBothForms)
{
    // With no top, left or height the figure follows the text flow, with the default left margin
    // of 6.
    zv.WriteGrap("elogp.dxf", {}, {}, {}, {}, 21);
    zv.WriteGrap("side.dxf", 10, 0, {}, 240, 160);
    // A signed text is a relative position and keeps its plus sign in the line, where a plain
    // number such as 240 becomes 240.0.
    zv.WriteGrap("rel.dxf", "+5", {}, {}, "+29", 2.125, C::ALIGN_H_RIGHT, C::ALIGN_V_BOTTOM, C::POS_NEXT);
    zv.CreateGrap("g.dxf", {}, {}, 3);
    // With no arguments the line is built from the settings stored by CreateGrap, including its
    // default width of 100.
    zv.WriteGrap();
    zv.WriteGrap({}, 10); // positioned without height: refused
    EXPECT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().text, "Heightは必ず設定してください。");
    EXPECT_EQ(rec.Last().caption, "");
    EXPECT_EQ(Written(), Doc({"@Grap=elogp.dxf;LeftMargin=6;Width=21.0;Align=left;Valign=top;NextPos=0",
                              "@Grap=side.dxf;Top=10.0;Left=0.0;Height=240.0;Width=160.0;Align=left;Valign=top;NextPos=0",
                              "@Grap=rel.dxf;Top=+5.0;Height=+29.0;Width=2.13;Align=right;Valign=bottom;NextPos=1",
                              "@Grap=g.dxf;LeftMargin=3;Width=100.0;Align=left;Valign=top;NextPos=0"}));
}

TEST_F(WriterTest, EquationBlocksAreAlwaysClosed)
{
    zv.CreateEqua(clsZVOut::FONT_MINCHO, 10, {}, 6);
    zv.WriteEqua("Ｓ_{ix}＝@sum{ｉ＝1;ｎ}{Ｓ_{i}}", {}, 9, {}, 9, {}, 1);
    // The begin and end lines are written even without rows, so the block is never left open.
    zv.WriteEqua(); // no stored rows
    zv.CreateEquaData("a＝1");
    // One blank plus three for level 1 give the four blanks in front of this row.
    zv.CreateEquaData("b＝2", 1, 1);
    zv.WriteEqua({}, {}, {}, 2, {}, 1.5);
    zv.WriteEqua("x", {}, {}, "wide"); // margin that is no number: nothing at all
    EXPECT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().caption, "Kd4out");
    EXPECT_EQ(rec.Last().icon, msg::Icon::Error);
    EXPECT_EQ(Written(), Doc({"@equation_Begin;FontName=ＭＳ 明朝;FontSize=9;LeftMargin=3;ExternalLeading=9;",
                              "Ｓ_{ix}＝@sum{ｉ＝1;ｎ}{Ｓ_{i}}", "@equation_End;",
                              "@equation_Begin;FontName=ＭＳ 明朝;FontSize=10;LeftMargin=0;ExternalLeading=6;",
                              "@equation_End;",
                              "@equation_Begin;FontName=ＭＳ 明朝;FontSize=10;LeftMargin=2;ExternalLeading=6;Scale=1.5;",
                              "a＝1", "    b＝2", "@equation_End;"}));
}

TEST_F(WriterTest, TextBlocksPagesAndIncludes)
{
    // The call both returns the line and writes it to the document.
    EXPECT_EQ(zv.Text_Begin(clsZVOut::FONT_MINCHO, 10, {}, 2, 1, 6, 1, C::ALIGN_H_CENTER),
              "@Text_Begin;FontName=ＭＳ 明朝;FontSize=10;LeftMargin=2;Underline=1;ExternalLeading=6;"
              "Align=center;Paging=1;");
    zv.TextWrite("本文");
    EXPECT_EQ(zv.Text_End(), "@Text_End;");
    // With the last argument true the line is only returned, so neither this one nor the end line
    // below appears in the document. An underline of 0 is a given value and is still printed.
    EXPECT_EQ(zv.Text_Begin({}, {}, {}, {}, "0", {}, {}, {}, {}, true), "@Text_Begin;Underline=0;");
    EXPECT_EQ(zv.Text_End(true), "@Text_End;");
    EXPECT_TRUE(zv.NewPage());
    zv.SPage();
    // Both arguments count from 0: paper 0 is A4 and 1 is A3, while orientation 0 is written as 1
    // and 1 as 2.
    zv.SPage(0, 1);
    zv.SPage(1, 0);
    zv.FileAdd("b.out", "sub/");
    zv.FileAdd("c.out");
    EXPECT_EQ(Written(), Doc({"@Text_Begin;FontName=ＭＳ 明朝;FontSize=10;LeftMargin=2;Underline=1;"
                              "ExternalLeading=6;Align=center;Paging=1;",
                              "本文", "@Text_End;", "@f;", "@Page;", "@Page;Paper=A4;Orientation=2;",
                              "@Page;Paper=A3;Orientation=1;", "@ADD sub/b.out", "@ADD c.out"}));
}

// The document being written: it takes the report's name only when complete.
std::string InProgress(const std::filesystem::path& folder)
{
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // The temporary file carries the report's name with a leading dot and an ending of its
        // own, so the finished report can't be mistaken for it.
        if (name.starts_with(".Kd4Tmp.out.") && name.ends_with(".tmp"))
            return testsupport::ReadFileText(e.path()).value_or("?");
    }
    return "<none>";
}

TEST_F(WriterTest, BufferIsWrittenInBatchesOfItsCapacity)
{
    zv.ZVOut_Close();
    ASSERT_TRUE(zv.ZVOut_Open(path, false, 3));
    for (const char* l : {"1", "2", "3"})
        zv.SetRowData(l);
    // Three lines just fill the buffer; the temporary file exists but is still empty.
    EXPECT_EQ(InProgress(dir.Path()), "");
    zv.SetRowData("4"); // the fourth line first writes the three before it
    EXPECT_EQ(InProgress(dir.Path()), "1\r\n2\r\n3\r\n");
    EXPECT_EQ(zv.BufferedLines(), 1u);
    zv.ZVOut_Close();
    ASSERT_TRUE(zv.ZVOut_Open(path, false, 0)); // 0 keeps the capacity
    for (const char* l : {"a", "b", "c", "d"})
        zv.SetRowData(l);
    EXPECT_EQ(InProgress(dir.Path()), "a\r\nb\r\nc\r\n");
    // Asking for the file number first writes out what is buffered, which is why the fourth line
    // is in the file right after it.
    EXPECT_EQ(zv.FileNum(), 1);
    EXPECT_EQ(InProgress(dir.Path()), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(Written(), "a\r\nb\r\nc\r\nd\r\n");
}

TEST_F(WriterTest, DefaultCapacityIs300Lines)
{
    for (int i = 1; i <= 301; ++i)
        zv.SetRowData(i);
    EXPECT_EQ(zv.BufferedLines(), 1u);
    const std::string doc = Written();
    EXPECT_EQ(doc.substr(0, 6), "1\r\n2\r\n");
    EXPECT_EQ(doc.substr(doc.size() - 10), "300\r\n301\r\n");
}

TEST_F(WriterTest, ClosedWriterWritesNothingAndKeepsItsBufferBounded)
{
    // Closing a writer that is already closed still succeeds, as long as no write had failed.
    EXPECT_TRUE(zv.ZVOut_Close());
    EXPECT_TRUE(zv.ZVOut_Close());
    EXPECT_FALSE(zv.NewPage());
    EXPECT_FALSE(zv.TextWrite("x"));
    zv.TextWriteEx("x");
    zv.TextWriteTitle("x", 1);
    zv.FileAdd("x");
    zv.WriteContents();
    EXPECT_EQ(zv.BufferedLines(), 0u);
    // A heading that was not written must not advance the numbering.
    EXPECT_EQ(zv.CurChapterNum(), 0);
    // SetRowData still accepts lines when closed, but the buffer stops at its capacity of 300 and
    // no message is shown.
    for (int i = 0; i < 400; ++i)
        zv.SetRowData("line");
    EXPECT_EQ(zv.BufferedLines(), 300u);
    EXPECT_EQ(rec.Count(), 0u);
}

TEST_F(WriterTest, ADocumentThatCannotBeCreatedFailsVisibly)
{
    zv.ZVOut_Close();
    EXPECT_FALSE(zv.ZVOut_Open(dir.File("missing") / "Kd4Tmp.out"));
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().caption, "Kd4out");
    EXPECT_EQ(rec.Last().icon, msg::Icon::Error);
    EXPECT_FALSE(zv.IsOpen());
    EXPECT_FALSE(zv.ZVOut_Open(path)); // still holds the failed name
    EXPECT_EQ(rec.Last().text, "初期化に失敗しました");
    EXPECT_EQ(rec.Last().caption, "Zelvaファイル作成");
    // Closing releases the failed name; without it the next open would be refused as well.
    zv.ZVOut_Close();
    // The second argument asks for a contents block at once. No font has been set, so its first
    // line has no fields.
    EXPECT_TRUE(zv.ZVOut_Open(path, true));
    EXPECT_EQ(Written(), Doc({"@Contents_Begin;", "@Head=目次;", "@Contents_End;"}));
}

TEST_F(WriterTest, AFailedWriteIsReportedAndClosesTheDocument)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    zv.ZVOut_Close();
    // The device accepts the open but fails writes with a full disk. A capacity of 1 makes the
    // failure appear at the second line instead of at the close.
    ASSERT_TRUE(zv.ZVOut_Open("/dev/full", false, 1));
    zv.TextWrite("a");
    zv.TextWrite("b"); // writes "a": the device is full
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().caption, "Kd4out");
    EXPECT_EQ(rec.Last().icon, msg::Icon::Error);
    EXPECT_FALSE(zv.IsOpen());
    EXPECT_FALSE(zv.TextWrite("c"));
    // The close repeats the failure to its caller, but the user has already had the one message.
    EXPECT_FALSE(zv.ZVOut_Close());
    EXPECT_EQ(rec.Count(), 1u);
}

// A report into `file` that a file size limit fails part-way, as a full disk would: true when it
// opened and its close failed.
bool WritesPartWay(clsZVOut& zv, const std::filesystem::path& file)
{
    struct rlimit before {};
    if (::getrlimit(RLIMIT_FSIZE, &before) != 0)
        return false;
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error the writer can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered, since a lowered hard limit could not be raised again without
    // privilege. Each line takes 26 bytes, so the third one crosses the 64.
    small.rlim_cur = 64;
    bool opened = false, closed = true;
    if (::setrlimit(RLIMIT_FSIZE, &small) == 0) {
        opened = zv.ZVOut_Open(file, false, 1);
        for (int i = 0; i < 20; ++i)
            zv.TextWrite("a line of the new report");
        // The close happens while the limit still holds, so its last write is under it too.
        closed = zv.ZVOut_Close();
        ::setrlimit(RLIMIT_FSIZE, &before);
    }
    // The signal is handled normally again only after the limit is back, or a write in between
    // could end the test program.
    std::signal(SIGXFSZ, oldHandler);
    return opened && !closed;
}

TEST_F(WriterTest, TheDocumentIsReplacedOnlyWhenComplete)
{
    zv.ZVOut_Close();
    ASSERT_TRUE(testsupport::WriteFile(path, "old report"));
    ::chmod(path.c_str(), 0640);
    EXPECT_TRUE(WritesPartWay(zv, path));
    ASSERT_GE(rec.Count(), 1u);
    EXPECT_NE(rec.Last().text.find(path.string() + "\nファイルが大きすぎます。"), std::string::npos) << rec.Last().text;
    EXPECT_EQ(testsupport::ReadFileText(path), "old report");
    // The failed attempt leaves no temporary file behind.
    EXPECT_EQ(testsupport::ListFiles(dir.Path()), std::vector<std::string>{"Kd4Tmp.out"});

    rec.Clear();
    ASSERT_TRUE(zv.ZVOut_Open(path));
    zv.TextWrite("new");
    EXPECT_EQ(Written(), Doc({"new"}));
    EXPECT_EQ(rec.Count(), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The new document takes over the permissions of the one it replaces, not those of a freshly
    // created file.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(testsupport::ListFiles(dir.Path()), std::vector<std::string>{"Kd4Tmp.out"});
}

TEST_F(WriterTest, ADocumentNamedThroughALinkReplacesItsTargetOnlyWhenComplete)
{
    zv.ZVOut_Close();
    const std::filesystem::path target = dir.File("report.out"), link = dir.File("link.out");
    ASSERT_TRUE(testsupport::WriteFile(target, "old report"));
    // The link is relative, so its target must be resolved from the link's own folder.
    ASSERT_EQ(::symlink("report.out", link.c_str()), 0);
    EXPECT_TRUE(WritesPartWay(zv, link));
    EXPECT_EQ(testsupport::ReadFileText(target), "old report");

    ASSERT_TRUE(zv.ZVOut_Open(link));
    zv.TextWrite("new");
    EXPECT_TRUE(zv.ZVOut_Close());
    EXPECT_EQ(testsupport::ReadFileText(target), Doc({"new"}));
    // Moving the finished file onto the link's name would have replaced the link with a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // Kd4Tmp.out is the empty document that the fixture opened and this test closed at its start.
    EXPECT_EQ(testsupport::ListFiles(dir.Path()), (std::vector<std::string>{"Kd4Tmp.out", "link.out", "report.out"}));
}

TEST_F(WriterTest, CharactersOutsideCp932AreReplacedVisibly)
{
    zv.SetRowData("a\xF0\x9F\x98\x80z"); // U+1F600
    // The four UTF-8 bytes are one character and become one question mark; the rest of the line is
    // kept.
    EXPECT_EQ(Written(), "a?z\r\n");
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().icon, msg::Icon::Error);
}

TEST_F(WriterTest, SettingsObjectsStartFromTheirDefaults)
{
    zv.CreateGrap("a.dxf", 1, 2, 3, 4, 5, 2, 2, 1);
    zv.CreateGrap("b.dxf"); // the previous values do not carry over
    EXPECT_EQ(zv.Grap().Top.ToNumber(), -9999);
    EXPECT_EQ(zv.Grap().Leftmargin.ToNumber(), 6);
    EXPECT_EQ(zv.Grap().Width.ToNumber(), 100);
    zv.CreateFont("f", 9);
    zv.CreateFont({}, 8);
    EXPECT_TRUE(zv.Font().Name.IsEmpty());
    zv.CreateEquaData("row");
    // Rows are counted from 1 and RowNum is the next free index, so one stored row gives 2 and a
    // new equation starts again at 1.
    EXPECT_EQ(zv.Equa().RowNum(), 2);
    EXPECT_EQ(zv.Equa().RowData(1).Text(), "row");
    EXPECT_TRUE(zv.Equa().RowData(5).IsAbsent());
    zv.CreateEqua();
    EXPECT_EQ(zv.Equa().RowNum(), 1);
}

} // namespace
