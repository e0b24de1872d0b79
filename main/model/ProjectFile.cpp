/*
 * Moves a whole project between three places: the global records, a staging ProjectRecords on the
 * heap, and the bytes of a project file. Layout is the core: its Run walks the records in file
 * order for one format number, and the archive type passed in decides whether each item is
 * written, read or handed to a visitor. Reading checks the magic and the format, runs the layout
 * over records that already hold a new project's values, then looks for short input, damaged
 * numbers and counts outside their arrays. Saving goes from CaptureProject to WriteProjectFile,
 * and loading from ReadProjectFile with the result Ok to ApplyProject. Nothing here changes the
 * globals except ApplyProject, so a refused file leaves the open project as it was.
 */
#include "main/model/DomainCodes.h"
#include "main/model/ProjectFile.h"

#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "main/model/CKd4App.h"
#include "main/model/Tolerance.h"
#include "platform/archive/Archive.h"
#include "platform/text/ExchangeFormat.h"
#include "platform/text/NumberFormat.h"

#include <cmath>

namespace {

// Writing side of the layout.
struct SaveArchive {
    // Layout tests this flag before it fills in a default, so a save never replaces a value in the
    // records.
    static constexpr bool kLoading = false;
    archive::Writer& w;

    void Int(std::int32_t& v) { w.Int(v); }
    void Double(double& v) { w.Double(v); }
    // A byte field goes out as an int: 1 when the byte is 1, else 0.
    void Flag(unsigned char& b) { w.Int(b == 1 ? 1 : 0); }
    // The first n bytes of the buffer, as they are (no terminator when the text fills them).
    template <std::size_t N>
    void Text(char (&buf)[N], std::size_t n)
    {
        // The shortest text the layout asks for is 4 bytes, the names of the older formats, so
        // each buffer must hold at least that. The caller keeps n within N.
        static_assert(N >= 4);
        w.Bytes(buf, n);
    }
    void String(std::string& s) { w.String(s); }
};

// Reading side. After the first short read every further read fails; the caller checks once.
struct LoadArchive {
    static constexpr bool kLoading = true;
    archive::Reader& r;
    // A non-finite double or an int outside the exchange range: the file is damaged.
    bool damaged = false;

    // The flag is only ever raised, so one bad number anywhere marks the whole file. For example,
    // 40000 lies above the exchange limit of 32767 and sets it, and reading goes on to the end of
    // the layout.
    void Int(std::int32_t& v)
    {
        r.Int(v);
        damaged = damaged || !exchange::InIntRange(v);
    }
    void Double(double& v)
    {
        r.Double(v);
        damaged = damaged || !std::isfinite(v);
    }
    // Any stored int other than 1 becomes 0 and does not count as damage, so a flag is 0 or 1
    // after loading. The conversions of older formats that compare flags with 1 build on this.
    void Flag(unsigned char& b)
    {
        std::int32_t v = 0;
        r.Int(v);
        b = v == 1 ? 1 : 0;
    }
    // Bytes beyond n keep the zero of the new project. A text that fills its whole buffer keeps at
    // most size - 1 bytes so that it stays terminated.
    template <std::size_t N>
    void Text(char (&buf)[N], std::size_t n)
    {
        // n must not exceed N. With N = 20 and n = 20 the last byte is replaced by the terminator,
        // so 19 bytes of text remain; with n = 10 the bytes from 10 on are left as they were.
        r.Bytes(buf, n);
        if (n >= N)
            buf[N - 1] = '\0';
    }
    void String(std::string& s) { r.String(s); }
};

// Reaching every stored number of the records (texts aside).
struct VisitArchive {
    // False, because a visit must see the records as they stand: no default or conversion of an
    // older format is applied on the way.
    static constexpr bool kLoading = false;
    const std::function<void(const StoredField&)>& visit;
    void Int(std::int32_t& v) { visit({StoredField::kInt, &v}); }
    void Double(double& v) { visit({StoredField::kDouble, &v}); }
    void Flag(unsigned char& b) { visit({StoredField::kFlag, &b}); }
    // Texts do nothing here, yet both text functions must exist because Layout calls them for
    // every archive type.
    template <std::size_t N>
    void Text(char (&)[N], std::size_t)
    {
    }
    void String(std::string&) {}
};

// The file items after the format version, in file order, for format v.
template <typename Ar>
class Layout {
public:
    // Holds references only, so the archive and the records must outlive the object. v decides
    // which items exist and is expected to be within the supported formats already.
    Layout(Ar& ar, ProjectRecords& r, int v) : m_ar(ar), m_r(r), m_v(v) {}

