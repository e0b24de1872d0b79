#pragma once
// The main program's handler of the message service: every msg::Show becomes a QMessageBox over
// the active window.
#include "platform/messages/MessageService.h"

#include <QMessageBox>

namespace ui {

// Installs the QMessageBox handler; returns the previous handler.
msg::Handler installMessageBoxHandler();

// The button set and answer mapping used by the handler.
QMessageBox::StandardButtons standardButtons(msg::Buttons buttons);
QMessageBox::StandardButton standardButton(msg::Answer answer);
msg::Answer answerOf(QMessageBox::StandardButton button, msg::Buttons buttons);

} // namespace ui
