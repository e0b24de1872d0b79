#pragma once
// The drawing of one report figure: collects entities in drawing units and writes them as one
// AutoCAD R12 ASCII DXF file (CP932 texts, code page ANSI_932) through dxflib. One object per
// figure: create, set the extents, draw, SaveDxf, release.
//
// Dimensions, arrows and water marks are written exploded (lines and texts), so every reader shows
// the same geometry. An entity with a coordinate that is not finite or absurdly large is left out
// (and counted), so a figure of bad data is still a valid file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct DxfPoint {
    double x = 0;
    double y = 0;
};

// One entity as it goes into the file.
struct DxfEntity {
    enum class Kind { Line, Arc, Circle, Text, Polyline };
    Kind kind = Kind::Line;
    int color = 7;
    int lineType = 0;               // 0 continuous, 4, 7, 16 broken
    std::vector<DxfPoint> points;   // line: 2 ends; arc, circle: centre; text: insertion; polyline: vertices
    double radius = 0;              // arc, circle
    double startAngle = 0;          // arc, degrees counter-clockwise from +x
    double endAngle = 0;
    std::string text;               // UTF-8
    double height = 0;              // text
    double rotation = 0;            // text, degrees
    bool centred = false;           // text centred on points[1] (dimension texts)
    // Text: what it labels, a line from anchor to anchorEnd or a point (a dimension's text: its
    // dimension line; any other: the middle of the text as first drawn), and the height it was
    // drawn at. Neither changes when the text moves or grows.
    DxfPoint anchor, anchorEnd;
    bool tied = false; // what it labels was given (a dimension's text, AnchorLastText)
    double drawnHeight = 0;
    // Text: what it labels is the area this outline encloses (a layer's band), when it has three
    // points or more.
    std::vector<DxfPoint> area;
};

// The width a text is given in a drawing (dimension texts are centred by it): ASCII and half-width
// katakana take 0.6 of the height, every other character all of it.
double DxfTextWidth(std::string_view text, double height);

class DxfDrawing {
public:
    DxfDrawing();
    virtual ~DxfDrawing();
    DxfDrawing(const DxfDrawing&) = delete;
    DxfDrawing& operator=(const DxfDrawing&) = delete;

    // Writes everything drawn to path (through a temporary file beside it, renamed over the
    // target). False when the file could not be written; LastError() then gives the errno of why.
    virtual bool SaveDxf(const std::filesystem::path& path);
    // Called with the lower-left, then the upper-right corner of the figure.
    virtual void SetExtent(double x, double y);
    virtual void SetColor(std::uint8_t colour);
    virtual void DrawLine(double x1, double y1, double x2, double y2);
    // 0 continuous; 16, 7 and 4 three different broken lines; any other value continuous.
    virtual void SetLineType(std::uint8_t type);
    virtual void DrawArc(double x, double y, double r, double startAngle, double endAngle);
    virtual void DrawCircle(double x, double y, double r);
    // (x, y) is the left end of the baseline.
    virtual void DrawText(double x, double y, std::string_view text, double height);
    // A text reading upward, centred on (x, y) along its length, its baseline at x: as a vertical
    // dimension sets its text.
    virtual void DrawUprightText(double x, double y, std::string_view text, double height);
    // Linear dimension measured horizontally (angle 0) or vertically (90). A positive offset puts
    // the dimension line above (left of) the points, a negative one below (right of) them.
    virtual void DrawDimension(double x1, double y1, double x2, double y2, double offset,
                               std::string_view text, int angle = 0);
    // Gap between a measured point and its extension line, and the extension beyond the dimension
    // line (signed by the caller's side; their magnitudes are used).
    virtual double DimOffsetA() const { return m_dimOffsetA; }
    virtual void DimOffsetA(double value);
    virtual double DimOffsetB() const { return m_dimOffsetB; }
    virtual void DimOffsetB(double value);
    // Arrow-head length and the gap between a dimension line and its text.
    virtual void DimSizeA(double value);
    virtual void DimSizeB(double value);
    // 2: a small sketch without extents; kept for the callers, it changes nothing drawn.
    virtual void SetMode(std::uint8_t value);
    // A line with an arrow head at (x2, y2).
    virtual void DrawArrow(double x1, double y1, double x2, double y2);
    // Water-level mark standing on the surface at (x, y).
    virtual void DrawWaterMark(double x, double y, double width = 5, double height = 5);
    // Height of the following texts, also of dimension texts.
    virtual double TextHeight() const { return m_textHeight; }
    virtual void TextHeight(double value);
    virtual void BeginPolyline(bool flag = true);
    // Appends a vertex; isLast ends the polyline, and the next vertex starts a new one.
    virtual void AddVertex(double x, double y, bool isLast = false);

