#pragma once
// Radio button whose caption is a formula in CScriptString markup (its text()); the formula is
// drawn in blue while the button is checked. The button is at least as high as the formula + 2,
// its click area spans the formula, and Enter moves on as Tab.
#include "main/toolkit/controls/CScriptString.h"
#include "main/toolkit/controls/CStatusHelp.h"

#include <QRadioButton>

class CFormulaRadioButton : public QRadioButton, public CStatusHelp {
    Q_OBJECT
public:
    explicit CFormulaRadioButton(const QString& formula = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the formula is drawn, in the button's coordinates.
    QRect FormulaRect() const;
    // The colour the formula is drawn in now.
    QColor FormulaColor() const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool hitButton(const QPoint& pos) const override;

private:
    struct Metrics {
        int w = 0;  // formula width
        int fh = 0; // formula height
        int m = 0;  // width of "M"
    };
    Metrics Measure() const;
    QFont FormulaFont() const;

    bool fitted = false;
};
