#pragma once
// Whether a command may run now (computed from the records on every call) and the review flags of
// the commands of the tree (CKd4App::m_cmdFlags). No window involved.
#include "main/model/CommandIds.h"

// The commands in the order of their review flags (the tree's command items without the report).
inline constexpr int kFlaggedCommands[] = {
    ID_KIHON, ID_MORIDO,     ID_SOIL,         ID_KEIJYO_YOKO, ID_KEIJYO_TATE, ID_TUGITE,   ID_TATE_AUTO, ID_KENTOU,
    ID_LOAD,  ID_JIBAN_HENI, ID_KEIJYO_POINT, ID_TATE_VAL,    ID_TATE_HENI,   ID_CONNECT,  ID_YAITA,     ID_TATE_LOAD,
    ID_KUKEI, ID_CONBINE,    ID_TATE_OPTION,  ID_CALC_ALL,    ID_CALC_JIBAN,  ID_CALC_TATE};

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
