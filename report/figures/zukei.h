#pragma once
// Text placement relative to a point, every character taken as wide as the text height.
#include "platform/dxf/DxfDrawing.h"

#include <string_view>

namespace zukei {

// hAnchor 0: ends a tenth of the height left of x; 1: centred on x; 2: starts that gap right of x.
// vAnchor 0: baseline the gap above y; 1: centred on y; 2: top the gap below y.
void DrawTextAnchored(DxfDrawing& drawing, double x, double y, std::string_view text, double height,
                      int hAnchor, int vAnchor);

} // namespace zukei
