#pragma once
// Integer edit with up/down buttons at its right edge. The buttons (and the Up/Down keys) step
// the value within the edit's range and snap to a bound a step would cross; a typed value outside
// the range moves one step toward it. Typing works as in any numeric edit.
#include "main/toolkit/controls/CEnterNum.h"

#include <QToolButton>
#include <QWidget>

class CEnterSpinBase : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCtrlId = 1029;

    explicit CEnterSpinBase(QWidget* parent = nullptr);

    void SetBuddy(CEnterNum* edit) { buddy = edit; }
    void StepUp();
    void StepDown();

    QToolButton* UpButton() const { return up; }
    QToolButton* DownButton() const { return down; }

    int kind = 1;
    double step = 1.0;

private:
    CEnterNum* buddy = nullptr;
    QToolButton* up;
    QToolButton* down;
};

class CEnterSpin : public CEnterNum {
    Q_OBJECT
public:
    explicit CEnterSpin(QWidget* parent = nullptr);

    void SetUp(int value, const char* format, int min, int max, const QString& label,
               const QString* caption = nullptr, bool deleteClears = false, double step = 1.0);
    bool EnableInput(bool enable) override;

    CEnterSpinBase& Spin() { return *spin; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void PlaceSpin();

    CEnterSpinBase* spin = nullptr;
};
