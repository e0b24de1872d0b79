#pragma once
// Insert, delete and move of numbered rows (a grid whose rows count from 1 and follow a count
// edit), over any record: the table says how to swap two rows and how to empty one. The refusals
// and the delete question go through the message service with their fixed texts.
#include <functional>

namespace rows {

inline constexpr const char* kNoInsert = "これ以上、行挿入することは出来ません。";
inline constexpr const char* kDeleteQuestion = "１行削除します。よろしいですか？";
inline constexpr const char* kNoDelete = "これ以上、行削除することは出来ません。";
inline constexpr const char* kNoMoveUp = "これ以上、上の行へは移動できません。";
inline constexpr const char* kNoMoveDown = "これ以上、下の行へは移動できません。";

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Colour of the number cell of row n (from 1): five colours in turn.
Rgb RowColor(int n);

// A count read from an edit, bounded to what the table holds.
int ClampCount(int count, int max);
// Row index of an insert (0..count: count appends) and of a delete or move (0..count-1);
// -1 when there is no row to act on.
int ClampInsertIndex(int index, int count);
int ClampRowIndex(int index, int count);

struct RowTable {
    int count = 0;                              // rows in use
    int max = 0;                                // rows the record holds
    std::function<void(int a, int b)> swap;     // exchange rows a and b of the record
    std::function<void(int i)> clear;           // empty row i
};

// An empty row at `at` (clamped), later rows move down; refused at the maximum. True when done.
bool InsertRow(RowTable& t, int at);
// Asks first (also when it then refuses); row `at` goes, later rows move up and the freed last row
// is emptied. Refused below two rows. True when done.
bool DeleteRow(RowTable& t, int at);
// Row `at` changes places with its neighbour delta (-1 up, +1 down); the row's new index, or -1
// when refused at the first or last row.
int MoveRow(RowTable& t, int at, int delta);

} // namespace rows
