#pragma once
// The joint of a ductile cast-iron culvert chosen by nominal diameter from the joint table of the
// project's unit system, with the table shown for reference.
#include <cstdint>
#include <string>

#include "main/dialogs/CRecordDlg.h"
#include "main/engine/CData_Daku.h"
#include "main/model/CommandIds.h"

class CGridStd;
class QComboBox;

// The refusal of an empty table: the table file of the unit system, where it is and how to fill it.
std::string EmptyTableMessage(bool unitSI);

class CDlg_TugiteDaku : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 203;
    enum : int { IDC_GRID = 1026, IDC_DIAMETER = 1029 };
    static constexpr int kBackCmd = ID_KEIJYO_TATE; // the axis definition

    explicit CDlg_TugiteDaku(QWidget* parent = nullptr);

    std::int32_t m_diameter = 0;

    QComboBox* DiameterList() const { return m_list; }
    CGridStd* Grid() const { return m_grid; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;

private:
    CData_Daku m_table;
    QComboBox* m_list;
    CGridStd* m_grid;
    std::int32_t m_chosen = 0;
};
