/*
 * Checks how numeric fields move between shown text and stored value, and how the basic conditions
 * use them. A field row pairs a record member with a format, bounds and a power of ten; Set parses
 * text into the member, ShownText goes the other way, and CheckRanges reports the first row out of
 * range. The KihonRules tests run the same round trip and range rules over kihon::Fields(),
 * starting from the defaults that ResetKihon writes into the global g_Kihon.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "main/dialogs/rules/KihonRules.h"
#include "main/dialogs/rules/NumField.h"
#include "main/model/CKd4App.h"
#include "platform/text/NumberFormat.h"

namespace {

// One real and one integer member, enough to point a NumField at either kind.
struct Rec {
    double a = 0;
    std::int32_t n = 0;
};

TEST(NumField, EveryTwoDecimalModulusTextRoundTripsThroughTheRecord)
{
    // Each shown text → stored value → shown text again, at every power the moduli use.
    for (int power : {4, 5, 6}) {
        // Covers 0.01 to 99.99, each text with two decimals. The width 5 in the format does not
        // pad the result: a short text such as 2.35 comes back without a leading blank.
        for (int hundredths = 1; hundredths <= 9999; ++hundredths) {
            const std::string shown = text::FormatC("%.2f", hundredths / 100.0);
            const double stored = numfield::Stored(shown, power);
            // Exact equality is intended here. Scaling by a binary multiplication could land
            // beside the value that parsing "2.35e4" gives, and a record would then change by
            // merely being shown and stored.
            ASSERT_EQ(numfield::Text("%5.2lf", numfield::Shown(stored, power)), shown) << power;
            // The stored value is the decimal value itself, not one ulp beside it.
            ASSERT_EQ(stored, text::ParseDouble(shown + "e" + std::to_string(power)));
        }
    }
}

TEST(NumField, ScalingCases)
{
    // Stored value is shown value times ten to the power: 2.35 with power 4 gives 23500, 12.3 with
    // power -3 gives 0.0123. Surrounding blanks are ignored and an empty text stores 0.
    struct Case {
        const char* text;
        int power;
        double stored;
    } cases[] = {
        {"2.35", 4, 23500.0},  {"2.00", 5, 200000.0}, {"1.57", 5, 157000.0}, {"2.40", 5, 240000.0},
        {"12.3", -3, 0.0123},  {" 2.35 ", 4, 23500.0}, {"", 4, 0.0},          {"7.5", 0, 7.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numfield::Stored(c.text, c.power), c.stored) << c.text;
    // A modulus that the display cannot hold is stored as shown.
    EXPECT_EQ(numfield::Text("%5.2lf", numfield::Shown(23456.0, 4)), "2.35");
    EXPECT_EQ(numfield::Shown(0.0123, -3), 12.3);
}

TEST(NumField, RangeHelpPrintsBothBoundsThroughTheFormat)
{
    EXPECT_EQ(numfield::RangeHelp(" ", "%5.2lf", 0.01, 99.99), "  0.01～99.99の範囲で入力してください。");
    EXPECT_EQ(numfield::RangeHelp("個数", "%2d", 1, 20), "個数 1～20の範囲で入力してください。");
}

TEST(NumField, IntegerAndRealFieldsLoadStoreAndCheckFromOneRow)
{
    NumField<Rec> real;
    real.field = &Rec::a;
    real.format = "%6.3lf";
    real.min = 0.001;
    real.max = 9.999;
    // One power for each unit system; both are the same here, so the unit flag makes no difference
    // to this field.
    real.power = {-3, -3}; // m shown as mm
    NumField<Rec> count;
    count.id = 7;
    count.intField = &Rec::n;
    count.format = "%2d";
    count.min = 0;
    count.max = 20;

    Rec r;
    // 1.234 times ten to the -3 is stored as 0.001234.
    real.Set(r, "1.234", true);
    count.Set(r, "12", true);
    EXPECT_EQ(r.a, 0.001234);
    EXPECT_EQ(r.n, 12);
    EXPECT_EQ(real.ShownText(r, false), "1.234");
    EXPECT_EQ(count.ShownText(r, true), "12");

    const NumField<Rec> fields[] = {real, count};
    EXPECT_FALSE(CheckRanges<Rec>(fields, r, true));
    // One above the maximum of 20. The real field comes first in the array and still passes, so
    // the failure carries the id of the second. Neither field was given a name, hence the general
    // label in the message.
    r.n = 21;
    const CheckResult f = CheckRanges<Rec>(fields, r, true);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->focusId, 7);
    // The field, its value and its range named.
    EXPECT_EQ(f->message, "数値 の値 21 は範囲外です。\n\n0～20 の範囲で設定してください。");
}

// ---- basic conditions

KihonData Defaults(bool si)
{
    // The unit system has to be set before ResetKihon, which chooses the defaults by it. The
    // result is returned as a copy, so a later call for the other system does not change it.
    g_Kihon.unitSI = si ? 1 : 0;
    theApp.ResetKihon();
    return g_Kihon;
}

TEST(KihonRules, DefaultsPassInBothUnitSystemsAndShowTheirModuliScaled)
{
    for (bool si : {true, false}) {
        const KihonData k = Defaults(si);
        EXPECT_FALSE(kihon::CheckKihon(k, si)) << si;
    }
    const KihonData si = Defaults(true);
    const KihonData trad = Defaults(false);
    struct Case {
        int id;
        const KihonData* k;
        bool unitSI;
        const char* shown;
    } cases[] = {
        {kihon::IDC_YOUNG_CONCRETE, &si, true, "2.35"},   {kihon::IDC_YOUNG_STEEL, &si, true, "2.00"},
        {kihon::IDC_YOUNG_DUCTILE, &si, true, "1.57"},    {kihon::IDC_YOUNG_CONCRETE, &trad, false, "2.40"},
        {kihon::IDC_YOUNG_STEEL, &trad, false, "2.10"},   {kihon::IDC_YOUNG_DUCTILE, &trad, false, "1.60"},
        {kihon::IDC_UNIT_WEIGHT_RC, &si, true, "24.50"}, {kihon::IDC_ALLOW_CONC_SHEAR, &trad, false, "3.90"},
    };
    for (const Case& c : cases) {
        for (const auto& f : kihon::Fields()) {
            if (f.id != c.id)
                continue;
            EXPECT_EQ(f.ShownText(*c.k, c.unitSI), c.shown) << c.id;
            // Storing the shown text into a copy must give back exactly the default, so opening
            // and confirming the fields unchanged does not alter the record.
            KihonData back = *c.k;
            f.Set(back, c.shown, c.unitSI);
            EXPECT_EQ(back.*f.field, (*c.k).*f.field) << c.id;
        }
    }
}

TEST(KihonRules, TheRangeChecksRunInTheirOrderEachNamingItsField)
{
    // The ids follow the check order, which is not ascending: 1068 precedes 1066, and 1050 comes
    // last. A field added to or moved in kihon::Fields() needs the same change here.
    const int order[] = {1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1029, 1030, 1031, 1032,
                         1037, 1038, 1040, 1042, 1043, 1044, 1059, 1062, 1065, 1068, 1066, 1050};
    ASSERT_EQ(kihon::Fields().size(), std::size(order));
    for (bool si : {true, false}) {
        KihonData k = Defaults(si);
        // Every field out of range above its maximum; each fix exposes the next one.
        for (const auto& f : kihon::Fields())
            k.*f.field = 1e9;
        // CheckKihon reports only the first failure. Setting that field to its minimum makes the
        // next one appear, and the pass after the loop shows that each minimum itself is accepted.
        for (std::size_t i = 0; i < std::size(order); ++i) {
            const CheckResult r = kihon::CheckKihon(k, si);
            ASSERT_TRUE(r) << i;
            EXPECT_EQ(r->focusId, order[i]);
            const auto& f = kihon::Fields()[i];
            // Get returns the value in shown units, the same units as min and max, so the message
            // never quotes the raw stored number.
            EXPECT_EQ(r->message, OutOfRangeMessage(f.Name(), f.Get(k, si), f.min, f.max, f.Decimals()));
            EXPECT_EQ(r->message.find(f.Name() + " の値 "), 0U) << r->message;
            f.Set(k, text::FormatC("%.3f", f.min), si);
        }
        EXPECT_FALSE(kihon::CheckKihon(k, si));
    }
}

TEST(KihonRules, RangesAreClosedWithinTheToleranceAndOpenBelowTheMinimum)
{
    KihonData k = Defaults(true);
    struct Case {
        // Bounds apply to the shown value. An excess of 5e-10 is within the tolerance and one of
        // 1e-8 is not, although both would print as 99.99, so the check does not work on the
        // rounded text.
        double shown;
        bool passes;
    } cases[] = {{0.01, true}, {99.99, true}, {99.99 + 5e-10, true}, {99.99 + 1e-8, false},
                 {0.0, false}, {0.01 - 1e-8, false}};
    for (const Case& c : cases) {
        // Converts to the stored scale of this modulus in SI units: 99.99 becomes 9999000.
        k.youngSteel = c.shown * 1e5;
        const CheckResult r = kihon::CheckKihon(k, true);
        EXPECT_EQ(!r, c.passes) << c.shown;
        if (r) {
            EXPECT_EQ(r->focusId, kihon::IDC_YOUNG_STEEL);
        }
    }
    k = Defaults(true);
    k.relativeAllowPct = 0; // a zero lower bound admits 0
    k.snowDepth = 0;
    EXPECT_FALSE(kihon::CheckKihon(k, true));
}

TEST(KihonRules, ACommaInTheTitleIsRefusedWithoutMovingTheFocus)
{
    KihonData k = Defaults(true);
    std::strcpy(k.title, "A,B");
    const CheckResult r = kihon::CheckKihon(k, true);
    ASSERT_TRUE(r);
    // Focus id 0 means that no field is to receive the focus.
    EXPECT_EQ(r->focusId, 0);
    EXPECT_EQ(r->message, "カンマ\",\"は文字列として使用不可となります。");
    // A range failure comes first.
    k.unitWeightRC = 0;
    EXPECT_EQ(kihon::CheckKihon(k, true)->focusId, kihon::IDC_UNIT_WEIGHT_RC);
}

} // namespace
