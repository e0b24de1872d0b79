#pragma once
// Placement defaults of the report's figure lines. -9999 in Top, Left and Height means not set.
#include "report/core/ReportArg.h"
#include "report/core/clsConstZVOut.h"

class clsZVOutGrap {
public:
    static constexpr int NOT_SET = -9999;

    // Copies each argument that is passed; the others keep their current value.
    void Create(const ReportArg& vFName = {}, const ReportArg& vTop = {}, const ReportArg& vLeft = {},
                const ReportArg& vLeftMargin = {}, const ReportArg& vHeight = {}, const ReportArg& vWidth = {},
                const ReportArg& vHAlign = {}, const ReportArg& vVAlign = {}, const ReportArg& vPNextPos = {});

    ReportArg FileName = "";
    ReportArg Top = NOT_SET;
    ReportArg Left = NOT_SET;
    ReportArg Leftmargin = 6;
    ReportArg Height = NOT_SET;
    ReportArg Width = 100;
    ReportArg HAlign = clsConstZVOut::ALIGN_H_LEFT;
    ReportArg VAlign = clsConstZVOut::ALIGN_V_TOP;
    ReportArg NextPos = clsConstZVOut::POS_NON;
};
