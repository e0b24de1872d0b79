/*
 * Loads an exchange file into the global records. ReadInputFile and ReadResultFile clear their
 * records, then ReadSections matches each tag line against a table and runs that section's
 * function on one shared Reader. The functions take typed fields in file order, so the order of
 * extraction is the format. Counts stored by earlier sections size later ones: the input file must
 * be read before the result file, and within it ElsInp and Inp10 must come before the sections
 * that loop over spans, joints or piles. A bad value throws ReadError, which ends the reading and
 * becomes one message.
 */
#include "report/core/FileRead.h"

#include "platform/files/ReadFile.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "platform/text/ExchangeFormat.h"
#include "platform/text/NumberFormat.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/UnitKeta.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A value that ends the reading: the section and what went wrong (UTF-8).
struct ReadError {
    std::string what;
};

// A text cut or blank-padded to exactly length characters (UTF-8).
std::string FixedLength(std::string s, int length)
{
    std::size_t chars = 0;
    // UTF-8 continuation bytes (10xxxxxx) are passed over, so only first bytes count and a cut
    // falls between characters. With length 2 and three 3-byte characters, the third starts at i =
    // 6 and the text is resized to 6 bytes.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            continue;
        if (chars++ == static_cast<std::size_t>(length)) {
            s.resize(i);
            break;
        }
    }
    return UnitKeta::PadToWidth(s, length);
}

// A fixed-length text field of a record.
struct Fixed {
    // A reference, so a temporary Fixed can be passed by value while the extraction still writes
    // the record's own string.
    std::string& text;
    int length;
};

struct FlagLine {
    bool flag;
    // Empty when the flag stood alone, which is different from a value of 0 after the comma.
    std::optional<double> value;
};

// Values of an exchange file, read as a stream of fields: a comma or a line end ends a field,
// leading ASCII blanks are skipped. Tags are read as whole lines.
class Reader {
public:
    // Keeps only a view: the file's text must outlive the Reader and the fields taken from it.
    explicit Reader(std::string_view data) : m_data(data) {}

    // The next whole line without its line end; false at the end of the file.
    bool NextLine(std::string_view& line)
    {
        if (m_pos >= m_data.size())
            return false;
        // Without a final line feed find gives npos, and min turns that into the end of the data,
        // so the last line is still returned. m_pos then stands one past the end, which is why the
        // end tests use >= and not ==.
        const std::size_t end = std::min(m_data.find('\n', m_pos), m_data.size());
        line = StripCr(m_data.substr(m_pos, end - m_pos));
        m_pos = end + 1;
        return true;
    }

    // Sets the name that Fail puts before its text. Only the view is stored, so the tag must live
    // as long as the Reader, as the constant tags do.
    void Section(std::string_view tag) { m_section = tag; }

    // A flag on the next line, alone or followed by ",value"; read only when it is there.
    std::optional<FlagLine> OptionalFlagLine()
    {
        // Remembered so that each rejection below can step back; the line is then still there for
        // ReadSections, which may find it to be the next tag or the end line.
        const std::size_t pos = m_pos;
        std::string_view line;
        if (!NextLine(line)) {
            m_pos = pos;
            return std::nullopt;
        }
        // Without a comma this is the line's length: the flag is then the whole line and no value
        // is looked for. "#TRUE#,0.05" splits into the flag and 0.05.
        const std::size_t comma = std::min(line.find(','), line.size());
        const std::string_view flag = line.substr(0, comma);
        if (flag != exchange::kTrue && flag != exchange::kFalse) {
            m_pos = pos;
            return std::nullopt;
        }
        FlagLine f{flag == exchange::kTrue, std::nullopt};
        if (comma < line.size()) {
            const std::string_view rest = line.substr(comma + 1);
            std::size_t used = 0;
            const double v = text::ParseDouble(rest, &used);
            // A comma with nothing after it, or with text after the number, makes the whole line
            // not a flag line. It is given back instead of ending the reading.
            if (used == 0 || used != rest.size() || !std::isfinite(v)) {
                m_pos = pos;
                return std::nullopt;
            }
            f.value = v;
        }
        return f;
    }

