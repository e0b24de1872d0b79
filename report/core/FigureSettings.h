#pragma once
// Dimension and text sizes of the report figures. The driver sets them once per run; the figure
// drawing reads them.
namespace Jijyu {

extern double dimOffsetA;
extern double dimOffsetB;
extern double dimSizeA;
extern double dimSizeB;
extern double textHeight;

// Figures of this run that could not be written; the report program then ends with a failure.
extern int failedFigures;

} // namespace Jijyu
