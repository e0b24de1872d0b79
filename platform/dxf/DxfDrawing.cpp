/*
 * Collects drawing calls as a list of entities and turns them into the text of an AC1009 DXF file.
 * Each entity takes the colour current when it is added, and lines, arcs, circles and polylines
 * the line type too, so setters affect later calls alone. AddEntity is the one gate to the list:
 * what it refuses is counted, and the writing code relies on what it lets through. DxfText closes
 * an open polyline, works out the limits and the dash scale, then writes header, tables and
 * entities into a buffer in memory. SaveDxf hands that text to the archive code, and the factory
 * at the end decides which drawing class callers get.
 */
#include "platform/dxf/DxfDrawing.h"

#include "platform/archive/Archive.h"
#include "platform/text/Cp932.h"

#include <dxflib/dl_dxf.h>
#include <dxflib/dl_writer_ascii.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numbers>
#include <utility>

namespace {

// NaN and the infinities fail here, and the bound itself still passes. AddEntity and AddVertex
// both test coordinates with this.
bool Usable(double v) { return std::isfinite(v) && std::fabs(v) <= DxfDrawing::kMaxCoordinate; }

// dxflib's ASCII writer formats numbers with the process locale and a fixed buffer, and cannot
// report a failed write. This one collects the file in memory with locale-free numbers; the
// drawing writes it out and checks every step.
class BufferWriter : public DL_WriterA {
public:
    BufferWriter() : DL_WriterA("", DL_Codes::AC1009) {}

    void dxfReal(int gc, double value) const override
    {
        // Rounding leftovers such as the 6e-17 that a cosine of 90 degrees gives become a plain 0,
        // and so does negative zero, which would otherwise print as "-0".
        if (!std::isfinite(value) || std::fabs(value) < 1e-12)
            value = 0;
        char buf[64];
        // Fixed form without a precision gives the shortest digits that read back as the same
        // value, never an exponent. A value too long for the buffer gives an error and is written
        // as 0.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
        std::string s = ec == std::errc() ? std::string(buf, end) : std::string("0");
        // A real is written with a decimal point even when whole: 12 becomes "12.0", while 2.5
        // stays as it is.
        if (s.find('.') == std::string::npos)
            s += ".0";
        Put(gc, s);
    }
    void dxfInt(int gc, int value) const override { Put(gc, std::to_string(value)); }
    void dxfHex(int gc, int value) const override
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(value));
        Put(gc, buf);
    }
    void dxfString(int gc, const char* value) const override { Put(gc, value ? value : ""); }
    void dxfString(int gc, const std::string& value) const override { Put(gc, value); }

    const std::string& Text() const { return m_text; }

private:
    void Put(int gc, std::string_view value) const
    {
        // A DXF item is two lines, the group code padded to three places and then the value, so
        // code 0 gives two blanks and "0". The pairs are told apart by line count alone, so a
        // value must not hold a line break.
        char code[16];
        std::snprintf(code, sizeof code, "%3d", gc);
        m_text += code;
        m_text += "\r\n";
        m_text += value;
        m_text += "\r\n";
    }
    // Mutable because the library declares its writing functions const, and they append here.
    mutable std::string m_text;
};

// UTF-8 -> CP932 for a TEXT entity: characters CP932 lacks become '?', control characters blanks.
// Every text prints as drawn: "%%" starts a control code in DXF texts ("%%p" is ±, "%%123" a
// character code), so in a text holding "%%" each '%' is written as "%%%", the code of '%'.
std::string DxfTextBytes(std::string_view utf8)
{
    // Whether '%' is coded is decided once for the whole text: "50%" stays as it is, but in "5%
    // %%p" the lone '%' is tripled as well. Line breaks turn into blanks here, which keeps the
    // value on its one line in the file.
    std::string clean;
    const bool codes = utf8.find("%%") != std::string_view::npos;
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            clean += ' ';
        else if (c == '%' && codes)
            clean += "%%%";
        else
            clean += c;
    }
    // The whole text is tried first; the slower way, character by character, runs only when
    // something in it cannot be converted.
    if (auto whole = text::ToCp932(clean))
        return *whole;
    std::string out;
    std::size_t i = 0;
    while (i < clean.size()) {
        const unsigned char lead = static_cast<unsigned char>(clean[i]);
        // The lead byte gives the length of the character, 0xE3 for example three bytes. A stray
        // continuation byte counts as one, so the loop moves on through malformed text too, and
        // the cut to the bytes left keeps a broken last character inside the string.
        std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        n = std::min(n, clean.size() - i);
        const auto one = text::ToCp932(std::string_view(clean).substr(i, n));
        out += one ? *one : std::string("?");
        i += n;
    }
    return out;
}