    // The integers of the next line when it starts with `lead` and holds `count` of them after it;
    // read only when it does.
    std::optional<std::vector<int>> OptionalIntLine(std::string_view lead, int count)
    {
        const std::size_t pos = m_pos;
        std::string_view line;
        // The text up to the first comma must equal lead in full; a longer word that merely begins
        // with lead is not taken.
        if (!NextLine(line) || line.substr(0, line.find(',')) != lead) {
            m_pos = pos;
            return std::nullopt;
        }
        std::vector<int> values;
        // at stands on the comma before each number. With lead "ab" and the line "ab,3,0" it goes
        // 2, 4, 6 and yields 3 and 0. A trailing comma yields an empty field, which rejects the
        // line.
        for (std::size_t at = lead.size(); at < line.size();) {
            const std::size_t end = std::min(line.find(',', at + 1), line.size());
            const std::string_view f = line.substr(at + 1, end - at - 1);
            std::size_t used = 0;
            const int v = text::ParseInt(f, &used);
            if (f.empty() || used != f.size()) {
                m_pos = pos;
                return std::nullopt;
            }
            values.push_back(v);
            at = end;
        }
        // Guards the caller's indexing, which relies on exactly count entries. Joints() is -1 when
        // there are no spans; no size equals that, so the line is given back.
        if (static_cast<int>(values.size()) != count) {
            m_pos = pos;
            return std::nullopt;
        }
        return values;
    }

    // Returns the next field without surrounding blanks and steps over its comma or line end. An
    // empty field is returned as an empty view: the text extraction accepts it, the number and
    // flag extractions refuse it. Line ends are not skipped as blanks, so an empty line counts as
    // one empty field.
    std::string_view Field()
    {
        while (m_pos < m_data.size() && (m_data[m_pos] == ' ' || m_data[m_pos] == '\t'))
            ++m_pos;
        if (m_pos >= m_data.size())
            Fail("ファイルが途中で終わっています。");
        // Taken after the blanks and before m_pos moves on, so FieldPlace can still locate this
        // field once it has been read.
        m_fieldStart = m_pos;
        const std::size_t end = std::min(m_data.find_first_of(",\n", m_pos), m_data.size());
        std::string_view f = StripCr(m_data.substr(m_pos, end - m_pos));
        m_pos = end + 1;
        // Must follow StripCr: in "5 \r" the carriage return hides the blank, and trimming first
        // would leave "5 ", which is not the bare number.
        while (!f.empty() && (f.back() == ' ' || f.back() == '\t'))
            f.remove_suffix(1);
        return f;
    }

    Reader& operator>>(double& v)
    {
        const std::string_view f = Field();
        std::size_t used = 0;
        v = text::ParseDouble(f, &used);
        // The whole field has to be consumed, so a number followed by other characters is refused
        // and not cut short. v is already overwritten at this point, so a failed reading leaves
        // the record partly filled.
        if (f.empty() || used != f.size() || !std::isfinite(v))
            Fail("数値ではない値があります: \"" + text::ToUtf8Lossy(f) + "\"");
        return *this;
    }

    Reader& operator>>(int& v)
    {
        const std::string_view f = Field();
        std::size_t used = 0;
        v = text::ParseInt(f, &used);
        if (f.empty() || used != f.size())
            Fail("整数ではない値があります: \"" + text::ToUtf8Lossy(f) + "\"");
        if (!exchange::InIntRange(v)) // ParseInt saturates, so longer digit runs land here too
            Fail(FieldPlace() + "の整数が範囲(" + exchange::IntRangeText() + ")外です: \"" +
                 text::ToUtf8Lossy(f) + "\"");
        return *this;
    }

    Reader& operator>>(bool& v)
    {
        const std::string_view f = Field();
        if (f != exchange::kTrue && f != exchange::kFalse)
            Fail("真偽値ではない値があります: \"" + text::ToUtf8Lossy(f) + "\"");
        v = f == exchange::kTrue;
        return *this;
    }

    Reader& operator>>(Fixed t)
    {
        // The conversion comes first because FixedLength counts characters by their UTF-8 bytes.
        t.text = FixedLength(text::ToUtf8Lossy(Field()), t.length);
        return *this;
    }

    // A count that decides how many entries follow: 0 .. max.
    int Count(int max) { return Bounded(max, "件数が範囲外です: "); }
    // An index into another record: 0 .. max.
    int Index(int max) { return Bounded(max, "番号が範囲外です: "); }

    [[noreturn]] void Fail(const std::string& what) const
    {
        // Throwing leaves the section functions at once, so they need no check after each
        // extraction.
        throw ReadError{(m_section.empty() ? std::string() : std::string(m_section) + ": ") + what};
    }

private:
    // Counts and indices end up as array subscripts. An excessive count is refused, not clamped:
    // the entries beyond a clamped count would stay in the stream and be taken for the fields that
    // follow. max itself is allowed, since the 1-based arrays hold max + 1 elements.
    int Bounded(int max, const char* what)
    {
        int n = 0;
        *this >> n;
        if (n < 0 || n > max)
            Fail(what + std::to_string(n) + " (0～" + std::to_string(max) + ")");
        return n;
    }

