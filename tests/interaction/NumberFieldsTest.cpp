// The entry fields of the dialogs (not grid cells), numbers and texts alike, under a real X server
// and window manager: a click that gives a field the focus selects its whole text, so what is
// typed replaces the value; a click into the field that has the focus puts the caret where it
// points; a double-click selects as usual; Tab into a field selects its text too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <chrono>
#include <thread>

#include "main/dialogs/CDlg_Keijyo_Tate.h"
#include "main/dialogs/CDlg_Kihon.h"
#include "main/dialogs/FieldBinding.h"
#include "main/dialogs/rules/KihonRules.h"
#include "main/model/CKd4App.h"
#include "main/toolkit/controls/CEnterNum.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/controls/CEnterString.h"
#include "platform/text/Cp932.h"
#include "platform/ui/CtrlId.h"
#include "tests/interaction/User.h"
#include "tests/support/RecordGuard.h"

using interaction::RunModal;
using interaction::User;

namespace {

std::string Where(User& u, QLineEdit* e)
{
    return u.Gui([e] {
        const QWidget* f = QApplication::focusWidget();
        return QString("focus %1 text '%2' selected '%3' caret %4")
            .arg(f ? QString(f->metaObject()->className()) + " " + QString::number(ui::ctrlIdOf(f)) : "none")
            .arg(e->text())
            .arg(e->selectedText())
            .arg(e->cursorPosition())
            .toStdString();
    });
}

bool AllSelected(QLineEdit* e) { return QApplication::focusWidget() == e && e->selectedText() == e->text(); }

// A field of an open dialog: `other` is a field clicked first, Tab (or Shift+Tab) from `tabFrom`
// leads to the field; `shown` is what the field shows of `typed` once it is left.
struct Entry {
    QLineEdit* edit;
    QWidget* other;
    QWidget* tabFrom;
    bool backward;
    const char* typed;
    const char* shown;
};

void ClickTypeTab(User& u, const Entry& f)
{
    QLineEdit* e = f.edit;
    const auto focusOther = [&] {
        u.Click(u.Centre(f.other));
        ASSERT_TRUE(u.WaitFor([&] { return QApplication::focusWidget() == f.other; })) << Where(u, e);
    };
    {
        SCOPED_TRACE("a click into the field");
        ASSERT_NO_FATAL_FAILURE(focusOther());
        u.Click(u.Centre(e));
        ASSERT_TRUE(u.WaitFor([&] { return QApplication::focusWidget() == e; })) << Where(u, e);
        EXPECT_TRUE(u.Gui([&] { return AllSelected(e); })) << Where(u, e);
        u.Type(f.typed);
        u.Key("Tab");
        EXPECT_TRUE(u.WaitFor([&] { return e->text() == f.shown; })) << Where(u, e);
    }
    {
        SCOPED_TRACE("a second click");
        ASSERT_NO_FATAL_FAILURE(focusOther());
        // A point that puts the caret after the first character.
        const QPoint at = u.Gui([&] {
            int first = -1, last = -1;
            for (int x = 0; x < e->width(); ++x)
                if (e->cursorPositionAt(QPoint(x, e->height() / 2)) == 1) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            return e->mapToGlobal(QPoint((first + last) / 2, e->height() / 2));
        });
        u.Click(at);
        ASSERT_TRUE(u.WaitFor([&] { return AllSelected(e); })) << Where(u, e);
        // Longer than a double-click's interval.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * QApplication::doubleClickInterval()));
        u.Click(at);
        ASSERT_TRUE(u.WaitFor([&] { return !e->hasSelectedText(); })) << Where(u, e);
        EXPECT_EQ(u.Gui([&] { return e->cursorPosition(); }), 1) << Where(u, e);
        const QString expected = QString::fromLatin1(f.shown).insert(1, u'1');
        u.Type("1");
        EXPECT_TRUE(u.WaitFor([&] { return e->text() == expected; })) << expected.toStdString() << " " << Where(u, e);
        u.Key("BackSpace");
        EXPECT_TRUE(u.WaitFor([&] { return e->text() == f.shown; })) << Where(u, e);
    }
    {
        SCOPED_TRACE("a double-click");
        ASSERT_NO_FATAL_FAILURE(focusOther());
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * QApplication::doubleClickInterval()));
        const QPoint at = u.Centre(e);
        u.Click(at);
        u.Click(at);
        // It selects a word of the text, as a double-click does.
        EXPECT_TRUE(u.WaitFor([&] { return QApplication::focusWidget() == e && e->hasSelectedText(); }))
            << Where(u, e);
    }
    {
        SCOPED_TRACE("Tab into the field");
        u.Gui([&] { f.tabFrom->setFocus(Qt::OtherFocusReason); });
        u.Key("Tab", f.backward);
        ASSERT_TRUE(u.WaitFor([&] { return AllSelected(e); })) << Where(u, e);
        u.Type(f.typed);
        EXPECT_TRUE(u.WaitFor([&] { return e->text() == f.typed; })) << Where(u, e);
    }
}

