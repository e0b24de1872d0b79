#pragma once
// The arbitrary section-force positions of one span: up to 50 distances from the span's left end.
#include <array>

#include "main/dialogs/CRecordDlg.h"
#include "main/model/CulvertRecords.h"

class CEnterSpin;
class CGridStd;
class NumberedRows;

class CDlg_TateOption_Sub : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 169;
    static constexpr int IDC_COUNT = 1011;
    static constexpr int IDC_GRID = 1026;
    static constexpr int IDC_TEXT = 1095;
    static constexpr int IDC_INSERT = 1044;
    static constexpr int IDC_DELETE = 1045;

    explicit CDlg_TateOption_Sub(QWidget* parent = nullptr);

    // Set by the caller before the dialog runs.
    std::array<double, kMaxForcePoints> m_points{};
    int m_span = 1;           // 1-based
    double m_spanLength = 0;  // m

    CGridStd* Grid() const { return m_grid; }
    CEnterSpin* CountEdit() const { return m_count; }
    NumberedRows* Rows() const { return m_rows; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;

private:
    CEnterSpin* m_count;
    CGridStd* m_grid;
    QLabel* m_text;
    NumberedRows* m_rows;
};
