#pragma once
// The basic conditions of the project: title, allowable settlements, input options, moduli,
// allowable stresses, snow depth, culvert and joint type, unit weights, Poisson ratios and the
// subgrade reaction factors. Edits a working copy; Next goes on to the embankment.
#include "main/dialogs/CRecordDlg.h"
#include "main/model/CommandIds.h"
#include "main/model/ConditionRecords.h"

class CEnterString;
class QCheckBox;
class QComboBox;

class CDlg_Kihon : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 130;
    static constexpr int kNextCmd = ID_MORIDO; // the embankment

    explicit CDlg_Kihon(QWidget* parent = nullptr);

    KihonData m_kihon{};

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;

private:
    CEnterString* m_title;
    QCheckBox* m_options[6];
    QComboBox* m_culvertType;
    QComboBox* m_jointType;
    QComboBox* m_increaseMode;
};
