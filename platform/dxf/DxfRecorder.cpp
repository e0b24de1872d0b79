/*
 * Logs drawing calls while passing them on to the real drawing, so tests can check both what was
 * called and what geometry came of it. An overridden operation first appends its name and
 * arguments to the shared log, then runs the base version by qualified name, which keeps it from
 * calling itself again. Saving adds a snapshot of the outcome. While a recording object lives, an
 * installed factory hands out such recorders and collects their logs, which can outlive the
 * drawings.
 */
#include "platform/dxf/DxfRecorder.h"

#include <utility>

std::vector<DxfCall> DxfLog::Calls(std::string_view op) const
{
    std::vector<DxfCall> out;
    for (const DxfCall& c : calls) {
        if (c.op == op)
            out.push_back(c);
    }
    return out;
}

// A null log is replaced by a fresh one, so the other methods can dereference m_log unchecked.
DxfRecorder::DxfRecorder(std::shared_ptr<DxfLog> log, bool writeFile)
    : m_log(log ? std::move(log) : std::make_shared<DxfLog>()), m_writeFile(writeFile)
{
}

void DxfRecorder::Add(std::string op, std::vector<double> args, std::string text)
{
    m_log->calls.push_back({std::move(op), std::move(args), std::move(text)});
}

bool DxfRecorder::SaveDxf(const std::filesystem::path& path)
{
    Add("SaveDxf", {}, path.string());
    // Without a file the text is still built and discarded, and the result is true. Either way
    // this runs before the entities and dropped count are copied, so the snapshot includes what it
    // changes in them.
    const bool ok = m_writeFile ? DxfDrawing::SaveDxf(path) : (DxfText(), true);
    m_log->saved = ok;
    m_log->savedAs = path;
    m_log->entities = Entities();
    m_log->dropped = DroppedCount();
    return ok;
}

void DxfRecorder::SetExtent(double x, double y)
{
    Add("SetExtent", {x, y});
    DxfDrawing::SetExtent(x, y);
}

void DxfRecorder::SetColor(std::uint8_t colour)
{
    // Braces reject the narrowing from an integer variable to double, hence the cast.
    Add("SetColor", {static_cast<double>(colour)});
    DxfDrawing::SetColor(colour);
}

void DxfRecorder::DrawLine(double x1, double y1, double x2, double y2)
{
    Add("DrawLine", {x1, y1, x2, y2});
    DxfDrawing::DrawLine(x1, y1, x2, y2);
}

void DxfRecorder::SetLineType(std::uint8_t type)
{
    Add("SetLineType", {static_cast<double>(type)});
    DxfDrawing::SetLineType(type);
}

void DxfRecorder::DrawArc(double x, double y, double r, double startAngle, double endAngle)
{
    Add("DrawArc", {x, y, r, startAngle, endAngle});
    DxfDrawing::DrawArc(x, y, r, startAngle, endAngle);
}

void DxfRecorder::DrawCircle(double x, double y, double r)
{
    Add("DrawCircle", {x, y, r});
    DxfDrawing::DrawCircle(x, y, r);
}

void DxfRecorder::DrawText(double x, double y, std::string_view text, double height)
{
    Add("DrawText", {x, y, height}, std::string(text));
    DxfDrawing::DrawText(x, y, text, height);
}

void DxfRecorder::DrawUprightText(double x, double y, std::string_view text, double height)
{
    Add("DrawUprightText", {x, y, height}, std::string(text));
    DxfDrawing::DrawUprightText(x, y, text, height);
}

void DxfRecorder::DrawDimension(double x1, double y1, double x2, double y2, double offset,
                                std::string_view text, int angle)
{
    // The text is stored apart, so the angle follows the offset: (0, 0, 10, 0, 3, "L", 90) gives
    // args {0, 0, 10, 0, 3, 90}.
    Add("DrawDimension", {x1, y1, x2, y2, offset, static_cast<double>(angle)}, std::string(text));
    DxfDrawing::DrawDimension(x1, y1, x2, y2, offset, text, angle);
}

void DxfRecorder::DimOffsetA(double value)
{
    Add("DimOffsetA", {value});
    DxfDrawing::DimOffsetA(value);
}

void DxfRecorder::DimOffsetB(double value)
{
    Add("DimOffsetB", {value});
    DxfDrawing::DimOffsetB(value);
}

void DxfRecorder::DimSizeA(double value)
{
    Add("DimSizeA", {value});
    DxfDrawing::DimSizeA(value);
}

void DxfRecorder::DimSizeB(double value)
{
    Add("DimSizeB", {value});
    DxfDrawing::DimSizeB(value);
}

void DxfRecorder::SetMode(std::uint8_t value)
{
    Add("SetMode", {static_cast<double>(value)});
    DxfDrawing::SetMode(value);
}

void DxfRecorder::DrawArrow(double x1, double y1, double x2, double y2)
{
    Add("DrawArrow", {x1, y1, x2, y2});
    DxfDrawing::DrawArrow(x1, y1, x2, y2);
}

void DxfRecorder::DrawWaterMark(double x, double y, double width, double height)
{
    Add("DrawWaterMark", {x, y, width, height});
    DxfDrawing::DrawWaterMark(x, y, width, height);
}

void DxfRecorder::TextHeight(double value)
{
    Add("TextHeight", {value});
    DxfDrawing::TextHeight(value);
}

void DxfRecorder::BeginPolyline(bool flag)
{
    Add("BeginPolyline", {flag ? 1.0 : 0.0});
    DxfDrawing::BeginPolyline(flag);
}

void DxfRecorder::AddVertex(double x, double y, bool isLast)
{
    Add("AddVertex", {x, y, isLast ? 1.0 : 0.0});
    DxfDrawing::AddVertex(x, y, isLast);
}

DxfRecording::DxfRecording(bool writeFiles)
    : m_logs(std::make_shared<std::vector<std::shared_ptr<DxfLog>>>())
{
    // The lambda captures this local pointer rather than the object, so the list stays valid for
    // as long as the factory exists.
    auto logs = m_logs;
    m_previous = dxf::SetFactory([logs, writeFiles]() -> std::unique_ptr<DxfDrawing> {
        auto log = std::make_shared<DxfLog>();
        logs->push_back(log);
        return std::make_unique<DxfRecorder>(log, writeFiles);
    });
}

// Puts back the factory found at construction, so nested recordings must end in reverse order.
DxfRecording::~DxfRecording() { dxf::SetFactory(std::move(m_previous)); }
