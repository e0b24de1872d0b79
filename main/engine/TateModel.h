#pragma once
// The longitudinal model of one case: the chain of rigid spans with its ground displacement
// profiles, joint springs, subgrade blocks, piles and loads, built from the project records.
#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"

// Spans of the longitudinal cases: those of the span setting (g_TateModel), or of the axis
// definition when there is no span setting; at most 20.
int TateModelSpanCount();

// Rigid (true) or flexible support: rigid when the largest immediate plus consolidation settlement
// over the check points inside the culvert and the joint points (every check point while the
// culvert has no spans), unrounded, stays within the residual-settlement limit. The model builder leaves the ground profiles out of a rigid model.
bool IsRigidSupport();
// The same rule over ground results not yet stored (a dialog's working copy).
bool IsRigidSupport(const KentouData& kentou);
// The settlement (m) the verdict compares with the limit: the largest immediate plus consolidation
// settlement over the check points inside the culvert (the joint points between them never exceed
// it), or over every check point while the culvert has no spans; 0 without points.
double LargestSupportSettlement(const KentouData& kentou = g_Kentou);

// Fills a zeroed model for combination 0 to 2 in the normal (true) or earthquake (false) state,
// with or without camber, on the basic conditions `kihon`. caseMode is the combination's mode in
// that state (1 ordinary, 2 superposition: the earthquake increment carries no ground displacement).
void MakeTateModel(TateModelData& model, int combination, bool normal, bool camber, int caseMode,
                   const KihonData& kihon);

// Appends the loads of one single load case to the model, span by span, without factors.
void AppendTateLoads(TateModelData& model, const TateLoadList& list);
