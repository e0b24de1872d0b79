// Figures read on several threads at once: each takes its place in what a layout's figures may
// hold in the document's order, whichever thread reads it and whichever ends first. (The threads
// meet only where the figures are large enough for more than one reader: the ThreadSanitizer
// build runs this too.)
#include "viewer/render/DxfCache.h"

#include "tests/support/FileHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A figure of about `bytes` bytes: short lines, each a little apart.
std::string LinesDxf(std::size_t bytes, int seed)
{
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; dxf.size() < bytes; ++i) {
        const std::string x = std::to_string(seed * 1000 + i % 1000), y = std::to_string(i / 1000);
        dxf += "0\nLINE\n8\n0\n10\n" + x + "\n20\n" + y + "\n30\n0\n11\n" + x + ".5\n21\n" + y + ".5\n31\n0\n";
    }
    return dxf + "0\nENDSEC\n0\nEOF\n";
}

TEST(FigureReaders, ManyLargeFiguresReadOnSeveralThreadsAreAllReadEachOnce)
{
    // 16 figures of 200 KB: more than one reader starts (one for each 2 MB), and two read at once.
    testsupport::TempFolder dir;
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 16; ++i) {
        files.push_back(dir.File("f" + std::to_string(i) + ".dxf"));
        ASSERT_TRUE(testsupport::WriteFile(files.back(), LinesDxf(200 << 10, i)));
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        render::DxfCache cache;
        cache.Prefetch(files);
        // Taken from the end: the first ones are still being read meanwhile.
        std::vector<std::shared_ptr<const render::DxfFigure>> figures(files.size());
        for (std::size_t i = files.size(); i-- > 0;) {
            figures[i] = cache.Get(files[i]);
            ASSERT_TRUE(figures[i]);
            EXPECT_TRUE(figures[i]->IsValid()) << files[i] << ": " << figures[i]->Error().toStdString();
            EXPECT_TRUE(figures[i]->Error().isEmpty()) << files[i];
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(cache.Get(files[i]), figures[i]) << files[i] << " read once";
            EXPECT_EQ(figures[i]->Extents().left(), 1000.0 * static_cast<double>(i)) << files[i] << " its own";
        }
    }
}

} // namespace
