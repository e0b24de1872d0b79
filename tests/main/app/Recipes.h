#pragma once
// Generated projects of one culvert and joint type, for the command tests: built as the dialogs
// take them.
#include "main/model/ConditionRecords.h"
#include "main/model/DomainCodes.h"
#include "tests/support/ProjectMatrix.h"

namespace recipes {

// A generated project of the culvert and joint type.
inline matrix::Project Recipe(int culvertType, int jointType, int spans, bool unitSI)
{
    matrix::Project p;
    p.culvertType = culvertType;
    p.encased = culvertType == culvert::kConcretePipe;
    p.jointType = jointType;
    p.spans = spans;
    p.unitSI = unitSI;
    p.name = "recipe";
    p.timeCalc = false;
    return p;
}

// The project of the recipe, without the logCv curves it does not need (the generator's lie
// outside the range their dialog shows).
inline void Build(const matrix::Project& p)
{
    matrix::BuildAsDialogsTake(p);
    if (!p.timeCalc)
        for (CurveData& c : g_LogCv)
            c = CurveData{};
}

} // namespace recipes
