#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/engine/SpringConstants.h"

namespace {

TugiteData JointsOfType(int type)
{
    TugiteData t{};
    t.jointType = type;
    for (int i = 0; i < kMaxJoints; ++i) {
        t.bellows[i] = {200000.0, 1.0, 0.004, 2, 0.05, 0.06, 0.5};
        t.rubber[i] = {1.2, 3};
        t.ductile[i] = {0.8, 0.05, 157000.0, 0.03};
        t.prestrained[i] = {0.3, 0.1, 0.4, 0.2, 4000.0, 1000.0, 0.12, 0.05};
        t.spring[3][i] = 0.5 + i; // initial bend angles: user input
    }
    return t;
}

struct JointCase {
    int type;
    int unitSI;
    double kF, kS, kM;
};

// Head stiffness of an axially loaded pile on shaft springs with a tip spring, by a chain of many
// short bars (independent of the closed form).
double ChainHeadStiffness(double ae, double shaft, double tip, double length)
{
    const int n = 4000;
    const double h = length / n;
    const double ka = ae / h;
    std::vector<double> diag(n + 1), off(n, -ka);
    for (int i = 0; i <= n; ++i) {
        const double s = shaft * h * ((i == 0 || i == n) ? 0.5 : 1.0);
        diag[i] = s + ((i == 0 || i == n) ? ka : 2.0 * ka);
    }
    diag[n] += tip;
    // Unit head displacement: solve nodes 1..n, then the head force.
    std::vector<double> d(diag.begin() + 1, diag.end()), rhs(n, 0.0);
    rhs[0] = ka;
    for (int i = 1; i < n; ++i) {
        const double m = off[i] / d[i - 1];
        d[i] -= m * off[i];
        rhs[i] -= m * rhs[i - 1];
    }
    std::vector<double> u(n);
    u[n - 1] = rhs[n - 1] / d[n - 1];
    for (int i = n - 2; i >= 0; --i)
        u[i] = (rhs[i] - off[i + 1] * u[i + 1]) / d[i];
    return diag[0] - ka * u[0];
}

YaitaInpRow Pile(double cs, unsigned char tipFlag)
{
    YaitaInpRow r{};
    r.ap = 0.02;
    r.ep = 2.0e8;
    r.length = 12.0;
    r.count = 3;
    r.ai = 0.05;
    r.perimeter = 1.5;
    r.kvNormal = 60000.0;
    r.kvSeismic = 120000.0;
    r.cs = cs;
    r.tipFlag = tipFlag;
    return r;
}

} // namespace

TEST(TugiteSpring, FormulasPerJointTypeAndUnitSystem)
{
    const JointCase cases[] = {
        {1, 1, 30601.349895959844, 183608.09937575908, 66.76178890491543},
        {1, 0, 306.01349895959845, 1836.0809937575907, 0.6676178890491543},
        {2, 1, 11.099436792862738, 2.062960001140299, 0.05898153153572825},
        {2, 0, 11.099436792862738, 2.062960001140299, 0.05898153153572825},
        {3, 1, 0.0, 9999999999.9, 0.0},
        {4, 1, 0.0, 0.0, 0.0},
        {5, 1, 8000.0, 2400.0, 70.66666666666667},
        {6, 1, 0.0, 109606677.02524391, 0.0},
        {6, 0, 0.0, 1096066.7702524391, 0.0},
        {7, 1, 0.0, 0.0, 0.0},
    };
    for (const JointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " unitSI " << c.unitSI);
        TugiteData t = JointsOfType(c.type);
        for (int row = 0; row < 3; ++row)
            t.spring[row][18] = 123.0; // beyond the joint count: cleared
        CalcTugiteSpring(t, 4, c.unitSI);
        for (int i = 0; i < kMaxJoints; ++i) {
            const bool used = i < 4;
            EXPECT_NEAR(t.spring[0][i], used ? c.kF : 0.0, 1e-9 * std::fabs(c.kF));
            EXPECT_NEAR(t.spring[1][i], used ? c.kS : 0.0, 1e-9 * std::fabs(c.kS));
            EXPECT_NEAR(t.spring[2][i], used ? c.kM : 0.0, 1e-9 * std::fabs(c.kM));
            EXPECT_EQ(t.spring[3][i], 0.5 + i);
        }
    }
}

TEST(TugiteSpring, JointCountIsBoundedAndDegenerateRowsGiveZero)
{
    TugiteData t = JointsOfType(3);
    CalcTugiteSpring(t, 0, 1);
    for (int i = 0; i < kMaxJoints; ++i)
        EXPECT_EQ(t.spring[1][i], 0.0);
    CalcTugiteSpring(t, 40, 1);
    for (int i = 0; i < kMaxJoints; ++i)
        EXPECT_EQ(t.spring[1][i], 9999999999.9);
    CalcTugiteSpring(t, -3, 1);
    EXPECT_EQ(t.spring[1][0], 0.0);

    TugiteData b = JointsOfType(1);
    b.bellows[0].convolutions = 0;
    b.bellows[1].plateThickness = 0.0;
    b.bellows[2].height = -0.06; // not a number under the root
    b.rubber[0].convolutions = 0;
    CalcTugiteSpring(b, 3, 1);
    for (int i = 0; i < 3; ++i)
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(b.spring[row][i], 0.0);
    b.jointType = 2;
    CalcTugiteSpring(b, 1, 1);
    EXPECT_EQ(b.spring[0][0], 0.0);
}

