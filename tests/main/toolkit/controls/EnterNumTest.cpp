#include "main/toolkit/controls/CEnterButton.h"
#include "main/toolkit/controls/CEnterNum.h"
#include "main/toolkit/controls/CTimerStatus.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"
#include "ToolkitTestSupport.h"

#include <QClipboard>
#include <QLocale>

#include <clocale>
#include <string>
#include <QDialog>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// A dialog with one numeric edit (id 1010), a second one (1011) and Cancel (2).
struct NumDialog {
    QDialog dlg;
    CEnterNum* num = new CEnterNum(&dlg);
    CEnterNum* next = new CEnterNum(&dlg);
    CEnterButton* cancel = new CEnterButton(QStringLiteral("キャンセル"), &dlg);

    NumDialog()
    {
        auto* box = new QVBoxLayout(&dlg);
        box->addWidget(num);
        box->addWidget(next);
        box->addWidget(cancel);
        ui::setCtrlId(num, 1010);
        ui::setCtrlId(next, 1011);
        ui::setCtrlId(cancel, ui::IDCANCEL);
        connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
        next->SetUpInt(0, "%d", 0, 10, QString());
    }
    bool Show()
    {
        if (!tktest::ShowActive(&dlg))
            return false;
        num->setFocus(Qt::TabFocusReason);
        return num->hasFocus();
    }
    static void connect(QPushButton* b, void (QPushButton::*sig)(bool), QDialog* d, void (QDialog::*slot)())
    {
        QObject::connect(b, sig, d, slot);
    }
};

struct TypingCase {
    const char* format;
    double min;
    const char* keys;
    const char* expected;
    double max = 1;
};

class EnterNumTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(EnterNumTyping, KeepsOnlyWhatFitsTheFormat)
{
    const TypingCase& c = GetParam();
    NumDialog d;
    d.num->SetUpDouble(0, c.format, c.min, c.max, QString());
    ASSERT_TRUE(d.Show());
    ASSERT_TRUE(d.num->hasSelectedText()); // focus selects the whole text: typing replaces it
    tktest::Type(QString::fromLatin1(c.keys));
    EXPECT_EQ(d.num->text(), QString::fromLatin1(c.expected)) << c.format << " keys " << c.keys;
    EXPECT_EQ(d.num->ValueText(), d.num->text());
}

INSTANTIATE_TEST_SUITE_P(Formats, EnterNumTyping, ::testing::Values(
    TypingCase{"%5.2lf", 0, "12.34", "12.34"},
    TypingCase{"%5.2lf", 0, "123", "12"},         // a third integer digit does not fit
    TypingCase{"%5.2lf", 0, "1.234", "1.23"},     // nor a third decimal
    TypingCase{"%5.2lf", 0, "-5", "5"},           // no sign without a negative minimum
    TypingCase{"%5.2lf", -10, "-12.345", "-12.34"}, // the sign does not count toward the width
    TypingCase{"%5.2lf", -10, "-123", "-12"},
    // Both ends of the range can be typed, whatever the width of the shown format.
    TypingCase{"%6.3lf", 0, "999.999", "999.999", 999.999},
    TypingCase{"%6.3lf", 0, "1000.5", "100.5", 999.999},
    TypingCase{"%5.2lf", -100, "-100", "-100"},
    TypingCase{"%5.2lf", 0, "1.2.3", "1.23"},     // a second point is refused
    TypingCase{"%5.2lf", 0, "a+1 x", "1"},        // letters, plus and blanks are swallowed
    TypingCase{"%2.0lf", 0, "1.5", "15"},         // no point without decimals
    TypingCase{"%6.3lf", 0, "123.4567", "12.456"},
    TypingCase{"%lf", 0, "1234567.123456789012", "1234567.1234567890", 1e6})); // short format: 99 wide, 10 decimals

