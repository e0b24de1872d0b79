/*
 * Turns the embankment's layers and surcharges into simple load shapes and reads the height of
 * such a shape at a place x. In setting mode 1 the soil comes from FixedMoridoPieces, which builds
 * quadrilaterals from the points of neighbouring layers according to the embankment type;
 * otherwise each layer's own closed outline is split into shapes. The shape makers fill parallel
 * vectors, where one index stands for the same shape in all of them. ShapeHeightAt and
 * CalcShapeLoadAt share the edge reading and differ in how they treat vertical and overhanging
 * sides.
 */
#include "main/engine/MoridoLoadShapes.h"

#include <algorithm>
#include <cmath>

#include "main/model/Geometry.h"
#include "main/model/Tolerance.h"

namespace {

struct P {
    double x, y;
};

P Pt(const MoridoLayer& l, int k) { return {l.x[k], l.y[k]}; }

// The last argument is false for the extra pieces of a layer that is cut up, so each layer has
// exactly one piece marked for surcharges.
FixedMoridoPiece Piece(int layer, P p0, P p1, P p2, P p3, bool surcharges = true)
{
    return {layer, {p0.x, p1.x, p2.x, p3.x}, {p0.y, p1.y, p2.y, p3.y}, surcharges};
}

FixedMoridoPiece Whole(const MoridoData& m, int i)
{
    const MoridoLayer& l = m.layer[i];
    return Piece(i, Pt(l, 0), Pt(l, 1), Pt(l, 2), Pt(l, 3));
}

P Intersection(P a1, P a2, P b1, P b2)
{
    LineCoef la, lb;
    MakeLineFromPoints(a1.x, a1.y, a2.x, a2.y, la);
    MakeLineFromPoints(b1.x, b1.y, b2.x, b2.y, lb);
    P p{0.0, 0.0};
    IntersectLines(p.x, p.y, la, lb);
    return p;
}

// Point of the line through a and b at height h.
P AtHeight(P a, P b, double h)
{
    // From (0, 0) and (4, 2) at height 1 this gives x = 0 + 1 × 4 / 2 = 2. For a level line the
    // guarded division gives 0 and the point takes the x of `a`.
    return {a.x + (h - a.y) * DivideSafe(b.x - a.x, b.y - a.y), h};
}

// The number of layers whose points a type's construction reads. FixedMoridoPieces needs at least
// this many before it may use the type.
int LayersEdited(int type)
{
    switch (type) {
    case 0: return 1;
    case 1: return 2;
    case 5: case 8: case 9: return 3;
    default: return 2;
    }
}

int LayerCount(const MoridoData& m)
{
    return std::clamp(static_cast<int>(m.layerCount), 0, kMaxMoridoLayers);
}

} // namespace

