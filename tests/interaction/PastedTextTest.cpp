// What the entry fields of a dialog (not grid cells) do with a paste, under a real X server and
// window manager: by Ctrl+V, by the context menu's Paste and by a middle click (the selection), a
// text the field cannot take leaves the field as it was and is signalled as a refused key is: a
// bell, and the field's range or format in the status line. A text it can take goes in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>

#include "main/dialogs/CDlg_Kihon.h"
#include "main/dialogs/FieldBinding.h"
#include "main/dialogs/rules/KihonRules.h"
#include "main/toolkit/controls/CEnterNum.h"
#include "main/toolkit/controls/CEnterString.h"
#include "main/toolkit/controls/CStatusHelp.h"
#include "platform/text/Cp932.h"
#include "platform/ui/CtrlId.h"
#include "tests/interaction/User.h"
#include "tests/support/RecordGuard.h"

using interaction::RunModal;
using interaction::User;

namespace {

enum class Way { ControlV, Menu, Middle, Typed, AltKey };

const char* WayName(Way w)
{
    switch (w) {
    case Way::ControlV: return "Ctrl+V";
    case Way::Menu: return "the context menu's Paste";
    case Way::Middle: return "a middle click";
    case Way::Typed: return "typed";
    case Way::AltKey: return "Alt + the key";
    }
    return "";
}

struct Case {
    int id;              // the field in 基本条件
    Way way;
    const char* text;    // pasted or typed
    bool taken;
    const char* reason = "入力できない文字です。"; // of a refusal, before the field's rule
};

constexpr const char* kValue = "貼り付けできない値です。";
constexpr const char* kSeveral = "複数の値は貼り付けできません。";
constexpr const char* kKey = "入力できないキーです。";

const std::string kLong(50, 'a'); // one past the title's 49 bytes

const Case kCases[] = {
    // 相対沈下量 底版幅 takes 0.0 to 9.9: every character of 12.5 is one it takes, the value is not.
    {kihon::IDC_RELATIVE_PCT, Way::ControlV, "12.5", false, kValue},
    {kihon::IDC_RELATIVE_PCT, Way::ControlV, "x1", false},
    {kihon::IDC_RELATIVE_PCT, Way::Menu, "-1", false, kValue},
    {kihon::IDC_RELATIVE_PCT, Way::Middle, "12.5", false, kValue},
    {kihon::IDC_UNIT_WEIGHT_RC, Way::ControlV, "0.00", false, kValue}, // a number below its range
    {kihon::IDC_UNIT_WEIGHT_RC, Way::Menu, "x1", false},
    {kihon::IDC_RELATIVE_PCT, Way::ControlV, "2.5", true},
    // A plus sign as a spreadsheet writes it: the number is in the range.
    {kihon::IDC_RELATIVE_PCT, Way::ControlV, "+1.5", true},
    {kihon::IDC_RELATIVE_PCT, Way::ControlV, "9.9", true},
    // Alt with a letter that is no mnemonic of the dialog, or a digit: no shortcut, so refused.
    {kihon::IDC_RELATIVE_PCT, Way::AltKey, "j", false, kKey},
    {kihon::IDC_RELATIVE_PCT, Way::AltKey, "5", false, kKey},
    {kihon::IDC_TITLE, Way::AltKey, "j", false, kKey},
    {kihon::IDC_RELATIVE_PCT, Way::Middle, "3.5", true},
    // As a spreadsheet's cell is copied: the white space around the number goes.
    {kihon::IDC_RELATIVE_PCT, Way::ControlV, "4.5\r\n", true},
    {kihon::IDC_RELATIVE_PCT, Way::Menu, " 6.5\t", true},
    {kihon::IDC_RELATIVE_PCT, Way::ControlV, "4.5\t6.5", false, kSeveral},
    {kihon::IDC_RELATIVE_PCT, Way::ControlV, "4.5\n6.5\n", false, kSeveral},
    {kihon::IDC_TITLE, Way::ControlV, kLong.c_str(), false},
    {kihon::IDC_TITLE, Way::Menu, kLong.c_str(), false},
    {kihon::IDC_TITLE, Way::Middle, kLong.c_str(), false},
    {kihon::IDC_TITLE, Way::Typed, "a", false}, // the title is full already
    {kihon::IDC_TITLE, Way::ControlV, "gate", true},
};

QLineEdit* Field(CDlg_Kihon& d, int id) { return qobject_cast<QLineEdit*>(ui::dlgItem(&d, id)); }

QString Rule(QLineEdit* e)
{
    const auto* help = dynamic_cast<const CStatusHelp*>(e);
    return help ? help->GetHelpText().value_or(QString()).trimmed() : QString();
}

// The Paste line of the context menu that is open.
QPoint MenuPaste(User& u)
{
    return u.Gui([] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return QPoint(-1, -1);
        for (QAction* a : menu->actions())
            if (a->text().section(u'\t', 0, 0) == QStringLiteral("&Paste") && a->isEnabled())
                return menu->mapToGlobal(menu->actionGeometry(a).center());
        return QPoint(-1, -1);
    });
}

} // namespace

