#pragma once
// Where the user keeps files: the folder the save dialogs start in when nothing nearer is known.
#include <QString>

namespace ui {

// The user's documents folder, else the home folder when there is none.
QString DocumentsFolder();

} // namespace ui
