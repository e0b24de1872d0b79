#pragma once
// A fresh project and a fake main window for the command tests: the host records posted commands
// and the modified mark, and answers the save question as told.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <QRadioButton>

#include "main/app/CommandHost.h"
#include "main/app/InputCommands.h"
#include "main/model/CKd4App.h"
#include "main/model/CKd4Doc.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"
#include "tests/support/GlobalsGuard.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/TempProgramFolder.h"

namespace cmdtest {

struct FakeHost : CommandHost {
    std::vector<int> posted;
    bool modified = false;
    bool saveAnswer = true; // what the save question returns
    int saveQuestions = 0;

    QWidget* Window() override { return nullptr; }
    void PostCommand(int id) override { posted.push_back(id); }
    bool IsModified() const override { return modified; }
    void SetModified() override { modified = true; }
    bool SaveModified() override
    {
        if (!modified)
            return true;
        ++saveQuestions;
        return saveAnswer;
    }
    void MakeUntitled() override
    {
        untitled = true;
        modified = false;
    }
    bool untitled = false;
};

// A dialog that applies `edit` to the working copy and ends with OK (and nextCmd).
template <class Work, class Edit>
InputDialogFn<Work> OkDialog(Edit edit, int nextCmd = -1)
{
    return [edit, nextCmd](Work& work, QWidget*) {
        edit(work);
        return DialogOutcome{true, nextCmd};
    };
}

inline QRadioButton* Radio(QWidget& dlg, int id) { return qobject_cast<QRadioButton*>(ui::dlgItem(&dlg, id)); }

template <class Work>
InputDialogFn<Work> CancelDialog()
{
    return [](Work&, QWidget*) { return DialogOutcome{}; };
}

// Every test starts from a new project with no dialogs installed.
class CommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CKd4Doc().OnNewDocument();
        TheInputDialogs() = InputDialogs{};
        TheSpanFollowUps() = SpanFollowUps{};
    }
    void TearDown() override
    {
        TheInputDialogs() = InputDialogs{};
        TheSpanFollowUps() = SpanFollowUps{};
    }

    static void SetStates(int s)
    {
        theApp.m_kihonState = theApp.m_jibanState = theApp.m_tateState = s;
    }
    testsupport::RecordGuard records;
    testsupport::TempProgramFolder programFolder;
    msg::Recorder messages;
    FakeHost host;
};

// The main program's records as they stand, to come back to.
class Snapshot {
public:
    Snapshot()
    {
#define KD4_TEST_KEEP(name) Keep(::name);
        KD4_GLOBAL_RECORDS(KD4_TEST_KEEP)
#undef KD4_TEST_KEEP
    }
    void Restore() const
    {
        for (const auto& restore : m_restore)
            restore();
    }

private:
    template <class T>
    void Keep(T& live)
    {
        struct Holder {
            T value{};
        };
        auto saved = std::make_shared<Holder>(); // (some records are megabytes)
        testsupport::AssignRecord(saved->value, live);
        m_restore.push_back([&live, saved] { testsupport::AssignRecord(live, saved->value); });
    }
    std::vector<std::function<void()>> m_restore;
};

} // namespace cmdtest