    // "12 行目 3 番目の値": where the last field read stands in the file.
    std::string FieldPlace() const
    {
        const std::string_view before = m_data.substr(0, m_fieldStart);
        const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
        const auto line = std::count(before.begin(), before.end(), '\n') + 1;
        const auto column = std::count(before.begin() + static_cast<std::ptrdiff_t>(lineStart), before.end(), ',') + 1;
        return std::to_string(line) + " 行目 " + std::to_string(column) + " 番目の値";
    }

    static std::string_view StripCr(std::string_view s)
    {
        if (!s.empty() && s.back() == '\r')
            s.remove_suffix(1);
        return s;
    }

    std::string_view m_data;
    // Start of the next unread field or line; it may stand one past the end of the data.
    std::size_t m_pos = 0;
    std::size_t m_fieldStart = 0;
    std::string_view m_section;
};

// Positions of the check points and strip loads, spans and joints, as read from the input file.
int Positions() { return Inp03.posCount; }
int StripLoads() { return Inp04.loadCount; }
int Spans() { return elsInp.spanCount; }
// -1 while there are no spans, so loops from 1 to Joints() do not run.
int Joints() { return elsInp.spanCount - 1; }

// ---- Input sections ----

void ReadInp01(Reader& r)
{
    Inp01Record& k = Inp01;
    // Two neighbouring doubles swapped here would be stored without an error, as only type and
    // form are checked. A new field has to take the same place here as in the file.
    r >> Fixed{k.title, rpt::kTitleLength} >> k.unitWeightRC >> k.unitWeightWater >> k.unitWeightSnow
      >> k.unitWeightSteel >> k.unitWeightDuctile >> k.unitWeightMortar;
    r >> k.youngSteelPipe >> k.youngConcrete >> k.youngSteel >> k.youngDuctile;
    r >> k.poissonSoil >> k.poissonSteel >> k.poissonDuctile;
    r >> k.alphaNormal >> k.alphaSeismic >> k.ratioHV;
    r >> k.snowDepth >> k.jointType >> k.culvertType >> k.residualAllow >> k.relativeAllowPct >> k.relativeAllowMm;
    r >> k.camber >> k.inputSokuji >> k.inputSokuhou >> k.inputChinka >> k.inputTateVal >> k.inputTugite >> k.unitSI;
    r >> k.allowConcComp >> k.allowRebarNormal >> k.allowRebarSeismic >> k.allowConcShear >> k.youngRatio
      >> k.rigidResidual >> k.increaseMode >> k.spareValue >> k.spareIndex >> k.dakuInputMode >> k.dakuDiameter
      >> k.loadPosMode;
}

void ReadInp02(Reader& r)
{
    Inp02Record& s = Inp02;
    // The count stands before the general values, although the layers it counts come after them.
    s.layerCount = r.Count(rpt::kSoilLayers);
    r >> s.waterDepth >> s.foundationDepth >> s.mvCvPMethod;
    r >> s.depthSokuji >> s.depthTate >> s.depthChinka >> s.ePMethod;
    for (int i = 1; i <= s.layerCount; ++i)
        r >> s.soilKind[i] >> s.depth[i] >> s.unitWeightWet[i] >> s.unitWeightSat[i] >> s.eMethodSokuji[i]
          >> s.eSokuji[i] >> s.chinkaMethod[i] >> s.drainage[i] >> s.elogpNo[i] >> s.logCvNo[i] >> s.logMvNo[i]
          >> s.nSokuji[i] >> s.cc[i] >> s.spareValue[i] >> s.eTate[i] >> s.eMethodTate[i] >> s.nTate[i] >> s.qo[i];
}

void ReadInp03(Reader& r)
{
    Inp03Record& k = Inp03;
    // Positions() hands this count to the result sections, which hold one entry per check point
    // without repeating the count.
    k.posCount = r.Count(rpt::kPositions);
    r >> k.spareValue;
    for (int i = 1; i <= k.posCount; ++i)
        r >> Fixed{k.posName[i], rpt::kPosNameLength} >> k.position[i] >> k.sokujiChinka[i] >> k.chinka[i]
          >> k.sokuhouHeni[i];
}

void ReadInp04(Reader& r)
{
    Inp04Record& l = Inp04;
    l.loadCount = r.Count(rpt::kStripLoads);
    r >> l.widthB >> l.depth2b >> l.depthL >> l.spareValue;
    for (int i = 1; i <= l.loadCount; ++i)
        r >> Fixed{l.loadName[i], rpt::kNameLength} >> l.loadStart[i] >> l.loadEnd[i] >> l.loadIntensity[i];
}

