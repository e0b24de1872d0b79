#include "viewer/render/DxfFigure.h"

#include "viewer/render/MemoryShort.h"

#include "platform/text/Cp932.h"
#include "viewer/markup/ReportDocument.h"
#include "viewer/render/DxfEncoding.h"
#include "viewer/render/DxfPrepare.h"
#include "viewer/render/Fonts.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <new>
#include <streambuf>
#include <utility>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>

namespace render {

namespace {

constexpr int kMaxInsertDepth = 8;
constexpr long kMaxPoints = DxfFigure::kMaxPoints;
// What a text costs of that budget: its box, and for each character a glyph shaped and drawn,
// which takes as long as a stretch of line of some sixteen points (a block of long texts inserted
// a thousand times took seconds to draw at a point a character).
constexpr long kTextPoints = 4;
// What a copy of a block costs, past the shapes it holds: its transform, its walk through the
// block and a draw call for each run of paths, as long as a stretch of line of some eight points
// (an array insert of a billion copies took seconds in copies of a two-point line).
constexpr long kCopyPoints = 8;
constexpr long kCharacterPoints = 16;
long TextCost(const QString& text)
{
    return kTextPoints + kCharacterPoints * text.size();
}
// An MTEXT gathers its chunks up to this; a figure's text is a label, not a page.
constexpr std::size_t kMaxTextBytes = 64 * 1024;
// Coordinates beyond this (millimetres) are no drawing of ours: the painter's arithmetic would
// overflow.
constexpr double kMaxCoordinate = 1e9;
// Extents may reach further (long texts of tall letters); beyond this the painter would overflow.
constexpr double kMaxExtent = 1e15;
constexpr double kPenMm = 0.18;

// AutoCAD colour index → colour on white paper (7 is black there; yellow darkened to be read).
QColor AciColor(long aci)
{
    switch (aci) {
    case 1: return QColor(220, 0, 0);
    case 2: return QColor(170, 150, 0);
    case 3: return QColor(0, 160, 0);
    case 4: return QColor(0, 150, 170);
    case 5: return QColor(0, 0, 220);
    case 6: return QColor(190, 0, 190);
    case 8: return QColor(110, 110, 110);
    case 9: return QColor(160, 160, 160);
    default: return Qt::black;
    }
}

Qt::PenStyle LineStyle(const std::string& name)
{
    QString n = QString::fromStdString(name).toUpper();
    if (n.startsWith(QStringLiteral("DASHDOT")) || n.startsWith(QStringLiteral("CENTER")) ||
        n.startsWith(QStringLiteral("CHAIN")))
        return Qt::DashDotLine;
    if (n.startsWith(QStringLiteral("PHANTOM")) || n.startsWith(QStringLiteral("DIVIDE")))
        return Qt::DashDotDotLine;
    if (n.startsWith(QStringLiteral("DASH")) || n.startsWith(QStringLiteral("HIDDEN")))
        return Qt::DashLine;
    if (n.startsWith(QStringLiteral("DOT")))
        return Qt::DotLine;
    return Qt::SolidLine;
}


// An angle in degrees brought into [0, 360).
double NormalDegrees(double a)
{
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

QPainterPath ArcPath(QPointF c, double r, double a1Deg, double a2Deg)
{
    if (!std::isfinite(a1Deg) || !std::isfinite(a2Deg))
        return {};
    a1Deg = NormalDegrees(a1Deg);
    // Counter-clockwise from start to end; equal angles make the whole circle.
    double sweep = NormalDegrees(a2Deg - a1Deg);
    if (sweep <= 0)
        sweep = 360;
    QPainterPath path;
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // Qt angles run counter-clockwise with y up on screen; in drawing coordinates (y up) the
    // same numbers apply before the page flip.
    path.arcMoveTo(box, -a1Deg);
    path.arcTo(box, -a1Deg, -sweep);
    return path;
}

} // namespace

class DxfReader : public DL_CreationAdapter {
public:
    explicit DxfReader(DxfFigure& f) : m_f(f) {}

    // The header comes first: it tells how the texts that follow are written.
    void setVariableString(const std::string& key, const std::string& value, int) override
    {
        m_encoding.SetVariable(key, value);
    }

    void addLayer(const DL_LayerData& d) override
    {
        const DL_Attributes a = getAttributes();
        const int aci = a.getColor(); // negative: the layer is off, still drawn
        m_layers[d.name] = {AciColor(aci < 0 ? -static_cast<long>(aci) : aci), LineStyle(a.getLinetype())};
    }
    void addBlock(const DL_BlockData& d) override
    {
        FinishPolyline();
        m_blockName = m_encoding.Decode(d.name).toStdString();
        m_block = &m_f.m_blocks[m_blockName];
        m_block->base = QPointF(d.bpx, d.bpy);
    }
    void endBlock() override
    {
        FinishPolyline();
        m_block = nullptr;
    }

    void addLine(const DL_LineData& d) override
    {
        FinishPolyline();
        if (!Fits({d.x1, d.y1, d.x2, d.y2}))
            return;
        QPainterPath p;
        p.moveTo(d.x1, d.y1);
        p.lineTo(d.x2, d.y2);
        AddPath(p);
    }
    void addArc(const DL_ArcData& d) override
    {
        FinishPolyline();
        if (!Fits({d.cx, d.cy, d.radius}))
            return;
        if (d.radius < 0) {
            Refuse(QStringLiteral("半径が負の"), "ARC");
            return;
        }
        AddOcsPath(ArcPath({d.cx, d.cy}, d.radius, d.angle1, d.angle2));
    }
    void addCircle(const DL_CircleData& d) override
    {
        FinishPolyline();
        if (!Fits({d.cx, d.cy, d.radius}))
            return;
        if (d.radius < 0) {
            Refuse(QStringLiteral("半径が負の"), "CIRCLE");
            return;
        }
        QPainterPath p;
        p.addEllipse(QPointF(d.cx, d.cy), d.radius, d.radius);
        AddOcsPath(p);
    }
    void addPolyline(const DL_PolylineData& d) override
    {
        FinishPolyline();
        m_poly = QPainterPath();
        m_polyOpen = true;
        m_polyClosed = (d.flags & 1) != 0;
        m_polyFirst = true;
        m_polyStyle = CurrentStyle();
        m_polyPaper = getAttributes().isInPaperSpace();
        // 3D polylines and meshes give their vertices in world coordinates.
        m_polyOcs = d.flags & (8 | 16 | 64) ? QTransform() : Ocs();
    }
    void addVertex(const DL_VertexData& d) override
    {
        if (!m_polyOpen || !Fits({d.x, d.y}) || !Room(1))
            return;
        const QPointF pt(d.x, d.y);
        if (m_polyFirst) {
            m_poly.moveTo(pt);
            m_polyFirst = false;
        } else {
            AddBulge(m_prevVertex, pt, m_prevBulge);
        }
        m_prevVertex = pt;
        m_prevBulge = d.bulge;
    }
    void endSequence() override { FinishPolyline(); }