    // The order of these calls is the file format. It also carries dependencies for older files:
    // KeijyoTate and KeijyoYoko use the culvert type that Kihon has read, and KeijyoYoko uses the
    // middle wall that KeijyoTate has read. Moving a call breaks existing files and these
    // conversions.
    void Run()
    {
        Header();
        Kihon();
        Soil();
        Kentou();
        Load();
        KeijyoTate();
        Morido();
        KeijyoYoko();
        TateLoad();
        TateVal();
        Yaita();
        Tugite();
        TateHeni();
        // Formats 11 to 13 have none of these blocks, and logCv came only with 22. When such a
        // file is read, the tables keep what the caller put in the records.
        if (m_v >= 14) {
            Kukei();
            YaitaInp();
            Curves(m_r.elogP);
            Curves(m_r.logMv);
            if (m_v >= 22)
                Curves(m_r.logCv);
        }
        TateOption();
        SpanSetting();
        InnerWater();
    }

private:
    // Every assignment in this class that is not a read must stand behind this flag. Saving and
    // visiting run the same code over records they must not alter, and saving even reaches them
    // through a const_cast.
    static constexpr bool kLoading = Ar::kLoading;

    void I(std::int32_t& v) { m_ar.Int(v); }
    void D(double& v) { m_ar.Double(v); }
    void F(unsigned char& b) { m_ar.Flag(b); }
    template <std::size_t N>
    void T(char (&buf)[N], std::size_t n) { m_ar.Text(buf, n); }
    // The fold over the comma operator runs from left to right, so the order of the arguments is
    // the order in the file. Swapping two arguments changes the format.
    template <typename... V>
    void Ds(V&... v) { (D(v), ...); }

    void Header()
    {
        // Saving puts out 1. A visitor receives the address of this local variable, so it must not
        // keep the pointer after its call returns.
        std::int32_t one = 1; // read and ignored
        I(one);
        // This setting belongs to the soil record but is stored in the header, so Soil does not
        // store it again.
        I(m_r.soil.ePMethod);
        I(m_r.curveMode);
        I(m_r.outInput);
        m_ar.String(m_r.reportPath);
        I(m_r.danmenCount);
        I(m_r.moridoSet);
    }

    void Kihon()
    {
        KihonData& k = m_r.kihon;
        T(k.title, 50);
        Ds(k.unitWeightRC, k.unitWeightWater, k.unitWeightSnow, k.unitWeightSteel, k.unitWeightDuctile);
        if (m_v >= 30)
            D(k.unitWeightMortar);
        Ds(k.youngSteelPipe, k.youngConcrete, k.youngSteel, k.youngDuctile, k.poissonSoil,
           k.poissonSteel, k.poissonDuctile, k.alphaNormal, k.alphaSeismic, k.ratioHV, k.snowDepth);
        I(k.jointType);
        I(k.culvertType);
        Ds(k.residualAllow, k.relativeAllowPct, k.relativeAllowMm);
        F(k.camber);
        F(k.inputSokuji);
        F(k.inputSokuhou);
        F(k.inputChinka);
        F(k.inputTateVal);
        F(k.inputTugite);
        // The unit system has to be read before the defaults are built below, because they are
        // made for SI or for the other system depending on it.
        F(k.unitSI);
        // What an older file lacks takes the default of its own unit system.
        const KihonData def = DefaultKihon(k.unitSI == 1);
        if (kLoading && m_v < 30)
            k.unitWeightMortar = def.unitWeightMortar;
        if (m_v < 14) {
            if (kLoading) {
                k.allowConcComp = def.allowConcComp;
                k.allowRebarNormal = def.allowRebarNormal;
                k.allowConcShear = def.allowConcShear;
                k.youngRatio = def.youngRatio;
                k.rigidResidual = def.rigidResidual;
                k.allowRebarSeismic = def.allowRebarSeismic;
            }
            return;
        }
        // From here on the file holds the allowable stresses. Format 16 added the seismic rebar
        // value behind them, so formats 14 and 15 read the first five and take only that one from
        // the defaults.
        Ds(k.allowConcComp, k.allowRebarNormal, k.allowConcShear, k.youngRatio, k.rigidResidual);
        if (m_v >= 16)
            D(k.allowRebarSeismic);
        else if (kLoading)
            k.allowRebarSeismic = def.allowRebarSeismic;
        if (m_v >= 28)
            I(k.increaseMode);
        if (m_v >= 29) {
            D(k.reservedDouble);
            I(k.reservedInt);
        } else if (kLoading) {
            k.reservedDouble = 50.0;
            k.reservedInt = -1;
        }
        if (m_v >= 30) {
            I(k.dakuInputMode);
            I(k.dakuDiameter);
            I(k.loadPosMode);
        } else if (kLoading) {
            k.dakuInputMode = 1; // files before format 30 use the older methods
            k.dakuDiameter = 0;
            k.loadPosMode = 1;
        }
    }

