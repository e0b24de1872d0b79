#pragma once
// The culvert axis: its spans and their blocks, the common inner dimensions and the internal water
// levels; the blocks of one span; and the spans of the longitudinal model (span setting).
#include <span>
#include <string>

#include "main/dialogs/rules/CheckFailure.h"
#include "main/dialogs/rules/NumField.h"
#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"

namespace axis {

// Sub-dialog a failure of the axis opens: the block dialog of the failure's subRow (span).
inline constexpr int kBlockDialog = 1;
// A failure on an edit of the inner-dimension page: subRow is the edit's id (the ids repeat outside
// the page, so the dialog looks it up there).
inline constexpr int kPageField = 2;
// Controls of the axis and span-setting dialogs that a failure focuses directly.
inline constexpr int kSpanCountId = 1011, kSpanGridId = 1026, kWaterNormalId = 1097, kWaterSeismicId = 1098;

// The blocks a span takes: its grid cell, its check and the calculation's check share them.
inline constexpr int kMinBlocks = 1;
// Either end of a span's length (m): a span without length is not entered.
inline constexpr double kMinSpanLength = 0.001, kMaxSpanLength = 99.999;
// The sentence that asks for a block count within them.
std::string BlockCountRange();

// Sum of the first blockCount block lengths of a span.
double SpanLength(const KeijyoTateData& a, int span);

// Whether the spans of the longitudinal analysis are the axis definition's (スパン設定 is not
// offered then): the subgrade reaction computed, on an axis with spans.
bool SpansFollowAxis(const KihonData& kihon, const KeijyoTateData& a);
// Whether the span setting holds the spans of the axis definition as they stand.
bool ModelHoldsAxisSpans(const TateModelData& model, const KeijyoTateData& a);

// Span count, block counts, names, block lengths, then the inner dimensions of the culvert type.
CheckResult CheckAxis(const KeijyoTateData& a, int culvertType);

// The list entry (UTF-8) of section definition i: its name without surrounding blanks, or 定義断面 and its
// number in full-width digits.
std::string SectionListEntry(const SectionPage& page0, int i);

// The blocks of one span: every section index must name a section in use, every length be non-zero;
// a failure names the block as `row` (0-based) and its column (1 section, 2 length). `span` (0-based)
// names the block's span in the message, as the calculation's checks name it.
CheckResult CheckBlocks(int span, int blockCount, const int (&sections)[kMaxBlocks],
                        const double (&lengths)[kMaxBlocks], int danmenCount);

// The span setting: a span count 1..20 and no zero length among the spans in use.
CheckResult CheckSpanSetting(const TateModelData& m);

// The inner dimensions of a culvert type (1, 2 boxes, else pipes) and its internal water levels
// (m for boxes, mm for pipes).
std::span<const NumField<KeijyoTateData>> PageFields(int culvertType);
std::span<const NumField<KeijyoTateData>> WaterFields(int culvertType);

} // namespace axis