    // The box the report prints the figure in, in millimetres: the figure is scaled to fit it
    // (a height of 0: the width alone sets the scale). 0 by 0 when not known.
    void PrintBox(double widthMm, double heightMm);
    double PrintWidth() const { return m_printWidth; }
    double PrintHeight() const { return m_printHeight; }
    // Ties the text drawn last to what it labels, where the text does not stand at it: a point (a
    // letter set apart from its curve's end) or the line to `end` (a dimension's).
    void AnchorLastText(DxfPoint object);
    void AnchorLastText(DxfPoint object, DxfPoint end);
    // Ties the text drawn last to the area the outline encloses (three points or more).
    void AnchorLastText(const std::vector<DxfPoint>& outline);

    // ---- for tests and diagnostics ----
    // The entities collected so far (an open polyline not included).
    const std::vector<DxfEntity>& Entities() const { return m_entities; }
    // The extents set so far; false when none was.
    bool Extents(DxfPoint& min, DxfPoint& max) const;
    // Text entity i of Entities() starting at `at` with `height`; a centred text's alignment point
    // moves with it. Any other entity is left as it is.
    void MoveText(std::size_t i, DxfPoint at, double height);
    // Entities left out for a coordinate, radius or height that is not usable.
    int DroppedCount() const { return m_dropped; }
    int LastError() const { return m_lastError; }
    int Color() const { return m_color; }
    int LineType() const { return m_lineType; }
    double DimSizeA() const { return m_dimSizeA; }
    double DimSizeB() const { return m_dimSizeB; }
    // The DXF file's text (CP932 bytes, CR LF) as SaveDxf would write it.
    std::string DxfText();

    // Largest coordinate magnitude written; anything beyond is left out.
    static constexpr double kMaxCoordinate = 1e8;
    // A text no taller than this is left out: no reader draws it, and below 1e-12 it would be
    // written as a height of 0.
    static constexpr double kMinTextHeight = 1e-6;

private:
    void AddEntity(DxfEntity e);
    void AddLine(double x1, double y1, double x2, double y2);
    void AddText(DxfPoint at, std::string_view text, double height, double rotation, bool centred,
                 DxfPoint centre, const DxfPoint* anchor = nullptr, const DxfPoint* anchorEnd = nullptr);
    void FinishPolyline();

    std::vector<DxfEntity> m_entities;
    DxfEntity m_polyline;
    bool m_polylineOpen = false;
    bool m_hasExtents = false;
    DxfPoint m_extentMin, m_extentMax;
    int m_color = 7;
    int m_lineType = 0;
    int m_mode = 0;
    double m_dimOffsetA = 1;
    double m_dimOffsetB = 1;
    double m_dimSizeA = 0.6;
    double m_dimSizeB = 0.3;
    double m_textHeight = 2;
    double m_printWidth = 0;
    double m_printHeight = 0;
    int m_dropped = 0;
    int m_lastError = 0;
};

namespace dxf {

using Factory = std::function<std::unique_ptr<DxfDrawing>()>;

// A new drawing for one figure: a DxfDrawing, or what an installed factory makes (tests).
std::unique_ptr<DxfDrawing> NewDrawing();

// Installs a factory; returns the previous one. An empty factory restores the default.
Factory SetFactory(Factory f);

} // namespace dxf