    void Soil()
    {
        SoilData& s = m_r.soil;
        I(s.layerCount);
        Ds(s.waterDepth, s.foundationDepth);
        I(s.mvCvPMethod);
        // All slots are stored, whatever layerCount says. The size of the block therefore depends
        // on the format alone, and a wrong count cannot shift the items that follow. The other
        // record arrays work the same way.
        for (int i = 0; i < kMaxSoilLayers; ++i)
            SoilLayer(s, i);
        if (m_v >= 14) {
            Ds(s.depthSokuji, s.depthTate, s.depthChinka);
        } else if (kLoading) {
            // layerCount comes straight from the file and is checked only after the whole layout
            // has run, so it must be tested before it is used as an index. With 3 layers the three
            // depths become depth[2]; with a count of 0 or one beyond the array they become 0. The
            // layer loop must come first, since it fills depth.
            const bool any = s.layerCount > 0 && s.layerCount <= kMaxSoilLayers;
            const double last = any ? s.depth[s.layerCount - 1] : 0.0;
            s.depthSokuji = s.depthTate = s.depthChinka = last;
        }
    }

    void SoilLayer(SoilData& s, int i)
    {
        I(s.soilKind[i]);
        Ds(s.depth[i], s.unitWeightWet[i], s.unitWeightSat[i]);
        I(s.eMethodSokuji[i]);
        D(s.eSokuji[i]);
        I(s.chinkaMethod[i]);
        I(s.drainage[i]);
        // Files before format 24 do store a drainage value, and it has to be read to keep the
        // position in the file, but it is then replaced by 1.
        if (kLoading && m_v < 24)
            s.drainage[i] = 1;
        I(s.elogpNo[i]);
        I(s.logCvNo[i]);
        I(s.logMvNo[i]);
        if (m_v >= 11) {
            Ds(s.cc[i], s.reservedLayerValue[i]);
            I(s.nSokuji[i]);
        }
        if (m_v >= 14) {
            I(s.eMethodTate[i]);
            D(s.eTate[i]);
            I(s.nTate[i]);
        } else if (kLoading) {
            // Before format 14 there was one set of values, so the longitudinal set is derived
            // from the immediate-settlement one. Method 2 takes four times the modulus: an eSokuji
            // of 2800 gives an eTate of 11200, while any other method keeps 2800. eMethodTate must
            // be set first because the last line tests it.
            s.eMethodTate[i] = s.eMethodSokuji[i];
            s.nTate[i] = s.nSokuji[i];
            s.eTate[i] = s.eMethodTate[i] == 2 ? s.eSokuji[i] * 4.0 : s.eSokuji[i];
        }
        if (m_v >= 16)
            D(s.qo[i]);
    }

    void Kentou()
    {
        KentouData& k = m_r.kentou;
        I(k.posCount);
        D(k.reservedValue);
        // Up to format 24 the file holds 50 positions. Reading more would take the bytes of the
        // next record as positions; the remaining slots keep the values they had.
        const int positions = m_v <= 24 ? 50 : kMaxKentouPositions;
        for (int i = 0; i < positions; ++i) {
            T(k.posName[i], 50);
            Ds(k.position[i], k.sokujiChinka[i], k.chinka[i], k.sokuhouHeni[i]);
        }
    }

    void Load()
    {
        LoadData& l = m_r.load;
        I(l.loadCount);
        Ds(l.widthB, l.depth2b, l.depthL, l.reservedValue);
        for (int i = 0; i < kMaxStripLoads; ++i) {
            Ds(l.loadStart[i], l.loadEnd[i], l.loadIntensity[i]);
            if (m_v >= 12)
                T(l.loadName[i], 20);
        }
    }

    void KeijyoTate()
    {
        KeijyoTateData& k = m_r.keijyoTate;
        I(k.spanCount);
        Ds(k.innerWidth, k.innerWidth2, k.middleWallThickness, k.innerHeight, k.outerDiameter,
           k.innerDiameter, k.topHaunchHeight, k.topHaunchWidth, k.bottomHaunchHeight,
           k.bottomHaunchWidth);
        if (m_v >= 26) {
            Ds(k.waterLevelNormal, k.waterLevelSeismic);
        } else if (kLoading) {
            // Older files had the culvert full of water.
            const int type = m_r.kihon.culvertType;
            // Depends on the dimensions read just above and on the culvert type from Kihon. A type
            // that is neither box nor pipe gets a level of 0.
            const double full = culvert::IsBox(type)    ? k.innerHeight
                                : culvert::IsPipe(type) ? k.outerDiameter
                                                        : 0.0;
            k.waterLevelNormal = k.waterLevelSeismic = full;
        }
        if (m_v >= 30)
            D(k.mortarThickness);
        for (int i = 0; i < kMaxSpans; ++i) {
            I(k.blockCount[i]);
            T(k.spanName[i], 20);
            for (int j = 0; j < kMaxBlocks; ++j) {
                I(k.blockSection[i][j]);
                D(k.blockLength[i][j]);
            }
        }
    }

