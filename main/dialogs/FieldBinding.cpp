/*
 * Builds the widgets of numeric fields and finds them again, with the control id as the link
 * between a table entry and its widget. AddRow lays out label, edit and captions; the captions
 * stay empty until SetCaption looks them up by id and writes the unit text. FitWidth takes an
 * edit's width from the field width in its printf format.
 */
#include "main/dialogs/FieldBinding.h"

#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"

#include <QGridLayout>
#include <QLabel>

namespace binding {

CEnterNum* NumEdit(const QWidget* dlg, int id)
{
    return qobject_cast<CEnterNum*>(ui::dlgItem(dlg, id));
}

QLabel* Caption(QWidget* parent, int id)
{
    auto* l = new QLabel(parent);
    if (id)
        ui::setCtrlId(l, id);
    return l;
}

void SetCaption(const QWidget* dlg, int id, const UnitText& text, bool unitSI)
{
    if (!id || !text.IsSet())
        return;
    if (auto* l = qobject_cast<QLabel*>(ui::dlgItem(dlg, id)))
        l->setText(QString::fromUtf8(text.For(unitSI)));
}

CEnterNum* NewNumEdit(QWidget* parent, int id, const char* format)
{
    auto* edit = new CEnterNum(parent);
    ui::setCtrlId(edit, id);
    FitWidth(edit, format);
    return edit;
}

CEnterNum* AddRow(QGridLayout* grid, int row, int col, const QString& label, int id, int powerId, int unitId)
{
    QWidget* parent = grid->parentWidget();
    auto* edit = new CEnterNum(parent);
    ui::setCtrlId(edit, id);
    auto* text = new QLabel(label, parent);
    text->setBuddy(edit);
    grid->addWidget(text, row, col);
    grid->addWidget(edit, row, col + 1);
    // A multiplier left out leaves its column empty; the unit stays in col + 3, so units line up
    // between rows.
    if (powerId)
        grid->addWidget(Caption(parent, powerId), row, col + 2);
    if (unitId)
        grid->addWidget(Caption(parent, unitId), row, col + 3);
    return edit;
}

} // namespace binding

void binding::FitWidth(CEnterNum* edit, const char* format)
{
    const std::string f = format ? format : "";
    const auto percent = f.find('%');
    // The digits after the percent sign are the width: "%6.3lf" gives 6, so seven zeros are
    // measured below. A null format gives 0 and falls back to 8.
    int chars = percent == std::string::npos ? 0 : text::ParseInt(f.substr(percent + 1));
    if (chars <= 0)
        chars = 8;
    const QFontMetrics fm(edit->font());
    const QMargins m = edit->textMargins();
    edit->setFixedWidth(fm.horizontalAdvance(QString(chars + 1, u'0')) + m.left() + m.right() + 12);
    edit->setAlignment(Qt::AlignRight);
}
