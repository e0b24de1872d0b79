// Paint time of a 200 x 12 grid (one header row and column), whole view and while scrolling.
#include "main/toolkit/grid/CGridStd.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <chrono>
#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    QWidget dlg;
    dlg.resize(900, 640);
    CGridStd grid;
    grid.EnableColRange(true);
    grid.Create(QRect(10, 10, 860, 600), &dlg, 2000, 12, 201, 1, 1);
    grid.AddList("A\nB\nC", 60);
    for (int c = 1; c < 12; ++c) {
        grid.ChangeColWidth(c, 70);
        grid.SetCellText(c, 0, QString("Col_%1^2").arg(c));
        grid.SetColRange(c, 0, 500);
        for (int r = 1; r <= 200; ++r) {
            if (c == 3)
                grid.SetListCell(c, r, r % 3, 1, kList, 0);
            else
                grid.SetCellDoubleFmt(c, r, r * 3.25 + c, "8.3f", 2);
        }
    }
    for (int r = 1; r <= 200; ++r)
        grid.SetCellText(0, r, QString::number(r));
    dlg.show();
    app.processEvents();

    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const auto paintOnce = [&] { grid.viewport()->render(&image); };
    paintOnce();

    using Clock = std::chrono::steady_clock;
    const int rounds = 200;
    auto t0 = Clock::now();
    for (int i = 0; i < rounds; ++i)
        paintOnce();
    const double full = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / rounds;

    QScrollBar* bar = grid.verticalScrollBar();
    const int steps = bar->maximum() - bar->minimum() + 1;
    t0 = Clock::now();
    for (int v = bar->minimum(); v <= bar->maximum(); ++v) {
        bar->setValue(v);
        paintOnce();
    }
    const double scrolled = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / steps;

    std::printf("grid 200 x 12, viewport %d x %d px\n", grid.viewport()->width(), grid.viewport()->height());
    std::printf("full repaint:            %.3f ms\n", full);
    std::printf("scroll one row + repaint: %.3f ms (%d positions)\n", scrolled, steps);
    return 0;
}