    void Morido()
    {
        MoridoData& m = m_r.morido;
        F(m.settingMode);
        I(m.moridoType);
        I(m.layerCount);
        D(m.offset);
        if (m_v >= 22) {
            I(m.timeCalc);
            D(m.loadDays);
        }
        for (int i = 0; i < kMaxMoridoLayers; ++i) {
            MoridoLayer& l = m.layer[i];
            // The name grew from 10 to 20 bytes with format 17. The length must match the format
            // exactly, or every item after it is read from the wrong place.
            T(l.layerName, m_v >= 17 ? 20 : 10);
            D(l.unitWeight);
            F(l.chinkaFlag);
            for (int j = 0; j < kMaxMoridoPoints; ++j) {
                Ds(l.x[j], l.y[j]);
                // The surcharge belongs to the segment between points and has fewer entries than
                // the points. It is stored in between, as x, y, surcharge for each point, and the
                // points beyond the last segment have x and y only.
                if (j < kMoridoSegments)
                    D(l.surcharge[j]);
            }
        }
    }

    void KeijyoYoko()
    {
        for (int s = 0; s < kMaxSections; ++s) {
            for (int p = 0; p < kSectionPages; ++p)
                Page(m_r.keijyoYoko.page[s][p], p);
        }
    }

    void Page(SectionPage& g, int p)
    {
        // Only the stiffness and self-weight pages take part in the conversions of older files
        // below.
        const bool solidPage = p == sectionpage::kStiffness || p == sectionpage::kSelfWeight;
        T(g.name, 20);
        Ds(g.topThickness, g.bottomThickness);
        if (m_v >= 11)
            D(g.footingThickness);
        Ds(g.wallThickness, g.footingWidth, g.haunch, g.spanLength);
        F(g.autoCalc);
        if (m_v >= 14) {
            I(g.typeCode);
            Ds(g.middleWallThickness, g.waterLevel, g.innerWidth1, g.innerWidth2, g.wallHeight);
        } else if (kLoading) {
            // For files before format 14 this replaces the footing thickness just read with the
            // bottom slab's.
            if (solidPage)
                g.footingThickness = g.bottomThickness;
            // The type is derived from the culvert for a page that has a footing width; a width of
            // zero within the tolerance gives type 0. It must be settled before the middle wall
            // test below, which looks at typeCode for converted and stored types alike.
            g.typeCode = IsZeroTol(g.footingWidth) ? 0 : TypeCodeOfCulvert(m_r.kihon.culvertType);
        }
        // The middle wall moved from the axis definition onto the section pages with format 30.
        if (kLoading && m_v < 30 && solidPage && g.typeCode == sectionpage::stiffness::kBox2)
            g.middleWallThickness = m_r.keijyoTate.middleWallThickness;
    }

    static int TypeCodeOfCulvert(int culvertType)
    {
        using namespace sectionpage::stiffness;
        // The case labels are qualified because the culvert types and the section types share
        // names such as kBox1. Steel and ductile pipes become the same section type, and an
        // unknown culvert type gives 0.
        switch (culvertType) {
        case culvert::kBox1: return kBox1;
        case culvert::kBox2: return kBox2;
        case culvert::kConcretePipe: return kEncasedPipe;
        case culvert::kSteelPipe:
        case culvert::kDuctilePipe: return kPipe;
        default: return 0;
        }
    }