void ReadInp05(Reader& r)
{
    Inp05Record& a = Inp05;
    // The axis definition has its own span count. Spans() comes from ElsInp, so it must not
    // replace this one in the loop.
    a.spanCount = r.Count(rpt::kSpans);
    for (int i = 1; i <= a.spanCount; ++i) {
        r >> Fixed{a.spanName[i], rpt::kNameLength};
        a.blockCount[i] = r.Count(rpt::kBlocks);
        for (int j = 1; j <= a.blockCount[i]; ++j) {
            // The chapters look the section up in Inp07 by this index.
            a.blockSection[i][j] = r.Index(rpt::kSections - 1);
            r >> a.blockLength[i][j];
        }
    }
    r >> a.innerWidth >> a.innerWidth2 >> a.middleWall >> a.innerHeight >> a.outerDiameter >> a.innerDiameter
      >> a.waterLevelNormal >> a.waterLevelSeismic >> a.mortarThickness;
    r >> a.topHaunchHeight >> a.topHaunchWidth >> a.bottomHaunchHeight >> a.bottomHaunchWidth;
}

void ReadElsInp(Reader& r)
{
    // Spans() and Joints() depend on this count. In a section placed before this one they would
    // still be 0 and -1: its per-span fields would stay unread, and its loops would end without an
    // error.
    elsInp.spanCount = r.Count(rpt::kSpans);
    for (int i = 1; i <= elsInp.spanCount; ++i)
        r >> elsInp.spanLength[i];
}

void ReadInp06(Reader& r)
{
    Inp06Record& m = Inp06;
    r >> m.offset >> m.moridoType >> m.timeCalc >> m.loadDays >> m.settingMode;
    m.layerCount = r.Count(rpt::kMoridoLayers);
    for (int i = 1; i <= m.layerCount; ++i) {
        MoridoLayerRecord& l = m.layer[i];
        r >> Fixed{l.layerName, rpt::kNameLength} >> l.unitWeight >> l.chinkaFlag;
        // Points and surcharges have no count in the file: every layer carries the full number,
        // used or not.
        for (int j = 1; j <= rpt::kMoridoPoints; ++j)
            r >> l.x[j] >> l.y[j];
        for (int j = 1; j <= rpt::kMoridoSegments; ++j)
            r >> l.surcharge[j];
    }
}

void ReadInp07(Reader& r)
{
    // The full table is read, sections outside and pages inside, whether or not the axis
    // definition uses a section.
    for (int s = 1; s <= rpt::kSections; ++s)
        for (int p = 1; p <= rpt::kPages; ++p) {
            SectionPageRecord& g = Inp07.page[s][p];
            r >> Fixed{g.name, rpt::kPageNameLength} >> g.topSlab >> g.bottomSlab >> g.sideWall >> g.footingWidth
              >> g.haunch >> g.spanLength >> g.overhangSlab >> g.typeCode >> g.midWall >> g.innerWater
              >> g.innerWidth1 >> g.innerWidth2 >> g.wallHeight >> g.area1 >> g.area2 >> g.area3 >> g.areaTotal
              >> g.autoCalc;
        }
}

// Reads one span of one load list: the count, then per load its name, type, values and flag. Each
// load carries kLoadValues values whatever its type, so the number of fields per load is fixed.
void ReadLoadList(Reader& r, TateLoadListRecord& list, int span)
{
    list.loadCount[span] = r.Count(rpt::kSpanLoads);
    SpanLoadsRecord& s = list.span[span];
    for (int l = 1; l <= list.loadCount[span]; ++l) {
        r >> Fixed{s.loadName[l], rpt::kNameLength} >> s.loadType[l];
        for (int k = 1; k <= rpt::kLoadValues; ++k)
            r >> s.loadValue[l][k];
        r >> s.autoFlag[l];
    }
}

void ReadInp08(Reader& r)
{
    Inp08Record& t = Inp08;
    r >> t.loadOption;
    for (int c = 1; c <= rpt::kCases; ++c) {
        r >> Fixed{t.caseNameN[c], rpt::kNameLength} >> Fixed{t.caseNameE[c], rpt::kNameLength} >> t.caseFactorN[c]
          >> t.caseFactorE[c] >> t.caseFlagN[c] >> t.caseFlagE[c] >> t.caseModeN[c] >> t.caseModeE[c];
        // The normal and earthquake flags alternate for each single load case k; they are not two
        // separate rows.
        for (int k = 1; k <= rpt::kCases; ++k)
            r >> t.caseUseN[c][k] >> t.caseUseE[c][k];
    }
    // The lists follow after the last combination, ordered by load case, then span, and within a
    // span the normal list before the earthquake one.
    for (int j = 1; j <= rpt::kCases; ++j)
        for (int s = 1; s <= Spans(); ++s) {
            ReadLoadList(r, t.loadN[j], s);
            ReadLoadList(r, t.loadE[j], s);
        }
}

