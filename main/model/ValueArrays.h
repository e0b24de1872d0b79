#pragma once
// Small operations on plain arrays of doubles (and a few of ints) with a count n. None of them
// checks n against the array's size: callers pass the count in use.

double SumValues(const double* v, int n);

// Smallest / largest value and its index; the first of equal extremes wins. The scans start from
// 1e99 / -1e99 with index -1, so values beyond those give -1.
double MinValue(const double* v, int n);
int ArgMin(const double* v, int n);
double MaxValue(const double* v, int n);
int ArgMax(const double* v, int n);

// Bubble sort in place: order 1 ascending, 2 descending, anything else leaves v as it is.
void SortValues(double* v, int n, int order);

// The exchanges of SortValues applied to idx (v stays unchanged); returns 0.
int SortIndexByValues(const double* v, int* idx, int n, int order);

// v[i] = old v[idx[i]]; an index outside 0 .. n - 1 leaves v[i] as it was.
void ReorderByIndex(const int* idx, double* v, int n);

void CopyValues(const double* src, double* dst, int n);
void CopyReversed(const double* src, double* dst, int n);
void FillValues(double* v, int n, double value);

// Elements with |v[i] - x| < tol.
int CountNear(const double* v, int n, double x, double tol);
bool ContainsNear(const double* v, int n, double x, double tol);
// First such element: stores its index and returns true; else leaves index untouched.
bool FindNear(int& index, const double* v, int n, double x, double tol);

// First i with v[i] > x - 1e-10; 0 when there is none.
int FindFirstAbove(const double* v, int n, double x);

// Index of the first 0, or n - 1 when there is none.
int FindFirstZero(const int* v, int n);

void SwapDoubles(double& a, double& b);
void SwapInts(int& a, int& b);
