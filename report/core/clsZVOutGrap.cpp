/*
 * Merges passed placement values into the stored figure defaults, where each stays until a later
 * call passes another.
 */
#include "report/core/clsZVOutGrap.h"

void clsZVOutGrap::Create(const ReportArg& vFName, const ReportArg& vTop, const ReportArg& vLeft,
                          const ReportArg& vLeftMargin, const ReportArg& vHeight, const ReportArg& vWidth,
                          const ReportArg& vHAlign, const ReportArg& vVAlign, const ReportArg& vPNextPos)
{
    SetIfPassed(FileName, vFName);
    // NOT_SET is an ordinary passed value, so passing it returns Top to its unset state.
    SetIfPassed(Top, vTop);
    SetIfPassed(Left, vLeft);
    SetIfPassed(Leftmargin, vLeftMargin);
    SetIfPassed(Height, vHeight);
    SetIfPassed(Width, vWidth);
    SetIfPassed(HAlign, vHAlign);
    SetIfPassed(VAlign, vVAlign);
    SetIfPassed(NextPos, vPNextPos);
}