    void addText(const DL_TextData& d) override
    {
        FinishPolyline();
        // Programs that write a left-aligned text leave its alignment point out: the text stands
        // at its insertion point.
        const bool hasAlignment = std::isfinite(d.apx) && std::isfinite(d.apy);
        const double apx = hasAlignment ? d.apx : d.ipx, apy = hasAlignment ? d.apy : d.ipy;
        if (!Fits({d.ipx, d.ipy, apx, apy, d.height}) || !HasHeight(d.height, "TEXT"))
            return;
        DxfFigure::Shape s;
        s.kind = DxfFigure::Shape::Kind::Text;
        s.style = CurrentStyle();
        s.text = DxfText(m_encoding.Decode(d.text));
        s.height = d.height;
        s.angle = d.angle * 180.0 / std::numbers::pi;
        s.widthFactor = d.xScaleFactor > 0 ? d.xScaleFactor : 1.0;
        s.hAlign = d.hJustification == 1 || d.hJustification == 4 ? 1 : d.hJustification == 2 ? 2 : 0;
        s.vAlign = d.hJustification == 4 ? 2 : std::clamp(d.vJustification, 0, 3);
        const bool aligned = d.hJustification != 0 || d.vJustification != 0;
        s.at = aligned ? QPointF(apx, apy) : QPointF(d.ipx, d.ipy);
        if (d.hJustification == 3 || d.hJustification == 5) {
            // Aligned and fit: the baseline runs from the first point to the second; aligned keeps
            // the proportions, fit only stretches the width.
            const QPointF run = QPointF(apx, apy) - QPointF(d.ipx, d.ipy);
            const double length = std::hypot(run.x(), run.y());
            const double natural = EmWidth(s.text) * s.height * s.widthFactor;
            s.at = QPointF(d.ipx, d.ipy);
            s.vAlign = 0;
            if (length > 1e-9 && natural > 0) {
                s.angle = std::atan2(run.y(), run.x()) * 180.0 / std::numbers::pi;
                if (d.hJustification == 3)
                    s.height *= length / natural;
                else
                    s.widthFactor *= length / natural;
            }
        }
        if (InOcs(s, "TEXT"))
            Add(std::move(s));
    }
    // A text past 250 characters comes in chunks (code 3) before its last one (code 1).
    void addMTextChunk(const std::string& text) override { AddTextPiece(text); }
    void addMText(const DL_MTextData& d) override
    {
        FinishPolyline();
        AddTextPiece(d.text);
        const std::string whole = std::move(m_mtext);
        m_mtext.clear();
        m_mtextFull = false;
        if (!Fits({d.ipx, d.ipy, d.height}) || !HasHeight(d.height, "MTEXT"))
            return;
        // Its point and direction are the world's; its own y axis is the extrusion across them, so
        // an extrusion of -Z shows it mirrored, upside down.
        const QTransform ocs = Ocs();
        if (!IsFlat(ocs)) {
            m_tilted.insert("MTEXT");
            return;
        }
        const bool mirrored = ocs.m11() < 0;
        const QStringList lines = MTextLines(m_encoding.Decode(whole));
        const int ap = std::clamp(d.attachmentPoint, 1, 9);
        const int row = (ap - 1) / 3; // top, middle, bottom
        // Lines 5/3 of the letters' height apart, as CAD programs set them by default.
        const double pitch = d.height * 5.0 / 3.0 * std::clamp(d.lineSpacingFactor > 0 ? d.lineSpacingFactor : 1.0, 0.25, 4.0);
        const double block = pitch * static_cast<double>(lines.size() - 1);
        const double angle = d.angle * 180.0 / std::numbers::pi;
        QTransform along;
        along.rotate(angle + (mirrored ? 180 : 0));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            DxfFigure::Shape s;
            s.kind = DxfFigure::Shape::Kind::Text;
            s.style = CurrentStyle();
            s.text = DxfText(lines[i]);
            s.height = d.height;
            s.angle = angle + (mirrored ? 180 : 0);
            s.widthFactor = mirrored ? -1 : 1;
            s.hAlign = (ap - 1) % 3;
            s.vAlign = row == 0 ? 3 : row == 1 ? 2 : 1;
            // The block of lines hangs from its top, stands on its bottom or centres on its middle.
            const double down = pitch * static_cast<double>(i) - (row == 1 ? block / 2 : row == 2 ? block : 0);
            s.at = QPointF(d.ipx, d.ipy) + along.map(QPointF(0, -down));
            Add(std::move(s));
        }
    }
    void addAttribute(const DL_AttributeData& d) override { addText(d); }
    void addEllipse(const DL_EllipseData& d) override
    {
        FinishPolyline();
        if (!Fits({d.cx, d.cy, d.mx, d.my, d.ratio}) || !std::isfinite(d.angle1) || !std::isfinite(d.angle2))
            return;
        // A ratio of 0 would draw a line, a negative one the other half of the curve.
        if (d.ratio <= 0) {
            Refuse(QStringLiteral("軸の比が 0 以下の"), "ELLIPSE");
            return;
        }
        // Parameters (radians) run from the major axis towards the minor one, the extrusion across
        // the major axis (counter-clockwise about +Z), all in world coordinates seen from above.
        const Vector n = Extrusion();
        const QPointF c(d.cx, d.cy), major(d.mx, d.my),
            minor = QPointF(n.y * d.mz - n.z * d.my, n.z * d.mx - n.x * d.mz) * d.ratio;
        double t0 = std::fmod(d.angle1, 2 * std::numbers::pi), sweep = std::fmod(d.angle2 - d.angle1, 2 * std::numbers::pi);
        if (sweep <= 1e-12)
            sweep += 2 * std::numbers::pi;
        const int steps = std::clamp(static_cast<int>(sweep * 16), 8, 100);
        QPainterPath p;
        for (int i = 0; i <= steps; ++i) {
            const double t = t0 + sweep * i / steps;
            const QPointF at = c + major * std::cos(t) + minor * std::sin(t);
            i == 0 ? p.moveTo(at) : p.lineTo(at);
        }
        AddPath(p);
    }
    void addLeader(const DL_LeaderData&) override
    {
        FinishPolyline();
        m_poly = QPainterPath();
        m_polyOpen = true;
        m_polyClosed = false;
        m_polyFirst = true;
        m_polyStyle = CurrentStyle();
        m_polyPaper = getAttributes().isInPaperSpace();
        m_polyOcs = QTransform(); // a leader's vertices are world coordinates
    }
    void addLeaderVertex(const DL_LeaderVertexData& d) override
    {
        DL_VertexData v(d.x, d.y, 0, 0);
        addVertex(v);
    }
    void add3dFace(const DL_3dFaceData& d) override
    {
        FinishPolyline();
        if (!Fits({d.x[0], d.y[0], d.x[1], d.y[1], d.x[2], d.y[2], d.x[3], d.y[3]}))
            return;
        QPainterPath p;
        p.moveTo(d.x[0], d.y[0]);
        for (int i : {1, 2, 3, 0})
            p.lineTo(d.x[i], d.y[i]);
        AddPath(p);
    }
    // Dimensions other than linear and aligned ones are not drawn, named.
    void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override { m_notDrawn.insert("DIMENSION"); }
    void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override { m_notDrawn.insert("DIMENSION"); }
    void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override { m_notDrawn.insert("DIMENSION"); }
    void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override { m_notDrawn.insert("DIMENSION"); }
    void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override { m_notDrawn.insert("DIMENSION"); }