std::vector<FixedMoridoPiece> FixedMoridoPieces(const MoridoData& m)
{
    const int n = LayerCount(m);
    int type = m.moridoType;
    // An unknown type, or one with too few layers, is handled as type 0, where each layer stands
    // as its own quadrilateral: type 8 with two layers gives two whole pieces.
    if (type < 0 || type > 9 || n < LayersEdited(type))
        type = 0;
    std::vector<FixedMoridoPiece> pieces;
    if (n == 0)
        return pieces;
    const MoridoLayer& L0 = m.layer[0];
    const MoridoLayer& L1 = m.layer[1];
    const MoridoLayer& L2 = m.layer[2];
    // The first layer that the closing loop adds whole. Each case has to set it past the layers it
    // has already used, or a layer would be counted twice or lost.
    int next = 1;
    if (type >= 2)
        pieces.push_back(Whole(m, 0));
    switch (type) {
    case 0:
    case 1:
        next = 0;
        break;
    case 2: {
        // Layer 1 encloses layer 0. It is cut at the height of layer 0's point 1 into a left
        // flank, a right flank and a cap above, so the soil of layer 0 is not counted again.
        const double h = L0.y[1];
        const P A = AtHeight(Pt(L1, 0), Pt(L1, 1), h);
        const P B = AtHeight(Pt(L1, 3), Pt(L1, 2), h);
        pieces.push_back(Piece(1, Pt(L1, 0), A, Pt(L0, 1), Pt(L0, 0)));
        pieces.push_back(Piece(1, Pt(L0, 3), Pt(L0, 2), B, Pt(L1, 3), false));
        pieces.push_back(Piece(1, A, Pt(L1, 1), Pt(L1, 2), B, false));
        next = 2;
        break;
    }
    case 3:
        // Layer 1 leans on the right side of layer 0: it brings only its points 0 to 2 and borrows
        // layer 0's point 3 as its first corner.
        pieces.push_back(Piece(1, Pt(L0, 3), Pt(L1, 0), Pt(L1, 1), Pt(L1, 2)));
        next = 2;
        break;
    case 4:
    case 5:
        // Here layer 1 lies on the left and closes on layer 0's point 0. Type 5 adds layer 2 on
        // the right in the manner of type 3.
        pieces.push_back(Piece(1, Pt(L1, 0), Pt(L1, 1), Pt(L1, 2), Pt(L0, 0)));
        if (type == 5)
            pieces.push_back(Piece(2, Pt(L0, 3), Pt(L2, 0), Pt(L2, 1), Pt(L2, 2)));
        next = type == 5 ? 3 : 2;
        break;
    case 6:
    case 8: {
        // The right side of layer 1 crosses the top of layer 0. The crossing point divides layer 1
        // into the part before it and the remainder between it and the right side of layer 0.
        const P I6 = Intersection(Pt(L0, 1), Pt(L0, 2), Pt(L1, 2), Pt(L1, 3));
        pieces.push_back(Piece(1, Pt(L1, 0), Pt(L1, 1), Pt(L1, 2), I6));
        pieces.push_back(Piece(1, Pt(L0, 3), Pt(L0, 2), I6, Pt(L1, 3), false));
        if (type == 8)
            pieces.push_back(Piece(2, Pt(L2, 0), Pt(L2, 1), Pt(L2, 2), Pt(L0, 0)));
        next = type == 8 ? 3 : 2;
        break;
    }
    case 7:
    case 9: {
        // The mirror image of types 6 and 8: the left side of layer 1 crosses the top of layer 0,
        // and type 9 has its layer 2 on the right.
        const P I7 = Intersection(Pt(L0, 1), Pt(L0, 2), Pt(L1, 0), Pt(L1, 1));
        pieces.push_back(Piece(1, I7, Pt(L1, 1), Pt(L1, 2), Pt(L1, 3)));
        pieces.push_back(Piece(1, Pt(L1, 0), I7, Pt(L0, 1), Pt(L0, 0), false));
        if (type == 9)
            pieces.push_back(Piece(2, Pt(L0, 3), Pt(L2, 0), Pt(L2, 1), Pt(L2, 2)));
        next = type == 9 ? 3 : 2;
        break;
    }
    }
    for (int i = next; i < n; ++i)
        pieces.push_back(Whole(m, i));
    return pieces;
}

bool SurchargeStretch(const MoridoLayer& l, bool fixed, int b, int a, int k, double& xs, double& xe)
{
    if (k < 0 || k >= kMoridoSegments)
        return false;
    // A free layer carries its surcharge k over the whole stretch between points k and k + 1; b
    // and a are not used.
    if (!fixed) {
        xs = l.x[k];
        xe = l.x[k + 1];
        return true;
    }
    if (k + a >= kMaxMoridoPoints || b < 0 || b >= kMaxMoridoPoints)
        return false;
    // In the fixed setting slot k + a holds no corner but a placement: x is the distance from
    // point b and y the length. With x[1] = 2, x[4] = 0.5 and y[4] = 3, the call b = 1, a = 4, k =
    // 0 gives 2.5 to 5.5.
    xs = l.x[b] + l.x[k + a];
    xe = xs + l.y[k + a];
    return true;
}

