#pragma once
// The input commands of the main window: each runs its dialog on a working copy of a project
// record and, after OK (also Back and Next), commits it: clears its own review flag, and when the
// copy differs from the record writes it back, resets the calculation states and dependent data the
// record feeds, raises the review flags of dependent commands and marks the document modified;
// then it posts the command the dialog's Back or Next left.
//
// A dialog is a function over the working copy, so the commit rules run with real dialogs and with
// fakes alike. A command is available only once its dialog is installed in TheInputDialogs().
#include <functional>
#include <span>

#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"
#include "main/model/InputChangeRules.h"

class CommandHost;
class QWidget;

// How an input dialog ended: accepted is true for OK, Back and Next (all of them saved the working
// copy); nextCmd is the command Back or Next asks for, -1 for none.
struct DialogOutcome {
    bool accepted = false;
    int nextCmd = -1;
};

template <class Work>
using InputDialogFn = std::function<DialogOutcome(Work& work, QWidget* parent)>;

// Runs a dialog class (derived from CDlgSts) modally on the working copy held in its member `copy`.
template <class Dlg, class Work>
DialogOutcome RunInputDialog(Work& work, QWidget* parent, Work Dlg::*copy)
{
    Dlg dlg(parent);
    dlg.*copy = work;
    if (dlg.exec() != 1)
        return {};
    work = dlg.*copy;
    return {true, dlg.GetNextCmd()};
}

// Working copy of the cross-section dialog: the sections and their count.
struct SectionWork {
    KeijyoYokoData sections;
    int count = 0;
};

// The dialogs of the input commands. The soil dialog edits the curve tables in place and the pile
// dialog the pile auxiliary rows g_YaitaInp; their commands compare those with copies.
struct InputDialogs {
    InputDialogFn<KihonData> kihon;
    InputDialogFn<MoridoData> morido;
    InputDialogFn<SoilData> soil;
    InputDialogFn<SectionWork> keijyoYoko;
    InputDialogFn<KeijyoTateData> keijyoTate;
    InputDialogFn<std::int32_t> tugiteDaku; // nominal diameter of the ductile-iron table
    InputDialogFn<TugiteData> tugite;
    InputDialogFn<KentouData> kentou;
    InputDialogFn<LoadData> load;
    InputDialogFn<KentouData> jibanHeni;
    InputDialogFn<TateModelData> keijyoPoint;
    InputDialogFn<TateValData> tateVal;
    InputDialogFn<TateHeniData> tateHeni;
    InputDialogFn<TugiteData> connect;
    InputDialogFn<YaitaData> yaita;
    InputDialogFn<TateLoadData> tateLoad;
    InputDialogFn<KukeiData> kukei;
    InputDialogFn<TateLoadData> conbine;
    InputDialogFn<TateOptionData> tateOption;
};

InputDialogs& TheInputDialogs();

// What follows a committed change of the spans, called after the write-back (and after the states
// were reset) with the record as it was before the dialog. Unset, nothing further happens.
struct SpanFollowUps {
    std::function<void(const KeijyoTateData& before)> afterAxis;
    std::function<void(const TateModelData& before)> afterSpanSetting;
};

SpanFollowUps& TheSpanFollowUps();

// An input command: its id and its handler.
struct InputCommand {
    int id;
    void (*run)(CommandHost& host);
    bool (*hasDialog)();
};

// Every input command in the order of the command tree.
std::span<const InputCommand> InputCommandTable();

// Runs the input command `id` (nothing for another id or a command without dialog).
void RunInputCommand(int id, CommandHost& host);

// Applies the rules of a committed change of the basic conditions, old against the new g_Kihon
// (ApplyKihonRules), and raises the review flags they name.
void ApplyKihonChange(const KihonData& old);