    void TateLoad()
    {
        TateLoadData& t = m_r.tateLoad;
        // Case names had 4 bytes before format 15, which may fill without a terminator. The rest
        // of the larger buffer keeps its zeros, so the text still ends.
        const std::size_t nameBytes = m_v >= 15 ? 20 : 4;
        for (int c = 0; c < kLoadCases; ++c) {
            T(t.nameN[c], nameBytes);
            T(t.nameE[c], nameBytes);
            F(t.activeN[c]);
            F(t.activeE[c]);
            if (m_v >= 21) {
                I(t.caseModeN[c]);
                I(t.caseModeE[c]);
            } else if (kLoading) {
                // Before format 21 a case was only on or off, so the mode follows the active flag
                // read just before: 1 for an active case, 0 for the others.
                t.caseModeN[c] = t.activeN[c] == 1 ? 1 : 0;
                t.caseModeE[c] = t.activeE[c] == 1 ? 1 : 0;
            }
            Ds(t.factorN[c], t.factorE[c]);
            // A factor of 0 (an older file) takes the default, and the user is told so.
            for (const auto& [factor, fallback, state] : {std::tuple{&t.factorN[c], kDefaultFactorNormal, "常時"},
                                                          {&t.factorE[c], kDefaultFactorSeismic, "地震時"}}) {
                // Only a factor that is zero within the tolerance is replaced, whatever the format
                // of the file. Other values pass unchanged, and when saving or visiting even a
                // zero is left alone.
                if (!kLoading || !IsZeroTol(*factor))
                    continue;
                *factor = fallback;
                // The note counts cases from 1, so index 0 is shown as case 1. Notes are appended,
                // one line per replaced factor, and travel with the records without being stored
                // in the file.
                m_r.readNotes += std::string("荷重組合せケース：割増係数［") + state + " " + std::to_string(c + 1) +
                                 "］の値 0.00 は範囲外(0.10～9.99)のため、" + text::FormatFixed(fallback, 2) +
                                 " として読み込みました。\n";
            }
            for (int k = 0; k < kLoadCases; ++k) {
                F(t.includeN[c][k]);
                F(t.includeE[c][k]);
            }
        }
        for (int k = 0; k < kLoadCases; ++k) {
            for (int i = 0; i < kMaxSpans; ++i) {
                // Both counts of a span come before its loads, and the loads then alternate:
                // normal entry j, then seismic entry j.
                I(t.listN[k].loadCount[i]);
                I(t.listE[k].loadCount[i]);
                for (int j = 0; j < kMaxSpanLoads; ++j) {
                    TateLoadSpan& n = t.listN[k].span[i];
                    TateLoadSpan& e = t.listE[k].span[i];
                    // The normal entry must be read first, because before format 13 the file has
                    // one name for both and the seismic entry copies it from here.
                    SpanLoad(n, j, true);
                    if (m_v >= 13)
                        T(e.loadName[j], 20);
                    else if (kLoading)
                        std::memcpy(e.loadName[j], n.loadName[j], sizeof e.loadName[j]);
                    SpanLoad(e, j, false);
                }
            }
        }
        if (m_v >= 20)
            F(t.reservedFlag);
    }

    void SpanLoad(TateLoadSpan& s, int j, bool withName)
    {
        // The seismic caller passes false, having already read the name or copied it, so that the
        // name is not taken from the file twice.
        if (withName)
            T(s.loadName[j], 20);
        I(s.loadType[j]);
        for (int k = 0; k < kLoadValues; ++k)
            D(s.loadValue[k][j]);
        F(s.loadAuto[j]);
    }

    void TateVal()
    {
        TateValData& t = m_r.tateVal;
        for (int i = 0; i < kMaxSpans; ++i) {
            I(t.blockCount[i]);
            for (int j = 0; j < kMaxBlocks; ++j) {
                // Normal and seismic values alternate block by block and share the one block count
                // of the span.
                for (TateValSpan* s : {&t.normal[i], &t.seismic[i]})
                    Ds(s->blockStart[j], s->blockEnd[j], s->vertical[j], s->axial[j]);
            }
        }
    }

    void Yaita()
    {
        YaitaData& y = m_r.yaita;
        I(y.pileCount);
        for (int i = 0; i < kMaxPiles; ++i) {
            for (YaitaSide* s : {&y.normal, &y.seismic}) {
                I(s->pileSpan[i]);
                Ds(s->pilePos[i], s->pileKh[i], s->pileKv[i], s->pileKr[i]);
            }
        }
    }

    void Tugite()
    {
        TugiteData& t = m_r.tugite;
        I(t.jointType);
        // The input of every joint kind is stored for each joint, regardless of jointType, so the
        // values of the kinds not in use survive a save.
        for (int j = 0; j < kMaxJoints; ++j) {
            Ds(t.spring[0][j], t.spring[1][j], t.spring[2][j]);
            if (m_v >= 24)
                D(t.spring[3][j]);
            SteelBellowsInput& s = t.bellows[j];
            Ds(s.modulus, s.meanDiameter, s.plateThickness);
            I(s.convolutions);
            Ds(s.pitch, s.height, s.effectiveLength);
            D(t.rubber[j].nominalDiameter);
            I(t.rubber[j].convolutions);
            DuctileJointInput& d = t.ductile[j];
            Ds(d.nominalDiameter, d.xDimension, d.modulus, d.wallThickness);
            PrestrainedRubberInput& p = t.prestrained[j];
            Ds(p.a, p.ao, p.b, p.bo, p.modulus, p.shearModulus, p.bearingArea, p.thickness);
        }
    }

    void TateHeni()
    {
        TateHeniData& h = m_r.tateHeni;
        I(h.camberCount);
        for (int i = 0; i < kMaxCamberPoints; ++i)
            Ds(h.camberPos[i], h.camberValue[i]);
    }

    void Bar(KukeiBar& b)
    {
        I(b.diameter);
        I(b.count);
        D(b.cover);
    }

