#pragma once
// Push button and drop-down list that move on with Enter as Tab does (the buttons of the dialogs
// are pressed with Space; only OK and Cancel keep Enter), and carry a status-line help text.
#include "main/toolkit/controls/CStatusHelp.h"

#include <QComboBox>
#include <QPushButton>

class CEnterButton : public QPushButton, public CStatusHelp {
    Q_OBJECT
public:
    explicit CEnterButton(const QString& caption = {}, QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
};

class CEnterComboList : public QComboBox, public CStatusHelp {
    Q_OBJECT
public:
    explicit CEnterComboList(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
};
