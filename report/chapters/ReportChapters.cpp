/*
 * Hands the report program its four chapter writers as one ordered list; each takes the report
 * object it writes to.
 */
#include "report/chapters/ReportChapters.h"

#include "report/chapters/Out_Sekkei.h"
#include "report/chapters/Out_chinka.h"
#include "report/chapters/Out_input.h"
#include "report/chapters/Out_vertical.h"

namespace out1 {

Chapters ReportChapters()
{
    return {[](clsZVOut& zv) { WriteInputChapter(zv); }, Out_Sekkei::WriteSekkeiChapter, Out_chinka::WriteChinkaChapter,
            [](clsZVOut& zv) { Out_vertical::WriteTateChapter(zv); }};
}

} // namespace out1