    void addInsert(const DL_InsertData& d) override
    {
        FinishPolyline();
        if (!Fits({d.ipx, d.ipy, d.sx, d.sy, d.colSp, d.rowSp}))
            return;
        if (d.cols < 0 || d.rows < 0) {
            Refuse(QStringLiteral("列数か行数が負の"), "INSERT");
            return;
        }
        // Absent, they read as 1: a 0 is the file's, and leaves nothing to draw.
        if (d.cols == 0 || d.rows == 0) {
            Refuse(QStringLiteral("列数か行数が 0 の"), "INSERT");
            return;
        }
        if (d.sx == 0 || d.sy == 0) {
            Refuse(QStringLiteral("尺度が 0 の"), "INSERT");
            return;
        }
        DxfFigure::Shape s;
        s.kind = DxfFigure::Shape::Kind::Insert;
        s.text = m_encoding.Decode(d.name);
        s.at = QPointF(d.ipx, d.ipy);
        s.scale = QPointF(d.sx, d.sy);
        s.angle = d.angle;
        s.columns = d.cols;
        s.rows = d.rows;
        s.spacing = QPointF(s.columns > 1 ? d.colSp : 0, s.rows > 1 ? d.rowSp : 0);
        if (InOcs(s, "INSERT"))
            Add(std::move(s));
    }
    void addDimLinear(const DL_DimensionData& d, const DL_DimLinearData& l) override
    {
        FinishPolyline();
        if (!Fits({d.dpx, d.dpy, d.mpx, d.mpy, l.dpx1, l.dpy1, l.dpx2, l.dpy2}))
            return;
        const double a = l.angle * std::numbers::pi / 180.0;
        AddDimension(d, {l.dpx1, l.dpy1}, {l.dpx2, l.dpy2}, {std::cos(a), std::sin(a)}, true);
    }
    void addDimAlign(const DL_DimensionData& d, const DL_DimAlignedData& l) override
    {
        FinishPolyline();
        if (!Fits({d.dpx, d.dpy, d.mpx, d.mpy, l.epx1, l.epy1, l.epx2, l.epy2}))
            return;
        QPointF dir(l.epx2 - l.epx1, l.epy2 - l.epy1);
        const double len = std::hypot(dir.x(), dir.y());
        AddDimension(d, {l.epx1, l.epy1}, {l.epx2, l.epy2}, len > 0 ? dir / len : QPointF(1, 0), false);
    }

    void Finish() { FinishPolyline(); }
    // Entities of a paper-space layout were met (and left out: the figure is the model).
    bool PaperSpace() const { return m_paper; }
    // A text was longer than a figure's text may be: its end is left out.
    bool TextCut() const { return m_textCut; }
    const std::set<std::string>& NotDrawn() const { return m_notDrawn; }
    // Entities left out for a value no drawing has, by the block that holds them (kModelOwner:
    // the model), each reason with its entities.
    using Refusals = std::map<QString, std::set<std::string>>;
    const std::map<std::string, Refusals>& RefusedIn() const { return m_refused; }
    // Entities in a coordinate system tilted out of the drawing's plane, not drawn.
    const std::set<std::string>& Tilted() const { return m_tilted; }
    // A text held bytes that are no character of the file's encoding.
    bool BadBytes() const { return m_encoding.BadBytes(); }
    // The encoding the texts are read in.
    QString EncodingName() const { return m_encoding.Name(); }
    // An entity was left out for a coordinate or size beyond any drawing.
    bool OutOfRange() const { return m_outOfRange; }
    // Entities were left out: the figure holds as many points as it may.
    bool Cut() const { return m_cut; }

private:
    void Refuse(const QString& why, const char* entity) { m_refused[m_block ? m_blockName : kModelOwner][why].insert(entity); }
    // A text's letters have a height that can be drawn: none of 0, below or of a millionth of a
    // millimetre would show, however far the figure is enlarged to fit its box.
    bool HasHeight(double height, const char* entity)
    {
        if (height > 1e-6)
            return true;
        Refuse(height > 0 ? QStringLiteral("文字が小さすぎる") : QStringLiteral("文字の高さが 0 以下の"), entity);
        return false;
    }

    // The pieces of an MTEXT, up to the bytes a text may hold; the last piece (code 1) comes
    // after the others.
    void AddTextPiece(const std::string& text)
    {
        if (m_mtextFull)
            return;
        const std::size_t room = kMaxTextBytes - std::min(kMaxTextBytes, m_mtext.size());
        if (text.size() <= room) {
            m_mtext += text;
            return;
        }
        m_textCut = true;
        m_mtext.append(text, 0, m_encoding.CutLength(text, room));
        m_mtextFull = true;
    }

    bool Fits(std::initializer_list<double> values)
    {
        for (const double v : values)
            if (!(std::fabs(v) <= kMaxCoordinate)) {
                m_outOfRange = true;
                return false;
            }
        return true;
    }

    // Whether every corner of the path's box fits.
    bool FitsPath(const QPainterPath& p)
    {
        const QRectF b = p.controlPointRect();
        return Fits({b.left(), b.top(), b.right(), b.bottom()});
    }


