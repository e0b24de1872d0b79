/*
 * Maps command ids to handlers and decides at the moment of running whether a command may run.
 */
#include "main/app/CommandDispatcher.h"

#include <QPointer>

#include "main/app/CommandRules.h"
#include "main/model/CommandIds.h"
#include "platform/ui/WindowMessages.h"

CommandDispatcher::CommandDispatcher(QObject* parent) : QObject(parent) {}

void CommandDispatcher::Register(int id, Handler handler)
{
    if (handler)
        m_handlers[id] = std::move(handler);
    else
        m_handlers.erase(id);
}

bool CommandDispatcher::IsRegistered(int id) const { return m_handlers.count(id) != 0; }

bool CommandDispatcher::IsEnabled(int id) const
{
    // IsCommandEnabled answers 0 for ids it does not know, so commands without a rule must skip
    // it.
    return IsRegistered(id) && (!HasEnableRule(id) || IsCommandEnabled(id));
}

void CommandDispatcher::Dispatch(int id)
{
    if (IsEnabled(id)) {
        // A copy: the handler may replace its own registration.
        const Handler handler = m_handlers.at(id);
        handler();
    }
    if (id != ID_APP_EXIT)
        emit commandRouted(id);
}

void CommandDispatcher::Post(int id)
{
    // The enable test happens when the posted call runs, on the records as they are then.
    ui::postCall(this, [this, id] { Dispatch(id); });
}
