/*
 * Checks a text field whose limit comes from a printf-style format and is counted in CP932 bytes,
 * not characters. Text is fed in as key presses, input method commits and pastes, and the tests
 * compare what the field shows with what GetCp932 and GetString return. A small dialog with a
 * second focusable control serves the tests on focus loss, Enter and Escape.
 */
#include "main/toolkit/controls/CEnterString.h"
#include "platform/text/Cp932.h"
#include "platform/ui/CtrlId.h"
#include "ToolkitTestSupport.h"

#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// The dialog is a member and the parent of both controls, so it must stay declared before them:
// their initializers use its address, and it deletes them when it goes.
struct StringDialog {
    QDialog dlg;
    CEnterString* edit = new CEnterString(&dlg);
    QPushButton* cancel = new QPushButton(QStringLiteral("キャンセル"), &dlg);

    explicit StringDialog(const char* format, bool halfWidth = false, const QString& text = {})
    {
        auto* box = new QVBoxLayout(&dlg);
        box->addWidget(edit);
        box->addWidget(cancel);
        ui::setCtrlId(edit, 1020);
        ui::setCtrlId(cancel, ui::IDCANCEL);
        edit->SetUp(text, format, QStringLiteral(" 最大半角"), halfWidth);
    }
    bool Show()
    {
        if (!tktest::ShowActive(&dlg))
            return false;
        edit->setFocus(Qt::TabFocusReason);
        // With the cursor at the end nothing is selected, so the next input is appended and does
        // not replace the starting text.
        edit->setCursorPosition(edit->text().size());
        return edit->hasFocus();
    }
    // Hands over the whole string in one event, as an input method does, without any key press.
    // sendEvent delivers it before returning, so the event can live on the stack.
    void Commit(const QString& s)
    {
        QInputMethodEvent e;
        e.setCommitString(s);
        QCoreApplication::sendEvent(edit, &e);
    }
};

TEST(EnterString, HelpSentenceAndMaximumFromTheFormat)
{
    StringDialog d("%50s");
    EXPECT_EQ(d.edit->MaxLen(), 50);
    EXPECT_EQ(d.edit->GetHelpText().value_or(QString()),
              QStringLiteral(" 最大半角 50 文字以内で入力してください。"));
}

TEST(EnterString, EveryWayInCountsCp932Bytes)
{
    StringDialog d("%50s");
    ASSERT_TRUE(d.Show());
    tktest::Type(QString(49, u'a'));
    // 49 bytes are used, and this character would make it 51.
    d.Commit(QStringLiteral("日"));                // two bytes do not fit in the last one
    EXPECT_EQ(d.edit->text().size(), 49);
    tktest::Type("Z");                            // a single-byte letter does
    EXPECT_EQ(d.edit->text().size(), 50);
    QTest::keyClick(d.edit, Qt::Key_1, Qt::ShiftModifier); // Shift is no way around the limit
    tktest::Type("9");
    EXPECT_EQ(d.edit->text().size(), 50);
    d.edit->setSelection(0, 2);                   // typing over a selection replaces it
    // The two selected letters free two bytes, which is just what this character takes.
    d.Commit(QStringLiteral("日"));
    EXPECT_TRUE(d.edit->text().startsWith(QStringLiteral("日")));
    d.Commit(QStringLiteral("\U0001F600"));        // no CP932 form: refused
    EXPECT_FALSE(d.edit->text().contains(QStringLiteral("\U0001F600")));
    // 47 letters a, the Z and one two-byte character: 49 characters, but 50 bytes.
    EXPECT_EQ(d.edit->GetCp932().size(), 50u);
}

