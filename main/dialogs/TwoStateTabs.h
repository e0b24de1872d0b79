#pragma once
// The normal (常時) and earthquake (地震時) states on tabs: the first half of the tabs shows the
// normal state, the second half the same cases in the earthquake state. Leaving a tab stores its
// page, showing one loads it; the copy button follows the tab ("常時→地震時(&D)" /
// "地震時→常時(&D)") and copies the shown state onto its partner after a Yes/No question.
#include <functional>
#include <string>

#include <QObject>

class QPushButton;
class QTabWidget;

class TwoStateTabs : public QObject {
    Q_OBJECT
public:
    struct Config {
        QTabWidget* tabs = nullptr;
        QPushButton* copy = nullptr;
        std::function<void(int tab)> store;               // page → record, before the page is left
        std::function<void(int tab)> load;                // record → page, when it is shown
        std::function<std::string(int tab)> question;     // the question before copying tab onward
        std::function<void(int from, int to)> copyState;  // record: state of `from` onto `to`
        bool showTarget = false;                          // show the partner tab after a copy
        std::function<void(int tab)> changed;             // after a tab change or a copy
    };

    TwoStateTabs(Config config, QObject* parent);

    static bool IsSeismic(int tab, int tabCount) { return tab >= tabCount / 2; }
    // The tab of the same case in the other state.
    static int Partner(int tab, int tabCount);

    int Current() const { return current; }
    // Stores the shown page (before the dialog saves).
    void StoreCurrent();
    void Copy();

private:
    void TabChanged(int index);
    void UpdateCopyCaption();

    Config c;
    int current = 0;
};
