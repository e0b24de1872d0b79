/*
 * Draws a radio button whose caption is formula markup, leaving only the indicator to the style.
 * Measure supplies the formula's size and the width of an "M" to the size hint, the formula
 * rectangle and the growth on first show, so these agree on where the formula goes and how much
 * room it needs.
 */
#include "main/toolkit/controls/CFormulaRadioButton.h"

#include "platform/ui/DialogKeys.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPicture>
#include <QStyleOptionButton>
#include <QStylePainter>

CFormulaRadioButton::CFormulaRadioButton(const QString& formula, QWidget* parent)
    : QRadioButton(formula, parent)
{
}

QFont CFormulaRadioButton::FormulaFont() const
{
    // The parent's font is used, so a font set on the button itself does not change the formula
    // while it has a parent.
    return parentWidget() ? parentWidget()->font() : font();
}

CFormulaRadioButton::Metrics CFormulaRadioButton::Measure() const
{
    // Measured on a window-like device, so scripts get the weight they are drawn with.
    QPicture scratch;
    QPainter p(&scratch);
    p.setFont(FormulaFont());
    const QSize ext = CScriptString(text()).GetExtent(p);
    return {ext.width(), ext.height(), p.fontMetrics().horizontalAdvance(QStringLiteral("M"))};
}

QRect CFormulaRadioButton::FormulaRect() const
{
    const Metrics mt = Measure();
    // An odd difference leaves the spare pixel in the rectangle: height 25 with formula height 20
    // gives inset 2 and height 21.
    const int inset = (height() - mt.fh) / 2;
    return QRect(3 * mt.m, inset, mt.w, height() - 2 * inset);
}

QColor CFormulaRadioButton::FormulaColor() const
{
    // Disabled is tested first, so a checked button that is disabled is not blue.
    if (!isEnabled())
        return palette().color(QPalette::Disabled, QPalette::ButtonText);
    return isChecked() ? QColor(0, 0, 255) : palette().color(QPalette::ButtonText);
}

QSize CFormulaRadioButton::sizeHint() const
{
    const Metrics mt = Measure();
    // The formula starts three "M" widths in, after the indicator; the extra 2 leaves room for the
    // focus frame one pixel outside it.
    return {3 * mt.m + mt.w + 2, std::max(mt.fh + 2, QRadioButton::sizeHint().height())};
}

bool CFormulaRadioButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void CFormulaRadioButton::showEvent(QShowEvent* e)
{
    QRadioButton::showEvent(e);
    // Only the first show adjusts the height; a size set later is kept.
    if (fitted)
        return;
    fitted = true;
    // A button lower than its formula grows around its old centre.
    const int fh = Measure().fh;
    if (height() < fh + 2) {
        const QRect g = geometry();
        // With y 100, height 16 and formula height 20, y becomes 97 and the height 22, so the
        // centre stays at 108.
        setGeometry(g.x(), g.y() - (fh - g.height()) / 2 - 1, g.width(), fh + 2);
    }
}

void CFormulaRadioButton::paintEvent(QPaintEvent*)
{
    QStylePainter sp(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // With the text left in, the style would draw the raw markup; with the focus state left in, it
    // could add its own focus frame to the one drawn below.
    opt.text.clear();
    opt.state &= ~QStyle::State_HasFocus;
    sp.drawControl(QStyle::CE_RadioButton, opt);

    const QRect r = FormulaRect();
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = r.adjusted(-1, -1, 1, 1);
        sp.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
    QPainter& p = sp;
    p.setFont(FormulaFont());
    p.setPen(FormulaColor());
    const int fh = CScriptString(text()).GetExtent(p).height();
    CScriptString(text()).Draw(p, r.left(), r.top() + (r.height() - fh) / 2);
}

bool CFormulaRadioButton::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress && ui::enterAsTab(this, static_cast<QKeyEvent*>(e)))
        return true;
    return QRadioButton::event(e);
}
