/*
 * Checks a picture control that loads a drawing by name and number, stretches it over its whole
 * area and can swap its renderer. Painting is judged by rendering into a white image and taking
 * the bounds of whatever is no longer white.
 */
#include "main/toolkit/controls/CPicture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Bounding box of the pixels that are not the white background.
QRect DrawnArea(CPicture& pic)
{
    QImage img(pic.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    pic.render(&img);
    // Starts as a null rectangle, which a union ignores; if nothing is drawn it stays null.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(Picture, LoadsOnceAndKeepsTheDrawingOnAMissingId)
{
    CPicture pic;
    EXPECT_TRUE(pic.LoadPicture("TEST", 167));
    // The result tells whether the drawing changed, not whether there is one, so false does not
    // mean that the control is empty.
    EXPECT_FALSE(pic.LoadPicture("TEST", 167)); // already shown
    EXPECT_TRUE(pic.LoadPicture("TEST", 169));
    EXPECT_TRUE(pic.LoadPicture("TEST", 167));
    EXPECT_FALSE(pic.LoadPicture("TEST", 170)); // none: the drawing stays
    EXPECT_TRUE(pic.HasPicture());
}

TEST(Picture, StretchesOverTheClientArea)
{
    CPicture pic;
    ASSERT_TRUE(pic.LoadPicture("TEST", 169));
    // Sides of 2:1 and 5:1: filling both means that the drawing's own proportions are not kept.
    for (const QSize size : {QSize(120, 60), QSize(200, 40)}) {
        pic.resize(size);
        const QRect area = DrawnArea(pic); // edge pixels may be partly covered
        EXPECT_EQ(area.topLeft(), QPoint(0, 0));
        EXPECT_GE(area.width(), size.width() - 1);
        EXPECT_GE(area.height(), size.height() - 1);
    }
}

TEST(Picture, SetEnhMetaFileHandsBackThePrevious)
{
    CPicture pic;
    auto first = std::make_unique<QSvgRenderer>(CPicture::ResourcePath("TEST", 167));
    // Kept for the comparison below, since the move leaves first empty.
    QSvgRenderer* raw = first.get();
    EXPECT_EQ(pic.SetEnhMetaFile(std::move(first)), nullptr);
    auto previous = pic.SetEnhMetaFile(std::make_unique<QSvgRenderer>(CPicture::ResourcePath("TEST", 169)));
    EXPECT_EQ(previous.get(), raw);
}

} // namespace
