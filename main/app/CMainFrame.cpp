/*
 * Builds the main window and ties the document, the command tree, the menus and the dispatcher
 * together. Requests from the tree, the menus and the toolbar all end in m_commands, and once a
 * command is routed RefreshUi brings the title, actions, icons and panes in line with the data.
 * New, open and close first pass SaveModified, which can stop them; both ways of saving end in
 * SaveTo. Window size and recent files are kept in the settings.
 */
#include "main/app/CMainFrame.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include "main/app/CAboutDlg.h"
#include "main/app/CKd4View.h"
#include "main/app/CommandCatalog.h"
#include "main/app/FrameRoutines.h"
#include "main/app/MadeInput.h"
#include "main/app/StatusPanes.h"
#include "main/engine/TateLoadAuto.h"
#include "main/model/CKd4App.h"
#include "main/model/CommandIds.h"
#include "main/res/AppResources.h"
#include "platform/files/Folders.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/FileNames.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/WindowMessages.h"

namespace {

// Gives the panes from left to right. UpdatePanes walks the same list, so each id it looks up has
// a label; the message pane is kept apart under key 0.
constexpr int kPaneOrder[] = {ID_INDICATOR_UNIT,  ID_INDICATOR_EDIT,   ID_INDICATOR_KISO,
                              ID_INDICATOR_JIBAN, ID_INDICATOR_DANMEN, ID_INDICATOR_STRESS};

// Window size and recent files both use this function, so they land in the same store. QSettings
// cannot be copied; returning it works because C++17 builds it in place.
QSettings AppSettings() { return QSettings(QStringLiteral("Vantor"), QCoreApplication::applicationName()); }

QString Utf8(const std::string& s) { return QString::fromStdString(s); }

} // namespace

CMainFrame::CMainFrame(FrameServices services, QWidget* parent) : QMainWindow(parent), m_services(std::move(services))
{
    res::InitAppResources();
    // m_services holds a plain pointer, so the fallback dialogs are owned by m_qtDialogs. Dialogs
    // handed in by the caller stay the caller's and must outlive the window.
    if (!m_services.fileDialogs) {
        m_qtDialogs = std::make_unique<QtFileDialogs>();
        m_services.fileDialogs = m_qtDialogs.get();
    }
    if (m_services.manualFolder.isEmpty())
        m_services.manualFolder = QString::fromStdString(files::ExecutableFolder().string());

    m_doc.SetInnerWaterBuilder(MakeTateLoadAuto);
    // The document reports the old division while it is still loading: convert afterwards.
    m_doc.SetConvertDivisionHandler([this] { ui::postCall(this, [this] { OnConvertDivision(); }); });

    m_view = new CKd4View(this);
    setCentralWidget(m_view);
    connect(m_view, &CKd4View::commandRequested, &m_commands, &CommandDispatcher::Post);
    // The tree selection follows commands from the menu and the toolbar too, not just those
    // started in the tree.
    connect(&m_commands, &CommandDispatcher::commandRouted, this, [this](int id) {
        m_view->SelectCommandItem(id);
        RefreshUi();
    });

    // The menus come first because they create the actions that the toolbar looks up. The panes
    // and the recent file actions must also exist before RefreshUi at the end, which uses them
    // without a null test.
    CreateMenus();
    CreateToolBar();
    CreateStatusPanes();
    RegisterFileCommands();
    CManualPDF::AddManualMenuItem(menuBar(), m_services.manualFolder, m_services.openUrl);

    QSettings settings = AppSettings();
    m_recent.Load(settings);
    RestoreFrameSize();
    RefreshUi();
}

CMainFrame::~CMainFrame() = default;

