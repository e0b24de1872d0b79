#pragma once
// The fixed figures of the longitudinal chapter, which the report document only names: B_v of a
// rigid and of an elastic culvert body, the section model of the stress calculation and the four
// joint types. They are drawn here once and shipped as DXF files in the data folder; each drawing's
// extents are the size at which the chapter places it.
#include <filesystem>
#include <string>
#include <vector>

class DxfDrawing;

namespace StaticFigures {

// The file names ("Egoutai.dxf" ...), in a fixed order.
std::vector<std::string> Names();
// Draws the named figure; false for a name that is not one of them.
bool Draw(const std::string& name, DxfDrawing& drawing);
// Draws and saves every figure into folder; false when one could not be written.
bool WriteAll(const std::filesystem::path& folder);

} // namespace StaticFigures
