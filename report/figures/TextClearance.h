#pragma once
// Texts of a finished figure kept readable: no text prints below the least height on the page,
// and a text that lies on another one drawn before it, or that a line runs through, moves to the
// nearest place where nothing lies (first across its own direction, then along it), never smaller
// where the figure's print box is known (else smaller, down to the floor of fitted texts).
// A moved text stays nearer what it labels than anything else of its kind labels, and one set apart
// from it is joined to it by a leader. Texts already clear and high enough stay exactly where they
// are, so a figure without such a text is drawn as before.
#include "platform/dxf/DxfDrawing.h"

namespace figure {

// The least height a text of a figure prints at on the A4 page, in millimetres.
constexpr double kLeastPrintedTextMm = 1.5;

// Millimetres on the page per drawing unit: the drawing's print box over what it covers (its lines,
// and its texts at their estimated widths), as the viewer fits a figure into its box; 0 when the
// drawing has no print box or covers nothing.
double PrintScale(const DxfDrawing& d);

// The least height, in drawing units, of a text of the drawing (0 when its print scale is unknown):
// while it is drawn, its extents as set count as covered too.
double LeastTextHeight(const DxfDrawing& d);

// The work one round of clearing does at most, in steps (a text or a line looked at), past which
// a figure of absurd records keeps the texts not reached as drawn; a round ends within a step of
// a text (four of its texts and lines) past it, and clearing takes three rounds at most.
constexpr long kClearStepsPerRound = 30'000'000;
constexpr int kClearRounds = 3;

// Raises the texts below the least height to it and moves the texts as said above; returns how
// many moved. A text for which no free place is found within eight of its heights stays where it
// was; with `unresolved`, the number of those (and of the texts the bounded work did not reach) is
// kept there; with `steps`, the steps of work done are added there.
int ClearTexts(DxfDrawing& d, int* unresolved = nullptr, long* steps = nullptr);

} // namespace figure
