// Whole reports of the reference projects, computed, written by the report program's chapters and
// laid out by the viewer: every page is planned as the report means it. No page ends with a heading
// or a figure's caption, no figure stands alone on a page, every figure lies inside the body.
// KD4_KEEP_REPORT=<folder> keeps each report's folder (document and figures) as <folder>/<name>.
#include "main/app/ExchangeFiles.h"
#include "main/engine/CalcMain.h"
#include "main/engine/SpringConstants.h"
#include "main/engine/TateLoadAuto.h"
#include "main/model/CKd4App.h"
#include "main/model/DomainCodes.h"
#include "platform/archive/FileCopies.h"
#include "platform/dxf/DxfDrawing.h"
#include "platform/dxf/DxfRecorder.h"
#include "platform/files/Folders.h"
#include "platform/text/Cp932.h"
#include "report/chapters/ReportChapters.h"
#include "report/chapters/StaticFigures.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"
#include "report/figures/FigureFrame.h"
#include "report/figures/LabelFit.h"
#include "report/figures/dispDanmen.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/ProjectMatrix.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/viewer/render/FigureLines.h"
#include "viewer/markup/ReportDocument.h"
#include "viewer/render/DxfFigure.h"
#include "viewer/render/Fonts.h"
#include "viewer/render/PageLayout.h"

#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QTextItem>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using render::Placed;

// One-cell box spans on two section definitions, computed subgrade reaction, steel-bellows joints.
void ComputedSpans(int spans)
{
    samples::ComputedTateProject(spans);
    g_Kihon.culvertType = culvert::kBox1;
    theApp.m_danmenCount = 2;
    CalcTugiteSpring(g_Tugite, spans - 1, g_Kihon.unitSI);
}

// An embankment 4 m high from x 0 to `length` with slopes 6 m wide.
void Embankment(double length)
{
    g_Morido.layerCount = 1;
    MoridoLayer& l = g_Morido.layer[0];
    const double xs[] = {0, 6, length - 6, length, 0}, ys[] = {0, 4, 4, 0, 0};
    std::copy(std::begin(xs), std::end(xs), l.x);
    std::copy(std::begin(ys), std::end(ys), l.y);
    l.unitWeight = 18;
    text::SetText(l.layerName, text::Cp932("盛土"));
}

// A cell 2 m square with inner water; the first load case is the self weight and the water the
// program makes from the sections.
void InnerWater()
{
    g_KeijyoTate.innerWidth = g_KeijyoTate.innerHeight = 2.0;
    g_KeijyoTate.waterLevelNormal = 0.5; // water-weight figures with their level dimensions
    g_KeijyoTate.waterLevelSeismic = 1.2;
    MakeTateLoadAuto(g_Kihon, g_KeijyoTate, g_KeijyoYoko, g_TateLoad);
}

// Four of them with inner water, extremes marked per span.
void FourSpans()
{
    ComputedSpans(4);
    InnerWater();
    TateOptionData& o = g_TateOption;
    o.spanMaxDisp = o.spanMaxMoment = o.spanMaxAxial = o.spanMaxShear = o.spanMaxReaction = 1;
}

// The longest culvert, 20 spans of 8 m, under an embankment that covers it.
void TwentySpans()
{
    ComputedSpans(20);
    g_KeijyoTate.innerWidth = g_KeijyoTate.innerHeight = 2.0;
    Embankment(168);
}

// Three spans with haunches of 150 and inner water under an embankment, founded 0.4 m deep
// right above a thin second layer.
void ThreeSpans()
{
    ComputedSpans(3);
    const double depth[] = {0.4, 0.7, 3.5, 6.0, 11.0}, e[] = {2800, 2800, 1400, 2100, 5600};
    g_Soil.layerCount = 5;
    for (int i = 0; i < 5; ++i) {
        g_Soil.depth[i] = depth[i];
        g_Soil.eTate[i] = e[i];
        g_Soil.soilKind[i] = i % 2 + 1;
        g_Soil.unitWeightWet[i] = 18;
    }
    g_Soil.foundationDepth = 0.4;
    g_KeijyoTate.topHaunchWidth = g_KeijyoTate.topHaunchHeight = 0.15;
    g_KeijyoTate.bottomHaunchWidth = g_KeijyoTate.bottomHaunchHeight = 0.15;
    InnerWater();
    Embankment(28);
}

struct Reference {
    const char* name;
    std::function<void()> project;
    int calc;        // CalcMain's kind: 1 everything, 3 the longitudinal analysis on entered settlements
    int jibanDetail; // the ground chapter: 1 digest, 2 detail
};

// The complete sample; a four-span culvert with joints, piles, camber, three cases and the stress
// check; the complete sample's ground with 20 check positions and the detailed ground chapter; a
// three-span culvert with haunches under an embankment on thin top layers.
const Reference kReferences[] = {
    {"complete", [] { samples::CompleteProject(); }, 1, 1},
    {"fourspan", FourSpans, 3, 1},
    {"ground",
     [] {
         samples::CompleteProject();
         g_Kentou.posCount = 20;
         for (int k = 0; k < 20; ++k)
             g_Kentou.position[k] = 16.0 * k / 19;
         g_Load.loadCount = 6; // the embankment as six strip loads
         for (int i = 0; i < 6; ++i) {
             g_Load.loadStart[i] = 2.0 * i + 2;
             g_Load.loadEnd[i] = 2.0 * i + 4;
             g_Load.loadIntensity[i] = 54.0 - 3 * i;
         }
     },
     1, 2},
    {"threespan", ThreeSpans, 3, 1},
};

// Writes the whole report of a project into a folder of its own.
class ReportWriter : public ::testing::Test {
protected:
    testsupport::RecordGuard guard;
    testsupport::TempProgramFolder program;
    testsupport::TempFolder work{"Kd4 report "};

    // Computes the project and writes its whole report; the document's path.
    fs::path Write(const Reference& r)
    {
        r.project();
        theApp.m_jibanDetail = r.jibanDetail;
        RecalcSectionWeights(g_Kihon, g_KeijyoTate, g_KeijyoYoko); // as the calculation commands do
        EXPECT_EQ(CalcMain(r.calc), 0);
        EXPECT_TRUE(WriteExchangeFiles(work.Path()));
        EXPECT_GE(archive::CopyMatching(files::WorkFolder(), "TateOut*.dat", work.Path()), 1);
        EXPECT_TRUE(StaticFigures::WriteAll(work.Path()));
        out1::danmenCount = theApp.m_danmenCount;
        out1::outInput = 1;
        out1::kihonState = 1;
        out1::jibanState = 1;
        out1::jibanDetail = r.jibanDetail;
        out1::tateState = 1;
        out1::workFolder = work.Path();
        const fs::path doc = work.File("Kd4Tmp.out");
        EXPECT_TRUE(out1::ReportMain(doc, work.File(kInputExchangeName), work.File(kResultExchangeName),
                                     out1::ReportChapters()));
        if (const char* keep = std::getenv("KD4_KEEP_REPORT"))
            fs::copy(work.Path(), fs::path(keep) / r.name,
                     fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        return doc;
    }
};

class WholeReport : public ReportWriter, public ::testing::WithParamInterface<Reference> {};

} // namespace

// The figures of a report folder, each read once for all the checks of a test: by file name.
// Those the report's layout read whole are taken from it (read the same way), the rest read here.
using Figures = std::map<std::string, std::shared_ptr<const render::DxfFigure>>;

static Figures ReadFigures(const fs::path& folder, const render::ReportLayout* layout = nullptr)
{
    Figures laid;
    for (int i = 0; layout && i < layout->PageCount(); ++i)
        for (const render::FigurePlace& f : layout->PageAt(i).items.figures)
            if (f.figure && f.figure->IsValid() && f.figure->Notice().isEmpty())
                laid[fs::path(f.name.toStdString()).filename().string()] = f.figure;
    Figures figures;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".dxf") {
            const std::string name = entry.path().filename().string();
            const auto it = laid.find(name);
            figures[name] = it != laid.end() ? it->second : render::DxfFigure::Load(entry.path());
        }
    return figures;
}

// A written report's document and its layout (none when the document is not read).
struct LaidOut {
    std::optional<markup::Document> doc;
    std::optional<render::ReportLayout> layout;
};

static LaidOut LayOut(const fs::path& file)
{
    LaidOut l;
    l.doc = markup::Load(file);
    if (l.doc)
        l.layout.emplace(render::ReportLayout::Build(*l.doc));
    return l;
}

static QPolygonF TextBox(const render::DxfFigure::Shape& s, double inset = 0.1);
static std::vector<std::string> SideViewValuesMissing(const Figures& figures, const char* name);
static std::vector<std::string> ValuesOnlyInPieces(const Figures& figures, const char* name);
static std::vector<std::string> LengthPiecesAsWhole(const DxfRecording& recording, const char* name);
static QString PieceOf(QString text);
static std::vector<std::string> TextsOnPiles(const DxfRecording& recording, const char* name);
static std::vector<std::string> PartsApartNeedlessly(const DxfRecording& recording, const LaidOut& laid, const char* name);
static std::vector<std::string> StrataFaults(const DxfRecording& recording, const char* name);

// Where a figure placed on a page has its drawing (lines and texts): page millimetres. Of a split
// part (`inFrame`), what it shows: neither its frame on the sheet's edges nor the statement of its scale.
static QRectF InkOnPage(const render::FigurePlace& place, bool inFrame = false)
{
    const auto& f = *place.figure;
    const QRectF sheet = f.Extents();
    const double slack = 1e-6 * (sheet.width() + sheet.height());
    auto onEdge = [&](QPointF a, QPointF b) {
        auto along = [&](double u, double v, double edge) {
            return std::fabs(u - edge) < slack && std::fabs(v - edge) < slack;
        };
        return along(a.x(), b.x(), sheet.left()) || along(a.x(), b.x(), sheet.right()) ||
               along(a.y(), b.y(), sheet.top()) || along(a.y(), b.y(), sheet.bottom());
    };
    QRectF ink;
    for (const auto& s : f.Shapes()) {
        if (s.kind == render::DxfFigure::Shape::Kind::Path && !inFrame) {
            ink |= s.path.boundingRect();
        } else if (s.kind == render::DxfFigure::Shape::Kind::Path) {
            for (int i = 1; i < s.path.elementCount(); ++i)
                if (!s.path.elementAt(i).isMoveTo() && !onEdge(s.path.elementAt(i - 1), s.path.elementAt(i)))
                    ink |= QRectF(QPointF(s.path.elementAt(i - 1)), QPointF(s.path.elementAt(i))).normalized();
        } else if (s.kind == render::DxfFigure::Shape::Kind::Text && !s.text.trimmed().isEmpty() &&
                   !(inFrame && s.text.contains(QStringLiteral("S=1:")))) {
            ink |= TextBox(s, 0).boundingRect();
        }
    }
    const QRectF used = f.FitInto(place.box, place.hAlign, place.vAlign);
    const double k = sheet.width() > 0 ? used.width() / sheet.width() : 0;
    return QRectF(
        QPointF(used.left() + (ink.left() - sheet.left()) * k, used.top() + (sheet.bottom() - ink.bottom()) * k),
        QSizeF(ink.width() * k, ink.height() * k));
}

// Texts of a page that run into or touch the drawing of a figure placed beside them (at a fixed
// Left, the text's middle outside the figure's box): half a millimetre apart at least.
static std::vector<std::string> TextsOnFigures(const markup::Document& doc, const render::Page& page)
{
    std::vector<std::string> faults;
    for (const Placed& p : page.placed) {
        if (p.kind != Placed::Kind::Figure || !doc.blocks[static_cast<std::size_t>(p.block)].keys.Has("Left"))
            continue;
        for (const render::FigurePlace& f : page.items.figures) {
            if (!f.figure || !f.figure->IsValid() || f.figure->Extents().isEmpty() ||
                !p.box.adjusted(-0.01, -0.01, 0.01, 0.01).contains(f.box))
                continue;
            const QRectF ink = InkOnPage(f).adjusted(-0.5, 0, 0.5, 0);
            for (const render::TextRun& t : page.items.texts) {
                const QRectF box(t.at.x(), t.at.y() - 0.8 * t.em, render::EmWidth(t.text) * t.em * t.hScale,
                                 0.9 * t.em);
                const bool beside = box.center().x() < f.box.left() || box.center().x() > f.box.right();
                if (beside && !t.text.trimmed().isEmpty() && box.intersects(ink))
                    faults.push_back("\"" + t.text.toStdString() + "\" on " + f.name.toStdString());
            }
        }
    }
    return faults;
}

// Lays the document out and checks every page of it.
static void ExpectPagesAsPlanned(const LaidOut& laid, const char* name)
{
    const auto& doc = laid.doc;
    ASSERT_TRUE(doc && laid.layout);
    const render::ReportLayout& layout = *laid.layout;
    ASSERT_GT(layout.PageCount(), 5);
    const auto& blocks = doc->blocks;
    auto block = [&](int b) -> const markup::Block& { return blocks[static_cast<std::size_t>(b)]; };
    // The block right after b; whether the document breaks the page right before b.
    auto next = [&](int b) {
        const std::size_t i = static_cast<std::size_t>(b) + 1;
        return i < blocks.size() ? blocks[i].kind : markup::BlockKind::PageBreak;
    };
    auto breaksBefore = [&](int b) {
        while (--b >= 0 && block(b).kind == markup::BlockKind::Blank) {
        }
        return b < 0 || block(b).kind == markup::BlockKind::PageBreak || block(b).kind == markup::BlockKind::Contents;
    };
    int figures = 0, atTheirTop = 0;
    for (int i = 0; i < layout.PageCount(); ++i) {
        const render::Page& page = layout.PageAt(i);
        if (page.number == 0 || page.placed.empty())
            continue;
        const std::string where = std::string(name) + " page " + std::to_string(page.number);
        for (const std::string& f : TextsOnFigures(*doc, page))
            ADD_FAILURE() << where << ": " << f;
        const render::PageGeometry& g = page.geometry;
        const QRectF body(g.BodyLeft(), g.BodyTop(), g.BodyRight() - g.BodyLeft(), g.BodyBottom() - g.BodyTop());
        int onPage = 0, lines = 0, tables = 0;
        double lastLineBottom = g.BodyTop();
        const Placed* last = nullptr;
        for (const Placed& p : page.placed) {
            if (p.kind == Placed::Kind::Blank)
                continue;
            if (p.kind == Placed::Kind::Figure) {
                ++onPage;
                EXPECT_TRUE(body.adjusted(-0.01, -0.01, 0.01, 0.01).contains(p.box)) << where;
                // A figure at a fixed Top stands there, under the lines the chapter wrote above it,
                // or right under them where they run past it (the plan view at Top 75 under the
                // twenty lines of the outline page).
                const markup::Keys& k = block(p.block).keys;
                if (k.Has("Top") && !k.IsRelative("Top")) {
                    const double top = g.BodyTop() + k.Number("Top", 0);
                    if (std::fabs(p.box.top() - top) < 0.01)
                        ++atTheirTop;
                    else
                        EXPECT_TRUE(p.box.top() > top && std::fabs(p.box.top() - lastLineBottom) < 0.01)
                            << where << " " << block(p.block).file << " at " << p.box.top() - g.BodyTop();
                }
            } else {
                (p.kind == Placed::Kind::Table ? tables : lines) += 1;
            }
            if (p.kind != Placed::Kind::Figure)
                lastLineBottom = p.box.bottom();
            if (!last || p.box.bottom() >= last->box.bottom() - 1e-6)
                last = &p;
        }
        figures += onPage;
        // A page the document does not begin that holds only figures (and their captions) holds
        // what was pushed off the page before.
        EXPECT_FALSE(onPage > 0 && tables == 0 && lines <= 2 && !breaksBefore(page.placed.front().block))
            << where << ": a figure pushed alone onto a page";
        if (!last || i + 1 == layout.PageCount())
            continue;
        EXPECT_NE(block(last->block).kind, markup::BlockKind::Title) << where << ": ends with a heading";
        if (block(last->block).kind == markup::BlockKind::Text) {
            const auto after = next(last->block);
            EXPECT_TRUE(after != markup::BlockKind::Figure && after != markup::BlockKind::Table)
                << where << ": ends with the caption of what follows: " << block(last->block).text;
        }
    }
    EXPECT_GT(figures, 5);
    EXPECT_GT(atTheirTop, 10);
    std::printf("%s: %d pages\n", name, layout.PageCount());
}

static void ExpectPagesAsPlanned(const fs::path& file, const char* name)
{
    ExpectPagesAsPlanned(LayOut(file), name);
}

