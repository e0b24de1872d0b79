/*
 * Defines the storage of the calculations' results as globals, zero from program start, so before
 * a first calculation the numbers read 0 and the failure texts are empty.
 */
#include "main/model/ResultRecords.h"

SokujiChinkaResult g_SokujiChinkaResult{};
SokuhouHeniResult g_SokuhouHeniResult{};
ChinkaResult g_ChinkaResult{};
ChinkaTimeResult g_ChinkaTimeResult{};
TotalChinkaData g_TotalChinka{};
TateValResult g_TateValResult{};
TateWaterData g_TateWaterN{};
TateWaterData g_TateWaterE{};
TateResultData g_TateResultNC[kLoadCombinations]{};
TateResultData g_TateResultN[kLoadCombinations]{};
TateResultData g_TateResultEC[kLoadCombinations]{};
TateResultData g_TateResultE[kLoadCombinations]{};
JointResultA g_JointResultA[kJointVariants][kLoadCombinations][kResultJoints]{};
JointResultB g_JointResultB[kJointVariants][kLoadCombinations][kResultJoints]{};
// For example, [1][0][1] is earthquake, first combination, with camber.
int g_TateCaseStatus[2][kLoadCombinations][2]{};
std::string g_TateCaseFailure[2][kLoadCombinations][2];
