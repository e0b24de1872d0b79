#pragma once
// The program's input dialogs behind the input commands. Each dialog class is hooked in here as
//     if (!d.kihon)
//         d.kihon = [](KihonData& w, QWidget* p) { return RunInputDialog(w, p, &CDlg_Kihon::m_kihon); };
// (its working-copy member named as the class has it), so a command is wired once its dialog exists.
#include "main/app/InputCommands.h"

// Installs the program's dialogs into the members of `dialogs` that are still empty.
void InstallInputDialogs(InputDialogs& dialogs);