void ReadValBlocks(Reader& r, TateValSpanRecord& v, int blocks)
{
    for (int j = 1; j <= blocks; ++j)
        r >> v.blockStart[j] >> v.blockEnd[j] >> v.kVertical[j] >> v.kAxial[j];
}

void ReadInp09(Reader& r)
{
    for (int i = 1; i <= Spans(); ++i) {
        // One count serves both states. ForEachBlock uses it again for the result file, so the
        // block tables there must have been written for the same counts.
        Inp09.blockCount[i] = r.Count(rpt::kBlocks);
        ReadValBlocks(r, Inp09.normal[i], Inp09.blockCount[i]);
        ReadValBlocks(r, Inp09.seismic[i], Inp09.blockCount[i]);
    }
}

void ReadPile(Reader& r, YaitaPilesRecord& p, int i)
{
    r >> p.span[i] >> p.pos[i] >> p.kHorizontal[i] >> p.kVertical[i] >> p.kBending[i];
}

void ReadInp10(Reader& r)
{
    Inp10.pileCount = r.Count(rpt::kPiles);
    // The two states alternate pile by pile. The pile count also sizes the two YAITA sections,
    // which state none of their own.
    for (int i = 1; i <= Inp10.pileCount; ++i) {
        ReadPile(r, Inp10.normal, i);
        ReadPile(r, Inp10.seismic, i);
    }
}

void ReadJointInput(Reader& r, Inp11Record& t, int i)
{
    // The joint type decides how many fields stand before the springs: seven for type 1, two for
    // type 2, eight for type 5, four for type 6 and none for another type. A new type with
    // dimensions needs a case here, or its fields would be read as springs.
    switch (t.jointType) {
    case 1: {
        SteelBellowsRecord& b = t.steelBellows[i];
        r >> b.corrugationCount >> b.youngModulus >> b.meanDiameter >> b.plateThickness >> b.corrugationPitch
          >> b.corrugationHeight >> b.effectiveLength;
        break;
    }
    case 2:
        r >> t.rubberBellows[i].corrugationCount >> t.rubberBellows[i].nominalDiameter;
        break;
    case 5: {
        PrestrainedRecord& p = t.prestrained[i];
        r >> p.dimA >> p.dimAo >> p.dimB >> p.dimBo >> p.deformationModulus >> p.shearModulus >> p.bearingArea
          >> p.thickness;
        break;
    }
    case 6: {
        DuctileRecord& d = t.ductile[i];
        r >> d.nominalDiameter >> d.xDimension >> d.youngModulus >> d.wallThicknessSum;
        break;
    }
    default:
        break;
    }
}

void ReadInp11(Reader& r)
{
    Inp11Record& t = Inp11;
    r >> t.jointType;
    for (int i = 1; i <= Joints(); ++i) {
        ReadJointInput(r, t, i);
        for (int k = 1; k <= 4; ++k)
            r >> t.spring[i][k];
    }
    t.hasSpringSources = false;
    // Reading the last spring has stepped past its line end, so this looks at the line after it.
    // In an older file that line is given back and ReadSections goes on with it.
    if (const auto sources = r.OptionalIntLine(exchange::kSpringSources, Joints())) {
        t.hasSpringSources = true;
        // The vector counts from 0 and the record from 1: joint 1 takes entry 0.
        for (int i = 1; i <= Joints(); ++i)
            t.springSource[i] = (*sources)[static_cast<std::size_t>(i - 1)];
    }
}

void ReadMInp12(Reader& r)
{
    mInp12.camberCount = r.Count(rpt::kCamberPoints);
    for (int i = 1; i <= mInp12.camberCount; ++i)
        r >> mInp12.camberPos[i] >> mInp12.camberValue[i];
}

void ReadMInp13(Reader& r)
{
    for (int i = 1; i <= Spans(); ++i) {
        KukeiSpanRecord& s = mInp13.span[i];
        r >> s.width >> s.height >> s.topThick >> s.topWidth >> s.topBar1Dia >> s.topBar1Count >> s.topBar1Cover
          >> s.topBar2Dia >> s.topBar2Count >> s.topBar2Cover >> s.bottomThick >> s.bottomWidth >> s.bottomBar1Dia
          >> s.bottomBar1Count >> s.bottomBar1Cover >> s.bottomBar2Dia >> s.bottomBar2Count >> s.bottomBar2Cover
          >> s.sideWall;
    }
}

