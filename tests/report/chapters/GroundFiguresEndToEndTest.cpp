// Ground displacement computed by the engine, handed over through the exchange files, and drawn
// by the report's ground figures.
#include "main/app/ExchangeFiles.h"
#include "main/engine/CalcMain.h"
#include "main/model/ConditionRecords.h"
#include "main/model/ResultRecords.h"
#include "platform/dxf/DxfRecorder.h"
#include "platform/messages/MessageService.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/FigureSettings.h"
#include "report/core/FileRead.h"
#include "report/core/clsZVOut.h"
#include "report/core/out1.h"
#include "report/figures/Danmenzu.h"
#include "tests/support/EzdxfCheck.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/ReportRecordGuard.h"
#include "tests/support/SampleProjects.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The engine runs first, then its records go out through the exchange files, come back into the
// report's records, and are drawn into a recording. The recorded calls are then compared with the
// engine's own settlements, which are still in memory, and the saved files are read back by ezdxf.
TEST(GroundFiguresEndToEnd, SettlementDiagramsOfAComputedProject)
{
    testsupport::RecordGuard guard;
    testsupport::ReportRecordGuard reportRecords;
    testsupport::TempProgramFolder program;
    testsupport::TempFolder work{"Kd4 work "};
    msg::Recorder messages;

    // The small ground project with the groundwater at 2 m and strip loads made from the embankment.
    samples::GroundProject();
    g_Soil.eSokuji[0] = 2000;
    g_Soil.waterDepth = 2;
    g_Load.widthB = 10;
    g_Load.depthL = 10;
    g_Load.depth2b = 5;
    // The calculation has to succeed before the files are written, because the result file carries
    // its settlements. The checks for values above zero keep the later comparison from passing on
    // a diagram with nothing in it.
    ASSERT_EQ(CalcMain(2), 0);
    ASSERT_GT(g_Load.loadCount, 0);
    ASSERT_GT(g_Kentou.sokujiChinka[1], 0);
    ASSERT_GT(g_Kentou.chinka[1], 0);
    ASSERT_TRUE(WriteExchangeFiles(work.Path()));

    ASSERT_TRUE(FileRead::ReadInputFile(work.File(kInputExchangeName)));
    ASSERT_TRUE(FileRead::ReadResultFile(work.File(kResultExchangeName)));
    out1::workFolder = work.Path();
    out1::FillTables(work.Path());
    out1::DeriveValues();
    Jijyu::dimOffsetA = 1;
    Jijyu::dimOffsetB = 1;
    Jijyu::dimSizeA = 0.6;
    Jijyu::dimSizeB = 0.3;
    Jijyu::textHeight = 2;

    DxfRecording recording(true);
    clsZVOut report;
    // The drawing order fixes the indexes used below: the three settlement diagrams come first, so
    // the total one, kind 3, is read as Drawings()[2].
    for (int kind = 1; kind <= 3; ++kind)
        Danmenzu::DrawChinkaDiagram(report, kind, 100, 160);
    Danmenzu::DrawTeitai(report, 110, 170);
    Danmenzu::DrawSokujiLoad(report, 1, 240, 160);
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(Jijyu::failedFigures, 0);

    // The total diagram plots the engine's settlements: its residual markers (triangles) stand at
    // gt - (immediate + consolidation) * q, with the range the first 50 mm step above the largest.
    double largest = 0;
    for (int k = 0; k < 3; ++k)
        largest = std::max(largest, g_Kentou.sokujiChinka[k] + g_Kentou.chinka[k]);
    // This gives the next multiple of 0.05 strictly above the largest settlement. For 0.12 it is
    // 0.05 * (2 + 1) = 0.15, and an exact multiple would still move up one step.
    const double r = 0.05 * (std::floor(largest / 0.05) + 1);
    const DxfLog& total = *recording.Drawings()[2];
    std::vector<double> gridY;
    for (const DxfCall& c : total.Calls("DrawLine"))
        if (c.args[0] == 10 && c.args[2] == 150 && c.args[1] == c.args[3])
            gridY.push_back(c.args[1]);
    ASSERT_GE(gridY.size(), 2u);
    // The first level line from x 10 to x 150 is taken as the top, so the frame's top line must be
    // drawn before its other grid lines.
    const double gt = gridY.front(); // the frame's top
    // The range r fills 40 drawing units. With r = 0.15 a settlement of 0.12 stands 0.12 * 266.67
    // = 32 units below the top.
    const double q = 40 / r;
    std::vector<double> apexes; // the triangles' apexes: a line from (x - 0.5, y - 0.5) to (x, y + 0.5)
    const auto lines = total.Calls("DrawLine");
    // A marker is recognised by three lines drawn in succession: the first rises 1 while going 0.5
    // to the right, the second goes 0.5 to the left, and the third is 1 wide. A marker whose tip
    // reaches the frame's top is passed over. Each value kept is the marker's middle height, its
    // tip less 0.5.
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
        const auto& a = lines[i].args;
        const auto& b = lines[i + 1].args;
        const auto& c = lines[i + 2].args;
        if (std::fabs(a[2] - a[0] - 0.5) < 1e-9 && std::fabs(a[3] - a[1] - 1) < 1e-9 &&
            std::fabs(b[0] - b[2] - 0.5) < 1e-9 && std::fabs(c[2] - c[0] - 1) < 1e-9 && a[3] < gt - 1e-9 &&
            a[0] > 14) // not the legend's at x 13
            apexes.push_back(a[3] - 0.5);
    }
    // Exactly three matches are required before indexing, since the loop below pairs the markers
    // with the positions by the order in which they were drawn.
    ASSERT_EQ(apexes.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(apexes[k], gt - (g_Kentou.sokujiChinka[k] + g_Kentou.chinka[k]) * q, 1e-4) << k;

    std::vector<std::filesystem::path> files;
    for (const auto& log : recording.Drawings())
        files.push_back(log->savedAs);
    const auto results = testsupport::CheckWithEzdxf(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        ASSERT_TRUE(results[i].loaded) << results[i].error;
        EXPECT_EQ(results[i].auditErrors, 0);
        EXPECT_EQ(results[i].nonFinite, 0);
        // The texts have to agree in drawing order as well as in content. Calls without text are
        // left out of the expected list.
        std::vector<std::string> drawn;
        for (const DxfCall& c : recording.Drawings()[i]->calls)
            if ((c.op == "DrawText" || c.op == "DrawDimension") && !c.text.empty())
                drawn.push_back(c.text);
        EXPECT_EQ(results[i].texts, drawn);
    }
    // Setting this variable to an existing folder keeps copies of the figures for viewing. An
    // earlier copy of the same name is replaced.
    if (const char* keep = std::getenv("KD4_KEEP_FIGURES"))
        for (const auto& f : files)
            std::filesystem::copy(f, std::filesystem::path(keep) / f.filename(),
                                  std::filesystem::copy_options::overwrite_existing);
}

} // namespace
