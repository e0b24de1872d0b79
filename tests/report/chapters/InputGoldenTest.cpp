// The input-data and design-conditions chapters of reference projects, as the report program
// writes them from the exchange files: golden documents, and the column of the design conditions.
#include "main/app/ExchangeFiles.h"
#include "main/model/CKd4App.h"
#include "platform/text/Cp932.h"
#include "report/chapters/Out_Sekkei.h"
#include "report/chapters/Out_input.h"
#include "report/core/FileRead.h"
#include "report/core/UnitKeta.h"
#include "tests/main/engine/ConditionTestSupport.h"
#include "tests/main/engine/SampleSections.h"
#include "tests/main/engine/TateTestSupport.h"
#include "tests/report/chapters/ChapterFixture.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/TempProgramFolder.h"

#include <functional>

namespace {

// A new project of the unit system, as the main program starts one.
void NewProject(bool si)
{
    g_Kihon.unitSI = si ? 1 : 0;
    theApp.ResetInputRecords();
    for (auto* table : {&g_ElogP, &g_LogMv, &g_LogCv})
        for (CurveData& c : *table)
            c = DefaultCurve();
}

// Spans of the axis and the model, `blocks` blocks of 3 m each on sections 1, 2, ...
void Spans(int spans, int blocks)
{
    g_KeijyoTate.spanCount = g_TateModel.spanCount = spans;
    for (int i = 0; i < spans; ++i) {
        g_KeijyoTate.blockCount[i] = blocks;
        for (int b = 0; b < blocks; ++b) {
            g_KeijyoTate.blockLength[i][b] = 3.0;
            g_KeijyoTate.blockSection[i][b] = b;
        }
        g_TateModel.spanLength[i] = 3.0 * blocks;
    }
}

// Section definitions of one type code on every page, named 断面1, 断面2, ...
int Sections(int count, int code)
{
    for (int s = 0; s < count; ++s)
        for (int p = 0; p < 4; ++p) {
            SectionPage& page = g_KeijyoYoko.page[s][p];
            page = sectiontest::SampleSection(code, 0.5);
            page.autoCalc = 1;
            text::SetText(page.name, text::Cp932("断面" + std::to_string(s + 1)));
        }
    return count;
}

struct Project {
    const char* golden;
    bool si;
    std::function<int()> make; // returns the number of section definitions in use
};

const Project kProjects[] = {
    {"input-default-si.txt", true, [] { return 0; }},
    {"input-default-tf.txt", false, [] { return 0; }},
    // Fixed embankment: two layers, the second with two surcharges; consolidation time on.
    {"input-fixed-embankment.txt", true,
     [] {
         g_Morido.settingMode = 1;
         g_Morido.timeCalc = 1;
         conditiontest::SetTrapezoidEmbankment(g_Morido, {-10, -3.5, 3.5, 10}, {0, 5, 5, 0}, 19);
         g_Morido.layerCount = 2;
         MoridoLayer& top = g_Morido.layer[1];
         top = g_Morido.layer[0];
         top.chinkaFlag = 0;
         text::SetText(top.layerName, text::Cp932("天端舗装"));
         const double surcharge[] = {10, 5, 0, 7};
         for (int k = 0; k < 4; ++k) {
             top.surcharge[k] = surcharge[k];
             top.x[4 + k] = -3.5 + k;
             top.y[4 + k] = 2.0;
         }
         g_Soil.layerCount = 2;
         g_Soil.soilKind[0] = 1;
         g_Soil.soilKind[1] = 2;
         g_Soil.depth[0] = 2, g_Soil.depth[1] = 8;
         g_Soil.chinkaMethod[1] = 3;
         g_Soil.cc[1] = 0.4321;
         g_Soil.elogpNo[1] = 1;
         g_Soil.logCvNo[1] = 1;
         g_Soil.drainage[1] = 1;
         conditiontest::SetCurve(g_ElogP, 0, 1, 10, 1.5, 100, 1.2);
         conditiontest::SetCurve(g_LogCv, 0, 1, 10, 0.02, 100, 0.004);
         return 0;
     }},
    // Free embankment closing at point 5.
    {"input-free-embankment.txt", true,
     [] {
         g_Morido.settingMode = 0;
         g_Morido.layerCount = 1;
         MoridoLayer& l = g_Morido.layer[0];
         const double x[] = {-8, -2, 2, 8, -8}, y[] = {0, 4, 4, 0, 0};
         for (int k = 0; k < 5; ++k)
             l.x[k] = x[k], l.y[k] = y[k];
         l.surcharge[1] = 12.5;
         l.unitWeight = 18;
         l.chinkaFlag = 1;
         text::SetText(l.layerName, text::Cp932("盛土"));
         return 0;
     }},
    // One-cell box of three spans with two sections, bellows joints and direct input.
    {"input-box.txt", true,
     [] {
         g_Kihon.culvertType = 1;
         g_Kihon.jointType = g_Tugite.jointType = 1;
         g_Kihon.inputTateVal = g_Kihon.inputTugite = 1;
         g_KeijyoTate.innerWidth = 2.5;
         g_KeijyoTate.innerHeight = 2.0;
         g_KeijyoTate.topHaunchHeight = g_KeijyoTate.topHaunchWidth = 0.2;
         Spans(3, 2);
         g_Morido.layerCount = 1;
         for (int j = 0; j < 2; ++j)
             g_Tugite.bellows[j] = {200000, 0.8, 0.006, 4, 0.05, 0.04, 0.3};
         return Sections(2, 1);
     }},
    // Two-cell box, the second section with its second moment of area and self weight entered.
    {"input-two-cell.txt", false,
     [] {
         g_Kihon.culvertType = 2;
         g_Kihon.jointType = g_Tugite.jointType = 3;
         g_KeijyoTate.innerWidth = 2.0;
         g_KeijyoTate.innerWidth2 = 1.5;
         g_KeijyoTate.innerHeight = 1.8;
         Spans(2, 2);
         const int n = Sections(2, 2);
         g_KeijyoYoko.page[1][1].autoCalc = 0;
         g_KeijyoYoko.page[1][1].footingThickness = 0.87654;
         g_KeijyoYoko.page[1][2].autoCalc = 0;
         g_KeijyoYoko.page[1][2].footingThickness = 123.4567;
         g_KeijyoYoko.page[0][3].autoCalc = 0; // no inner haunch
         return n;
     }},
    // Steel pipe with snow: steel weight, modulus and Poisson ratio, the pipe diameters.
    {"input-pipe.txt", true,
     [] {
         g_Kihon.culvertType = 4;
         g_Kihon.jointType = g_Tugite.jointType = 2;
         g_Kihon.snowDepth = 1.2;
         g_KeijyoTate.outerDiameter = 1.04;
         g_KeijyoTate.innerDiameter = 0.8;
         Spans(2, 1);
         for (int j = 0; j < 1; ++j)
             g_Tugite.rubber[j] = {0.8, 3};
         return Sections(1, 3);
     }},
    // One span: no joint input, no joint type line.
    {"input-one-span.txt", true,
     [] {
         g_Kihon.culvertType = 1;
         g_Kihon.jointType = g_Tugite.jointType = 2;
         Spans(1, 3);
         return Sections(3, 1);
     }},
    // Ductile pipe with joints from the table of nominal diameters.
    {"input-ductile-table.txt", true,
     [] {
         g_Kihon.culvertType = 5;
         g_Kihon.jointType = g_Tugite.jointType = 6;
         g_Kihon.dakuInputMode = 0;
         g_Kihon.dakuDiameter = 800;
         g_KeijyoTate.outerDiameter = 0.842;
         Spans(2, 1);
         return Sections(1, 3);
     }},
    // Ductile pipe with joint dimensions entered.
    {"input-ductile-entered.txt", false,
     [] {
         g_Kihon.culvertType = 5;
         g_Kihon.jointType = g_Tugite.jointType = 6;
         g_Kihon.dakuInputMode = 1;
         g_KeijyoTate.outerDiameter = 0.842;
         Spans(3, 1);
         for (int j = 0; j < 2; ++j)
             g_Tugite.ductile[j] = {0.8, 0.15, 1.6e5, 0.03};
         return Sections(1, 3);
     }},
};

class InputGolden : public ChapterTest {
protected:
    testsupport::RecordGuard guard;
    testsupport::TempProgramFolder program;
    testsupport::TempFolder work{"Kd4 work "};
};

} // namespace