    void Kukei()
    {
        for (KukeiSection& s : m_r.kukei.section) {
            Ds(s.memberWidth, s.memberHeight, s.flangeThickness1, s.webWidth1);
            Bar(s.barTop1);
            Bar(s.barTop2);
            Ds(s.flangeThickness2, s.webWidth2);
            Bar(s.barBottom1);
            Bar(s.barBottom2);
            if (m_v >= 29)
                D(s.reservedWidth);
            else if (kLoading)
                s.reservedWidth = s.webWidth1 * 0.5;
        }
    }

    void YaitaInp()
    {
        for (YaitaInpRow& r : m_r.yaitaInp.row) {
            Ds(r.pos, r.ap, r.ep, r.length);
            I(r.count);
            Ds(r.ai, r.perimeter, r.kvNormal, r.kvSeismic, r.cs);
            F(r.tipFlag);
        }
    }

    void Curves(CurveData (&table)[kMaxCurves])
    {
        for (CurveData& c : table) {
            I(c.curveId);
            I(c.interp);
            // Names grew from 4 to 50 bytes with format 23.
            T(c.curveName, m_v >= 23 ? 50 : 4);
            for (int i = 0; i < kMaxCurvePoints; ++i)
                Ds(c.curveP[i], c.curveValue[i]);
            // The slot is reset only after all its points have been read, so the position in the
            // file stays right. CountsInBounds then sees the default curve and not whatever the
            // empty slot contained.
            if (kLoading && c.curveId <= 0)
                c = DefaultCurve(); // an empty slot holds nothing
        }
    }

    void TateOption()
    {
        TateOptionData& o = m_r.tateOption;
        I(o.divisionMode);
        for (int i = 0; i < kMaxSpans; ++i) {
            I(o.divisionInterval[i]);
            I(o.divisionCount[i]);
            // Files before format 18 have no force points, so these keep the values already in the
            // records.
            if (m_v >= 18) {
                for (double& p : o.forcePoint[i])
                    D(p);
            }
        }
        F(o.listOut);
        F(o.maxMinValues);
        F(o.spanMaxDisp);
        F(o.spanMaxMoment);
        F(o.spanMaxAxial);
        F(o.spanMaxShear);
        F(o.spanMaxReaction);
        if (m_v >= 19) {
            I(o.shearWidthMode);
            I(o.axialMode);
            I(o.maxMinMode);
        } else if (kLoading) {
            o.shearWidthMode = o.axialMode = o.maxMinMode = 0;
        }
        if (m_v >= 20)
            I(o.camberOutMode);
        if (m_v >= 26)
            I(o.tensionMode);
        else if (kLoading)
            o.tensionMode = 1;
        if (m_v >= 30)
            I(o.kvSpanMode);
        else if (kLoading)
            o.kvSpanMode = 1;
    }

    void SpanSetting()
    {
        I(m_r.tateModel.spanCount);
        for (double& l : m_r.tateModel.spanLength)
            D(l);
    }

    void InnerWater()
    {
        // The water levels came with format 26 but these quantities only with 27, so a format 26
        // file has the levels and still stops here.
        if (m_v < 27)
            return; // rebuilt from the culvert after loading
        for (int i = 0; i < kMaxSpans; ++i) {
            for (int j = 0; j < kMaxBlocks; ++j) {
                for (TateWaterData* w : {&m_r.waterN, &m_r.waterE}) {
                    I(w->flag[i][j]);
                    Ds(w->grossArea[i][j], w->deductArea[i][j]);
                }
            }
        }
    }