void ReadYaitaInp(Reader& r)
{
    for (int i = 1; i <= Inp10.pileCount; ++i) {
        YaitaInpRecord& p = YAITAINP[i];
        r >> p.pos >> p.netArea >> p.youngModulus >> p.length >> p.sheetCount >> p.tipArea >> p.perimeter
          >> p.kvNormal >> p.kvSeismic >> p.coefCs >> p.tipConsidered;
    }
}

void ReadYaitaOut(Reader& r)
{
    for (int i = 1; i <= Inp10.pileCount; ++i)
        r >> YAITAOUT[i].springCoef >> YAITAOUT[i].gamma >> YAITAOUT[i].betaL;
}

// Serves the three curve tables, which share one layout. Each curve is stored with all
// kCurvePoints pairs, and no count tells how many are in use.
void ReadCurves(Reader& r, CurveRecord (&table)[rpt::kCurves + 1])
{
    for (int c = 1; c <= rpt::kCurves; ++c) {
        CurveRecord& k = table[c];
        r >> Fixed{k.curveName, rpt::kCurveNameLength} >> k.curveId >> k.interp;
        for (int j = 1; j <= rpt::kCurvePoints; ++j)
            r >> k.curveP[j] >> k.curveValue[j];
    }
}

void ReadElogP(Reader& r) { ReadCurves(r, ELOGP); }
void ReadLogMvLogP(Reader& r) { ReadCurves(r, LOGMVLOGP); }
void ReadLogCvLogP(Reader& r) { ReadCurves(r, LOGCVLOGP); }

void ReadOptTate(Reader& r)
{
    OptTateRecord& o = OPTTATE;
    r >> o.divisionMode;
    for (int i = 1; i <= Spans(); ++i)
        r >> o.divisionInterval[i] >> o.divisionCount[i];
    r >> o.listOut >> o.maxMinValues >> o.spanMaxDisp >> o.spanMaxMoment >> o.spanMaxAxial >> o.spanMaxShear
      >> o.spanMaxReaction;
    r >> o.shearWidthMode >> o.axialMode >> o.maxMinMode >> o.camberOutMode >> o.tensionMode >> o.kvSpanMode;
}

// ---- Result sections ----

void ReadPointPairs(Reader& r, double* first, double* second)
{
    // The pointers are the starts of 1-based arrays, so element 0 is left alone. Each check point
    // gives its two values side by side.
    for (int j = 1; j <= Positions(); ++j)
        r >> first[j] >> second[j];
}

void ReadPointSixes(Reader& r, PointTermRecord& t)
{
    // The file runs through the six terms of one position before the next, while the record is
    // indexed by term first; the loops turn one order into the other.
    for (int j = 1; j <= Positions(); ++j)
        for (int k = 1; k <= 6; ++k)
            r >> t.term[k][j];
}

// Works for records with perLoad, terms and total members. Each load gives its pairs for all
// positions, then its terms; the total comes last and is read even when there are no strip loads.
template <class Result>
void ReadStripRows(Reader& r, Result& out)
{
    for (int i = 1; i <= StripLoads(); ++i) {
        ReadPointPairs(r, out.perLoad[i].distance, out.perLoad[i].value);
        ReadPointSixes(r, out.terms[i]);
    }
    ReadPointPairs(r, out.total.distance, out.total.value);
}

void ReadOut01(Reader& r)
{
    r >> Out01.modulusEm;
    ReadStripRows(r, Out01);
}

void ReadOut02(Reader& r) { ReadStripRows(r, Out02); }

void ReadOut03(Reader& r)
{
    Out03Record& c = Out03;
    c.layerCount = r.Count(rpt::kSubLayers);
    for (int i = 1; i <= c.layerCount; ++i) {
        r >> c.layerBottom[i] >> c.layerThickness[i] >> c.unitWeightEff[i] >> c.qo[i];
        ChinkaLayerRecord& l = c.layer[i];
        for (int j = 1; j <= Positions(); ++j)
            r >> l.po[j] >> l.deltaP[j] >> l.e0[j] >> l.e1[j] >> l.mv[j] >> l.settlement[j] >> l.pressureP[j];
    }
}

void ReadOut04(Reader& r) { ReadPointPairs(r, Out04.position, Out04.settlement); }

// Visits the blocks span by span with the counts of Inp09, as the result file states none. If the
// input file has not been read, nothing is visited and the section's fields stay unread.
template <class Visit>
void ForEachBlock(Visit visit)
{
    for (int i = 1; i <= Spans(); ++i)
        for (int j = 1; j <= Inp09.blockCount[i]; ++j)
            visit(i, j);
}

void ReadFourValues(Reader& r, double (&v)[4 + 1])
{
    r >> v[1] >> v[2] >> v[3] >> v[4];
}

