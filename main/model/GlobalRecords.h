#pragma once
// Every global record of the main program in one list, for code that treats them all alike (the
// tests' record guard saves, clears and restores them): a global record added to the model is
// added here. X(name) for each.
#include "main/model/CKd4App.h"
#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"
#include "main/model/ResultInput.h"
#include "main/model/ResultRecords.h"
#include "main/model/Tolerance.h"

// clang-format off
#define KD4_GLOBAL_RECORDS(X)                                                                          \
    X(theApp) X(g_Tolerance)                                                                           \
    /* conditions */                                                                                   \
    X(g_Kihon) X(g_Soil) X(g_Kentou) X(g_Load) X(g_Morido) X(g_ElogP) X(g_LogMv) X(g_LogCv)            \
    /* culvert */                                                                                      \
    X(g_KeijyoTate) X(g_KeijyoYoko) X(g_TateLoad) X(g_TateVal) X(g_Yaita) X(g_YaitaInp) X(g_YaitaOut)  \
    X(g_Tugite) X(g_TateHeni) X(g_Kukei) X(g_TateModel) X(g_TateOption)                                \
    /* results */                                                                                      \
    X(g_SokujiChinkaResult) X(g_SokuhouHeniResult) X(g_ChinkaResult) X(g_ChinkaTimeResult)             \
    X(g_TotalChinka) X(g_TateValResult) X(g_TateWaterN) X(g_TateWaterE) X(g_TateResultNC)              \
    X(g_TateResultN) X(g_TateResultEC) X(g_TateResultE) X(g_JointResultA) X(g_JointResultB)            \
    X(g_TateCaseStatus) X(g_TateCaseFailure) X(g_ResultInput) X(g_MadeChoice)
// clang-format on
