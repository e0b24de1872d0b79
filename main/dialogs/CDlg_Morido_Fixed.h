#pragma once
// One layer of an embankment of fixed type: its three or four points (some given by the first
// layer, some computed on OK) and up to five surcharges on its crest. Works on a copy of the layer.
#include "main/dialogs/CRecordDlg.h"
#include "main/dialogs/rules/MoridoRules.h"

class CGridStd;
class CPicture;
class QLabel;

class CDlg_Morido_Fixed : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 161;

    explicit CDlg_Morido_Fixed(QWidget* parent = nullptr);

    // Set before exec(): the shape code, the layer, the first layer's points (not for the first
    // layer itself) and where to stand.
    int m_type = 0;
    int m_code = 1;
    MoridoLayer m_layer{};
    morido::Levee m_levee{};
    QPoint m_position{-1, -1};

    CGridStd* PointGrid() const { return m_points; }
    CGridStd* SurchargeGrid() const { return m_loads; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;

private:
    void FillGrids();

    CGridStd* m_points;
    CGridStd* m_loads;
    CPicture* m_picture;
    QLabel* m_limits;
};

// Picture of a shape code.
unsigned ShapePicture(int code);