std::size_t CodePoints(std::string_view s)
{
    // Counts the bytes that are not continuation bytes (10xxxxxx): one ASCII letter and one
    // three-byte kanji are four bytes and give 2.
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// A text's width when ASCII and half-width katakana take 0.6 of the height, the rest all of it.
double EstimatedWidth(std::string_view s, double height)
{
    // For height 10, an ASCII letter, a half-width katakana and a kanji give 6 + 6 + 10 = 22. Text
    // placement, centring and DxfTextWidth all use this estimate, so a change here moves every
    // centred text.
    double w = 0;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        // U+FF61..U+FF9F: EF BD A1..BF, EF BE 80..9F
        const unsigned char c1 = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        // Bytes past the end read as 0, so a character cut off at the end of the text does not
        // read outside it.
        const unsigned char c2 = i + 2 < s.size() ? static_cast<unsigned char>(s[i + 2]) : 0;
        const bool halfKana = c == 0xEF && ((c1 == 0xBD && c2 >= 0xA1) || (c1 == 0xBE && c2 <= 0x9F));
        w += (len == 1 || halfKana) ? 0.6 * height : height;
        i += len;
    }
    return w;
}

// Layer and line type of each broken line; the patterns scale with the figure (unit = 1 for a
// figure 160 units across).
struct LineStyle {
    int type;
    const char* name;
    const char* description;
    // In DXF a positive length is a dash, a negative one a gap and 0 a dot. The lengths are
    // multiplied by the drawing's unit when the file is written.
    std::vector<double> pattern;
};

// The line type table, the layer table and LayerOf all go by this list, and the counts written for
// both tables come from its size. A type added here must also be let through by SetLineType.
const std::vector<LineStyle>& LineStyles()
{
    static const std::vector<LineStyle> styles = {
        {16, "DASHED", "__ __ __", {1.5, -0.75}},
        {7, "DASHDOT", "____ . ____ .", {5.0, -0.8, 0.0, -0.8}},
        {4, "DIVIDE", "___ . . ___", {3.0, -0.6, 0.0, -0.6, 0.0, -0.6}},
    };
    return styles;
}

// Each broken line type has a layer of the same name, and entities are written with line type
// BYLAYER, so the layer alone makes a line broken. Any type not in the list goes to layer "0",
// which is continuous.
const char* LayerOf(int lineType)
{
    for (const LineStyle& s : LineStyles()) {
        if (s.type == lineType)
            return s.name;
    }
    return "0";
}

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Lets the first point set both corners; otherwise the origin would count as part of every
    // box.
    bool empty = true;
    void Add(double x, double y)
    {
        if (empty) {
            x0 = x1 = x;
            y0 = y1 = y;
            empty = false;
            return;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
};

// An arc counts as its full circle, so the box may be larger than what is drawn but not smaller.
// Reading the first point needs no check, as AddEntity refuses an entity without points.
Box ContentBox(const std::vector<DxfEntity>& entities)
{
    Box box;
    for (const DxfEntity& e : entities) {
        switch (e.kind) {
        case DxfEntity::Kind::Arc:
        case DxfEntity::Kind::Circle:
            box.Add(e.points[0].x - e.radius, e.points[0].y - e.radius);
            box.Add(e.points[0].x + e.radius, e.points[0].y + e.radius);
            break;
        case DxfEntity::Kind::Text: {
            // Callers take every character as wide as the height.
            const double w = static_cast<double>(CodePoints(e.text)) * e.height;
            const DxfPoint p = e.points[0];
            // Upright text runs upward from its start with its body to the left: four characters
            // of height 3 starting at (10, 20) cover x 7 to 10 and y 20 to 32. Any other rotation
            // is measured as horizontal.
            if (e.rotation == 90) {
                box.Add(p.x - e.height, p.y);
                box.Add(p.x, p.y + w);
            } else {
                box.Add(p.x, p.y);
                box.Add(p.x + w, p.y + e.height);
            }
            break;
        }
        default:
            for (const DxfPoint& p : e.points)
                box.Add(p.x, p.y);
        }
    }
    return box;
}

} // namespace

