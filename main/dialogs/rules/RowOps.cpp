/*
 * Edits a counted table in place through the two callbacks of RowTable, so the same steps serve
 * any record. An insert empties the slot just past the rows in use and swaps it up to its place; a
 * delete empties its row and swaps it down to the end. Indices are clamped before a row is
 * touched, and the count changes last, once the rows are in their new order.
 */
#include "main/dialogs/rules/RowOps.h"

#include "platform/messages/MessageService.h"

#include <algorithm>

namespace rows {

Rgb RowColor(int n)
{
    static constexpr Rgb kColors[5] = {
        {255, 128, 128}, {255, 192, 128}, {255, 255, 128}, {255, 128, 192}, {128, 128, 255}};
    // The second modulo keeps the index in 0 … 4 for n below 1 too: n = 0 gives (-1 + 5) % 5 = 4.
    const int i = ((n - 1) % 5 + 5) % 5;
    return kColors[i];
}

int ClampCount(int count, int max) { return std::clamp(count, 0, std::max(max, 0)); }

int ClampInsertIndex(int index, int count)
{
    if (count < 0)
        return -1;
    return std::clamp(index, 0, count);
}

int ClampRowIndex(int index, int count)
{
    if (count <= 0)
        return -1;
    return std::clamp(index, 0, count - 1);
}

bool InsertRow(RowTable& t, int at)
{
    if (t.count >= t.max) {
        msg::Show(kNoInsert);
        return false;
    }
    at = ClampInsertIndex(at, t.count);
    if (at < 0)
        return false;
    t.clear(t.count);
    for (int i = t.count; i > at; --i)
        t.swap(i, i - 1);
    ++t.count;
    return true;
}

bool DeleteRow(RowTable& t, int at)
{
    // The question comes first, also before the refusal of the last row.
    if (msg::Show(kDeleteQuestion, {}, msg::Buttons::YesNo, msg::Icon::Question) != msg::Answer::Yes)
        return false;
    if (t.count < 2) {
        msg::Show(kNoDelete);
        return false;
    }
    at = ClampRowIndex(at, t.count);
    if (at < 0)
        return false;
    t.clear(at);
    for (int i = at; i < t.count - 1; ++i)
        t.swap(i, i + 1);
    --t.count;
    return true;
}

int MoveRow(RowTable& t, int at, int delta)
{
    at = ClampRowIndex(at, t.count);
    if (at < 0)
        return -1;
    const int to = at + (delta < 0 ? -1 : 1);
    if (to < 0) {
        msg::Show(kNoMoveUp);
        return -1;
    }
    if (to >= t.count) {
        msg::Show(kNoMoveDown);
        return -1;
    }
    t.swap(at, to);
    return to;
}

} // namespace rows
