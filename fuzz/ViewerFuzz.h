#pragma once
// What the viewer's fuzz targets share: a GUI application on the offscreen platform (fonts and
// metrics need one), painting into a recording device, and seed documents and figures written by
// the report writer and our DXF writer.
#include "fuzz/FuzzTarget.h"

#include "platform/ui/RecordingPaintDevice.h"
#include "tests/viewer/render/SampleReport.h"
#include "viewer/render/DxfFigure.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fuzz {

inline void EnsureGui()
{
    static QGuiApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

inline bool Finite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

inline std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of this process holding the sample report and its figures, written once.
inline const std::filesystem::path& SampleFolder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path f = ScratchFile("", "sample-marker").parent_path() / "sample";
        std::filesystem::create_directories(f);
        sample::WriteReport(f, 1);
        return f;
    }();
    return folder;
}

// Paints a figure as the window paints its figures, into an image, which keeps no more than its
// pixels whatever is drawn (a device that recorded every line held hundreds of megabytes for an
// array insert of a billion copies that the figure's points bound to two million); a valid
// figure's extents are finite.
inline void PaintFigure(const render::DxfFigure& f)
{
    if (f.IsValid() && !Finite(f.Extents()))
        std::abort();
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    f.Paint(p, QRectF(0, 0, 200, 200), 1, 1);
}

} // namespace fuzz

// Under libFuzzer: the application, the sample folder and the fonts exist before the first
// input, so that they are not taken for memory that input leaked.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnsureGui();
    fuzz::PaintFigure(*render::DxfFigure::Load(fuzz::SampleFolder() / "fig.dxf"));
    return 0;
}

// fontconfig keeps what it reads about fonts for the life of the process and frees none of it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
