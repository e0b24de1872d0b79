/*
 * Merges passed font values into the stored ones, so several calls can build up one font step by
 * step.
 */
#include "report/core/clsZVOutFont.h"

void clsZVOutFont::Create(const ReportArg& vName, const ReportArg& vSize, const ReportArg& vUnderLine,
                          const ReportArg& vExtLeading, const ReportArg& vScale)
{
    SetIfPassed(Name, vName);
    SetIfPassed(Size, vSize);
    SetIfPassed(UnderLine, vUnderLine);
    SetIfPassed(ExtLeading, vExtLeading);
    SetIfPassed(sScale, vScale);
}
