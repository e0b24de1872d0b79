#pragma once
// The soil layers: kind, depth, unit weights, the two deformation moduli (entered or from N), the
// consolidation method with its curves, Cc, qo and drainage; the influence depths, the foundation
// layer, the groundwater depth and the pressure rules of the curves. From here the three curve
// tables are edited in place and shown as graphs. The library files written and the storage mode
// stand whatever becomes of this dialog; with the curves kept in the project, Cancel puts the
// project's tables back as they were when the dialog opened.
#include <functional>
#include <memory>

#include "main/dialogs/CRecordDlg.h"
#include "main/dialogs/rules/SoilRules.h"
#include "main/model/CommandIds.h"

class CEnterSpin;
class CGridStd;
class NumberedRows;
class QComboBox;
class QDialog;
class QRadioButton;

class CDlg_Soil : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 132;
    static constexpr int kBackCmd = ID_MORIDO; // the embankment
    static constexpr int kNextCmd = ID_KEIJYO_YOKO; // the culvert cross-sections
    static constexpr int kFirstRow = soil::kFirstLayerRow;

    explicit CDlg_Soil(QWidget* parent = nullptr);
    ~CDlg_Soil() override;

    SoilData m_soil{};

    CGridStd* Grid() const { return m_grid; }
    CEnterSpin* CountEdit() const { return m_count; }
    // The foundation layer list (its id is also that of the count's spin buttons).
    QComboBox* FoundationList() const { return m_foundation; }
    NumberedRows& Rows() const { return *m_rows; }
    // Curves of each table as the dialog counts them.
    int CurveCount(int kind) const;

    // The buttons and lists, as the user works them.
    void OnCurveTable(int kind);       // e-logP / logMv-logP / logCv-logP 設定
    void OnAllCurves(int kind);        // 全表示
    void OnCurveMode(int index);       // 線図データ処理 chosen
    void OnLastDepth();                // 地層最終深度とする
    // A grid list choice and the leaving of a cell, as the grid reports them.
    void OnListChoice(int col, int row);
    void OnLeaveCell(int col, int row);

    // A stand-in for the curve dialogs in tests: gets the dialog and returns its exec() result.
    std::function<int(QDialog&)> runSubDialog;

    void reject() override;

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;

private:
    struct CurveTables;
    void CountCurves();
    void SetCurveLists();
    void FillRow(int r, int i);
    void StoreRow(int r, int i);
    void FillModulus(int r, int i, bool tate);
    void FillConsolidation(int r, int i);
    void FillMethodCells(int r, int i, int method);
    void CurveCell(int col, int r, int kind, int id);
    // The choices of the curve cells shown (and the typed Cc and qo) into the working copy, so a
    // rebuilt cell shows them again.
    void KeepConsolidationCells(int r, int i);
    void RefreshCurveColumn(int kind);
    void FillFoundationList();
    int ShownRows() const;
    int RunSub(QDialog& d);

    CEnterSpin* m_count;
    CGridStd* m_grid;
    QComboBox* m_foundation;
    // The foundation's layer as the dialog opened, with its depth then: while both stay, the
    // stored foundation depth stays as it is.
    int m_foundationShown = -1;
    // The layers' kinds and methods as the dialog opened.
    std::int32_t m_openedKind[kMaxSoilLayers]{}, m_openedMethod[kMaxSoilLayers]{};
    double m_foundationShownDepth = 0.0;
    QComboBox* m_epMethod;
    QRadioButton* m_mvcvRoot;
    QRadioButton* m_mvcvHalf;
    QComboBox* m_curveMode;
    NumberedRows* m_rows = nullptr;
    int m_curveCounts[4] = {};  // by kind 1 … 3
    int m_lists[4] = {};        // grid list of each curve kind
    bool m_timeCalc = false;
    std::unique_ptr<CurveTables> m_openedTables; // the project's curves when the dialog opened
};
