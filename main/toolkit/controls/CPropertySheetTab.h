#pragma once
// Tab control whose tabs show page widgets (plain widgets, never dialogs: Esc and the default
// button belong to the owning dialog). Switching tabs moves a focus that was inside the old page
// to the first tab stop of the new one. Ctrl+Tab and Ctrl+Shift+Tab page the most recently
// created tab control through one application-wide key filter, without wrapping at the ends.
#include <QTabWidget>

class CPropertySheetTab : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 10;

    explicit CPropertySheetTab(QWidget* parent = nullptr);
    ~CPropertySheetTab() override;

    // Adds a page with its caption; returns its index, -1 when all kMaxPages are taken.
    int AddPage(QWidget* page, const QString& caption);
    // Shows page index; returns the previously selected index.
    int SelectPage(int index);
    void HidePage();
    void ShowPage(int index);
    // One Ctrl+Tab step: the new index, or -1 when the key is not for this control.
    int StepPage(bool backward);

    // The tab control Ctrl+Tab pages now (null when none lives).
    static CPropertySheetTab* KeyTarget();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool focusInPage = false;
    int pageCount = 0;
};
