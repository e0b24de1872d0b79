#pragma once
// The report's chapters as the report program writes them.
#include "report/core/out1.h"

namespace out1 {

// Input data, design conditions, ground displacement and the longitudinal analysis with every
// section.
Chapters ReportChapters();

} // namespace out1
