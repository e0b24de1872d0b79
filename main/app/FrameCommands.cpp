/*
 * Binds command ids to handlers in the main window's dispatcher. The handlers reach the window
 * through one shared FrameHost, which forwards posting, saving and modified-state calls to the
 * frame and its document. RegisterFrameCommands fills the dialog table and the span follow-ups
 * first, then registers the handlers and finally refreshes the window.
 */
#include "main/app/FrameCommands.h"

#include <memory>

#include "main/app/CDlgInputMethod.h"
#include "main/app/CDlgUnit.h"
#include "main/app/CMainFrame.h"
#include "main/app/CalcCommands.h"
#include "main/app/CommandHost.h"
#include "main/app/InputCommands.h"
#include "main/app/InputDialogTable.h"
#include "main/app/ReportCommand.h"
#include "main/app/TateAutoCommand.h"
#include "main/engine/SpanChange.h"
#include "main/model/CommandIds.h"

namespace {

// Holds a plain reference, so the frame must outlive the host and the handlers that share it.
class FrameHost : public CommandHost {
public:
    explicit FrameHost(CMainFrame& frame) : m_frame(frame) {}
    QWidget* Window() override { return &m_frame; }
    void PostCommand(int id) override { m_frame.Commands().Post(id); }
    bool IsModified() const override { return m_frame.Document().IsModified(); }
    void SetModified() override { m_frame.SetModified(); }
    bool SaveModified() override { return m_frame.SaveModified(); }
    void MakeUntitled() override
    {
        m_frame.Document().MakeUntitled();
        m_frame.RefreshUi();
    }

private:
    CMainFrame& m_frame;
};

} // namespace

std::unique_ptr<CommandHost> MakeFrameHost(CMainFrame& frame) { return std::make_unique<FrameHost>(frame); }

void RegisterFrameCommands(CMainFrame& frame)
{
    // Must come before the table loop: hasDialog is asked once, at registration, so a dialog
    // installed later stays unwired.
    InstallInputDialogs(TheInputDialogs());
    SpanFollowUps& spans = TheSpanFollowUps();
    // A follow-up set earlier is kept.
    if (!spans.afterAxis)
        spans.afterAxis = AfterAxisChange;
    if (!spans.afterSpanSetting)
        spans.afterSpanSetting = AfterSpanSettingChange;
    const std::shared_ptr<CommandHost> host = MakeFrameHost(frame);
    CommandDispatcher& commands = frame.Commands();
    for (const InputCommand& c : InputCommandTable())
        if (c.hasDialog())
            commands.Register(c.id, [host, run = c.run] { run(*host); });
    RegisterTateAutoCommand(commands, host);
    commands.Register(ID_CALC_ALL, [host] { OnCalcAll(*host); });
    commands.Register(ID_CALC_JIBAN, [host] { OnCalcJiban(*host); });
    commands.Register(ID_CALC_TATE, [host] { OnCalcTate(*host); });
    commands.Register(ID_UNIT, [host] { OnUnit(*host); });
    commands.Register(ID_OPTION_INPUT, [host] { OnOptionInput(*host); });
    // The path is read when the command runs, not at registration, so it is the document's current
    // one.
    commands.Register(ID_REPORT, [host, &frame] {
        OnReport(*host, frame.Document().GetPathName().string());
        frame.RefreshUi();
    });
    frame.RefreshUi();
}
