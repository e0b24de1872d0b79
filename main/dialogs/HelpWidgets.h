#pragma once
// Plain Qt controls that carry a status help text for the dialog's status line.
#include "main/toolkit/controls/CEnterButton.h"
#include "main/toolkit/controls/CStatusHelp.h"
#include "platform/ui/CtrlId.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

template <class W>
class WithHelp : public W, public CStatusHelp {
public:
    using W::W;
};

using HelpCheckBox = WithHelp<QCheckBox>;
using HelpComboBox = WithHelp<QComboBox>;
using HelpRadioButton = WithHelp<QRadioButton>;
using HelpPushButton = WithHelp<QPushButton>;

// The help of the one button of a dialog that only shows: it saves nothing.
inline constexpr const char* kCloseHelp = " ウィンドウを閉じます。[Enter] [ Space ] key";

// A button of the dialog's body under its control id; having the focus does not make it the
// default button.
inline CEnterButton* NewEnterButton(QWidget* parent, int id, const QString& text, const char* help = nullptr)
{
    auto* b = new CEnterButton(text, parent);
    ui::setCtrlId(b, id);
    b->setAutoDefault(false);
    if (help)
        b->SetHelpText(QString::fromUtf8(help));
    return b;
}
