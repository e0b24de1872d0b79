#pragma once
// Report figures under test: the report program's records cleared (and put back after the test),
// the driver's figure settings, the report work folder in a temporary folder, messages recorded,
// and every drawing a figure makes recorded.
#include "platform/dxf/DxfRecorder.h"
#include "platform/messages/MessageService.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/FigureSettings.h"
#include "report/core/out1.h"
#include "tests/support/EzdxfCheck.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/ReportRecordGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

class FigureTest : public ::testing::Test {
public:
    void SetUp() override
    {
        Jijyu::dimOffsetA = 1;
        Jijyu::dimOffsetB = 1;
        Jijyu::dimSizeA = 0.6;
        Jijyu::dimSizeB = 0.3;
        Jijyu::textHeight = 2;
        out1::workFolder = dir.Path();
    }

    // The texts drawn, in order (DrawText calls).
    static std::vector<std::string> Texts(const DxfLog& log)
    {
        std::vector<std::string> out;
        for (const DxfCall& c : log.Calls("DrawText"))
            out.push_back(c.text);
        return out;
    }
    // The dimension texts, in order.
    static std::vector<std::string> DimensionTexts(const DxfLog& log)
    {
        std::vector<std::string> out;
        for (const DxfCall& c : log.Calls("DrawDimension"))
            out.push_back(c.text);
        return out;
    }
    // The first DrawText call with this text.
    static std::optional<DxfCall> TextCall(const DxfLog& log, std::string_view text)
    {
        for (const DxfCall& c : log.Calls("DrawText"))
            if (c.text == text)
                return c;
        return std::nullopt;
    }
    static bool HasLine(const DxfLog& log, double x1, double y1, double x2, double y2, double tol = 1e-6)
    {
        auto near = [tol](double a, double b) { return std::fabs(a - b) < tol; };
        for (const DxfCall& c : log.Calls("DrawLine")) {
            const auto& a = c.args;
            if ((near(a[0], x1) && near(a[1], y1) && near(a[2], x2) && near(a[3], y2)) ||
                (near(a[0], x2) && near(a[1], y2) && near(a[2], x1) && near(a[3], y1)))
                return true;
        }
        return false;
    }
    // Every entity of the drawing has finite coordinates.
    static bool AllFinite(const DxfLog& log)
    {
        for (const DxfEntity& e : log.entities) {
            for (const DxfPoint& p : e.points)
                if (!std::isfinite(p.x) || !std::isfinite(p.y))
                    return false;
            if (!std::isfinite(e.radius) || !std::isfinite(e.height))
                return false;
        }
        return true;
    }

protected:
    testsupport::ReportRecordGuard records;
    testsupport::TempFolder dir;
    msg::Recorder messages;
};

// Records the drawings made during a test (files not written).
class RecordedFigureTest : public FigureTest {
protected:
    DxfRecording recording;
};