    struct Vector {
        double x, y, z;
    };
    // The entity's extrusion, of unit length; +Z when it gives none that has a length.
    Vector Extrusion()
    {
        const double* d = getExtrusion()->getDirection();
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (!std::isfinite(length) || length < 1e-12)
            return {0, 0, 1};
        return {d[0] / length, d[1] / length, d[2] / length};
    }
    // The entity's own coordinate system (the arbitrary axes of its extrusion) seen from above:
    // its x and y to the drawing's. Programs mirror arcs, circles and polylines by an extrusion of
    // -Z, which turns its x axis round.
    QTransform Ocs()
    {
        const Vector n = Extrusion();
        if (std::fabs(n.x) < 1e-9 && std::fabs(n.y) < 1e-9)
            return n.z > 0 ? QTransform() : QTransform(-1, 0, 0, 1, 0, 0);
        auto cross = [](Vector a, Vector b) { return Vector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
        Vector ax = std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64 ? cross({0, 1, 0}, n) : cross({0, 0, 1}, n);
        const double length = std::sqrt(ax.x * ax.x + ax.y * ax.y + ax.z * ax.z);
        ax = {ax.x / length, ax.y / length, ax.z / length};
        const Vector ay = cross(n, ax);
        const double elevation = std::isfinite(getExtrusion()->getElevation()) ? getExtrusion()->getElevation() : 0;
        return QTransform(ax.x, ax.y, ay.x, ay.y, elevation * n.x, elevation * n.y);
    }
    // A system whose x and y lie in the drawing's plane, mirrored or not: texts and inserts are
    // drawn in it.
    static bool IsFlat(const QTransform& t) { return t.isIdentity() || (t.m11() == -1 && t.m22() == 1 && t.m12() == 0 && t.m21() == 0 && t.dx() == 0 && t.dy() == 0); }
    // A text or insert placed in its own coordinate system, brought into the drawing's; false (the
    // entity named as not drawn) when that system is tilted out of the drawing's plane.
    bool InOcs(DxfFigure::Shape& s, const char* entity)
    {
        const QTransform ocs = Ocs();
        if (!IsFlat(ocs)) {
            m_tilted.insert(entity);
            return false;
        }
        if (ocs.isIdentity())
            return true;
        // Mirrored across the y axis: the point, the turn and the shape's own x.
        s.at.setX(-s.at.x());
        s.angle = -s.angle;
        if (s.kind == DxfFigure::Shape::Kind::Text) {
            s.widthFactor = -s.widthFactor;
        } else {
            s.scale.setX(-s.scale.x());
            s.spacing.setX(-s.spacing.x());
        }
        return true;
    }
    // A path given in the entity's own coordinate system.
    void AddOcsPath(const QPainterPath& p)
    {
        const QTransform ocs = Ocs();
        if (ocs.isIdentity()) {
            AddPath(p);
            return;
        }
        const QPainterPath mapped = ocs.map(p);
        if (FitsPath(mapped))
            AddPath(mapped);
    }

    DxfFigure::Style CurrentStyle()
    {
        const DL_Attributes a = getAttributes();
        DxfFigure::Style s;
        const auto layer = m_layers.find(a.getLayer());
        const int aci = a.getColor();
        if (aci == 256 || aci < 0) // by layer (negative: layer off, still drawn)
            s.color = layer != m_layers.end() ? layer->second.color : QColor(Qt::black);
        else
            s.color = AciColor(aci);
        const std::string lt = a.getLinetype();
        if (lt.empty() || QString::fromStdString(lt).toUpper() == QStringLiteral("BYLAYER"))
            s.line = layer != m_layers.end() ? layer->second.line : Qt::SolidLine;
        else
            s.line = LineStyle(lt);
        return s;
    }

    // Whether `points` more fit in the figure's budget, beside the polyline being read; the cut
    // is marked when they do not.
    bool Room(long points)
    {
        if (m_points + (m_polyOpen ? m_poly.elementCount() : 0) + points <= kMaxPoints)
            return true;
        m_cut = true;
        return false;
    }
    void Add(DxfFigure::Shape s, bool paper)
    {
        if (paper) {
            m_paper = true;
            return;
        }
        const long points = s.kind == DxfFigure::Shape::Kind::Path   ? s.path.elementCount()
                            : s.kind == DxfFigure::Shape::Kind::Text ? TextCost(s.text)
                                                                     : kTextPoints;
        if (!Room(points))
            return;
        m_points += points;
        std::vector<DxfFigure::Shape>& shapes = m_block ? m_block->shapes : m_f.m_model;
        // Paths of one style in a row are kept as one, as they are drawn: a shape and a path of
        // its own for each of a million plain lines took ten times the memory of their points.
        if (s.kind == DxfFigure::Shape::Kind::Path && !shapes.empty()) {
            DxfFigure::Shape& last = shapes.back();
            if (last.kind == DxfFigure::Shape::Kind::Path && last.style.color == s.style.color &&
                last.style.line == s.style.line) {
                last.path.addPath(s.path);
                return;
            }
        }
        shapes.push_back(std::move(s));
    }
    void Add(DxfFigure::Shape s) { Add(std::move(s), getAttributes().isInPaperSpace()); }
    void AddPath(const QPainterPath& p)
    {
        DxfFigure::Shape s;
        s.path = p;
        s.style = CurrentStyle();
        Add(std::move(s));
    }
    // Room in the polyline for `more` points. Qt grows a path without checking that the memory is
    // there (a polyline of a million points asks for tens of megabytes at once): it is asked for
    // here first, where its failure throws.
    void GrowPolyline(int more)
    {
        const qsizetype need = qsizetype{m_poly.elementCount()} + more;
        if (need <= m_poly.capacity())
            return;
        const qsizetype capacity = std::max(need, qsizetype{m_poly.capacity()} * 2);
        void* room = std::malloc(static_cast<std::size_t>(capacity) * sizeof(QPainterPath::Element));
        if (!room)
            throw std::bad_alloc();
        std::free(room);
        m_poly.reserve(static_cast<int>(capacity));
    }
    void AddBulge(QPointF from, QPointF to, double bulge)
    {
        if (!std::isfinite(bulge) || std::fabs(bulge) < 1e-9) {
            GrowPolyline(1);
            m_poly.lineTo(to);
            return;
        }
        // A bulge is tan(angle/4) of the arc from `from` to `to`; drawn as short chords.
        const double theta = 4 * std::atan(bulge);
        const QPointF mid = (from + to) / 2;
        const QPointF chord = to - from;
        const double c = std::hypot(chord.x(), chord.y());
        if (c <= 0)
            return;
        const double h = c / 2 / std::tan(theta / 2);
        const QPointF centre = mid + QPointF(-chord.y(), chord.x()) / c * h;
        const double a0 = std::atan2(from.y() - centre.y(), from.x() - centre.x());
        const double r = std::hypot(from.x() - centre.x(), from.y() - centre.y());
        const int steps = std::clamp(static_cast<int>(std::fabs(theta) * 12), 2, 96);
        if (!Room(steps))
            return;
        GrowPolyline(steps);
        for (int i = 1; i <= steps; ++i) {
            const double t = a0 + theta * i / steps;
            m_poly.lineTo(centre + QPointF(std::cos(t), std::sin(t)) * r);
        }
    }
    void FinishPolyline()
    {
        if (!m_polyOpen)
            return;
        if (!m_polyFirst && m_polyClosed && m_poly.elementCount() > 1)
            AddBulge(m_prevVertex, m_poly.elementAt(0), m_prevBulge);
        m_polyOpen = false;
        if (m_polyFirst)
            return;
        DxfFigure::Shape s;
        s.path = m_polyOcs.isIdentity() ? m_poly : m_polyOcs.map(m_poly);
        if (!FitsPath(s.path))
            return;
        s.style = m_polyStyle;
        Add(std::move(s), m_polyPaper);
    }
    // Its definition points are world coordinates; the text's middle and a linear dimension's
    // direction are its own.
    void AddDimension(const DL_DimensionData& d, QPointF p1, QPointF p2, QPointF dir, bool ownDirection)
    {
        const QTransform ocs = Ocs();
        if (!IsFlat(ocs)) {
            m_tilted.insert("DIMENSION");
            return;
        }
        if (ownDirection)
            dir = ocs.map(dir);
        const QPointF dp(d.dpx, d.dpy);
        auto project = [&](QPointF p) {
            const QPointF v = p - dp;
            return dp + dir * (v.x() * dir.x() + v.y() * dir.y());
        };
        const QPointF q1 = project(p1), q2 = project(p2);
        QPainterPath path;
        path.moveTo(p1);
        path.lineTo(q1);
        path.moveTo(p2);
        path.lineTo(q2);
        path.moveTo(q1);
        path.lineTo(q2);
        const double len = std::hypot(q2.x() - q1.x(), q2.y() - q1.y());
        const double tick = std::max(len * 0.02, 0.5);
        const QPointF n(-dir.y(), dir.x());
        for (const QPointF q : {q1, q2}) {
            path.moveTo(q - (dir + n) * tick * 0.7);
            path.lineTo(q + (dir + n) * tick * 0.7);
        }
        AddPath(path);
        DxfFigure::Shape s;
        s.kind = DxfFigure::Shape::Kind::Text;
        s.style = CurrentStyle();
        QString t = DxfText(m_encoding.Decode(d.text));
        const QString measured = QString::number(len * (d.linearFactor > 0 ? d.linearFactor : 1.0), 'f', 0);
        if (t.isEmpty() || t == QStringLiteral("<>"))
            t = measured;
        else
            t.replace(QStringLiteral("<>"), measured);
        if (t == QStringLiteral(" "))
            return;
        s.text = t;
        s.height = std::max(tick * 3, 2.5 * (d.dimScale > 0 ? d.dimScale : 1.0));
        s.angle = std::atan2(dir.y(), dir.x()) * 180.0 / std::numbers::pi;
        if (s.angle > 90.001 || s.angle < -89.999)
            s.angle += 180;
        s.hAlign = 1;
        s.vAlign = 2;
        s.at = (d.mpx != 0 || d.mpy != 0) ? ocs.map(QPointF(d.mpx, d.mpy)) : (q1 + q2) / 2 + n * s.height * 0.8;
        Add(std::move(s));
    }

    DxfFigure& m_f;
    DxfFigure::Block* m_block = nullptr;
    std::string m_blockName;
    std::map<std::string, Refusals> m_refused;
    std::map<std::string, DxfFigure::Style> m_layers;
    QPainterPath m_poly;
    bool m_polyOpen = false, m_polyClosed = false, m_polyFirst = true;
    QPointF m_prevVertex;
    double m_prevBulge = 0;
    DxfFigure::Style m_polyStyle;
    bool m_polyPaper = false;
    QTransform m_polyOcs; // the polyline's coordinate system
    std::string m_mtext; // the chunks of the MTEXT being read
    bool m_mtextFull = false;
    bool m_textCut = false;
    DxfEncoding m_encoding;
    std::set<std::string> m_tilted;
    bool m_paper = false;
    std::set<std::string> m_notDrawn;
    bool m_outOfRange = false;
    bool m_cut = false;
    long m_points = 0; // of the shapes kept so far
};

namespace {

// Shape box of a text: its anchor and its extent from the alignment, in drawing units. The
// characters stand on the baseline with their whole height, as the drawings' fonts draw them:
// nothing hangs below it, so a dimension text stays on its side of the dimension line.
QPolygonF TextCorners(const DxfFigure::Shape& s)
{
    const double w = EmWidth(s.text) * s.height * s.widthFactor;
    const double h = s.height;
    const double x0 = s.hAlign == 1 ? -w / 2 : s.hAlign == 2 ? -w : 0;
    const double y0 = s.vAlign == 2 ? -h / 2 : s.vAlign == 3 ? -h : 0;
    QTransform t;
    t.translate(s.at.x(), s.at.y());
    t.rotate(s.angle);
    return t.map(QPolygonF(QRectF(x0, y0, w, h)));
}

// Draws a path, given in the figure's units and mapped by `t`, a few thousand points at a time:
// the PDF writer takes time growing with the square of one path's length, a minute for the two
// million points a figure may hold. Such a path leaves out the points of a line less than a pixel
// of the device (a dot of a PDF) from the last one drawn: on a screen they take seconds, and the
// line passes within a pixel of each.
//
// On a raster device (the window's images) the lines go one by one in device pixels, square-capped
// so that a polyline's corners stay closed. The rasterizer draws a line alone in time of its
// pixels, but a pen wider than a pixel, or any pen under a scale that differs across and down (a
// page's pixels are rounded either way), by filling the outline of the whole path, in time growing
// with the lines' crossings: 38 s of CPU for five thousand points scattered over a figure, against
// 0.2 s line by line.
//
// The path is read where it lies, point by point, never copied whole first: once `stop` is set the
// drawing ends within a piece, wherever it was.
void DrawInPieces(QPainter& p, const QPainterPath& path, const QTransform& t, const std::atomic<bool>* stop)
{
    constexpr int kPiece = 4000;
    const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
    const int n = path.elementCount();
    if (n <= kPiece && !raster) {
        p.drawPath(t.map(path));
        return;
    }
    const QTransform toDevice = t * p.combinedTransform();
    auto nearDrawn = [&](QPointF at, QPointF drawn) {
        const QPointF d = at - drawn;
        return d.x() * d.x() + d.y() * d.y() < 1.0;
    };
    auto stopped = [stop] { return stop && stop->load(); };
    if (raster) {
        // A curve's chords on the device, from the point before it: flattened in pixels, so that a
        // circle of a figure drawn in metres is as round as one drawn in millimetres.
        auto chords = [&](int i) {
            QPainterPath curve(QPointF(path.elementAt(i - 1)));
            curve.cubicTo(path.elementAt(i), path.elementAt(i + 1), path.elementAt(i + 2));
            return curve.toSubpathPolygons(toDevice).value(0);
        };
        p.save();
        p.resetTransform();
        QPen pen = p.pen();
        pen.setWidthF(pen.widthF() * std::sqrt(std::fabs(p.combinedTransform().determinant()))); // the pen is in page units
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        std::vector<QLineF> lines;
        lines.reserve(static_cast<std::size_t>(std::min(n, kPiece)));
        auto flush = [&] {
            if (!lines.empty())
                p.drawLines(lines.data(), static_cast<int>(lines.size()));
            lines.clear();
            return !stopped();
        };
        QPointF drawn;
        // A point within a pixel of the last one drawn is left out, but for a subpath's last.
        auto lineTo = [&](QPointF at, bool last) {
            if (!last && nearDrawn(at, drawn))
                return true;
            lines.emplace_back(drawn, at);
            drawn = at;
            return lines.size() < static_cast<std::size_t>(kPiece) || flush();
        };
        bool going = true;
        for (int i = 0; going && i < n; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo()) {
                drawn = toDevice.map(QPointF(e));
            } else if (e.isLineTo()) {
                const bool last = i + 1 >= n || path.elementAt(i + 1).isMoveTo();
                going = lineTo(toDevice.map(QPointF(e)), last);
            } else if (e.isCurveTo() && i + 2 < n) {
                const QPolygonF curve = chords(i);
                i += 2;
                const bool last = i + 1 >= n || path.elementAt(i + 1).isMoveTo();
                for (qsizetype c = 1; going && c < curve.size(); ++c)
                    going = lineTo(curve[c], last && c + 1 == curve.size());
            }
            if (i % kPiece == 0 && stopped())
                going = false;
        }
        flush();
        p.restore();
        return;
    }
    QPointF drawn; // where the last point drawn lies on the device
    QPainterPath piece;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            piece.moveTo(t.map(QPointF(e)));
            drawn = toDevice.map(QPointF(e));
        } else if (e.isLineTo()) {
            const QPointF at = toDevice.map(QPointF(e));
            const bool last = i + 1 >= n || !path.elementAt(i + 1).isLineTo();
            if (!last && nearDrawn(at, drawn))
                continue;
            drawn = at;
            piece.lineTo(t.map(QPointF(e)));
        } else if (e.isCurveTo() && i + 2 < n) {
            piece.cubicTo(t.map(QPointF(e)), t.map(QPointF(path.elementAt(i + 1))), t.map(QPointF(path.elementAt(i + 2))));
            drawn = toDevice.map(QPointF(path.elementAt(i + 2)));
            i += 2;
        }
        if (piece.elementCount() >= kPiece) {
            p.drawPath(piece);
            if (stopped())
                return;
            const QPointF last = piece.currentPosition();
            piece = QPainterPath();
            piece.moveTo(last);
        }
    }
    if (piece.elementCount() > 1)
        p.drawPath(piece);
}