// An outline is closed by repeating its first point, and the count includes the repetition: a
// quadrilateral whose point 4 equals point 0 gives 5. An outline that never returns gives 0.
int FreeOutlineLength(const MoridoLayer& layer)
{
    for (int k = 1; k < kMaxMoridoPoints; ++k) {
        if (Near(layer.x[k], layer.x[0]) && Near(layer.y[k], layer.y[0]))
            return k + 1;
    }
    return 0;
}

int MakeMoridoSoilShapes(const MoridoData& m, std::vector<LoadShape>& shapes,
                         std::vector<unsigned char>& flags, std::vector<double>& unitWeights)
{
    shapes.clear();
    flags.clear();
    unitWeights.clear();
    auto add = [&](const LoadShape& s, const MoridoLayer& l, unsigned char flag) {
        shapes.push_back(s);
        flags.push_back(flag);
        unitWeights.push_back(l.unitWeight);
    };
    if (m.settingMode == 1) {
        // All pieces are added here whatever their layer's flag, which goes along for the caller
        // to judge. The free setting below leaves unflagged layers out, so its flags are all 1.
        for (const FixedMoridoPiece& p : FixedMoridoPieces(m)) {
            LoadShape s;
            SetLoadShape(s, 2, p.x, p.y);
            const MoridoLayer& l = m.layer[p.layer];
            add(s, l, l.chinkaFlag);
        }
        return static_cast<int>(shapes.size());
    }
    const int n = LayerCount(m);
    std::vector<LoadShape> parts;
    for (int i = 0; i < n; ++i) {
        const MoridoLayer& l = m.layer[i];
        if (!l.chinkaFlag)
            continue;
        CheckMoridoShape(l.x, l.y, FreeOutlineLength(l), parts);
        for (const LoadShape& s : parts)
            add(s, l, 1);
    }
    return static_cast<int>(shapes.size());
}

int MakeMoridoSurchargeShapes(const MoridoData& m, std::vector<LoadShape>& shapes,
                              std::vector<unsigned char>& flags)
{
    shapes.clear();
    flags.clear();
    const int n = LayerCount(m);
    // Unlike the free soil shapes, surcharges of unflagged layers are added too, with their flag.
    for (int i = 0; i < n; ++i) {
        const MoridoLayer& l = m.layer[i];
        for (int k = 0; k < kMoridoSegments; ++k) {
            const double q = l.surcharge[k];
            // The shapes key the fixed placement by the surcharge index.
            const int type = m.moridoType;
            // In these cases the start is measured from point 0 and read from slot k + 3, so slot
            // 4 for k = 1 and slot 5 for k = 2. All others measure from point 1 and read slot k +
            // 4.
            const bool fromPoint0 = (k == 1 && type == 3) || (k == 2 && (type == 5 || type == 9));
            double xs = 0.0, xe = 0.0;
            if (std::fabs(q) < kMinSurcharge ||
                !SurchargeStretch(l, m.settingMode == 1, fromPoint0 ? 0 : 1, fromPoint0 ? 3 : 4, k,
                                  xs, xe))
                continue;
            // A rectangle with vertical sides and the intensity q as its height. A negative q
            // passes the size test above and gives a rectangle below zero.
            const double x[4] = {xs, xs, xe, xe};
            const double y[4] = {0.0, q, q, 0.0};
            LoadShape s;
            SetLoadShape(s, 2, x, y);
            shapes.push_back(s);
            flags.push_back(l.chinkaFlag);
        }
    }
    return static_cast<int>(shapes.size());
}

