#pragma once
// Input a helper made from other input: the earth loads of 盛土荷重追加 (from the embankment, the
// spans and the sections' widths) and the stress-check sections of 断面連動 (from the box's
// sections). Whether it still follows from what it was made from is judged from the stored input
// alone: the helper runs again on the current input and its result is compared with what is
// stored. The user's values are never changed here.
#include <string>
#include <vector>

struct StaleInput {
    std::string name; // UTF-8: the input, its place and the helper that made it
    int command = 0;  // the input command where it is made again
};

// The made input that no longer follows from the current input, in the order of the commands.
std::vector<StaleInput> FindStaleMadeInput();

// Whether input the command edits is stale (its tree mark asks for a review).
bool IsMadeInputStale(int command);

// The question asked before a calculation: the stale input named, Yes to make it again.
std::string StaleInputQuestion(const std::vector<StaleInput>& stale);