// The copy in column `column` and row `row` of an insert (an array insert's rows and columns run
// along its rotated axes, unscaled).
QTransform InsertTransform(const DxfFigure::Shape& s, QPointF base, int column, int row)
{
    QTransform t;
    t.translate(s.at.x(), s.at.y());
    t.rotate(s.angle);
    t.translate(column * s.spacing.x(), row * s.spacing.y());
    t.scale(s.scale.x(), s.scale.y());
    t.translate(-base.x(), -base.y());
    return t;
}

// The DXF reader makes room for as many points as an entity announces (polyline vertices, spline
// knots and points, leader vertices) before it reads one: a count beyond any drawing is refused.
constexpr long long kMaxAnnouncedCount = 1000000;

// The prepared text as a stream, not copied once more, given a piece at a time so that a reading
// can be stopped between pieces.
class TextBuffer : public std::streambuf {
public:
    TextBuffer(std::string& s, const std::atomic<bool>* stop)
        : m_begin(s.data()), m_end(s.data() + s.size()), m_stop(stop), m_failed(AllocationsFailed())
    {
        // The reader and the shapes use memory they do not check: not without the reserve.
        if (!RetakeMemoryReserve())
            throw std::bad_alloc();
        setg(m_begin, m_begin, std::min(m_end, m_begin + kPiece));
    }
    bool Stopped() const { return m_stopped; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (egptr() >= m_end || (m_stop && m_stop->load(std::memory_order_relaxed))) {
            m_stopped = egptr() < m_end;
            return traits_type::eof();
        }
        // Memory ran out meanwhile (on any thread): the reading ends before it takes more.
        ThrowIfAllocationsFailedSince(m_failed);
        setg(m_begin, egptr(), std::min(m_end, egptr() + kPiece));
        return traits_type::to_int_type(*gptr());
    }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        const off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - m_begin : m_end - m_begin;
        return seekpos(base + off, std::ios_base::in);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override
    {
        if (pos < 0 || pos > m_end - m_begin)
            return pos_type(off_type(-1));
        setg(m_begin, m_begin + pos, std::min(m_end, m_begin + pos + kPiece));
        return pos;
    }

private:
    static constexpr std::ptrdiff_t kPiece = 64 * 1024;
    char* m_begin;
    char* m_end;
    const std::atomic<bool>* m_stop;
    unsigned long m_failed;
    bool m_stopped = false;
};

