/*
 * Loads an SVG drawing from the Qt resources, keeps it as the current one and paints it stretched
 * over the widget; a failed load leaves the current drawing in place.
 */
#include "main/toolkit/controls/CPicture.h"

#include <QFile>
#include <QPainter>

CPicture::CPicture(QWidget* parent) : QWidget(parent) {}

CPicture::~CPicture() = default;

QString CPicture::ResourcePath(const QString& type, unsigned id)
{
    return QStringLiteral(":/%1/%2.svg").arg(type).arg(id);
}

bool CPicture::LoadPicture(const QString& type, unsigned id)
{
    if (id == lastId)
        return false;
    lastId = id;
    const QString path = ResourcePath(type, id);
    if (!QFile::exists(path))
        return false;
    auto picture = std::make_unique<QSvgRenderer>(path);
    if (!picture->isValid())
        return false;
    SetEnhMetaFile(std::move(picture));
    return true;
}

std::unique_ptr<QSvgRenderer> CPicture::SetEnhMetaFile(std::unique_ptr<QSvgRenderer> picture)
{
    // Two unique_ptrs do not own the same object, so equality here means both are null and there
    // is nothing to swap or repaint.
    if (picture == enhMetafile)
        return nullptr;
    std::swap(picture, enhMetafile);
    update();
    return picture;
}

void CPicture::paintEvent(QPaintEvent*)
{
    if (!enhMetafile)
        return;
    QPainter p(this);
    enhMetafile->render(&p, QRectF(rect().adjusted(0, 0, -1, -1)));
}