void ReadKvDetail(Reader& r, KvDetailRecord& d)
{
    r >> d.centroid >> d.inertia >> d.beta >> d.betaL >> d.widthBv >> d.kv0 >> d.rigidBody;
    // The element table is stored row by row, but the record is indexed by column first.
    for (int k = 1; k <= rpt::kDetailRows; ++k)
        for (int c = 1; c <= rpt::kDetailColumns; ++c)
            r >> d.column[c][k];
}

void ReadOut05(Reader& r)
{
    ForEachBlock([&](int i, int j) {
        r >> Out05.modulusEom[i][j];
        ReadFourValues(r, Out05.coefNormal[i][j]);
        ReadFourValues(r, Out05.coefSeismic[i][j]);
        ReadKvDetail(r, Out05.detail[i][j]);
    });
}

void ReadOut08(Reader& r)
{
    ForEachBlock([&](int i, int j) {
        for (WaterRecord* w : {&Out08.normal, &Out08.seismic})
            r >> w->hasWater[i][j] >> w->innerArea[i][j] >> w->dryArea[i][j];
    });
}

void ReadOut06(Reader& r)
{
    // The variant changes faster than the span: combination 1 gives the four variants of span 1,
    // each with both rows, before span 2 begins.
    for (int c = 1; c <= rpt::kCases; ++c)
        for (int i = 1; i <= Spans(); ++i)
            for (int v = kVariantNC; v <= kVariantE; ++v) {
                TateSpanRecord& s = Out06.result[v][c].span[i];
                for (int row = 1; row <= 2; ++row) {
                    r >> s.method[row];
                    for (int k = 1; k <= 10; ++k)
                        r >> s.value[k][row];
                }
            }
}

void ReadPointCurves(Reader& r, ChinkaTimeLayersRecord& g)
{
    for (int j = 1; j <= Positions(); ++j) {
        // The layer count is repeated for each position and checked each time, since it bounds the
        // inner loop.
        g.layerCount[j] = r.Count(rpt::kSubLayers);
        for (int t = 1; t <= g.layerCount[j]; ++t)
            r >> g.pressureP[j][t] >> g.cv[j][t] >> g.thickness[j][t] >> g.settlement[j][t];
    }
}

void ReadPointRows21(Reader& r, ChinkaTimeStepsRecord& s)
{
    for (int j = 1; j <= Positions(); ++j) {
        r >> s.convertedThickness[j];
        // All days of a position come before its settlements, so the two loops cannot be merged
        // into one reading pairs.
        for (int u = 1; u <= rpt::kDegreeSteps; ++u)
            r >> s.days[j][u];
        for (int u = 1; u <= rpt::kDegreeSteps; ++u)
            r >> s.settlement[j][u];
    }
}

void ReadOut07(Reader& r)
{
    Out07Record& t = Out07;
    t.groupCount = r.Count(rpt::kTimeGroups);
    for (int g = 1; g <= t.groupCount; ++g) {
        r >> t.groupDrainage[g];
        ReadPointCurves(r, t.groupLayers[g]);
        ReadPointRows21(r, t.groupSteps[g]);
    }
    // The totals follow the last group and are present even when there are no groups.
    ReadPointRows21(r, t.totalSteps);
}

template <class Record>
void ReadJointRows(Reader& r, Record& rec)
{
    for (int c = 1; c <= rpt::kCases; ++c)
        for (int j = 1; j <= Joints(); ++j)
            for (int v = kVariantNC; v <= kVariantE; ++v) {
                auto& row = rec.row[v][c][j];
                // std::size counts the unused element 0, so k < size covers the used ones. The
                // same loops thus read two integers and seven values for Out10, and two integers
                // and five values for Out11.
                for (std::size_t k = 1; k < std::size(row.intValue); ++k)
                    r >> row.intValue[k];
                for (std::size_t k = 1; k < std::size(row.value); ++k)
                    r >> row.value[k];
            }
}

void ReadOut10(Reader& r) { ReadJointRows(r, Out10); }
void ReadOut11(Reader& r)
{
    ReadJointRows(r, Out11);
    // Without the line the flags keep the false that clearing the records gave them, so the
    // chapters can tell a lacking verdict from a negative one.
    if (const std::optional<FlagLine> verdict = r.OptionalFlagLine()) {
        Out11.hasSupportVerdict = true;
        Out11.rigidSupport = verdict->flag;
        Out11.hasSupportSettlement = verdict->value.has_value();
        // The 0 only fills the field; hasSupportSettlement tells whether the file gave a
        // settlement.
        Out11.supportSettlement = verdict->value.value_or(0.0);
    }
}

struct SectionReader {
    std::string_view tag;
    void (*read)(Reader&);
};

