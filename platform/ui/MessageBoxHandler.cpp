#include "platform/ui/MessageBoxHandler.h"

#include <QApplication>

namespace ui {

namespace {
QMessageBox::Icon iconOf(msg::Icon icon)
{
    switch (icon) {
    case msg::Icon::Information: return QMessageBox::Information;
    case msg::Icon::Warning: return QMessageBox::Warning;
    case msg::Icon::Error: return QMessageBox::Critical;
    case msg::Icon::Question: return QMessageBox::Question;
    case msg::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

msg::Answer showBox(const msg::Message& m)
{
    const QString caption = m.caption.empty() ? QApplication::applicationDisplayName()
                                              : QString::fromStdString(m.caption);
    QMessageBox box(iconOf(m.icon), caption, QString::fromStdString(m.text),
                    standardButtons(m.buttons), QApplication::activeWindow());
    if (m.cautiousDefault)
        box.setDefaultButton(standardButton(msg::CautiousAnswer(m.buttons)));
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    return answerOf(pressed, m.buttons);
}
} // namespace

QMessageBox::StandardButtons standardButtons(msg::Buttons buttons)
{
    switch (buttons) {
    case msg::Buttons::Ok: return QMessageBox::Ok;
    case msg::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case msg::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case msg::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case msg::Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton standardButton(msg::Answer answer)
{
    switch (answer) {
    case msg::Answer::Ok: return QMessageBox::Ok;
    case msg::Answer::Cancel: return QMessageBox::Cancel;
    case msg::Answer::Yes: return QMessageBox::Yes;
    case msg::Answer::No: return QMessageBox::No;
    case msg::Answer::Retry: return QMessageBox::Retry;
    }
    return QMessageBox::NoButton;
}

msg::Answer answerOf(QMessageBox::StandardButton button, msg::Buttons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return msg::Answer::Ok;
    case QMessageBox::Cancel: return msg::Answer::Cancel;
    case QMessageBox::Yes: return msg::Answer::Yes;
    case QMessageBox::No: return msg::Answer::No;
    case QMessageBox::Retry: return msg::Answer::Retry;
    default: break;
    }
    // Closed by Esc or the frame: the most cautious answer of the set.
    return msg::CautiousAnswer(buttons);
}

msg::Handler installMessageBoxHandler()
{
    return msg::SetHandler(showBox);
}

} // namespace ui
