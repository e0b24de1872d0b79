// Every window of the program on a 1024 × 768 screen under a real window manager (the interaction
// suite's desktop, of that size): the main window restored from a larger screen, and every window
// each command of the menus and the command tree opens, with every window its buttons open in turn
// (sub-dialogs, questions, refusals), on projects of the generated matrix. Each lies inside the
// screen and each of its buttons can be reached there: on the screen, or brought onto it by the
// scroll area it lies in.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QWindow>
#include <QStandardPaths>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "main/app/CMainFrame.h"
#include "main/app/StatusPanes.h"
#include "main/app/CommandCatalog.h"
#include "main/app/Kd4Startup.h"
#include "main/dialogs/CDlg_JibanHeni.h"
#include "main/dialogs/CDlg_Kihon.h"
#include "main/dialogs/CDlg_Soil.h"
#include "main/dialogs/rules/GroundRules.h"
#include "main/model/CKd4App.h"
#include "main/toolkit/grid/CGridList.h"
#include "main/toolkit/grid/CGridStd.h"
#include "main/model/CommandIds.h"
#include "platform/messages/MessageService.h"
#include "main/res/StringTable.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/StringTable.h"
#include "tests/interaction/User.h"
#include "tests/support/GridProbe.h"
#include "tests/support/ProjectMatrix.h"
#include "tests/support/TempProgramFolder.h"

using interaction::User;

namespace {

// The program's texts, which size its windows: the string table, and Qt's own dialogs in Japanese.
class ProgramTexts : public ::testing::Environment {
public:
    void SetUp() override
    {
        ui::installJapaneseQtTranslations();
        ui::setStringTable(res::StringTable());
    }
};
const ::testing::Environment* const kProgramTexts = ::testing::AddGlobalTestEnvironment(new ProgramTexts);

QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

std::string Name(const QWidget* w)
{
    std::string name = (w->windowTitle().isEmpty() ? QString("(untitled)") : w->windowTitle()).toStdString() + " [" +
                       w->metaObject()->className() + "]";
    if (auto* box = qobject_cast<const QMessageBox*>(w))
        name += " " + box->text().left(24).replace('\n', ' ').toStdString();
    return name;
}

std::string RectText(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// What of the window does not fit its screen: the window's frame, then each shown button that no
// scrolling brings onto the screen. Runs on the GUI thread.
std::vector<std::string> Misfits(QWidget* window)
{
    std::vector<std::string> faults;
    const QRect screen = window->screen()->geometry();
    // The frame as the window system has it now (Qt's own copy follows it with a delay).
    const QRect frame = window->windowHandle() ? window->geometry().marginsAdded(window->windowHandle()->frameMargins())
                                               : window->frameGeometry();
    if (!screen.contains(frame))
        faults.push_back(Name(window) + ": window " + RectText(frame) + " (inside " + RectText(window->geometry()) + ") beyond the screen " +
                         RectText(screen));
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->window() != window || !b->isVisibleTo(window) || b->size().isEmpty())
            continue;
        for (QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(p); scroll && scroll->widget() && scroll->widget()->isAncestorOf(b))
                scroll->ensureWidgetVisible(b, 0, 0);
        // Where it shows: inside every scroll area and the window it lies in.
        QRect shown(b->mapToGlobal(QPoint(0, 0)), b->size());
        std::string clip;
        for (QWidget* p = b->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget()) {
            const QRect before = shown;
            shown &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
            if (shown != before && clip.empty())
                clip = std::string(" clipped by ") + p->metaObject()->className() + " " + p->objectName().toStdString() + " " + RectText(QRect(p->mapToGlobal(QPoint(0, 0)), p->size()));
        }
        if (shown.width() < b->width() / 2 || shown.height() < b->height() / 2 || !screen.contains(shown))
            faults.push_back(Name(window) + ": button '" + b->text().toStdString() + "' at " +
                             RectText(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())) + " cannot be reached" + clip);
    }
    return faults;
}

// The windows seen and what did not fit.
struct Crawl {
    std::set<std::string> seen;
    std::set<std::string> listsSeen; // the windows whose drop-down lists were opened
    std::vector<std::string> faults;
};

