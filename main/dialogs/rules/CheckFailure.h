#pragma once
// What a failed input check reports: the message to show and where to take the user. Checks are
// plain functions over records that return a CheckResult: empty when the input passes.
#include <optional>
#include <string>

struct CheckFailure {
    std::string message;  // UTF-8; empty: nothing is shown (the check showed its own question)
    int focusId = 0;      // control to focus, 0 none
    int col = -1;         // with a grid control: the cell to make current
    int row = -1;
    int tab = -1;         // tab page to show first, -1 none
    int subDialog = 0;    // dialog-defined sub-dialog to open after the message, 0 none
    int subRow = -1;      // the row that sub-dialog works on
};

using CheckResult = std::optional<CheckFailure>;

// A failure that focuses one control.
inline CheckFailure FailAt(int focusId, std::string message)
{
    CheckFailure f;
    f.message = std::move(message);
    f.focusId = focusId;
    return f;
}

// A failure that makes a grid cell current.
inline CheckFailure FailAtCell(int gridId, int col, int row, std::string message)
{
    CheckFailure f = FailAt(gridId, std::move(message));
    f.col = col;
    f.row = row;
    return f;
}

// The words of a refusal of a value outside its range: the value and the range it takes, at the
// decimals the field shows ("部材高 の値 0.000 は範囲外です。\n\n0.001～99.999 の範囲で…").
std::string OutOfRangeMessage(const std::string& what, double value, double min, double max, int decimals);
// The words of a refusal of a field left blank whose range holds no 0: the blank named as blank
// ("部材高 が未入力です。\n\n0.001～99.999 の範囲で…").
std::string BlankMessage(const std::string& what, double min, double max, int decimals);

// The refusal of a value outside its range by a check whose own sentence names the value's place
// and asks for a value within range without saying which ("1 番目の 盛土の単位体積重量を範囲内で
// 入力してください。", a trailing tag such as "[常時]" kept): that place, the value and the range, as
// OutOfRangeMessage words them.
std::string RangeRefusal(const std::string& checkMessage, double value, double min, double max, int decimals);
