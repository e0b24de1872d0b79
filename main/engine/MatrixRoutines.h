#pragma once
// Dense matrices of doubles stored row by row. Dimensions are passed as ints.

// c = a + b, element by element.
void MatrixAdd(const double* a, const double* b, double* c, int rows, int cols);

// c = a - b, element by element.
void MatrixSubtract(const double* a, const double* b, double* c, int rows, int cols);

// c (rows x cols) = a (rows x inner) * b (inner x cols). c must not alias a or b.
void MatrixMultiply(const double* a, const double* b, double* c, int rows, int inner, int cols);

// Gauss-Jordan inversion in place without pivoting; a pivot below 1e-10 in magnitude divides to 0.
// Returns 0.
int InvertInPlace(double* a, int n, int rowStride);

// Status of SolveLinearSystem for a system without a unique solution.
constexpr int kSingularSystem = 12;

// Solves a * x = b for the n x n matrix a (row stride rowStride) by elimination with row and
// column equilibration and partial pivoting; b receives x, a is overwritten. Returns 0, or
// kSingularSystem when a pivot of the equilibrated matrix vanishes against rounding (a rank
// deficient system), leaving b unspecified. Ill-conditioned systems (stiffness ratios of 1e10 and
// more) still solve.
int SolveLinearSystem(double* a, double* b, int n, int rowStride);