DxfDrawing::DxfDrawing() = default;
DxfDrawing::~DxfDrawing() = default;

// ---- state ----

void DxfDrawing::SetExtent(double x, double y)
{
    // A value that is not finite leaves the extent alone, while a finite one out of range is
    // pulled to the limit and still counts.
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate);
    y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
    if (!m_hasExtents) {
        m_extentMin = m_extentMax = {x, y};
        m_hasExtents = true;
        return;
    }
    m_extentMin = {std::min(m_extentMin.x, x), std::min(m_extentMin.y, y)};
    m_extentMax = {std::max(m_extentMax.x, x), std::max(m_extentMax.y, y)};
}

// Colour 0 means BYBLOCK in DXF, and the entities here belong to no block, so 7, the default
// colour, takes its place.
void DxfDrawing::SetColor(std::uint8_t colour) { m_color = colour == 0 ? 7 : colour; }

void DxfDrawing::SetLineType(std::uint8_t type)
{
    // Types without an entry in LineStyles become 0, a continuous line.
    m_lineType = (type == 4 || type == 7 || type == 16) ? type : 0;
}

void DxfDrawing::DimOffsetA(double value) { m_dimOffsetA = value; }
void DxfDrawing::DimOffsetB(double value) { m_dimOffsetB = value; }
void DxfDrawing::DimSizeA(double value) { m_dimSizeA = value; }
void DxfDrawing::DimSizeB(double value) { m_dimSizeB = value; }
void DxfDrawing::SetMode(std::uint8_t value) { m_mode = value; }
void DxfDrawing::TextHeight(double value) { m_textHeight = value; }

// ---- entities ----

void DxfDrawing::AddEntity(DxfEntity e)
{
    // Refuses what would make a broken entity in the file. The centre of a centred text is in the
    // points too, so it is checked along with the start.
    bool ok = !e.points.empty();
    for (const DxfPoint& p : e.points)
        ok = ok && Usable(p.x) && Usable(p.y);
    switch (e.kind) {
    case DxfEntity::Kind::Arc:
        // Angles need only be finite, not in range; the radius is then checked as for a circle.
        ok = ok && std::isfinite(e.startAngle) && std::isfinite(e.endAngle);
        [[fallthrough]];
    case DxfEntity::Kind::Circle:
        ok = ok && Usable(e.radius) && e.radius > 0;
        break;
    case DxfEntity::Kind::Text:
        ok = ok && Usable(e.height) && e.height > kMinTextHeight;
        break;
    default:
        break;
    }
    if (!ok) {
        ++m_dropped;
        return;
    }
    m_entities.push_back(std::move(e));
}

void DxfDrawing::AddLine(double x1, double y1, double x2, double y2)
{
    DxfEntity e;
    e.kind = DxfEntity::Kind::Line;
    e.color = m_color;
    e.lineType = m_lineType;
    e.points = {{x1, y1}, {x2, y2}};
    AddEntity(std::move(e));
}

void DxfDrawing::DrawLine(double x1, double y1, double x2, double y2) { AddLine(x1, y1, x2, y2); }

void DxfDrawing::DrawArc(double x, double y, double r, double startAngle, double endAngle)
{
    DxfEntity e;
    e.kind = DxfEntity::Kind::Arc;
    e.color = m_color;
    e.lineType = m_lineType;
    e.points = {{x, y}};
    e.radius = r;
    // Readers turn an angle into the circle by repeated steps of 360: one outside a turn is
    // written as its place on the circle (a whole turn's 360 kept as it is).
    auto onCircle = [](double a) {
        // -90 becomes 270, 450 becomes 90 and 720 becomes 0. A value that is not finite is passed
        // on unchanged, for AddEntity to drop the arc.
        if (!std::isfinite(a) || (a >= 0 && a <= 360))
            return a;
        a = std::fmod(a, 360.0);
        return a < 0 ? a + 360.0 : a + 0.0; // no "-0"
    };
    e.startAngle = onCircle(startAngle);
    e.endAngle = onCircle(endAngle);
    AddEntity(std::move(e));
}

