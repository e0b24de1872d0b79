#pragma once
// Wires the input, automatic-creation, calculation, unit-system and input-method commands into the main window's
// dispatcher. The program's dialogs fill the dialog table where nothing is installed yet; an input
// command is wired only when its dialog is there.
#include <memory>

class CMainFrame;
class CommandHost;

// The main window as the commands see it.
std::unique_ptr<CommandHost> MakeFrameHost(CMainFrame& frame);

void RegisterFrameCommands(CMainFrame& frame);
