#pragma once
// The ground-displacement chapter of the report ("地盤沈下量及び地盤の側方変位量の計算"): its driver
// and introduction, the immediate settlement and lateral displacement with their methods and
// result tables, the totals per check position and the settlement summary with the support
// sentence. It prints what the main program computed; it computes only what it shows (layer
// thicknesses, loading widths, millimetres).
#include "report/core/ExchangeRecords.h"

#include <filesystem>
#include <string>
#include <vector>

class clsZVOut;
class DxfDrawing;

namespace Out_chinka {

// The whole chapter.
void WriteChinkaChapter(clsZVOut& report);
// Title, introduction, check-position table and the strip-load figures.
void WriteChinkaIntro(clsZVOut& report);
// The check-position table (also written by the input-data chapter).
void WriteKentouTable(clsZVOut& report);
// "即時沈下量の算出": formula, model figure, converted modulus with its layer table, the loads.
void WriteSokujiMethod(clsZVOut& report);
// "側方変位量の計算": formula and symbols.
void WriteSokuhouMethod(clsZVOut& report);
// The consolidation settlement results.
void WriteChinkaResults(clsZVOut& report);

// Strip loads exist.
bool HasSokujiLoad();
// Some clay layer has a consolidation method.
bool HasChinkaLayer();
// The first layer below the base level (1 when no layer bottom lies at it).
int GetBaseLayerIndex();
// The consolidation time is calculated.
bool IsChinkaTimeOn();

} // namespace Out_chinka

namespace Sokuzichinka {

// Immediate settlement per strip load: position, distance and settlement (digest), or with the six
// terms of the formula (detail).
void WriteSokujiDigest(clsZVOut& report, const Inp03Record& positions, const Inp04Record& loads,
                       const Out01Record& result);
void WriteSokujiDetail(clsZVOut& report, const Inp03Record& positions, const Inp04Record& loads,
                       const Out01Record& result);
// Per check position the stored total, kind 1 immediate settlement, 2 lateral displacement, with
// its diagram.
void WritePointTotals(clsZVOut& report, int kind);

} // namespace Sokuzichinka

namespace SokuhouHenni {

// Lateral displacement per strip load: digest, or with the four terms of the formula.
void WriteSokuhouDigest(clsZVOut& report, const Inp03Record& positions, const Inp04Record& loads,
                        const Out02Record& result);
void WriteSokuhouDetail(clsZVOut& report, const Inp03Record& positions, const Inp04Record& loads,
                        const Out02Record& result);

} // namespace SokuhouHenni

namespace ChinkaSyukei_Chart {

// "地盤沈下量の集計": immediate, consolidation and residual settlement per check position with the
// allowable value and verdict, the rigid or flexible support sentence and the total diagram.
void WriteChinkaSyukei(clsZVOut& report);

} // namespace ChinkaSyukei_Chart

namespace Model_Graph {

// The fixed sketch under the immediate-settlement formula: "Model.dxf", placed by itself.
void DrawModelFigure(clsZVOut& report);
// The sketch's drawing calls.
void Draw(DxfDrawing& drawing);

} // namespace Model_Graph

namespace ChinkaSymbols {

// The formula-term symbols in the headers of the detail tables ("chinkaep1.dxf" ... "sokuhouep4.dxf"),
// drawn here once and shipped in the data folder; each drawing's extents are its placement.
std::vector<std::string> Names();
// Draws the named symbol; false for another name.
bool Draw(const std::string& name, DxfDrawing& drawing);
// Draws and saves every symbol into folder; false when one could not be written.
bool WriteAll(const std::filesystem::path& folder);

} // namespace ChinkaSymbols
