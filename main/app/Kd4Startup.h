#pragma once
// Start-up of the main program: the application's names and icon, the main window with its saved
// size and recent files, the project named on the command line (else a new one), the current folder.
#include <QStringList>

#include <memory>
#include <string>

#include "main/app/CMainFrame.h"

// The application title: window title, settings key, About box and manual name.
inline constexpr const char* kApplicationTitle = "Kd4";

// Sets the names the settings live under ("Vantor", the application title) and the icon.
void InitApplicationIdentity();

// Set-up of the process before any window; "" when it may go on, else the message that stops it.
// A write beyond the file-size limit fails with EFBIG (a save says so) instead of killing the
// program; the program folder must be safe to use; this program's work folder is made, and the
// ones of programs that no longer run are removed, as are report folders whose users all ended. When the work folder cannot be made the program
// goes on without calculations: warning gets the message naming the folder and why; it also names
// the shipped files that could not be copied into the program folder. Where a lock cannot be
// taken, the program says so once, after the window is up.
std::string StartProcess(std::string* warning = nullptr);

// The end of that warning: what still works and what to do.
extern const char* const kNoWorkFolderAdvice;

// At exit: removes this program's work folder and leaves its report folders (those whose viewer has
// closed go).
void EndProcess();

// Runs the start-up; returns the shown main window. A project named on the command line
// (arguments[1]) is opened; when it cannot be, the user is told why and gets a new project.
std::unique_ptr<CMainFrame> InitInstance(const QStringList& arguments, FrameServices services = {});

// The folder of a recent-file entry ("" when the entry has no folder part).
QString RecentFileFolder(const QString& entry);