// The order of this table does not matter for reading: sections are read in the order their tags
// have in the file. A tag without an entry is skipped together with its lines.
constexpr SectionReader kInputSections[] = {
    {exchange::kInp01, ReadInp01},     {exchange::kInp02, ReadInp02},       {exchange::kInp03, ReadInp03},         {exchange::kInp04, ReadInp04},
    {exchange::kInp05, ReadInp05},     {exchange::kElsInp, ReadElsInp},     {exchange::kInp06, ReadInp06},         {exchange::kInp07, ReadInp07},
    {exchange::kInp08, ReadInp08},     {exchange::kInp09, ReadInp09},       {exchange::kInp10, ReadInp10},         {exchange::kInp11, ReadInp11},
    {exchange::kMInp12, ReadMInp12},   {exchange::kMInp13, ReadMInp13},     {exchange::kYaitaInp, ReadYaitaInp},   {exchange::kYaitaOut, ReadYaitaOut},
    {exchange::kElogP, ReadElogP},     {exchange::kLogMvLogP, ReadLogMvLogP}, {exchange::kLogCvLogP, ReadLogCvLogP}, {exchange::kOptTate, ReadOptTate},
};

constexpr SectionReader kResultSections[] = {
    {exchange::kOut01, ReadOut01}, {exchange::kOut02, ReadOut02}, {exchange::kOut03, ReadOut03}, {exchange::kOut04, ReadOut04},
    {exchange::kOut05, ReadOut05}, {exchange::kOut06, ReadOut06}, {exchange::kOut07, ReadOut07}, {exchange::kOut08, ReadOut08},
    {exchange::kOut10, ReadOut10}, {exchange::kOut11, ReadOut11},
};

// Reads the file whole; the version line must come first and the end line last. Lines that are not
// tags are skipped.
template <std::size_t N>
void ReadSections(std::string_view data, const SectionReader (&sections)[N])
{
    Reader r(data);
    std::string_view line;
    bool versionRead = false;
    bool ended = false;
    while (!ended && r.NextLine(line)) {
        if (line == exchange::kEnd) {
            // Ends the loop, so text after the end line is not looked at.
            ended = true;
            continue;
        }
        if (line == exchange::kVersionTag) {
            r.Section(exchange::kVersionTag);
            const std::string_view version = r.Field();
            if (version != exchange::kVersion)
                r.Fail("バージョンが異なります: \"" + text::ToUtf8Lossy(version) + "\"");
            versionRead = true;
            continue;
        }
        for (const SectionReader& s : sections) {
            if (line != s.tag)
                continue;
            // Checked before the section runs, so no record is filled from a file whose version is
            // unknown.
            if (!versionRead)
                r.Fail("バージョン行 \"/Ver\" がありません。");
            r.Section(s.tag);
            // The function leaves the stream behind its last field, and the loop then looks for
            // the next tag from there.
            s.read(r);
            break;
        }
    }
    if (!versionRead)
        r.Fail("バージョン行 \"/Ver\" がありません。");
    // A cut inside a section usually fails earlier, in Field. This catches a file cut between two
    // sections, which would otherwise look complete with the later records empty.
    if (!ended)
        r.Fail("ファイルの終わりを示す行 \"/End\" がありません（ファイルが途中で切れています）。");
}

// Runs read on the file's text and returns whether it finished. An unreadable file and a ReadError
// both end in the one message below; other exceptions pass through to the caller.
bool ReadFile(const std::filesystem::path& path, void (*read)(std::string_view))
{
    std::string failure;
    // Must stay in scope while read runs, because the Reader only views its data.
    const files::FileContents file = files::ReadRegularFile(path);
    if (!file) {
        failure = files::ReadErrorText(file.error);
    } else {
        try {
            read(file.data);
            return true;
        } catch (const ReadError& e) {
            failure = e.what;
        }
    }
    msg::Show("計算書データの読み込みに失敗しました。\n" + path.string() + "\n" + failure, "Kd4out", msg::Buttons::Ok,
              msg::Icon::Error);
    return false;
}

} // namespace

namespace FileRead {

bool ReadInputFile(const std::filesystem::path& path)
{
    // Clearing first keeps sections absent from this file from showing values of an earlier one.
    // After a failure the records may be partly filled, so the caller has to heed the result.
    ClearInputRecords();
    return ReadFile(path, [](std::string_view data) { ReadSections(data, kInputSections); });
}

bool ReadResultFile(const std::filesystem::path& path)
{
    // Only the results are cleared: the input records supply the spans, joints, positions, loads
    // and blocks that size these sections.
    ClearResultRecords();
    return ReadFile(path, [](std::string_view data) { ReadSections(data, kResultSections); });
}

} // namespace FileRead
