#pragma once
// The input-data chapter ("入力データ"): every input screen of the main program printed back in
// the order of its menus. The sections print the stored values; they compute nothing but unit
// conversions. Tables that other chapters own are borrowed through InputBorrowedTables.
#include <functional>
#include <string>

class clsZVOut;
struct YaitaPilesRecord;
struct TateLoadListRecord;

namespace out1 {

// Table writers of the ground and longitudinal chapters that this chapter prints again (tests
// put markers in their place).
struct InputBorrowedTables {
    std::function<void(clsZVOut&)> kentouTable;                              // check positions
    std::function<void(clsZVOut&)> camberTable;                              // camber points
    std::function<void(clsZVOut&)> conbineTable;                             // load combinations
    std::function<void(clsZVOut&)> yaitaInputTable;                          // pile input
    std::function<void(clsZVOut&, const YaitaPilesRecord&)> yaitaSpringTable; // pile springs
    std::function<void(clsZVOut&, const TateLoadListRecord&)> caseLoadTable;   // one load list
};
// The other chapters' own writers, as the report program prints them.
InputBorrowedTables ReportInputTables();

// The whole chapter: its title and every section below in order.
void WriteInputChapter(clsZVOut& report);
void WriteInputChapter(clsZVOut& report, const InputBorrowedTables& tables);

// Conditions.
void WriteKihonConditions(clsZVOut& report);
void WriteMoridoShape(clsZVOut& report);
void WriteMoridoFixedShapeTable(clsZVOut& report, int layer);
void WriteMoridoSurchargeTable(clsZVOut& report, int layer);
void WriteMoridoFreeShapeTable(clsZVOut& report, int layer);
void WriteSoilData(clsZVOut& report);
void WriteSoilLayerTable(clsZVOut& report);
void WriteElogPTable(clsZVOut& report);
void WriteLogMvTable(clsZVOut& report);
void WriteLogCvTable(clsZVOut& report);
void WriteKeijyoYokoSection(clsZVOut& report);
void WriteSectionShapeTable(clsZVOut& report, int page);
void WriteSectionDetailTable(clsZVOut& report, int page);
void WriteSectionCoefTable(clsZVOut& report);
void WriteKeijyoTateSection(clsZVOut& report);
void WriteTugiteInputSection(clsZVOut& report);

// Ground displacement.
void WriteKentouPositions(clsZVOut& report, const InputBorrowedTables& tables);
void WriteSokujiLoadData(clsZVOut& report);
void WriteJibanHeniTable(clsZVOut& report);

// Longitudinal.
void WriteSpanSettingSection(clsZVOut& report);
void WriteTateValSection(clsZVOut& report);
void WriteCamberSection(clsZVOut& report, const InputBorrowedTables& tables);
void WriteTugiteSpringSection(clsZVOut& report);
void WriteYaitaSpringSection(clsZVOut& report, const InputBorrowedTables& tables);
void WriteTateLoadSection(clsZVOut& report, const InputBorrowedTables& tables);
void WriteKukeiSection(clsZVOut& report);
void WriteConbineSection(clsZVOut& report, const InputBorrowedTables& tables);

// Type name of a cross-section page's type code (1 .. 8); "" for any other code.
std::string GetSectionTypeName(int typeCode);

} // namespace out1
