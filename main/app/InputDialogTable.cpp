#include "main/app/InputDialogTable.h"

void InstallInputDialogs(InputDialogs& dialogs)
{
    // No input dialog class exists yet; each one adds its line here when it lands.
    (void)dialogs;
}
