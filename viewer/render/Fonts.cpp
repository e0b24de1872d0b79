#include "viewer/render/Fonts.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>

#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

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

// The face at one em = `em` painter units; a few sizes serve a whole report.
const QRawFont& RawFont(const QString& family, double em)
{
    static thread_local std::map<std::pair<QString, double>, QRawFont> fonts;
    auto it = fonts.find({family, em});
    if (it == fonts.end()) {
        QRawFont raw = QRawFont::fromFont(UnitFont(family));
        raw.setPixelSize(em);
        it = fonts.emplace(std::pair{family, em}, raw).first;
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

std::u32string Ucs4(const QString& text)
{
    std::u32string chars;
    chars.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            chars.push_back(QChar::surrogateToUcs4(c, text[++i]));
        else
            chars.push_back(c.isSurrogate() ? char32_t{0xFFFD} : char32_t{c.unicode()});
    }
    return chars;
}

double EmWidth(const QString& text)
{
    // Character by character in place: a copy as UCS-4 is an allocation that Qt does not check,
    // which ends the process where memory runs out.
    double w = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        w += !pair && IsHalfWidth(text[i].unicode()) ? 0.5 : 1.0;
        i += pair ? 1 : 0;
    }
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

TextPen::TextPen(QPainter& p) : m_p(p), m_base(p.worldTransform())
{
    const QPaintEngine* engine = p.paintEngine();
    m_glyphs = engine && (engine->type() == QPaintEngine::Pdf || engine->type() == QPaintEngine::Raster);
}

TextPen::~TextPen()
{
    // Drawing here could run out of memory in a destructor, which ends the process.
    m_p.setWorldTransform(m_base);
}

void TextPen::End()
{
    Flush();
    m_p.setWorldTransform(m_base);
}

void TextPen::Flush()
{
    if (m_indexes.isEmpty())
        return;
    m_p.setWorldTransform(QTransform::fromScale(m_stretch, 1) * m_base);
    m_p.setPen(m_color);
    QGlyphRun run;
    run.setRawFont(RawFont(m_family, m_em));
    run.setGlyphIndexes(m_indexes);
    run.setPositions(m_positions);
    m_p.drawGlyphRun(QPointF(0, 0), run);
    m_indexes.clear();
    m_positions.clear();
}

bool TextPen::AddGlyphs(QPointF at, const QString& text, const QString& family, double em, double hScale, QColor color)
{
    const QRawFont& raw = RawFont(family, em);
    if (!raw.isValid())
        return false;
    m_chars.resize(text.size());
    int count = static_cast<int>(m_chars.size());
    if (!raw.glyphIndexesForChars(text.constData(), static_cast<int>(text.size()), m_chars.data(), &count))
        return false;
    const std::u32string codes = Ucs4(text);
    if (count != static_cast<qsizetype>(codes.size()))
        return false;
    for (int i = 0; i < count; ++i)
        if (m_chars[i] == 0 && codes[i] > 0x20)
            return false;
    if (family != m_family || em != m_em || hScale != m_stretch || color != m_color) {
        Flush();
        m_family = family;
        m_em = em;
        m_stretch = hScale;
        m_color = color;
    }
    // In the stretched frame x is divided by the stretch; each character sits on its cell. A line
    // squeezed until its characters overlap by the thousand on the device draws one character of
    // each device pixel: the same ink, without a million glyphs in a PDF's page.
    const double pixel = 1 / std::max(1e-12, hScale * std::hypot(m_base.m11(), m_base.m12()));
    double x = at.x() / hScale, drawn = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i) {
        const uint c = codes[i];
        if (c != 0x20 && c != 0x3000 && x - drawn >= pixel) {
            m_indexes.push_back(m_chars[i]);
            m_positions.push_back(QPointF(x, at.y()));
            drawn = x;
        }
        x += (IsHalfWidth(c) ? 0.5 : 1.0) * em;
    }
    return true;
}

void TextPen::Draw(QPointF at, const QString& text, const QString& family, double em, double hScale, QColor color)
{
    if (text.isEmpty() || em <= 0 || hScale <= 0)
        return;
    if (m_glyphs && AddGlyphs(at, text, family, em, hScale, color))
        return;
    Flush();
    m_p.setWorldTransform(m_base);
    m_p.setPen(color);
    DrawText(m_p, at, text, family, em, hScale);
}

} // namespace render
