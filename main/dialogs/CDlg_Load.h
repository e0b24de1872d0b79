#pragma once
// The strip loads of the immediate settlement and the lateral displacement, typed or generated
// from the confirmed embankment, with the loading dimensions B, L and 2b.
#include <optional>

#include "main/dialogs/CRecordDlg.h"
#include "main/model/CommandIds.h"
#include "main/model/ConditionRecords.h"

class CEnterSpin;
class CGridStd;
class FigureArea;
class NumberedRows;

class CDlg_Load : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 135;
    static constexpr int kBackCmd = ID_KENTOU; // the check positions
    static constexpr int kNextCmd = ID_JIBAN_HENI; // the ground displacement

    explicit CDlg_Load(QWidget* parent = nullptr);

    LoadData m_load{};

    void OnAutoLoads();
    NumberedRows& Rows() const { return *m_rows; }
    void accept() override;
    CGridStd* Grid() const { return m_grid; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;

private:
    CEnterSpin* m_count;
    CGridStd* m_grid;
    FigureArea* m_figure;
    NumberedRows* m_rows = nullptr;
    // The strips 自動計算 made here: known as made once OK takes them, never on キャンセル.
    std::optional<LoadData> m_made;
};
