/*
 * Basic operations on dense matrices, with an inversion and a linear solver. Sums and products
 * expect tightly packed rows, while InvertInPlace and SolveLinearSystem take a row stride and can
 * work on the leading n x n part of a larger array. The two differ in care: the inversion takes
 * its pivots in the order they stand and reports no failure, whereas the solver scales, exchanges
 * rows and returns a status that the caller has to look at.
 */
#include "main/engine/MatrixRoutines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "main/model/Tolerance.h"

namespace {

// A pivot of the equilibrated matrix (entries at most 1 in every row and column) at this size is
// rounding noise: the matrix is rank deficient. Valid models with joint springs 1e10 against
// subgrade springs of 1e3 keep pivots near 1e-9 and more.
constexpr double kPivotFloor = 1e-13;

} // namespace

void MatrixAdd(const double* a, const double* b, double* c, int rows, int cols)
{
    for (int i = 0; i < rows * cols; ++i)
        c[i] = a[i] + b[i];
}

void MatrixSubtract(const double* a, const double* b, double* c, int rows, int cols)
{
    for (int i = 0; i < rows * cols; ++i)
        c[i] = a[i] - b[i];
}

void MatrixMultiply(const double* a, const double* b, double* c, int rows, int inner, int cols)
{
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            double sum = 0.0;
            for (int k = 0; k < inner; ++k)
                sum += a[i * inner + k] * b[k * cols + j];
            c[i * cols + j] = sum;
        }
    }
}

int InvertInPlace(double* a, int n, int rowStride)
{
    for (int i = 0; i < n; ++i) {
        double* rowI = a + i * rowStride;
        const double p = rowI[i];
        // Putting 1 in the pivot's place before the division lets the inverse grow in the same
        // storage: a 1 x 1 matrix of 4 becomes 1 and then 1 / 4 = 0.25. The pivot has to be saved
        // first.
        rowI[i] = 1.0;
        for (int k = 0; k < n; ++k)
            rowI[k] = DivideSafe(rowI[k], p);
        for (int j = 0; j < n; ++j) {
            if (j == i)
                continue;
            double* rowJ = a + j * rowStride;
            const double f = rowJ[i];
            // Cleared before the subtraction for the same reason: the column now receives its part
            // of the inverse, -f times the pivot row's entry.
            rowJ[i] = 0.0;
            for (int k = 0; k < n; ++k)
                rowJ[k] -= f * rowI[k];
        }
    }
    return 0;
}

int SolveLinearSystem(double* a, double* b, int n, int rowStride)
{
    const auto at = [&](int i, int j) -> double& { return a[i * rowStride + j]; };
    std::vector<double> colScale(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j)
            big = std::max(big, std::fabs(at(i, j)));
        if (!(big > 0.0) || !std::isfinite(big))
            return kSingularSystem;
        for (int j = 0; j < n; ++j)
            at(i, j) /= big;
        // The right side is scaled with its row, so the solution does not change.
        b[i] /= big;
    }
    for (int j = 0; j < n; ++j) {
        double big = 0.0;
        for (int i = 0; i < n; ++i)
            big = std::max(big, std::fabs(at(i, j)));
        if (!(big > 0.0))
            return kSingularSystem;
        // Scaling a column changes the unknown, so the factor is kept for the end: a largest entry
        // of 0.01 gives the factor 100, and a solved value of 3 stands for x = 300.
        colScale[j] = 1.0 / big;
        for (int i = 0; i < n; ++i)
            at(i, j) *= colScale[j];
    }

    for (int k = 0; k < n; ++k) {
        int pivotRow = k;
        for (int i = k + 1; i < n; ++i) {
            if (std::fabs(at(i, k)) > std::fabs(at(pivotRow, k)))
                pivotRow = i;
        }
        // Written as a negation so that a NaN pivot is refused as well.
        if (!(std::fabs(at(pivotRow, k)) > kPivotFloor))
            return kSingularSystem;
        if (pivotRow != k) {
            // Exchanging equations leaves the order of the unknowns alone, so nothing has to be
            // undone later.
            for (int j = 0; j < n; ++j)
                std::swap(at(k, j), at(pivotRow, j));
            std::swap(b[k], b[pivotRow]);
        }
        for (int i = k + 1; i < n; ++i) {
            const double f = at(i, k) / at(k, k);
            if (f == 0.0)
                continue;
            for (int j = k; j < n; ++j)
                at(i, j) -= f * at(k, j);
            b[i] -= f * b[k];
        }
    }
    // Runs upwards because row i needs the unknowns after it, which b already holds.
    for (int i = n - 1; i >= 0; --i) {
        double sum = b[i];
        for (int j = i + 1; j < n; ++j)
            sum -= at(i, j) * b[j];
        b[i] = sum / at(i, i);
    }
    for (int j = 0; j < n; ++j) {
        b[j] *= colScale[j];
        if (!std::isfinite(b[j]))
            return kSingularSystem;
    }
    return 0;
}
