#pragma once
// A drawing that logs every call it receives, for tests of the figures: the calls in order with
// their arguments, and at SaveDxf the entities the drawing holds. It writes no file unless asked.
#include "platform/dxf/DxfDrawing.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct DxfCall {
    std::string op;              // the operation's name: "DrawLine", "SetColor", "DimOffsetA" ...
    std::vector<double> args;    // numeric arguments in order
    std::string text;            // the text argument (DrawText, DrawDimension) or the saved path
    bool operator==(const DxfCall&) const = default;
};

struct DxfLog {
    std::vector<DxfCall> calls;
    bool saved = false;
    std::filesystem::path savedAs;
    std::vector<DxfEntity> entities; // at the save
    int dropped = 0;                 // entities left out, at the save

    // The calls of one operation, in order.
    std::vector<DxfCall> Calls(std::string_view op) const;
};

class DxfRecorder : public DxfDrawing {
public:
    explicit DxfRecorder(std::shared_ptr<DxfLog> log = nullptr, bool writeFile = false);
    const DxfLog& Log() const { return *m_log; }

    bool SaveDxf(const std::filesystem::path& path) override;
    void SetExtent(double x, double y) override;
    void SetColor(std::uint8_t colour) override;
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void SetLineType(std::uint8_t type) override;
    void DrawArc(double x, double y, double r, double startAngle, double endAngle) override;
    void DrawCircle(double x, double y, double r) override;
    void DrawText(double x, double y, std::string_view text, double height) override;
    void DrawUprightText(double x, double y, std::string_view text, double height) override;
    void DrawDimension(double x1, double y1, double x2, double y2, double offset, std::string_view text,
                       int angle = 0) override;
    using DxfDrawing::DimOffsetA;
    using DxfDrawing::DimOffsetB;
    using DxfDrawing::DimSizeA;
    using DxfDrawing::DimSizeB;
    using DxfDrawing::TextHeight;
    void DimOffsetA(double value) override;
    void DimOffsetB(double value) override;
    void DimSizeA(double value) override;
    void DimSizeB(double value) override;
    void SetMode(std::uint8_t value) override;
    void DrawArrow(double x1, double y1, double x2, double y2) override;
    void DrawWaterMark(double x, double y, double width = 5, double height = 5) override;
    void TextHeight(double value) override;
    void BeginPolyline(bool flag = true) override;
    void AddVertex(double x, double y, bool isLast = false) override;

private:
    void Add(std::string op, std::vector<double> args, std::string text = {});
    std::shared_ptr<DxfLog> m_log;
    bool m_writeFile;
};

// While it lives, every drawing a figure creates (dxf::NewDrawing) is a DxfRecorder whose log is
// kept here, in creation order. With writeFiles the recorders also write their files.
class DxfRecording {
public:
    explicit DxfRecording(bool writeFiles = false);
    ~DxfRecording();
    DxfRecording(const DxfRecording&) = delete;
    DxfRecording& operator=(const DxfRecording&) = delete;

    const std::vector<std::shared_ptr<DxfLog>>& Drawings() const { return *m_logs; }
    std::size_t Count() const { return m_logs->size(); }
    const DxfLog& Last() const { return *m_logs->back(); }
    void Clear() { m_logs->clear(); }

private:
    std::shared_ptr<std::vector<std::shared_ptr<DxfLog>>> m_logs;
    dxf::Factory m_previous;
};