bool LooksLikeDxf(const std::filesystem::path& file)
{
    // Its first two lines, from the first bytes only: a file of gigabytes without a line break
    // is no DXF either.
    std::ifstream in(file, std::ios::binary);
    std::string head(256, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    std::istringstream lines(head);
    std::string first, second;
    if (!std::getline(lines, first) || !std::getline(lines, second))
        return false;
    auto trim = [](std::string s) {
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
            s.pop_back();
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.erase(s.begin());
        return s;
    };
    return (trim(first) == "0" && trim(second) == "SECTION") || trim(first) == "999";
}

} // namespace

std::shared_ptr<const DxfFigure> DxfFigure::Refused(const QString& error)
{
    auto f = std::make_shared<DxfFigure>();
    f->m_error = error;
    return f;
}

// Why a file is not read at all (not there, no DXF, too large): empty when it may be read, with
// its size in `size`.
QString DxfFigure::Unreadable(const std::filesystem::path& file, std::uintmax_t& size)
{
    const QString name = QString::fromStdString(file.filename().string());
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return QStringLiteral("図のファイルがありません: ") + name;
    if (!LooksLikeDxf(file))
        return QStringLiteral("DXF ではありません: ") + name;
    size = std::filesystem::file_size(file, ec);
    if (size > kMaxBytes || ec)
        return QStringLiteral("図のファイルが大きすぎます: ") + name;
    return {};
}

bool DxfFigure::Prepare(const std::filesystem::path& file, std::uintmax_t size, const QString& name,
                        const std::atomic<bool>* stop, PreparedDxf& prepared)
{
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    try {
        // No more than the size checked: a figure that a CAD program is still writing grows while
        // it is read, and what it held then ends without its EOF, marked as cut short. A piece at
        // a time, so that a stop is not kept waiting for a whole file.
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(size));
        std::ifstream in(file, std::ios::binary);
        constexpr std::size_t kPiece = 1u << 20;
        while (bytes.size() < size && in && !stopped()) {
            const std::size_t at = bytes.size();
            bytes.resize(std::min<std::size_t>(size, at + kPiece));
            in.read(bytes.data() + at, static_cast<std::streamsize>(bytes.size() - at));
            bytes.resize(at + static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
        }
        if (stopped()) {
            m_error = QStringLiteral("DXF を読めません: ") + name;
            return false;
        }
        prepared = PrepareDxf(std::move(bytes), stop);
    } catch (const std::bad_alloc&) {
        m_error = QStringLiteral("図を読むメモリーが足りません: ") + name;
        m_lowMemory = true;
        return false;
    }
    if (prepared.stopped) {
        m_error = QStringLiteral("DXF を読めません: ") + name;
        return false;
    }
    if (prepared.largestAnnounced > kMaxAnnouncedCount) {
        m_error = QStringLiteral("図の要素が多すぎます: ") + name;
        return false;
    }
    return true;
}

bool DxfFigure::Read(PreparedDxf& prepared, DxfReader& reader, const QString& name, const std::atomic<bool>* stop)
{
    DL_Dxf dxf;
    bool ok = false;
    try {
        // From a stream: given a file name, the reader sets the process's locale while it reads,
        // under the feet of every other thread (figures are read on worker threads while the
        // window paints). Its numbers read the same in the classic locale the stream has.
        TextBuffer buffer(prepared.text, stop);
        std::istream in(&buffer);
        // The reader reads until the stream's end: a stream failing short of it would have it go
        // round for ever. What fails in the buffer (memory running out) is thrown on instead. (No
        // line is longer than the reader takes: it cannot fail on one.)
        in.exceptions(std::ios::badbit);
        ok = dxf.in(in, &reader) && !buffer.Stopped();
        reader.Finish();
    } catch (const std::bad_alloc&) {
        *this = DxfFigure();
        m_error = QStringLiteral("図を読むメモリーが足りません: ") + name;
        m_lowMemory = true;
        return false;
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        m_error = QStringLiteral("DXF を読めません: ") + name;
        return false;
    }
    if (reader.OutOfRange()) {
        m_error = QStringLiteral("図の座標が範囲外です: ") + name;
        return false;
    }
    return true;
}