TEST(EnterNum, IntegerWidthsAndSecondPointOverSelection)
{
    NumDialog d;
    d.num->SetUpInt(0, "%3d", 0, 999, QString());
    EXPECT_EQ(d.num->Width(), 3);
    ASSERT_TRUE(d.Show());
    tktest::Type("12345.");
    EXPECT_EQ(d.num->text(), "123");

    d.num->SetUpDouble(1.5, "%5.2lf", 0, 99, QString());
    EXPECT_EQ(d.num->text(), "1.50");
    d.num->setSelection(1, 2); // ".5" selected: a point may replace the point
    tktest::Type(".");
    EXPECT_EQ(d.num->text(), "1.0");
}

// A key the field refuses is not dropped without a sign: the status line names the range.
TEST(EnterNum, RefusedKeyShowsTheRangeInTheStatusLine)
{
    NumDialog d;
    CTimerStatus status;
    status.Create(&d.dlg);
    d.num->SetUpDouble(0, "%6.3lf", 0.001, 99.999, QStringLiteral("載荷奥行き L "));
    ASSERT_TRUE(d.Show());
    status.Poll();
    const QString help = status.Text();
    tktest::Type("10");
    EXPECT_EQ(status.Text(), help); // taken keys leave the line alone
    tktest::Type("0");
    EXPECT_EQ(d.num->text(), "10");
    EXPECT_EQ(status.Text(), QStringLiteral("入力できない文字です。載荷奥行き L  0.001～99.999の範囲で入力してください。"));
}

// A refused character stays readable while the characters typed after it are taken ("1e3" leaves
// 13, "1,000" 1000): only another key, an edit key or a paste, or a move brings the help back. A
// minus where no negative value is taken is said as such: -5 would otherwise read as 5 without a
// word about its sign.
TEST(EnterNum, ARefusedCharacterStaysInTheStatusLineWhileTypingGoesOn)
{
    NumDialog d;
    CTimerStatus status;
    status.Create(&d.dlg);
    d.num->SetUpDouble(0, "%6.1lf", 0.1, 9999.9, QStringLiteral("残留沈下量 "));
    const QString range = QStringLiteral("残留沈下量    0.1～9999.9の範囲で入力してください。");
    ASSERT_TRUE(d.Show());
    const struct {
        const char* typed;
        const char* kept;
        const char* reason;
    } cases[] = {{"1e3", "13", "入力できない文字です。"},
                 {"1,000", "1000", "入力できない文字です。"},
                 {"2x", "2", "入力できない文字です。"},
                 {"-5", "5", "負の値は入力できません。"}};
    for (const auto& c : cases) {
        const QString refusal = QString::fromUtf8(c.reason) + range;
        d.num->selectAll();
        status.Poll();
        tktest::Type(QString::fromLatin1(c.typed));
        status.Poll();
        EXPECT_EQ(d.num->text(), QString::fromLatin1(c.kept)) << c.typed;
        EXPECT_EQ(status.Text(), refusal) << c.typed;
        // The next poll keeps it.
        status.Poll();
        EXPECT_EQ(status.Text(), refusal) << c.typed;
        tktest::Key(Qt::Key_Backspace);
        status.Poll();
        EXPECT_EQ(status.Text(), d.num->GetHelpText().value_or(QString())) << c.typed;
    }
    // A field that takes negative values takes the minus.
    d.num->SetUpDouble(0, "%6.1lf", -9999.9, 9999.9, QStringLiteral("側方変位量 "));
    d.num->selectAll();
    tktest::Type("-5");
    EXPECT_EQ(d.num->text(), "-5");
}

TEST(EnterNum, HelpSentencePrintsTheRangeThroughTheFormat)
{
    CEnterNum num;
    num.SetUpDouble(1, "%5.2lf", 0.01, 99.99, QStringLiteral(" "));
    EXPECT_EQ(num.GetHelpText().value_or(QString()),
              QStringLiteral("  0.01～99.99の範囲で入力してください。"));
    num.SetUpInt(3, "%d", 1, 20, QStringLiteral(" 数"));
    EXPECT_EQ(num.GetHelpText().value_or(QString()), QStringLiteral(" 数1～20の範囲で入力してください。"));
}