// The action is filed under its id for UpdateActions and the toolbar. A second action with the
// same id would push the first out of the map, and its enabled state would no longer be updated,
// so an id should appear once in the menus.
QAction* CMainFrame::MakeAction(int id, const char* text, const char* shortcut)
{
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setData(id);
    action->setStatusTip(QString::fromUtf8(CommandPrompt(id)));
    if (shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    if (const char* icon = ToolbarIconPath(id); *icon)
        action->setIcon(QIcon(QString::fromLatin1(icon)));
    connect(action, &QAction::triggered, this, [this, id] { m_commands.Dispatch(id); });
    m_actions[id] = action;
    return action;
}

void CMainFrame::CreateMenus()
{
    for (const MenuPopup& popup : MenuBarLayout()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.title));
        // The enabled states are worked out again each time a menu opens, so they are current even
        // if something changed without a RefreshUi.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateActions);
        for (const MenuEntry& e : popup.entries) {
            if (e.id == 0) {
                menu->addSeparator();
            } else if (e.id == ID_FILE_MRU_FILE1) {
                // This one layout entry stands for the whole recent list: a greyed placeholder and
                // kRecentFileCount actions with consecutive ids. The third file, i = 2, gets
                // ID_FILE_MRU_FILE1 + 2, so no other command may use an id in that range.
                m_fileMenu = menu;
                m_recentPlaceholder = menu->addAction(QString::fromUtf8(e.text));
                m_recentPlaceholder->setEnabled(false);
                for (int i = 0; i < kRecentFileCount; ++i)
                    menu->addAction(MakeAction(ID_FILE_MRU_FILE1 + i, "", nullptr));
            } else {
                menu->addAction(MakeAction(e.id, e.text, e.shortcut));
            }
        }
    }
}

void CMainFrame::CreateToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("ツールバー"));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : ToolbarLayout()) {
        // The toolbar shares the menu's action, so text, icon and enabled state stay the same in
        // both. An id listed here needs a menu entry, or Action returns null.
        if (id == 0)
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(Action(id));
    }
    // Cuts the menu text down to the bare name: "開く(&O)..." loses the ampersand and the dots, then
    // everything from the bracket on, leaving "開く". The work is done on a copy, so the menu keeps
    // its shortcut letter.
    for (QAction* a : m_toolBar->actions())
        if (!a->isSeparator())
            a->setToolTip(a->text().remove(QLatin1Char('&')).remove(QStringLiteral("...")).section(QLatin1Char('('), 0, 0));
}

void CMainFrame::CreateStatusPanes()
{
    QStatusBar* bar = statusBar();
    for (int id : kPaneOrder) {
        auto* pane = new QLabel(bar);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        // The width is fixed from a sample text plus 8 pixels, so the panes do not shift when
        // their text changes: a sample 60 pixels wide gives a pane of 68.
        pane->setFixedWidth(pane->fontMetrics().horizontalAdvance(Utf8(PaneWidthText(id))) + 8);
        bar->addWidget(pane, 0);
        m_panes[id] = pane;
    }
    auto* message = new QLabel(bar);
    message->setFrameShape(QFrame::Panel);
    message->setFrameShadow(QFrame::Sunken);
    // The explicit minimum overrides the width the label would ask for, so a long prompt is cut
    // off instead of forcing the window wider. The stretch of 1 gives this pane the space left
    // over.
    message->setMinimumWidth(1);
    bar->addWidget(message, 1);
    m_panes[0] = message;
}

void CMainFrame::RegisterFileCommands()
{
    m_commands.Register(ID_FILE_NEW, [this] { OnFileNew(); });
    m_commands.Register(ID_FILE_OPEN, [this] { OnFileOpen(); });
    m_commands.Register(ID_FILE_SAVE, [this] { OnFileSave(); });
    m_commands.Register(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    for (int i = 0; i < kRecentFileCount; ++i)
        m_commands.Register(ID_FILE_MRU_FILE1 + i, [this, i] { OnFileMru(i); });
    // Exit goes through close() so that closeEvent stores the window size and asks about unsaved
    // changes.
    m_commands.Register(ID_APP_EXIT, [this] { close(); });
    m_commands.Register(ID_APP_ABOUT, [this] { OnAppAbout(); });
}

QAction* CMainFrame::Action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QLabel* CMainFrame::Pane(int paneId) const
{
    const auto it = m_panes.find(paneId);
    return it == m_panes.end() ? nullptr : it->second;
}

QString CMainFrame::DocumentName() const
{
    const auto& path = m_doc.GetPathName();
    return path.empty() ? QStringLiteral("新規") : QString::fromStdString(path.filename().string());
}

// The curves and expired results are settled first, because the icons, actions and panes below
// show the state these steps leave behind.
void CMainFrame::RefreshUi()
{
    // The marks follow the shared curves as the calculation would take them.
    if (theApp.IsCurveLibraryChanged())
        theApp.LoadCurveLibrary();
    ExpireChangedResults();
    UpdateTitle();
    UpdateActions();
    UpdateRecentMenu();
    m_view->UpdateItemIcons();
    UpdatePanes();
}

void CMainFrame::SetModified()
{
    // The flag has to be set before the refresh, since the edit pane reads it there.
    m_doc.SetModifiedFlag(true);
    RefreshUi();
}

void CMainFrame::UpdateTitle()
{
    setWindowTitle(DocumentName() + QStringLiteral(" - ") + QCoreApplication::applicationName());
}

void CMainFrame::UpdateActions()
{
    for (const auto& [id, action] : m_actions)
        action->setEnabled(m_commands.IsEnabled(id));
}

void CMainFrame::UpdateRecentMenu()
{
    const QStringList& entries = m_recent.Entries();
    m_recentPlaceholder->setVisible(entries.isEmpty());
    // With two stored files the first two actions show and the rest are hidden; with none, the
    // placeholder stands alone.
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* a = Action(ID_FILE_MRU_FILE1 + i);
        a->setVisible(i < entries.size());
        if (i < entries.size()) {
            a->setText(m_recent.MenuText(i));
            a->setStatusTip(entries.at(i));
        }
    }
}