std::set<std::string> DxfFigure::InsertedBlocks() const
{
    std::set<std::string> reached{kModelOwner};
    std::vector<const std::vector<Shape>*> todo{&m_model};
    while (!todo.empty()) {
        const std::vector<Shape>* shapes = todo.back();
        todo.pop_back();
        for (const Shape& s : *shapes)
            if (s.kind == Shape::Kind::Insert)
                if (const auto b = m_blocks.find(s.text.toStdString()); b != m_blocks.end() && reached.insert(b->first).second)
                    todo.push_back(&b->second.shapes);
    }
    return reached;
}

QString DxfFigure::MissingBlocks() const
{
    std::set<QString> missing;
    auto undefined = [&](const std::vector<Shape>& shapes) {
        for (const Shape& s : shapes)
            if (s.kind == Shape::Kind::Insert && !m_blocks.contains(s.text.toStdString()))
                missing.insert(s.text.left(40));
    };
    undefined(m_model);
    for (const auto& [blockName, block] : m_blocks)
        undefined(block.shapes);
    if (missing.empty())
        return {};
    QStringList l(missing.begin(), std::next(missing.begin(), std::min<std::ptrdiff_t>(5, std::ssize(missing))));
    if (missing.size() > 5)
        l << QStringLiteral("…");
    return QStringLiteral("図のブロック %1 がありません").arg(l.join(QStringLiteral(", ")));
}

QStringList DxfFigure::Notices(const DxfReader& reader, const PreparedDxf& prepared, const Walk& walk) const
{
    QStringList notices;
    if (reader.Cut() || walk.points < 0)
        notices << QStringLiteral("図の要素が多すぎます（一部を省きます）");
    else if (walk.tooDeep)
        notices << QStringLiteral("図のブロックの入れ子が深すぎます（一部を省きます）");
    std::set<std::string> notDrawn = prepared.Reached(prepared.notDrawnIn);
    const std::set<std::string> unreadNumbers = prepared.Reached(prepared.unreadIn);
    for (const std::string& e : reader.NotDrawn())
        notDrawn.insert(e);
    auto names = [](const std::set<std::string>& entities) {
        QStringList l;
        for (const std::string& e : entities)
            l << QString::fromStdString(text::ToUtf8Lossy(e));
        return l.join(QStringLiteral(", "));
    };
    if (!notDrawn.empty())
        notices << QStringLiteral("図の %1 は描きません").arg(names(notDrawn));
    if (!unreadNumbers.empty())
        notices << QStringLiteral("図の %1 は数値が読めないため描きません").arg(names(unreadNumbers));
    // What a block holds counts only when the drawing inserts it.
    const std::set<std::string> reached = InsertedBlocks();
    DxfReader::Refusals refused;
    for (const auto& [owner, refusals] : reader.RefusedIn())
        if (reached.contains(owner))
            for (const auto& [why, entities] : refusals)
                refused[why].insert(entities.begin(), entities.end());
    for (const auto& [why, entities] : refused)
        notices << QStringLiteral("図の %1 は%2ため描きません").arg(names(entities), why);
    if (!reader.Tilted().empty())
        notices << QStringLiteral("図の %1 は XY 面に平行でない座標系のため描きません").arg(names(reader.Tilted()));
    // An insert of a block the file does not define draws nothing: the first few names are told.
    if (const QString missing = MissingBlocks(); !missing.isEmpty())
        notices << missing;
    if (reader.BadBytes())
        notices << QStringLiteral("図の文字列に %1 の文字でないバイトがあります").arg(reader.EncodingName());
    if (reader.PaperSpace() || prepared.paperSpace)
        notices << QStringLiteral("図のペーパー空間の要素は描きません");
    if (reader.TextCut())
        notices << QStringLiteral("図の文字列が長すぎます（後を省きます）");
    if (prepared.damaged)
        notices << QStringLiteral("図のファイルが壊れています（読めない部分を省きます）");
    if (prepared.cutLines)
        notices << QStringLiteral("図の長すぎる行の後を省きます");
    if (!prepared.ended)
        notices << QStringLiteral("図のファイルが途中で切れています（EOF がありません）");
    return notices;
}

std::size_t DxfFigure::HeldBytes() const
{
    // A path's room for its points and its own part beside them (some 200 bytes with the heap's
    // share), a text's characters.
    auto bytes = [](const std::vector<Shape>& shapes) {
        constexpr std::size_t kPathBytes = 200;
        std::size_t n = shapes.capacity() * sizeof(Shape);
        for (const Shape& s : shapes)
            n += (s.path.isEmpty() ? 0 : kPathBytes + static_cast<std::size_t>(s.path.capacity()) * sizeof(QPainterPath::Element)) +
                 static_cast<std::size_t>(s.text.capacity()) * sizeof(QChar);
        return n;
    };
    std::size_t n = bytes(m_model);
    for (const auto& [name, block] : m_blocks)
        n += name.size() + bytes(block.shapes);
    return n;
}

std::shared_ptr<const DxfFigure> DxfFigure::Load(const std::filesystem::path& file, const std::atomic<bool>* stop)
{
    auto f = std::make_shared<DxfFigure>();
    std::uintmax_t size = 0;
    if (f->m_error = Unreadable(file, size); !f->m_error.isEmpty())
        return f;
    const QString name = QString::fromStdString(file.filename().string());
    PreparedDxf prepared;
    if (!f->Prepare(file, size, name, stop, prepared))
        return f;
    DxfReader reader(*f);
    if (!f->Read(prepared, reader, name, stop))
        return f;
    QRectF r;
    Walk walk;
    f->Grow(r, f->m_model, QTransform(), 0, walk);
    f->m_points = kMaxPoints - std::max(0L, walk.points);
    // What is left out is drawn no more than measured: the figure says so where it stands.
    if (const QStringList notices = f->Notices(reader, prepared, walk); !notices.isEmpty())
        f->m_notice = notices.join(QStringLiteral("、")) + QStringLiteral(": ") + name;
    const auto usable = [](double v) { return std::isfinite(v) && std::fabs(v) <= kMaxExtent; };
    if (!usable(r.left()) || !usable(r.top()) || !usable(r.right()) || !usable(r.bottom())) {
        f->m_error = QStringLiteral("図の座標が範囲外です: ") + name;
        return f;
    }
    f->m_extents = r;
    f->m_bytes = f->HeldBytes();
    // Nothing drawn: what was left out is the reason, when anything was.
    if (r.isNull() && f->m_model.empty())
        f->m_error = f->m_notice.isEmpty() ? QStringLiteral("図に何も描かれていません: ") + name : std::exchange(f->m_notice, {});
    return f;
}

long DxfFigure::Cost(const Shape& s)
{
    return s.kind == Shape::Kind::Path ? std::max(1, s.path.elementCount()) : s.kind == Shape::Kind::Text ? TextCost(s.text) : kCopyPoints;
}

