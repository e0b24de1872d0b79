// The viewer's window under a real X server and window manager while a long report is still being
// laid out: the keys that need the whole layout (End, Ctrl+End, the page box, find, print, PDF
// export) pressed at once (End also later on), and the outline clicked as the layout ends. The
// viewer never ends, and each key ends where it should.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProgressBar>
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
    EXPECT_TRUE(u.WaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 3000));
}

} // namespace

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
         [](User& u, auto&) {
             u.Key("p", false, false, true);
             Dismiss<QPrintDialog>(u);
         },
         [](zelva::ViewerWindow& w) { return Printed(w) == 1; }},
        {"Ctrl+E",
         [](User& u, auto&) {
             u.Key("e", false, false, true);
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
            Play(w, [&](User& u) {
                ASSERT_TRUE(u.WaitActive(&w));
                ASSERT_TRUE(u.WaitFor([&] { return w.LayoutDone() || progress->value() >= moment; }));
                ASSERT_FALSE(u.Gui([&] { return w.LayoutDone(); })) << "the layout still runs";
                c.keys(u, w);
                ASSERT_TRUE(u.WaitFor([&] { return w.LayoutDone(); }));
                EXPECT_TRUE(u.WaitFor([&] { return c.landed(w); }, 3000)) << "on page " << u.Gui([&] { return Printed(w); });
                EXPECT_FALSE(u.Gui([] { return QApplication::activeModalWidget() != nullptr; }));
            });
        }

    // The outline clicked the moment it is there.
    zelva::ViewerWindow w(std::make_unique<render::LayoutJob>(doc), "r.out");
    auto* outline = w.findChild<QTreeWidget*>();
    Play(w, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&w));
        ASSERT_TRUE(u.WaitFor([&] { return outline->topLevelItemCount() == chapters; }));
        const QPoint at = u.Gui([&] {
            QTreeWidgetItem* item = outline->topLevelItem(chapters - 611);
            outline->scrollToItem(item);
            return outline->viewport()->mapToGlobal(outline->visualItemRect(item).center());
        });
        u.Click(at);
        EXPECT_TRUE(u.WaitFor([&] { return Printed(w) == chapters - 610; }, 3000)) << "on page " << u.Gui([&] { return Printed(w); });
    });
}
