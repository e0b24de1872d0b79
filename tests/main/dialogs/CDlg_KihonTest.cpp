/*
 * Checks the basic-conditions dialog in both unit systems: loading and saving a record, unit
 * captions, range checks, title entry and the step to the next screen. The parameter selects the
 * units, and SetUp() resets the global record under them to get matching defaults. Open() copies a
 * record into a shown dialog; a test then edits its fields and calls SaveInput() or OnNext(), and
 * reads the result from m_kihon, the dialog's result code and the recorded messages.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>

#include <cstring>

#include "main/dialogs/CDlg_Kihon.h"
#include "main/dialogs/FieldBinding.h"
#include "main/dialogs/rules/KihonRules.h"
#include "main/model/CKd4App.h"
#include "main/toolkit/controls/CEnterString.h"
#include "platform/text/NumberFormat.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "platform/ui/CtrlId.h"

namespace {

class KihonDialog : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The unit flag must be set before ResetKihon(), whose defaults depend on it: the concrete
        // modulus, for example, shows as 2.35 in SI and 2.40 in traditional units.
        g_Kihon.unitSI = GetParam() ? 1 : 0;
        theApp.ResetKihon();
        original = g_Kihon;
    }
    void TearDown() override
    {
        // Later tests in the same process find SI defaults here, not the values held before the
        // test.
        g_Kihon.unitSI = 1;
        theApp.ResetKihon();
    }
    // A shown dialog on the project's record.
    std::unique_ptr<CDlg_Kihon> Open(const KihonData& k)
    {
        auto dlg = std::make_unique<CDlg_Kihon>();
        dlg->m_kihon = k;
        dlg->show();
        return dlg;
    }
    static CEnterNum* Edit(CDlg_Kihon& d, int id) { return binding::NumEdit(&d, id); }
    static QString Text(CDlg_Kihon& d, int id) { return qobject_cast<QLabel*>(ui::dlgItem(&d, id))->text(); }

    KihonData original{};
    msg::Recorder messages;
};

TEST_P(KihonDialog, OkStoresWhatItLoadedExactly)
{
    KihonData k = original;
    // The record holds CP932 bytes, so the UTF-8 literal is converted before it is copied; this
    // title takes 9 bytes and the terminator.
    std::strcpy(k.title, text::Cp932("樋門 No.1").c_str());
    k.culvertType = 3;
    k.jointType = 6;
    k.increaseMode = 1;
    k.inputTateVal = 1;
    k.camber = 7; // not 1: an empty box, written back as 0
    auto dlg = Open(k);
    ASSERT_TRUE(dlg->SaveInput());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // A plain OK asks for no following screen, which reads as -1.
    EXPECT_EQ(dlg->GetNextCmd(), -1);
    const KihonData& w = dlg->m_kihon;
    // Values come back exactly as loaded: the traditional snow weight default (0.343), of more
    // decimals than its field shows, too.
    for (const auto& f : kihon::Fields())
        EXPECT_EQ(w.*f.field, k.*f.field) << f.id;
    EXPECT_STREQ(w.title, k.title);
    EXPECT_EQ(w.culvertType, 3);
    EXPECT_EQ(w.jointType, 6);
    EXPECT_EQ(w.increaseMode, 1);
    EXPECT_EQ(w.inputTateVal, 1);
    EXPECT_EQ(w.camber, 0);
    EXPECT_EQ(w.youngSteelPipe, k.youngSteelPipe); // not edited here
    // A valid record saves without any message.
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_P(KihonDialog, CaptionsAndModuliFollowTheUnitSystem)
{
    const bool si = GetParam();
    auto dlg = Open(original);
    struct Case {
        int id;
        const char* si;
        const char* trad;
    } cases[] = {
        {1021, "kN/m^3", "tf/m^3"}, {1022, "kN/m^3", "tf/m^3"}, {1023, "kN/m^3", "tf/m^3"},
        {1045, "kN/m^3", "tf/m^3"}, {1046, "kN/m^3", "tf/m^3"}, {1051, "kN/m^3", "tf/m^3"},
        {1027, "×10^4", "×10^5"},   {1028, "N/mm^2", "kgf/cm^2"}, {1033, "×10^5", "×10^6"},
        {1034, "N/mm^2", "kgf/cm^2"}, {1035, "×10^5", "×10^6"},   {1036, "N/mm^2", "kgf/cm^2"},
        {1061, "N/mm^2", "kgf/cm^2"}, {1064, "N/mm^2", "kgf/cm^2"}, {1067, "N/mm^2", "kgf/cm^2"},
        {1069, "N/mm^2", "kgf/cm^2"}, {1024, "m", "m"},             {1039, "mm", "mm"},
        {1041, "mm", "mm"},           {1047, "mm", "mm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(*dlg, c.id), QString::fromUtf8(si ? c.si : c.trad)) << c.id;
    // The edits show moduli divided by the power of ten in their caption: 2.35 beside ×10^4 means
    // 23500.
    EXPECT_EQ(Edit(*dlg, kihon::IDC_YOUNG_CONCRETE)->text(), si ? "2.35" : "2.40");
    EXPECT_EQ(Edit(*dlg, kihon::IDC_YOUNG_STEEL)->text(), si ? "2.00" : "2.10");
    EXPECT_EQ(Edit(*dlg, kihon::IDC_YOUNG_DUCTILE)->text(), si ? "1.57" : "1.60");

    // A new modulus typed in the scaled form is stored at full size.
    Edit(*dlg, kihon::IDC_YOUNG_CONCRETE)->setText("3.07");
    ASSERT_TRUE(dlg->SaveInput());
    // 3.07 is multiplied by 10^4 or 10^5 according to the units. The exact comparison leaves no
    // room for a rounding residue from that product.
    EXPECT_EQ(dlg->m_kihon.youngConcrete, si ? 30700.0 : 307000.0);
}

TEST_P(KihonDialog, EveryRangeFailureShowsItsHelpAndFocusesItsField)
{
    auto dlg = Open(original);
    // The ids stand in the order in which SaveInput() checks them, not in numeric order: 1068
    // comes before 1066, and 1050 is last. A change in the checking order has to be repeated here.
    const int order[] = {1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1029, 1030, 1031, 1032,
                         1037, 1038, 1040, 1042, 1043, 1044, 1059, 1062, 1065, 1068, 1066, 1050};
    // All listed fields start out of range together, so a save reports the first one not yet
    // corrected.
    for (int id : order)
        Edit(*dlg, id)->setText("99999");
    for (int id : order) {
        // Cleared for each save, so the count of 1 proves that checking stops at the first
        // failure.
        messages.Clear();
        ASSERT_FALSE(dlg->SaveInput()) << id;
        ASSERT_EQ(messages.Count(), 1u);
        CEnterNum* e = Edit(*dlg, id);
        // The field, the value and the range it shows named.
        const std::string m = messages.Last().text;
        // Integer fields keep their limits in IntMin() and IntMax(), the others in GetMin() and
        // GetMax(). The message prints value and limits with the field's own decimals.
        const bool integer = e->Mode() == 1;
        EXPECT_NE(m.find(" の値 " + text::FormatFixed(99999, e->Decimals()) + " は範囲外です。"), std::string::npos) << m;
        EXPECT_NE(m.find(text::FormatFixed(integer ? e->IntMin() : e->GetMin(), e->Decimals()) + "～"
                         + text::FormatFixed(integer ? e->IntMax() : e->GetMax(), e->Decimals())),
                  std::string::npos)
            << m;
        EXPECT_EQ(dlg->focusWidget(), e) << id;
        // The lower limit is itself valid, so the next save gets past this field to the following
        // id.
        e->setText(QString::number(e->GetMin()));
    }
    EXPECT_TRUE(dlg->SaveInput());
}

TEST_P(KihonDialog, TitleTakesAtMost49Cp932BytesAndNoComma)
{
    auto dlg = Open(original);
    auto* title = qobject_cast<CEnterString*>(ui::dlgItem(dlg.get(), kihon::IDC_TITLE));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(dlg->focusWidget(), title);
    title->clear();
    for (int i = 0; i < 30; ++i) {
        // The event carries the character as text with key code 0, as no plain key stands for it.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("あ"));
        QApplication::sendEvent(title, &key);
    }
    // The character takes two bytes, so 24 of them fill 48; a 25th would need 50 and is dropped.
    EXPECT_EQ(title->text().size(), 24);
    // One byte is left: x brings the title to 49 and y is refused.
    QTest::keyClicks(title, "xy");
    EXPECT_EQ(title->text(), QString(24, QChar(0x3042)) + "x");
    // Pasted text that CP932 cannot hold is refused whole.
    title->clear();
    // The first character alone would fit, but the paste must not be cut down to it.
    QGuiApplication::clipboard()->setText(QStringLiteral("表\U0001F600"));
    QTest::keySequence(title, QKeySequence::Paste);
    EXPECT_EQ(title->text(), "");
    // 24 × 2 + 1 = 49 bytes, exactly the limit, so this paste is accepted.
    QGuiApplication::clipboard()->setText(QString(24, QChar(0x3042)) + "x");
    QTest::keySequence(title, QKeySequence::Paste);
    ASSERT_TRUE(dlg->SaveInput());
    EXPECT_EQ(std::strlen(dlg->m_kihon.title), 49u);

    auto again = Open(original);
    auto* t2 = qobject_cast<CEnterString*>(ui::dlgItem(again.get(), kihon::IDC_TITLE));
    // setText() puts the comma in without key presses, so the refusal has to come from
    // SaveInput().
    t2->setText(QStringLiteral("樋門,その1"));
    EXPECT_FALSE(again->SaveInput());
    EXPECT_EQ(messages.Last().text, "カンマ\",\"は文字列として使用不可となります。");
    EXPECT_NE(again->result(), QDialog::Accepted);
}

TEST_P(KihonDialog, NextSavesAndLeavesTheEmbankment)
{
    auto dlg = Open(original);
    Edit(*dlg, kihon::IDC_SNOW_DEPTH)->setText("1.5");
    // OnNext() saves by itself: the edited depth reaches m_kihon and the dialog closes as
    // accepted, with a command in place of -1.
    dlg->OnNext();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->GetNextCmd(), 32786);
    EXPECT_EQ(dlg->m_kihon.snowDepth, 1.5);
}

// Runs the whole set twice; the names returned here tell the two unit systems apart in the
// results.
INSTANTIATE_TEST_SUITE_P(UnitSystems, KihonDialog, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "SI" : "Traditional"; });

} // namespace
