#pragma once
// The design-conditions chapter ("設計条件"): structure and joint type, culvert length and inner
// section, unit weights, allowable stresses, elastic constants and the outline drawings.
class clsZVOut;

namespace Out_Sekkei {

void WriteSekkeiChapter(clsZVOut& report);

} // namespace Out_Sekkei
