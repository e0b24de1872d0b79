/*
 * Keeps equation settings and an appended list of equation rows. A setting changes only when
 * passed, while a row stores its margin and level as given, absent included.
 */
#include "report/core/clsZVOutEqua.h"

void clsZVOutEqua::Create(const ReportArg& vFontName, const ReportArg& vFontSize,
                          const ReportArg& vLeftMargin, const ReportArg& vExtLeading,
                          const ReportArg& vScale, const ReportArg& vSection)
{
    SetIfPassed(FontName, vFontName);
    SetIfPassed(FontSize, vFontSize);
    SetIfPassed(Leftmargin, vLeftMargin);
    SetIfPassed(ExtLeading, vExtLeading);
    SetIfPassed(sScale, vScale);
    SetIfPassed(Section, vSection);
}

void clsZVOutEqua::CreateEquaData(const ReportArg& data, const ReportArg& vLeftMargin,
                                  const ReportArg& vSection)
{
    m_rows.push_back({data, vLeftMargin, vSection});
}

clsZVOutEqua::EquaRow clsZVOutEqua::Row(int row) const
{
    // With 2 rows RowNum is 3, so asking for row 3 gives an empty row.
    if (row < 1 || row >= RowNum())
        return {};
    return m_rows[row - 1];
}