    Ar& m_ar;
    ProjectRecords& m_r;
    int m_v;
};

// Both ends belong to the range, so a count may equal the capacity of its array, while an index
// needs the capacity minus 1 as its upper end.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Tests the whole array, used slots and unused ones alike, so one bad value in an unused slot is
// enough to refuse the file.
template <typename T, std::size_t N>
bool AllInRange(const T (&v)[N], int lo, int hi)
{
    for (const T& x : v) {
        if (!InRange(x, lo, hi))
            return false;
    }
    return true;
}

// Every count and index that a routine uses to reach into an array lies inside that array.
bool CountsInBounds(const ProjectRecords& r)
{
    // These counts are tested first because the loops below use spanCount and pileCount as their
    // own limits.
    if (!InRange(r.danmenCount, 0, kMaxSections) || !InRange(r.soil.layerCount, 0, kMaxSoilLayers) ||
        !InRange(r.kentou.posCount, 0, kMaxKentouPositions) ||
        !InRange(r.load.loadCount, 0, kMaxStripLoads) ||
        !InRange(r.morido.layerCount, 0, kMaxMoridoLayers) ||
        !InRange(r.keijyoTate.spanCount, 0, kMaxSpans) ||
        !InRange(r.yaita.pileCount, 0, kMaxPiles) ||
        !InRange(r.tateHeni.camberCount, 0, kMaxCamberPoints) ||
        !InRange(r.tateModel.spanCount, 0, kMaxSpans))
        return false;
    const KeijyoTateData& axis = r.keijyoTate;
    // Only the spans and blocks in use are tested. What lies in slots beyond the counts does not
    // refuse a file.
    for (int i = 0; i < axis.spanCount; ++i) {
        if (!InRange(axis.blockCount[i], 0, kMaxBlocks))
            return false;
        for (int j = 0; j < axis.blockCount[i]; ++j) {
            if (!InRange(axis.blockSection[i][j], 0, kMaxSections - 1))
                return false;
        }
    }
    for (int k = 0; k < kLoadCases; ++k) {
        if (!AllInRange(r.tateLoad.listN[k].loadCount, 0, kMaxSpanLoads) ||
            !AllInRange(r.tateLoad.listE[k].loadCount, 0, kMaxSpanLoads))
            return false;
    }
    for (int i = 0; i < r.yaita.pileCount; ++i) {
        if (!InRange(r.yaita.normal.pileSpan[i], 0, kMaxSpans) ||
            !InRange(r.yaita.seismic.pileSpan[i], 0, kMaxSpans))
            return false;
    }
    // Pressures lie on a logarithmic axis and the curve dialog takes none below 0.
    for (const CurveData* table : {r.elogP, r.logMv, r.logCv})
        for (int k = 0; k < kMaxCurves; ++k)
            for (const double p : table[k].curveP)
                if (!(p >= 0))
                    return false;
    // These two records carry no span count of their own, so all spans are tested.
    return AllInRange(r.tateVal.blockCount, 0, kMaxBlocks) &&
           AllInRange(r.tateOption.divisionCount, 0, 149);
}

} // namespace

// The settings of the header are not set here; they take the initial values written in
// ProjectRecords. ReadProjectFile relies on these records for whatever an older file lacks.
std::unique_ptr<ProjectRecords> NewProjectRecords()
{
    auto r = std::make_unique<ProjectRecords>();
    r->kihon = DefaultKihon(true);
    r->soil = DefaultSoil();
    r->kentou = DefaultKentou();
    r->load = DefaultLoad();
    r->keijyoTate = DefaultKeijyoTate();
    r->morido = DefaultMorido();
    r->keijyoYoko = DefaultKeijyoYoko();
    r->tateLoad = DefaultTateLoad();
    r->tateVal = DefaultTateVal();
    r->yaita = DefaultYaita();
    // Takes the kihon record, so that one must be set before this line.
    r->tugite = DefaultTugite(r->kihon);
    r->tateHeni = DefaultTateHeni();
    r->kukei = DefaultKukei();
    r->yaitaInp = DefaultYaitaInp();
    for (int i = 0; i < kMaxCurves; ++i)
        r->elogP[i] = r->logMv[i] = r->logCv[i] = DefaultCurve();
    r->tateOption = DefaultTateOption();
    r->tateModel = DefaultTateModel();
    ZeroRecord(r->waterN);
    ZeroRecord(r->waterE);
    return r;
}

// Leaves readNotes, fileBytes and layoutEnd empty, since they describe a file that was read. A
// record added to ProjectRecords must be added here, in ApplyProject and in Layout, or it is lost
// on a save or a load.
std::unique_ptr<ProjectRecords> CaptureProject()
{
    auto r = std::make_unique<ProjectRecords>();
    r->curveMode = theApp.m_curveMode;
    r->outInput = theApp.m_outInput;
    r->reportPath = theApp.m_reportPath;
    r->danmenCount = theApp.m_danmenCount;
    r->moridoSet = theApp.m_moridoSet;
    r->kihon = g_Kihon;
    r->soil = g_Soil;
    r->kentou = g_Kentou;
    r->load = g_Load;
    r->keijyoTate = g_KeijyoTate;
    r->morido = g_Morido;
    r->keijyoYoko = g_KeijyoYoko;
    r->tateLoad = g_TateLoad;
    r->tateVal = g_TateVal;
    r->yaita = g_Yaita;
    r->tugite = g_Tugite;
    r->tateHeni = g_TateHeni;
    r->kukei = g_Kukei;
    r->yaitaInp = g_YaitaInp;
    // The curve tables are plain arrays, which cannot be assigned. sizeof applied to the member
    // gives the size of the whole table, not of one curve.
    std::memcpy(r->elogP, g_ElogP, sizeof r->elogP);
    std::memcpy(r->logMv, g_LogMv, sizeof r->logMv);
    std::memcpy(r->logCv, g_LogCv, sizeof r->logCv);
    r->tateOption = g_TateOption;
    r->tateModel = g_TateModel;
    r->waterN = g_TateWaterN;
    r->waterE = g_TateWaterE;
    return r;
}

