#pragma once
// Wires the input, calculation, unit-system and input-method commands into the main window's
// dispatcher. Input commands are wired only when their dialog is installed.
class CMainFrame;

void RegisterFrameCommands(CMainFrame& frame);
