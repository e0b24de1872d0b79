// Our DXF writer to the viewer: the input is a run of drawing calls (numbers from the bytes, some
// of them whole doubles, so not finite or huge ones too); whatever the writer saves, the viewer
// reads as a valid figure (or, with nothing written, as an empty one) and paints it.
#include "fuzz/ViewerFuzz.h"

#include "platform/dxf/DxfDrawing.h"

#include <cstring>

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_p(data), m_end(data + size) {}
    bool Empty() const { return m_p >= m_end; }
    std::uint8_t Byte() { return Empty() ? 0 : *m_p++; }
    // Mostly a figure's size of number; a tag byte asks for a whole double from the bytes.
    double Number()
    {
        const std::uint8_t tag = Byte();
        if (tag < 0xF0)
            return (static_cast<int>(tag) - 40) * 2.5 + Byte() / 64.0;
        double d = 0;
        unsigned char raw[sizeof d] = {};
        for (unsigned char& b : raw)
            b = Byte();
        std::memcpy(&d, raw, sizeof d);
        return d;
    }
    std::string Text()
    {
        const std::size_t n = std::min<std::size_t>(Byte() % 24, static_cast<std::size_t>(m_end - m_p));
        std::string s(reinterpret_cast<const char*>(m_p), n);
        m_p += n;
        return s;
    }

private:
    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::EnsureGui();
    Input in(data, size);
    DxfDrawing d;
    for (int calls = 0; !in.Empty() && calls < 400; ++calls) {
        switch (in.Byte() % 17) {
        case 0: { const double x = in.Number(); d.SetExtent(x, in.Number()); break; }
        case 1: d.SetColor(in.Byte()); break;
        case 2: { const double a = in.Number(), b = in.Number(), c = in.Number(); d.DrawLine(a, b, c, in.Number()); break; }
        case 3: d.SetLineType(in.Byte()); break;
        case 4: { const double x = in.Number(), y = in.Number(), r = in.Number(), a = in.Number(); d.DrawArc(x, y, r, a, in.Number()); break; }
        case 5: { const double x = in.Number(), y = in.Number(); d.DrawCircle(x, y, in.Number()); break; }
        case 6: { const double x = in.Number(), y = in.Number(), h = in.Number(); d.DrawText(x, y, in.Text(), h); break; }
        case 7: {
            const double a = in.Number(), b = in.Number(), c = in.Number(), e = in.Number(), o = in.Number();
            const std::string t = in.Text();
            d.DrawDimension(a, b, c, e, o, t, in.Byte() % 2 ? 90 : 0);
            break;
        }
        case 8: d.DimOffsetA(in.Number()); break;
        case 9: d.DimOffsetB(in.Number()); break;
        case 10: d.DimSizeA(in.Number()); break;
        case 11: d.DimSizeB(in.Number()); break;
        case 12: d.SetMode(in.Byte()); break;
        case 13: { const double a = in.Number(), b = in.Number(), c = in.Number(); d.DrawArrow(a, b, c, in.Number()); break; }
        case 14: { const double x = in.Number(), y = in.Number(), w = in.Number(); d.DrawWaterMark(x, y, w, in.Number()); break; }
        case 15: d.TextHeight(in.Number()); break;
        default: {
            if (in.Byte() % 4 == 0)
                d.BeginPolyline(in.Byte() % 2);
            const double x = in.Number(), y = in.Number();
            d.AddVertex(x, y, in.Byte() % 3 == 0);
            break;
        }
        }
    }
    const std::filesystem::path file = fuzz::ScratchFile("", "w.dxf");
    if (!d.SaveDxf(file))
        return 0;
    const auto figure = render::DxfFigure::Load(file);
    if (!figure->IsValid() && !(d.Entities().empty() && figure->Error().startsWith(QStringLiteral("図に何も描かれていません"))))
        std::abort();
    fuzz::PaintFigure(*figure);
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    // Calls as bytes: the op, then numbers (a tag byte below 0xF0 and a fraction byte, or 0xF0 and
    // a whole double) and texts (a length byte and the bytes).
    auto op = [](int o) { return std::string(1, static_cast<char>(o)); };
    auto n = [](double v) { return std::string{static_cast<char>(static_cast<int>(v / 2.5) + 40), '\0'}; };
    auto raw = [](double v) {
        std::string s(1, '\xF0');
        s.append(reinterpret_cast<const char*>(&v), sizeof v);
        return s;
    };
    auto text = [](std::string_view t) { return std::string(1, static_cast<char>(t.size())) + std::string(t); };
    const std::string extent = op(0) + n(0) + n(0) + op(0) + n(160) + n(100);
    const std::string shapes = op(2) + n(10) + n(10) + n(150) + n(10) + op(4) + n(80) + n(60) + n(10) + n(0) + n(180) +
                               op(5) + n(40) + n(40) + n(5) + op(15) + n(5) + op(6) + n(10) + n(80) + n(5) + text("ABC") +
                               op(7) + n(20) + n(50) + n(60) + n(50) + n(5) + text("2600") + op(1) + op(3) + op(16) +
                               op(1) + op(0) + n(0) + n(0) + op(16) + n(5) + n(0) + op(0) + op(16) + n(5) + n(5) + op(0) +
                               op(13) + n(140) + n(90) + n(140) + n(70) + op(14) + n(60) + n(30) + n(5) + n(5);
    const std::string hostile = extent + op(4) + n(50) + n(50) + n(10) + raw(1e20) + raw(-1e15) + op(2) + raw(1e300) + n(0) +
                                n(1) + n(1) + op(6) + n(0) + n(0) + raw(1e7) + text(std::string(23, 'W'));
    // A figure whose only text is too small to be written with a height.
    const std::string tiny = extent + op(6) + n(10) + n(10) + raw(1e-13) + text("A");
    return {extent + shapes, hostile, tiny};
}