TEST_P(WholeReport, PagesAreLaidOutAsTheChaptersPlanThem)
{
    const Reference& r = GetParam();
    ExpectPagesAsPlanned(Write(r), r.name);
}

INSTANTIATE_TEST_SUITE_P(References, WholeReport, ::testing::ValuesIn(kReferences),
                         [](const auto& info) { return std::string(info.param.name); });

// Every joint type's drawing stands beside its formulas' legend clear of the legend's lines (the
// springs entered, so that any type computes).
TEST_F(WholeReport, JointDrawingsStandClearOfTheirLegends)
{
    for (const int type : {1, 2, 5, 6}) {
        const std::string name = "joint" + std::to_string(type);
        const Reference r{name.c_str(), [type] {
            ThreeSpans();
            g_Kihon.inputTugite = 1;
            g_Kihon.jointType = g_Tugite.jointType = type;
            g_Kihon.dakuInputMode = 1; // the ductile joint's formula
        }, 3, 1};
        ExpectPagesAsPlanned(Write(r), r.name);
    }
}

// The self weight and the inner-water weight the load chapter prints for each block are the loads
// the analysis took, at the printed decimals: the sections' weights, the water of each state.
TEST_F(WholeReport, PrintedWeightsAreTheLoadsOfTheAnalysis)
{
    for (const Reference& r : {kReferences[1], kReferences[3]}) {
        SCOPED_TRACE(r.name);
        const fs::path file = Write(r);
        auto f3 = [](double v) {
            char b[32];
            std::snprintf(b, sizeof b, "%.3f", v);
            return std::string(b);
        };
        auto named = [](const TateLoadList& list, int span, const char* base) {
            std::vector<double> q;
            const TateLoadSpan& s = list.span[span];
            for (int k = 0; k < list.loadCount[span]; ++k)
                if (text::BufferText(s.loadName[k]).rfind(text::Cp932(base), 0) == 0)
                    q.push_back(s.loadValue[5][k]);
            return q;
        };
        std::vector<std::string> used, printed;
        for (int i = 0; i < g_KeijyoTate.spanCount; ++i)
            for (double q : named(g_TateLoad.listN[0], i, "自重"))
                used.push_back("self " + f3(q));
        for (int i = 0; i < g_KeijyoTate.spanCount; ++i) {
            const auto n = named(g_TateLoad.listN[0], i, "水重"), e = named(g_TateLoad.listE[0], i, "水重");
            ASSERT_EQ(n.size(), e.size());
            for (std::size_t k = 0; k < n.size(); ++k)
                if (f3(n[k]) == f3(e[k])) {
                    used.push_back("water " + f3(n[k]));
                } else {
                    used.push_back("water normal " + f3(n[k]));
                    used.push_back("water seismic " + f3(e[k]));
                }
        }
        ASSERT_FALSE(used.empty());

        const std::string doc = text::ToUtf8Lossy(testsupport::ReadFileText(file).value_or(""));
        const std::string unit = "（kN/m）";
        std::string section;
        std::size_t at = 0;
        for (std::size_t end; at < doc.size(); at = end + 1) {
            end = std::min(doc.find('\n', at), doc.size());
            std::string line = doc.substr(at, end - at);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (const auto t = line.find("Section=3;Text="); t != std::string::npos)
                section = line.substr(t + 15);
            const std::size_t u = line.rfind(unit);
            if (u == std::string::npos || u + unit.size() != line.size())
                continue;
            const std::size_t eq = std::max(line.rfind("＝", u) == std::string::npos ? 0 : line.rfind("＝", u) + 3,
                                            line.rfind("= ", u) == std::string::npos ? 0 : line.rfind("= ", u) + 2);
            const std::string value = line.substr(eq, u - eq);
            if (section == "自重;" && line.find("　　＝") != std::string::npos) {
                printed.push_back("self " + value);
            } else if (section == "水重;") {
                printed.push_back(std::string(line.find("常  時") != std::string::npos   ? "water normal "
                                              : line.find("地震時") != std::string::npos ? "water seismic "
                                                                                         : "water ") +
                                  value);
            }
        }
        EXPECT_EQ(printed, used);
    }
}

// Every user text holds the writer's separator and the markup characters: every chapter keeps each
// table row at its column count, and every name stands whole in a cell or a line, its ";", "@",
// "{" and "}" shown full-width.
TEST_F(WholeReport, UserTextsWithMarkupCharactersKeepEveryRowWhole)
{
    std::vector<std::string> names; // UTF-8, as entered
    auto set = [&](auto& buffer, const std::string& utf8) {
        ASSERT_TRUE(text::SetText(buffer, text::Cp932(utf8))) << utf8;
        names.push_back(utf8);
    };
    const Reference complete{"usertexts", [&] {
        samples::CompleteProject();
        set(g_Kihon.title, "樋門;@{１号}全角ＡＢ");
        set(g_Morido.layer[0].layerName, "盛土;@{Ｍ}");
        set(g_LogMv[0].curveName, "曲線;@{Ｃ}");
        for (int k = 0; k < g_Kentou.posCount; ++k)
            set(g_Kentou.posName[k], "位置" + std::to_string(k) + ";@{Ｐ}");
        for (int i = 0; i < g_KeijyoTate.spanCount; ++i) {
            set(g_KeijyoTate.spanName[i], "径間" + std::to_string(i) + ";@{Ｓ}");
            set(g_TateLoad.listN[0].span[i].loadName[0], "等分布" + std::to_string(i) + ";@{Ｔ}");
        }
        for (SectionPage& page : g_KeijyoYoko.page[0])
            text::SetText(page.name, text::Cp932("断面;@{Ｄ}"));
        names.push_back("断面;@{Ｄ}");
        set(g_TateLoad.nameN[0], "常時;@{Ｎ}");
        set(g_TateLoad.nameE[0], "地震;@{Ｅ}");
        g_TateLoad.listE[0] = g_TateLoad.listN[0]; // an earthquake case of the same loads
        g_TateLoad.includeE[0][0] = 1;
        g_TateLoad.caseModeE[0] = 1;
        g_Load.loadCount = 2;
        for (int i = 0; i < 2; ++i) {
            g_Load.loadStart[i] = 8.0 * i;
            g_Load.loadEnd[i] = 8.0 * (i + 1);
            g_Load.loadIntensity[i] = 54;
            set(g_Load.loadName[i], "帯荷重" + std::to_string(i) + ";@{Ｑ}");
        }
    }, 3, 2};
    const fs::path file = Write(complete);
    ASSERT_EQ(g_Load.loadCount, 2);
    const auto doc = markup::Load(file);
    ASSERT_TRUE(doc);

    int tables = 0;
    for (const markup::Block& b : doc->blocks) {
        EXPECT_TRUE(b.problems.empty()) << "line " << b.line << ": " << b.problems.front();
        tables += b.kind == markup::BlockKind::Table;
    }
    EXPECT_GT(tables, 20);
    for (const std::string& name : names) {
        const std::string shown = UnitKeta::CellText(name);
        ASSERT_NE(shown, name);
        int found = 0;
        for (const markup::Block& b : doc->blocks) {
            for (const markup::Row& row : b.table.rows)
                for (const markup::Cell& c : row.cells)
                    found += c.text.find(shown) != std::string::npos;
            found += b.text.find(shown) != std::string::npos;
        }
        EXPECT_GT(found, 0) << name;
    }
}

// The box a text of a figure covers, turned with it: estimated widths, a tenth of the height less
// on every side (`inset` of it), so texts that only touch are apart.
static QPolygonF TextBox(const render::DxfFigure::Shape& s, double inset)
{
    const double w = DxfTextWidth(s.text.toStdString(), s.height) * s.widthFactor;
    const double left = s.hAlign == 1 ? -w / 2 : s.hAlign == 2 ? -w : 0;
    const double bottom = s.vAlign == 2 ? -s.height / 2 : s.vAlign == 3 ? -s.height : 0;
    const double m = s.height * inset;
    QTransform t;
    t.translate(s.at.x(), s.at.y());
    t.rotate(s.angle);
    return t.map(QPolygonF(QRectF(left + m, bottom + m, w - 2 * m, s.height - 2 * m)));
}

// Whether two bounds meet, edges included (a level or upright line has bounds of no height or width,
// which QRectF::intersects never finds).
static bool Overlap(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// True when a line of the path runs through the box.
static bool Crosses(const QPolygonF& line, const QPolygonF& box)
{
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QLineF segment(line[i], line[i + 1]);
        if (box.containsPoint(segment.p1(), Qt::OddEvenFill) || box.containsPoint(segment.p2(), Qt::OddEvenFill))
            return true;
        for (qsizetype k = 0; k + 1 < box.size(); ++k)
            if (segment.intersects(QLineF(box[k], box[k + 1])) == QLineF::BoundedIntersection)
                return true;
    }
    return false;
}


// What is wrong with the texts of one figure: two texts on each other, a line of the figure
// through a text.
static std::vector<std::string> FigureTextFaults(const std::string& name, const render::DxfFigure* figure)
{
    std::vector<std::string> faults;
    if (!figure || !figure->IsValid())
        return {name + ": not read"};
    std::vector<std::pair<QPolygonF, QString>> boxes, whole;
    std::vector<QRectF> bounds, wholeBounds; // of the boxes: what lies apart from them misses them
    for (const auto& s : figure->Shapes())
        if (s.kind == render::DxfFigure::Shape::Kind::Text && !s.text.trimmed().isEmpty()) {
            boxes.push_back({TextBox(s), s.text});
            whole.push_back({TextBox(s, 0.05), s.text});
            bounds.push_back(boxes.back().first.boundingRect());
            wholeBounds.push_back(whole.back().first.boundingRect());
        }
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b)
            if (Overlap(wholeBounds[a], wholeBounds[b]) && whole[a].first.intersects(whole[b].first))
                faults.push_back(name + ": \"" + boxes[a].second.toStdString() + "\" on \"" +
                                 boxes[b].second.toStdString() + "\"");
    const std::vector<QPolygonF> lines = testsupport::FigureLines(*figure);
    std::vector<QRectF> lineBounds;
    for (const QPolygonF& line : lines)
        lineBounds.push_back(line.boundingRect());
    for (std::size_t t = 0; t < boxes.size(); ++t) {
        const auto& [box, text] = boxes[t];
        // A dimension of nothing in the side or plan view (a culvert without sections, an inner
        // width of 0) has its ends, arrows and text on one point.
        const bool view = name.rfind("Sokumenzu", 0) == 0 || name.rfind("Heimenzu", 0) == 0;
        if (view && (text == "0" || text == "(0)"))
            continue;
        for (std::size_t l = 0; l < lines.size(); ++l)
            if (const QPolygonF& line = lines[l]; Overlap(lineBounds[l], bounds[t]) && Crosses(line, box)) {
                const QRectF r = line.boundingRect();
                faults.push_back(name + ": \"" + text.toStdString() + "\" crossed by a line at (" +
                                 std::to_string(r.left()) + ", " + std::to_string(r.top()) + ")-(" +
                                 std::to_string(r.right()) + ", " + std::to_string(r.bottom()) + ")");
            }
    }
    return faults;
}

// The least height a text of a figure prints at on the A4 page, in millimetres.
constexpr double kLeastPrintedTextMm = 1.5;

// Texts of the document's figures that print lower than the least height: each figure at the scale
// the viewer fits it into its box on the page.
static std::vector<std::string> TextsPrintedTooSmall(const LaidOut& laid, const char* name)
{
    std::vector<std::string> faults;
    if (!laid.layout)
        return {std::string(name) + ": document not read"};
    const render::ReportLayout& layout = *laid.layout;
    for (int i = 0; i < layout.PageCount(); ++i)
        for (const render::FigurePlace& f : layout.PageAt(i).items.figures) {
            if (!f.figure || !f.figure->IsValid())
                continue;
            const QRectF ext = f.figure->Extents(), used = f.figure->FitInto(f.box, f.hAlign, f.vAlign);
            const double k = ext.width() > 0 ? used.width() / ext.width() : ext.height() > 0 ? used.height() / ext.height() : 0;
            for (const auto& s : f.figure->Shapes())
                if (s.kind == render::DxfFigure::Shape::Kind::Text && !s.text.trimmed().isEmpty() &&
                    s.height * k < kLeastPrintedTextMm - 0.005) {
                    char mm[32];
                    std::snprintf(mm, sizeof mm, "%.2f", s.height * k);
                    faults.push_back(std::string(name) + " " + f.name.toStdString() + ": \"" + s.text.toStdString() +
                                     "\" prints " + mm + " mm high");
                }
        }
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    return faults;
}

// The last drawing saved under each file name.
static std::map<std::string, const DxfLog*> SavedDrawings(const DxfRecording& recording)
{
    std::map<std::string, const DxfLog*> saved;
    for (const auto& log : recording.Drawings())
        if (log->saved)
            saved[log->savedAs.filename().string()] = log.get();
    return saved;
}

// Labels that lost their tie to what they label, in the figures as they were saved: a label nearer
// what another label of its kind labels (a dimension, a curve's end, a layer's band) than its own
// (objects within a quarter of its height of each other are one place), and a label set apart
// from its own (more than its height) with no leader joining them.
static std::vector<std::string> LabelsOffTheirObjects(const DxfRecording& recording, const char* name)
{
    struct P {
        double x, y;
    };
    // The point of what a label labels nearest to p: of its line or point, or of its area's outline
    // (p itself inside the area).
    auto onSegment = [](DxfPoint a, DxfPoint b, P p) {
        const double ax = b.x - a.x, ay = b.y - a.y, len2 = ax * ax + ay * ay;
        const double t = len2 > 0 ? std::clamp(((p.x - a.x) * ax + (p.y - a.y) * ay) / len2, 0.0, 1.0) : 0;
        return P{a.x + ax * t, a.y + ay * t};
    };
    auto nearestOf = [&](const DxfEntity& e, P p) {
        if (e.area.size() < 3)
            return onSegment(e.anchor, e.anchorEnd, p);
        QPolygonF outline;
        P best{};
        double bestDistance = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < e.area.size(); ++i) {
            outline << QPointF(e.area[i].x, e.area[i].y);
            const P q = onSegment(e.area[i], e.area[(i + 1) % e.area.size()], p);
            if (const double d = std::hypot(q.x - p.x, q.y - p.y); d < bestDistance) {
                best = q;
                bestDistance = d;
            }
        }
        return outline.containsPoint(QPointF(p.x, p.y), Qt::OddEvenFill) ? p : best;
    };
    auto dist = [](P a, P b) { return std::hypot(a.x - b.x, a.y - b.y); };
    // Labels of one kind: one height, turn and setting, tied to a given object or not; names of
    // areas are of one kind at any height (a name made smaller still names a band).
    auto sameKind = [](const DxfEntity& a, const DxfEntity& b) {
        if (a.area.size() >= 3 || b.area.size() >= 3)
            return a.area.size() >= 3 && b.area.size() >= 3;
        return std::fabs(a.drawnHeight - b.drawnHeight) < 1e-9 && a.rotation == b.rotation &&
               a.centred == b.centred && a.tied == b.tied;
    };
    // The text's frame: from its start along u, across toward n.
    struct Frame {
        P at, u, n;
        double w, h;
        P Middle() const { return {at.x + (u.x * w + n.x * h) / 2, at.y + (u.y * w + n.y * h) / 2}; }
        double DistanceTo(P p) const // from the box (0 inside)
        {
            const double dx = p.x - at.x, dy = p.y - at.y;
            const double a = dx * u.x + dy * u.y, b = dx * n.x + dy * n.y;
            return std::hypot(a - std::clamp(a, 0.0, w), b - std::clamp(b, 0.0, h));
        }
    };
    auto frameOf = [](const DxfEntity& e) {
        const double a = e.rotation * 3.14159265358979323846 / 180;
        const P u{std::cos(a), std::sin(a)};
        return Frame{{e.points[0].x, e.points[0].y}, u, {-u.y, u.x}, DxfTextWidth(e.text, e.height), e.height};
    };
    const std::map<std::string, const DxfLog*> saved = SavedDrawings(recording);
    std::vector<std::string> faults;
    for (const auto& [file, log] : saved) {
        std::vector<const DxfEntity*> texts, lines;
        for (const DxfEntity& e : log->entities) {
            if (e.kind == DxfEntity::Kind::Text && !QString::fromStdString(e.text).trimmed().isEmpty())
                texts.push_back(&e);
            else if (e.kind == DxfEntity::Kind::Line)
                lines.push_back(&e);
        }
        for (const DxfEntity* t : texts) {
            const Frame f = frameOf(*t);
            const P c = f.Middle();
            const std::string where = std::string(name) + " " + file + ": \"" + t->text + "\"";
            // Where a line from what it labels ends off the text: the text's end of a level shelf
            // that goes on from there under the text (a leader with one bend).
            auto shelfTo = [&](P bend) {
                for (const DxfEntity* s : lines)
                    for (int k = 0; k < 2; ++k) {
                        const P a{s->points[k].x, s->points[k].y}, e{s->points[1 - k].x, s->points[1 - k].y};
                        if (dist(a, bend) < 1e-9 && std::fabs(e.y - a.y) < 1e-9 && t->rotation == 0 &&
                            e.y <= f.at.y && f.DistanceTo(e) <= 0.5 * t->height &&
                            std::min(a.x, e.x) <= f.at.x + f.w / 2 && std::max(a.x, e.x) >= f.at.x + f.w / 2)
                            return true;
                    }
                return false;
            };
            // A leader from what it labels to the text: its end there, if any (`apart`: an end
            // off the text, not a line passing by it).
            auto leaderEnd = [&](P& end, bool apart) {
                for (const DxfEntity* l : lines)
                    for (int k = 0; k < 2; ++k) {
                        const P a{l->points[k].x, l->points[k].y}, e{l->points[1 - k].x, l->points[1 - k].y};
                        if (dist(a, nearestOf(*t, a)) <= 0.3 * t->height &&
                            (f.DistanceTo(e) <= 0.5 * t->height || shelfTo(e)) &&
                            (!apart || f.DistanceTo(a) > 0.5 * t->height)) {
                            end = a;
                            return true;
                        }
                    }
                return false;
            };
            // Nearer what another text labels than its own, judged from p: none but where both
            // meet (one place).
            auto strayFrom = [&](P p) -> const DxfEntity* {
                const double tie = dist(p, nearestOf(*t, p));
                for (const DxfEntity* o : texts)
                    if (o != t && sameKind(*o, *t) && dist(p, nearestOf(*o, p)) < tie - 0.01 * t->height &&
                        dist(nearestOf(*t, nearestOf(*o, p)), nearestOf(*o, p)) > 0.25 * t->height)
                        return o;
                return nullptr;
            };
            // A text joined by a leader names what the leader's end lies on; one standing free,
            // what lies nearest its middle.
            P end{};
            if (const DxfEntity* o = strayFrom(c); o && !(leaderEnd(end, true) && !strayFrom(end)))
                faults.push_back(where + " nearer what \"" + o->text + "\" labels than its own");
            if (f.DistanceTo(nearestOf(*t, c)) > 1.05 * t->height && !leaderEnd(end, false))
                faults.push_back(where + " set apart from what it labels without a leader");
        }
    }
    return faults;
}

