/*
 * Checks the formula markup from parsing to drawing: finding a braced group, finding the next
 * command, converting twips to pixels, and placing scripts, fractions, roots and brackets. The
 * drawing tests record texts and lines and compare their positions with widths measured in the
 * same font. Malformed markup must still give a defined result.
 */
#include "main/toolkit/controls/CScriptString.h"
#include "platform/ui/RecordingPaintDevice.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using ui::PaintRecord;

TEST(ScriptString, GroupsAndMarkers)
{
    // A balanced group keeps its inner braces. Among the unclosed ones, {a{b}c ends at its only
    // closing brace, {a{b stops before the second opening one, and {abc yields an empty group.
    const struct { const char16_t* text; const char16_t* group; } groups[] = {
        {u"{ab}c", u"ab"}, {u"{a{b}c}d", u"a{b}c"}, {u"{a{b", u"a"}, {u"{a{b}c", u"a{b"}, {u"{abc", u""},
    };
    for (const auto& g : groups)
        EXPECT_EQ(CScriptString::GetGroup(QString::fromUtf16(g.text)), QString::fromUtf16(g.group));

    // Positions count characters: the ^ in ×10^4 is at 3, though × takes two bytes in CP932. In
    // the last row each character has 0x5C, the backslash, as its second CP932 byte and must not
    // be taken for a command. Command names are case-sensitive.
    const struct { const char16_t* text; int pos, kind; } markers[] = {
        {u"x^2", 1, CScriptString::Superscript}, {u"ab_c^d", 2, CScriptString::Subscript},
        {u"1+\\FRAC{a}{b}", 2, CScriptString::Frac}, {u"\\ROOT{x}", 0, CScriptString::Root},
        {u"\\ABS{x}", 0, CScriptString::Abs}, {u"k\\BRACE{x}", 1, CScriptString::Brace},
        {u"\\frac{a}{b}", -1, 0}, {u"a\\b", -1, 0},
        {u"×10^4", 3, CScriptString::Superscript}, // multibyte text is no marker
        {u"ソ表能", -1, 0},
    };
    for (const auto& m : markers) {
        // Starts at a value no row expects, so a failed search has to write -1 and 0 itself.
        int pos = 7, kind = 7;
        EXPECT_EQ(CScriptString(QString::fromUtf16(m.text)).FindCommand(&pos, &kind), m.pos >= 0);
        EXPECT_EQ(pos, m.pos) << QString::fromUtf16(m.text).toStdString();
        EXPECT_EQ(kind, m.kind);
    }
}

TEST(ScriptString, TwipsAt96Dpi)
{
    ui::RecordingPaintDevice dev(QSize(200, 100), 96);
    QPainter p(&dev);
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, rounded to the nearest: 20 gives 1.33 and so 1,
    // 25 gives 1.67 and so 2.
    const int cases[][2] = {{10, 1}, {11, 1}, {20, 1}, {25, 2}, {40, 3}, {55, 4}, {85, 6},
                            {110, 7}, {150, 10}, {165, 11}, {220, 15}};
    for (const auto& c : cases)
        EXPECT_EQ(CScriptString::TwipsToLogical(p, c[0]), c[1]) << c[0];
}

class ScriptDraw : public ::testing::Test {
protected:
    ScriptDraw() : painter(&dev)
    {
        QFont f = painter.font();
        f.setPixelSize(20);
        painter.setFont(f);
    }
    // Draws the markup at the given point and returns its measured size, so one call gives both
    // the records and the extent to compare.
    QSize Draw(const QString& markup, int x = 10, int y = 20)
    {
        CScriptString(markup).Draw(painter, x, y);
        return CScriptString(markup).GetExtent(painter);
    }
    int Width(const QString& s, const QFont& f) { return QFontMetrics(f, &dev).horizontalAdvance(s); }
    const PaintRecord& Text(const QString& t)
    {
        const PaintRecord* r = dev.findText(t);
        EXPECT_NE(r, nullptr) << t.toStdString();
        // Stands in for a text that was not found: the expectation above has already failed, and
        // the caller can go on without a null pointer.
        static const PaintRecord none;
        return r ? *r : none;
    }

