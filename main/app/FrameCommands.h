#pragma once
// Wires the input, calculation, unit-system and input-method commands into the main window's
// dispatcher. Input commands are wired only when their dialog is installed.
#include <memory>

class CMainFrame;
class CommandHost;

// The main window as the commands see it.
std::unique_ptr<CommandHost> MakeFrameHost(CMainFrame& frame);

void RegisterFrameCommands(CMainFrame& frame);
