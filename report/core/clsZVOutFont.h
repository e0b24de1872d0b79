#pragma once
// Default font of the report's text lines and headings. Settings never given stay empty.
#include "report/core/ReportArg.h"

class clsZVOutFont {
public:
    // Copies each argument that is passed; the others keep their current value.
    void Create(const ReportArg& vName = {}, const ReportArg& vSize = {}, const ReportArg& vUnderLine = {},
                const ReportArg& vExtLeading = {}, const ReportArg& vScale = {});

    ReportArg Name = ReportArg::Empty();
    ReportArg Size = ReportArg::Empty();
    ReportArg UnderLine = ReportArg::Empty();
    ReportArg ExtLeading = ReportArg::Empty();
    ReportArg sScale = ReportArg::Empty();
};