TEST(EnterString, PasteFitsOrChangesNothing)
{
    // The limit is 10 bytes: abc takes 3 and the two pasted characters take 4, which leaves 3.
    StringDialog d("%10s", false, QStringLiteral("abc"));
    ASSERT_TRUE(d.Show());
    QClipboard* clip = QGuiApplication::clipboard();
    clip->setText(QStringLiteral("表示\r\n"));      // line breaks are dropped
    QTest::keySequence(d.edit, QKeySequence::Paste);
    EXPECT_EQ(d.edit->text(), QStringLiteral("abc表示"));
    EXPECT_EQ(d.edit->selectedText(), QStringLiteral("表示"));
    // The pasted text is still selected; without this move the next paste would replace it.
    d.edit->setCursorPosition(d.edit->text().size());
    clip->setText(QStringLiteral("xyz"));          // 7 + 3 bytes fit, one more does not
    QTest::keySequence(d.edit, QKeySequence::Paste);
    EXPECT_EQ(d.edit->text(), QStringLiteral("abc表示xyz"));
    d.edit->setCursorPosition(d.edit->text().size());
    clip->setText(QStringLiteral("!"));
    QTest::keySequence(d.edit, QKeySequence::Paste);
    EXPECT_EQ(d.edit->text(), QStringLiteral("abc表示xyz"));
}

TEST(EnterString, OneWayCharactersShowWhatTheFileWillGiveBack)
{
    StringDialog d("%20s");
    ASSERT_TRUE(d.Show());
    d.Commit(QStringLiteral("¥100"));
    d.Commit(QStringLiteral("〜"));
    QGuiApplication::clipboard()->setText(QStringLiteral("—‖"));
    QTest::keySequence(d.edit, QKeySequence::Paste);
    // The yen sign turns into a backslash, the wave dash into a fullwidth tilde, and the dash and
    // double bar into their CP932 counterparts. Both ways in, commit and paste, must convert.
    EXPECT_EQ(d.edit->text(), QStringLiteral("\\100～―∥"));
    // A failed conversion yields an empty string here and so fails the comparison.
    EXPECT_EQ(QString::fromStdString(text::ToUtf8(d.edit->GetCp932()).value_or("")), d.edit->text());
}

TEST(EnterString, TextLongerThanTheMaximumIsCutOnACharacterBoundary)
{
    // Three characters take 6 bytes against a limit of 5. The third would be split after its first
    // byte, so GetString stops at 4 bytes, while the field goes on showing all three.
    StringDialog d("%5s", false, QStringLiteral("あいう"));
    EXPECT_EQ(d.edit->text(), QStringLiteral("あいう")); // shown unchanged
    EXPECT_EQ(d.edit->GetString(), QStringLiteral("あい"));
}

TEST(EnterString, InputMethodOnlyForFullWidthFields)
{
    StringDialog full("%50s");
    EXPECT_TRUE(full.edit->testAttribute(Qt::WA_InputMethodEnabled));
    StringDialog half("%50s", true);
    EXPECT_FALSE(half.edit->testAttribute(Qt::WA_InputMethodEnabled));
    // One byte cannot hold a full-width character, so the field gets no input method although it
    // is not marked half-width.
    StringDialog one("%1s");
    EXPECT_FALSE(one.edit->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST(EnterString, EveryFocusLossNoticesEvenTowardsCancel)
{
    StringDialog d("%50s");
    QSignalSpy leave(d.edit, &CEnterString::EnterLeave);
    ASSERT_TRUE(d.Show());
    QTest::mouseClick(d.cancel, Qt::LeftButton);
    // Makes sure the focus moves even if the click did not take it; if it did, this changes
    // nothing and the count stays at one.
    d.cancel->setFocus(Qt::MouseFocusReason);
    tktest::Drain();
    ASSERT_EQ(leave.count(), 1);
    // The signal carries the id of the field that is left, then the id of the control that
    // receives the focus.
    EXPECT_EQ(leave.at(0).at(0).toInt(), 1020);
    EXPECT_EQ(leave.at(0).at(1).toInt(), ui::IDCANCEL);

    QSignalSpy finished(&d.dlg, &QDialog::finished);
    d.edit->setFocus();
    tktest::Key(Qt::Key_Return);                 // Enter moves on, it does not press a default button
    EXPECT_EQ(tktest::Focus(), d.cancel);
    EXPECT_EQ(finished.count(), 0);
    d.edit->setFocus();
    tktest::Key(Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 1);
}

} // namespace
