#pragma once
// Solver of one longitudinal case: reads a TateIn file, solves the equilibrium of the chain of
// rigid spans on subgrade and pile springs joined by joint springs, and writes the displacements,
// joint deformations and section forces at every output point into a TateOut file.
#include <string>

constexpr int kTateOutWriteFailed = 2;    // the output file cannot be written

// Returns 0 when done; the ReadTateIn status when the input is refused; kSingularSystem
// (MatrixRoutines.h) when the model is not supported in some direction (a span or a group of
// spans that can move freely); kTateOutWriteFailed. No output file is made unless it returns 0.
// maxMinMode 1 adds the points of the largest and smallest values to the output points. A failed
// write leaves its errno in *writeError when given.
int SolveTate(const std::string& inputPath, const std::string& outputPath, int maxMinMode, int* writeError = nullptr);
