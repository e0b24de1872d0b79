// The rows the longitudinal solver evaluates with what it works out once per case (profile lines,
// each span's profile points, piles, offsets) are the same bits as the rows evaluated afresh, and
// so are the extremes it prints: over generated models made to meet every tolerance of the ground
// terms, and over the generated projects' own work files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "main/engine/TateIn.h"
#include "main/engine/TateSolver.h"
#include "platform/files/Folders.h"
#include "tests/main/engine/TateTestSupport.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/ProjectMatrix.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/TempProgramFolder.h"

using namespace tatetest;

namespace {

bool SameBits(const std::array<double, kTateOutColumns>& a, const std::array<double, kTateOutColumns>& b)
{
    return std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

// Positions of a span worth asking: a grid, and every place the ground terms or the row change
// their course (the profile points, block bounds, piles and loads of the model) with the
// tolerances around it.
std::vector<double> Probes(const TateSolverModel& m, int span)
{
    double offset = 0.0;
    for (int i = 0; i < span; ++i)
        offset += m.spanLength[i];
    const double length = m.spanLength[span];
    std::vector<double> places{0.0, length};
    for (int k = 0; k < m.vertDispCount; ++k)
        places.push_back(m.vertDispX[k] - offset);
    for (int k = 0; k < m.axialDispCount; ++k)
        places.push_back(m.axialDispX[k] - offset);
    for (int b = 0; b < m.blockCount[span]; ++b) {
        places.push_back(m.blockStart[span][b]);
        places.push_back(m.blockEnd[span][b]);
    }
    for (int p = 0; p < m.pileCount; ++p)
        if (m.pileSpan[p] == span + 1)
            places.push_back(m.pilePos[p]);
    for (int k = 0; k < m.loadCount[span]; ++k)
        places.push_back(m.loadValue[span][3][k]);
    std::vector<double> at;
    for (int k = 0; k <= 97; ++k)
        at.push_back(length * k / 97);
    static constexpr double kShifts[] = {0.0, 5e-11, 1e-10, 2e-10, 1e-9, 1e-5, 5e-5, 1e-4, 1.0001e-4, 1e-3, 1.0001e-3, 2e-3, 2.0002e-3};
    for (const double p : places)
        for (const double d : kShifts)
            for (const double q : {p - d, p + d, 0.001 + p + d, p - 0.001 - d})
                if (q >= -0.01 && q <= length + 0.01)
                    at.push_back(q);
    return at;
}

// The TateOut text with the extreme search and the rows at every probe, cached against plain.
void ExpectSameAsPlain(const std::string& in, const std::string& what)
{
    TateCase cached;
    TateCase plain;
    ASSERT_EQ(cached.Solve(in), 0) << what;
    ASSERT_EQ(plain.Solve(in), 0) << what;
    plain.SetPlainEvaluation(true);
    EXPECT_EQ(cached.Output(1), plain.Output(1)) << what;
    const TateSolverModel& m = cached.Model();
    int differing = 0;
    for (int s = 0; s < m.spanCount; ++s)
        for (const double x : Probes(m, s))
            for (const int side : {kTateLeft, kTateAt, kTateRight})
                if (!SameBits(cached.Row(s, x, side), plain.Row(s, x, side)) && ++differing <= 5)
                    ADD_FAILURE() << what << ": span " << s + 1 << " x " << x << " side " << side;
}

class TateCachedRows : public ::testing::Test {
protected:
    void SetUp() override { PlainOptions(10); }
    testsupport::RecordGuard guard;
    testsupport::TempFolder folder;
};

} // namespace

// Random models whose profile points fall on block starts, span joints and the 0.001 and 0.0001
// tolerances around them, repeat (steps in the profile), or come out of order; with blocks entered
// out of order, joint angles, piles and loads.
TEST_F(TateCachedRows, GeneratedModelsGiveTheSameBitsAsThePlainEvaluation)
{
    std::mt19937 random(81);
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int model = 0; model < 60; ++model) {
        std::vector<double> lengths(static_cast<std::size_t>(1 + pick(4)));
        for (double& l : lengths)
            l = pick(2) ? 10.0 : uniform(3.0, 12.0);
        auto m = UniformModel(lengths, 2000.0 + 500.0 * pick(4), 600.0);
        std::vector<double> marks{0.0}; // culvert positions the profile points gather at
        double offset = 0.0;
        for (int i = 0; i < m->spanCount; ++i) {
            m->blockCount[i] = 1 + pick(3);
            for (int b = 0; b < m->blockCount[i]; ++b) {
                m->blockStart[i][b] = b == 0 ? 0.0 : lengths[i] * b / m->blockCount[i] + (pick(2) ? 0.0 : 0.00005);
                m->blockEnd[i][b] = lengths[i] * (b + 1) / m->blockCount[i];
                m->blockKv[i][b] = 1500.0 + 700.0 * b;
                m->blockKh[i][b] = 500.0 + 100.0 * b;
                marks.push_back(offset + m->blockStart[i][b]);
            }
            if (pick(5) == 0) { // blocks entered last first
                const int n = m->blockCount[i];
                for (auto* table : {m->blockStart[i], m->blockEnd[i], m->blockKv[i], m->blockKh[i]})
                    std::reverse(table, table + n);
            }
            offset += lengths[i];
            marks.push_back(offset);
            if (i + 1 < m->spanCount) {
                m->jointAxial[i] = m->jointShear[i] = 5e4;
                m->jointBend[i] = 1e5;
                m->jointAngle[i] = pick(3) == 0 ? uniform(-0.5, 0.5) : 0.0;
            }
            AddLoad(*m, i, 4, {0, 0, 0, 0.0, lengths[i], uniform(10, 50), uniform(10, 50)});
            AddLoad(*m, i, 2, {0, uniform(-100, 100), 0, uniform(0, lengths[i]), 0, 0, 0});
            if (pick(2)) {
                const int p = m->pileCount++;
                m->pileSpan[p] = i + 1;
                m->pilePos[p] = pick(2) ? m->blockStart[i][0] + 0.001 : uniform(0, lengths[i]);
                m->pileKv[p] = 60000;
                m->pileKh[p] = 1000;
                m->pileKr[p] = 500;
            }
        }
        static constexpr double kNear[] = {0.0, 1e-3, -1e-3, 5e-5, -5e-5, 1e-4, 1.5e-4, 5e-11, -5e-11, 2e-3};
        std::vector<double> xs;
        const int points = 2 + pick(25);
        for (int k = 0; k < points; ++k) {
            if (pick(3) == 0)
                xs.push_back(uniform(-1.0, offset + 1.0));
            else
                xs.push_back(marks[static_cast<std::size_t>(pick(static_cast<int>(marks.size())))] + kNear[pick(10)]);
        }
        for (double& x : xs) // the file's profile lies on the culvert
            x = std::clamp(x, 0.0, offset);
        if (pick(4) != 0)
            std::sort(xs.begin(), xs.end());
        if (pick(3) == 0 && xs.size() > 2)
            xs[1] = xs[2]; // a step (or, out of order, a repeat)
        for (const bool vertical : {true, false}) {
            int& count = vertical ? m->vertDispCount : m->axialDispCount;
            count = static_cast<int>(xs.size());
            for (int k = 0; k < count; ++k) {
                (vertical ? m->vertDispX : m->axialDispX)[k] = xs[static_cast<std::size_t>(k)];
                (vertical ? m->vertDispValue : m->axialDispValue)[k] = uniform(-0.05, 0.1) / (vertical ? 1 : 10);
            }
        }
        const std::string in = folder.File("in" + std::to_string(model) + ".dat").string();
        ASSERT_EQ(WriteTateIn(in, *m, g_TateOption), 0);
        ExpectSameAsPlain(in, "model " + std::to_string(model));
    }
}

using TateCachedRowsMatrix = TateCachedRows;

// Every work file of the generated projects: camber, superposition increments, 20 spans.
TEST_F(TateCachedRowsMatrix, ProjectWorkFilesGiveTheSameBitsAsThePlainEvaluation)
{
    testsupport::TempProgramFolder program;
    for (const matrix::Project& p : matrix::Projects()) {
        SCOPED_TRACE(p.name);
        matrix::Build(p);
        ASSERT_TRUE(matrix::Calculate());
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(files::WorkFolder())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("TateIn", 0) != 0)
                continue;
            ++files;
            ExpectSameAsPlain(entry.path().string(), name);
        }
        EXPECT_GT(files, 0);
    }
}
