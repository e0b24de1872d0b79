#pragma once
// Progress of the consolidation settlement in time: clay sub-layers grouped by drainage, Terzaghi
// times of each group (optionally for a loading period), and the days at which the total
// settlement of a position reaches each tenth of its final value.
#include "main/model/ConditionRecords.h"
#include "main/model/ResultRecords.h"

// Time factors Tv for 10 %, 20 % .. 90 % and 95 % consolidation.
extern const double TerzaghiTv[kDegreeSteps];

// Rebuilds the time result from the consolidation result, with the logCv-logP curves, when the
// embankment asks for the time calculation; otherwise leaves it as it is.
void CalcChinkaTime(const KihonData& kihon, const SoilData& soil, const MoridoData& morido,
                    const CurveData (&logCv)[kMaxCurves], const KentouData& kentou, const ChinkaResult& chinka,
                    ChinkaTimeResult& result);

// Days at which the total settlement of position s, the groups' curves summed, reaches 10 % .. 90 %
// of its final value (total.settle); all 0 for a position without settlement. Under a loading period
// (loadDays > 0) they are whole days, as the groups' days are.
void CalcTotalDays(ChinkaTimeResult& result, int s, double loadDays);

// Degree of consolidation at time t from the times of 10 % .. 100 %: mode 0 a natural spline with a
// tail (1 outside its points), mode 1 straight lines (1 beyond the last time).
double DegreeOfConsolidation(const double* times, double t, int mode);

// Settlement of position s at time t, summed over the groups.
double SettlementAtTime(const ChinkaTimeResult& result, int s, double t);

// First whole day from start on at which the settlement of a group loaded over t0 days reaches
// target; start moves to the day before for the next search.
double DaysToSettlement(const double* times, double target, double total, double t0, double& start);
