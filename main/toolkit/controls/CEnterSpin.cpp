/*
 * Steps an integer edit up and down, from two small buttons laid over its right edge or from the
 * Up and Down keys. SetUp fills the edit first, then on its first call creates the buttons and
 * makes the edit their buddy. Both routes end in StepUp or StepDown, which read the edit's stored
 * text and write the result back through SetInt.
 */
#include "main/toolkit/controls/CEnterSpin.h"

#include "main/model/Tolerance.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"

#include <QKeyEvent>
#include <QVBoxLayout>

CEnterSpinBase::CEnterSpinBase(QWidget* parent)
    : QWidget(parent), up(new QToolButton(this)), down(new QToolButton(this))
{
    ui::setCtrlId(this, kCtrlId);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    for (QToolButton* b : {up, down}) {
        b->setArrowType(b == up ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        // The focus stays in the edit while the buttons are clicked, so a step does not count as
        // leaving the field.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        box->addWidget(b);
    }
    connect(up, &QToolButton::clicked, this, &CEnterSpinBase::StepUp);
    connect(down, &QToolButton::clicked, this, &CEnterSpinBase::StepDown);
}

void CEnterSpinBase::StepUp()
{
    if (!buddy)
        return;
    double v = text::ParseInt(buddy->ValueText().toStdString());
    const double max = buddy->IntMax();
    // A step that would reach or cross max lands on it: 7 with step 5 and max 10 gives 10. A value
    // already at or above max is written back as it is.
    if (IsLessTol(v, max))
        v = IsLessTol(v + step, max) ? v + step : max;
    buddy->SetInt(static_cast<int>(v), true);
}

void CEnterSpinBase::StepDown()
{
    if (!buddy)
        return;
    double v = text::ParseInt(buddy->ValueText().toStdString());
    const double min = buddy->IntMin();
    // Only min is tested, so a value above the range still comes down: 12 with max 10 and step 1
    // gives 11.
    if (IsGreaterTol(v, min))
        v = IsGreaterTol(v - step, min) ? v - step : min;
    buddy->SetInt(static_cast<int>(v), true);
}

CEnterSpin::CEnterSpin(QWidget* parent) : CEnterNum(parent) {}

void CEnterSpin::SetUp(int value, const char* format, int min, int max, const QString& label,
                       const QString* caption, bool deleteClears, double step)
{
    SetUpInt(value, format, min, max, label, caption, deleteClears);
    if (!spin) {
        // The buttons sit inside the edit's right edge and the text keeps clear of them.
        spin = new CEnterSpinBase(this);
        spin->SetBuddy(this);
        // EnableInput may have been called before the buttons existed, so they pick up its state
        // here.
        spin->setEnabled(inputEnabled);
        spin->show();
    }
    spin->kind = mode;
    spin->step = step;
    PlaceSpin();
}

void CEnterSpin::PlaceSpin()
{
    if (!spin)
        return;
    // At height 24 the buttons are 16 wide and the text margin is the same 16; below height 18 the
    // width stays at 12.
    const int w = qMax(12, height() * 2 / 3);
    setTextMargins(0, 0, w, 0);
    spin->setGeometry(width() - w - 1, 1, w, height() - 2);
}

bool CEnterSpin::EnableInput(bool enable)
{
    if (spin)
        spin->setEnabled(enable);
    return CEnterNum::EnableInput(enable);
}

void CEnterSpin::keyPressEvent(QKeyEvent* e)
{
    if (spin && inputEnabled && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        // Steps read the shown text, so a value just typed steps from what the user sees.
        GetInt();
        if (e->key() == Qt::Key_Up)
            spin->StepUp();
        else
            spin->StepDown();
        selectAll();
        return;
    }
    CEnterNum::keyPressEvent(e);
}

void CEnterSpin::resizeEvent(QResizeEvent* e)
{
    CEnterNum::resizeEvent(e);
    PlaceSpin();
}
