/*
 * Paints a preview through a function the owner supplies and repaints it when the input behind it
 * changes. The triggers wired in Follow lead to Redraw, which first lets the owner bring its data
 * up to date and then schedules the paint.
 */
#include "main/dialogs/FigureArea.h"

#include "main/toolkit/controls/CEnterNum.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/ui/CtrlId.h"

#include <QPainter>
#include <QTabWidget>

FigureArea::FigureArea(QWidget* parent, int id) : QWidget(parent)
{
    if (id)
        ui::setCtrlId(this, id);
    // With this attribute Qt does not clear the background, so paintEvent must fill the whole
    // rectangle before the figure is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FigureArea::Follow(CGridStd* grid, CEnterNum* count, QTabWidget* tabs, std::function<void()> before)
{
    beforeRedraw = std::move(before);
    if (grid)
        connect(grid, &CGridStd::leaveCell, this, [this] { Redraw(); });
    if (count)
        connect(count, &QLineEdit::textChanged, this, [this] { Redraw(); });
    if (tabs)
        connect(tabs, &QTabWidget::currentChanged, this, [this] { Redraw(); });
}

void FigureArea::Redraw()
{
    if (beforeRedraw)
        beforeRedraw();
    update();
}

void FigureArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (draw)
        draw(p, rect());
}
