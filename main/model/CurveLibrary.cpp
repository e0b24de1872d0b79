#include "main/model/CurveLibrary.h"

#include <algorithm>

#include "main/model/CKd4App.h"
#include "main/model/ProgramFolder.h"
#include "main/model/Tolerance.h"
#include "platform/archive/Archive.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"

namespace curvelib {

const char* FileName(int kind, bool unitSI)
{
    switch (kind) {
    case kElogP: return unitSI ? "elogp_In_SI.dat" : "elogp_In_TD.dat";
    case kLogMv: return unitSI ? "logMvlogP_In_SI.dat" : "logMvlogP_In_TD.dat";
    case kLogCv: return unitSI ? "logCvlogP_In_SI.dat" : "logCvlogP_In_TD.dat";
    default: return "";
    }
}

CurveData (&Table(int kind))[kMaxCurves]
{
    switch (kind) {
    case kLogMv: return g_LogMv;
    case kLogCv: return g_LogCv;
    default: return g_ElogP;
    }
}

int PointCount(const CurveData& c)
{
    int m = 0;
    while (m < kMaxCurvePoints && !(IsZeroTol(c.curveP[m]) && IsZeroTol(c.curveValue[m])))
        ++m;
    return m;
}

int CurveCount(const CurveData (&table)[kMaxCurves])
{
    int n = 0;
    while (n < kMaxCurves && table[n].curveId > 0)
        ++n;
    return n;
}

std::string Format(const CurveData (&table)[kMaxCurves], int count)
{
    const int n = std::clamp(count, 0, kMaxCurves);
    // Text-mode line ends of the files' home platform.
    const char* eol = "\r\n";
    std::string out = text::FormatC("%2d", n) + eol;
    for (int i = 0; i < n; ++i) {
        const CurveData& c = table[i];
        const int m = PointCount(c);
        const std::string_view name = text::BufferText(c.curveName);
        // The reader keeps 49 bytes of the 50-byte field: write no more, so a cycle is exact.
        const std::string cut(name.substr(0, text::CutLength(name, kCurveNameSize - 1)));
        out += text::FormatC("%2d", m) + eol;
        out += text::FormatC("%2d %1d %-50s", int(c.curveId), int(c.interp), cut.c_str()) + eol;
        for (int j = 0; j < m; ++j)
            out += text::FormatC("%21.6lf %15.6lf", c.curveP[j], c.curveValue[j]) + eol;
    }
    return out;
}

bool WriteFile(const CurveData (&table)[kMaxCurves], int count, const std::string& path, std::string* error)
{
    archive::Writer w;
    const std::string bytes = Format(table, count);
    w.Bytes(bytes.data(), bytes.size());
    int err = 0;
    if (w.SaveAtomically(path, &err))
        return true;
    if (error)
        *error = archive::SaveErrorText(err);
    return false;
}

} // namespace curvelib

namespace {

bool WriteKind(int kind, int count, std::string* error)
{
    if (theApp.m_curveMode == 2)
        return true;
    const std::string path = MakeProgramFilePath(curvelib::FileName(kind, g_Kihon.unitSI == 1));
    return curvelib::WriteFile(curvelib::Table(kind), count, path, error);
}

} // namespace

bool WriteElogPFile(int count, std::string* error) { return WriteKind(curvelib::kElogP, count, error); }
bool WriteLogMvFile(int count, std::string* error) { return WriteKind(curvelib::kLogMv, count, error); }
bool WriteLogCvFile(int count, std::string* error) { return WriteKind(curvelib::kLogCv, count, error); }
