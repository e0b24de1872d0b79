/*
 * Defines the shared figure sizes and failure count, starting at zero.
 */
#include "report/core/FigureSettings.h"

namespace Jijyu {

double dimOffsetA = 0;
double dimOffsetB = 0;
double dimSizeA = 0;
double dimSizeB = 0;
double textHeight = 0;
int failedFigures = 0;

} // namespace Jijyu
