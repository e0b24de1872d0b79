#include "report/core/ExchangeRecords.h"

#include <memory>

Inp01Record Inp01;
Inp02Record Inp02;
Inp03Record Inp03;
Inp04Record Inp04;
Inp05Record Inp05;
ElsInpRecord elsInp;
Inp06Record Inp06;
Inp07Record Inp07;
Inp08Record Inp08;
Inp09Record Inp09;
Inp10Record Inp10;
Inp11Record Inp11;
MInp12Record mInp12;
MInp13Record mInp13;
YaitaInpRecord YAITAINP[rpt::kPiles + 1];
YaitaOutRecord YAITAOUT[rpt::kPiles + 1];
CurveRecord ELOGP[rpt::kCurves + 1];
CurveRecord LOGMVLOGP[rpt::kCurves + 1];
CurveRecord LOGCVLOGP[rpt::kCurves + 1];
OptTateRecord OPTTATE;

Out01Record Out01;
Out02Record Out02;
Out03Record Out03;
Out04Record Out04;
Out05Record Out05;
Out06Record Out06;
Out07Record Out07;
Out08Record Out08;
Out10Record Out10;
Out11Record Out11;

namespace {

// Value-initialised on the heap: some records are far too large for a temporary on the stack. One
// blank of each is made once and kept: making a megabyte afresh at every read took most of it.
template <class T>
void Clear(T& record)
{
    static const std::unique_ptr<const T> kBlank = std::make_unique<const T>();
    record = *kBlank;
}

template <class T, std::size_t N>
void Clear(T (&records)[N])
{
    for (T& r : records)
        Clear(r);
}

} // namespace

void ClearInputRecords()
{
    Clear(Inp01), Clear(Inp02), Clear(Inp03), Clear(Inp04), Clear(Inp05), Clear(elsInp), Clear(Inp06);
    Clear(Inp07), Clear(Inp08), Clear(Inp09), Clear(Inp10), Clear(Inp11), Clear(mInp12), Clear(mInp13);
    Clear(YAITAINP), Clear(YAITAOUT), Clear(ELOGP), Clear(LOGMVLOGP), Clear(LOGCVLOGP), Clear(OPTTATE);
}

void ClearResultRecords()
{
    Clear(Out01), Clear(Out02), Clear(Out03), Clear(Out04), Clear(Out05), Clear(Out06), Clear(Out07);
    Clear(Out08), Clear(Out10), Clear(Out11);
}

void ClearExchangeRecords()
{
    ClearInputRecords();
    ClearResultRecords();
}
