/*
 * Binds each input command's slot to a dialog class through a small lambda that captures nothing,
 * so a dialog object exists only while its command runs. Most slots go through RunInputDialog,
 * which copies the record into one member of the dialog, runs it modally and copies the member
 * back on acceptance. The cross-section and pile dialogs carry more than one member and spell out
 * the same steps by hand.
 */
#include "main/app/InputDialogTable.h"

#include <algorithm>

#include "main/dialogs/CDlg_Keijyo_Point.h"
#include "main/dialogs/CDlg_Conbine.h"
#include "main/dialogs/CDlg_Keijyo_Tate.h"
#include "main/dialogs/CDlg_Keijyo_Yoko.h"
#include "main/dialogs/CDlg_Kihon.h"
#include "main/dialogs/CDlg_Kukei.h"
#include "main/dialogs/CDlg_TateOption.h"
#include "main/dialogs/CDlg_JibanHeni.h"
#include "main/dialogs/CDlg_Kentou.h"
#include "main/dialogs/CDlg_Load.h"
#include "main/dialogs/CDlg_Morido.h"
#include "main/dialogs/CDlg_Tate_Load.h"
#include "main/dialogs/CDlg_Yaita.h"
#include "main/dialogs/CDlg_Connect.h"
#include "main/dialogs/CDlg_TugiteDaku.h"
#include "main/dialogs/CDlg_Tugite_S.h"
#include "main/dialogs/CDlg_Tate_Heni.h"
#include "main/dialogs/CDlg_Tate_Val.h"
#include "main/dialogs/CDlg_Soil.h"

void InstallInputDialogs(InputDialogs& dialogs)
{
    // An empty std::function tests false, so a dialog set beforehand, such as a fake, stays in
    // place and a second call changes nothing.
    if (!dialogs.kihon)
        dialogs.kihon = [](KihonData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Kihon::m_kihon); };
    if (!dialogs.keijyoPoint)
        dialogs.keijyoPoint = [](TateModelData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Keijyo_Point::m_model); };
    if (!dialogs.kukei)
        dialogs.kukei = [](KukeiData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Kukei::m_kukei); };
    if (!dialogs.conbine)
        dialogs.conbine = [](TateLoadData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Conbine::m_tateLoad); };
    if (!dialogs.tateOption)
        dialogs.tateOption = [](TateOptionData& w, QWidget* p) {
            return RunInputDialog(w, p, &CDlg_TateOption::m_tateOption);
        };
    if (!dialogs.morido)
        dialogs.morido = [](MoridoData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Morido::m_morido); };
    if (!dialogs.soil)
        dialogs.soil = [](SoilData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Soil::m_soil); };
    if (!dialogs.kentou)
        dialogs.kentou = [](KentouData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Kentou::m_kentou); };
    if (!dialogs.load)
        dialogs.load = [](LoadData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Load::m_load); };
    // Works on the same record type as the kentou slot, so the compiler would not notice if the
    // two dialog classes were swapped; the same holds for tateLoad with conbine and for tugite
    // with connect.
    if (!dialogs.jibanHeni)
        dialogs.jibanHeni = [](KentouData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_JibanHeni::m_kentou); };
    // RunInputDialog moves a single member, while here the sections and their count must go in and
    // come back together.
    if (!dialogs.keijyoYoko)
        dialogs.keijyoYoko = [](SectionWork& w, QWidget* p) -> DialogOutcome {
            CDlg_Keijyo_Yoko dlg(p);
            dlg.m_data = w.sections;
            dlg.m_count = w.count;
            // Any result but 1 leaves w as it was and returns accepted false with nextCmd -1.
            if (dlg.exec() != 1)
                return {};
            w.sections = dlg.m_data;
            w.count = dlg.m_count;
            return {true, dlg.GetNextCmd()};
        };
    if (!dialogs.keijyoTate)
        dialogs.keijyoTate = [](KeijyoTateData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Keijyo_Tate::m_axis); };
    if (!dialogs.yaita)
        dialogs.yaita = [](YaitaData& w, QWidget* p) -> DialogOutcome {
            // The auxiliary rows stay with their piles: they reach the project with OK only.
            CDlg_Yaita dlg(p);
            dlg.m_yaita = w;
            dlg.m_inp = g_YaitaInp;
            // No length is checked: m_out and g_YaitaOut must have the same number of elements,
            // since the copy runs the full length of the source in both directions.
            std::copy(std::begin(g_YaitaOut), std::end(g_YaitaOut), dlg.m_out);
            if (dlg.exec() != 1)
                return {};
            w = dlg.m_yaita;
            // Unlike w, these globals change before the command gets the outcome, so a comparison
            // with the old rows needs a copy taken before the dialog runs.
            g_YaitaInp = dlg.m_inp;
            std::copy(std::begin(dlg.m_out), std::end(dlg.m_out), g_YaitaOut);
            return {true, dlg.GetNextCmd()};
        };
    if (!dialogs.tugite)
        dialogs.tugite = [](TugiteData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Tugite_S::m_tugite); };
    if (!dialogs.tugiteDaku)
        dialogs.tugiteDaku = [](std::int32_t& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_TugiteDaku::m_diameter); };
    if (!dialogs.connect)
        dialogs.connect = [](TugiteData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Connect::m_tugite); };
    if (!dialogs.tateVal)
        dialogs.tateVal = [](TateValData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Tate_Val::m_tateVal); };
    if (!dialogs.tateHeni)
        dialogs.tateHeni = [](TateHeniData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Tate_Heni::m_tateHeni); };
    if (!dialogs.tateLoad)
        dialogs.tateLoad = [](TateLoadData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Tate_Load::m_tateLoad); };
}
