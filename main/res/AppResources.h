#pragma once
// The main window's pictures (program icon, command-tree and toolbar icons) under ":/app/icons/".
// A static library's resources must be registered once before use.
namespace res {

void InitAppResources();

} // namespace res
