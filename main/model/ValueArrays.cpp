/*
 * Scans, sorts and copies plain arrays, with no state kept between calls. The two sorts share one
 * rule for when neighbours change places, so SortIndexByValues puts its index array through the
 * same exchanges that SortValues would make on the values. ReorderByIndex can then apply that
 * index array to other arrays of the same count. Both index functions read from a private copy of
 * the values.
 */
#include "main/model/ValueArrays.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Whether v[j] and v[j - 1] change places in the bubble sort of the given order.
bool OutOfOrder(double before, double after, int order)
{
    // Equal neighbours give false in both orders, so they keep their relative order and a pass
    // over equal values ends the sort.
    return (order == 1 && after < before) || (order == 2 && before < after);
}

// A copy of v[0 .. n): in place for the usual small counts, on the heap beyond.
class ValueCopy {
public:
    ValueCopy(const double* v, int n)
    {
        if (n > kSmall) {
            m_large.assign(v, v + n);
            m_data = m_large.data();
        } else {
            std::copy(v, v + n, m_small);
            m_data = m_small;
        }
    }
    // A copied object would keep m_data pointing into the m_small of its source, so copying is
    // ruled out.
    ValueCopy(const ValueCopy&) = delete;
    ValueCopy& operator=(const ValueCopy&) = delete;
    double* Data() { return m_data; }

private:
    static constexpr int kSmall = 256;
    double m_small[kSmall];
    std::vector<double> m_large;
    double* m_data = nullptr;
};

} // namespace

double SumValues(const double* v, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += v[i];
    return s;
}

int ArgMin(const double* v, int n)
{
    double m = 1e99;
    int k = -1;
    for (int i = 0; i < n; ++i) {
        // The strict comparison keeps the first of equal minima and passes over a NaN.
        if (v[i] < m) {
            m = v[i];
            k = i;
        }
    }
    return k;
}

int ArgMax(const double* v, int n)
{
    double m = -1e99;
    int k = -1;
    for (int i = 0; i < n; ++i) {
        if (v[i] > m) {
            m = v[i];
            k = i;
        }
    }
    return k;
}

double MinValue(const double* v, int n)
{
    const int k = ArgMin(v, n);
    return k < 0 ? 1e99 : v[k];
}

double MaxValue(const double* v, int n)
{
    const int k = ArgMax(v, n);
    return k < 0 ? -1e99 : v[k];
}

void SortValues(double* v, int n, int order)
{
    if (order != 1 && order != 2)
        return;
    bool exchanged = true;
    // Each pass carries the next extreme value down to v[i], and a pass without an exchange ends
    // the sort. Ascending, {3, 1, 2} becomes {1, 3, 2} and then {1, 2, 3}.
    for (int i = 0; i + 1 < n && exchanged; ++i) {
        exchanged = false;
        for (int j = n - 1; j > i; --j) {
            if (OutOfOrder(v[j - 1], v[j], order)) {
                std::swap(v[j], v[j - 1]);
                exchanged = true;
            }
        }
    }
}

// idx must already hold its starting entries. With v = {3, 1, 2}, order 1 and idx = {0, 1, 2} the
// result is idx = {1, 2, 0}.
int SortIndexByValues(const double* v, int* idx, int n, int order)
{
    if ((order != 1 && order != 2) || n <= 0)
        return 0;
    ValueCopy copy(v, n);
    double* w = copy.Data();
    bool exchanged = true;
    for (int i = 0; i + 1 < n && exchanged; ++i) {
        exchanged = false;
        for (int j = n - 1; j > i; --j) {
            if (OutOfOrder(w[j - 1], w[j], order)) {
                std::swap(w[j], w[j - 1]);
                std::swap(idx[j], idx[j - 1]);
                exchanged = true;
            }
        }
    }
    return 0;
}

void ReorderByIndex(const int* idx, double* v, int n)
{
    if (n <= 0)
        return;
    // A later idx entry may point at a position already overwritten, so the reads go to the copy.
    ValueCopy copy(v, n);
    const double* old = copy.Data();
    for (int i = 0; i < n; ++i) {
        if (idx[i] >= 0 && idx[i] < n)
            v[i] = old[idx[i]];
    }
}

void CopyValues(const double* src, double* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i];
}

// src and dst must be separate arrays: reversing {1, 2, 3} onto itself would give {3, 2, 3}.
void CopyReversed(const double* src, double* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[n - 1 - i];
}

void FillValues(double* v, int n, double value)
{
    for (int i = 0; i < n; ++i)
        v[i] = value;
}

int CountNear(const double* v, int n, double x, double tol)
{
    int c = 0;
    for (int i = 0; i < n; ++i) {
        if (std::fabs(v[i] - x) < tol)
            ++c;
    }
    return c;
}

bool ContainsNear(const double* v, int n, double x, double tol)
{
    int index = 0;
    return FindNear(index, v, n, x, tol);
}

bool FindNear(int& index, const double* v, int n, double x, double tol)
{
    for (int i = 0; i < n; ++i) {
        if (std::fabs(v[i] - x) < tol) {
            index = i;
            return true;
        }
    }
    return false;
}

// A result of 0 stands both for a hit on the first element and for no hit; a caller that must tell
// them apart has to test v[0].
int FindFirstAbove(const double* v, int n, double x)
{
    for (int i = 0; i < n; ++i) {
        if (v[i] > x - 1e-10)
            return i;
    }
    return 0;
}

// With n = 0 the result is -1, which is not a valid index.
int FindFirstZero(const int* v, int n)
{
    for (int i = 0; i < n; ++i) {
        if (v[i] == 0)
            return i;
    }
    return n - 1;
}

void SwapDoubles(double& a, double& b) { std::swap(a, b); }

void SwapInts(int& a, int& b) { std::swap(a, b); }
