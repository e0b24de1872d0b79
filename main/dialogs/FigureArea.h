#pragma once
// Placeholder of a preview figure: paints through a function (usually a figure of
// main/toolkit/figures drawn from the working copy) and is redrawn when a grid cell is left, a
// count edit changes or a tab changes.
#include <functional>

#include <QWidget>

class CEnterNum;
class CGridStd;
class QTabWidget;

class FigureArea : public QWidget {
    Q_OBJECT
public:
    using DrawFn = std::function<void(QPainter& p, const QRect& area)>;

    explicit FigureArea(QWidget* parent = nullptr, int id = 0);

    void SetDraw(DrawFn fn) { draw = std::move(fn); }
    // before runs first on every trigger (take the grid into the working copy), then the figure
    // is redrawn. Any of the three may be null.
    void Follow(CGridStd* grid, CEnterNum* count, QTabWidget* tabs, std::function<void()> before = {});
    void Redraw();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    DrawFn draw;
    std::function<void()> beforeRedraw;
};
