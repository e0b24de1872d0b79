// The viewer's window under a real X server and window manager while a long report is still being
// laid out: the keys that need the whole layout (End, Ctrl+End, the page box, find, print, PDF
// export) pressed at once (End also later on), and the outline clicked as the layout ends. The
// viewer never ends, and each key ends where it should, unless the reader moved on meanwhile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "platform/text/Cp932.h"
#include "tests/interaction/User.h"
#include "tests/support/Bounded.h"
#include "tests/viewer/app/ChapterReport.h"
#include "viewer/app/ViewerWindow.h"
#include "viewer/markup/ReportDocument.h"

using interaction::User;

namespace {

// Laying out or reading the document is work, which a loaded machine (or a sanitizer) stretches
// without bound: its waits end when it is done, and the test's time-out ends a layout that hangs.
constexpr int kLayoutWork = testsupport::kWaitForever;

// Shows the window and plays the script while this thread runs the window.
void Play(zelva::ViewerWindow& w, const std::function<void(User&)>& script)
{
    w.resize(900, 800);
    interaction::RunWhile([&] { w.show(); }, script);
}

int Printed(zelva::ViewerWindow& w) { return w.PageAt(w.CurrentPage()).number; }

// Waits for a dialog of that class to come up with the keyboard, then leaves it with Escape.
template <class Dialog>
void Dismiss(User& u)
{
    Dialog* d = nullptr;
    ASSERT_TRUE(u.WaitFor([&] { return (d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) != nullptr; }));
    ASSERT_TRUE(u.WaitActive(d));
    u.Key("Escape");
    EXPECT_TRUE(u.WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
}

} // namespace

// The window lays its document out in steps from a timer. A case holds it where it needs it (so
// many pages laid out, so far on) before the reader's keys, whatever the machine's speed, and lets
// it go on after them.
static QTimer* HoldLayout(zelva::ViewerWindow& w, const std::function<bool()>& reached)
{
    auto* stepper = w.findChild<QTimer*>(QStringLiteral("layoutStepper"));
    while (stepper && stepper->isActive() && !w.LayoutDone() && !reached())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (stepper)
        stepper->stop();
    return stepper;
}

static void LetLayoutGoOn(User& u, zelva::ViewerWindow& w)
{
    u.Gui([&] {
        if (auto* stepper = w.findChild<QTimer*>(QStringLiteral("layoutStepper")); stepper && !w.LayoutDone())
            stepper->start();
    });
}

TEST(ViewerLayout, KeysThatNeedTheWholeLayoutWorkWhileItRuns)
{
    // Long enough that a key pressed as soon as the window is active comes while it is laid out
    // (a sanitizer's slower code takes as long for fewer pages).
    const int chapters = testsupport::AddressLimitWorks() ? 4000 : 1500;
    const markup::Document doc = markup::Parse(markup::DecodeLines(text::Cp932(testsupport::Chapters(chapters))));
    struct Case {
        const char* name;
        std::function<void(User&, zelva::ViewerWindow&)> keys;
        std::function<bool(zelva::ViewerWindow&)> landed;
    };
    const auto last = [](zelva::ViewerWindow& w) { return w.CurrentPage() == w.PageCount() - 1; };
    const Case cases[] = {
        {"End", [](User& u, auto&) { u.Key("End"); }, last},
        {"Ctrl+End", [](User& u, auto&) { u.Key("End", false, false, true); }, last},
        {"page box",
         [&](User& u, zelva::ViewerWindow& w) {
             u.Click(u.Centre(w.findChild<QLineEdit*>("pageBox")));
             u.Key("a", false, false, true);
             u.Type(std::to_string(chapters - 645));
             u.Key("Return");
         },
         [&](zelva::ViewerWindow& w) { return Printed(w) == chapters - 645; }},
        {"find",
         [](User& u, auto&) {
             u.Key("f", false, false, true);
             u.Type("40-20");
             u.Key("Return");
         },
         [&](zelva::ViewerWindow& w) { return w.View()->Hits().size() == std::size_t(chapters / 100) && Printed(w) == 40; }},
        {"Ctrl+P",
         [](User& u, zelva::ViewerWindow& w) {
             u.Key("p", false, false, true);
             LetLayoutGoOn(u, w); // the dialog comes once the whole document is laid out
             Dismiss<QPrintDialog>(u);
         },
         [](zelva::ViewerWindow& w) { return Printed(w) == 1; }},
        {"Ctrl+E",
         [](User& u, zelva::ViewerWindow& w) {
             u.Key("e", false, false, true);
             LetLayoutGoOn(u, w);
             Dismiss<QFileDialog>(u);
         },
         [](zelva::ViewerWindow& w) { return Printed(w) == 1; }},
    };
    for (const Case& c : cases)
        for (const int moment : {0, 70}) {
            if (moment > 0 && std::string(c.name) != "End")
                continue;
            SCOPED_TRACE(std::string(c.name) + (moment ? " halfway" : " at once"));
            zelva::ViewerWindow w(std::make_unique<render::LayoutJob>(doc), "r.out");
            auto* progress = w.findChild<QProgressBar*>();
            QTimer* stepper = HoldLayout(w, [&] { return w.PageCount() >= 20 && progress->value() >= moment; });
            ASSERT_TRUE(stepper);
            Play(w, [&](User& u) {
                ASSERT_TRUE(u.WaitActive(&w));
                ASSERT_TRUE(u.WaitFor([&] { return w.LayoutDone() || progress->value() >= moment; }, kLayoutWork));
                ASSERT_FALSE(u.Gui([&] { return w.LayoutDone(); })) << "the layout still runs";
                c.keys(u, w);
                LetLayoutGoOn(u, w);
                ASSERT_TRUE(u.WaitFor([&] { return w.LayoutDone(); }, kLayoutWork));
                EXPECT_TRUE(u.WaitFor([&] { return c.landed(w); })) << "on page " << u.Gui([&] { return Printed(w); });
                EXPECT_FALSE(u.Gui([] { return QApplication::activeModalWidget() != nullptr; }));
            });
        }

    // The outline clicked the moment it is there.
    zelva::ViewerWindow w(std::make_unique<render::LayoutJob>(doc), "r.out");
    auto* outline = w.findChild<QTreeWidget*>();
    Play(w, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&w));
        ASSERT_TRUE(u.WaitFor([&] { return outline->topLevelItemCount() == chapters; }, kLayoutWork));
        const QPoint at = u.Gui([&] {
            QTreeWidgetItem* item = outline->topLevelItem(chapters - 611);
            outline->scrollToItem(item);
            return outline->viewport()->mapToGlobal(outline->visualItemRect(item).center());
        });
        u.Click(at);
        EXPECT_TRUE(u.WaitFor([&] { return Printed(w) == chapters - 610; })) << "on page " << u.Gui([&] { return Printed(w); });
    });
}

