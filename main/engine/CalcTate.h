#pragma once
// Longitudinal case driver: every load combination in the normal and the earthquake state, each
// without and (with camber) with camber, built, written, solved, superposed and read back into
// g_TateResultN, g_TateResultNC, g_TateResultE and g_TateResultEC.
#include <string>

#include "main/model/ConditionRecords.h"
#include "main/model/ResultRecords.h"

// Status of a case whose superposition with its normal result failed.
constexpr int kTateMergeFailed = 16;
// Status of a case whose input file could not be written or whose result file could not be read
// back whole.
constexpr int kTateWorkFileFailed = 17;

// Name of a work file: prefix ("TateIn" or "TateOut"), combination 1 to 3 and the variant suffix
// N, NC, E or EC, with ".dat".
std::string TateWorkFileName(const char* prefix, int combination, bool normal, bool camber);

// Runs every case on the basic conditions `kihon`. Returns the number of cases that failed.
int CalcTate(const KihonData& kihon);