TEST(EnterNum, FormatErrorIsReportedAndLeavesNoValue)
{
    msg::Recorder rec;
    CEnterNum num;
    num.SetUpInt(5, "%5.2lf", 0, 10, QStringLiteral(" "));
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().text, "format error (int)");
    EXPECT_TRUE(num.text().isEmpty());
    EXPECT_FALSE(num.GetHelpText().has_value());
    num.SetUpDouble(5, "%d", 0, 10, QStringLiteral(" "));
    EXPECT_EQ(rec.Last().text, "format error (double)");
}

TEST(EnterNum, OutOfRangeShowsRedWithinTheTolerance)
{
    CEnterNum num;
    num.SetUpDouble(100, "%5.2lf", 0.01, 99.99, QString());
    EXPECT_TRUE(num.IsShownOutOfRange());
    EXPECT_EQ(num.palette().color(QPalette::Text), QColor(255, 0, 0));
    num.SetDouble(99.99);
    EXPECT_FALSE(num.IsShownOutOfRange());
    EXPECT_NE(num.palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_TRUE(num.IsInRangeDouble(99.99 + 5e-11, 0.01, 99.99));
    EXPECT_FALSE(num.IsInRangeDouble(99.99 + 5e-10, 0.01, 99.99));
}

TEST(EnterNum, NoLocaleLeaksIntoTheNumbers)
{
    const QLocale savedQt;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string savedC = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing; the Qt default still is German
    CEnterNum num;
    num.SetUpDouble(1234.5, "%7.2lf", 0, 9999, QStringLiteral(" "));
    EXPECT_EQ(num.text(), "1234.50");
    EXPECT_EQ(num.GetHelpText().value_or(QString()), QStringLiteral("    0.00～9999.00の範囲で入力してください。"));
    num.setText("12.75");
    EXPECT_DOUBLE_EQ(num.GetDouble(), 12.75);
    std::setlocale(LC_NUMERIC, savedC.c_str());
    QLocale::setDefault(savedQt);
}

TEST(EnterNum, SetAndGetWorkOnTheShownText)
{
    CEnterNum num;
    num.SetUpDouble(2.125, "%5.2lf", 0, 99, QString());
    EXPECT_EQ(num.text(), "2.13"); // ties away from zero, C locale
    num.SetDouble(7, false);
    EXPECT_EQ(num.ValueText(), "7.00");
    EXPECT_EQ(num.text(), "2.13"); // show off: the window keeps its text
    EXPECT_DOUBLE_EQ(num.GetDouble(), 2.13);
    num.setText("12abc");
    EXPECT_DOUBLE_EQ(num.GetDouble(), 12.0);
    num.setText("");
    EXPECT_EQ(num.GetInt(), 0);
}

TEST(EnterNum, LeavingReformatsAndEnterMovesOnWithANotice)
{
    NumDialog d;
    d.num->SetUpDouble(5, "%5.2lf", 0, 99, QString());
    QSignalSpy leave(d.num, &CEnterNum::EnterLeave);
    QSignalSpy finished(&d.dlg, &QDialog::finished);
    ASSERT_TRUE(d.Show());
    tktest::Key(Qt::Key_Delete); // clears the selection
    tktest::Key(Qt::Key_Return);
    EXPECT_EQ(tktest::Focus(), d.next);
    EXPECT_EQ(d.num->text(), "0.00");
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(leave.count(), 0); // posted: arrives after the handler
    tktest::Drain();
    ASSERT_EQ(leave.count(), 1);
    EXPECT_EQ(leave.at(0).at(0).toInt(), 1010);
    EXPECT_EQ(leave.at(0).at(1).toInt(), 1011);
}

TEST(EnterNum, EscCancelsTheDialogAndDeleteCanClearAll)
{
    NumDialog d;
    d.num->SetUpDouble(12.5, "%5.2lf", 0, 99, QString(), nullptr, true);
    ASSERT_TRUE(d.Show());
    d.num->setCursorPosition(1);
    tktest::Key(Qt::Key_Delete);
    EXPECT_EQ(d.num->text(), "");
    EXPECT_TRUE(d.num->isModified());
    QSignalSpy finished(&d.dlg, &QDialog::finished);
    tktest::Key(Qt::Key_Escape);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(d.dlg.result(), QDialog::Rejected);
}

TEST(EnterNum, WithCaptionTabIsHeldOnAnOutOfRangeValueAndCancelIsFree)
{
    msg::Recorder rec;
    NumDialog d;
    const QString caption = QStringLiteral("入力エラー");
    d.num->SetUpInt(50, "%d", 1, 10, QStringLiteral(" "), &caption);
    QSignalSpy leave(d.num, &CEnterNum::EnterLeave);
    ASSERT_TRUE(d.Show());
    tktest::Key(Qt::Key_Tab);
    EXPECT_EQ(tktest::Focus(), d.num);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().caption, "入力エラー");
    EXPECT_EQ(QString::fromStdString(rec.Last().text), QStringLiteral(" 1～10の範囲で入力してください。"));

    QTest::mouseClick(d.cancel, Qt::LeftButton); // leaving towards Cancel neither checks nor notifies
    tktest::Drain();
    EXPECT_EQ(rec.Count(), 1u);
    EXPECT_EQ(leave.count(), 0);
}

