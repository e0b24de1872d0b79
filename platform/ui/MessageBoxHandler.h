#pragma once
// The main program's handler of the message service: every msg::Show becomes a QMessageBox over
// the active window.
#include "platform/messages/MessageService.h"

#include <QMessageBox>
#include <QString>

#include <memory>

namespace ui {

// Installs the QMessageBox handler; returns the previous handler.
msg::Handler installMessageBoxHandler();

// The button set and answer mapping used by the handler.
QMessageBox::StandardButtons standardButtons(msg::Buttons buttons);
QMessageBox::StandardButton standardButton(msg::Answer answer);
msg::Answer answerOf(QMessageBox::StandardButton button, msg::Buttons buttons);

// The box the handler shows for a message, not yet shown.
std::unique_ptr<QMessageBox> makeMessageBox(const msg::Message& m);

// Japanese text wraps between any two characters, so a paragraph could end on a line of its own
// last one or two (「す。」): its last characters are joined by word joiners (drawn as nothing),
// which keep them on one line. Latin text, which wraps at spaces, is left as it is.
QString keepParagraphEndsTogether(const QString& text);

} // namespace ui
