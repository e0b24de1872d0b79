#pragma once
// A DXF drawing read through dxflib into plain shapes (lines, polylines, circles, arcs, ellipses,
// texts, linear dimensions, leaders, block inserts), with its extents, painted scaled into a rectangle.
// Drawing units are millimetres at 1:1; y points up in the drawing and down on the page.
#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QPainter;

namespace render {

class DxfReader;
struct PreparedDxf;

class DxfFigure {
public:
    struct Style {
        QColor color = Qt::black;
        Qt::PenStyle line = Qt::SolidLine;
    };
    struct Shape {
        enum class Kind { Path, Text, Insert } kind = Kind::Path;
        Style style;
        QPainterPath path;      // Path: in drawing coordinates
        QString text;           // Text: the text; Insert: the block name
        QPointF at;             // Text: the anchor; Insert: the insertion point
        double height = 0;      // Text
        double angle = 0;       // degrees
        double widthFactor = 1; // Text
        int hAlign = 0;         // Text: 0 left, 1 centre, 2 right
        int vAlign = 0;         // Text: 0 baseline, 1 bottom, 2 middle, 3 top
        QPointF scale{1, 1};    // Insert
        int columns = 1, rows = 1; // Insert: copies of an array insert, spaced along its own axes
        QPointF spacing; // Insert: between columns (x) and rows (y)
    };
    struct Block {
        QPointF base;
        std::vector<Shape> shapes;
    };

    // Points one figure may hold, and points it may expand to when drawn, those of inserted
    // blocks counted each time (a shape costs at least one): arcs and bulges become many points,
    // and a block inserted a thousand times at three levels would otherwise ask for billions.
    // Our largest figures hold a few ten thousand.
    static constexpr long kMaxPoints = 2000000;
    // A file larger than this is not read.
    static constexpr std::uintmax_t kMaxBytes = 32u << 20;

    // Reads the file; on failure IsValid() is false and Error() says why. Once `stop` is set the
    // reading ends soon, the figure unread.
    static std::shared_ptr<const DxfFigure> Load(const std::filesystem::path& file, const std::atomic<bool>* stop = nullptr);

    bool IsValid() const { return m_error.isEmpty(); }
    const QString& Error() const { return m_error; }
    // What a valid figure leaves out (a drawing past the points a figure may hold or expand to,
    // blocks nested too deep), to be shown with it; empty when it is drawn whole.
    const QString& Notice() const { return m_notice; }
    // A figure that is not read at all, shown by `error` alone.
    static std::shared_ptr<const DxfFigure> Refused(const QString& error);
    // The drawing's extents in drawing units (y up); empty for an invalid or empty drawing.
    QRectF Extents() const { return m_extents; }
    const std::vector<Shape>& Shapes() const { return m_model; }
    // The points Paint draws, those of inserted blocks counted each time (at most kMaxPoints).
    long Points() const { return m_points; }
    // About the memory the read drawing holds: its shapes and their points, a block's once.
    std::size_t Bytes() const { return m_bytes; }

    // Paints the drawing into `box` (page units), fitted with its aspect ratio kept and placed by
    // the alignments (0 left/top, 1 centre, 2 right/bottom). Returns the rectangle it used. Once
    // `stop` is set the painting ends soon, the drawing unfinished.
    QRectF Paint(QPainter& p, const QRectF& box, int hAlign = 0, int vAlign = 0,
                 const std::atomic<bool>* stop = nullptr) const;
    // The rectangle Paint would use.
    QRectF FitInto(const QRectF& box, int hAlign = 0, int vAlign = 0) const;

    // A text of the drawing where Paint puts it: its corners in page units, from the start of its
    // baseline along it, then the top from its end back.
    struct PlacedText {
        QString text;
        QPolygonF corners;
    };
    // Every text Paint draws into `box`, those of inserted blocks included, in drawing order.
    std::vector<PlacedText> Texts(const QRectF& box, int hAlign = 0, int vAlign = 0) const;

private:
    friend class DxfReader;
    friend class DxfCache;
    // One walk through the drawing: the points it may still visit (those of inserted blocks
    // counted each time), and whether it met blocks nested past the depth it follows.
    struct Walk {
        long points = kMaxPoints;
        bool tooDeep = false;
        const std::atomic<bool>* stop = nullptr; // painting: given up once set
    };
    static long Cost(const Shape& s);
    // Calls `copy` with the transform of each copy an insert places (rows × columns of an array
    // insert) while the walk has points left: each copy past the first costs points of its own, so
    // an array of a million empty blocks ends too.
    void EachCopy(const Shape& insert, const Block& block, const QTransform& t, Walk& walk,
                  const std::function<void(const QTransform&)>& copy) const;
    void PaintShapes(QPainter& p, const std::vector<Shape>& shapes, const QTransform& t, int depth, Walk& walk) const;
    void Grow(QRectF& r, const std::vector<Shape>& shapes, const QTransform& t, int depth, Walk& walk) const;
    void CollectTexts(std::vector<PlacedText>& out, const std::vector<Shape>& shapes, const QTransform& t, int depth,
                      Walk& walk) const;
    // Drawing units (y up) to page units (y down) for the rectangle FitInto gave.
    QTransform ToPage(const QRectF& used) const;

    // The steps of Load: false (Error() says why) where one ends the reading.
    static QString Unreadable(const std::filesystem::path& file, std::uintmax_t& size);
    bool Prepare(const std::filesystem::path& file, std::uintmax_t size, const QString& name,
                 const std::atomic<bool>* stop, PreparedDxf& prepared);
    bool Read(PreparedDxf& prepared, DxfReader& reader, const QString& name, const std::atomic<bool>* stop);
    // What the read figure leaves out, each said once, in the order the mark says them.
    QStringList Notices(const DxfReader& reader, const PreparedDxf& prepared, const Walk& walk) const;
    // The model (kModelOwner) and the blocks it inserts, at any depth.
    std::set<std::string> InsertedBlocks() const;
    // The blocks inserted that the file does not define, the first few named; empty when none.
    QString MissingBlocks() const;
    // About the memory the shapes hold, a block's once.
    std::size_t HeldBytes() const;

    QString m_error;
    QString m_notice;
    bool m_lowMemory = false; // not read for want of memory: it may read alone
    QRectF m_extents;
    long m_points = 0;
    std::size_t m_bytes = 0;
    std::vector<Shape> m_model;
    std::map<std::string, Block> m_blocks;
};

} // namespace render