void DxfDrawing::DrawCircle(double x, double y, double r)
{
    DxfEntity e;
    e.kind = DxfEntity::Kind::Circle;
    e.color = m_color;
    e.lineType = m_lineType;
    e.points = {{x, y}};
    e.radius = r;
    AddEntity(std::move(e));
}

void DxfDrawing::AddText(DxfPoint at, std::string_view text, double height, double rotation,
                         bool centred, DxfPoint centre, const DxfPoint* anchor, const DxfPoint* anchorEnd)
{
    // An empty text is left out without counting as dropped.
    if (text.empty())
        return;
    DxfEntity e;
    e.kind = DxfEntity::Kind::Text;
    e.color = m_color;
    e.points = {at};
    // The second point exists only in centred texts; MoveText and DxfText read it only after
    // testing the flag.
    if (centred)
        e.points.push_back(centre);
    e.text = std::string(text);
    e.height = height;
    e.rotation = rotation;
    e.centred = centred;
    // Stays at the height first asked for when MoveText later changes the other one.
    e.drawnHeight = height;
    if (anchor) {
        e.anchor = *anchor;
        e.tied = true;
    } else {
        // Without an object to belong to, the text is anchored at the middle of its own box: half
        // the width along the baseline and half the height across it. For width 40 and height 10
        // that is (+20, +5) from the start, and turned by 90 degrees (-5, +20).
        const double a = rotation * std::numbers::pi / 180, w = EstimatedWidth(text, height);
        e.anchor = {at.x + (w * std::cos(a) - height * std::sin(a)) / 2, at.y + (w * std::sin(a) + height * std::cos(a)) / 2};
    }
    e.anchorEnd = anchorEnd ? *anchorEnd : e.anchor;
    AddEntity(std::move(e));
}

void DxfDrawing::PrintBox(double widthMm, double heightMm)
{
    // Negative and non-finite sizes are stored as 0.
    m_printWidth = std::isfinite(widthMm) ? std::max(widthMm, 0.0) : 0;
    m_printHeight = std::isfinite(heightMm) ? std::max(heightMm, 0.0) : 0;
}

void DxfDrawing::AnchorLastText(DxfPoint object) { AnchorLastText(object, object); }

void DxfDrawing::AnchorLastText(DxfPoint object, DxfPoint end)
{
    // Searches backward, as lines may have been added after the text. The search ends at the last
    // text even when the points are not finite; that text then keeps its anchor.
    for (auto e = m_entities.rbegin(); e != m_entities.rend(); ++e)
        if (e->kind == DxfEntity::Kind::Text) {
            if (std::isfinite(object.x) && std::isfinite(object.y) && std::isfinite(end.x) && std::isfinite(end.y)) {
                e->anchor = object;
                e->anchorEnd = end;
                e->tied = true;
            }
            return;
        }
}

void DxfDrawing::AnchorLastText(const std::vector<DxfPoint>& outline)
{
    // Fewer than three points enclose no area, and one bad point rejects the whole outline,
    // leaving anchor and area as they were.
    if (outline.size() < 3 || !std::all_of(outline.begin(), outline.end(), [](const DxfPoint& p) {
            return std::isfinite(p.x) && std::isfinite(p.y);
        }))
        return;
    // Sets the anchor first; nothing is added in between, so the loop below finds the same text.
    AnchorLastText(outline.front(), outline.front());
    for (auto e = m_entities.rbegin(); e != m_entities.rend(); ++e)
        if (e->kind == DxfEntity::Kind::Text) {
            e->area = outline;
            return;
        }
}

bool DxfDrawing::Extents(DxfPoint& min, DxfPoint& max) const
{
    min = m_extentMin;
    max = m_extentMax;
    return m_hasExtents;
}