// Opens the drop-down list of each list column of the window's grids, in the first and the last row
// shown, from the keyboard (Alt+Down) as a user does, and says where one does not lie wholly on the
// screen: with the window where it opened, and moved into the screen's lower right corner.
std::vector<std::string> ListMisfitsHere(User& u, QWidget* window, const std::string& where);

std::vector<std::string> ListMisfits(User& u, QWidget* window)
{
    std::vector<std::string> faults = ListMisfitsHere(u, window, "");
    const QRect target = u.Gui([&] {
        const QRect available = window->screen()->availableGeometry();
        const QRect frame = window->geometry().marginsAdded(window->windowHandle()->frameMargins());
        if (frame.width() >= available.width() - 8 || frame.height() >= available.height() - 8)
            return QRect();
        return QRect(available.bottomRight() - QPoint(frame.width() - 1, frame.height() - 1), frame.size());
    });
    if (target.isNull())
        return faults;
    u.Gui([&] { window->move(target.topLeft()); });
    u.WaitFor([&] { return window->geometry().marginsAdded(window->windowHandle()->frameMargins()).bottom() == target.bottom(); }, 3000);
    u.Gui([] {});
    for (const std::string& f : ListMisfitsHere(u, window, " (the window in the lower right corner)"))
        faults.push_back(f);
    return faults;
}

std::vector<std::string> ListMisfitsHere(User& u, QWidget* window, const std::string& where)
{
    struct Place {
        QPointer<CGridStd> grid;
        int col, row;
    };
    const std::vector<Place> places = u.Gui([&] {
        std::vector<Place> list;
        for (CGridStd* g : window->findChildren<CGridStd*>()) {
            if (g->window() != window || !g->isVisible() || !g->isEnabled())
                continue;
            for (int c = 0; c < g->GetColCount(); ++c) {
                std::vector<int> rows;
                for (int r = g->GetFixedRows(); r < g->GetRowCount(); ++r)
                    if (const GridCell* cell = g->Cell(c, r); cell && IsListKind(cell->kind) && cell->width > 0 &&
                                                              !g->CellRect(c, r).isEmpty() && g->viewport()->rect().contains(g->CellRect(c, r)))
                        rows.push_back(r);
                if (!rows.empty())
                    list.push_back({g, c, rows.front()});
                if (rows.size() > 1)
                    list.push_back({g, c, rows.back()});
            }
        }
        return list;
    });
    std::vector<std::string> faults;
    for (const Place& p : places) {
        if (!u.Gui([&] {
                if (!p.grid || !p.grid->isVisible() || QApplication::activeModalWidget() != window)
                    return false;
                p.grid->SetFocusCell(p.col, p.row);
                return true;
            }))
            continue;
        u.Key("Down", false, true);
        if (!u.WaitFor([&] { return p.grid && testsupport::OpenGridList(p.grid) && testsupport::OpenGridList(p.grid)->isVisible(); }, 3000))
            continue;
        const auto [list, screen] = u.Gui([&] {
            const CGridList* l = testsupport::OpenGridList(p.grid);
            return std::pair{l->geometry(), l->screen()->geometry()};
        });
        if (!screen.contains(list))
            faults.push_back(Name(window) + ": the list of cell " + std::to_string(p.col) + "," + std::to_string(p.row) +
                             " at " + RectText(list) + " beyond the screen " + RectText(screen) + where);
        u.Key("Escape");
        u.WaitFor([&] { return !p.grid || !testsupport::OpenGridList(p.grid); }, 3000);
    }
    return faults;
}

QWidget* TopModal() { return QApplication::activeModalWidget(); }

// What the user can press in a window to open another one: its own push buttons but the closing
// ones (OK, キャンセル, 前へ, 次へ), and the first click cell of each column of its grids (a row's
// ブロック割, 詳細, 設定). Only those shown now: the caller turns the tab pages.
std::vector<std::function<void()>> Presses(QWidget* window)
{
    std::vector<std::function<void()>> presses;
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        const int id = ui::ctrlIdOf(b);
        if (b->window() == window && b->isVisible() && b->isEnabled() && id != ui::IDOK && id != ui::IDCANCEL &&
            id != ui::IDBACK && id != ui::IDNEXT)
            presses.push_back([b = QPointer<QPushButton>(b)] {
                if (b && b->isVisible() && b->isEnabled())
                    b->click();
            });
    }
    for (CGridStd* g : window->findChildren<CGridStd*>()) {
        if (g->window() != window || !g->isVisible())
            continue;
        for (int c = 0; c < g->GetColCount(); ++c)
            for (int r = g->GetFixedRows(); r < g->GetRowCount(); ++r)
                if (const GridCell* cell = g->Cell(c, r); cell && cell->kind == kClick && cell->width > 0) {
                    presses.push_back([g = QPointer<CGridStd>(g), c, r] {
                        if (g && g->isVisible())
                            emit g->clickCell(ui::ctrlIdOf(g), c, r);
                    });
                    break;
                }
    }
    return presses;
}

