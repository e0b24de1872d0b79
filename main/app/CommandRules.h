#pragma once
// Whether a command may run now (computed from the records on every call) and the review flags of
// the commands of the tree (CKd4App::m_cmdFlags). No window involved.

// The commands in the order of their review flags (the tree's command items without the report).
inline constexpr int kFlaggedCommands[] = {32785, 32786, 32787, 32788, 32789, 32800, 32801, 32772,
                                           32773, 32774, 32802, 32794, 32795, 32796, 32797, 32798,
                                           32810, 32799, 32805, 32806, 32807, 32808};

// Index of the command's review flag, -1 for a command without one.
int CommandFlagIndex(int id);

// 1 when the command may run on the current records, else 0; 0 for ids without a rule.
int IsCommandEnabled(int id);

// True for the commands whose availability depends on the records (all others are always
// available once they have a handler).
bool HasEnableRule(int id);

int IsKeijyoPointEnabled();
int CanCalcJiban();
int CanCalcTate();

// The review flag of id (0 for a command without one).
int CommandFlag(int id);
// Raises the flag, but only while the command is enabled.
void RaiseCommandFlag(int id);
void ClearCommandFlag(int id);
