#pragma once
// What follows a change of the spans of the longitudinal model: the longitudinal loads, stored per
// span with positions from the span's left end, move to the span in which they now lie, so they
// keep their place along the culvert. Also the block boundaries as section-force positions.
#include <string>
#include <vector>

#include "main/model/CulvertRecords.h"

// One load taken out of its list, with its positions (rows 3 and 4) from the left end of span 1.
struct TateLoadItem {
    std::int32_t loadType;
    double loadValue[kLoadValues];
    char loadName[kRecordNameSize];
    unsigned char autoFlag;
};

// Takes load `index` of the span; rows 3 and 4 become spanStart + row. Rows 4 and 6 are 0 for a
// load that is not trapezoidal.
void CopyTateLoadToAbs(TateLoadItem& out, const TateLoadSpan& span, int index, double spanStart);

// Stores the item as load `index` of the span [spanStart, spanEnd], its start clipped to the
// span's left end and its end to the right end. Returns the stored start (row 3).
double CopyTateLoadToSpan(TateLoadSpan& span, int index, const TateLoadItem& item, double spanStart,
                          double spanEnd);

// Span count and lengths of a span layout.
struct SpanLayout {
    int count = 0;
    double length[kMaxSpans] = {};
};

SpanLayout SpansOf(const TateModelData& model);
// Each span's length is the sum of its block lengths.
SpanLayout SpansOf(const KeijyoTateData& axis);

// A load that a redistribution could not store: it lies in no new span (span: its old span), or
// its new span already held the most loads a span can (span: that new span). Spans from 1.
struct UnplacedLoad {
    bool overflow = false;
    int span = 0;
    std::string nameCp932;
    double start = 0.0; // m from the left end of span 1
};

// Moves every load of the list from the old spans to the new spans. A load is stored in the span
// in which it starts, and a trapezoid also in the span in which its end lies strictly inside;
// a span keeps at most kMaxSpanLoads loads. What could not be stored is appended to unplaced.
void RedistributeTateLoads(TateLoadList& list, const SpanLayout& oldSpans, const SpanLayout& newSpans,
                           std::vector<UnplacedLoad>& unplaced);

// After a committed change of the axis definition (before: the axis record before the dialog,
// g_KeijyoTate the new one): takes the spans into g_TateModel, moves the loads when the spans
// changed and the load positions run along the culvert, shows what was adjusted, and resets the
// section-force division.
void AfterAxisChange(const KeijyoTateData& before);

// After a committed change of the span setting (before: g_TateModel before the dialog, g_TateModel
// the dialog's result): spans whose length changed lose their subgrade reaction blocks, the loads
// move, the stress-check sections are cleared, no spans switch the subgrade reaction to direct
// input; shows what was adjusted and resets the section-force division.
void AfterSpanSettingChange(const TateModelData& before);

// Adds each inner block boundary x of every span of the axis, and x + 0.1 mm, to the span's
// section-force positions (first free slot; a position already there is not added twice).
void AddBlockEndPoints(const KeijyoTateData& axis, TateOptionData& option);