TEST(PastedText, ARefusedPasteIsSignalledAsARefusedKey)
{
    testsupport::RecordGuard records;
    CDlg_Kihon dlg;
    dlg.m_kihon = g_Kihon;
    text::SetText(dlg.m_kihon.title, std::string(49, 't').c_str());
    RunModal(dlg, [&](User& u) {
        ASSERT_TRUE(u.WaitActive(&dlg));
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << "field " << c.id << ", " << WayName(c.way) << " of \"" << c.text << "\"");
            QLineEdit* e = u.Gui([&] { return Field(dlg, c.id); });
            ASSERT_NE(e, nullptr);
            // The field has the focus and its text is selected, as after Tab into it from another
            // field (the status line shows a refusal until the focus moves on).
            QLineEdit* other = u.Gui([&] { return Field(dlg, kihon::IDC_RESIDUAL_ALLOW); });
            u.Gui([&] { other->setFocus(Qt::TabFocusReason); });
            ASSERT_TRUE(u.WaitFor([&] { return dlg.StatusBar().Text().trimmed() == Rule(other); }));
            u.Gui([&] {
                e->setFocus(Qt::TabFocusReason);
                e->selectAll();
            });
            ASSERT_TRUE(u.WaitFor([&] { return QApplication::focusWidget() == e; }));
            ASSERT_TRUE(u.WaitFor([&] { return dlg.StatusBar().Text().trimmed() == Rule(e); }))
                << dlg.StatusBar().Text().toStdString();
            const QString before = u.Gui([&] { return e->text(); });
            const QString text = QString::fromStdString(c.text);
            const int bells = u.Bells();
            switch (c.way) {
            case Way::ControlV:
                u.Gui([&] { QGuiApplication::clipboard()->setText(text); });
                u.ControlKey("v");
                break;
            case Way::Menu: {
                u.Gui([&] { QGuiApplication::clipboard()->setText(text); });
                u.ButtonClick(u.Centre(e), 3);
                ASSERT_TRUE(u.WaitFor([&] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
                const QPoint paste = MenuPaste(u);
                ASSERT_NE(paste, QPoint(-1, -1));
                u.Click(paste);
                ASSERT_TRUE(u.WaitFor([&] { return !QApplication::activePopupWidget(); }));
                break;
            }
            case Way::Middle:
                // The whole text selected first, so the pasted one replaces it wherever it lands.
                u.Gui([&] {
                    QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
                    e->selectAll();
                });
                u.ButtonClick(u.Centre(e), 2);
                break;
            case Way::Typed:
                u.Gui([&] { e->end(false); });
                u.Type(c.text);
                break;
            case Way::AltKey:
                u.Key(c.text, false, true);
                break;
            }
            const QString rule = Rule(e);
            if (c.taken) {
                const QString value = text.trimmed().remove(QLatin1Char('+'));
                EXPECT_TRUE(u.WaitFor([&] { return e->text().contains(value); })) << e->text().toStdString();
                EXPECT_EQ(u.Bells(bells, 300), bells);
                EXPECT_EQ(u.Gui([&] { return dlg.StatusBar().Text().trimmed(); }), rule);
                // Undo takes the paste back.
                u.ControlKey("z");
                EXPECT_TRUE(u.WaitFor([&] { return e->text() == before; })) << e->text().toStdString();
                continue;
            }
            EXPECT_GT(u.Bells(bells, testsupport::kWaitForever), bells) << "no bell";
            // A refused number names the value pasted.
            const bool named = c.id != kihon::IDC_TITLE && c.way != Way::Typed && c.way != Way::AltKey && c.reason != kSeveral;
            const QString reason = (named ? QStringLiteral("「%1」は").arg(text.trimmed()) : QString()) + QString::fromUtf8(c.reason);
            EXPECT_TRUE(u.WaitFor([&] { return dlg.StatusBar().Text() == reason + rule; }))
                << dlg.StatusBar().Text().toStdString();
            EXPECT_EQ(u.Gui([&] { return e->text(); }), before);
        }
    });
}