// The tab bars of the window (a tab widget's own or one standing alone).
std::vector<QPointer<QTabBar>> TabBars(QWidget* window)
{
    std::vector<QPointer<QTabBar>> bars;
    for (QTabBar* t : window->findChildren<QTabBar*>())
        if (t->window() == window && t->isVisible() && t->count() > 1)
            bars.emplace_back(t);
    return bars;
}

void Visit(User& u, QWidget* window, Crawl& crawl, int depth);

// Presses each thing of the window that opens another and visits what opens.
void PressAll(User& u, QWidget* window, Crawl& crawl, int depth)
{
    const auto presses = u.Gui([&] { return Presses(window); });
    for (const std::function<void()>& press : presses) {
        if (!u.Gui([&] { return window->isVisible() && TopModal() == window; }))
            return;
        QMetaObject::invokeMethod(window, press, Qt::QueuedConnection);
        // Returns once the press has been handled, or from inside the window it opened (a click
        // cell posts its signal once more).
        for (int i = 0; i < 3; ++i)
            u.Gui([] {});
        for (int guard = 0; guard < 20; ++guard) {
            QWidget* top = u.Gui([] { return TopModal(); });
            if (!top || top == window)
                break;
            Visit(u, top, crawl, depth + 1);
        }
    }
}

// Checks the window on top, presses into it on each of its tab pages (the program's own dialogs
// only), then closes it with Escape's answer.
void Visit(User& u, QWidget* window, Crawl& crawl, int depth)
{
    // On the screen, as the window manager placed it, its frame known.
    u.WaitFor(
        [&] {
            return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed() &&
                   window->windowHandle()->frameMargins().top() > 0;
        },
        3000);
    u.Gui([] {});
    const std::string name = u.Gui([&] { return Name(window); });
    crawl.seen.insert(name);
    for (const std::string& f : u.Gui([&] { return Misfits(window); }))
        crawl.faults.push_back(f);
    const bool own = u.Gui([&] { return window->inherits("CDlgSts"); });
    if (own && crawl.listsSeen.insert(name).second)
        for (const std::string& f : ListMisfits(u, window))
            crawl.faults.push_back(f);
    if (own && depth < 3) {
        PressAll(u, window, crawl, depth);
        for (const QPointer<QTabBar>& bar : u.Gui([&] { return TabBars(window); })) {
            const int count = u.Gui([&] { return bar ? bar->count() : 0; });
            for (int i = 0; i < count; ++i) {
                const bool turned = u.Gui([&] {
                    if (!bar || !bar->isVisible() || !bar->isTabEnabled(i) || bar->currentIndex() == i)
                        return false;
                    bar->setCurrentIndex(i);
                    return true;
                });
                if (!turned)
                    continue;
                u.Gui([] {});
                for (const std::string& f : u.Gui([&] { return Misfits(window); }))
                    crawl.faults.push_back(f + " (tab " + std::to_string(i) + ")");
                PressAll(u, window, crawl, depth);
            }
        }
    }
    u.Gui([&] {
        if (auto* d = qobject_cast<QDialog*>(window); d && d->isVisible())
            d->reject();
    });
    u.Gui([] {});
}