// A label set apart from its marker line is tied to it by a leader: a line from the line's point
// ending by the text, or one ending at a bend from which a level shelf runs on under the text.
TEST(LabelChecks, ALabelApartNeedsALeaderStraightOrWithOneBend)
{
    struct Case {
        const char* what;
        std::vector<std::array<double, 4>> lines;
        bool fault;
    };
    const Case cases[] = {
        {"no leader", {}, true},
        {"straight to the text", {{5, 6, 11.8, 12}}, false},
        {"a bend, then a shelf under the text", {{5, 4, 8, 11.75}, {8, 11.75, 19.5, 11.75}}, false},
        {"a bend, the shelf running away from the text", {{5, 4, 8, 11.75}, {8, 11.75, 2, 11.75}}, true},
        {"a bend, the shelf over the text", {{5, 4, 8, 13.75}, {8, 13.75, 19.5, 13.75}}, true},
        {"a bend and no shelf", {{5, 4, 8, 11.75}}, true},
    };
    for (const Case& c : cases) {
        DxfRecording recording;
        auto d = dxf::NewDrawing();
        d->SetExtent(0, 0);
        d->SetExtent(40, 20);
        d->DrawLine(5, 10, 5, 4); // the marker line
        d->DrawText(12, 12, "－１２．５", 1.5);
        d->AnchorLastText({5, 10}, {5, 4});
        for (const auto& l : c.lines)
            d->DrawLine(l[0], l[1], l[2], l[3]);
        d->SaveDxf("Label.dxf");
        const std::vector<std::string> faults = LabelsOffTheirObjects(recording, "case");
        EXPECT_EQ(!faults.empty(), c.fault) << c.what << (faults.empty() ? "" : ": " + faults.front());
    }
}

// Texts that were moved at saving: every figure places its own labels, so that saving finds
// nothing to move in it, but those below. Each text as drawn is compared with the text as saved.
// In the result diagrams a text may move only where it met a line or another text as drawn: a
// diagram already clear keeps every label where it was drawn.
static std::vector<std::string> ClearTextsMoved(const DxfRecording& recording, const char* name)
{
    std::vector<std::string> faults;
    for (const auto& log : recording.Drawings()) {
        const std::string file = log->savedAs.filename().string();
        // Figures whose texts the saving still sets: the water-pressure cross-sections (a haunch's
        // dimension under the water line). In the strata figure the soil layers' captions are its
        // own; the embankment's names are shared with other figures.
        const bool strata = file.rfind("Teitai", 0) == 0;
        const bool placesOwn = file.rfind("TotalDisp-", 0) != 0 && file.rfind("suijyu", 0) != 0;
        auto ownLabel = [&](const std::string& t) {
            return !strata || t.rfind("砂質土（", 0) == 0 || t.rfind("粘性土（", 0) == 0 ||
                   t.rfind("床付け面（", 0) == 0;
        };
        if (!log->saved || (file.rfind("TotalDisp-", 0) != 0 && !placesOwn))
            continue;
        // The texts as drawn, with their boxes, and as saved.
        struct Drawn {
            const DxfCall* call;
            figure::Box box;
        };
        std::vector<Drawn> was;
        for (const DxfCall& c : log->calls) {
            const double x = c.args.empty() ? 0 : c.args[0], y = c.args.size() < 2 ? 0 : c.args[1];
            if (c.op == "DrawText") {
                was.push_back({&c, {x, y, x + DxfTextWidth(c.text, c.args[2]), y + c.args[2]}});
            } else if (c.op == "DrawUprightText") {
                const double half = DxfTextWidth(c.text, c.args[2]) / 2;
                was.push_back({&c, {x - c.args[2], y - half, x, y + half}});
            }
        }
        std::vector<const DxfEntity*> now;
        for (const DxfEntity& e : log->entities)
            if (e.kind == DxfEntity::Kind::Text)
                now.push_back(&e);
        if (placesOwn) {
            // Each text as drawn beside the next text saved that reads the same (dimensions' texts
            // are saved without a call of their own).
            std::size_t k = 0;
            for (const Drawn& w : was) {
                while (k < now.size() && now[k]->text != w.call->text)
                    ++k;
                if (k == now.size()) {
                    faults.push_back(std::string(name) + " " + file + ": \"" + w.call->text + "\" not saved");
                    break;
                }
                const DxfEntity& e = *now[k++];
                // A text raised to the least height about its middle (the figure printing smaller
                // than drawn) has not moved.
                const double was = w.call->args[2], grown = e.height;
                const double dx = w.call->args[0] + DxfTextWidth(w.call->text, was) / 2 -
                                  (e.points[0].x + DxfTextWidth(e.text, grown) / 2),
                             dy = w.call->args[1] + was / 2 - (e.points[0].y + grown / 2);
                if (w.call->op == "DrawText" && ownLabel(w.call->text) &&
                    (std::hypot(dx, dy) > 1e-6 * std::max(1.0, was) || grown < was))
                    faults.push_back(std::string(name) + " " + file + ": \"" + w.call->text + "\" moved at saving");
            }
            continue;
        }
        if (was.size() != now.size()) {
            faults.push_back(std::string(name) + " " + file + ": texts drawn and saved differ in number");
            continue;
        }
        for (std::size_t i = 0; i < was.size(); ++i) {
            const DxfCall& c = *was[i].call;
            const DxfEntity& e = *now[i];
            if (c.op != "DrawText" || c.args[2] != e.height || QString::fromStdString(c.text).trimmed().isEmpty() ||
                (c.args[0] == e.points[0].x && c.args[1] == e.points[0].y))
                continue;
            // What only touches its box leaves it clear.
            const figure::Box& at = was[i].box;
            const figure::Box box{at.left + 1e-6, at.bottom + 1e-6, at.right - 1e-6, at.top - 1e-6};
            bool clear = true;
            for (const DxfEntity& l : log->entities)
                if (l.kind == DxfEntity::Kind::Line || l.kind == DxfEntity::Kind::Polyline)
                    for (std::size_t k = 0; k + 1 < l.points.size() && clear; ++k)
                        clear = !figure::SegmentMeets(l.points[k], l.points[k + 1], box);
                else if ((l.kind == DxfEntity::Kind::Circle || l.kind == DxfEntity::Kind::Arc) && clear) {
                    // A circle (an arc taken whole) runs into the box where the box reaches both
                    // inside and outside it.
                    const DxfPoint m = l.points[0];
                    const double near = std::hypot(std::max({box.left - m.x, 0.0, m.x - box.right}),
                                                   std::max({box.bottom - m.y, 0.0, m.y - box.top}));
                    const double far = std::hypot(std::max(m.x - box.left, box.right - m.x),
                                                  std::max(m.y - box.bottom, box.top - m.y));
                    clear = !(near < l.radius && far > l.radius);
                }
            for (std::size_t j = 0; j < was.size() && clear; ++j) {
                const figure::Box& o = was[j].box;
                clear = j == i || QString::fromStdString(was[j].call->text).trimmed().isEmpty() ||
                        !(o.left < box.right && o.right > box.left && o.bottom < box.top && o.top > box.bottom);
            }
            if (clear)
                faults.push_back(std::string(name) + " " + file + ": \"" + c.text + "\" moved from a clear place");
        }
    }
    return faults;
}

// Texts of the figures that place their own labels (the side and plan views, the strip loads)
// that the shared pass moved at saving: there it only checks. The figure's calls replayed on a
// plain drawing give its texts as drawn, compared with its texts as saved.
static std::vector<std::string> OwnLabelsMovedAtSaving(const DxfRecording& recording, const char* name)
{
    std::vector<std::string> faults;
    for (const auto& log : recording.Drawings()) {
        const std::string file = log->savedAs.filename().string();
        if (!log->saved || (file.rfind("Sokumenzu", 0) != 0 && file.rfind("Heimenzu", 0) != 0 &&
                            file.rfind("SokujiLoad", 0) != 0))
            continue;
        DxfDrawing d;
        for (const DxfCall& c : log->calls) {
            const auto& a = c.args;
            auto at = [&](std::size_t i) { return i < a.size() ? a[i] : 0.0; };
            if (c.op == "DrawLine")
                d.DrawLine(at(0), at(1), at(2), at(3));
            else if (c.op == "DrawText")
                d.DrawText(at(0), at(1), c.text, at(2));
            else if (c.op == "DrawUprightText")
                d.DrawUprightText(at(0), at(1), c.text, at(2));
            else if (c.op == "DrawDimension")
                d.DrawDimension(at(0), at(1), at(2), at(3), at(4), c.text, static_cast<int>(at(5)));
            else if (c.op == "DimOffsetA")
                d.DimOffsetA(at(0));
            else if (c.op == "DimOffsetB")
                d.DimOffsetB(at(0));
            else if (c.op == "DimSizeA")
                d.DimSizeA(at(0));
            else if (c.op == "DimSizeB")
                d.DimSizeB(at(0));
            else if (c.op == "TextHeight")
                d.TextHeight(at(0));
        }
        std::vector<const DxfEntity*> drawn, saved;
        for (const DxfEntity& e : d.Entities())
            if (e.kind == DxfEntity::Kind::Text)
                drawn.push_back(&e);
        for (const DxfEntity& e : log->entities)
            if (e.kind == DxfEntity::Kind::Text)
                saved.push_back(&e);
        if (drawn.size() != saved.size()) {
            faults.push_back(std::string(name) + " " + file + ": texts drawn and saved differ in number");
            continue;
        }
        const bool view = file.rfind("SokujiLoad", 0) != 0;
        for (std::size_t i = 0; i < drawn.size(); ++i)
            if (!(view && (saved[i]->text == "0" || saved[i]->text == "(0)")) && // a dimension of nothing
                (std::hypot(drawn[i]->points[0].x - saved[i]->points[0].x, drawn[i]->points[0].y - saved[i]->points[0].y) >
                     1e-9 ||
                 std::fabs(drawn[i]->height - saved[i]->height) > 1e-9))
                faults.push_back(std::string(name) + " " + file + ": \"" + saved[i]->text + "\" moved at saving");
    }
    return faults;
}

