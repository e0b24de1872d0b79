#pragma once
// Record work of the main window that needs no window: the conversion of an old file's
// interval division and the name of a project's report document.
#include <string>

// The notice shown before ConvertDivisionToCount (UTF-8).
extern const char* const kConvertDivisionNotice;

// Turns the section-force division of g_TateOption from intervals into counts per span (1 to 149)
// and clears the slots beyond the span count of g_TateModel.
void ConvertDivisionToCount();

// The project path with its extension replaced by ".out"; empty when the file name has none.
std::string MakeReportFileName(const std::string& path);
