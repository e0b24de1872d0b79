/*
 * Checks the painting of captions with raised text, fractions and underlines, and of radio buttons
 * labelled with a formula. The widgets are rendered into a device that records each text and line
 * with its position, font and pen, so the tests compare coordinates instead of pixels. Expected
 * distances are computed from the metrics of the same font.
 */
#include "main/toolkit/controls/CFormulaRadioButton.h"
#include "main/toolkit/controls/CScriptStatic.h"
#include "platform/ui/RecordingPaintDevice.h"
#include "ToolkitTestSupport.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace {

using ui::PaintRecord;

// A size in pixels keeps the expected numbers independent of the screen's resolution.
QFont PixelFont(int px)
{
    QFont f = QApplication::font();
    f.setPixelSize(px);
    return f;
}

// Returns copies in drawing order, for texts that are drawn more than once; they stay valid after
// the device is cleared.
std::vector<PaintRecord> TextsOf(const ui::RecordingPaintDevice& dev, const QString& t)
{
    std::vector<PaintRecord> out;
    for (const PaintRecord& r : dev.recordsOf(PaintRecord::Kind::Text))
        if (r.text == t)
            out.push_back(r);
    return out;
}

TEST(ScriptStatic, RaisedTextAndTheQuarterLineShift)
{
    CScriptStatic caption(QStringLiteral("N/mm^2"));
    caption.setFont(PixelFont(20));
    caption.resize(100, 40);
    ui::RecordingPaintDevice dev(QSize(100, 40));
    caption.render(&dev);
    // Measured on the recording device, so that expected and drawn distances share one resolution.
    const int h = QFontMetrics(PixelFont(20), &dev).height();
    const PaintRecord* unit = dev.findText("N/mm");
    const PaintRecord* power = dev.findText("2");
    ASSERT_TRUE(unit && power);
    EXPECT_EQ(unit->rect.top(), h / 4);   // the caption starts a quarter line lower
    EXPECT_EQ(power->rect.top(), 0);      // raised by a quarter line
    // Nine tenths of the 20 pixels of the normal text.
    EXPECT_EQ(power->font.pixelSize(), 18);
    EXPECT_EQ(power->p1().x(), QFontMetrics(PixelFont(20), &dev).horizontalAdvance("N/mm"));
}

TEST(ScriptStatic, FractionUnderlineAndEmbossing)
{
    // The tilde opens the fraction, the slash parts 1 from 23, and the grave accent closes it, so
    // m is ordinary text again.
    CScriptStatic caption(QStringLiteral("~1/23`m"));
    caption.setFont(PixelFont(20));
    caption.resize(200, 60);
    ui::RecordingPaintDevice dev(QSize(200, 60));
    caption.render(&dev);
    const QFontMetrics fm(PixelFont(20), &dev);
    const int d = fm.height();
    ASSERT_EQ(dev.recordsOf(PaintRecord::Kind::Line).size(), 1u);
    const PaintRecord line = dev.recordsOf(PaintRecord::Kind::Line)[0];
    // The bar is as long as the wider part, here 23, plus one line height.
    EXPECT_EQ(line.p2().x() - line.p1().x(), fm.horizontalAdvance("23") + d);
    EXPECT_EQ(dev.findText("m")->p1().x(), fm.horizontalAdvance("23$$"));
    EXPECT_LT(dev.findText("1")->rect.top(), line.p1().y());
    EXPECT_GT(dev.findText("23")->rect.top(), line.p1().y());

    // The records add up over renderings, so the counts below need an empty device.
    dev.clear();
    // The second & starts a new underlined segment, which gives one underline below ab and one
    // below cd; e follows the grave accent and has none.
    caption.SetText(QStringLiteral("x&ab&cd`e"));
    caption.render(&dev);
    EXPECT_EQ(TextsOf(dev, "_").size(), 2u); // every segment after "&" until the grave accent
    EXPECT_EQ(TextsOf(dev, "_")[1].p1().x(), dev.findText("cd")->p1().x());

    dev.clear();
    caption.setEnabled(false);
    caption.render(&dev);
    const auto twice = TextsOf(dev, "ab");
    ASSERT_EQ(twice.size(), 2u);
    // Disabled text is drawn twice: first in white, one pixel to the right and down, then the text
    // itself over it.
    EXPECT_EQ(twice[0].pen.color(), QColor(Qt::white));
    EXPECT_EQ(twice[0].p1() - twice[1].p1(), QPointF(1, 1));
}

TEST(FormulaRadioButton, BlueWhileCheckedAndGrowsToTheFormula)
{
    QWidget dlg;
    dlg.setFont(PixelFont(16));
    auto* a = new CFormulaRadioButton(QStringLiteral("Ｐ_o＋\\FRAC{1}{2}×ΔＰ"), &dlg);
    auto* b = new CFormulaRadioButton(QStringLiteral("\\ROOT{Ｐ_o×ΔＰ}"), &dlg);
    a->setGeometry(10, 50, 300, 10);
    b->setGeometry(10, 100, 300, 40);
    auto* after = new QLineEdit(&dlg);
    after->setGeometry(10, 150, 100, 20);
    ASSERT_TRUE(tktest::ShowActive(&dlg));
    const int fh = a->sizeHint().height() - 2;
    // The 10 pixels given are too low, so the button grows evenly around its middle. With fh at 30
    // the top would be 50 - 10 - 1 = 39 and the height 32, which keeps the centre at 55.
    EXPECT_EQ(a->geometry(), QRect(10, 50 - (fh - 10) / 2 - 1, 300, fh + 2));
    // 40 pixels are enough for this formula, so the height stays.
    EXPECT_EQ(b->height(), 40);

    QTest::mouseClick(a, Qt::LeftButton, {}, a->FormulaRect().center()); // on the formula itself
    ASSERT_TRUE(a->isChecked());
    ui::RecordingPaintDevice dev(a->size());
    a->render(&dev);
    ASSERT_NE(dev.findText(QStringLiteral("Ｐ")), nullptr);
    EXPECT_EQ(dev.findText(QStringLiteral("Ｐ"))->pen.color(), QColor(0, 0, 255));
    EXPECT_EQ(dev.findText(QStringLiteral("Ｐ"))->p1().x(), a->FormulaRect().left());

    a->setFocus();
    tktest::Key(Qt::Key_Return); // on to the next group: the unchecked radio is no tab stop
    EXPECT_EQ(tktest::Focus(), after);
    // Checking b unchecks a, since both belong to one exclusive group, and a loses its blue.
    b->setChecked(true);
    EXPECT_NE(a->FormulaColor(), QColor(0, 0, 255));
}

} // namespace
