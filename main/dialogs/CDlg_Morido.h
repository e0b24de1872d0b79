#pragma once
// The embankment and backfill: fixed types or free polygons, the type, the layers with unit
// weight, consolidation flag, name and shape, the consolidation-time switch with the loading
// period, and the culvert's reference position. Shapes are edited one layer at a time in the
// fixed-shape or free-shape dialog on a copy taken back after OK.
#include "main/dialogs/CRecordDlg.h"
#include "main/dialogs/HelpWidgets.h"
#include "main/dialogs/rules/MoridoRules.h"
#include "main/model/CommandIds.h"

class CEnterNum;
class CEnterSpin;
class CGridStd;
class CPicture;
class FigureArea;
class NumberedRows;
class QComboBox;
class QRadioButton;

class CDlg_Morido : public CRecordDlg {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 148;
    static constexpr int kBackCmd = ID_KIHON; // the basic conditions
    static constexpr int kNextCmd = ID_SOIL; // the soil layers

    explicit CDlg_Morido(QWidget* parent = nullptr);

    MoridoData m_morido{};

    // Opens the shape dialog of layer i as its button cell does; true when it ended with OK.
    bool OnShapeCell(int i);
    void OnSelChangeType();
    void OnModeChanged();
    CGridStd* Grid() const { return m_grid; }
    // A stand-in for the shape dialogs in tests: gets the dialog and returns its exec() result.
    std::function<int(QDialog&)> runSubDialog;

protected:
    bool OnInitDialog() override;
    void ReadControls() override;
    CheckResult CheckInput() override;
    void OpenSubDialog(const CheckFailure& f) override;

private:
    void StoreGrid();
    void ShowTypePicture();
    void RefillRows();
    void SetCount(int n);
    bool Fixed() const;

    WithHelp<QRadioButton>* m_fixed;
    WithHelp<QRadioButton>* m_free;
    QComboBox* m_type;
    CPicture* m_picture;
    CEnterSpin* m_count;
    CGridStd* m_grid;
    QComboBox* m_timeCalc;
    FigureArea* m_figure;
    NumberedRows* m_rows = nullptr;
    // The setting and type the shapes were last reset for.
    int m_shownType = -1;
    bool m_shownFixed = true;
};

// The type pictures (fixed types 0-9) and the free setting.
unsigned TypePicture(int type, bool fixed);
// Registers the embankment pictures with the resource system.
void InitEmbankmentPictures();
