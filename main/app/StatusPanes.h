#pragma once
// Texts of the main window's status panes, computed from the records and the application state.
// Texts are UTF-8.
#include <string>

// The text that sizes a pane (its widest content); empty for an unknown id.
std::string PaneWidthText(int paneId);

// The text a pane shows now. The edit pane shows its text only while the project is modified.
std::string PaneText(int paneId, bool documentModified);

// Largest residual settlement over the check positions, in mm rounded half up to 0.1 mm.
double MaxResidualSettlementMm();