// The strata figure's soil column: one line per layer (from the column's left edge), each layer's
// caption inside its own band (between the line above, or the ground line, and its own) and the
// captions in depth order.
static std::vector<std::string> StrataFaults(const DxfRecording& recording, const char* name)
{
    std::vector<std::string> faults;
    std::map<std::string, int> printed; // each caption over the figure's parts
    for (const auto& log : recording.Drawings()) {
        const std::string file = log->savedAs.filename().string();
        if (!log->saved || file.rfind("Teitai", 0) != 0)
            continue;
        const std::string where = std::string(name) + " " + file + ": ";
        // Captions with the depth they give (full-width digits), ground line and layer lines.
        std::vector<std::pair<double, const DxfEntity*>> captions;
        std::vector<double> lines;
        double ground = std::numeric_limits<double>::quiet_NaN();
        for (const DxfEntity& e : log->entities) {
            if (e.kind == DxfEntity::Kind::Text) {
                const QString t = QString::fromStdString(e.text);
                if (!(t.startsWith("砂質土（Ｌ＝") || t.startsWith("粘性土（Ｌ＝") || t.startsWith("床付け面（Ｌ＝")))
                    continue;
                QString digits = t.mid(t.indexOf("Ｌ＝") + 2);
                digits = digits.left(digits.indexOf(QRegularExpression("[　）]"))).normalized(QString::NormalizationForm_KC);
                captions.push_back({digits.toDouble(), &e});
                ++printed[e.text];
            } else if (e.kind == DxfEntity::Kind::Line && e.points[0].y == e.points[1].y) {
                const double x1 = std::min(e.points[0].x, e.points[1].x), x2 = std::max(e.points[0].x, e.points[1].x);
                if (std::fabs(x1 - 10) < 1e-9 && e.color == 1)
                    lines.push_back(e.points[0].y);
                if (x2 > 169.99 && std::isnan(ground))
                    ground = e.points[0].y;
            }
        }
        std::stable_sort(captions.begin(), captions.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::sort(lines.begin(), lines.end(), std::greater<>());
        if (lines.size() != captions.size()) {
            faults.push_back(where + std::to_string(lines.size()) + " layer lines for " + std::to_string(captions.size()) +
                             " layers");
            continue;
        }
        for (std::size_t k = 0; k < captions.size(); ++k) {
            const DxfEntity& e = *captions[k].second;
            const double bottom = e.points[0].y, top = bottom + e.height, above = k == 0 ? ground : lines[k - 1];
            if (k > 0 && !(bottom < captions[k - 1].second->points[0].y))
                faults.push_back(where + "\"" + e.text + "\" out of depth order");
            if (bottom < lines[k] - 1e-6 || top > above + 1e-6)
                faults.push_back(where + "\"" + e.text + "\" outside its layer");
        }
    }
    for (const auto& [caption, count] : printed)
        if (count > 1)
            faults.push_back(std::string(name) + " strata figure: \"" + caption + "\" printed in " +
                             std::to_string(count) + " parts");
    return faults;
}

// The strata figure's leaders: from each depth of a soil column drawn deeper than the section to
// its caption (slanting lines ending where the caption's row starts), and from a band to its name
// set beside it (a line from the band's outline to the name's box). A leader crosses no other
// leader and no line but where it ends (a soil leader no line at all: the water mark, an axis; a
// name's leader none but the embankment's outlines: not the ground, the culvert, the length
// dimension), nor runs into a text.
static std::vector<std::string> LeaderFaults(const DxfRecording& recording, const char* name)
{
    std::vector<std::string> faults;
    for (const auto& log : recording.Drawings()) {
        const std::string file = log->savedAs.filename().string();
        if (!log->saved || file.rfind("Teitai", 0) != 0)
            continue;
        const std::vector<DxfEntity>& all = log->entities;
        auto boxOf = [](const DxfEntity& e) {
            return figure::Box{e.points[0].x, e.points[0].y, e.points[0].x + DxfTextWidth(e.text, e.height),
                               e.points[0].y + e.height};
        };
        auto near = [](DxfPoint p, DxfPoint q) { return std::hypot(p.x - q.x, p.y - q.y) < 1e-6; };
        auto toBox = [](const figure::Box& b, DxfPoint p) {
            return std::hypot(p.x - std::clamp(p.x, b.left, b.right), p.y - std::clamp(p.y, b.bottom, b.top));
        };
        auto toOutline = [](const std::vector<DxfPoint>& o, DxfPoint p) {
            double best = std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i < o.size(); ++i) {
                const DxfPoint a = o[i], b = o[(i + 1) % o.size()];
                const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
                const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
                best = std::min(best, std::hypot(p.x - a.x - dx * t, p.y - a.y - dy * t));
            }
            return best;
        };
        // How far a name's box lies from its band (0 with its middle inside the band).
        auto apart = [&](const DxfEntity& t) {
            const figure::Box b = boxOf(t);
            const DxfPoint m{(b.left + b.right) / 2, (b.bottom + b.top) / 2};
            bool in = false;
            for (std::size_t i = 0, j = t.area.size() - 1; i < t.area.size(); j = i++)
                if ((t.area[i].y > m.y) != (t.area[j].y > m.y) &&
                    m.x < t.area[j].x + (t.area[i].x - t.area[j].x) * (m.y - t.area[j].y) / (t.area[i].y - t.area[j].y))
                    in = !in;
            if (in)
                return 0.0;
            // From box to outline: a corner of either to the other, or 0 where they cross.
            double best = std::numeric_limits<double>::infinity();
            for (const DxfPoint c : {DxfPoint{b.left, b.bottom}, DxfPoint{b.right, b.bottom}, DxfPoint{b.left, b.top},
                                     DxfPoint{b.right, b.top}})
                best = std::min(best, toOutline(t.area, c));
            for (std::size_t i = 0; i < t.area.size(); ++i)
                best = figure::SegmentMeets(t.area[i], t.area[(i + 1) % t.area.size()], b) ? 0.0
                                                                                          : std::min(best, toBox(b, t.area[i]));
            return best;
        };
        auto isCaption = [](const DxfEntity& t) {
            const QString text = QString::fromStdString(t.text);
            return text.startsWith("砂質土（") || text.startsWith("粘性土（") || text.startsWith("床付け面（");
        };
        struct Leader {
            const DxfEntity* line;
            const DxfEntity* to;
            DxfPoint from;
            bool name; // to a layer's name beside its band
        };
        // A line of a band's outline (the middle of it on one), which no leader is.
        auto onOutline = [&](const DxfEntity& line) {
            const DxfPoint m{(line.points[0].x + line.points[1].x) / 2, (line.points[0].y + line.points[1].y) / 2};
            return std::any_of(all.begin(), all.end(), [&](const DxfEntity& t) {
                return t.kind == DxfEntity::Kind::Text && t.area.size() >= 3 && toOutline(t.area, m) < 1e-6;
            });
        };
        std::vector<Leader> leaders;
        for (const DxfEntity& line : all) {
            if (line.kind != DxfEntity::Kind::Line)
                continue;
            const auto joins = [&](const DxfEntity& t) -> std::optional<Leader> {
                for (std::size_t k = 0; k < 2; ++k) {
                    const DxfPoint p = line.points[k], q = line.points[1 - k];
                    if (isCaption(t) && line.points[0].y != line.points[1].y && near(q, t.area[0]))
                        return Leader{&line, &t, p, false};
                    if (!isCaption(t) && line.color == t.color && !onOutline(line) && apart(t) > t.height &&
                        toOutline(t.area, p) <= 0.3 * t.height && toBox(boxOf(t), q) <= 0.5 * t.height)
                        return Leader{&line, &t, p, true};
                }
                return std::nullopt;
            };
            for (const DxfEntity& t : all)
                if (t.kind == DxfEntity::Kind::Text && t.rotation == 0 && t.area.size() >= 3)
                    if (const std::optional<Leader> l = joins(t)) {
                        leaders.push_back(*l);
                        break;
                    }
        }
        auto isLeader = [&](const DxfEntity& e) {
            return std::any_of(leaders.begin(), leaders.end(), [&](const Leader& l) { return l.line == &e; });
        };
        // The culvert (its broken lines) and the rows of texts (three or more on one baseline at one
        // height: the axis numbers), each from end to end.
        std::optional<figure::Box> culvert;
        std::vector<std::pair<figure::Box, int>> rows;
        for (const DxfEntity& e : all) {
            if (e.kind == DxfEntity::Kind::Line && e.color == 1 && e.lineType == 16) {
                const figure::Box b{std::min(e.points[0].x, e.points[1].x), std::min(e.points[0].y, e.points[1].y),
                                    std::max(e.points[0].x, e.points[1].x), std::max(e.points[0].y, e.points[1].y)};
                culvert = culvert ? figure::Box{std::min(culvert->left, b.left), std::min(culvert->bottom, b.bottom),
                                                std::max(culvert->right, b.right), std::max(culvert->top, b.top)}
                                  : b;
            } else if (e.kind == DxfEntity::Kind::Text && e.rotation == 0 && !e.text.empty()) {
                const figure::Box b = boxOf(e);
                const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) {
                    return std::fabs(r.first.bottom - b.bottom) < 1e-6 && std::fabs(r.first.top - b.top) < 1e-6;
                });
                if (row == rows.end()) {
                    rows.push_back({b, 1});
                } else {
                    row->first = {std::min(row->first.left, b.left), b.bottom, std::max(row->first.right, b.right), b.top};
                    ++row->second;
                }
            }
        }
        auto inCulvert = [&](DxfPoint p) {
            return culvert && p.x > culvert->left && p.x < culvert->right && p.y > culvert->bottom && p.y < culvert->top;
        };
        for (const Leader& leader : leaders) {
            const DxfPoint a = leader.line->points[0], b = leader.line->points[1], from = leader.from,
                           end = near(a, from) ? b : a;
            const std::string what = std::string(name) + " " + file + ": the leader to \"" + leader.to->text + "\" ";
            for (const auto& [row, count] : rows)
                if (leader.name && count >= 3 && figure::SegmentMeets(a, b, row))
                    faults.push_back(what + "runs through a row of texts at " + std::to_string(row.bottom));
            for (const DxfEntity& o : all) {
                if (&o == leader.line)
                    continue;
                if (o.kind == DxfEntity::Kind::Text && &o != leader.to && !o.text.empty() && o.rotation == 0) {
                    const figure::Box t = boxOf(o);
                    const figure::Box inner{t.left + 1e-6, t.bottom + 1e-6, t.right - 1e-6, t.top - 1e-6};
                    if (figure::SegmentMeets(a, b, inner)) {
                        faults.push_back(what + "runs into \"" + o.text + "\"");
                        break;
                    }
                } else if (o.kind == DxfEntity::Kind::Line) {
                    if (leader.name && o.color == 3 && !isLeader(o))
                        continue; // an outline of the embankment
                    if (leader.name && o.color == 1 && o.lineType == 16 && inCulvert(from))
                        continue; // the culvert around a band it hides
                    const DxfPoint c = o.points[0], e = o.points[1];
                    const double den = (b.x - a.x) * (e.y - c.y) - (b.y - a.y) * (e.x - c.x);
                    if (std::fabs(den) < 1e-12)
                        continue;
                    const double t = ((c.x - a.x) * (e.y - c.y) - (c.y - a.y) * (e.x - c.x)) / den;
                    const double u = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / den;
                    const DxfPoint x{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
                    if (t > -1e-9 && t < 1 + 1e-9 && u > -1e-9 && u < 1 + 1e-9 && !near(x, from) && !near(x, end)) {
                        faults.push_back(what + "crosses the line (" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                                         ")-(" + std::to_string(e.x) + ", " + std::to_string(e.y) + ")");
                        break;
                    }
                }
            }
        }
    }
    return faults;
}

// The embankment's layer names in the strata figure: none with another text on its row (their
// boxes level with each other) nearer than one and a half of its heights, blanks not counted, which
// would read as one name with it (two names side by side above a crest, a name beside the
// culvert's length).
static std::vector<std::string> NamesReadTogether(const DxfRecording& recording, const char* name)
{
    std::vector<std::string> faults;
    const std::string blank = "　";
    // The box of a level text's ink: its leading full-width blanks left out.
    auto inkOf = [&](const DxfEntity& e) {
        double left = e.points[0].x;
        for (std::size_t at = 0; e.text.compare(at, blank.size(), blank) == 0; at += blank.size())
            left += e.height;
        return figure::Box{left, e.points[0].y, e.points[0].x + DxfTextWidth(e.text, e.height), e.points[0].y + e.height};
    };
    for (const auto& log : recording.Drawings()) {
        const std::string file = log->savedAs.filename().string();
        if (!log->saved || file.rfind("Teitai", 0) != 0)
            continue;
        for (const DxfEntity& n : log->entities) {
            const QString text = QString::fromStdString(n.text);
            if (n.kind != DxfEntity::Kind::Text || n.rotation != 0 || n.area.size() < 3 || text.startsWith("砂質土（") ||
                text.startsWith("粘性土（") || text.startsWith("床付け面（"))
                continue;
            const figure::Box a = inkOf(n);
            for (const DxfEntity& o : log->entities) {
                if (&o == &n || o.kind != DxfEntity::Kind::Text || o.rotation != 0 ||
                    QString::fromStdString(o.text).trimmed().isEmpty())
                    continue;
                const figure::Box b = inkOf(o);
                const double apart = std::max(a.left - b.right, b.left - a.right);
                if (a.bottom < b.top && b.bottom < a.top && apart < 1.5 * n.height)
                    faults.push_back(std::string(name) + " " + file + ": \"" + n.text + "\" reads with \"" + o.text + "\"");
            }
        }
    }
    return faults;
}

