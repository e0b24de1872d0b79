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
#include "main/app/CommandCatalog.h"
#include "main/app/Kd4Startup.h"
#include "main/dialogs/CDlg_Kihon.h"
#include "main/toolkit/grid/CGridStd.h"
#include "main/model/CommandIds.h"
#include "platform/messages/MessageService.h"
#include "main/res/StringTable.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/StringTable.h"
#include "tests/interaction/User.h"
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
    std::vector<std::string> faults;
};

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
