#pragma once
// Application state of the main program that the project records and the document share, and the
// record routines: resets, comparisons, result clearing, checks and queries. It holds no window:
// the Qt shell keeps its own objects and works on the one global instance.
#include <string>
#include <string_view>

#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"

struct ProjectRecords;

class CKd4App {
public:
    static constexpr int kCommandFlagCount = 22;

    int m_curveMode = 2;      // 1 curves from the shared library files, 2 curves kept in the project
    std::string m_reportPath; // last report document of the project
    // The report document this program last showed for the open project: not stored, and kept
    // when the project is saved under another name (which clears m_reportPath), so that the
    // next report still closes its viewer.
    std::string m_shownReport;
    int m_danmenCount = 0;    // section definitions in use (0 to 10)
    int m_moridoSet = 0;      // 1 once the embankment input has been confirmed
    int m_outInput = 0;       // report switch of the input-data chapter
    bool m_outInputHeld = false; // m_outInput is the project's own (read from its file or chosen for it)
    int m_kihonState = 0;     // calculation states: 0 not calculated, 1 printed, 2 not printed
    int m_jibanState = 0;
    int m_tateState = 0;
    int m_jibanDetail = 1;    // ground-displacement chapter: 1 digest, 2 detail
    int m_cmdFlags[kCommandFlagCount] = {}; // review flags of the command tree

    // ---- Resets: the defaults of a new project ----
    int ResetKihon(); // keeps unitSI and writes the defaults of that unit system; returns unitSI
    void ResetSoil();
    void ResetKentou();
    void ResetLoad();
    void ResetKeijyoTate();
    void ResetMorido();
    void ResetKeijyoYoko();
    void ResetTateLoad();
    void ResetTateVal();
    void ResetYaita();
    void ResetTugite(); // joint moduli from g_Kihon, so after ResetKihon
    void ResetTateHeni();
    void ResetKukei();
    void ResetYaitaInp();
    void ResetTateModel();
    void ResetTateOption();
    // Every input record of a new project in the unit system of g_Kihon.unitSI, in the order the
    // resets depend on (the curve tables are not input records here).
    void ResetInputRecords();

    // Zeroes every result record except the consolidation-time result, the pile formula terms and
    // the inner water of the automatic loads (the loads' own record, stored with the project; only
    // the automatic loads write it, so no calculation gives it back).
    void ClearResults();
    // The results of a project that is no longer the open one: none calculated, every result
    // record zeroed (the consolidation-time one too), no result's input kept, no work file left.
    void ForgetResults();
    // The longitudinal analysis' results only: the ground's stay.
    void ClearLongitudinalResults();
    void ClearCommandFlags();

    // ---- Comparisons: 1 when the records differ in a compared field, else 0 ----
    // Doubles within g_Tolerance; a differing count gives 1 at once and guards the loops.
    int IsKihonChanged(const KihonData& a, const KihonData& b) const;
    int IsSoilChanged(const SoilData& a, const SoilData& b) const;
    int IsKentouChanged(const KentouData& a, const KentouData& b) const;
    int IsLoadChanged(const LoadData& a, const LoadData& b) const;
    int IsKeijyoTateChanged(const KeijyoTateData& a, const KeijyoTateData& b) const;
    int IsMoridoChanged(const MoridoData& a, const MoridoData& b) const;
    int IsKeijyoYokoChanged(const KeijyoYokoData& a, const KeijyoYokoData& b) const;
    int IsTateLoadChanged(const TateLoadData& a, const TateLoadData& b) const; // spans of g_TateModel
    int IsTateValChanged(const TateValData& a, const TateValData& b) const;    // spans of g_TateModel
    int IsYaitaChanged(const YaitaData& a, const YaitaData& b) const;
    int IsTugiteChanged(const TugiteData& a, const TugiteData& b) const;       // joints of g_TateModel
    int IsTateHeniChanged(const TateHeniData& a, const TateHeniData& b) const;
    int IsKukeiChanged(const KukeiData& a, const KukeiData& b) const;
    int IsYaitaInpChanged(const YaitaInpData& a, const YaitaInpData& b) const;
    int IsTateModelChanged(const TateModelData& a, const TateModelData& b) const; // span setting
    int IsTateOptionChanged(const TateOptionData& a, const TateOptionData& b) const;
    int IsCurveTableChanged(const CurveData (&a)[kMaxCurves], const CurveData (&b)[kMaxCurves]) const;
    int IsLogCurveTableChanged(const CurveData (&a)[kMaxCurves],
                               const CurveData (&b)[kMaxCurves]) const;

    // ---- Checks, conversions and queries ----
    // Default division of the spans of the span setting; clears the force points.
    void ResetForcePoints();
    // The first block whose section is not usable on the page, as the message that tells so (pages:
    // that page of each of the 10 sections, indexed by section; pageName: UTF-8); empty when all are.
    std::string BlockSectionsFailure(const KeijyoTateData& axis, const SectionPage* pages,
                                     std::string_view pageName, int pageIndex) const;
    // 1 when BlockSectionsFailure finds none; else shows the failure and gives 0.
    int CheckBlockSections(const KeijyoTateData& axis, const SectionPage* pages,
                           std::string_view pageName, int pageIndex) const;
    int HasMultipleSpans() const;
    int HasTateValData() const;
    // Reads the three shared curve files of the unit system unless the curves belong to the project.
    // false when one is refused (cut short, damaged): it is named to the user, its table keeps
    // what it held, and no calculation may use it. A project just opened passes its records as
    // read: the curves its clay layers use that the library changed since it was saved are named,
    // as a change by another program while it is open is.
    bool LoadCurveLibrary(const ProjectRecords* asSaved = nullptr);
    // Whether another program wrote the shared library since it was loaded (never in project mode).
    bool IsCurveLibraryChanged() const;
    // Thicknesses of the layers from the foundation level down to depthLimit into out; returns the
    // index of the first layer used, next receives one past the last.
    int GetLayerThicknesses(double* out, const SoilData& soil, double depthLimit, int* next,
                            double firstOffset) const;
    // Thinnest base of the coefficient page over the sections of the blocks; 9999.9 without blocks.
    double GetMinSectionValue(const KeijyoTateData& axis, const KeijyoYokoData& sections) const;
    int GetMaxMinMode() const;
};

extern CKd4App theApp;
