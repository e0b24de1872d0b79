#pragma once
// The main window: menu bar, toolbar, the command tree as its only view, and a status bar with six
// indicator panes and the message pane. It owns the project document and runs the file commands;
// every command goes through its dispatcher, where the command handlers register by id.
#include <QMainWindow>
#include <QString>

#include <memory>
#include <unordered_map>

#include "main/app/CManualPDF.h"
#include "main/app/CommandDispatcher.h"
#include "main/app/FileDialogs.h"
#include "main/app/RecentFiles.h"
#include "main/model/CKd4App.h"
#include "main/model/CKd4Doc.h"

class QLabel;
class QMenu;
class QToolBar;
class CKd4View;

// What the main window uses of the outside world; tests replace them.
struct FrameServices {
    FileDialogs* fileDialogs = nullptr; // null: Qt's file dialogs
    QString manualFolder;               // folder of the manual; empty: the executable's folder
    CManualPDF::UrlOpener openUrl;      // null: the desktop services
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    using Services = FrameServices;

    // The first window (nothing stored yet) shows the whole command tree and the status panes;
    // a smaller screen gets a window of its own size.
    static constexpr int kDefaultWidth = 1024;
    static constexpr int kDefaultHeight = 720;

    explicit CMainFrame(FrameServices services = {}, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CKd4App* m_pApp = &theApp;

    CKd4Doc& Document() { return m_doc; }
    CommandDispatcher& Commands() { return m_commands; }
    CKd4View* View() const { return m_view; }
    QToolBar* ToolBar() const { return m_toolBar; }
    const RecentFiles& Recent() const { return m_recent; }

    // The menu/toolbar action of a command (null for an id without one).
    QAction* Action(int id) const;
    // A status pane by its id (0: the message pane).
    QLabel* Pane(int paneId) const;

    // "新規" for a project without a file, else the file name.
    QString DocumentName() const;

    // Title, command states, tree icons, recent files and panes from the current state.
    void RefreshUi();
    // Marks the project modified and refreshes the window.
    void SetModified();

    // ---- File commands ----
    void OnFileNew();
    void OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    void OnFileMru(int index);
    // Opens a project after the save question; false when the file was refused or the user
    // cancelled (the project in memory is then unchanged).
    bool OpenDocumentFile(const QString& path);
    // Asks whether to save a modified project; false when the user cancelled or saving failed.
    bool SaveModified();

    // Tells the user that an old file's division by interval became a division by count and
    // converts it (queued after the document finished loading).
    void OnConvertDivision();
    void OnAppAbout();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusPanes();
    QAction* MakeAction(int id, const char* text, const char* shortcut);
    void RegisterFileCommands();
    void RestoreFrameSize();
    void SaveFrameSize();
    void UpdateRecentMenu();
    void UpdateTitle();
    void UpdateActions();
    void UpdatePanes();
    bool SaveTo(const QString& path);
    QString DialogFolder() const;
    void RememberFile(const QString& path);

    Services m_services;
    std::unique_ptr<QtFileDialogs> m_qtDialogs;
    CKd4Doc m_doc;
    CommandDispatcher m_commands;
    RecentFiles m_recent;
    CKd4View* m_view = nullptr;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentPlaceholder = nullptr;
    std::unordered_map<int, QAction*> m_actions;
    std::unordered_map<int, QLabel*> m_panes;
};
