#include "viewer/render/Fonts.h"

#include <QPainter>

#include <map>

namespace render {

namespace {

// Glyphs are drawn at this pixel size and scaled to their em: QFont sizes are whole pixels or
// device-dependent points, the layout is in millimetres.
constexpr int kUnitPixels = 100;

const QFont& UnitFont(const QString& family)
{
    static thread_local std::map<QString, QFont> fonts;
    auto it = fonts.find(family);
    if (it == fonts.end()) {
        QFont f(family);
        f.setPixelSize(kUnitPixels);
        f.setKerning(false);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setStyleHint(family.contains(QStringLiteral("Mincho")) ? QFont::Serif : QFont::SansSerif);
        it = fonts.emplace(family, f).first;
    }
    return it->second;
}

} // namespace

QString FamilyFor(std::string_view name)
{
    const QString n = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (n.contains(QStringLiteral("明朝")) || n.contains(QStringLiteral("Mincho"), Qt::CaseInsensitive) ||
        n.contains(QStringLiteral("Serif"), Qt::CaseInsensitive))
        return QStringLiteral("IPAMincho");
    return QStringLiteral("IPAGothic");
}

bool IsHalfWidth(char32_t c)
{
    return (c >= 0x20 && c < 0x7F) || (c >= 0xFF61 && c <= 0xFF9F) || c == 0xA5 || c == 0x203E;
}

double EmWidth(const QString& text)
{
    double w = 0;
    for (const char32_t c : text.toUcs4())
        w += IsHalfWidth(c) ? 0.5 : 1.0;
    return w;
}

void DrawText(QPainter& p, QPointF at, const QString& text, const QString& family, double em,
              double hScale, double angleDeg)
{
    if (text.isEmpty() || em <= 0)
        return;
    p.save();
    p.translate(at);
    if (angleDeg != 0)
        p.rotate(angleDeg);
    p.scale(em / kUnitPixels * hScale, em / kUnitPixels);
    p.setFont(UnitFont(family));
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

} // namespace render