// Runs each command of the menus and the command tree on the project in the globals, visiting every
// window that comes up until the command has ended.
void CrawlCommands(CMainFrame& frame, Crawl& crawl)
{
    std::vector<int> ids;
    for (const MenuPopup& popup : MenuBarLayout())
        for (const MenuEntry& e : popup.entries)
            if (e.id != 0 && e.id != ID_APP_EXIT && e.id != ID_FILE_MRU_FILE1)
                ids.push_back(e.id);
    for (const TreeEntry& e : TreeLayout())
        if (e.id != 0 && std::find(ids.begin(), ids.end(), e.id) == ids.end())
            ids.push_back(e.id);
    // The file commands last: 新規作成 leaves a new project.
    std::stable_partition(ids.begin(), ids.end(), [](int id) {
        return id != ID_FILE_NEW && id != ID_FILE_OPEN && id != ID_FILE_SAVE && id != ID_FILE_SAVE_AS;
    });
    for (int id : ids) {
        bool ended = false;
        interaction::RunWhile(
            [&] {
                frame.RefreshUi();
                frame.Commands().Dispatch(id);
                ended = true;
            },
            [&](User& u) {
                for (int guard = 0; guard < 50; ++guard) {
                    QWidget* top = nullptr;
                    if (!u.WaitFor([&] { return ended || (top = TopModal()) != nullptr; }, 120000))
                        break;
                    if (!top)
                        break;
                    Visit(u, top, crawl, 0);
                }
            });
    }
}

class ScreenFit : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    void SetUp() override
    {
        InitApplicationIdentity();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Q(settingsFolder.Path()));
        Settings().clear();
    }
    static QSettings Settings() { return QSettings(QStringLiteral("Vantor"), QStringLiteral("Kd4")); }

    testsupport::TempProgramFolder programFolder{true};
    testsupport::TempFolder settingsFolder{"kd4settings-"};
};

// A window size kept from a larger screen (as 1280 × 1024 leaves it) opens inside this one, its
// status line and every item of its command tree shown.
TEST_F(ScreenFit, TheMainWindowKeptFromALargerScreenOpensInsideIt)
{
    {
        QSettings s = Settings();
        s.setValue("FrameSize/Left", 288);
        s.setValue("FrameSize/Top", 240);
        s.setValue("FrameSize/Width", 1024);
        s.setValue("FrameSize/Height", 720);
    }
    msg::Recorder messages;
    std::unique_ptr<CMainFrame> frame = InitInstance({QStringLiteral("Kd4")});
    ASSERT_TRUE(frame);
    std::vector<std::string> faults;
    interaction::RunWhile([] {}, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(frame.get()));
        u.WaitFor([&] { return frame->windowHandle()->frameMargins().top() > 0; }, 3000);
        faults = u.Gui([&] { return Misfits(frame.get()); });
    });
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
    frame->Document().SetModifiedFlag(false);
    frame->close();
}

// In a dialog taller than the screen, a field given the keyboard comes into view: by Tab, or as a
// refusal brings it forward (the focus set on it).
TEST_F(ScreenFit, AFieldGivenTheKeyboardScrollsIntoView)
{
    CDlg_Kihon dlg;
    dlg.m_kihon = g_Kihon;
    std::vector<std::string> hidden;
    int tested = 0;
    interaction::RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        auto* scroll = u.Gui([&] { return dlg.findChild<QScrollArea*>(QStringLiteral("fittedScroll")); });
        ASSERT_NE(scroll, nullptr) << "the dialog fits a 1024 x 768 screen unscrolled: this test no longer tests";
        const auto fields = u.Gui([&] {
            std::vector<QPointer<QLineEdit>> list;
            for (QLineEdit* e : dlg.findChildren<QLineEdit*>())
                if (e->isVisible() && e->isEnabled() && scroll->widget()->isAncestorOf(e))
                    list.emplace_back(e);
            std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
                return a->mapToGlobal(QPoint()).y() > b->mapToGlobal(QPoint()).y();
            });
            return list;
        });
        ASSERT_FALSE(fields.empty());
        // Each of the top and the bottom field, scrolled out of view first (to the other end).
        for (const bool bottom : {true, false}) {
            const QPointer<QLineEdit> e = bottom ? fields.front() : fields.back();
            const auto inView = [&] {
                const QRect view(scroll->viewport()->mapToGlobal(QPoint()), scroll->viewport()->size());
                return view.contains(QRect(e->mapToGlobal(QPoint()), e->size()));
            };
            const bool outOfView = u.Gui([&] {
                dlg.setFocus();
                QScrollBar* bar = scroll->verticalScrollBar();
                bar->setValue(bottom ? bar->minimum() : bar->maximum());
                return !inView();
            });
            if (!outOfView)
                continue;
            ++tested;
            if (!u.Gui([&] {
                    e->setFocus(Qt::OtherFocusReason);
                    return inView();
                }))
                hidden.push_back(bottom ? "the bottom field" : "the top field");
        }
    });
    EXPECT_GE(tested, 1) << "no field out of view at either end";
    for (const std::string& h : hidden)
        ADD_FAILURE() << h << " given the keyboard stays out of view";
}

