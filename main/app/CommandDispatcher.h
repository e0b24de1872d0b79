#pragma once
// One entry for every command of the main window: menu, toolbar, command tree and the dialog
// chains all run a command by its id here. Handlers register by id; a command without a handler,
// or whose enable rule says no, is dropped. After every command except Exit the window is told,
// so it can move the tree's selection and refresh its marks.
#include <QObject>

#include <functional>
#include <unordered_map>

class CommandDispatcher : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    explicit CommandDispatcher(QObject* parent = nullptr);

    // Registers (or replaces) the handler of id; an empty handler unregisters it.
    void Register(int id, Handler handler);
    bool IsRegistered(int id) const;

    // A handler exists and the enable rules allow the command now.
    bool IsEnabled(int id) const;

    // Runs the command now (the sent form).
    void Dispatch(int id);
    // Runs the command after the current event has been handled (the posted form).
    void Post(int id);

signals:
    // Emitted after every dispatched command but Exit, also when the command was dropped.
    void commandRouted(int id);

private:
    std::unordered_map<int, Handler> m_handlers;
};