void DxfFigure::Grow(QRectF& r, const std::vector<Shape>& shapes, const QTransform& t, int depth, Walk& walk) const
{
    auto add = [&r](const QRectF& b) { r = r.isNull() ? b : r.united(b); };
    for (const Shape& s : shapes) {
        if ((walk.points -= Cost(s)) < 0)
            return;
        switch (s.kind) {
        case Shape::Kind::Path:
            add(t.map(s.path).controlPointRect());
            break;
        case Shape::Kind::Text:
            if (!s.text.isEmpty())
                add(t.map(TextCorners(s)).boundingRect());
            break;
        case Shape::Kind::Insert: {
            const auto b = m_blocks.find(s.text.toStdString());
            walk.tooDeep = walk.tooDeep || (b != m_blocks.end() && depth >= kMaxInsertDepth);
            if (b != m_blocks.end() && depth < kMaxInsertDepth)
                EachCopy(s, b->second, t, walk,
                         [&](const QTransform& at) { Grow(r, b->second.shapes, at, depth + 1, walk); });
            break;
        }
        }
    }
}

void DxfFigure::EachCopy(const Shape& insert, const Block& block, const QTransform& t, Walk& walk,
                         const std::function<void(const QTransform&)>& copy) const
{
    for (int row = 0; row < insert.rows; ++row)
        for (int column = 0; column < insert.columns; ++column) {
            if (((row > 0 || column > 0) && (walk.points -= kCopyPoints) < 0) || walk.points < 0 ||
                (walk.stop && walk.stop->load()))
                return;
            copy(InsertTransform(insert, block.base, column, row) * t);
        }
}

QRectF DxfFigure::FitInto(const QRectF& box, int hAlign, int vAlign) const
{
    const QRectF e = m_extents;
    if (e.width() <= 0 && e.height() <= 0)
        return box;
    const double sx = e.width() > 0 ? box.width() / e.width() : 1e9;
    const double sy = e.height() > 0 ? box.height() / e.height() : 1e9;
    const double s = std::min(sx, sy);
    const QSizeF used(e.width() * s, e.height() * s);
    const double x = box.left() + (box.width() - used.width()) * (hAlign == 1 ? 0.5 : hAlign == 2 ? 1.0 : 0.0);
    const double y = box.top() + (box.height() - used.height()) * (vAlign == 1 ? 0.5 : vAlign == 2 ? 1.0 : 0.0);
    return QRectF(QPointF(x, y), used);
}

QRectF DxfFigure::Paint(QPainter& p, const QRectF& box, int hAlign, int vAlign, const std::atomic<bool>* stop) const
{
    const QRectF used = FitInto(box, hAlign, vAlign);
    if (!IsValid())
        return used;
    p.save();
    Walk walk;
    walk.stop = stop;
    PaintShapes(p, m_model, ToPage(used), 0, walk);
    p.restore();
    return used;
}

QTransform DxfFigure::ToPage(const QRectF& used) const
{
    const QRectF e = m_extents;
    const double s = e.width() > 0 ? used.width() / e.width() : e.height() > 0 ? used.height() / e.height() : 1;
    QTransform t;
    t.translate(used.left(), used.bottom());
    t.scale(s, -s);
    t.translate(-e.left(), -e.top());
    return t;
}

std::vector<DxfFigure::PlacedText> DxfFigure::Texts(const QRectF& box, int hAlign, int vAlign) const
{
    std::vector<PlacedText> out;
    if (!IsValid())
        return out;
    Walk walk;
    CollectTexts(out, m_model, ToPage(FitInto(box, hAlign, vAlign)), 0, walk);
    return out;
}

void DxfFigure::CollectTexts(std::vector<PlacedText>& out, const std::vector<Shape>& shapes, const QTransform& t,
                             int depth, Walk& walk) const
{
    for (const Shape& s : shapes) {
        if ((walk.points -= Cost(s)) < 0)
            return;
        if (s.kind == Shape::Kind::Text && !s.text.isEmpty()) {
            out.push_back({s.text, t.map(TextCorners(s))});
        } else if (s.kind == Shape::Kind::Insert) {
            const auto b = m_blocks.find(s.text.toStdString());
            if (b != m_blocks.end() && depth < kMaxInsertDepth)
                EachCopy(s, b->second, t, walk,
                         [&](const QTransform& at) { CollectTexts(out, b->second.shapes, at, depth + 1, walk); });
        }
    }
}

void DxfFigure::PaintShapes(QPainter& p, const std::vector<Shape>& shapes, const QTransform& t, int depth, Walk& walk) const
{
    const double scale = std::sqrt(std::fabs(t.determinant()));
    // Paths of one style in a row are drawn as one: a result diagram is thousands of short lines.
    QPainterPath run;
    Style runStyle;
    auto flush = [&] {
        if (run.isEmpty())
            return;
        p.setPen(QPen(runStyle.color, kPenMm, runStyle.line, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        DrawInPieces(p, run, t, walk.stop);
        run = QPainterPath(); // not clear(): that copies a path shared with a shape first
    };
    for (const Shape& s : shapes) {
        if ((walk.points -= Cost(s)) < 0 || (walk.stop && walk.stop->load()))
            break;
        if (s.kind != Shape::Kind::Path || s.style.color != runStyle.color || s.style.line != runStyle.line)
            flush();
        switch (s.kind) {
        case Shape::Kind::Path: {
            runStyle = s.style;
            // A path alone is drawn as it is, not copied.
            if (run.isEmpty())
                run = s.path;
            else
                run.addPath(s.path);
            break;
        }
        case Shape::Kind::Text: {
            if (s.text.isEmpty())
                break;
            const QPolygonF c = t.map(TextCorners(s));
            // Corner 3 of the box (x0, y0 + h) maps to the top-left on the page when not mirrored;
            // the baseline runs from corner 0 (x0, y0), shifted up by the descent.
            const QPointF base0 = c[0], base1 = c[1], top0 = c[3];
            const QPointF up = top0 - base0;
            const QPointF baseline = base0 + up * 0.12;
            // Seen from behind (a mirrored block or coordinate system): the letters mirrored, drawn
            // along the baseline turned round and stretched by a negative width.
            const QPointF along = base1 - base0;
            const bool mirrored = along.x() * up.y() - along.y() * up.x() > 0;
            const QPointF turn = mirrored ? -along : along;
            const double angle = std::atan2(turn.y(), turn.x()) * 180.0 / std::numbers::pi;
            p.setPen(s.style.color);
            DrawText(p, baseline, s.text, QStringLiteral("IPAGothic"), s.height * scale,
                     mirrored ? -std::fabs(s.widthFactor) : std::fabs(s.widthFactor), angle);
            break;
        }
        case Shape::Kind::Insert: {
            const auto b = m_blocks.find(s.text.toStdString());
            if (b != m_blocks.end() && depth < kMaxInsertDepth)
                EachCopy(s, b->second, t, walk,
                         [&](const QTransform& at) { PaintShapes(p, b->second.shapes, at, depth + 1, walk); });
            break;
        }
        }
    }
    flush();
}


} // namespace render
