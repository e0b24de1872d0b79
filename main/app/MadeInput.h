#pragma once
// What each made input and each result was made from, and whether it still follows. Made input:
// the earth loads of 盛土荷重追加 (from the embankment, the spans and the sections' widths) and the
// stress-check sections of 断面連動 (from the box's sections); whether it still follows is judged
// from the stored input alone: the helper runs again on the current input and its result is
// compared with what is stored. Results: the ground displacement and the longitudinal analysis,
// each in effect only while the input it read stands (main/model/ResultInput.h). The tree marks,
// the calculation's question and the report read this and nothing else. The user's values are
// never changed here.
#include <string>
#include <vector>

struct StaleInput {
    std::string name; // UTF-8: the input, its place and the helper that made it
    int command = 0;  // the input command where it is made again
    int tab = -1;     // its tab in that command's dialog (-1: none)
    bool unknown = false; // of a project read without the record: made or the user's, unknown
};

// The made input that no longer follows from the current input, in the order of the commands, and
// made input of which it is unknown whether it was made or typed.
std::vector<StaleInput> FindStaleMadeInput();

// Whether input the command edits is stale (its tree mark asks for a review).
bool IsMadeInputStale(int command);

// Made input of a project read without the record of what made it, of which it is unknown whether it
// was made or typed, is taken as it stands where `named` names it (the user, told, calculated with it
// so).
void TakeUnknownInputAsItStands(const std::vector<StaleInput>& named);

// The question asked before a calculation: the stale input named, Yes to make it again.
std::string StaleInputQuestion(const std::vector<StaleInput>& stale);

// A result whose input has changed since it was computed is no result any more: its state goes to
// 未計算 and its calculation's mark asks for a review. True when one went.
bool ExpireChangedResults();