// In the soil layers' grid, wider than this screen, Return moves on without moving what is in
// view: a click after it lands in the cell that was under the mouse. Each of the layers' depths
// typed in turn, as a user enters a project, the next cell clicked where it showed before.
TEST_F(ScreenFit, AClickAfterReturnInTheSoilGridLandsInTheCellUnderTheMouse)
{
    theApp.ResetSoil();
    CDlg_Soil dlg;
    dlg.m_soil = g_Soil;
    dlg.m_soil.layerCount = 3;
    CGridStd* g = dlg.Grid();
    const int r0 = CDlg_Soil::kFirstRow;
    interaction::RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        ASSERT_NE(u.Gui([&] { return dlg.findChild<QScrollArea*>(QStringLiteral("fittedScroll")); }), nullptr)
            << "the dialog fits a 1024 x 768 screen unscrolled: this test no longer tests";
        const std::pair<int, int> targets[] = {{soil::kColDepth, r0}, {soil::kColSat, r0}, {soil::kColDepth, r0 + 1},
                                               {soil::kColWet, r0 + 2}, {soil::kColDepth, r0 + 2}};
        const auto current = [&] {
            return u.Gui([&] {
                int c = -1, r = -1;
                g->GetCurCell(&c, &r);
                return std::pair{c, r};
            });
        };
        // Where each cell shows as the dialog opens: where the user clicks it.
        std::vector<QPoint> at;
        for (const auto& [col, row] : targets)
            at.push_back(u.CellCentre(g, col, row));
        const QPoint opened = u.Gui([&] { return g->mapToGlobal(QPoint()); });
        for (std::size_t i = 0; i < std::size(targets); ++i) {
            const auto [col, row] = targets[i];
            u.Click(at[i]);
            EXPECT_EQ(current(), std::pair(col, row)) << "clicked at " << at[i].x() << "," << at[i].y();
            u.Type("3");
            u.Key("Return");
            u.Gui([] {});
            const QPoint now = u.Gui([&] { return g->mapToGlobal(QPoint()); });
            EXPECT_EQ(now, opened) << "the grid moved by " << now.x() - opened.x() << "," << now.y() - opened.y()
                                   << " after a click and Return in " << col << "," << row;
        }
    });
}

// The soil layers' kind chosen from the keyboard after the dialog was scrolled sideways, its cell out
// of view to the left: the list opens on the screen all the same, wholly.
TEST_F(ScreenFit, AListOfACellScrolledOutOfViewOpensOnTheScreen)
{
    theApp.ResetSoil();
    CDlg_Soil dlg;
    dlg.m_soil = g_Soil;
    dlg.m_soil.layerCount = 3;
    CGridStd* g = dlg.Grid();
    const int r0 = CDlg_Soil::kFirstRow;
    interaction::RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        auto* scroll = u.Gui([&] { return dlg.findChild<QScrollArea*>(QStringLiteral("fittedScroll")); });
        ASSERT_NE(scroll, nullptr) << "the dialog fits a 1024 x 768 screen unscrolled: this test no longer tests";
        for (const int row : {r0, r0 + 2}) {
            u.Gui([&] { scroll->horizontalScrollBar()->setValue(0); });
            u.Click(u.CellCentre(g, soil::kColDepth, row));
            u.Key("Tab", true);
            ASSERT_TRUE(u.WaitFor([&] { return g->CurCol() == soil::kColKind && g->CurRow() == row; }, 3000));
            const bool hidden = u.Gui([&] {
                QScrollBar* bar = scroll->horizontalScrollBar();
                bar->setValue(bar->maximum());
                const QRect cell(g->viewport()->mapToGlobal(g->CellRect(soil::kColKind, row).topLeft()),
                                 g->CellRect(soil::kColKind, row).size());
                return cell.left() < dlg.screen()->geometry().left() + 8;
            });
            ASSERT_TRUE(hidden) << "the kind's cell stays in view: this test no longer tests";
            u.Key("Down", false, true);
            ASSERT_TRUE(u.WaitFor([&] { return testsupport::OpenGridList(g) && testsupport::OpenGridList(g)->isVisible(); }, 5000));
            const auto [list, screen] = u.Gui([&] {
                const CGridList* l = testsupport::OpenGridList(g);
                return std::pair{l->geometry(), l->screen()->geometry()};
            });
            EXPECT_TRUE(screen.contains(list)) << "row " << row << ": the list at " << RectText(list) << " beyond the screen "
                                               << RectText(screen);
            u.Key("Down", false, true);
            u.WaitFor([&] { return !testsupport::OpenGridList(g); }, 3000);
        }
    });
}