// The counterpart of CaptureProject, item by item. It checks nothing, so the records must come
// from a read that returned Ok or from another source with valid counts.
void ApplyProject(const ProjectRecords& r)
{
    theApp.m_curveMode = r.curveMode;
    theApp.m_outInput = r.outInput;
    theApp.m_reportPath = r.reportPath;
    theApp.m_danmenCount = r.danmenCount;
    theApp.m_moridoSet = r.moridoSet;
    g_Kihon = r.kihon;
    g_Soil = r.soil;
    g_Kentou = r.kentou;
    g_Load = r.load;
    g_KeijyoTate = r.keijyoTate;
    g_Morido = r.morido;
    g_KeijyoYoko = r.keijyoYoko;
    g_TateLoad = r.tateLoad;
    g_TateVal = r.tateVal;
    g_Yaita = r.yaita;
    g_Tugite = r.tugite;
    g_TateHeni = r.tateHeni;
    g_Kukei = r.kukei;
    g_YaitaInp = r.yaitaInp;
    std::memcpy(g_ElogP, r.elogP, sizeof r.elogP);
    std::memcpy(g_LogMv, r.logMv, sizeof r.logMv);
    std::memcpy(g_LogCv, r.logCv, sizeof r.logCv);
    g_TateOption = r.tateOption;
    g_TateModel = r.tateModel;
    g_TateWaterN = r.waterN;
    g_TateWaterE = r.waterE;
}

void WriteProjectFile(archive::Writer& w, const ProjectRecords& r, int version)
{
    // The size includes the zero byte, so the magic takes 11 bytes, and ReadProjectFile compares
    // all of them.
    w.Bytes(kProjectMagic, sizeof kProjectMagic);
    w.Int(version);
    // The layout takes the records by reference for both directions; writing changes nothing.
    ProjectRecords& records = const_cast<ProjectRecords&>(r);
    SaveArchive ar{w};
    Layout<SaveArchive>(ar, records, version).Run();
}

void ForEachStoredField(ProjectRecords& r, const std::function<void(const StoredField&)>& visit)
{
    // The archive keeps a reference to visit, which is sound because the run ends before this
    // function returns. Changes made through the pointers go directly into r.
    VisitArchive ar{visit};
    Layout<VisitArchive>(ar, r, kProjectFormat).Run();
}

ProjectReadStatus ReadProjectFile(std::vector<std::uint8_t> bytes, ProjectRecords& r, int& version)
{
    // Stays 0 until the format has been accepted, so a caller sees 0 for an empty, foreign or
    // unsupported file.
    version = 0;
    if (bytes.empty())
        return ProjectReadStatus::Empty;
    // Copied before the bytes are moved into the reader. ProjectMemory.cpp later needs both the
    // layout bytes, to check their digest, and what follows them.
    r.fileBytes = bytes;
    archive::Reader reader(std::move(bytes));
    char magic[sizeof kProjectMagic] = {};
    // A file shorter than the magic also counts as foreign, not as truncated: 5 bytes are too few
    // to tell what it is.
    if (!reader.Bytes(magic, sizeof magic) || std::memcmp(magic, kProjectMagic, sizeof magic) != 0)
        return ProjectReadStatus::Foreign;
    std::int32_t v = 0;
    if (!reader.Int(v))
        return ProjectReadStatus::Truncated;
    // Tested before the layout runs, because the gates in Layout would treat an unknown format as
    // a known one: 31 would be read as if it were 30.
    if (v < kOldestProjectFormat || v > kProjectFormat)
        return ProjectReadStatus::BadVersion;
    version = v;
    LoadArchive ar{reader};
    Layout<LoadArchive>(ar, r, v).Run();
    // Asked before the damage flag, since values after a short read mean nothing and could raise
    // that flag too. A file that ends early is thus reported as truncated.
    if (reader.Failed())
        return ProjectReadStatus::Truncated;
    // (what follows the last item is passed over here)
    r.layoutEnd = reader.Position();
    if (ar.damaged)
        return ProjectReadStatus::Damaged;
    // The last test, because it needs the complete records with the conversions of older formats
    // applied.
    return CountsInBounds(r) ? ProjectReadStatus::Ok : ProjectReadStatus::Damaged;
}

std::string ProjectReadMessage(ProjectReadStatus status)
{
    // There is no default label, so a compiler can warn when a new status has no message. The
    // return after the switch covers a value outside the enumeration.
    switch (status) {
    case ProjectReadStatus::Ok:
        return "";
    case ProjectReadStatus::Empty:
        return "ファイルが空です。データを読み込みません。";
    case ProjectReadStatus::Foreign:
        return "ファイル形式が異なります。データを読み込みません。";
    case ProjectReadStatus::BadVersion:
        return "対応していないバージョンのファイルです。データを読み込みません。";
    case ProjectReadStatus::Truncated:
        return "ファイルが途中で終わっています。データを読み込みません。";
    case ProjectReadStatus::Damaged:
        return "ファイルの内容が壊れています。データを読み込みません。";
    }
    return "";
}
