#pragma once
// What the input, calculation and option commands need of the main window: a parent for their
// dialogs, posting a command, and the document's modified mark and save question. The main window
// provides it (FrameCommands); tests provide a fake.
class QWidget;

class CommandHost {
public:
    virtual ~CommandHost() = default;

    // Parent of the dialogs and of the wait cursor; may be null.
    virtual QWidget* Window() = 0;
    // Runs the command after the current one has finished (dropped then when it is disabled).
    virtual void PostCommand(int id) = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModified() = 0;
    // Asks whether to save a modified project; false when the user cancelled or saving failed.
    virtual bool SaveModified() = 0;
    // The project in memory becomes an untitled one, without changes.
    virtual void MakeUntitled() = 0;
};