void CMainFrame::UpdatePanes()
{
    const bool modified = m_doc.IsModified();
    for (int id : kPaneOrder)
        m_panes[id]->setText(Utf8(PaneText(id, modified)));
    // The edit pane is greyed while there is nothing to save.
    m_panes[ID_INDICATOR_EDIT]->setEnabled(modified);
}

// ---- Window size ----

void CMainFrame::RestoreFrameSize()
{
    // Each part of the stored rectangle falls back on this one separately, so a first start
    // without settings opens at the default size in the middle of the screen.
    const QRect first = ui::CentredInRoom(QSize(kDefaultWidth, kDefaultHeight), ui::ScreenFor(this));
    QSettings s = AppSettings();
    QRect r(s.value(QStringLiteral("FrameSize/Left"), first.x()).toInt(), s.value(QStringLiteral("FrameSize/Top"), first.y()).toInt(),
            s.value(QStringLiteral("FrameSize/Width"), first.width()).toInt(),
            s.value(QStringLiteral("FrameSize/Height"), first.height()).toInt());
    // One bad side replaces both: a stored 80 x 600 becomes the full default size, while the
    // position is kept.
    if (r.width() < 100 || r.height() < 100)
        r.setSize(first.size());
    // A window stored on a screen that is gone comes back centred on the current one.
    if (!ui::OnSomeScreen(r))
        r = ui::CentredInRoom(r.size(), ui::ScreenFor(this));
    // One kept from a larger screen is made to fit this one.
    setGeometry(ui::FitToScreen(r, ui::ScreenOf(r)));
}

void CMainFrame::SaveFrameSize()
{
    // A maximised, minimised or full screen window leaves the stored values alone, so the next
    // start uses the last normal size.
    if (isMaximized() || isMinimized() || isFullScreen())
        return;
    // This is the rectangle without the window frame, the same one setGeometry takes on restoring.
    // Storing the outer frame instead would shift and enlarge the window at every start.
    const QRect r = geometry();
    QSettings s = AppSettings();
    s.setValue(QStringLiteral("FrameSize/Left"), r.x());
    s.setValue(QStringLiteral("FrameSize/Top"), r.y());
    s.setValue(QStringLiteral("FrameSize/Width"), r.width());
    s.setValue(QStringLiteral("FrameSize/Height"), r.height());
}

bool CMainFrame::event(QEvent* event)
{
    // Prompts go to the message pane; the indicator panes stay visible.
    if (event->type() == QEvent::StatusTip) {
        m_panes[0]->setText(static_cast<QStatusTipEvent*>(event)->tip());
        // Returning here keeps the event from QMainWindow, which would show the tip as a temporary
        // message over the panes. An empty tip clears the message pane.
        return true;
    }
    // Another program may have changed the shared curves meanwhile: the marks follow them as soon
    // as the window is back (after the activation, so that a message about them shows over it).
    if (event->type() == QEvent::WindowActivate)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The call runs later from the event queue, so it asks again whether the window is
                // still active.
                if (isActiveWindow() && theApp.IsCurveLibraryChanged())
                    RefreshUi();
            },
            Qt::QueuedConnection);
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The size is stored before the question, so it is kept even if the user then cancels closing.
    SaveFrameSize();
    if (!SaveModified()) {
        event->ignore();
        return;
    }
    event->accept();
}

// ---- File commands ----

