/*
 * Draws each figure of the name list twice, once into a file in a temporary folder and once in
 * memory. The files are compared as text with those in the data folder, while the entities in
 * memory are held against a table of sizes. All the files then go through ezdxf in one batch,
 * whose results are matched to them by position.
 */
#include "report/chapters/StaticFigures.h"

#include "platform/dxf/DxfDrawing.h"
#include "tests/support/EzdxfCheck.h"
#include "tests/support/FileHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// The size at which the chapter places each figure (its drawing's extents).
const std::map<std::string, std::array<double, 2>> kPlacements = {
    {"Egoutai.dxf", {20, 12}},  {"Edanseitai.dxf", {20, 16}}, {"perm.dxf", {150, 100}}, {"permMid.dxf", {90, 50}},
    {"steelbr.dxf", {100, 55}}, {"gomubr.dxf", {60, 47}},     {"pregomu.dxf", {100, 80}}, {"daku.dxf", {60, 60}},
};

} // namespace

// The shipped files are the drawings of this code (KD4_UPDATE_GOLDEN writes them anew), they load
// and audit cleanly, and everything drawn stays inside the placement.
TEST(StaticFigures, ShippedFilesAreTheDrawingsAndFitTheirPlacements)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(StaticFigures::WriteAll(dir.Path()));
    const std::filesystem::path data = std::filesystem::path(KD4_SOURCE_DIR) / "data";
    // The rewrite comes before the comparison, so with the variable set the texts below compare
    // fresh output with fresh output.
    if (std::getenv("KD4_UPDATE_GOLDEN")) {
        ASSERT_TRUE(StaticFigures::WriteAll(data));
    }
    std::vector<std::filesystem::path> files;
    for (const std::string& name : StaticFigures::Names()) {
        files.push_back(dir.File(name));
        EXPECT_EQ(testsupport::ReadFileText(dir.File(name)), testsupport::ReadFileText(data / name)) << name;

        DxfDrawing d;
        ASSERT_TRUE(StaticFigures::Draw(name, d));
        // at() throws for a name without an entry, so a new figure needs its size in kPlacements
        // too.
        const auto [w, h] = kPlacements.at(name);
        EXPECT_EQ(d.DroppedCount(), 0) << name;
        for (const DxfEntity& e : d.Entities())
            for (const DxfPoint& pt : e.points) {
                // A circle at x = 3 with radius 5 reaches -2 and fails. For a text only its points
                // count, not the room its letters take.
                const double r = e.kind == DxfEntity::Kind::Text ? 0 : e.radius;
                EXPECT_TRUE(pt.x - r >= -1e-9 && pt.x + r <= w + 1e-9 && pt.y - r >= -1e-9 && pt.y + r <= h + 1e-9)
                    << name << " (" << pt.x << ", " << pt.y << ")";
            }
    }
    DxfDrawing none;
    EXPECT_FALSE(StaticFigures::Draw("other.dxf", none));

    const auto results = testsupport::CheckWithEzdxf(files);
    ASSERT_EQ(results.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& r = results[i];
        EXPECT_TRUE(r.loaded) << files[i] << ": " << r.error;
        EXPECT_EQ(r.auditErrors, 0) << files[i];
        EXPECT_EQ(r.encoding, "cp932") << files[i];
        const auto [w, h] = kPlacements.at(files[i].filename().string());
        EXPECT_EQ(r.header.at("$EXTMIN"), (std::array<double, 2>{0, 0})) << files[i];
        EXPECT_EQ(r.header.at("$EXTMAX"), (std::array<double, 2>{w, h})) << files[i];
    }
    // Position 7 counts in the order of Names(), not in the sorted order of kPlacements.
    const auto& ductile = results[7].texts;
    EXPECT_NE(std::find(ductile.begin(), ductile.end(), "挿し口"), ductile.end());
}