// Runs a command of the main window, as its menu does, answering what it asks (このまま, OK) until
// it ends.
void RunCommand(CMainFrame& frame, int id)
{
    bool ended = false;
    interaction::RunWhile(
        [&] {
            frame.RefreshUi();
            frame.Commands().Dispatch(id);
            ended = true;
        },
        [&](User& u) {
            while (u.WaitFor([&] { return ended || TopModal() != nullptr; }, 120000) && !ended)
                u.Gui([&] {
                    if (auto* box = qobject_cast<QMessageBox*>(TopModal())) {
                        QAbstractButton* answer = box->button(QMessageBox::No);
                        (answer ? answer : box->button(QMessageBox::Ok))->click();
                    } else if (auto* d = qobject_cast<QDialog*>(TopModal())) {
                        d->reject();
                    }
                });
        });
    frame.RefreshUi();
}

// What 地盤変位量 shows, opened by its command: the support sentence, the residual settlement of the
// first position and its consolidation time cell. `script` may work in it before it closes.
struct DisplacementShown {
    std::string verdict, residual, time;
};
DisplacementShown OpenDisplacement(CMainFrame& frame, const std::function<void(User&, CDlg_JibanHeni&)>& script = {})
{
    DisplacementShown shown;
    bool ended = false;
    interaction::RunWhile(
        [&] {
            frame.RefreshUi();
            frame.Commands().Dispatch(ID_JIBAN_HENI);
            ended = true;
        },
        [&](User& u) {
            CDlg_JibanHeni* dlg = nullptr;
            ASSERT_TRUE(u.WaitFor([&] { return (dlg = qobject_cast<CDlg_JibanHeni*>(TopModal())) != nullptr; }, 30000));
            ASSERT_TRUE(u.WaitActive(dlg));
            shown = u.Gui([&] {
                return DisplacementShown{dlg->Verdict().toStdString(), dlg->Grid()->CellText(4, 3).toStdString(),
                                         dlg->Grid()->CellText(7, 3).toStdString()};
            });
            const QPointer<CDlg_JibanHeni> alive(dlg);
            if (script)
                script(u, *dlg);
            u.Gui([&] {
                if (alive && alive->isVisible())
                    alive->reject();
            });
            u.WaitFor([&] { return ended; }, 30000);
        });
    frame.RefreshUi();
    return shown;
}

