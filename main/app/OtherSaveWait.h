#pragma once
// Waits for another program's save, seen by the user: while a read or a save of a file waits for
// another program that is saving it (or holds its lock), the window stays alive and a dialog names
// the file and offers to stop waiting, which gives the read or the save up.
#include <filesystem>
#include <string>

// Watches every such wait of this process from now on (a QApplication must exist).
void WatchWaitsForOtherSaves();

// What the waiting dialog says of a file.
std::string OtherSaveWaitText(const std::filesystem::path& file);
