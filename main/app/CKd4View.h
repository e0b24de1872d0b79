#pragma once
// The command tree, the main window's only view: a fixed tree of the program's commands whose
// icons show whether a command is available and whether its input should be reviewed. Double
// click or Return on a command item asks for its command; group items ask for nothing.
#include <QTreeWidget>

#include <unordered_map>

class CKd4View : public QTreeWidget {
    Q_OBJECT
public:
    // Item data role holding the current icon number (for tests and accessibility).
    static constexpr int kIconRole = Qt::UserRole + 1;
    static constexpr int kCommandRole = Qt::UserRole;

    explicit CKd4View(QWidget* parent = nullptr);

    // The item of a command, or null.
    QTreeWidgetItem* CommandItem(int id) const;
    // Selects the item of the command; ids without an item change nothing.
    void SelectCommandItem(int id);
    // Refreshes the icons from the enable rules and the review flags.
    void UpdateItemIcons();

signals:
    void commandRequested(int id);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PostItemCommand(QTreeWidgetItem* item);
    void SetIcon(QTreeWidgetItem* item, int icon);
    void ExpandAll();

    std::unordered_map<int, QTreeWidgetItem*> m_commandItems;
    QList<QTreeWidgetItem*> m_groups;
};
