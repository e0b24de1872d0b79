/*
 * Checks the input rules of the dialogs: CP932 byte limits, the comma rule, the wording of range
 * refusals, the scoped change of g_Tolerance, and the inserting, deleting, moving and colouring of
 * table rows. The row tests drive RowOps through a small Table whose callbacks work on a plain
 * vector, then compare the rows in use with the expected ones. Messages are caught by a
 * msg::Recorder declared in the same block, and a Yes or No has to be queued in it before the call
 * that asks.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "main/dialogs/rules/CheckFailure.h"
#include "main/dialogs/rules/RowOps.h"
#include "main/dialogs/rules/TextRules.h"
#include "main/dialogs/rules/ToleranceScope.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"

namespace {

TEST(TextRules, ByteLimitsCountCp932BytesAndRefuseWhatCp932CannotHold)
{
    // The prefix is 24 double-byte characters, 48 bytes in CP932, so the next character decides:
    // "a" makes 49 and fits, "あ" makes 50 and does not. In UTF-8 the prefix alone is 72 bytes, so
    // counting the bytes of the std::string would refuse both.
    const std::string wide24 = [] {
        std::string s;
        for (int i = 0; i < 24; ++i)
            s += "あ";
        return s;
    }();
    struct Case {
        std::string text;
        bool fits49;
    } cases[] = {
        {wide24 + "a", true},    // 49 bytes
        {wide24 + "あ", false},  // 50 bytes
        {std::string(49, 'x'), true},
        {std::string(50, 'x'), false},
        {"①～－", true},          // only CP932 has these
        {"\xF0\x9F\x98\x80", false}, // no CP932 form
    };
    for (const Case& c : cases)
        EXPECT_EQ(textrule::FitsCp932(c.text, 49), c.fits49) << c.text;
}

TEST(TextRules, TheCommaMessageIsOneTextOf43Bytes)
{
    EXPECT_EQ(text::Cp932(textrule::kCommaMessage).size(), 43u);
    // The comma is byte 0x2C, and the second byte of a CP932 pair is never below 0x40, so a
    // full-width character cannot be taken for a comma.
    EXPECT_TRUE(textrule::ContainsComma(text::Cp932("表,")));
    // A double-byte character never hides a comma byte.
    EXPECT_FALSE(textrule::ContainsComma(text::Cp932("ソ表能，")));
    EXPECT_FALSE(textrule::CheckNoComma("abc"));
}

// A check's sentence that asks for a value within range without naming it becomes a refusal that
// names the place it gave, the value and the range; sentences before it lead, a tag after it stays.
TEST(RangeRefusal, NamesThePlaceTheValueAndTheRange)
{
    // decimals formats the value and both limits alike: 10 with 3 decimals reads 10.000. A single
    // line break inside the place is dropped, while a blank line ends a leading sentence that is
    // kept. A range already written in the check is cut out and written anew from min and max.
    const struct {
        const char* check;
        double value, min, max;
        int decimals;
        const char* refusal;
    } cases[] = {
        {"1 番目の 盛土の単位体積重量を範囲内で入力してください。", 0, 0.01, 99.99, 2,
         "1 番目の 盛土の単位体積重量 の値 0.00 は範囲外です。\n\n0.01～99.99 の範囲で設定してください。"},
        {"スパン 1 の 1 ブロック目の 軸方向地盤反力係数を入力範囲内で入力を行ってください。[常時]", -0.01, 0, 9999999.99, 2,
         "スパン 1 の 1 ブロック目の 軸方向地盤反力係数[常時] の値 -0.01 は範囲外です。\n\n0.00～9999999.99 の範囲で設定してください。"},
        {"1 スパン目の 分割数を 1～149 の範囲で設定してください。", 150, 1, 149, 0,
         "1 スパン目の 分割数 の値 150 は範囲外です。\n\n1～149 の範囲で設定してください。"},
        {"設定数0～50の範囲で入力してください。", 51, 0, 50, 0, "設定数 の値 51 は範囲外です。\n\n0～50 の範囲で設定してください。"},
        {"受口管厚＋\n挿口管厚を範囲内で入力してください。", 10, 0.001, 9.999, 3,
         "受口管厚＋挿口管厚 の値 10.000 は範囲外です。\n\n0.001～9.999 の範囲で設定してください。"},
        {"スパン 1 の地盤反力係数を設定して下さい。\n\nブロック数を 1～5 の範囲で設定して下さい。", 0, 1, 5, 0,
         "スパン 1 の地盤反力係数を設定して下さい。\n\nブロック数 の値 0 は範囲外です。\n\n1～5 の範囲で設定してください。"},
        // No place to name: the sentence stays, the value and range follow it.
        {"範囲内で入力してください。", 7, 1, 5, 0,
         "範囲内で入力してください。\n\n入力 の値 7 は範囲外です。\n\n1～5 の範囲で設定してください。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RangeRefusal(c.check, c.value, c.min, c.max, c.decimals), c.refusal) << c.check;
}

TEST(ToleranceScope, RestoresThePreviousTolerance)
{
    const double before = g_Tolerance;
    {
        // The inner block ends the life of scope, which brings the old value back before the last
        // check.
        ToleranceScope scope(1e-4);
        EXPECT_EQ(g_Tolerance, 1e-4);
    }
    EXPECT_EQ(g_Tolerance, before);
}

// Rows 0..max-1 of a plain table; empty rows are 0.
struct Table {
    // Holds all max rows; t.count says how many from the front are in use.
    std::vector<int> v;
    rows::RowTable t;
    // used must not be longer than max: the resize would cut it while count kept the old length,
    // and Used() would read past the end.
    Table(std::vector<int> used, int max) : v(std::move(used))
    {
        // Taken before the resize, after which v.size() is max.
        const int count = int(v.size());
        v.resize(std::size_t(max), 99); // beyond the count: stale values
        // Both callbacks capture this, so a Table has to stay where it was built: those of a copy
        // would change the rows of the original.
        t = {count, max, [this](int a, int b) { std::swap(v[std::size_t(a)], v[std::size_t(b)]); },
             [this](int i) { v[std::size_t(i)] = 0; }};
    }
    std::vector<int> Used() const { return {v.begin(), v.begin() + t.count}; }
};

TEST(RowOps, InsertPutsAnEmptyRowAtTheClampedIndex)
{
    // An insert may land one past the last row, so 50 becomes 3 and appends, and -4 becomes 0. The
    // 0 in the expected rows also shows that a stale 99 was emptied.
    struct Case {
        int at;
        std::vector<int> expected;
    } cases[] = {{0, {0, 1, 2, 3}}, {1, {1, 0, 2, 3}}, {3, {1, 2, 3, 0}}, {50, {1, 2, 3, 0}}, {-4, {0, 1, 2, 3}}};
    for (const Case& c : cases) {
        msg::Recorder rec;
        Table tb({1, 2, 3}, 5);
        EXPECT_TRUE(rows::InsertRow(tb.t, c.at));
        EXPECT_EQ(tb.Used(), c.expected) << c.at;
        EXPECT_EQ(rec.Count(), 0u);
    }
    msg::Recorder rec;
    // count equals max, so there is no room at any index.
    Table full({1, 2}, 2);
    EXPECT_FALSE(rows::InsertRow(full.t, 0));
    EXPECT_EQ(rec.Last().text, rows::kNoInsert);
    EXPECT_EQ(full.Used(), (std::vector<int>{1, 2}));
}

TEST(RowOps, DeleteAsksAndRefusesTheLastRow)
{
    {
        msg::Recorder rec;
        rec.QueueAnswer(msg::Answer::Yes);
        Table tb({1, 2, 3}, 5);
        EXPECT_TRUE(rows::DeleteRow(tb.t, 7)); // clamped to the last row
        EXPECT_EQ(tb.Used(), (std::vector<int>{1, 2}));
        // Read from v directly, since Used() now stops after two rows.
        EXPECT_EQ(tb.v[2], 0); // the freed row is empty
        ASSERT_EQ(rec.Count(), 1u);
        EXPECT_EQ(rec.Last().text, rows::kDeleteQuestion);
        EXPECT_EQ(rec.Last().buttons, msg::Buttons::YesNo);
        EXPECT_EQ(rec.Last().icon, msg::Icon::Question);
    }
    {
        msg::Recorder rec;
        rec.QueueAnswer(msg::Answer::No);
        Table tb({1, 2, 3}, 5);
        EXPECT_FALSE(rows::DeleteRow(tb.t, 0));
        EXPECT_EQ(tb.Used(), (std::vector<int>{1, 2, 3}));
    }
    // The last row: the question first, then the refusal; No ends without it.
    for (msg::Answer answer : {msg::Answer::Yes, msg::Answer::No}) {
        msg::Recorder rec;
        rec.QueueAnswer(answer);
        Table tb({1}, 5);
        EXPECT_FALSE(rows::DeleteRow(tb.t, 0));
        EXPECT_EQ(tb.Used(), (std::vector<int>{1}));
        ASSERT_EQ(rec.Count(), answer == msg::Answer::Yes ? 2u : 1u);
        EXPECT_EQ(rec.Messages()[0].text, rows::kDeleteQuestion);
        if (answer == msg::Answer::Yes) {
            EXPECT_EQ(rec.Last().text, rows::kNoDelete);
        }
    }
}

TEST(RowOps, MoveSwapsWithTheNeighbourAndRefusesAtTheEnds)
{
    msg::Recorder rec;
    Table tb({1, 2, 3}, 5);
    // MoveRow returns the new index of the row, or -1 when nothing moved.
    EXPECT_EQ(rows::MoveRow(tb.t, 1, -1), 0);
    EXPECT_EQ(tb.Used(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(rows::MoveRow(tb.t, 0, -1), -1);
    EXPECT_EQ(rec.Last().text, rows::kNoMoveUp);
    EXPECT_EQ(rows::MoveRow(tb.t, 2, 1), -1);
    EXPECT_EQ(rec.Last().text, rows::kNoMoveDown);
    // 9 becomes 2, and the swap turns {2, 1, 3} into {2, 3, 1}.
    EXPECT_EQ(rows::MoveRow(tb.t, 9, -1), 1); // a row index past the count is the last row
    EXPECT_EQ(tb.Used(), (std::vector<int>{2, 3, 1}));
    Table empty({}, 5);
    EXPECT_EQ(rows::MoveRow(empty.t, 0, 1), -1);
}

TEST(RowOps, RowColoursRepeatEveryFiveRowsAndCountsAreClamped)
{
    // RowColor counts rows from 1, unlike the 0-based indexes of the row operations: 12 is two
    // full rounds of five, then the second colour.
    EXPECT_EQ(rows::RowColor(1), (rows::Rgb{255, 128, 128}));
    EXPECT_EQ(rows::RowColor(5), (rows::Rgb{128, 128, 255}));
    EXPECT_EQ(rows::RowColor(6), rows::RowColor(1));
    EXPECT_EQ(rows::RowColor(12), (rows::Rgb{255, 192, 128}));
    EXPECT_EQ(rows::ClampCount(99, 20), 20);
    EXPECT_EQ(rows::ClampCount(-3, 20), 0);
    // With no rows there is no valid index, hence -1 and not 0.
    EXPECT_EQ(rows::ClampRowIndex(5, 0), -1);
}

} // namespace