// Band names of the strata figures that stand nearer a dimension's text or line than a dimension's
// text keeps to its neighbours (a quarter of the height): a name so close reads as one with the value.
static std::vector<std::string> NamesOnDimensions(const DxfRecording& recording, const char* name)
{
    std::vector<std::string> faults;
    const std::string blank = "　";
    auto boxOf = [&](const DxfEntity& e) {
        const double w = DxfTextWidth(e.text, e.height), x = e.points[0].x, y = e.points[0].y;
        if (std::abs(e.rotation - 90) < 1)
            return figure::Box{x - e.height, y, x, y + w};
        double left = x;
        for (std::size_t at = 0; e.text.compare(at, blank.size(), blank) == 0; at += blank.size())
            left += e.height;
        return figure::Box{left, y, x + w, y + e.height};
    };
    auto apart = [](const figure::Box& a, const figure::Box& b) {
        return std::hypot(std::max({a.left - b.right, b.left - a.right, 0.0}), std::max({a.bottom - b.top, b.bottom - a.top, 0.0}));
    };
    // The nearest a segment comes to a box, sampled finely enough for a clearance of a tenth of a text.
    auto segmentApart = [&](DxfPoint p, DxfPoint q, const figure::Box& b) {
        double least = std::numeric_limits<double>::max();
        for (int k = 0; k <= 400; ++k) {
            const double t = k / 400.0;
            const figure::Box at{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
            least = std::min(least, apart(at, b));
        }
        return least;
    };
    for (const auto& log : recording.Drawings()) {
        const std::string file = log->savedAs.filename().string();
        if (!log->saved || file.rfind("Teitai", 0) != 0)
            continue;
        for (const DxfEntity& n : log->entities) {
            if (n.kind != DxfEntity::Kind::Text || n.rotation != 0 || n.area.size() < 3)
                continue;
            const figure::Box a = boxOf(n);
            const double least = 0.25 * n.height;
            for (const DxfEntity& o : log->entities) {
                const bool dimension = o.kind == DxfEntity::Kind::Text && o.tied &&
                                       (o.anchor.x != o.anchorEnd.x || o.anchor.y != o.anchorEnd.y);
                if (&o == &n || !dimension)
                    continue;
                if (apart(a, boxOf(o)) < least || segmentApart(o.anchor, o.anchorEnd, a) < least)
                    faults.push_back(std::string(name) + " " + file + ": \"" + n.text + "\" on the dimension \"" + o.text + "\"");
            }
        }
    }
    return faults;
}

// The parts of a split strata figure drawn at one scale: each part's length dimension (its longest
// level one) gives the millimetres a drawing unit stands for, the same in every part.
static std::vector<std::string> StrataScalesDiffer(const DxfRecording& recording, const char* name)
{
    std::map<std::string, double> mmPerUnit; // of each part saved
    for (const auto& log : recording.Drawings()) {
        const std::string file = log->savedAs.filename().string();
        if (!log->saved || file.rfind("Teitai", 0) != 0)
            continue;
        double longest = 0;
        for (const DxfEntity& e : log->entities) {
            bool number = false;
            QString t = PieceOf(QString::fromStdString(e.text).trimmed());
            t.remove(QStringLiteral("～"));
            const double value = t.toDouble(&number);
            const double length = std::fabs(e.anchorEnd.x - e.anchor.x);
            if (e.kind == DxfEntity::Kind::Text && e.tied && number && e.anchor.y == e.anchorEnd.y && length > longest) {
                longest = length;
                mmPerUnit[file] = value / length;
            }
        }
    }
    std::vector<std::string> faults;
    for (const auto& [file, k] : mmPerUnit)
        if (std::fabs(k - mmPerUnit.begin()->second) > 1e-6 * k)
            faults.push_back(std::string(name) + " " + file + ": drawn at 1 unit to " + std::to_string(k) + " mm, " +
                             mmPerUnit.begin()->first + " at 1 to " + std::to_string(mmPerUnit.begin()->second));
    return faults;
}

// Texts of two figures on one page (the parts of a split figure stacked on it) that lie within
// half a millimetre of each other on the page: each figure has its own room, nothing of one reads
// with the other.
static std::vector<std::string> FiguresTextsTogether(const LaidOut& laid, const char* name)
{
    std::vector<std::string> faults;
    if (!laid.layout)
        return {std::string(name) + ": document not read"};
    struct PageText {
        QRectF box;
        QString text;
    };
    for (int i = 0; i < laid.layout->PageCount(); ++i) {
        const render::Page& page = laid.layout->PageAt(i);
        std::vector<std::pair<QString, std::vector<PageText>>> figures;
        for (const render::FigurePlace& f : page.items.figures) {
            if (!f.figure || !f.figure->IsValid() || f.figure->Extents().isEmpty())
                continue;
            const QRectF ext = f.figure->Extents(), used = f.figure->FitInto(f.box, f.hAlign, f.vAlign);
            const double k = ext.width() > 0 ? used.width() / ext.width() : 0;
            std::vector<PageText> texts;
            for (const auto& s : f.figure->Shapes())
                if (s.kind == render::DxfFigure::Shape::Kind::Text && !s.text.trimmed().isEmpty()) {
                    const QRectF r = TextBox(s, 0.1).boundingRect();
                    texts.push_back({QRectF(QPointF(used.left() + (r.left() - ext.left()) * k,
                                                    used.top() + (ext.bottom() - r.bottom()) * k),
                                            QSizeF(r.width() * k, r.height() * k)),
                                     s.text});
                }
            figures.push_back({f.name, std::move(texts)});
        }
        for (std::size_t a = 0; a < figures.size(); ++a)
            for (std::size_t b = a + 1; b < figures.size(); ++b)
                for (const PageText& x : figures[a].second)
                    for (const PageText& y : figures[b].second)
                        if (Overlap(x.box.adjusted(-0.5, -0.5, 0.5, 0.5), y.box)) {
                            faults.push_back(std::string(name) + " page " + std::to_string(page.number) + ": \"" +
                                             x.text.toStdString() + "\" of " + figures[a].first.toStdString() +
                                             " with \"" + y.text.toStdString() + "\" of " +
                                             figures[b].first.toStdString());
                            break;
                        }
    }
    return faults;
}

// The side view's dimension texts against the lengths their lines draw: each part's own length
// dimension (its topmost) gives the millimetres a drawing unit stands for, and every other length
// (a "n@s=L" run: its L; a length marked as continuing, "～" before or after it: its number) is
// the length between its dimension line's ends, to the millimetre it is rounded to.
static std::vector<std::string> DimensionsNotAsDrawn(const DxfRecording& recording, const char* name)
{
    const std::map<std::string, const DxfLog*> saved = SavedDrawings(recording);
    std::vector<std::string> faults;
    for (const auto& [file, log] : saved) {
        if (file.rfind("Sokumenzu", 0) != 0)
            continue;
        struct Dim {
            double value, length, y;
            std::string text;
        };
        std::vector<Dim> dims;
        for (const DxfEntity& e : log->entities) {
            if (e.kind != DxfEntity::Kind::Text || !e.tied || e.rotation != 0 || e.anchor.y != e.anchorEnd.y)
                continue;
            QString t = PieceOf(QString::fromStdString(e.text).trimmed());
            t.remove(QStringLiteral("～"));
            if (const qsizetype eq = t.indexOf('='); eq >= 0 && t.contains('@'))
                t = t.mid(eq + 1);
            bool number = false;
            const double value = t.toDouble(&number);
            if (number && !t.contains('('))
                dims.push_back({value, std::fabs(e.anchorEnd.x - e.anchor.x), e.anchor.y, e.text});
        }
        const auto top = std::max_element(dims.begin(), dims.end(), [](const Dim& a, const Dim& b) { return a.y < b.y; });
        if (top == dims.end() || !(top->length > 0))
            continue;
        const double mmPerUnit = top->value / top->length;
        for (const Dim& d : dims)
            if (std::fabs(d.length * mmPerUnit - d.value) > 0.5 + 1e-6 * top->value && d.length > 0)
                faults.push_back(std::string(name) + " " + file + ": \"" + d.text + "\" over a line of " +
                                 std::to_string(static_cast<long>(std::lround(d.length * mmPerUnit))) + " mm");
    }
    return faults;
}

// The parts of a split figure against the scales they state ("S=1:250", or "横 S=1:250" and
// "縦 S=1:100"): every dimension's line of the side and plan views, as the viewer prints it on the
// page, is as long as its value at the scale stated for its direction (to the millimetre the value
// is rounded to); the strata figure's metres along the ground are as long as stated, every part of
// a split strata figure stating its scale.
static std::vector<std::string> ScalesNotAsStated(const DxfRecording& recording, const LaidOut& laid, const char* name)
{
    std::vector<std::string> faults;
    if (!laid.layout)
        return {std::string(name) + ": document not read"};
    const std::map<std::string, const DxfLog*> saved = SavedDrawings(recording);
    for (int i = 0; i < laid.layout->PageCount(); ++i)
        for (const render::FigurePlace& f : laid.layout->PageAt(i).items.figures) {
            const std::string file = fs::path(f.name.toStdString()).filename().string();
            const auto log = saved.find(file);
            const bool strata = file.rfind("Teitai", 0) == 0;
            if (!f.figure || !f.figure->IsValid() || log == saved.end() ||
                (file.rfind("Sokumenzu", 0) != 0 && file.rfind("Heimenzu", 0) != 0 && !strata))
                continue;
            double along = 0, across = 0; // the stated denominators
            for (const auto& s : f.figure->Shapes())
                if (const qsizetype at = s.text.indexOf(QStringLiteral("S=1:"));
                    s.kind == render::DxfFigure::Shape::Kind::Text && at >= 0)
                    (s.text.startsWith(QStringLiteral("縦")) ? across : along) = s.text.mid(at + 4).toDouble();
            if (!(along > 0)) {
                if (strata && (saved.contains("Teitai2.dxf") || file != "Teitai.dxf"))
                    faults.push_back(std::string(name) + " " + file + ": a part of the split strata figure states no scale");
                continue;
            }
            if (!(across > 0))
                across = along;
            for (const double stated : {along, across})
                if (const double usual = 1000 / figure::UsualScale(1000 / stated); std::fabs(usual - stated) > 1e-6 * stated)
                    faults.push_back(std::string(name) + " " + file + ": states 1:" + QString::number(stated).toStdString() +
                                     ", no usual scale");
            const QRectF ext = f.figure->Extents(), used = f.figure->FitInto(f.box, f.hAlign, f.vAlign);
            const double k = ext.width() > 0 ? used.width() / ext.width() : 0;
            if (strata) {
                // The metres of the axis along the ground: each row of three numbers or more, the
                // distance between the ticks of its first and last over the metres between them. A
                // number hangs from its tick half its characters at a full width each to its left
                // (a digit is half that wide, so its middle is no tick); its tick is the upright
                // line a millimetre long there.
                std::vector<double> ticks;
                for (const auto& s : f.figure->Shapes())
                    if (const QRectF r = s.path.boundingRect();
                        s.kind == render::DxfFigure::Shape::Kind::Path && r.width() < 1e-6 && std::fabs(r.height() - 1) < 1e-3)
                        ticks.push_back(r.left());
                std::map<long, std::vector<std::pair<double, double>>> rows; // by height: metres, tick
                for (const auto& s : f.figure->Shapes()) {
                    bool number = false;
                    const QString t = s.text.trimmed();
                    const int metres = t.toInt(&number);
                    if (s.kind != render::DxfFigure::Shape::Kind::Text || !number || s.angle != 0)
                        continue;
                    const double hung = s.at.x() + static_cast<double>(t.size()) * s.height / 2;
                    const auto tick = std::find_if(ticks.begin(), ticks.end(), [&](double x) { return std::fabs(x - hung) < 0.01; });
                    if (tick != ticks.end())
                        rows[std::lround(TextBox(s, 0).boundingRect().center().y() * 100)].push_back({metres, *tick});
                }
                for (auto& [y, row] : rows) {
                    std::sort(row.begin(), row.end());
                    if (row.size() < 3 || row.back().first == row.front().first)
                        continue;
                    const double mmPerMetre = k * (row.back().second - row.front().second) / (row.back().first - row.front().first);
                    if (std::fabs(mmPerMetre * along / 1000 - 1) > 1e-6)
                        faults.push_back(std::string(name) + " " + file + ": a metre of the axis prints " +
                                         QString::number(mmPerMetre).toStdString() + " mm at the stated 1:" +
                                         QString::number(along).toStdString());
                }
                continue;
            }
            auto valueOf = [](const DxfEntity& e, bool* number) {
                QString t = PieceOf(QString::fromStdString(e.text).trimmed());
                t.remove(QStringLiteral("～"));
                t.remove('(');
                t.remove(')');
                if (const qsizetype eq = t.indexOf('='); eq >= 0 && t.contains('@'))
                    t = t.mid(eq + 1);
                return t.toDouble(number);
            };
            for (const DxfEntity& e : log->second->entities) {
                if (e.kind != DxfEntity::Kind::Text || !e.tied)
                    continue;
                bool number = false;
                const double value = valueOf(e, &number);
                const bool upright = e.anchor.x == e.anchorEnd.x;
                const double drawn = k * (upright ? std::fabs(e.anchorEnd.y - e.anchor.y) : std::fabs(e.anchorEnd.x - e.anchor.x));
                const double denominator = upright ? across : along;
                if (number && drawn > 0 && std::fabs(drawn * denominator - value) > 0.5 + 1e-6 * value)
                    faults.push_back(std::string(name) + " " + file + ": \"" + e.text + "\" over a line of " +
                                     std::to_string(static_cast<long>(std::lround(drawn * denominator))) +
                                     " mm at the stated 1:" + QString::number(denominator).toStdString());
            }
        }
    return faults;
}

// Parts of one figure on one page whose drawings (their frames) lie within a millimetre of each
// other: the parts of a split figure stacked on a page each stand in their own room, no frame on
// another's edge.
static std::vector<std::string> FramesTogether(const LaidOut& laid, const char* name)
{
    std::vector<std::string> faults;
    if (!laid.layout)
        return {std::string(name) + ": document not read"};
    for (int i = 0; i < laid.layout->PageCount(); ++i) {
        const render::Page& page = laid.layout->PageAt(i);
        struct Part {
            QRectF ink;
            QString name, figure; // the file's name; the figure's, without the part's number
        };
        std::vector<Part> inks;
        for (const render::FigurePlace& f : page.items.figures)
            if (f.figure && f.figure->IsValid() && !f.figure->Extents().isEmpty()) {
                QString figure = QString::fromStdString(fs::path(f.name.toStdString()).stem().string());
                while (!figure.isEmpty() && figure.back().isDigit())
                    figure.chop(1);
                inks.push_back({InkOnPage(f), f.name, figure});
            }
        for (std::size_t a = 0; a < inks.size(); ++a)
            for (std::size_t b = a + 1; b < inks.size(); ++b)
                if (inks[a].figure == inks[b].figure && Overlap(inks[a].ink.adjusted(-1, -1, 1, 1), inks[b].ink))
                    faults.push_back(std::string(name) + " page " + std::to_string(page.number) + ": " +
                                     inks[a].name.toStdString() + " against " + inks[b].name.toStdString());
    }
    return faults;
}

// The side view's dimension texts against their own ends: a text reaching past an end of its
// dimension is crossed there by the end's line (its extension line, the pile) unless that line
// keeps to the other side of the dimension line (a pile ending at the line over a text under it);
// drawn through the text or broken around it, it reads as crossing it.
static std::vector<std::string> DimensionTextsAcrossTheirEnds(const DxfRecording& recording, const char* name)
{
    const std::map<std::string, const DxfLog*> saved = SavedDrawings(recording);
    std::vector<std::string> faults;
    for (const auto& [file, log] : saved) {
        if (file.rfind("Sokumenzu", 0) != 0)
            continue;
        std::vector<std::array<double, 3>> upright; // x, bottom, top of each upright line
        for (const DxfEntity& e : log->entities)
            if (e.kind == DxfEntity::Kind::Line && e.points.size() == 2 && e.points[0].x == e.points[1].x)
                upright.push_back({e.points[0].x, std::min(e.points[0].y, e.points[1].y),
                                   std::max(e.points[0].y, e.points[1].y)});
        for (const DxfEntity& e : log->entities) {
            if (e.kind != DxfEntity::Kind::Text || !e.tied || e.rotation != 0 || e.anchor.y != e.anchorEnd.y ||
                e.anchor.x == e.anchorEnd.x || e.points.empty() || QString::fromStdString(e.text).trimmed().isEmpty())
                continue;
            // a tenth of the height in from each side: a text that only touches an end is clear of it
            const double h = e.height, inset = 0.1 * h, left = e.points[0].x + inset,
                         right = e.points[0].x + DxfTextWidth(e.text, h) - inset;
            const double bottom = e.points[0].y, top = bottom + h, line = e.anchor.y;
            auto crossedAt = [&](double end) {
                for (const auto& [x, lo, hi] : upright)
                    if (std::fabs(x - end) < 1e-6 && lo < top + h / 2 && hi > bottom - h / 2 &&
                        (bottom >= line - 1e-6 ? hi > line + 1e-6 : top <= line + 1e-6 ? lo < line - 1e-6 : true))
                        return true;
                return false;
            };
            for (const double end : {e.anchor.x, e.anchorEnd.x})
                if (left < end && end < right && crossedAt(end)) {
                    faults.push_back(std::string(name) + " " + file + ": \"" + e.text + "\" crossed at an end of its dimension");
                    break;
                }
        }
    }
    return faults;
}

// Every figure of the report folder: no text on another, no line through a text.
// A paint device that keeps the texts painted on it. A painter hands a text to its engine in
// pieces of one script each (kanji, kana, Latin): the pieces painted in a row under one transform
// (one text drawn at its place, as the viewer draws each) are put together again.
class TextCatcher : public QPaintDevice {
public:
    std::vector<QString> texts;
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 2100;
        case PdmHeight: return 2970;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmNumColors: return std::numeric_limits<int>::max();
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default: return 254; // the resolutions
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextCatcher& to) : QPaintEngine(QPaintEngine::AllFeatures), m_to(to) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        void drawRects(const QRectF*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTextItem(const QPointF&, const QTextItem& text) override
        {
            const QTransform at = painter()->combinedTransform();
            if (m_to.texts.empty() || at != m_last)
                m_to.texts.emplace_back();
            m_to.texts.back() += text.text();
            m_last = at;
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        TextCatcher& m_to;
        QTransform m_last;
    };
    mutable Engine m_engine{*this};
};

// Texts of the figures as saved that their pages do not paint: each figure placed on a page is
// painted by the page's own painting, alone, and every text of its drawing (as many times as the
// drawing holds it) must be among what it painted, unless the figure is marked as drawn in part or
// not at all, and the mark is painted. Figures placed in parts hold the texts of their own drawings.
static std::vector<std::string> FigureTextsNotPainted(const DxfRecording& recording, const LaidOut& laid, const char* name)
{
    const std::map<std::string, const DxfLog*> saved = SavedDrawings(recording);
    std::vector<std::string> faults;
    if (!laid.layout)
        return {std::string(name) + ": document not read"};
    int checked = 0;
    for (int i = 0; i < laid.layout->PageCount(); ++i) {
        const render::Page& page = laid.layout->PageAt(i);
        for (const render::FigurePlace& f : page.items.figures) {
            const auto log = saved.find(fs::path(f.name.toStdString()).filename().string());
            if (log == saved.end())
                continue;
            render::DisplayList alone;
            alone.figures.push_back(f);
            TextCatcher catcher;
            {
                QPainter p(&catcher);
                alone.Paint(p);
            }
            std::map<QString, int> painted;
            for (const QString& t : catcher.texts)
                ++painted[t];
            const QString mark = !f.figure ? QString() : f.figure->IsValid() ? f.figure->Notice() : f.figure->Error();
            if (!mark.isEmpty() && painted.count(mark))
                continue;
            ++checked;
            for (const DxfEntity& e : log->second->entities) {
                const QString text = QString::fromStdString(e.text);
                if (e.kind != DxfEntity::Kind::Text || text.trimmed().isEmpty())
                    continue;
                if (painted[text]-- <= 0)
                    faults.push_back(std::string(name) + " page " + std::to_string(page.number) + ": \"" + e.text +
                                     "\" of " + f.name.toStdString() + " not painted");
            }
        }
    }
    if (checked < 5)
        faults.push_back(std::string(name) + ": only " + std::to_string(checked) + " figures placed on pages");
    return faults;
}

static void ExpectFigureTextsClear(const Figures& read, const char* name)
{
    int figures = 0;
    std::vector<std::string> all;
    for (const auto& [file, figure] : read) {
        ++figures;
        for (std::string& f : FigureTextFaults(file, figure.get()))
            all.push_back(std::move(f));
        // The viewer draws the whole of our own figures: none is cut by its budgets or marked.
        if (!figure || !figure->IsValid() || !figure->Notice().isEmpty())
            all.push_back(file + " not drawn whole: " +
                          (figure ? (figure->IsValid() ? figure->Notice() : figure->Error()).toStdString() : "unread"));
    }
    std::sort(all.begin(), all.end());
    for (const std::string& f : all)
        ADD_FAILURE() << name << " " << f;
    EXPECT_GT(figures, 10);
}

TEST_P(WholeReport, FigureTextsStandClear)
{
    const Reference& r = GetParam();
    DxfRecording recording(true);
    const LaidOut laid = LayOut(Write(r));
    const Figures figures = ReadFigures(work.Path(), laid.layout ? &*laid.layout : nullptr);
    ExpectFigureTextsClear(figures, r.name);
    for (const std::string& f : TextsPrintedTooSmall(laid, r.name))
        ADD_FAILURE() << f;
    for (const std::string& f : LabelsOffTheirObjects(recording, r.name))
        ADD_FAILURE() << f;
    for (const std::string& f : SideViewValuesMissing(figures, r.name))
        ADD_FAILURE() << f;
    for (const std::string& f : OwnLabelsMovedAtSaving(recording, r.name))
        ADD_FAILURE() << f;
    for (const std::string& f : StrataFaults(recording, r.name))
        ADD_FAILURE() << f;
    for (const std::string& f : LeaderFaults(recording, r.name))
        ADD_FAILURE() << f;
    for (const std::string& f : NamesReadTogether(recording, r.name))
        ADD_FAILURE() << f;
    for (const std::string& f : StrataScalesDiffer(recording, r.name))
        ADD_FAILURE() << f;
    for (const std::string& f : FiguresTextsTogether(laid, r.name))
        ADD_FAILURE() << f;
    for (const std::string& f : DimensionsNotAsDrawn(recording, r.name))
        ADD_FAILURE() << f;
    for (const std::string& f : DimensionTextsAcrossTheirEnds(recording, r.name))
        ADD_FAILURE() << f;
    for (const std::string& f : FigureTextsNotPainted(recording, laid, r.name))
        ADD_FAILURE() << f;
}

// The longest culvert (20 spans of 40 blocks under a 168 m embankment, spans named 第1径間 …
// 第20径間): its pages are planned as the others (its result tables fill a page, the
// relative-settlement figure after them takes the second table along), and no two texts of any of
// its figures (dimension values, names, axis labels, legends, captions, turned or not) lie on each
// other, no line runs through one of them.
TEST_F(WholeReport, TwentySpansPagesAndFigureTexts)
{
    const Reference twenty{"twenty", [] {
        TwentySpans();
        for (int i = 0; i < g_KeijyoTate.spanCount; ++i)
            text::SetText(g_KeijyoTate.spanName[i], text::Cp932("第" + std::to_string(i + 1) + "径間"));
    }, 3, 1};
    const LaidOut laid = LayOut(Write(twenty));
    ExpectPagesAsPlanned(laid, "twenty");
    const Figures read = ReadFigures(work.Path(), laid.layout ? &*laid.layout : nullptr);
    ExpectFigureTextsClear(read, "twenty");
    int figures = 0;
    for (const auto& [name, figure] : read) {
        ASSERT_TRUE(figure && figure->IsValid()) << name;
        ++figures;
        // The strata figure's axis labels stay clear of the lines along them, their whole boxes:
        // the culvert drawn small under the axis, the layer lines.
        bool isNumber = false;
        if (name == "Teitai.dxf")
            for (const QPolygonF& line : testsupport::FigureLines(*figure))
                if (line.boundingRect().height() < 1e-6)
                    for (const auto& t : figure->Shapes())
                        if (t.kind == render::DxfFigure::Shape::Kind::Text && t.at.x() > 5 && // not the heights
                            (t.text.toDouble(&isNumber), isNumber)) {
                            EXPECT_FALSE(Crosses(line, TextBox(t, 0))) << name << ": \"" << t.text.toStdString() << "\" crossed";
                        }
    }
    EXPECT_GT(figures, 20);
}

// Values and names the side view leaves out: every block length, span length and span name of
// the axis printed in its figure (or in its parts), each as often as the axis holds it.
static std::vector<std::string> SideViewValuesMissing(const Figures& figures, const char* name)
{
    std::map<std::string, int> printed, wanted;
    for (const auto& [file, figure] : figures) {
        if (file.rfind("Sokumenzu", 0) != 0)
            continue;
        if (figure && figure->IsValid())
            for (const auto& s : figure->Shapes())
                if (s.kind == render::DxfFigure::Shape::Kind::Text)
                    ++printed[s.text.trimmed().toStdString()];
    }
    const KeijyoTateData& a = g_KeijyoTate;
    for (int i = 0; i < a.spanCount; ++i) {
        double span = 0;
        for (int j = 0; j < a.blockCount[i]; ++j) {
            ++wanted[dispDanmen::FormatMm(a.blockLength[i][j], 0)];
            span += a.blockLength[i][j];
        }
        ++wanted[dispDanmen::FormatMm(span, 0)];
        std::string spanName = text::ToUtf8Lossy(text::BufferText(a.spanName[i]));
        while (!spanName.empty() && spanName.back() == ' ')
            spanName.pop_back();
        if (!spanName.empty())
            ++wanted[spanName];
    }
    std::vector<std::string> faults;
    for (const auto& [text, count] : wanted)
        if (printed[text] < count)
            faults.push_back(std::string(name) + " side view: \"" + text + "\" printed " +
                             std::to_string(printed[text]) + " of " + std::to_string(count) + " times");
    return faults;
}

// The number a dimension's text stands for on its line: a piece marked as going on ("～") with the
// whole it is a piece of beside it ("89040～(132365)", "～43325(132365)") stands for the piece.
static QString PieceOf(QString text)
{
    if (text.contains(QStringLiteral("～")) && text.endsWith(')'))
        if (const qsizetype at = text.lastIndexOf('('); at > 0)
            text.truncate(at);
    return text;
}

// Values of the side view and the strata figure that are printed only in pieces: every pile
// spacing (from the culvert's left end or the pile before) and the culvert's length printed whole
// somewhere in the figure's parts (on its own, in a run "n@s=L" as s, or as the whole "(L)" beside
// a piece), and no piece of nothing ("0～", "～0").
static std::vector<std::string> ValuesOnlyInPieces(const Figures& figures, const char* name)
{
    struct Printed {
        std::set<std::string> whole;
        bool any = false;
    };
    std::map<std::string, Printed> byFigure; // "Sokumenzu", "Teitai"
    std::vector<std::string> faults;
    static const QRegularExpression run(QStringLiteral("^\\d+@(\\d+)=(\\d+)$"));
    static const QRegularExpression whole(QStringLiteral("\\((\\d+)\\)$"));
    for (const auto& [file, figure] : figures) {
        for (const char* stem : {"Sokumenzu", "Teitai"}) {
            if (file.rfind(stem, 0) != 0 || !figure || !figure->IsValid())
                continue;
            Printed& printed = byFigure[stem];
            printed.any = true;
            for (const auto& shape : figure->Shapes()) {
                if (shape.kind != render::DxfFigure::Shape::Kind::Text)
                    continue;
                const QString t = shape.text.trimmed();
                if (const auto m = run.match(t); m.hasMatch()) {
                    printed.whole.insert(m.captured(1).toStdString());
                    printed.whole.insert(m.captured(2).toStdString());
                } else if (!t.contains(QStringLiteral("～"))) {
                    printed.whole.insert(t.toStdString());
                } else {
                    if (const auto w = whole.match(t); w.hasMatch())
                        printed.whole.insert(w.captured(1).toStdString());
                    QString piece = PieceOf(t);
                    piece.remove(QStringLiteral("～"));
                    if (piece == QStringLiteral("0"))
                        faults.push_back(std::string(name) + " " + file + ": a piece of nothing \"" + t.toStdString() + "\"");
                }
            }
        }
    }
    const KeijyoTateData& a = g_KeijyoTate;
    std::vector<double> spanStart{0};
    for (int i = 0; i < a.spanCount; ++i) {
        double span = 0;
        for (int j = 0; j < a.blockCount[i]; ++j)
            span += a.blockLength[i][j];
        spanStart.push_back(spanStart.back() + span);
    }
    std::vector<std::pair<std::string, std::string>> wanted; // figure, value
    for (const char* stem : {"Sokumenzu", "Teitai"})
        wanted.push_back({stem, dispDanmen::FormatMm(spanStart.back(), 0)});
    std::vector<double> piles;
    for (int p = 0; p < g_Yaita.pileCount; ++p) {
        const int span = std::clamp(g_Yaita.normal.pileSpan[p], 1, std::max(a.spanCount, 1));
        piles.push_back(spanStart[static_cast<std::size_t>(span - 1)] + g_Yaita.normal.pilePos[p]);
    }
    std::sort(piles.begin(), piles.end());
    double from = 0;
    for (const double pile : piles) {
        if (const std::string t = dispDanmen::FormatMm(pile - from, 0); t != "0")
            wanted.push_back({"Sokumenzu", t});
        from = pile;
    }
    for (const auto& [stem, value] : wanted)
        if (const auto f = byFigure.find(stem); f != byFigure.end() && f->second.any && !f->second.whole.contains(value))
            faults.push_back(std::string(name) + " " + stem + ": " + value + " printed whole nowhere");
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    return faults;
}

// The culvert's length in the parts of a split side view or strata figure: the length dimension
// of each part (the side view's topmost, the strata figure's longest level one) gives the piece of
// the culvert the part shows, marked as going on ("～") at each end where the culvert goes on,
// or the whole culvert; a piece has no arrowhead at an end where it goes on (it would read as an
// end of the culvert there).
static std::vector<std::string> LengthPiecesAsWhole(const DxfRecording& recording, const char* name)
{
    const std::map<std::string, const DxfLog*> saved = SavedDrawings(recording);
    std::vector<std::string> faults;
    for (const char* stem : {"Sokumenzu", "Teitai"}) {
        if (!saved.contains(std::string(stem) + "2.dxf"))
            continue;
        for (const auto& [file, log] : saved) {
            if (file.rfind(stem, 0) != 0)
                continue;
            const bool side = file.rfind("Sokumenzu", 0) == 0;
            const DxfEntity* length = nullptr;
            for (const DxfEntity& e : log->entities) {
                if (e.kind != DxfEntity::Kind::Text || !e.tied || e.rotation != 0 || e.anchor.y != e.anchorEnd.y)
                    continue;
                QString t = PieceOf(QString::fromStdString(e.text).trimmed());
                t.remove(QStringLiteral("～"));
                bool number = false;
                t.toDouble(&number);
                if (number && (!length || (side ? e.anchor.y > length->anchor.y
                                                : std::fabs(e.anchorEnd.x - e.anchor.x) >
                                                      std::fabs(length->anchorEnd.x - length->anchor.x))))
                    length = &e;
            }
            if (!length)
                continue;
            const std::string t = length->text;
            const bool piece = t.find("～") != std::string::npos;
            const std::string at = std::string(name) + " " + file + ": the length \"" + t + "\"";
            if (!piece) {
                faults.push_back(at + " printed as a whole culvert's");
                continue;
            }
            const QString q = PieceOf(QString::fromStdString(t));
            std::vector<DxfPoint> open;
            if (q.startsWith(QStringLiteral("～")))
                open.push_back(length->anchor.x < length->anchorEnd.x ? length->anchor : length->anchorEnd);
            if (q.endsWith(QStringLiteral("～")))
                open.push_back(length->anchor.x < length->anchorEnd.x ? length->anchorEnd : length->anchor);
            for (const DxfPoint& end : open)
                for (const DxfEntity& e : log->entities) {
                    if (e.kind != DxfEntity::Kind::Line || e.points.size() < 2)
                        continue;
                    const DxfPoint a = e.points[0], b = e.points[1];
                    const bool slanting = std::fabs(a.x - b.x) > 1e-9 && std::fabs(a.y - b.y) > 1e-9;
                    auto at_ = [&](DxfPoint p) { return std::hypot(p.x - end.x, p.y - end.y) < 1e-6; };
                    if (slanting && (at_(a) || at_(b))) {
                        faults.push_back(at + " has an arrowhead where the culvert goes on");
                        break;
                    }
                }
        }
    }
    return faults;
}

// The side view's piles (its broken lines reaching down to the pile row) against the slab
// thicknesses' upright texts: a pile broken around one (the text standing where it runs, in the
// pile row under the culvert) is hidden there, and the text reads as one of the row's spacings.
static std::vector<std::string> TextsOnPiles(const DxfRecording& recording, const char* name)
{
    std::vector<std::string> faults;
    for (const auto& [file, log] : SavedDrawings(recording)) {
        if (file.rfind("Sokumenzu", 0) != 0)
            continue;
        std::map<long, std::vector<std::pair<double, double>>> piles; // by x (1e-6): pieces low to high
        for (const DxfEntity& e : log->entities)
            if (e.kind == DxfEntity::Kind::Line && e.lineType == 16 && e.color == 3 && e.points.size() == 2 &&
                std::fabs(e.points[0].x - e.points[1].x) < 1e-9)
                piles[std::lround(e.points[0].x * 1e6)].push_back(
                    std::minmax(e.points[0].y, e.points[1].y));
        for (auto& [key, pieces] : piles) {
            std::sort(pieces.begin(), pieces.end());
            const double x = static_cast<double>(key) / 1e6;
            for (std::size_t i = 1; i < pieces.size(); ++i) {
                const double gapLow = pieces[i - 1].second, gapHigh = pieces[i].first;
                if (!(gapHigh - gapLow > 1e-6))
                    continue;
                for (const DxfEntity& t : log->entities) {
                    if (t.kind != DxfEntity::Kind::Text || std::fabs(t.rotation - 90) > 1e-9)
                        continue;
                    const double w = DxfTextWidth(t.text, t.height);
                    const DxfPoint at = t.points[0];
                    if (x > at.x - t.height && x < at.x && at.y < gapHigh && at.y + w > gapLow)
                        faults.push_back(std::string(name) + " " + file + ": \"" + t.text + "\" stands on the pile at " +
                                         std::to_string(x));
                }
            }
        }
    }
    return faults;
}

// Parts of split figures set apart where they need not be: two neighbouring parts of the side view
// at one scale whose lengths together take no more of the sheet than its widest part takes (one
// part would hold them); a part at another scale along than a part beside it that does not say so
// beside its length (the row of its topmost dimension), only in its corner; a part of the strata
// figure on a page of its own where the page before, holding the part before it, had its room (its
// box and the gap between parts, with a millimetre to spare).
static std::vector<std::string> PartsApartNeedlessly(const DxfRecording& recording, const LaidOut& laid, const char* name)
{
    std::vector<std::string> faults;
    const std::map<std::string, const DxfLog*> saved = SavedDrawings(recording);
    struct Part {
        std::string file;
        double denominator = 0, metres = 0;
        bool saysBeside = false;
    };
    std::vector<Part> parts;
    for (int i = 1; saved.contains(i == 1 ? "Sokumenzu.dxf" : "Sokumenzu" + std::to_string(i) + ".dxf"); ++i) {
        Part p;
        p.file = i == 1 ? "Sokumenzu.dxf" : "Sokumenzu" + std::to_string(i) + ".dxf";
        const DxfLog& log = *saved.at(p.file);
        const DxfEntity* length = nullptr;
        for (const DxfEntity& e : log.entities) {
            if (e.kind != DxfEntity::Kind::Text)
                continue;
            const QString t = QString::fromStdString(e.text);
            if (const qsizetype at = t.indexOf(QStringLiteral("S=1:")); at >= 0 && !t.startsWith(QStringLiteral("縦")))
                p.denominator = t.mid(at + 4).toDouble();
            QString piece = PieceOf(t.trimmed());
            piece.remove(QStringLiteral("～"));
            bool number = false;
            piece.toDouble(&number);
            if (number && e.tied && e.rotation == 0 && e.anchor.y == e.anchorEnd.y &&
                (!length || e.anchor.y > length->anchor.y))
                length = &e;
        }
        if (!length || !(p.denominator > 0))
            return faults; // not split
        QString piece = PieceOf(QString::fromStdString(length->text).trimmed());
        piece.remove(QStringLiteral("～"));
        p.metres = piece.toDouble() / 1000;
        for (const DxfEntity& e : log.entities)
            if (e.kind == DxfEntity::Kind::Text && &e != length && e.text.find("S=1:") != std::string::npos &&
                std::fabs(e.points[0].y - length->points[0].y) < length->height / 2)
                p.saysBeside = true;
        parts.push_back(p);
    }
    double widest = 0;
    for (const Part& p : parts)
        widest = std::max(widest, p.metres / p.denominator);
    for (std::size_t i = 0; i + 1 < parts.size() && parts.size() > 2; ++i)
        if (parts[i].denominator == parts[i + 1].denominator &&
            (parts[i].metres + parts[i + 1].metres) / parts[i].denominator <= widest * (1 + 1e-9))
            faults.push_back(std::string(name) + " " + parts[i].file + " and " + parts[i + 1].file +
                             ": one scale, room for both in one part");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        bool other = false;
        for (const std::size_t j : {i - 1, i + 1})
            other = other || (j < parts.size() && parts[j].denominator != parts[i].denominator);
        if (other && !parts[i].saysBeside)
            faults.push_back(std::string(name) + " " + parts[i].file + ": at 1:" +
                             std::to_string(static_cast<long>(parts[i].denominator)) +
                             " beside parts at another scale, stated in its corner only");
    }
    if (!laid.layout || !saved.contains("Teitai2.dxf"))
        return faults;
    struct Where {
        int page;
        QRectF box;
    };
    std::map<int, Where> strata; // by part
    std::map<int, double> pageBottom; // the lowest thing placed on each page
    for (int i = 0; i < laid.layout->PageCount(); ++i) {
        const render::Page& page = laid.layout->PageAt(i);
        for (const auto& placed : page.placed)
            if (placed.kind != render::Placed::Kind::Blank)
                pageBottom[i] = std::max(pageBottom[i], placed.box.bottom());
        for (const render::FigurePlace& f : page.items.figures) {
            const std::string file = fs::path(f.name.toStdString()).filename().string();
            if (file.rfind("Teitai", 0) == 0)
                strata[file == "Teitai.dxf" ? 1 : std::stoi(file.substr(6))] = {i, f.box};
        }
    }
    for (const auto& [part, at] : strata)
        if (const auto before = strata.find(part - 1); before != strata.end() && before->second.page != at.page) {
            const render::PageGeometry& g = laid.layout->PageAt(before->second.page).geometry;
            if (pageBottom[before->second.page] + 3 + at.box.height() <= g.BodyBottom() - 1)
                faults.push_back(std::string(name) + " strata part " + std::to_string(part) +
                                 " on a page of its own with room for it on the page before");
        }
    return faults;
}

