/*
 * Makes Enter move the focus on from buttons and closed drop-down lists by catching the key press
 * in event(), before the Qt base class sees it.
 */
#include "main/toolkit/controls/CEnterButton.h"

#include "platform/ui/CtrlId.h"
#include "platform/ui/DialogKeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>

CEnterButton::CEnterButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

bool CEnterButton::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int id = ui::ctrlIdOf(this);
        // The id tests come first because enterAsTab acts on the key as soon as it is called; OK
        // and Cancel must get Enter themselves.
        if (id != ui::IDOK && id != ui::IDCANCEL && ui::enterAsTab(this, static_cast<QKeyEvent*>(e)))
            return true;
    }
    return QPushButton::event(e);
}

CEnterComboList::CEnterComboList(QWidget* parent) : QComboBox(parent) {}

bool CEnterComboList::event(QEvent* e)
{
    // With the list open the keys go to the list, which closes on the highlighted item.
    if (e->type() == QEvent::KeyPress && !view()->isVisible() &&
        ui::enterAsTab(this, static_cast<QKeyEvent*>(e)))
        return true;
    return QComboBox::event(e);
}