// After 全計算, each change of the input the ground displacement reads leaves no result that shows
// as current: the status says 未計算, the main window judges no support, and 地盤変位量 shows 未計算
// and no verdict, nor a consolidation time table of the old settlement. 自動計算 there, kept with
// OK, shows current in its dialog until the next change; the status line, which still says 未計算,
// judges no support. 縦方向の計算 alone keeps the ground calculated.
TEST_F(ScreenFit, TheGroundDisplacementShowsNoResultOfAnInputChangedSince)
{
    std::unique_ptr<CMainFrame> frame = InitInstance({QStringLiteral("Kd4")});
    ASSERT_TRUE(frame);
    // A project of the matrix, its settlement in time (the generator's consolidation coefficients
    // brought into their dialog's range).
    const std::vector<matrix::Project> projects = matrix::Projects();
    const auto project = std::find_if(projects.begin(), projects.end(), [](const matrix::Project& p) {
        return p.timeCalc && p.spans > 1 && !p.longNames;
    });
    ASSERT_NE(project, projects.end());
    const auto build = [&] {
        matrix::Build(*project);
        for (CurveData& curve : g_LogCv)
            for (double& v : curve.curveValue)
                v /= 100.0;
        frame->Document().SetModifiedFlag(false);
    };
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        // (within what the ground can hold: water as heavy as the soil is refused, not computed)
        {"the water's unit weight 9.80 -> 10.80 (and on)", [] { g_Kihon.unitWeightWater += 1.0; }},
        {"the rigid support's residual 50 -> 600 (and on)", [] { g_Kihon.rigidResidual += 550.0; }},
        {"the Poisson ratio of the soil", [] { g_Kihon.poissonSoil += 0.05; }},
        {"the first layer's saturated weight", [] { g_Soil.unitWeightSat[0] += 1.0; }},
        {"the embankment's loading days", [] { g_Morido.loadDays += 30.0; }},
    };
    const auto stale = [&](const std::string& when) {
        frame->RefreshUi();
        EXPECT_EQ(PaneText(ID_INDICATOR_JIBAN, false), "地盤変位 未計算") << when;
        EXPECT_EQ(PaneText(ID_INDICATOR_KISO, false), "") << when;
        const DisplacementShown shown = OpenDisplacement(*frame);
        EXPECT_NE(shown.verdict.find("未計算"), std::string::npos) << when << ": " << shown.verdict;
        EXPECT_EQ(shown.verdict.find("支持基礎とする"), std::string::npos) << when << ": " << shown.verdict;
        EXPECT_EQ(shown.residual, "未計算") << when;
        EXPECT_NE(shown.time, "詳細") << when;
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        build();
        RunCommand(*frame, ID_CALC_ALL);
        ASSERT_NE(theApp.m_jibanState, 0);
        ASSERT_NE(PaneText(ID_INDICATOR_KISO, false), "");
        ASSERT_NE(OpenDisplacement(*frame).verdict.find("支持基礎とする"), std::string::npos);
        c.apply();
        stale("after the change");
        // 自動計算 kept with OK: current again, until the input changes once more.
        OpenDisplacement(*frame, [](User& u, CDlg_JibanHeni& dlg) {
            QWidget* calc = u.Gui([&] {
                QWidget* found = nullptr;
                for (QPushButton* b : dlg.findChildren<QPushButton*>())
                    if (ui::ctrlIdOf(b) == ground::IDC_HENI_AUTO)
                        found = b;
                return found;
            });
            ASSERT_NE(calc, nullptr);
            u.Gui([&] { static_cast<QPushButton*>(calc)->click(); });
            u.Gui([&] { dlg.Button(ui::IDOK)->click(); });
        });
        EXPECT_NE(OpenDisplacement(*frame).verdict.find("支持基礎とする"), std::string::npos) << "after 自動計算";
        // The status line judges no support beside a displacement it calls 未計算.
        EXPECT_EQ(PaneText(ID_INDICATOR_JIBAN, false), "地盤変位 未計算") << "after 自動計算";
        EXPECT_EQ(PaneText(ID_INDICATOR_KISO, false), "") << "after 自動計算";
        c.apply();
        stale("after 自動計算 and the change once more");
    }
    // The longitudinal analysis on the ground just calculated keeps it calculated.
    build();
    RunCommand(*frame, ID_CALC_ALL);
    RunCommand(*frame, ID_CALC_TATE);
    EXPECT_EQ(PaneText(ID_INDICATOR_JIBAN, false), "地盤変位 済");
    EXPECT_NE(PaneText(ID_INDICATOR_KISO, false), "");
    const DisplacementShown shown = OpenDisplacement(*frame);
    EXPECT_NE(shown.verdict.find("支持基礎とする"), std::string::npos) << shown.verdict;
    frame->Document().SetModifiedFlag(false);
    frame->close();
}