// Parts of a view split along the culvert (the side view, the plan, the strata) that take less than
// a quarter of their frame's width: a view takes as few parts as stay legible, not a frame a strip.
static std::vector<std::string> PartsMostlyEmpty(const LaidOut& laid, const char* name)
{
    if (!laid.layout)
        return {std::string(name) + ": document not read"};
    static const QRegularExpression partName(QStringLiteral("^(Sokumenzu|Heimenzu|Teitai)\\d*\\.dxf$"));
    std::map<QString, std::vector<std::pair<std::string, double>>> views; // each part's file and share
    for (int i = 0; i < laid.layout->PageCount(); ++i)
        for (const render::FigurePlace& f : laid.layout->PageAt(i).items.figures) {
            const QString file = QString::fromStdString(fs::path(f.name.toStdString()).filename().string());
            const auto m = partName.match(file);
            if (!m.hasMatch() || !f.figure || !f.figure->IsValid() || f.figure->Extents().isEmpty())
                continue;
            // along the culvert: across it a part is its view's height however split (an area finds long plans empty)
            views[m.captured(1)].push_back({file.toStdString(), InkOnPage(f, true).width() / f.box.width()});
        }
    std::vector<std::string> faults;
    for (const auto& [view, parts] : views)
        for (const auto& [file, share] : parts)
            if (parts.size() > 1 && share < 0.25)
                faults.push_back(std::string(name) + " " + file + ": uses " + std::to_string(std::lround(share * 100)) +
                                 " % of its frame's width");
    return faults;
}

