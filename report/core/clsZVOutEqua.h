#pragma once
// Settings of the report's equation blocks and the equation rows stored for the next block.
#include "report/core/ReportArg.h"

#include <vector>

class clsZVOutEqua {
public:
    // Copies each argument that is passed; the others keep their current value.
    void Create(const ReportArg& vFontName = {}, const ReportArg& vFontSize = {},
                const ReportArg& vLeftMargin = {}, const ReportArg& vExtLeading = {},
                const ReportArg& vScale = {}, const ReportArg& vSection = {});
    // Stores one equation row (its own extra margin and indent level, absent when not passed).
    void CreateEquaData(const ReportArg& data, const ReportArg& vLeftMargin = {},
                        const ReportArg& vSection = {});

    ReportArg FontName = ReportArg::Empty();
    ReportArg FontSize = ReportArg::Empty();
    ReportArg Leftmargin = ReportArg::Empty();
    ReportArg ExtLeading = ReportArg::Empty();
    ReportArg sScale = ReportArg::Empty();
    ReportArg Section = ReportArg::Empty();

    // Rows are numbered from 1; RowNum is the number of rows plus one.
    int RowNum() const { return static_cast<int>(m_rows.size()) + 1; }
    ReportArg RowData(int row) const { return Row(row).data; }
    ReportArg RowLeftmargin(int row) const { return Row(row).leftMargin; }
    ReportArg RowSection(int row) const { return Row(row).section; }

private:
    struct EquaRow {
        ReportArg data, leftMargin, section;
    };
    EquaRow Row(int row) const;
    std::vector<EquaRow> m_rows;
};