// A jump or a find asked for while the report is laid out says so in the status line, and the
// reader's own move after it (the wheel, the arrow keys, the scroll bar) drops it: when the layout
// ends, the view stays where the reader went.
TEST(ViewerLayout, TheReadersOwnMoveDropsAWaitingJumpOrFind)
{
    // Lines of fifty characters, the layout held after its first pages: a request and a move meet it running.
    const int chapters = testsupport::AddressLimitWorks() ? 4000 : 1500;
    std::string lines = testsupport::Chapters(chapters);
    const std::string wide = "本文ここに長い行の文字がつづく。ここに長い行の文字がつづく。ここに長い行の文字がつづく。 ";
    for (std::size_t at = lines.find("本文 "); at != std::string::npos; at = lines.find("本文 ", at + wide.size()))
        lines.replace(at, std::string("本文 ").size(), wide);
    const markup::Document doc = markup::Parse(markup::DecodeLines(text::Cp932(lines)));
    const std::string page = std::to_string(chapters - 645);
    struct Case {
        const char* name;
        std::function<void(User&, zelva::ViewerWindow&)> request;
        QString says;
        std::function<void(User&, zelva::ViewerWindow&)> move;
    };
    const auto wheel = [](User& u, zelva::ViewerWindow& w) {
        u.Wheel(u.Gui([&] { return w.View()->parentWidget()->mapToGlobal(QPoint(200, 200)); }), 2);
    };
    const auto arrows = [](User& u, auto&) {
        u.Key("Down");
        u.Key("Down");
    };
    const auto scrollBar = [](User& u, zelva::ViewerWindow& w) {
        // Under its handle: a screenful on.
        QScrollBar* bar = w.findChild<QScrollArea*>()->verticalScrollBar();
        u.Click(u.Gui([&] { return bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() - 30)); }));
    };
    const auto end = [](User& u, auto&) { u.Key("End"); };
    const auto box = [&](User& u, zelva::ViewerWindow& w) {
        u.Click(u.Centre(w.findChild<QLineEdit*>("pageBox")));
        u.Key("a", false, false, true);
        u.Type(page);
        u.Key("Return");
    };
    const auto find = [](User& u, auto&) {
        u.Key("f", false, false, true);
        u.Type("40-20");
        u.Key("Return");
    };
    const QString jump = QString::fromStdString(page) + QStringLiteral(" ページへ移動します");
    const Case cases[] = {
        {"End, the wheel", end, QStringLiteral("最後のページへ移動します"), wheel},
        {"End, the scroll bar", end, QStringLiteral("最後のページへ移動します"), scrollBar},
        {"page box, the arrows", box, jump, arrows},
        {"page box, the wheel", box, jump, wheel},
        {"find, the scroll bar", find, QStringLiteral("「40-20」を検索します"), scrollBar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zelva::ViewerWindow w(std::make_unique<render::LayoutJob>(doc), "r.out");
        auto* status = w.findChild<QLabel*>("waiting");
        ASSERT_TRUE(status);
        QScrollBar* bar = w.findChild<QScrollArea*>()->verticalScrollBar();
        QTimer* stepper = HoldLayout(w, [&] { return w.PageCount() >= 20; });
        ASSERT_TRUE(stepper);
        Play(w, [&](User& u) {
            ASSERT_TRUE(u.WaitActive(&w));
            c.request(u, w);
            const QString said = u.Gui([&] { return status->text(); });
            EXPECT_TRUE(said.startsWith(c.says + QStringLiteral("（ページを組んでいます ")) && said.endsWith(QStringLiteral("%）")))
                << said.toStdString();
            const int before = u.Gui([&] { return bar->value(); });
            c.move(u, w);
            ASSERT_TRUE(u.WaitFor([&] { return bar->value() > before; })) << "the reader moves on";
            EXPECT_TRUE(u.WaitFor([&] { return status->text().isEmpty(); })) << "nothing waits any more";
            ASSERT_FALSE(u.Gui([&] { return w.LayoutDone(); })) << "the layout still runs";
            const int reading = u.Gui([&] { return Printed(w); });
            LetLayoutGoOn(u, w);
            ASSERT_TRUE(u.WaitFor([&] { return w.LayoutDone(); }, kLayoutWork));
            EXPECT_EQ(u.Gui([&] { return Printed(w); }), reading) << "the view stays where the reader went";
            EXPECT_TRUE(u.Gui([&] { return w.View()->Hits().empty(); })) << "no find was made";
        });
    }
}