namespace {

class GeneratedReport : public ReportWriter, public ::testing::WithParamInterface<matrix::Project> {};

// The projects of the matrix outside its sample, and one of a later round: twenty short spans under
// axial forces of one size, about forty extremes' labels over one band of the diagram.
std::vector<matrix::Project> RestOfMatrix()
{
    std::vector<matrix::Project> rest;
    const auto sample = matrix::Sample();
    auto taken = [&](const std::string& name) {
        auto named = [&](const matrix::Project& s) { return s.name == name; };
        return std::any_of(sample.begin(), sample.end(), named) || std::any_of(rest.begin(), rest.end(), named);
    };
    for (const matrix::Project& p : matrix::Projects())
        if (!taken(p.name))
            rest.push_back(p);
    for (const matrix::Project& p : matrix::Projects(3))
        if (p.name == "box1_h300_s20_j1_si_r2" && !taken(p.name))
            rest.push_back(p);
    // An old levee inside the widening around it: each layer's name in its own band.
    for (const matrix::Project& p : matrix::Projects(1))
        if (p.spans == 5) {
            matrix::Project widened = p;
            widened.widening = true;
            widened.name += "_widening";
            rest.push_back(widened);
            break;
        }
    // Twenty piles 1.07 m apart under the first spans of twenty, entered backwards: a row of short
    // pile spacings in the side view.
    for (const matrix::Project& p : matrix::Projects(1))
        if (p.culvertType == culvert::kBox2 && p.spans == 20) {
            matrix::Project piles = p;
            piles.piles = 20;
            piles.pilesOutOfOrder = true;
            piles.name += "_piles20";
            rest.push_back(piles);
            // The same row with spacings that all differ, which no "n@" dimension can gather.
            piles.pileSpacingsDiffer = true;
            piles.name += "_differ";
            rest.push_back(piles);
            break;
        }
    return rest;
}

// Long, short and crowded culverts of the side view: 20 cambered spans of 5 blocks on slabs that
// differ; 20 spans and 200 m of unequal spans and blocks; 20 spans of 0.6 m; 280 m in three spans.
std::vector<matrix::Project> SideViewProjects()
{
    std::vector<matrix::Project> all;
    matrix::Project crowded;
    crowded.name = "sideview_camber_s20x5";
    crowded.spans = 20;
    crowded.camber = true;
    crowded.slabsDiffer = true;
    crowded.longNames = true;
    crowded.axis.assign(20, {2.0, 1.5, 1.5, 1.5, 2.0});
    all.push_back(crowded);

    matrix::Project unequal;
    unequal.name = "sideview_unequal_s20_200m";
    unequal.culvertType = culvert::kBox2;
    unequal.unitSI = false;
    unequal.spans = 20;
    const double spans[] = {13.9, 12.23, 8.9, 11.5, 7.37, 10.0, 9.45, 12.8, 6.1, 10.65,
                            8.2,  11.93, 9.7, 7.85, 10.4, 12.1, 8.62, 9.0,  8.4, 0};
    double rest = 200;
    for (int i = 0; i < 20; ++i) {
        const double length = i < 19 ? spans[i] : std::round(rest * 100) / 100;
        rest -= length;
        const int blocks = 1 + (i * 3) % 5;
        std::vector<double> b;
        double left = length;
        for (int k = 0; k + 1 < blocks; ++k) {
            const double piece = std::round(length / blocks * (0.7 + 0.15 * k) * 100) / 100;
            b.push_back(piece);
            left -= piece;
        }
        b.push_back(std::round(left * 100) / 100);
        unequal.axis.push_back(b);
    }
    all.push_back(unequal);

    matrix::Project tiny;
    tiny.name = "sideview_short_s20_0p6m";
    tiny.culvertType = culvert::kSteelPipe;
    tiny.spans = 20;
    tiny.axis.assign(20, {0.3, 0.3});
    all.push_back(tiny);

    matrix::Project longest;
    longest.name = "sideview_long_s3_280m";
    longest.culvertType = culvert::kConcretePipe;
    longest.encased = true;
    longest.spans = 3;
    longest.axis = {{20, 20, 20, 20, 20}, {18, 18, 18, 18, 18}, {18, 18, 18, 18, 18}};
    all.push_back(longest);
    return all;
}

} // namespace