void DxfDrawing::MoveText(std::size_t i, DxfPoint at, double height)
{
    if (i >= m_entities.size() || m_entities[i].kind != DxfEntity::Kind::Text)
        return;
    DxfEntity& e = m_entities[i];
    e.points[0] = at;
    e.height = height;
    // The file places a centred text by its second point, so that one has to follow the new start
    // and height. With an estimated width of 40 it lies 20 along the text's direction.
    if (e.centred) {
        const double half = EstimatedWidth(e.text, height) / 2, a = e.rotation * std::numbers::pi / 180;
        e.points[1] = {at.x + half * std::cos(a), at.y + half * std::sin(a)};
    }
}

void DxfDrawing::DrawText(double x, double y, std::string_view text, double height)
{
    AddText({x, y}, text, height, 0, false, {});
}

void DxfDrawing::DrawUprightText(double x, double y, std::string_view text, double height)
{
    // The given point is the middle of the text, so the start lies half the width below it: "ABCD"
    // at height 10 is 24 wide and starts at y - 12.
    AddText({x, y - EstimatedWidth(text, height) / 2}, text, height, 90, true, {x, y});
}

void DxfDrawing::DrawDimension(double x1, double y1, double x2, double y2, double offset,
                               std::string_view text, int angle)
{
    // Only the magnitudes of these settings count; the side on which the dimension lies comes from
    // the sign of the offset.
    const double gapA = std::fabs(m_dimOffsetA);
    const double extB = std::fabs(m_dimOffsetB);
    const double head = std::fabs(m_dimSizeA);
    const double textGap = std::fabs(m_dimSizeB);
    const double h = m_textHeight;

    // Along: the measured direction; across: toward the dimension line.
    auto extension = [&](double from, double line, double dir) {
        // The line leaves a gap at the measured point and runs a little past the dimension line:
        // from 0 to a line at 10 with gap 2 and overrun 1, it goes from 2 to 11. A gap wider than
        // the distance is cut, so the start does not pass the dimension line.
        const double start = from + dir * std::min(gapA, std::fabs(line - from));
        return std::pair{start, line + dir * extB};
    };
    // Where the text starts if a reader ignores the centring.
    const double halfWidth = EstimatedWidth(text, h) / 2;

    if (angle == 90) {
        const double dir = offset >= 0 ? -1 : 1; // positive: left of the points
        // Measured from the outermost point on the chosen side, so the line clears both: points at
        // x 3 and 5 with offset 4 put it at 3 - 4 = -1.
        const double xd = (dir < 0 ? std::min(x1, x2) : std::max(x1, x2)) + dir * std::fabs(offset);
        for (const DxfPoint p : {DxfPoint{x1, y1}, DxfPoint{x2, y2}}) {
            const auto [s, e] = extension(p.x, xd, dir);
            AddLine(s, p.y, e, p.y);
        }
        // AddLine reads the line type from the member, so it is set to continuous for the
        // dimension line and its heads and put back afterwards.
        const int saved = std::exchange(m_lineType, 0);
        AddLine(xd, y1, xd, y2);
        const double lo = std::min(y1, y2), hi = std::max(y1, y2);
        // Ends that coincide give no direction, so no heads are drawn. Otherwise each head is two
        // strokes from the tip, going back by its length and a third of that to either side.
        if (hi > lo) {
            AddLine(xd, lo, xd - head / 3, lo + head);
            AddLine(xd, lo, xd + head / 3, lo + head);
            AddLine(xd, hi, xd - head / 3, hi - head);
            AddLine(xd, hi, xd + head / 3, hi - head);
        }
        m_lineType = saved;
        // The ends of the dimension line go along as anchors, which ties the text to the line and
        // not to its own middle.
        const DxfPoint centre{xd - textGap, (y1 + y2) / 2}, from{xd, y1}, to{xd, y2};
        AddText({centre.x, centre.y - halfWidth}, text, h, 90, true, centre, &from, &to);
        return;
    }
    const double dir = offset >= 0 ? 1 : -1; // positive: above the points
    // The same rule turned: points at y 2 and 5 with offset 4 give 9, and with offset -4 they give
    // -2.
    const double yd = (dir > 0 ? std::max(y1, y2) : std::min(y1, y2)) + dir * std::fabs(offset);
    const int saved = std::exchange(m_lineType, 0);
    for (const DxfPoint p : {DxfPoint{x1, y1}, DxfPoint{x2, y2}}) {
        const auto [s, e] = extension(p.y, yd, dir);
        AddLine(p.x, s, p.x, e);
    }
    AddLine(x1, yd, x2, yd);
    const double lo = std::min(x1, x2), hi = std::max(x1, x2);
    if (hi > lo) {
        AddLine(lo, yd, lo + head, yd - head / 3);
        AddLine(lo, yd, lo + head, yd + head / 3);
        AddLine(hi, yd, hi - head, yd - head / 3);
        AddLine(hi, yd, hi - head, yd + head / 3);
    }
    m_lineType = saved;
    const DxfPoint centre{(x1 + x2) / 2, yd + textGap}, from{x1, yd}, to{x2, yd};
    AddText({centre.x - halfWidth, centre.y}, text, h, 0, true, centre, &from, &to);
}