    // Must stay above the painter, which opens on it in the constructor and has to be destroyed
    // first.
    ui::RecordingPaintDevice dev{QSize(400, 200), 96};
    QPainter painter;
};

TEST_F(ScriptDraw, ScriptsTakeOneCharacterOrAGroup)
{
    Draw(QStringLiteral("a^bc"));
    EXPECT_EQ(dev.texts(), QStringList({"a", "b", "c"}));
    // Scripts are half the size of the 20 pixel text. Without braces only b is raised, and c is
    // back at full size.
    EXPECT_EQ(Text("b").font.pixelSize(), 10);
    EXPECT_EQ(Text("b").font.weight(), painter.font().weight());
    QImage image(10, 10, QImage::Format_RGB32); // a memory device gets the heavier script
    QPainter imagePainter(&image);
    EXPECT_EQ(CScriptString::CreateScriptFont(imagePainter).weight(), QFont::DemiBold);
    EXPECT_EQ(Text("c").font.pixelSize(), 20);

    dev.clear();
    Draw(QStringLiteral("H_2O"));
    // A copy, because it is still needed after the device is cleared.
    const QFont script = Text("2").font;
    EXPECT_EQ(Text("O").p1().x(), Text("2").p1().x() + Width("2", script));

    dev.clear();
    const QSize ext = Draw(QStringLiteral("x_1^2"));
    EXPECT_EQ(Text("2").p1().x(), Text("1").p1().x()); // stacked
    // Both scripts start at the same x, yet the extent adds up their two widths, so it is larger
    // than what is drawn.
    EXPECT_EQ(ext.width(), Width("x", painter.font()) + Width("1", script) + Width("2", script));
}

TEST_F(ScriptDraw, FractionBarAndRemainderFollowTheTwipDistances)
{
    const QSize ext = Draw(QStringLiteral("\\FRAC{ab}{c}d"), 10, 20);
    // The width of the numerator, the wider part. From the start at x = 10 the bar runs from 4
    // pixels in to M + 11, and the remainder follows at M + 15.
    const int M = Width("ab", painter.font());
    const auto lines = dev.recordsOf(PaintRecord::Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].p1().x(), 10 + 4);
    EXPECT_EQ(lines[0].p2().x(), 10 + M + 11);
    EXPECT_EQ(Text("d").p1().x(), 10 + M + 15);
    EXPECT_EQ(ext.width(), M + 15 + Width("d", painter.font()));
    // The bar lies 10 twips (1 px) below the numerator's box, the denominator as far below it.
    EXPECT_EQ(Text("ab").rect.top() + Text("ab").rect.height() + 1, lines[0].p1().y());
    EXPECT_EQ(Text("c").rect.top(), lines[0].p1().y() + 1);
}

TEST_F(ScriptDraw, RootAndBrackets)
{
    // The group rule for unclosed braces applies here too: {a{b gives a as the group, and the text
    // after the second brace is drawn as the remainder.
    Draw(QStringLiteral("\\ROOT{a{b"));
    EXPECT_EQ(dev.texts(), QStringList({"a", "b"})); // unclosed: radicand a, remainder b
    EXPECT_EQ(dev.recordsOf(PaintRecord::Kind::Polyline).size(), 1u);
    EXPECT_EQ(dev.recordsOf(PaintRecord::Kind::Line).size(), 1u);

    dev.clear();
    Draw(QStringLiteral("\\PAREN{x}^2"));
    EXPECT_EQ(dev.texts(), QStringList({"(", "x", ")", "2"}));
    EXPECT_EQ(Text("2").rect.top(), Text("(").rect.top()); // the exponent at the bracket's top

    dev.clear();
    Draw(QStringLiteral("\\frac{a}{b}"));
    // A lower-case name is no command, so the whole markup appears as one plain text, braces
    // included.
    EXPECT_EQ(dev.texts(), QStringList({"\\frac{a}{b}"}));

    dev.clear();
    Draw(QStringLiteral("a^")); // malformed: nothing is read past the end
    EXPECT_EQ(dev.texts(), QStringList({"a"}));
}

} // namespace
