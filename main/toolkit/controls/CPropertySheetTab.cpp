#include "main/toolkit/controls/CPropertySheetTab.h"

#include "platform/ui/DialogKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Tab controls in the order they were created; the last one gets Ctrl+Tab.
std::vector<CPropertySheetTab*>& Registry()
{
    static std::vector<CPropertySheetTab*> tabs;
    return tabs;
}

bool IsPagingKey(const QKeyEvent* k)
{
    return (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
           (k->modifiers() & Qt::ControlModifier);
}

// Sees every key press before its target widget, as a thread keyboard hook did.
class PagingKeyFilter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (!IsPagingKey(k) || Registry().empty())
            return false;
        const bool backward = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
        return Registry().back()->StepPage(backward) >= 0;
    }
};

std::unique_ptr<PagingKeyFilter>& Filter()
{
    static std::unique_ptr<PagingKeyFilter> filter;
    return filter;
}

bool IsTabStop(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(w->window()) &&
           !w->focusProxy();
}

// The page's first child when it takes Tab focus, else the first tab stop after it within the
// page; null when there is none.
QWidget* FirstTabStop(QWidget* page)
{
    QWidget* first = nullptr;
    for (QObject* o : page->children()) {
        if ((first = qobject_cast<QWidget*>(o)))
            break;
    }
    if (!first || (first->focusPolicy() & Qt::TabFocus))
        return first;
    for (QWidget* w = first->nextInFocusChain(); w && w != first; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && IsTabStop(w))
            return w;
    }
    return nullptr;
}

} // namespace

CPropertySheetTab::CPropertySheetTab(QWidget* parent) : QTabWidget(parent)
{
    Registry().push_back(this);
    if (!Filter()) {
        Filter() = std::make_unique<PagingKeyFilter>();
        qApp->installEventFilter(Filter().get());
    }
    // A click on a tab changes the page right after this signal: take the focus snapshot here.
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index != currentIndex())
            HidePage();
    });
    connect(this, &QTabWidget::currentChanged, this, &CPropertySheetTab::ShowPage);
    // Enter on the tabs moves on, as on every other control of the dialogs.
    ui::EnterAsTabFilter::install(tabBar());
}

CPropertySheetTab::~CPropertySheetTab()
{
    // Remove exactly this control, whatever the order of destruction.
    auto& tabs = Registry();
    tabs.erase(std::remove(tabs.begin(), tabs.end(), this), tabs.end());
    if (tabs.empty() && Filter()) {
        qApp->removeEventFilter(Filter().get());
        Filter().reset();
    }
}

CPropertySheetTab* CPropertySheetTab::KeyTarget()
{
    return Registry().empty() ? nullptr : Registry().back();
}

int CPropertySheetTab::AddPage(QWidget* page, const QString& caption)
{
    if (pageCount >= kMaxPages || !page)
        return -1;
    addTab(page, caption);
    return pageCount++;
}

int CPropertySheetTab::SelectPage(int index)
{
    const int previous = currentIndex();
    HidePage();
    setCurrentIndex(index); // currentChanged shows the page; the call below then finds no focus to move
    ShowPage(index);
    return previous;
}

void CPropertySheetTab::HidePage()
{
    QWidget* page = currentWidget();
    QWidget* focus = QApplication::focusWidget();
    focusInPage = page && focus && page->isAncestorOf(focus);
}

void CPropertySheetTab::ShowPage(int index)
{
    QWidget* page = widget(index);
    if (!page || !focusInPage)
        return;
    focusInPage = false;
    QWidget* target = FirstTabStop(page);
    if (!target)
        return;
    if (IsTabStop(target))
        target->setFocus(Qt::TabFocusReason);
    else
        setFocus(Qt::TabFocusReason);
}

int CPropertySheetTab::StepPage(bool backward)
{
    if (!isEnabled() || (parentWidget() && !parentWidget()->isEnabled()))
        return -1;
    const int cur = currentIndex();
    if (cur < 0)
        return -1;
    const int n = count();
    // At either end the key is eaten and the page stays.
    if (backward ? cur <= 0 : cur >= n - 1)
        return cur;
    const int next = backward ? cur - 1 : cur + 1;
    SelectPage(next);
    return next;
}

void CPropertySheetTab::keyPressEvent(QKeyEvent* e)
{
    // The shared filter pages; the widget's own wrapping Ctrl+Tab must not run as well.
    if (IsPagingKey(e)) {
        e->ignore();
        return;
    }
    QTabWidget::keyPressEvent(e);
}
