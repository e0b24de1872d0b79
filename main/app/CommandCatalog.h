#pragma once
// The fixed layout of the main window's commands: the menu bar, the toolbar, the status prompts
// and the command tree. Texts are UTF-8; a separator is an entry with id 0.
#include <span>

struct MenuEntry {
    int id;               // 0: separator
    const char* text;
    const char* shortcut; // key sequence in portable text, or null
};

struct MenuPopup {
    const char* title;
    std::span<const MenuEntry> entries;
};

// Roles of the command tree's icons; the numbers are the image numbers of the tree.
enum TreeIcon {
    kIconRoot = 0,
    kIconInputGroup = 1,
    kIconInput = 2,
    kIconInputOff = 3,
    kIconCalcGroup = 4,
    kIconCalc = 5,
    kIconCalcOff = 6,
    kIconReport = 7,
    kIconReportOff = 8,
    kIconInputReview = 9,
    kIconCalcReview = 10,
    kTreeIconCount = 11
};

struct TreeEntry {
    int level;  // 0 root, 1 group, 2 command
    const char* text;
    int id;     // command items only
    int icon;   // icon when created
};

std::span<const MenuPopup> MenuBarLayout();
std::span<const int> ToolbarLayout();      // 0: separator
std::span<const TreeEntry> TreeLayout();

// The status prompt of a command (shown while its menu item is highlighted); empty when none.
const char* CommandPrompt(int id);

// The resource path of a tree icon and of a toolbar button's picture.
const char* TreeIconPath(int icon);
const char* ToolbarIconPath(int id);