namespace {

// What the edges of a shape say at one x: which of them span it, their y there, the lowest y of
// the shape, and the height `h` above that where x meets a vertex. `h` remains 0 when it meets
// none.
struct EdgeReading {
    int edges = 0;
    bool within[3] = {};
    double at[3] = {};
    double base = 0.0;
    double h = 0.0;
};

// Reads the left, top and right edges of the shape at x. `exclusive` applies the second vertex
// rule only when the first did not hold.
EdgeReading ReadEdges(const LoadShape& shape, double x, bool exclusive)
{
    EdgeReading r;
    const int points = shape.kind == 1 ? 3 : shape.kind == 2 ? 4 : 0;
    if (points == 0)
        return r;
    r.edges = points - 1;
    r.base = *std::min_element(shape.y, shape.y + points);
    for (int e = 0; e < r.edges; ++e) {
        const double xa = shape.x[e], ya = shape.y[e];
        const double xb = shape.x[e + 1], yb = shape.y[e + 1];
        r.within[e] = IsWithinRange(xa, xb, x);
        r.at[e] = InterpolateOnSegment(xa, ya, xb, yb, x, 0, kGeomTol);
        const bool atA = Near(xa, x);
        const bool atB = Near(xb, x);
        // Later edges overwrite earlier ones, so the last matching vertex decides. On a vertical
        // right side falling from 5 to 0, `exclusive` keeps the 5, while the other mode ends with
        // 0 and leaves the answer to Fallback.
        if (atA)
            r.h = (atB ? std::max(ya, yb) : ya) - r.base;
        if (atB && !(exclusive && atA))
            r.h = yb - r.base;
    }
    return r;
}

// The height between two spanned edges, or above the base when only one is spanned, since the
// closing edge from the last point to the first is not read. Edges at 1 and 4 give 3.
double Fallback(const EdgeReading& r)
{
    const bool* w = r.within;
    const double* at = r.at;
    if (r.edges == 2) {
        if (w[0] && w[1])
            return std::fabs(at[0] - at[1]);
        if (w[0])
            return at[0] - r.base;
        if (w[1])
            return at[1] - r.base;
        return 0.0;
    }
    if (r.edges == 3) {
        if (w[0] && w[1])
            return std::fabs(at[0] - at[1]);
        if (w[0] && w[2])
            return std::fabs(at[0] - at[2]);
        if (w[0])
            return at[0] - r.base;
        if (w[1] && w[2])
            return std::fabs(at[1] - at[2]);
        if (w[1])
            return at[1] - r.base;
        if (w[2])
            return at[2] - r.base;
    }
    return 0.0;
}

} // namespace

double ShapeHeightAt(const LoadShape& shape, double x)
{
    const EdgeReading r = ReadEdges(shape, x, false);
    // A height near zero may mean that no vertex was met or that the vertex lies on the base, so
    // the edges are asked instead.
    if (std::fabs(r.h) >= kGeomTol)
        return r.h;
    return Fallback(r);
}

double CalcShapeLoadAt(const LoadShape& shape, double x)
{
    EdgeReading r = ReadEdges(shape, x, true);
    const double* sx = shape.x;
    if (r.edges == 2) {
        if (Near(x, sx[1]) && (sx[1] < sx[0] || sx[2] < sx[1]))
            return 0.0;
    } else if (r.edges == 3) {
        // The tip of an overhanging side carries no load, though it stands above the base. For (2,
        // 0), (0, 3), (6, 3), (6, 0) the result at x = 0 is 0, where ShapeHeightAt gives 3.
        if (Near(x, sx[1]) && sx[1] < sx[0])
            return 0.0;
        if (Near(x, sx[2]) && sx[3] < sx[2])
            return 0.0;
        if (Near(x, sx[1]) && Near(x, sx[3]))
            return r.at[0];
        if (Near(x, sx[2]) && Near(x, sx[0]))
            return r.at[1];
        if (r.within[0] && r.within[1] && r.within[2]) {
            if (sx[1] < sx[0])
                r.h -= r.at[0];
            else if (sx[3] < sx[2])
                r.h -= r.at[2];
        }
    }
    if (std::fabs(r.h) >= kGeomTol)
        return r.h;
    return Fallback(r);
}