TEST(EnterNum, PasteAndInputMethodObeyTheTypingRules)
{
    NumDialog d;
    d.num->SetUpDouble(1, "%5.2lf", 0, 50, QString());
    ASSERT_TRUE(d.Show());
    QClipboard* clip = QGuiApplication::clipboard();
    const struct { const char* clip; const char* expected; } cases[] = {
        {"3.5", "3.5"}, {"12abc", "1.00"}, {"1e2", "1.00"}, {"75", "1.00"} /* out of range */,
        {"-3", "1.00"}, {"1.234", "1.00"}, {"1,000", "1.00"}, {"1e1", "1.00"},
    };
    for (const auto& c : cases) {
        d.num->SetDouble(1);
        d.num->selectAll();
        clip->setText(QString::fromLatin1(c.clip));
        QTest::keySequence(d.num, QKeySequence::Paste);
        EXPECT_EQ(d.num->text(), QString::fromLatin1(c.expected)) << c.clip;
    }
    d.num->SetDouble(1);
    d.num->selectAll();
    clip->setText("42");
    QTest::keySequence(d.num, QKeySequence::Paste);
    EXPECT_EQ(d.num->selectedText(), "42");

    d.num->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("7x8"));
    QCoreApplication::sendEvent(d.num, &commit);
    EXPECT_EQ(d.num->text(), "78");
    EXPECT_FALSE(d.num->testAttribute(Qt::WA_InputMethodEnabled));
}

// Text dragged onto the field is taken as a paste of it would be, or refused as one; the text
// dragged stays where it came from.
TEST(EnterNum, ADropIsAPaste)
{
    NumDialog d;
    d.num->SetUpDouble(1, "%5.2lf", 0, 50, QString());
    ASSERT_TRUE(d.Show());
    const struct { const char* dropped; const char* expected; } cases[] = {
        {"12.5\r\n", "12.5"}, {"75", "1.00"} /* out of range */, {"x1", "1.00"}, {"4.5\t6.5", "1.00"},
    };
    for (const auto& c : cases) {
        d.num->SetDouble(1);
        d.next->setFocus();
        tktest::Drain();
        QMimeData data;
        data.setText(QString::fromLatin1(c.dropped));
        const QPointF at = QRectF(d.num->rect()).center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(d.num, &enter);
        EXPECT_TRUE(enter.isAccepted()) << c.dropped;
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(d.num, &drop);
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        EXPECT_EQ(d.num->text(), QString::fromLatin1(c.expected)) << c.dropped;
    }
}

TEST(EnterNum, InputOffTakesNoTabStop)
{
    NumDialog d;
    d.num->SetUpInt(1, "%d", 0, 9, QString());
    ASSERT_TRUE(d.Show());
    d.next->setFocus();
    d.num->EnableInput(false);
    EXPECT_EQ(d.num->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(d.num->isEnabled());
    tktest::Key(Qt::Key_Backtab);
    EXPECT_NE(tktest::Focus(), d.num);
    d.num->setEnabled(false);
    d.num->setEnabled(true); // enabling the window switches input on again
    EXPECT_TRUE(d.num->IsInputEnabled());
}

} // namespace
