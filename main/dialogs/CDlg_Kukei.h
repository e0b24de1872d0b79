#pragma once
// The stress-check sections: per span of the longitudinal model an I- or T-shaped section with
// two layers of bars at the top and at the bottom; 断面連動 fills the sizes from the box sections.
#include "main/dialogs/CRecordDlg.h"
#include "main/model/CommandIds.h"
#include "main/model/CulvertRecords.h"

#include <optional>

class CGridStd;
class QPushButton;

class CDlg_Kukei : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 168;
    static constexpr int kBackCmd = ID_TATE_LOAD; // the loads
    static constexpr int kNextCmd = ID_CONBINE; // the load combinations
    enum : int { IDC_GRID = 1026, IDC_PICTURE = 1032, IDC_SECTION_DRAWING = 1074, IDC_LINK = 1075 };

    explicit CDlg_Kukei(QWidget* parent = nullptr);

    KukeiData m_kukei{};

    CGridStd* Grid() const { return m_grid; }
    void LinkSections();

protected:
    bool OnInitDialog() override;
    void accept() override;
    void ReadControls() override;
    CheckResult CheckInput() override;
    bool RangeCounts(const CGridStd& g, int col, int row) const override;

private:
    void ShowSizes();

    int m_spans = 0;
    // The sizes 断面連動 made in this dialog (kept as made at OK).
    std::optional<KukeiData> m_made;
    int m_barList = 0;
    CGridStd* m_grid;
};
