#pragma once
// The ground displacement at the check positions in millimetres: immediate and consolidation
// settlement, their sum (the residual settlement) and the lateral displacement, entered directly
// or computed on the working copy; the rigid or flexible support sentence; the consolidation
// time of a position.
#include "main/dialogs/CRecordDlg.h"
#include "main/dialogs/rules/GroundRules.h"
#include "main/model/CommandIds.h"

class CGridStd;
class FigureArea;
class QLabel;

class CDlg_JibanHeni : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 149;
    static constexpr int kBackCmd = ID_LOAD; // the strip loads

    explicit CDlg_JibanHeni(QWidget* parent = nullptr);

    KentouData m_kentou{};

    // 自動計算: false with the soil message when there is no soil layer.
    bool OnAutoCalc();
    // The 詳細 cell of position i; false when it opens nothing.
    bool OnTimeDetail(int i);
    QString Verdict() const;
    CGridStd* Grid() const { return m_grid; }
    // A stand-in for the time dialog in tests.
    std::function<int(QDialog&)> runSubDialog;

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    // OK keeps computed values with the input they were computed from.
    void accept() override;
    CheckResult CheckInput() override;

private:
    void FillValues();
    void UpdateVerdict();
    void ShowResidual(int i);
    // Whether the values of a computed column (not entered directly) were computed: by the ground
    // calculation, an earlier 自動計算 kept by OK, or 自動計算 now.
    bool ComputedShown(bool direct) const { return direct || m_computed; }
    bool ResidualKnown() const;
    void OnLeaveCell(int col, int row);
    int Positions() const;

    bool m_computed = false;
    CGridStd* m_grid;
    QLabel* m_verdict;
    FigureArea* m_figure;
};
