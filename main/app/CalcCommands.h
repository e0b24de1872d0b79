#pragma once
// The three calculation commands: all (kind 1), ground displacement (kind 2) and longitudinal
// analysis (kind 3). Each checks that the input of its kind is complete (on the first gap it tells
// the user and opens the input command where the data must be corrected), removes the old work
// files, runs the engine under the wait cursor and records which parts of the project now hold
// results.
#include <string>

#include "main/model/ProgramFolder.h" // the work files

class CommandHost;

// True when the block sections of every section page pass their check; otherwise the check has
// told the user why and `failCommand` is posted.
bool CheckBlockSectionPages(CommandHost& host, int failCommand);

// 1: go on with the calculation (the checks passed, the old work files are gone, the curve library
// is reloaded, the review flags are cleared and the section weights recomputed); 0: stopped, the
// user has been told why and usually an input command was posted.
int PrepareCalc(int kind, CommandHost& host);

// Sets the calculation states after a calculation of `kind`. Always 1.
int SetCalcStates(int kind);

// The load combinations whose longitudinal case failed in the last calculation, one line each
// (UTF-8); empty when all solved.
std::string FailedCombinationText();

// Runs the calculation command of `kind`.
void RunCalcCommand(int kind, CommandHost& host);

void OnCalcAll(CommandHost& host);
void OnCalcJiban(CommandHost& host);
void OnCalcTate(CommandHost& host);
