#pragma once

#include <QString>

#include <optional>

// Help sentence that a control carries beside its widget class; the dialog's
// status line (CTimerStatus) shows it while the control has the focus.
// A control without a text falls back to the string table entry of its id.
class CStatusHelp {
public:
    virtual ~CStatusHelp() = default;

    // A text sets the help; std::nullopt clears the flag and keeps the stored
    // string, so a later GetHelpText answers nullopt.
    virtual void SetHelpText(std::optional<QString> text);

    // The stored text while one is set, else nullopt. The typed grid answers
    // with the help of its current cell.
    virtual std::optional<QString> GetHelpText() const;

private:
    bool hasText = false;
    QString helpText;
};