// 函軸方向定義 of a one-cell box: its inner height (a real number) and its span count (an integer
// with up/down buttons).
struct NumberField {
    const char* what;
    CEnterNum* (*edit)(CDlg_Keijyo_Tate&);
    QWidget* (*tabFrom)(CDlg_Keijyo_Tate&);
    bool backward;
    const char* typed;
    const char* shown;
};

CEnterNum* InnerWidth(CDlg_Keijyo_Tate& d) { return binding::NumEdit(d.SectionPage(), 1011); }
CEnterNum* InnerHeight(CDlg_Keijyo_Tate& d) { return binding::NumEdit(d.SectionPage(), 1012); }
CEnterNum* SpanCount(CDlg_Keijyo_Tate& d) { return d.CountEdit(); }
QWidget* InsertButton(CDlg_Keijyo_Tate& d) { return ui::dlgItem(&d, CDlg_Keijyo_Tate::IDC_INSERT); }

TEST(NumberFields, ClickThenTypeReplacesSecondClickPlacesTheCaret)
{
    testsupport::RecordGuard records;
    g_Kihon.culvertType = 1;
    theApp.ResetKeijyoYoko();
    const NumberField fields[] = {
        {"real", InnerHeight, [](CDlg_Keijyo_Tate& d) -> QWidget* { return InnerWidth(d); }, false, "2.4", "2.400"},
        {"integer with buttons", SpanCount, InsertButton, true, "3", "3"},
    };
    for (const NumberField& f : fields) {
        SCOPED_TRACE(f.what);
        CDlg_Keijyo_Tate dlg;
        dlg.m_axis.spanCount = 1;
        dlg.m_axis.blockCount[0] = 1;
        dlg.m_axis.blockLength[0][0] = 10;
        RunModal(dlg, [&](User& u) {
            ASSERT_TRUE(u.WaitActive(&dlg));
            const Entry entry = u.Gui([&] {
                return Entry{f.edit(dlg), InnerWidth(dlg), f.tabFrom(dlg), f.backward, f.typed, f.shown};
            });
            ClickTypeTab(u, entry);
        });
    }
}

// 基本条件's title, a free text, with the first allowable settlement after it.
TEST(TextFields, ClickThenTypeReplacesSecondClickPlacesTheCaret)
{
    testsupport::RecordGuard records;
    CDlg_Kihon dlg;
    dlg.m_kihon = g_Kihon;
    text::SetText(dlg.m_kihon.title, "sluice");
    RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        const Entry entry = u.Gui([&] {
            QWidget* next = binding::NumEdit(&dlg, kihon::IDC_RESIDUAL_ALLOW);
            return Entry{qobject_cast<CEnterString*>(ui::dlgItem(&dlg, kihon::IDC_TITLE)), next, next, true, "gate", "gate"};
        });
        ASSERT_NE(entry.edit, nullptr);
        ClickTypeTab(u, entry);
    });
}

} // namespace
