#pragma once
// Texts of a finished figure kept readable: a text that lies on another one drawn before it, or
// that a line runs through, moves to the nearest place where nothing lies (first across its own
// direction, then along it, then smaller down to the floor of fitted texts). Texts already clear
// stay exactly where they are, so a figure without such a text is drawn as before.
#include "platform/dxf/DxfDrawing.h"

namespace figure {

// Moves the texts of the drawing as said above; returns how many moved. A text for which no free
// place is found within four of its heights stays where it was; with `unresolved`, the number of
// those (and of the texts the bounded work did not reach) is kept there.
int ClearTexts(DxfDrawing& d, int* unresolved = nullptr);

} // namespace figure
