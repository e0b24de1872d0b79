#pragma once
// The settlement check positions along the culvert axis with their names; the culvert's start
// and end must be among them once spans are set.
#include "main/dialogs/CRecordDlg.h"
#include "main/dialogs/rules/GroundRules.h"
#include "main/model/CommandIds.h"

class CEnterSpin;
class CGridStd;
class FigureArea;
class NumberedRows;
class QLabel;

class CDlg_Kentou : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 134;
    static constexpr int kNextCmd = ID_LOAD; // the strip loads

    explicit CDlg_Kentou(QWidget* parent = nullptr);

    KentouData m_kentou{};

    NumberedRows& Rows() const { return *m_rows; }
    CGridStd* Grid() const { return m_grid; }
    QString Note() const;

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;

private:
    CEnterSpin* m_count;
    CGridStd* m_grid;
    QLabel* m_note;
    FigureArea* m_figure;
    NumberedRows* m_rows = nullptr;
    ground::CulvertRange m_range{};
};
