#pragma once
// The report options dialog: which chapters the report holds (the application's report switches,
// written directly) and the options of the longitudinal chapter (a working copy of the options
// record, which the report command copies back after OK).
#include "main/model/CulvertRecords.h"
#include "main/toolkit/controls/CDlgSts.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

class CDlgZelva : public CDlgSts {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 165;
    static constexpr int IDC_OUT_INPUT = 1089;
    static constexpr int IDC_OUT_KIHON = 1086;
    static constexpr int IDC_OUT_JIBAN = 1087;
    static constexpr int IDC_JIBAN_DIGEST = 1082;
    static constexpr int IDC_JIBAN_DETAIL = 1083;
    static constexpr int IDC_OUT_TATE = 1088;
    static constexpr int IDC_LIST_OUT = 1090;
    static constexpr int IDC_CAMBER_MODE = 1033;
    static constexpr int IDC_MAXMIN = 1091;
    static constexpr int IDC_SPAN_DISP = 1092;
    static constexpr int IDC_SPAN_REACTION = 1093;
    static constexpr int IDC_SPAN_AXIAL = 1094;
    static constexpr int IDC_SPAN_SHEAR = 1095;
    static constexpr int IDC_SPAN_MOMENT = 1096;

    explicit CDlgZelva(QWidget* parent = nullptr);

    TateOptionData m_option{}; // working copy, filled by the caller

    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    QCheckBox* Check(int id) const;
    QRadioButton* m_digest;
    QRadioButton* m_detail;
    QComboBox* m_camber;
};
