#pragma once
// Solver of one longitudinal case: reads a TateIn file, solves the equilibrium of the chain of
// rigid spans on subgrade and pile springs joined by joint springs, and writes the displacements,
// joint deformations and section forces at every output point into a TateOut file.
#include <array>
#include <memory>
#include <string>

#include "main/engine/TateOut.h"

struct TateSolverModel;

constexpr int kTateOutWriteFailed = 2;    // the output file cannot be written

// The sides of a position where a row's values jump (a pile or a point load: the forces; a block's
// end: the reaction). The row at a position has a pile or a point load there acting and the
// reaction of the block that ends there; the left side is the limit from before the position, the
// right side the limit from after it.
enum TateSide { kTateLeft = -1, kTateAt = 0, kTateRight = 1 };

// One longitudinal case solved, for a superposition with its normal case under it: its rows at any
// position of a span and its output.
class TateCase {
public:
    TateCase();
    ~TateCase();

    // Reads and solves the case of inputPath and, when given, the normal case of normalInputPath;
    // the rows are then the sums of both. Returns 0 or a status of SolveTate.
    int Solve(const std::string& inputPath, const std::string& normalInputPath = {});

    // The model of inputPath (its vertical profile as the joint angles lower it, the profile
    // entered in vertDispOrig).
    const TateSolverModel& Model() const;

    // The nine columns of the row at x of span (from 0) on the given side (TateSide).
    std::array<double, kTateOutColumns> Row(int span, double x, int side = kTateAt) const;

    // The TateOut text: the rows at the output points and, with maxMinMode 1, at the largest and
    // smallest value over each span of every printed quantity (ground and body displacements, their
    // difference, N, S, M, the reaction), a side of a jump as its own row at the jump's position.
    std::string Output(int maxMinMode) const;
    // The same into out, which it clears first (its memory kept for the next case).
    void Output(int maxMinMode, std::string& out) const;

    // With plain set, the rows are evaluated without what Solve works out once for them (each
    // profile and ground term afresh, as a single row would be): slower, the same bits.
    void SetPlainEvaluation(bool plain);

private:
    struct Cases;
    std::unique_ptr<Cases> m_cases;
};

// Returns 0 when done; the ReadTateIn status when the input is refused; kSingularSystem
// (MatrixRoutines.h) when the model is not supported in some direction (a span or a group of
// spans that can move freely); kTateOutWriteFailed. No output file is made unless it returns 0.
// maxMinMode 1 adds the points of the largest and smallest values to the output points. A
// superposition names the input of its normal case: the file holds the sum of both. A failed write
// leaves its errno in *writeError when given.
int SolveTate(const std::string& inputPath, const std::string& outputPath, int maxMinMode, int* writeError = nullptr,
              const std::string& normalInputPath = {});