TEST_F(InputGolden, ReferenceProjectsAreTheGoldenDocuments)
{
    out1::workFolder = work.Path();
    for (const Project& p : kProjects) {
        NewProject(p.si);
        const int sections = p.make();
        ASSERT_TRUE(WriteExchangeFiles(work.Path())) << p.golden;
        ASSERT_TRUE(FileRead::ReadInputFile(work.File(kInputExchangeName))) << p.golden;
        ASSERT_TRUE(FileRead::ReadResultFile(work.File(kResultExchangeName))) << p.golden;
        out1::danmenCount = sections;
        out1::DeriveValues();
        out1::ChooseUnitTexts(Inp01.unitSI);
        out1::WriteInputChapter(*zv);
        zv->NewPage();
        Out_Sekkei::WriteSekkeiChapter(*zv);
        const std::vector<std::string> doc = Document();
        EXPECT_EQ(doc, Golden(p.golden, doc)) << p.golden;
    }
    EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Last().text : "");
}

// The labels of the design conditions and their blanks fill 30 columns (a full-width character
// takes two), so every value of a group stands in one column.
TEST_F(ChapterTest, DesignConditionValuesStandInOneColumn)
{
    Inp01.jointType = 6;
    Inp05.spanCount = 2;
    elsInp.spanCount = 2;
    Inp01.snowDepth = 1;
    out1::workFolder = dir.Path(); // the outline drawings
    // Steel pipe and ductile pipe: between them every constant line.
    Inp01.culvertType = 4;
    Out_Sekkei::WriteSekkeiChapter(*zv);
    std::vector<std::string> doc = Document();
    Inp01.culvertType = 5;
    Out_Sekkei::WriteSekkeiChapter(*zv);
    for (const std::string& l : Document())
        doc.push_back(l);
    auto columns = [](const std::string& s) {
        int n = 0;
        for (std::size_t i = 0; i < s.size();) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            n += len == 1 || (len == 3 && s.compare(i, 3, "･") == 0) ? 1 : 2; // half-width forms count one
            i += len;
        }
        return n;
    };
    int lines = 0;
    for (const std::string& l : doc) {
        const std::string t = TextOf(l);
        if (l.rfind("@Font;", 0) != 0 || l.find("LeftMargin=") == std::string::npos || t.find("(mm)") != std::string::npos)
            continue;
        // The label with its blanks: up to the symbol piece, else up to the end of the first blank run.
        std::size_t cut = std::string::npos;
        for (const char* piece : {"　n@", "　E@", " ν@", " σ@", " τ@"})
            cut = std::min(cut, t.find(piece));
        if (cut == std::string::npos) {
            auto blank = [&](std::size_t i) { return t[i] == ' ' || t.compare(i, 3, "　") == 0; };
            std::size_t i = 0;
            while (i < t.size() && !blank(i))
                i += static_cast<unsigned char>(t[i]) < 0x80 ? 1 : 3;
            while (i < t.size() && blank(i))
                i += t[i] == ' ' ? 1 : 3;
            cut = i;
        }
        EXPECT_EQ(columns(t.substr(0, cut)), 30) << t;
        ++lines;
    }
    EXPECT_EQ(lines, 2 * (4 + 4 + 5)) << "structure, length, inner section, joint; four stresses; five constants";
}
