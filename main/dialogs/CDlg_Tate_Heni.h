#pragma once
// The camber of the culvert body: up to 50 points along the culvert with the amount the body is
// laid higher, beside the immediate settlement along the culvert for reference, which one button
// takes over as the camber.
#include "main/dialogs/CRecordDlg.h"
#include "main/dialogs/rules/SubgradeRules.h"
#include "main/model/CommandIds.h"
#include "main/model/CulvertRecords.h"

class CEnterSpin;
class CGridStd;
class FigureArea;
class NumberedRows;
class QLabel;
class QPushButton;

class CDlg_Tate_Heni : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 136;
    enum : int {
        IDC_COUNT = 1011, IDC_GRID = 1026, IDC_INSERT = 1044, IDC_DELETE = 1045, IDC_COPY = 1046,
        IDC_REFERENCE = 1028, IDC_GUIDE = 1081, IDC_FIGURE = 1032, IDC_LEGEND_SETTLEMENT = 1023,
        IDC_LEGEND_CAMBER = 1024,
    };
    static constexpr int kFirstRow = 2;
    static constexpr int kBackCmd = ID_TATE_VAL; // the subgrade reaction coefficients
    static constexpr int kConnectCmd = ID_CONNECT; // the joint springs
    static constexpr int kYaitaCmd = ID_YAITA; // the pile springs

    explicit CDlg_Tate_Heni(QWidget* parent = nullptr);

    TateHeniData m_tateHeni{};

    CEnterSpin* Count() const { return m_count; }
    CGridStd* Grid() const { return m_grid; }
    CGridStd* ReferenceGrid() const { return m_refGrid; }
    NumberedRows* Rows() const { return m_rows; }
    QLabel* Guide() const { return m_guide; }
    const camber::Reference& Reference() const { return m_ref; }
    double CulvertLength() const { return m_length; }

    // Takes the immediate settlement along the culvert over as the camber.
    void OnCopyReference();

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;
    int NextCommand() const override;

private:
    // The grid into the record; points beyond the count read as empty.
    void StoreGrid();

    CEnterSpin* m_count;
    CGridStd* m_grid;
    CGridStd* m_refGrid;
    QLabel* m_guide;
    FigureArea* m_figure;
    NumberedRows* m_rows = nullptr;
    camber::Reference m_ref;
    double m_length = 0;
};
