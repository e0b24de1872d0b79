#pragma once
// The results half of the longitudinal chapter under test: a report work folder with the result
// file names of the report driver, empty result tables, and result files written from rows.
#include "platform/text/NumberFormat.h"
#include "report/chapters/Out_verticalResult.h"
#include "report/core/CommonHari.h"
#include "report/core/FigureSettings.h"
#include "tests/report/chapters/ChapterFixture.h"


// One span of a result file: the joint head and rows of the nine columns in file order
// (x, ground axial, body axial, ground vertical, body vertical, N, S, M, R).
struct OutSpanRows {
    double opening = 0, step = 0, angle = 0;
    std::vector<std::array<double, 9>> rows;
};

class ResultTest : public ChapterTest {
protected:
    void SetUp() override
    {
        ChapterTest::SetUp();
        out1::workFolder = dir.Path();
        out1::FillTables(dir.Path());
    }

    // The results half as one report run writes it, the result files read afresh.
    void WriteForceSection()
    {
        Vertical_chart2::TateOutFiles files;
        Out_vertical::WriteForceSection(*zv, files);
    }

    void Spans(std::vector<double> lengths)
    {
        elsInp.spanCount = static_cast<int>(lengths.size());
        for (std::size_t i = 0; i < lengths.size(); ++i)
            elsInp.spanLength[i + 1] = lengths[i];
    }

    // The layout of fixed decimals that earlier solvers wrote (head "%5d %10.6lf %10.6lf %10.6lf",
    // merged rows with three decimals throughout), "fin"; the reader still takes it.
    static std::string OutText(const std::vector<OutSpanRows>& spans, bool merged = false)
    {
        std::string t;
        for (const OutSpanRows& s : spans) {
            t += text::FormatC("%5d %10.6f %10.6f %10.6f\n", static_cast<int>(s.rows.size()), s.opening, s.step,
                               s.angle);
            for (const auto& r : s.rows) {
                for (int c = 0; c < 9; ++c) {
                    const char* fmt = merged ? "%10.3f" : c == 0 ? "%10.4f" : c < 5 ? " %10.3f" : " %10.2f";
                    t += text::FormatC(fmt, r[c]);
                }
                t += "\n";
            }
        }
        return t + "fin\n";
    }

    void WriteOut(int file, const std::string& content)
    {
        ASSERT_TRUE(testsupport::WriteFile(out1::tateOutFiles[file], content));
    }

    // Rows() that keeps cell markup with its own ";" ("{@Underline=single;…}") in one cell.
    static std::vector<std::vector<std::string>> Rows(const std::vector<std::string>& doc, int table = 0)
    {
        return ChapterTest::Rows(doc, table, true);
    }
};
