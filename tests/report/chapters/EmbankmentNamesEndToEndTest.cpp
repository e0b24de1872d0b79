// The embankment layers' names in the strata figure of the generated projects, handed over
// through the exchange files: each name stands in its own layer's height, never in the band of
// the layer above it (where an engineer would read it as that layer's name), also where the
// culvert blocks the layer's base and the names are long.
#include "platform/dxf/DxfRecorder.h"
#include "platform/messages/MessageService.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/clsZVOut.h"
#include "report/core/out1.h"
#include "report/figures/Danmenzu.h"
#include "report/figures/Jijyu.h"
#include "tests/report/chapters/HandedProject.h"
#include "tests/support/ProjectMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <limits>

namespace {

// The lowest and highest level of a layer's outline (its zero points after the first end it).
std::pair<double, double> LayerBand(const MoridoLayerRecord& layer)
{
    double low = layer.y[1], high = layer.y[1];
    for (int j = 2; j <= rpt::kMoridoPoints; ++j) {
        if (layer.x[j] == 0 && layer.y[j] == 0)
            continue;
        low = std::min(low, layer.y[j]);
        high = std::max(high, layer.y[j]);
    }
    return {low, high};
}

TEST(EmbankmentNamesEndToEnd, EachNameStandsInItsOwnLayer)
{
    for (const matrix::Project& p : matrix::Projects()) {
        SCOPED_TRACE(p.name);
        handed::HandedProject project;
        msg::Recorder messages;
        matrix::Build(p);
        ASSERT_TRUE(project.ReadInput());
        Jijyu::textHeight = 2;

        DxfRecording recording;
        clsZVOut report;
        Danmenzu::DrawTeitai(report, 110, 170);
        ASSERT_EQ(recording.Count(), 1u);
        const DxfLog& log = recording.Last();
        ASSERT_TRUE(log.saved);

        // The embankment is drawn in colour 3: its lines give the figure's vertical scale, its
        // texts are the layers' names in the layers' order.
        double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
        std::vector<const DxfEntity*> names;
        for (const DxfEntity& e : log.entities) {
            if (e.color != 3)
                continue;
            if (e.kind == DxfEntity::Kind::Line)
                for (const DxfPoint& q : e.points) {
                    lowest = std::min(lowest, q.y);
                    highest = std::max(highest, q.y);
                }
            else if (e.kind == DxfEntity::Kind::Text)
                names.push_back(&e);
        }
        std::vector<std::pair<double, double>> bands;
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (int i = 1; i <= Inp06.layerCount; ++i) {
            bands.push_back(LayerBand(Inp06.layer[i]));
            low = std::min(low, bands.back().first);
            high = std::max(high, bands.back().second);
        }
        ASSERT_EQ(names.size(), bands.size());
        ASSERT_GT(high, low);
        const double scale = (highest - lowest) / (high - low);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const DxfEntity& t = *names[i];
            const double bottom = lowest + (bands[i].first - low) * scale;
            const double top = lowest + (bands[i].second - low) * scale;
            const double y = t.points.at(0).y;
            EXPECT_EQ(t.rotation, 0) << t.text;
            EXPECT_GE(y, bottom - 1e-6) << t.text << " layer " << i + 1;
            // The topmost layer's name may rise above its top (a thin crest) or, with no place
            // in its band, stand on its top line, where no layer is above it; over the load its
            // crest carries (drawn 1 m high), where the load leaves no room on the line.
            const bool topmost = bands[i].second >= high;
            const bool loaded = std::any_of(std::begin(Inp06.layer[i + 1].surcharge), std::end(Inp06.layer[i + 1].surcharge),
                                            [](double q) { return q > 0; });
            const double over = t.height / 3 + (loaded ? scale : 0);
            EXPECT_LE(topmost ? y : y + t.height, topmost ? top + over + 1e-6 : top + 1e-6)
                << t.text << " layer " << i + 1 << ": at " << y << ", the layer from " << bottom << " to " << top;
        }
        EXPECT_EQ(messages.Count(), 0u);
    }
}