void DxfDrawing::DrawArrow(double x1, double y1, double x2, double y2)
{
    const int saved = std::exchange(m_lineType, 0);
    AddLine(x1, y1, x2, y2);
    // An arrow without length has no direction and stays a bare line; the test also keeps the
    // divisions below from dividing by zero.
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (std::isfinite(len) && len > 0) {
        // Mode 2 is a sketch of about ten units: a head in proportion to it.
        const double head = std::min(m_mode == 2 ? 0.12 : std::fabs(m_dimSizeA), len * 0.5);
        // From (0, 0) to (10, 0) with head 3 the unit vector is (-1, 0), the base of the head (7,
        // 0) and the strokes end at (7, -1) and (7, 1). The head takes at most half the arrow, so
        // one of length 4 gets a head of 2.
        const double ux = (x1 - x2) / len, uy = (y1 - y2) / len; // back from the tip
        const double bx = x2 + ux * head, by = y2 + uy * head;
        const double w = head / 3;
        AddLine(x2, y2, bx - uy * w, by + ux * w);
        AddLine(x2, y2, bx + uy * w, by - ux * w);
    }
    m_lineType = saved;
}

void DxfDrawing::DrawWaterMark(double x, double y, double width, double height)
{
    // An inverted triangle with its apex on the surface and two shortening strokes below it.
    const double sx = width / 5, sy = height / 5;
    // The mark is drawn with continuous lines whatever type is current. With width and height 5
    // the triangle rises 2 above the point and is 2.4 wide, and the strokes below it are 1.8 and
    // 0.9 long.
    const int saved = std::exchange(m_lineType, 0);
    AddLine(x, y, x - 1.2 * sx, y + 2.0 * sy);
    AddLine(x - 1.2 * sx, y + 2.0 * sy, x + 1.2 * sx, y + 2.0 * sy);
    AddLine(x + 1.2 * sx, y + 2.0 * sy, x, y);
    AddLine(x - 0.9 * sx, y - 0.6 * sy, x + 0.9 * sx, y - 0.6 * sy);
    AddLine(x - 0.45 * sx, y - 1.2 * sy, x + 0.45 * sx, y - 1.2 * sy);
    m_lineType = saved;
}

// Ends a polyline still open, so that its vertices do not run into the next. The new one is opened
// by its first vertex, with the colour and line type current then.
void DxfDrawing::BeginPolyline(bool /*flag*/) { FinishPolyline(); }

void DxfDrawing::AddVertex(double x, double y, bool isLast)
{
    if (!m_polylineOpen) {
        m_polyline = DxfEntity{};
        m_polyline.kind = DxfEntity::Kind::Polyline;
        m_polyline.color = m_color;
        m_polyline.lineType = m_lineType;
        m_polylineOpen = true;
    }
    // A bad vertex is left out and counted, and its neighbours are joined directly. It still ends
    // the polyline when it is the last.
    if (Usable(x) && Usable(y))
        m_polyline.points.push_back({x, y});
    else
        ++m_dropped;
    if (isLast)
        FinishPolyline();
}

void DxfDrawing::FinishPolyline()
{
    if (!m_polylineOpen)
        return;
    m_polylineOpen = false;
    // A single point makes no line and is discarded without being counted as dropped.
    if (m_polyline.points.size() >= 2)
        AddEntity(std::move(m_polyline));
    m_polyline = DxfEntity{};
}

// ---- the file ----

