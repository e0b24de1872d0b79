#include "platform/ui/ScreenFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// A row of the dialog's own buttons (OK, キャンセル, 次へ …): push buttons and stretches only.
bool IsButtonRow(QLayoutItem* item)
{
    if (QWidget* w = item->widget())
        return qobject_cast<QDialogButtonBox*>(w) != nullptr;
    QLayout* row = item->layout();
    if (!row || row->count() == 0)
        return false;
    bool button = false;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* it = row->itemAt(i);
        if (it->spacerItem())
            continue;
        if (!qobject_cast<QAbstractButton*>(it->widget()))
            return false;
        button = true;
    }
    return button;
}

// The dialog's layout moves into a scroll area, which takes its place; a trailing row of buttons
// stays outside it. False when the window has no layout to move.
bool ScrollContents(QWidget* window)
{
    QLayout* old = window->layout();
    if (!old)
        return false;
    std::vector<QPointer<QWidget>> shown;
    for (QWidget* d : window->findChildren<QWidget*>())
        if (!d->isWindow() && d->isVisibleTo(window))
            shown.emplace_back(d);
    QLayout* buttons = nullptr;
    QWidget* buttonBox = nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(old);
        box && box->direction() == QBoxLayout::TopToBottom && box->count() > 1 && IsButtonRow(box->itemAt(box->count() - 1))) {
        QLayoutItem* last = box->takeAt(box->count() - 1);
        buttons = last->layout();
        if (!buttons) {
            buttonBox = last->widget();
            delete last;
        }
    }
    const QMargins margins = old->contentsMargins();
    const int spacing = old->spacing();
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("fittedContents"));
    inner->setLayout(old); // takes it from the window, with its widgets
    old->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("fittedScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    auto* top = new QVBoxLayout(window);
    top->setContentsMargins(margins);
    if (spacing >= 0)
        top->setSpacing(spacing);
    top->addWidget(scroll, 1);
    if (buttons)
        top->addLayout(buttons);
    else if (buttonBox)
        top->addWidget(buttonBox);
    // A field given the keyboard (by Tab, or a refusal bringing it forward) scrolls into view.
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll, inner](QWidget*, QWidget* now) {
        if (now && inner->isAncestorOf(now))
            scroll->ensureWidgetVisible(now);
    });
    // Moved widgets come back as they were; new ones show with a window that shows already.
    inner->show();
    scroll->show();
    for (const QPointer<QWidget>& d : shown)
        if (d && !d->isVisibleTo(window))
            d->show();
    return true;
}

// Fits a window once it has set itself up for showing (a dialog sizes itself to its contents in
// its own show event) and before it reaches the screen.
class WindowFit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType() ||
            m_delivering.contains(watched))
            return false;
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType type = w->windowType();
        if (!w->isWindow() || (type != Qt::Window && type != Qt::Dialog) || qobject_cast<QMessageBox*>(w))
            return false;
        QPointer<QWidget> alive(w);
        m_delivering.insert(watched);
        QCoreApplication::sendEvent(watched, event);
        m_delivering.remove(watched);
        if (alive && alive->isVisible())
            FitWindowToScreen(alive);
        return true;
    }

private:
    QSet<QObject*> m_delivering;
};

} // namespace

QScreen* ScreenOf(const QRect& r)
{
    if (QScreen* s = QGuiApplication::screenAt(r.center()))
        return s;
    return QGuiApplication::primaryScreen();
}

QRect FitToScreen(const QRect& r, const QScreen* screen)
{
    if (!screen)
        return r;
    const QRect room = screen->availableGeometry().marginsRemoved(kFrameRoom);
    if (room.contains(r))
        return r;
    const QSize size = r.size().boundedTo(room.size());
    QRect fit(r.topLeft(), size);
    fit.moveLeft(std::clamp(fit.left(), room.left(), room.left() + room.width() - size.width()));
    fit.moveTop(std::clamp(fit.top(), room.top(), room.top() + room.height() - size.height()));
    return fit;
}

void FitWindowToScreen(QWidget* window)
{
    if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen() || window->isMinimized())
        return;
    const QScreen* screen = ScreenOf(window->geometry());
    if (!screen)
        return;
    const QSize room = screen->availableGeometry().marginsRemoved(kFrameRoom).size();
    QSize needed = window->size().expandedTo(window->minimumSize());
    if (const QLayout* l = window->layout())
        needed = needed.expandedTo(l->totalMinimumSize());
    const bool wide = needed.width() > room.width(), tall = needed.height() > room.height();
    if ((wide || tall) && qobject_cast<QDialog*>(window) && ScrollContents(window)) {
        // The scroll bar of one direction takes room from the other.
        const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
        needed += QSize(tall ? bar : 0, wide ? bar : 0);
        window->setMinimumSize(window->minimumSize().boundedTo(room));
        // A fixed size comes down to the room; a free one stays free (maximised, it takes the screen).
        QSize most = window->maximumSize();
        if (most.width() < QWIDGETSIZE_MAX)
            most.setWidth(std::max(std::min(most.width(), room.width()), window->minimumWidth()));
        if (most.height() < QWIDGETSIZE_MAX)
            most.setHeight(std::max(std::min(most.height(), room.height()), window->minimumHeight()));
        window->setMaximumSize(most);
        window->resize(needed.boundedTo(room));
    } else if (wide || tall) {
        window->setMinimumSize(window->minimumSize().boundedTo(room));
    }
    window->setGeometry(FitToScreen(window->geometry(), screen));
}

void installWindowFit(QApplication& app)
{
    app.installEventFilter(new WindowFit(&app));
}

} // namespace ui