// An old levee drawn smaller than its name at a 188 m culvert's scale (inside a widening, in
// traditional units, over twenty soil layers): the strata figure is split along the culvert into
// parts of whole spans, each saved as a figure of its own, that together give the culvert's length,
// the levee named once, in its own band's height at a printed height; a figure whose names have
// their places in it (the same levee over a culvert of five spans) stays whole.
TEST(EmbankmentNamesEndToEnd, AFigureTooSmallForANameIsSplitAlongTheCulvert)
{
    int projects = 0;
    for (const matrix::Project& p : matrix::CrowdedFigures()) {
        if (p.name != "crowded_widening188_layers20_td")
            continue;
        ++projects;
        handed::HandedProject project;
        msg::Recorder messages;
        matrix::Build(p);
        ASSERT_TRUE(project.ReadInput());
        Jijyu::textHeight = 2;
        const int parts = Danmenzu::TeitaiParts(110, 170);
        ASSERT_GT(parts, 1);
        DxfRecording recording;
        clsZVOut report;
        double length = 0;
        int named = 0;
        for (int part = 1; part <= parts; ++part) {
            EXPECT_EQ(Danmenzu::DrawTeitaiPart(report, part, 110, 170),
                      part == 1 ? "Teitai.dxf" : "Teitai" + std::to_string(part) + ".dxf");
            const DxfLog& log = recording.Last();
            // The part's piece of the culvert: its longest level dimension, marked as going on
            // where the culvert goes on beyond the part ("～"), the whole length once beside the
            // first piece ("～(188000)").
            const DxfEntity* piece = nullptr;
            for (const DxfEntity& e : log.entities)
                if (e.kind == DxfEntity::Kind::Text && e.tied && e.rotation == 0 && e.anchor.y == e.anchorEnd.y &&
                    e.text.find("～") != std::string::npos &&
                    (!piece || std::fabs(e.anchorEnd.x - e.anchor.x) > std::fabs(piece->anchorEnd.x - piece->anchor.x)))
                    piece = &e;
            ASSERT_NE(piece, nullptr) << "part " << part;
            std::string digits = piece->text.substr(0, piece->text.find("～("));
            digits.erase(std::remove_if(digits.begin(), digits.end(), [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); }),
                         digits.end());
            length += std::stod(digits);
            if (part == 1) {
                EXPECT_NE(piece->text.find("～(188000)"), std::string::npos) << piece->text;
            }
            double ground = std::numeric_limits<double>::quiet_NaN(), crest = -1e9;
            for (const DxfEntity& e : log.entities)
                if (e.kind == DxfEntity::Kind::Line && e.color == 3)
                    for (const DxfPoint& q : e.points) {
                        ground = std::isnan(ground) ? q.y : std::min(ground, q.y);
                        crest = std::max(crest, q.y);
                    }
            for (const DxfEntity& e : log.entities)
                if (e.kind == DxfEntity::Kind::Text && e.text == "　旧堤") {
                    ++named;
                    EXPECT_GE(e.height, 1.5);
                    // Within the levee's 3 m of the widening's 4 m above the ground.
                    EXPECT_GE(e.points[0].y, ground - 1e-6);
                    EXPECT_LE(e.points[0].y + e.height, ground + (crest - ground) * 3 / 4 + 1e-6);
                }
        }
        EXPECT_EQ(named, 1);
        EXPECT_NEAR(length, 188000, 1e-6);
        EXPECT_EQ(messages.Count(), 0u);
    }
    EXPECT_EQ(projects, 1);
    for (const matrix::Project& p : matrix::Projects(1))
        if (p.spans == 5) {
            matrix::Project widened = p;
            widened.widening = true;
            handed::HandedProject project;
            matrix::Build(widened);
            ASSERT_TRUE(project.ReadInput());
            Jijyu::textHeight = 2;
            EXPECT_EQ(Danmenzu::TeitaiParts(110, 170), 1);
            break;
        }
}

} // namespace