std::string DxfDrawing::DxfText()
{
    // A polyline never marked as finished would otherwise be missing from the file; this is also
    // why the function changes the drawing.
    FinishPolyline();
    const Box content = ContentBox(m_entities);
    // The limits come from the extent that was set, else from the content, else from a square of
    // side 1. The extents written beside them also take in content that lies outside the limits.
    Box limits;
    if (m_hasExtents) {
        limits.Add(m_extentMin.x, m_extentMin.y);
        limits.Add(m_extentMax.x, m_extentMax.y);
    } else if (!content.empty) {
        limits = content;
    } else {
        limits.Add(0, 0);
        limits.Add(1, 1);
    }
    Box ext = limits;
    if (!content.empty) {
        ext.Add(content.x0, content.y0);
        ext.Add(content.x1, content.y1);
    }
    // A figure 320 across gives unit 2, so a dash of 1.5 is written as 3. Limits without any size
    // would give 0 and patterns of no length, hence the 1.
    double unit = std::max(limits.x1 - limits.x0, limits.y1 - limits.y0) / 160;
    if (!std::isfinite(unit) || unit <= 0)
        unit = 1;
    unit = std::clamp(unit, 1e-3, 1e3);

    DL_Dxf dxf;
    dxf.out("", DL_Codes::AC1009); // sets the library's version for the entity writers; opens nothing
    BufferWriter dw;

    // Leaves the header section open: the variables that follow, each a name under code 9 and then
    // its values, belong to it until sectionEnd.
    dxf.writeHeader(dw);
    dw.dxfString(9, "$DWGCODEPAGE");
    dw.dxfString(3, "ANSI_932");
    dw.dxfString(9, "$INSBASE");
    dw.dxfReal(10, 0);
    dw.dxfReal(20, 0);
    dw.dxfReal(30, 0);
    dw.dxfString(9, "$EXTMIN");
    dw.dxfReal(10, ext.x0);
    dw.dxfReal(20, ext.y0);
    dw.dxfReal(30, 0);
    dw.dxfString(9, "$EXTMAX");
    dw.dxfReal(10, ext.x1);
    dw.dxfReal(20, ext.y1);
    dw.dxfReal(30, 0);
    dw.dxfString(9, "$LIMMIN");
    dw.dxfReal(10, limits.x0);
    dw.dxfReal(20, limits.y0);
    dw.dxfString(9, "$LIMMAX");
    dw.dxfReal(10, limits.x1);
    dw.dxfReal(20, limits.y1);
    dw.dxfString(9, "$LTSCALE");
    dw.dxfReal(40, 1.0);
    dw.sectionEnd();

    dw.sectionTables();
    // The active viewport shows the whole figure.
    dw.table("VPORT", 1);
    dw.dxfString(0, "VPORT");
    dw.dxfString(2, "*ACTIVE");
    dw.dxfInt(70, 0);
    dw.dxfReal(10, 0);
    dw.dxfReal(20, 0);
    dw.dxfReal(11, 1);
    dw.dxfReal(21, 1);
    // Codes 12 and 22 are the centre of the view, 40 its height and 41 its width over its height.
    // A figure of 200 by 100 gets height 110, a tenth to spare, and ratio 2; the least height of
    // 1e-3 keeps a flat figure from dividing by zero.
    dw.dxfReal(12, (ext.x0 + ext.x1) / 2);
    dw.dxfReal(22, (ext.y0 + ext.y1) / 2);
    dw.dxfReal(40, std::max(ext.y1 - ext.y0, 1e-3) * 1.1);
    dw.dxfReal(41, std::clamp((ext.x1 - ext.x0) / std::max(ext.y1 - ext.y0, 1e-3), 0.1, 10.0));
    dw.tableEnd();

    dw.tableLinetypes(1 + static_cast<int>(LineStyles().size()));
    dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    for (const LineStyle& s : LineStyles()) {
        // The table entry also needs the pattern's total length, gaps counted as positive: DASHED
        // at unit 2 is 3 and -1.5, in all 4.5.
        std::vector<double> pattern;
        double length = 0;
        for (double v : s.pattern) {
            pattern.push_back(v * unit);
            length += std::fabs(v * unit);
        }
        dxf.writeLinetype(dw, DL_LinetypeData(s.name, s.description, 0,
                                              static_cast<int>(pattern.size()), length,
                                              pattern.data()));
    }
    dw.tableEnd();

    dw.tableLayers(1 + static_cast<int>(LineStyles().size()));
    // Layers name their line types, so those are written in the table before this one.
    dxf.writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", 7, -1, "CONTINUOUS", 1.0));
    for (const LineStyle& s : LineStyles())
        dxf.writeLayer(dw, DL_LayerData(s.name, 0), DL_Attributes("", 7, -1, s.name, 1.0));
    dw.tableEnd();

    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("STANDARD", 0, 0.0, 1.0, 0.0, 0, 2.0, "ipag.ttf", ""));
    dw.tableEnd();
    dxf.writeView(dw);
    dxf.writeUcs(dw);
    dw.tableAppid(1);
    dxf.writeAppid(dw, "ACAD");
    dw.tableEnd();
    dw.sectionEnd();

    dw.sectionBlocks();
    dw.sectionEnd();

    dw.sectionEntities();
    for (const DxfEntity& e : m_entities) {
        // Colour is the entity's own, while its line type comes from the layer.
        const DL_Attributes attr(LayerOf(e.lineType), e.color, -1, "BYLAYER", 1.0);
        switch (e.kind) {
        case DxfEntity::Kind::Line:
            dxf.writeLine(dw, DL_LineData(e.points[0].x, e.points[0].y, 0, e.points[1].x, e.points[1].y, 0), attr);
            break;
        case DxfEntity::Kind::Arc:
            dxf.writeArc(dw, DL_ArcData(e.points[0].x, e.points[0].y, 0, e.radius, e.startAngle, e.endAngle),
                         attr);
            break;
        case DxfEntity::Kind::Circle:
            dxf.writeCircle(dw, DL_CircleData(e.points[0].x, e.points[0].y, 0, e.radius), attr);
            break;
        case DxfEntity::Kind::Text: {
            // A centred text is placed by its alignment point, and its start serves readers that
            // ignore the centring. The library takes a text's angle in radians but an arc's in
            // degrees, so only the text's is converted.
            const DxfPoint a = e.centred ? e.points[1] : e.points[0];
            dxf.writeText(dw,
                          DL_TextData(e.points[0].x, e.points[0].y, 0, a.x, a.y, 0, e.height, 1.0, 0,
                                      e.centred ? 1 : 0, 0, DxfTextBytes(e.text), "STANDARD",
                                      e.rotation * std::numbers::pi / 180),
                          attr);
            break;
        }
        case DxfEntity::Kind::Polyline:
            // The vertices and the closing entry must follow at once, as they belong to this
            // entity. Flag 0 leaves the polyline open, so a closed figure has to repeat its first
            // point.
            dxf.writePolyline(dw, DL_PolylineData(static_cast<int>(e.points.size()), 0, 0, 0), attr);
            for (const DxfPoint& p : e.points)
                dxf.writeVertex(dw, DL_VertexData(p.x, p.y, 0, 0));
            dxf.writePolylineEnd(dw);
            break;
        }
    }
    dw.sectionEnd();
    dw.dxfEOF();
    return dw.Text();
}

bool DxfDrawing::SaveDxf(const std::filesystem::path& path)
{
    // Cleared first, so that an error of an earlier save does not outlast a later one that
    // succeeds.
    m_lastError = 0;
    return archive::SaveBytes(DxfText(), path, &m_lastError);
}

// ---- factory ----

namespace dxf {

namespace {
Factory& Installed()
{
    // Made on first use, so a factory can be installed even while other static objects are still
    // being set up.
    static Factory f;
    return f;
}
} // namespace

std::unique_ptr<DxfDrawing> NewDrawing()
{
    if (Installed())
        return Installed()();
    return std::make_unique<DxfDrawing>();
}

// Gives back the factory that was installed, so a caller can restore it later; an empty one brings
// back the plain drawing.
Factory SetFactory(Factory f) { return std::exchange(Installed(), std::move(f)); }

} // namespace dxf

double DxfTextWidth(std::string_view text, double height)
{
    // The same estimate that places the texts, so a caller's layout agrees with where they are
    // drawn.
    return EstimatedWidth(text, height);
}
