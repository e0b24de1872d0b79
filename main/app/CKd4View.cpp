/*
 * Shows the commands as a tree of three levels and turns a double click or Return into a request
 * signal; it runs no command itself. The constructor builds the items from TreeLayout and files
 * the command items by id, so that selecting and icon updates find them directly. On each refresh
 * IconOf works out the icon from the command's state and SetIcon applies it if it differs.
 */
#include "main/app/CKd4View.h"

#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>

#include "main/app/CommandCatalog.h"
#include "main/app/CommandRules.h"
#include "main/app/MadeInput.h"
#include "main/model/CalcInputChecks.h"
#include "main/model/CommandIds.h"
#include "main/res/AppResources.h"

namespace {

// The icons are loaded once, on first use and after the resources are ready. The number must lie
// from 0 to kTreeIconCount - 1, since QList::at does not handle others.
const QIcon& TreeIconImage(int icon)
{
    static const QList<QIcon> icons = [] {
        res::InitAppResources();
        QList<QIcon> list;
        for (int i = 0; i < kTreeIconCount; ++i)
            list.append(QIcon(QString::fromLatin1(TreeIconPath(i))));
        return list;
    }();
    return icons.at(icon);
}

bool IsAlwaysAvailable(int id) { return id == ID_KIHON || id == ID_MORIDO || id == ID_SOIL || id == ID_KENTOU; }

bool IsCalculation(int id) { return id == ID_CALC_ALL || id == ID_CALC_JIBAN || id == ID_CALC_TATE; }

// Availability is decided before the review mark, so a disabled calculation shows as off even when
// flagged. The four inputs of IsAlwaysAvailable skip that test and are never greyed, and the
// report has no review icon.
int IconOf(int id)
{
    if (id == ID_REPORT)
        return IsCommandEnabled(id) ? kIconReport : kIconReportOff;
    // Input made from data changed since is no finished input either, nor input the calculation
    // still lacks.
    const bool flagged = CommandFlag(id) == 1 || IsMadeInputStale(id) || IsInputIncomplete(id);
    if (IsCalculation(id)) {
        if (!IsCommandEnabled(id))
            return kIconCalcOff;
        return flagged ? kIconCalcReview : kIconCalc;
    }
    if (!IsAlwaysAvailable(id) && !IsCommandEnabled(id))
        return kIconInputOff;
    return flagged ? kIconInputReview : kIconInput;
}

} // namespace

CKd4View::CKd4View(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false); // no lines or button at the root
    setIconSize(QSize(16, 16));
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* group = nullptr;
    // Each entry hangs under the latest root or group, so the layout must list a parent before its
    // children.
    for (const TreeEntry& e : TreeLayout()) {
        QTreeWidgetItem* item = nullptr;
        if (e.level == 0) {
            item = root = new QTreeWidgetItem(this);
        } else if (e.level == 1) {
            item = group = new QTreeWidgetItem(root);
            m_groups.append(group);
        } else {
            item = new QTreeWidgetItem(group);
            item->setData(0, kCommandRole, e.id);
            m_commandItems[e.id] = item;
        }
        item->setText(0, QString::fromUtf8(e.text));
        SetIcon(item, e.icon);
    }
    ExpandAll();
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { PostItemCommand(item); });
}

QTreeWidgetItem* CKd4View::CommandItem(int id) const
{
    const auto it = m_commandItems.find(id);
    return it == m_commandItems.end() ? nullptr : it->second;
}

void CKd4View::SelectCommandItem(int id)
{
    if (QTreeWidgetItem* item = CommandItem(id))
        setCurrentItem(item);
}

void CKd4View::UpdateItemIcons()
{
    // A group the user has collapsed opens again at each refresh.
    ExpandAll();
    for (const auto& [id, item] : m_commandItems)
        SetIcon(item, IconOf(id));
}

void CKd4View::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        PostItemCommand(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CKd4View::PostItemCommand(QTreeWidgetItem* item)
{
    // The root and the groups carry no command data, which reads as 0, so 0 cannot serve as a
    // command id.
    const int id = item ? item->data(0, kCommandRole).toInt() : 0;
    if (id != 0)
        emit commandRequested(id);
}

void CKd4View::SetIcon(QTreeWidgetItem* item, int icon)
{
    // A new item has no stored number, and that also reads as 0. Without the null test, icon 0
    // would be taken as already set and never appear.
    if (item->data(0, kIconRole).toInt() == icon && !item->icon(0).isNull())
        return;
    item->setData(0, kIconRole, icon);
    item->setIcon(0, TreeIconImage(icon));
}

void CKd4View::ExpandAll()
{
    if (QTreeWidgetItem* root = topLevelItem(0))
        root->setExpanded(true);
    for (QTreeWidgetItem* g : m_groups)
        g->setExpanded(true);
}
