#include "main/app/InputDialogTable.h"

#include "main/dialogs/CDlg_Keijyo_Point.h"
#include "main/dialogs/CDlg_Kihon.h"

void InstallInputDialogs(InputDialogs& dialogs)
{
    if (!dialogs.kihon)
        dialogs.kihon = [](KihonData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Kihon::m_kihon); };
    if (!dialogs.keijyoPoint)
        dialogs.keijyoPoint = [](TateModelData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Keijyo_Point::m_model); };
}