TEST(YaitaKv, PileHeadStiffnessMatchesABarOnShaftSpringsWithATipSpring)
{
    const YaitaInpRow cases[] = {Pile(5000.0, 1), Pile(5000.0, 0), Pile(200.0, 1), Pile(0.0, 1), Pile(0.0, 0)};
    for (const YaitaInpRow& in : cases) {
        SCOPED_TRACE(testing::Message() << "Cs " << in.cs << " tip " << int(in.tipFlag));
        const double ae = in.ap * in.ep;
        const double tip = in.tipFlag ? in.kvNormal * in.ai : 0.0;
        const double expected = in.count * ChainHeadStiffness(ae, in.cs * in.perimeter, tip, in.length);
        YaitaSide side{};
        YaitaOutData out{};
        CalcPileKv(0, side, in, out, in.kvNormal);
        EXPECT_NEAR(side.pileKv[0], expected, 1e-6 * expected + 1e-3);
        const double lambda = std::sqrt(in.cs * in.perimeter / ae);
        EXPECT_NEAR(out.betaL, lambda * in.length, 1e-12);
        if (!in.tipFlag) {
            EXPECT_NEAR(out.springCoef, out.betaL * std::tanh(out.betaL), 1e-12);
        }
    }
    // No shaft friction but a tip spring: the pile and the tip in series, not 0.
    const YaitaInpRow in = Pile(0.0, 1);
    YaitaSide side{};
    YaitaOutData out{};
    CalcPileKv(0, side, in, out, in.kvNormal);
    const double kp = in.ap * in.ep / in.length;
    const double kt = in.kvNormal * in.ai;
    EXPECT_NEAR(side.pileKv[0], in.count * kp * kt / (kp + kt), 1e-6);
}

// The helper computes the vertical springs only: every span, position, horizontal and bending
// spring the engineer entered stays, in both states, and so does every pile beyond the count. An
// earthquake pile with no place entered stands where its normal pile stands.
TEST(YaitaKv, OnlyTheVerticalSpringsOfTheCountedPilesChange)
{
    YaitaData y{};
    YaitaInpData inp{};
    YaitaOutData out[kMaxPiles] = {};
    for (int i = 0; i < kMaxPiles; ++i) {
        for (YaitaSide* s : {&y.normal, &y.seismic}) {
            const double k = s == &y.normal ? 1.0 : 2.0;
            s->pileSpan[i] = 1 + (i + int(k)) % 3;
            s->pilePos[i] = 0.5 * i + k;
            s->pileKh[i] = 500.0 * k + i;
            s->pileKv[i] = 7.0 * k + i;
            s->pileKr[i] = 30.0 * k + i;
        }
        inp.row[i] = Pile(5000.0, 1);
    }
    // Pile 1's earthquake row is as a new row shows it: the first span, no position.
    y.seismic.pileSpan[1] = 1;
    y.seismic.pilePos[1] = 0.0;
    const YaitaData before = y;
    CalcYaitaKv(y, inp, out, 2);
    EXPECT_EQ(y.pileCount, 2);
    for (int i = 0; i < kMaxPiles; ++i) {
        SCOPED_TRACE(testing::Message() << "pile " << i);
        for (auto [now, was] : {std::pair{&y.normal, &before.normal}, std::pair{&y.seismic, &before.seismic}}) {
            // Only the earthquake pile without a place takes the normal pile's.
            const YaitaSide& place = i == 1 && now == &y.seismic ? before.normal : *was;
            EXPECT_EQ(now->pileSpan[i], place.pileSpan[i]);
            EXPECT_EQ(now->pilePos[i], place.pilePos[i]);
            EXPECT_EQ(now->pileKh[i], was->pileKh[i]);
            EXPECT_EQ(now->pileKr[i], was->pileKr[i]);
            if (i >= 2) {
                EXPECT_EQ(now->pileKv[i], was->pileKv[i]);
            }
        }
        if (i >= 2)
            continue;
        EXPECT_EQ(inp.row[i].pos, before.normal.pilePos[i]);
        EXPECT_GT(y.seismic.pileKv[i], y.normal.pileKv[i]); // stiffer tip in the earthquake state
        YaitaSide e{};
        YaitaOutData last{};
        CalcPileKv(i, e, inp.row[i], last, inp.row[i].kvSeismic);
        EXPECT_EQ(e.pileKv[i], y.seismic.pileKv[i]);
        EXPECT_EQ(out[i].gamma, last.gamma); // the terms of the earthquake pass remain
        const YaitaOutData derived = ReportedPileTerms(inp.row[i]);
        EXPECT_EQ(derived.springCoef, out[i].springCoef);
        EXPECT_EQ(derived.gamma, out[i].gamma);
        EXPECT_EQ(derived.betaL, out[i].betaL);
    }

    CalcYaitaKv(y, inp, out, 80);
    EXPECT_EQ(y.pileCount, kMaxPiles);
    CalcYaitaKv(y, inp, out, -1);
    EXPECT_EQ(y.pileCount, 0);
}