// Every window of every command, on the sample of the project matrix (each culvert type, both unit
// systems, 1, 5 and 20 spans).
TEST_F(ScreenFit, EveryWindowOfEveryCommandFitsTheScreen)
{
    std::unique_ptr<CMainFrame> frame = InitInstance({QStringLiteral("Kd4")});
    ASSERT_TRUE(frame);
    Crawl crawl;
    // Projects of the matrix until each culvert type, joint type, span count and unit system has
    // been seen, and the crowded one of twenty soil layers under a widened levee. Each with its
    // own way of input where there is one: the longitudinal data by hand (スパン設定) on the first,
    // the ductile joints from their table where they are.
    std::set<int> types, joints, spans, units;
    std::vector<matrix::Project> projects;
    for (const matrix::Project& p : matrix::Projects()) {
        if (types.count(p.culvertType) && joints.count(p.jointType) && spans.count(p.spans) && units.count(p.unitSI))
            continue;
        types.insert(p.culvertType);
        joints.insert(p.jointType);
        spans.insert(p.spans);
        units.insert(p.unitSI);
        projects.push_back(p);
    }
    projects.push_back(matrix::CrowdedFigures().at(2));
    for (const matrix::Project& p : projects) {
        matrix::Build(p);
        matrix::Calculate();
        if (&p == &projects.front())
            g_Kihon.inputTateVal = 1;
        if (g_Kihon.jointType == joint::kDuctile)
            g_Kihon.dakuInputMode = 0;
        frame->Document().SetModifiedFlag(false);
        const std::size_t before = crawl.faults.size();
        CrawlCommands(*frame, crawl);
        for (std::size_t i = before; i < crawl.faults.size(); ++i)
            ADD_FAILURE() << p.name << ": " << crawl.faults[i];
    }
    std::string seen;
    for (const std::string& s : crawl.seen)
        seen += "\n  " + s;
    std::printf("windows seen: %zu%s\n", crawl.seen.size(), seen.c_str());
    // The crawl reached the dialogs behind the tree and the ones their buttons open.
    EXPECT_GE(crawl.seen.size(), 30u);
    frame->Document().SetModifiedFlag(false);
    frame->close();
}

} // namespace

namespace {

// The report's list of failures, however long, in a box inside the screen whose OK the mouse can
// press: the list scrolls where it must. Lines of either kind: each failure one long line that
// wraps, or three short ones.
TEST(ScreenFitMessages, EveryFailureListFitsTheScreenWithItsOkReached)
{
    // A line a little narrower than half the screen: one line there, two in the box's text column.
    const QFontMetrics metrics(QApplication::font());
    const int half = QApplication::primaryScreen()->availableGeometry().width() / 2;
    std::string path = "/tmp/Kd4-report-1234/";
    while (metrics.horizontalAdvance(QString::fromStdString("図ファイルを書き込めません: " + path + ".dxf")) < half * 9 / 10)
        path += "x";
    const int halfLines = QApplication::primaryScreen()->availableGeometry().height() / 2 / metrics.lineSpacing() - 3;
    struct Case {
        const char* kind;
        int count;
    };
    std::vector<Case> cases;
    for (int count = 1; count <= 40; count += 3)
        cases.push_back({"wrapping", count});
    for (int count = 1; count <= 40; count += 3)
        cases.push_back({"short", count});
    cases.push_back({"half-wide", halfLines});
    for (const Case& c : cases) {
            const int count = c.count;
            const std::string kind = c.kind;
            std::string text = "計算書は完全ではありません。\n\n";
            for (int i = 0; i < count; ++i)
                text += kind == "wrapping" ? "[Kd4out] 図ファイルを書き込めません: /tmp/Kd4-report-1234/LoadDispV-1-" +
                                                 std::to_string(i) + ".dxf ディスクの空き容量が足りません。\n"
                        : kind == "short" ? "[Kd4out] 図ファイルを書き込めません。\n/tmp/Fig" + std::to_string(i) +
                                                ".dxf\nディスクの空き容量が足りません。\n"
                                          : "図ファイルを書き込めません: " + path + ".dxf\n";
            std::string fault;
            msg::Answer answer = msg::Answer::Cancel;
            interaction::RunWhile(
                [&] { answer = msg::Show(text, "計算書出力", msg::Buttons::OkCancel, msg::Icon::Warning); },
                [&](User& u) {
                    ASSERT_TRUE(u.WaitFor([&] { return u.MessageBox() != nullptr; }));
                    ASSERT_TRUE(u.WaitActive(u.MessageBox()));
                    const std::vector<std::string> faults = u.Gui([&] { return Misfits(u.MessageBox()); });
                    if (!faults.empty())
                        fault = faults.front();
                    u.Click(u.MessageBoxOk());
                    u.WaitFor([&] { return u.MessageBox() == nullptr; }, 5000);
                });
            EXPECT_EQ(fault, "") << count << " " << kind << " lines";
            EXPECT_EQ(answer, msg::Answer::Ok) << count << " " << kind << " lines: OK not pressed";
        }
}

} // namespace