// The generated projects (every culvert type and haunch, plain and encased pipes, every joint type,
// 1, 5 and 20 spans with computed ground, piles out of order, both unit systems, up to six
// consolidation groups, long names): no text of any of their figures on another, no line through
// one. The sample runs everywhere; the rest of the matrix (labelled "matrix" for ctest) not in the
// sanitizer builds.
TEST_P(GeneratedReport, FigureTextsStandClear)
{
    const matrix::Project& p = GetParam();
    DxfRecording recording(true);
    const LaidOut laid = LayOut(Write({p.name.c_str(), [&p] { matrix::Build(p); }, 1, 1}));
    const Figures figures = ReadFigures(work.Path(), laid.layout ? &*laid.layout : nullptr);
    ExpectFigureTextsClear(figures, p.name.c_str());
    for (const std::string& f : TextsPrintedTooSmall(laid, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : LabelsOffTheirObjects(recording, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : ClearTextsMoved(recording, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : SideViewValuesMissing(figures, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : OwnLabelsMovedAtSaving(recording, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : StrataFaults(recording, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : LeaderFaults(recording, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : NamesReadTogether(recording, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : NamesOnDimensions(recording, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : StrataScalesDiffer(recording, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : FiguresTextsTogether(laid, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : DimensionsNotAsDrawn(recording, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : ScalesNotAsStated(recording, laid, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : FramesTogether(laid, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : FigureTextsNotPainted(recording, laid, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : DimensionTextsAcrossTheirEnds(recording, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : ValuesOnlyInPieces(figures, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : LengthPiecesAsWhole(recording, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : TextsOnPiles(recording, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : PartsApartNeedlessly(recording, laid, p.name.c_str()))
        ADD_FAILURE() << f;
    for (const std::string& f : PartsMostlyEmpty(laid, p.name.c_str()))
        ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(MatrixSample, GeneratedReport, ::testing::ValuesIn(matrix::Sample()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Matrix, GeneratedReport, ::testing::ValuesIn(RestOfMatrix()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(SideViews, GeneratedReport, ::testing::ValuesIn(SideViewProjects()),
                         [](const auto& info) { return info.param.name; });
// Twenty thin soil layers whose settlement curves end together, a widening over a culvert of 188 m.
INSTANTIATE_TEST_SUITE_P(SplitFigures, GeneratedReport, ::testing::ValuesIn(matrix::SplitFigures()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(CrowdedFigures, GeneratedReport, ::testing::ValuesIn(matrix::CrowdedFigures()),
                         [](const auto& info) { return info.param.name; });

// Spans of 0.5 and 40 m in turn over twenty piles from 1 m on, 1.01 m, 1.02 m and on apart: no
// scale that fits the first 40 m span to its sheet holds its spacings' texts between their piles,
// so its figures are not all clear; the short span before it shares its part rather than a part of
// its own at the same scale (7 parts where 6 hold them). The same of a box, spans of 1 m (two
// blocks) and 30 m over fifty such piles, their row running on into the second short span: the
// short spans took parts of their own at larger scales (6 parts, some a fifth of their frame).
static std::vector<matrix::Project> CrowdedPileRow()
{
    matrix::Project crowded;
    crowded.name = "split_alternating_0p5_40_piles20_crowded";
    crowded.spans = 12;
    for (int i = 0; i < 12; ++i)
        crowded.axis.push_back(i % 2 == 0 ? std::vector<double>{0.5} : std::vector<double>(4, 10.0));
    for (int k = 0; k < 20; ++k)
        crowded.pilesAtM.push_back(1.0 + k + 0.005 * k * (k + 1));
    matrix::Project box = matrix::ShortAmongLong(matrix::Projects(1).front(), culvert::kBox1, 1, 2, 30, 12, true, 50);
    box.pileSpacingsDiffer = true;
    box.name = "split_alternating_box_1x2_30_piles50_crowded";
    return {crowded, box};
}

// Piles beside every span end. A two-cell box of twenty spans of 6 to 40 m with a pile 0.25 m inside
// each end of every span: the spacing across each joint had no place for its text, so every span
// took a part of its own, all at one scale, some a tenth of their frame; the same piles under 1.5 m
// spans of two blocks between 40 m spans: each short span a strip in a frame of its own. Spans of
// 0.5 and 30 m in turn over sixteen piles, some 0.25 m beside the short spans: parts at one scale
// apart that one frame holds.
static std::vector<matrix::Project> PilesBesideSpanEnds()
{
    const matrix::Project base = matrix::Projects(1).front();
    std::vector<matrix::Project> all;
    // a pile 0.25 m inside each end of every span (one in the middle of a span too short for two)
    auto insideEnds = [](matrix::Project& p) {
        double start = 0;
        for (const std::vector<double>& span : p.axis) {
            const double length = std::accumulate(span.begin(), span.end(), 0.0);
            if (length > 0.5 + 1e-9)
                p.pilesAtM.insert(p.pilesAtM.end(), {start + 0.25, start + length - 0.25});
            else
                p.pilesAtM.push_back(start + length / 2);
            start += length;
        }
    };
    matrix::Project box2 = base;
    box2.culvertType = culvert::kBox2;
    box2.unitSI = true;
    box2.spans = 20;
    const double lengths[] = {12, 6, 24, 40, 8, 18, 33, 10, 27, 6, 15, 38, 9, 21, 30, 7, 36, 12, 16, 40};
    for (const double l : lengths) {
        const int blocks = static_cast<int>(std::ceil(l / 10));
        box2.axis.push_back(std::vector<double>(static_cast<std::size_t>(blocks), l / blocks));
    }
    insideEnds(box2);
    box2.name = "split_box2_s20_6to40_piles_inside_ends";
    all.push_back(box2);
    matrix::Project shortBox = matrix::ShortAmongLong(base, culvert::kBox2, 1.5, 2, 40, 20, true, 0);
    insideEnds(shortBox);
    shortBox.name = "split_alternating_box2_1p5x2_40_piles_inside_ends";
    all.push_back(shortBox);
    matrix::Project thirty = matrix::ShortAmongLong(base, culvert::kBox1, 0.5, 1, 30, 20, true, 0);
    // 0.25 m beside either end of the first four short spans, one in the middle of nine long ones
    for (int k = 0; k < 4; ++k)
        for (const double at : {30.5 * k - 0.25, 30.5 * k + 0.75})
            if (at > 0)
                thirty.pilesAtM.push_back(at);
    for (int k = 1; k < 10; ++k)
        thirty.pilesAtM.push_back(30.5 * k + 15.5);
    std::sort(thirty.pilesAtM.begin(), thirty.pilesAtM.end());
    thirty.name = "split_alternating_0p5_30_piles16_beside";
    all.push_back(thirty);
    return all;
}

// A side view split along the culvert takes as few parts as keep every value legible: each part
// holds as many spans as stay legible in it, not one equal share of the length after another until
// each share is (spans of unequal lengths and crowded pile rows, where an equal share's end beside
// a short span crowds it, took twice as many parts as they need); a short span among long ones has
// its values beside it rather than a part of its own (0.5 m spans between 30 m ones took 20 parts,
// of one block or of three); a pile spacing cut at a part's end, its whole beside its piece, stands
// beside the part (fifty piles under spans of 4.9 m took 7 parts of 3 spans), also where it stands
// right at its dimension's end (spans of 0.5 and 10 m over piles spread along them took two parts
// at one scale, each with such a piece, that one part as long as both holds); no two neighbouring
// parts at one scale stand apart where one part holds them, also beside a span too crowded with
// piles for any part; no part takes under a quarter of its frame's width (a short span beside such
// a span took a part of its own at a larger scale, and the last part of a packed view was what the
// parts before it left: one short span); a spacing across a joint whose piles stand a little inside
// the spans beside it has its text beside it over a leader, not a part for each span.
TEST_F(WholeReport, SplitSideViewsTakeNoMorePartsThanTheirSpansNeed)
{
    struct Case {
        std::string project;
        std::vector<matrix::Project> (*set)();
        int mostParts;
    };
    const Case cases[] = {
        {"sideview_unequal_s20_200m", SideViewProjects, 8},
        {"box2_h150_s20_j5_si_piles20_differ", RestOfMatrix, 4},
        {"split_short_span_td", [] { return matrix::SplitFigures(); }, 2},
        {"split_alternating_0p5_30", [] { return matrix::SplitFigures(); }, 5},
        {"split_alternating_rc_0p5x3_30", [] { return matrix::SplitFigures(); }, 5},
        {"split_alternating_steel_0p3x5_30_td", [] { return matrix::SplitFigures(); }, 5},
        {"split_ductile_s20x4p9_piles50_differ_td", [] { return matrix::SplitFigures(); }, 4},
        {"split_alternating_0p5x5_10_piles50_spread", [] { return matrix::SplitFigures(); }, 3},
        {"split_alternating_0p5_40_piles20_crowded", CrowdedPileRow, 6},
        {"split_alternating_box_1x2_30_piles50_crowded", CrowdedPileRow, 4},
        {"split_alternating_rc_2x2_20_piles50", [] { return matrix::SplitFigures(); }, 4},
        {"split_box2_s20_6to40_piles_inside_ends", PilesBesideSpanEnds, 4},
        {"split_alternating_box2_1p5x2_40_piles_inside_ends", PilesBesideSpanEnds, 5},
        {"split_alternating_0p5_30_piles16_beside", PilesBesideSpanEnds, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        const std::vector<matrix::Project> set = c.set();
        const auto p = std::find_if(set.begin(), set.end(), [&](const matrix::Project& q) { return q.name == c.project; });
        ASSERT_NE(p, set.end());
        DxfRecording recording(true);
        const LaidOut laid = LayOut(Write({p->name.c_str(), [&p] { matrix::Build(*p); }, 1, 1}));
        const std::map<std::string, const DxfLog*> saved = SavedDrawings(recording);
        int parts = 0;
        while (saved.contains(parts == 0 ? "Sokumenzu.dxf" : "Sokumenzu" + std::to_string(parts + 1) + ".dxf"))
            ++parts;
        EXPECT_GT(parts, 1);
        EXPECT_LE(parts, c.mostParts);
        for (const std::string& f : PartsApartNeedlessly(recording, laid, p->name.c_str()))
            ADD_FAILURE() << f;
        for (const std::string& f : PartsMostlyEmpty(laid, p->name.c_str()))
            ADD_FAILURE() << f;
    }
}

// A search of the split figures beyond the suite's projects, not run by the suite (run it by name
// with --gtest_also_run_disabled_tests): every culvert kind (box of one and two cells, closed or
// open (U), concrete pipe, steel and ductile pipe plain and encased) in both unit systems (traditional units with long
// names), 6, 12 and 20 spans alternating between a short one of 1, 2, 3 or 5 blocks and a long one
// (or long ones only, named as a short span of 0 m),
// without piles, over 3, over 20 and 50 in a row (and 50 whose spacings all differ), a pile 1 m
// beside each end of the short spans (pb), one in the middle of every span (pm), one 0.25 m inside
// each end of every span (pe), a pair across every joint, 0.5 m either side of it (pj), and fifty
// spread along the whole culvert whose spacings all differ (ps). Each
// project's design chapter alone is written and laid out.
// It prints, per kind and unit system, (a) parts under a quarter of their frame's width, (b)
// neighbouring parts at one scale that one part holds, (c) texts of the split figures on each other,
// crossed by a line, on a pile or across their dimension's end, or printed too small, (d) values
// printed only in pieces or missing, and the projects worse than in a run before: more parts or
// pages, more or narrower parts under a quarter of their frame, more parts apart that one holds.
//   KD4_SEARCH_SHARD=k/n  every n-th project from the k-th (0-based), for runs side by side
//   KD4_SEARCH_OUT=<file> a row a project: name, side, plan and strata parts, pages, (a) to (d),
//                         the narrowest part's share of its frame (%)
//   KD4_SEARCH_BASE=<file> such rows of an earlier build (or several files, ':' between them)
//   KD4_SEARCH_ONLY=<regex> the projects whose names it finds (box|box2|u|u2|rc|steel|steelenc|duct|ductenc
//                         _ si|td _s<spans>_<short m>x<blocks>_<long m>_p<piles>[d]|pb|pm|pe|pj|ps,
//                         '.' written 'p')
//   KD4_SEARCH_WHOLE=1    the whole report calculated and written (pages then count all of it), and
//                         the texts of its other figures counted too
//   KD4_SEARCH_SAY=1      every fault printed
namespace {

struct SearchRow {
    std::string name, kind;
    int side = 0, plan = 0, strata = 0, pages = 0, narrow = 0, apart = 0, texts = 0, values = 0;
    int narrowest = 100; // %
    int others = 0;      // texts of the other figures on each other or crossed by a line (and, of the whole
                         // report, labels off what they label)
};

std::vector<matrix::Project> SearchProjects()
{
    struct Kind {
        const char* tag;
        int type;
        bool encased = false; // a steel or ductile pipe in its encasement
        bool open = false;    // a box of open (U) sections
    };
    const Kind kinds[] = {{"box", culvert::kBox1},           {"rc", culvert::kConcretePipe},
                          {"steel", culvert::kSteelPipe},      {"duct", culvert::kDuctilePipe},
                          {"box2", culvert::kBox2},            {"steelenc", culvert::kSteelPipe, true},
                          {"ductenc", culvert::kDuctilePipe, true}, {"u", culvert::kBox1, false, true},
                          {"u2", culvert::kBox2, false, true}};
    const double shorts[] = {0, 0.3, 0.5, 0.8, 1.0, 1.28, 1.5, 2.0}; // 0: no short spans, every span long
    const double longs[] = {10, 15, 20, 30, 40};
    const int blockCounts[] = {1, 2, 3, 5};
    const int spanCounts[] = {6, 12, 20};
    // -50: fifty whose spacings all differ; kBeside: a pile 1 m beside each end of every short span;
    // kMiddle: a pile in the middle of every span; kEnds: a pile 0.25 m inside each end of every
    // span; kJoints: a pair of piles across every joint, 0.5 m either side of it
    // kSpread: fifty from 0.5 m inside one end to 0.5 m inside the other, their spacings all differing
    // (each 1 % longer than the one before)
    constexpr int kBeside = -1, kMiddle = -2, kEnds = -3, kJoints = -4, kSpread = -5;
    const int pileRows[] = {0, 3, 20, 50, -50, kBeside, kMiddle, kEnds, kJoints, kSpread};
    const matrix::Project base = matrix::Projects(1).front();
    std::vector<matrix::Project> all;
    for (const Kind& k : kinds)
        for (const bool si : {true, false})
            for (const int spans : spanCounts)
                for (const double s : shorts)
                    for (const int b : blockCounts)
                        for (const double l : longs)
                            for (const int piles : pileRows) {
                                if (s == 0 && b != 1)
                                    continue;
                                const bool placed = piles < 0 && piles != -50;
                                matrix::Project p = matrix::ShortAmongLong(base, k.type, s > 0 ? s : l, s > 0 ? b : 3,
                                                                           l, spans, si, placed ? 0 : std::abs(piles));
                                p.encased = p.encased || k.encased;
                                p.open = k.open;
                                p.pileSpacingsDiffer = piles < 0 && !placed;
                                std::vector<double> lengths;
                                for (const std::vector<double>& span : p.axis)
                                    lengths.push_back(std::accumulate(span.begin(), span.end(), 0.0));
                                const double total = std::accumulate(lengths.begin(), lengths.end(), 0.0);
                                double start = 0;
                                if (piles == kSpread) {
                                    double sum = 0;
                                    for (int k = 0; k < 49; ++k)
                                        sum += 1 + 0.01 * k;
                                    double at = 0.5;
                                    for (int k = 0; k < 50; at += (total - 1) / sum * (1 + 0.01 * k++))
                                        p.pilesAtM.push_back(std::round(at * 1000) / 1000);
                                }
                                for (std::size_t i = 0; placed && piles != kSpread && i < lengths.size();
                                     start += lengths[i++]) {
                                    if (piles == kMiddle)
                                        p.pilesAtM.push_back(start + lengths[i] / 2);
                                    else if (piles == kEnds && lengths[i] > 0.5 + 1e-9)
                                        p.pilesAtM.insert(p.pilesAtM.end(),
                                                          {start + 0.25, start + lengths[i] - 0.25});
                                    else if (piles == kEnds) // (one pile where the two would meet)
                                        p.pilesAtM.push_back(start + lengths[i] / 2);
                                    else if (piles == kJoints && i > 0)
                                        p.pilesAtM.insert(p.pilesAtM.end(), {start - 0.5, start + 0.5});
                                    else if (piles == kBeside && i % 2 == 0)
                                        for (const double at : {start - 1, start + lengths[i] + 1})
                                            if (at > 0 && at < total)
                                                p.pilesAtM.push_back(at);
                                }
                                // a row of many stops at the culvert's end, a pair across the first joint
                                // starts at its start: no pile stands outside the culvert
                                if (!placed && std::abs(piles) > 3)
                                    for (int i = 0; i < std::abs(piles); ++i)
                                        p.pilesAtM.push_back(matrix::detail::RowPileAtM(p, i));
                                std::erase_if(p.pilesAtM, [&](double at) { return at <= 0 || at >= total; });
                                char pileTag[16];
                                if (placed)
                                    std::snprintf(pileTag, sizeof pileTag, "%s",
                                                  piles == kBeside   ? "pb"
                                                  : piles == kMiddle ? "pm"
                                                  : piles == kEnds   ? "pe"
                                                  : piles == kJoints ? "pj"
                                                                     : "ps");
                                else
                                    std::snprintf(pileTag, sizeof pileTag, "p%d%s", std::abs(piles), piles < 0 ? "d" : "");
                                char name[96];
                                std::snprintf(name, sizeof name, "%s_%s_s%d_%gx%d_%g_%s", k.tag, si ? "si" : "td",
                                              spans, s, b, l, pileTag);
                                p.name = name;
                                std::replace(p.name.begin(), p.name.end(), '.', 'p');
                                all.push_back(p);
                            }
    return all;
}

// A project worse than in an earlier run: more parts or pages, more parts under a quarter of their
// frame or a narrower one, more neighbouring parts at one scale that one part holds.
bool Worse(const SearchRow& r, const SearchRow& o)
{
    return r.side > o.side || r.plan > o.plan || r.strata > o.strata || r.pages > o.pages || r.narrow > o.narrow ||
           r.narrowest < o.narrowest || r.apart > o.apart;
}

std::map<std::string, SearchRow> ReadSearchRows(const std::string& files)
{
    std::map<std::string, SearchRow> rows;
    std::stringstream list(files);
    std::string file;
    while (std::getline(list, file, ':')) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream f(line);
            SearchRow r;
            if (f >> r.name >> r.side >> r.plan >> r.strata >> r.pages >> r.narrow >> r.apart >> r.texts >> r.values >>
                r.narrowest) {
                f >> r.others;
                rows[r.name] = r;
            }
        }
    }
    return rows;
}

} // namespace

TEST_F(WholeReport, DISABLED_SplitFiguresSearch)
{
    int shard = 0, shards = 1;
    if (const char* s = std::getenv("KD4_SEARCH_SHARD"))
        std::sscanf(s, "%d/%d", &shard, &shards);
    const char* base = std::getenv("KD4_SEARCH_BASE");
    const std::map<std::string, SearchRow> before = base ? ReadSearchRows(base) : std::map<std::string, SearchRow>{};
    std::ofstream out;
    if (const char* o = std::getenv("KD4_SEARCH_OUT"))
        out.open(o);
    const bool whole = std::getenv("KD4_SEARCH_WHOLE") != nullptr, say = std::getenv("KD4_SEARCH_SAY") != nullptr;
    const std::regex only(std::getenv("KD4_SEARCH_ONLY") ? std::getenv("KD4_SEARCH_ONLY") : "");
    std::vector<matrix::Project> projects;
    for (const matrix::Project& p : SearchProjects())
        if (std::regex_search(p.name, only))
            projects.push_back(p);
    std::vector<SearchRow> rows;
    for (std::size_t i = std::size_t(shard); i < projects.size(); i += std::size_t(std::max(shards, 1))) {
        const matrix::Project& p = projects[i];
        for (const auto& entry : fs::directory_iterator(work.Path()))
            fs::remove_all(entry.path());
        DxfRecording recording(true);
        fs::path doc = work.File("Kd4Tmp.out");
        if (whole) {
            doc = Write({p.name.c_str(), [&p] { matrix::Build(p); }, 1, 1});
        } else {
            matrix::Build(p);
            EXPECT_TRUE(WriteExchangeFiles(work.Path())) << p.name;
            out1::danmenCount = theApp.m_danmenCount;
            out1::outInput = out1::kihonState = out1::jibanState = out1::jibanDetail = out1::tateState = 1;
            out1::workFolder = work.Path();
            out1::Chapters design;
            design.sekkei = out1::ReportChapters().sekkei;
            EXPECT_TRUE(out1::ReportMain(doc, work.File(kInputExchangeName), work.File(kResultExchangeName), design))
                << p.name;
            if (const char* keep = std::getenv("KD4_KEEP_REPORT"))
                fs::copy(work.Path(), fs::path(keep) / p.name,
                         fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        }
        const LaidOut laid = LayOut(doc);
        const Figures figures = ReadFigures(work.Path(), laid.layout ? &*laid.layout : nullptr);
        const char* name = p.name.c_str();
        SearchRow r;
        r.name = p.name;
        r.kind = p.name.substr(0, p.name.find('_', p.name.find('_') + 1));
        // each fault counted in `into`, and printed where asked
        auto count = [&](int& into, const std::vector<std::string>& faults) {
            into += int(faults.size());
            if (say)
                for (const std::string& f : faults)
                    std::printf("  %s\n", f.c_str());
        };
        for (const auto& [file, figure] : figures) {
            const bool split = file.rfind("Sokumenzu", 0) == 0 || file.rfind("Heimenzu", 0) == 0 ||
                               file.rfind("Teitai", 0) == 0;
            r.side += file.rfind("Sokumenzu", 0) == 0;
            r.plan += file.rfind("Heimenzu", 0) == 0;
            r.strata += file.rfind("Teitai", 0) == 0;
            count(split ? r.texts : r.others, FigureTextFaults(file, figure.get()));
        }
        if (whole)
            count(r.others, LabelsOffTheirObjects(recording, name));
        r.pages = laid.layout ? laid.layout->PageCount() : 0;
        const std::vector<std::string> narrow = PartsMostlyEmpty(laid, name);
        count(r.narrow, narrow);
        for (const std::string& f : narrow)
            if (const std::size_t at = f.rfind("uses "); at != std::string::npos)
                r.narrowest = std::min(r.narrowest, std::atoi(f.c_str() + at + 5));
        std::vector<std::string> apart = PartsApartNeedlessly(recording, laid, name);
        std::erase_if(apart, [](const std::string& f) { return f.find("room for both") == std::string::npos; });
        count(r.apart, apart);
        count(r.texts, TextsOnPiles(recording, name));
        count(r.texts, DimensionTextsAcrossTheirEnds(recording, name));
        count(r.texts, TextsPrintedTooSmall(laid, name));
        count(r.values, ValuesOnlyInPieces(figures, name));
        count(r.values, LengthPiecesAsWhole(recording, name));
        count(r.values, SideViewValuesMissing(figures, name));
        if (out.is_open())
            out << r.name << '\t' << r.side << '\t' << r.plan << '\t' << r.strata << '\t' << r.pages << '\t' << r.narrow
                << '\t' << r.apart << '\t' << r.texts << '\t' << r.values << '\t' << r.narrowest << '\t' << r.others
                << std::endl;
        rows.push_back(r);
    }
    struct Sum {
        int projects = 0, split = 0, narrow = 0, narrowProjects = 0, apart = 0, apartProjects = 0, texts = 0,
            textProjects = 0, values = 0, valueProjects = 0, worse = 0, better = 0, others = 0, otherProjects = 0;
    };
    std::map<std::string, Sum> sums;
    std::vector<std::string> worse;
    for (const SearchRow& r : rows) {
        for (Sum* s : {&sums[r.kind], &sums["all"]}) {
            ++s->projects;
            s->split += r.side > 1;
            s->narrow += r.narrow;
            s->narrowProjects += r.narrow > 0;
            s->apart += r.apart;
            s->apartProjects += r.apart > 0;
            s->texts += r.texts;
            s->textProjects += r.texts > 0;
            s->values += r.values;
            s->valueProjects += r.values > 0;
            s->others += r.others;
            s->otherProjects += r.others > 0;
            if (const auto b = before.find(r.name); b != before.end()) {
                const bool more = Worse(r, b->second);
                s->worse += more;
                s->better += !more && (r.side < b->second.side || r.pages < b->second.pages);
            }
        }
        if (const auto b = before.find(r.name); b != before.end()) {
            const SearchRow& o = b->second;
            if (Worse(r, o))
                worse.push_back(r.name + ": parts " + std::to_string(o.side) + "/" + std::to_string(o.plan) + "/" +
                                std::to_string(o.strata) + " -> " + std::to_string(r.side) + "/" +
                                std::to_string(r.plan) + "/" + std::to_string(r.strata) + ", pages " +
                                std::to_string(o.pages) + " -> " + std::to_string(r.pages) + ", narrow " +
                                std::to_string(o.narrow) + " -> " + std::to_string(r.narrow) + " (least " +
                                std::to_string(o.narrowest) + " -> " + std::to_string(r.narrowest) + " %), apart " +
                                std::to_string(o.apart) + " -> " + std::to_string(r.apart));
        }
    }
    std::printf("%-9s %8s %6s %17s %17s %17s %17s %17s %17s\n", "kind", "projects", "split", "(a) narrow/proj",
                "(b) apart/proj", "(c) texts/proj", "values/proj", "(d) worse/better", "others/proj");
    for (const auto& [kind, s] : sums)
        std::printf("%-9s %8d %6d %10d/%-6d %10d/%-6d %10d/%-6d %10d/%-6d %10d/%-6d %10d/%-6d\n", kind.c_str(),
                    s.projects, s.split, s.narrow, s.narrowProjects, s.apart, s.apartProjects, s.texts, s.textProjects,
                    s.values, s.valueProjects, s.worse, s.better, s.others, s.otherProjects);
    // the worst: the narrowest parts, the most faults of text
    std::vector<const SearchRow*> byShare, byTexts;
    for (const SearchRow& r : rows) {
        if (r.narrow > 0)
            byShare.push_back(&r);
        if (r.texts > 0)
            byTexts.push_back(&r);
    }
    std::sort(byShare.begin(), byShare.end(), [](auto a, auto b) {
        return std::tie(a->narrowest, b->narrow) < std::tie(b->narrowest, a->narrow);
    });
    std::sort(byTexts.begin(), byTexts.end(), [](auto a, auto b) { return a->texts > b->texts; });
    for (std::size_t i = 0; i < std::min<std::size_t>(15, byShare.size()); ++i)
        std::printf("narrowest %s: %d parts under a quarter, the narrowest %d %%, %d/%d parts\n",
                    byShare[i]->name.c_str(), byShare[i]->narrow, byShare[i]->narrowest, byShare[i]->side,
                    byShare[i]->plan);
    for (std::size_t i = 0; i < std::min<std::size_t>(15, byTexts.size()); ++i)
        std::printf("texts %s: %d\n", byTexts[i]->name.c_str(), byTexts[i]->texts);
    for (const SearchRow& r : rows)
        if (r.others > 0)
            std::printf("other figures %s: %d\n", r.name.c_str(), r.others);
    for (const std::string& w : worse)
        std::printf("worse %s\n", w.c_str());
}
