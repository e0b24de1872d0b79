#pragma once
// Command ids of the main window (menu, toolbar, command tree and dialog chains all carry them),
// the ids of the status panes, and the private notice the document raises after loading an old
// file. The numbers are those the program has always used; stored chains and tables rely on them.
// Plain constants, so the model and the dialogs name the commands as the main window does.

// File and application commands.
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_MRU_FILE1 = 57616; // recent files 57616-57619
inline constexpr int kRecentFileCount = 4;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_HELP_MANUAL = 57672;

// Input commands: conditions.
inline constexpr int ID_KIHON = 32785;
inline constexpr int ID_MORIDO = 32786;
inline constexpr int ID_SOIL = 32787;
inline constexpr int ID_KEIJYO_YOKO = 32788;
inline constexpr int ID_KEIJYO_TATE = 32789;
inline constexpr int ID_TUGITE = 32800;
inline constexpr int ID_TATE_AUTO = 32801;
// Ground displacement.
inline constexpr int ID_KENTOU = 32772;
inline constexpr int ID_LOAD = 32773;
inline constexpr int ID_JIBAN_HENI = 32774;
// Longitudinal analysis.
inline constexpr int ID_KEIJYO_POINT = 32802;
inline constexpr int ID_TATE_VAL = 32794;
inline constexpr int ID_TATE_HENI = 32795;
inline constexpr int ID_CONNECT = 32796;
inline constexpr int ID_YAITA = 32797;
inline constexpr int ID_TATE_LOAD = 32798;
inline constexpr int ID_KUKEI = 32810;
inline constexpr int ID_CONBINE = 32799;
inline constexpr int ID_TATE_OPTION = 32805;
// Calculation and report.
inline constexpr int ID_CALC_ALL = 32806;
inline constexpr int ID_CALC_JIBAN = 32807;
inline constexpr int ID_CALC_TATE = 32808;
inline constexpr int ID_REPORT = 32804;
// Options.
inline constexpr int ID_UNIT = 32779;
inline constexpr int ID_OPTION_INPUT = 32811;

// Status panes, left to right (the message pane has id 0).
inline constexpr int ID_INDICATOR_UNIT = 101;
inline constexpr int ID_INDICATOR_EDIT = 102;
inline constexpr int ID_INDICATOR_KISO = 131;
inline constexpr int ID_INDICATOR_JIBAN = 132;
inline constexpr int ID_INDICATOR_DANMEN = 130;
inline constexpr int ID_INDICATOR_STRESS = 129;

// Raised by the document after loading a file whose spans were divided by interval.
inline constexpr int WM_CONVERT_DIVISION = 0x68E;
