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
#include <QScrollBar>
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

// Moves the view along one direction just enough to show [lo, hi] of the contents: not at all when
// it shows already, nor for a stretch larger than the view that shows in part.
void ScrollAlong(QScrollBar* bar, int lo, int hi, int viewLo, int viewHi)
{
    if (lo >= viewLo && hi <= viewHi)
        return;
    const bool larger = hi - lo > viewHi - viewLo;
    if (larger && hi >= viewLo && lo <= viewHi)
        return;
    bar->setValue(bar->value() + (lo < viewLo || larger ? lo - viewLo : hi - viewHi));
}

// Brings the field that has the keyboard into view, moving what shows no more than that takes. Of a
// field larger than the view (a grid), the place that takes the keys (its current cell, as it tells
// an input method) is what must show.
void ShowFocus(QScrollArea& scroll, QWidget& inner, QWidget& field)
{
    QRect area(field.mapTo(&inner, QPoint()), field.size());
    const QSize view = scroll.viewport()->size();
    if (area.width() > view.width() || area.height() > view.height()) {
        const QRect place = field.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        if (place.isValid() && place != field.QWidget::inputMethodQuery(Qt::ImCursorRectangle).toRect())
            area = QRect(field.mapTo(&inner, place.topLeft()), place.size()) & area;
    }
    const QRect shown(-inner.pos(), view);
    ScrollAlong(scroll.horizontalScrollBar(), area.left(), area.right(), shown.left(), shown.right());
    ScrollAlong(scroll.verticalScrollBar(), area.top(), area.bottom(), shown.top(), shown.bottom());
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
            ShowFocus(*scroll, *inner, *now);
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

bool OnSomeScreen(const QRect& r)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&r](const QScreen* s) { return s->availableGeometry().intersects(r); });
}

QScreen* ScreenFor(const QWidget* w)
{
    if (w) {
        const QWidget* window = w->window();
        if (const QWidget* parent = window->parentWidget())
            if (QScreen* s = parent->window()->screen())
                return s;
        if (window->isVisible())
            if (QScreen* s = ScreenOf(window->geometry()))
                return s;
        if (QScreen* s = window->screen())
            return s;
    }
    return QGuiApplication::primaryScreen();
}

QRect WindowRoom(const QScreen* screen)
{
    return screen ? screen->availableGeometry().marginsRemoved(kFrameRoom) : QRect();
}

QRect CentredInRoom(const QSize& size, const QScreen* screen)
{
    if (!screen)
        return QRect(QPoint(), size);
    const QRect available = screen->availableGeometry();
    const QSize fit = size.boundedTo(WindowRoom(screen).size());
    return FitToScreen(QRect(available.topLeft() + QPoint((available.width() - fit.width()) / 2,
                                                           (available.height() - fit.height()) / 2), fit),
                       screen);
}

QSize MessageTextRoom(const QScreen* screen)
{
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    return available / 2;
}

QRect FitToScreen(const QRect& r, const QScreen* screen)
{
    if (!screen)
        return r;
    const QRect room = WindowRoom(screen);
    if (room.contains(r))
        return r;
    const QSize size = r.size().boundedTo(room.size());
    QRect fit(r.topLeft(), size);
    fit.moveLeft(std::clamp(fit.left(), room.left(), room.left() + room.width() - size.width()));
    fit.moveTop(std::clamp(fit.top(), room.top(), room.top() + room.height() - size.height()));
    return fit;
}

QRect PlacePopup(const QRect& anchor, const QSize& size, const QScreen* screen)
{
    if (!screen)
        return QRect(anchor.bottomLeft() + QPoint(0, 1), size);
    const QRect room = screen->availableGeometry();
    const int below = room.bottom() - anchor.bottom(), above = anchor.top() - room.top();
    QRect r(QPoint(anchor.left(), anchor.bottom() + 1), size.boundedTo(room.size()));
    if (r.height() > below && above > below) {
        r.setHeight(std::min(r.height(), above));
        r.moveBottom(anchor.top() - 1);
    } else {
        r.setHeight(std::min(r.height(), std::max(below, 1)));
    }
    r.moveLeft(std::clamp(r.left(), room.left(), room.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), room.top(), room.bottom() + 1 - r.height()));
    return r;
}

void FitWindowToScreen(QWidget* window)
{
    if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen() || window->isMinimized())
        return;
    const QScreen* screen = ScreenFor(window);
    if (!screen)
        return;
    const QSize room = WindowRoom(screen).size();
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