bool CMainFrame::SaveModified()
{
    // True means the caller may go on and drop the present data. After Yes the result is that of
    // the save itself, so a cancelled file dialog or a failed write stops the caller just as
    // Cancel does.
    if (!m_doc.IsModified())
        return true;
    const std::string question = (DocumentName() + QStringLiteral(" への変更を保存しますか?")).toStdString();
    switch (msg::Show(question, {}, msg::Buttons::YesNoCancel, msg::Icon::Warning)) {
    case msg::Answer::Yes: return OnFileSave();
    case msg::Answer::No: return true;
    default: return false;
    }
}

void CMainFrame::OnFileNew()
{
    if (!SaveModified())
        return;
    m_doc.OnNewDocument();
    RefreshUi();
}

void CMainFrame::OnFileOpen()
{
    const QString path = m_services.fileDialogs->GetOpenPath(this, DialogFolder());
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

bool CMainFrame::OpenDocumentFile(const QString& path)
{
    if (!SaveModified())
        return false;
    const bool opened = m_doc.OnOpenDocument(ui::FileNameBytes(path).toStdString());
    // A file enters the recent list after it has been opened successfully, whereas the refresh
    // runs either way.
    if (opened)
        RememberFile(path);
    RefreshUi();
    return opened;
}

void CMainFrame::OnFileMru(int index)
{
    // value() gives an empty string for an index past the end of the list, so an unused entry does
    // nothing.
    const QString path = m_recent.Entries().value(index);
    if (path.isEmpty())
        return;
    // False may mean a failed load or that the user cancelled the save question, so the entry is
    // dropped only if the file is really missing.
    if (!OpenDocumentFile(path) && !QFileInfo::exists(path)) {
        // A file that is gone leaves the list.
        m_recent.Remove(path);
        QSettings settings = AppSettings();
        m_recent.Save(settings);
        RefreshUi();
    }
}

// The result matters to SaveModified: false means the project was not written.
bool CMainFrame::OnFileSave()
{
    if (m_doc.GetPathName().empty())
        return OnFileSaveAs();
    return SaveTo(ui::FileNameFromBytes(QByteArray::fromStdString(m_doc.GetPathName().string())));
}

bool CMainFrame::OnFileSaveAs()
{
    // A project not saved yet is offered under its title, as its report is.
    const QString name = m_doc.GetPathName().empty() ? QString::fromStdString(TitledFileName()) : DocumentName();
    const QString proposed = QDir(DialogFolder()).filePath(WithProjectExtension(name));
    const QString chosen = m_services.fileDialogs->GetSavePath(this, proposed);
    // An empty name means the dialog was cancelled, and nothing has been changed up to here.
    if (chosen.isEmpty())
        return false;
    // The dialog asked about overwriting the name as typed; a name that only now gets its
    // extension may still hit an existing file.
    const QString path = WithProjectExtension(chosen);
    if (path != chosen && QFileInfo::exists(path)) {
        const QString question = QFileInfo(path).fileName() + QStringLiteral(" は既に存在します。\n上書きしますか?");
        if (msg::Show(question.toStdString(), {}, msg::Buttons::YesNo, msg::Icon::Warning) != msg::Answer::Yes)
            return false;
    }
    return SaveTo(path);
}

QString CMainFrame::DialogFolder() const
{
    return FileDialogFolder(QString::fromStdString(m_doc.GetPathName().string()), m_recent.First());
}

bool CMainFrame::SaveTo(const QString& path)
{
    // Save and Save As meet here. The path is remembered only after a successful write, while the
    // refresh also follows a failed one.
    const bool saved = m_doc.OnSaveDocument(ui::FileNameBytes(path).toStdString());
    if (saved)
        RememberFile(path);
    RefreshUi();
    return saved;
}

void CMainFrame::RememberFile(const QString& path)
{
    // The list is written to the settings at once instead of when the window closes.
    m_recent.Add(path);
    QSettings settings = AppSettings();
    m_recent.Save(settings);
}

// ---- Notices and About ----

void CMainFrame::OnConvertDivision()
{
    // The notice has just an OK button, so the conversion follows in any case. Marking the project
    // as modified afterwards makes closing ask whether to save the converted data.
    msg::Show(kConvertDivisionNotice, {}, msg::Buttons::Ok);
    ConvertDivisionToCount();
    SetModified();
}

void CMainFrame::OnAppAbout()
{
    CAboutDlg about(this);
    about.exec();
}
