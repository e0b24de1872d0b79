#pragma once
// The curves of one consolidation-curve table: number, name and interpolation per curve, their
// points edited one curve at a time in the point dialog on a copy taken back after its OK.
#include <functional>

#include "main/dialogs/CRecordDlg.h"
#include "main/model/ConditionRecords.h"

class CEnterSpin;
class CGridStd;
class NumberedRows;
class QDialog;
class QLabel;

class CDlg_Soil_ElogP : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 159;
    static constexpr int kCountId = 1011;
    static constexpr int kGridId = 1026;

    explicit CDlg_Soil_ElogP(QWidget* parent = nullptr);

    int m_kind = 1;
    int m_count = 1;                      // curves in the table (at least one row is shown)
    CurveData m_table[kMaxCurves] = {};
    bool m_unwritten = false;             // the table holds an edit the library file did not take

    CGridStd* Grid() const { return m_grid; }
    // The line that says the table's edit is not written (shown for m_unwritten).
    QLabel* UnwrittenNote() const { return m_unwrittenNote; }
    CEnterSpin* CountEdit() const { return m_countEdit; }
    // Opens the point dialog of row r as its button cell does; true when it ended with OK.
    bool OnPoints(int r);
    // A stand-in for the point dialog in tests: gets the dialog and returns its exec() result.
    std::function<int(QDialog&)> runSubDialog;

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;
    void OpenSubDialog(const CheckFailure& f) override;

private:
    void FillRow(int r, int i);
    void StoreRow(int r, int i);

    CEnterSpin* m_countEdit;
    QLabel* m_unwrittenNote;
    CGridStd* m_grid;
    NumberedRows* m_rows = nullptr;
};
