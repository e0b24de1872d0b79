/*
 * Moves data between the record and the tab pages as the user changes tabs, and copies a state
 * onto its partner tab. The remembered index, not the tab widget's, says which page is to be
 * stored, since the widget has already switched when it reports.
 */
#include "main/dialogs/TwoStateTabs.h"

#include "platform/messages/MessageService.h"

#include <QPushButton>
#include <QTabWidget>

TwoStateTabs::TwoStateTabs(Config config, QObject* parent) : QObject(parent), c(std::move(config))
{
    current = c.tabs->currentIndex();
    connect(c.tabs, &QTabWidget::currentChanged, this, &TwoStateTabs::TabChanged);
    if (c.copy)
        connect(c.copy, &QPushButton::clicked, this, &TwoStateTabs::Copy);
    UpdateCopyCaption();
}

int TwoStateTabs::Partner(int tab, int tabCount)
{
    // With six tabs half is 3: tab 1 pairs with 4, and 4 with 1. The tab count must be even for
    // the pairs to match.
    const int half = tabCount / 2;
    return tab < half ? tab + half : tab - half;
}

void TwoStateTabs::StoreCurrent()
{
    if (current >= 0 && c.store)
        c.store(current);
}

void TwoStateTabs::TabChanged(int index)
{
    // The tab widget reports after the switch: the page left is the one remembered.
    StoreCurrent();
    current = index;
    if (c.load)
        c.load(current);
    UpdateCopyCaption();
    if (c.changed)
        c.changed(current);
}

void TwoStateTabs::UpdateCopyCaption()
{
    if (c.copy)
        c.copy->setText(IsSeismic(current, c.tabs->count()) ? QStringLiteral("地震時→常時(&P)")
                                                            : QStringLiteral("常時→地震時(&P)"));
}

void TwoStateTabs::Copy()
{
    const int to = Partner(current, c.tabs->count());
    if (c.question &&
        msg::Show(c.question(current), {}, msg::Buttons::YesNo, msg::Icon::Question) != msg::Answer::Yes)
        return;
    // The copy works on the record, so values just typed on the page must reach it first.
    StoreCurrent();
    c.copyState(current, to);
    if (c.showTarget) {
        // The switch runs TabChanged, which stores the source page once more, loads the copied
        // state and reports the change; doing so here as well would repeat it.
        c.tabs->setCurrentIndex(to);
        return;
    }
    if (c.load)
        c.load(to);
    if (c.changed)
        c.changed(current);
}
