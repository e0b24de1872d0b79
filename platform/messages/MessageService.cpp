/*
 * Sends a message to one process-wide handler, or to stderr while none is installed. Both forms of
 * Show end in the one that takes a Message, which copies the handler under the mutex and calls the
 * copy after the lock is released. SetHandler swaps the handler under the same mutex and hands
 * back the old one, which a Recorder keeps and puts back at its end. Nested recorders must
 * therefore end in the reverse of the order they began.
 */
#include "platform/messages/MessageService.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace msg {

namespace {

std::mutex g_mutex;
Handler g_handler;  // empty = the default handler

const char* ButtonsText(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return "OK";
    case Buttons::OkCancel: return "OK/Cancel";
    case Buttons::YesNo: return "Yes/No";
    case Buttons::YesNoCancel: return "Yes/No/Cancel";
    case Buttons::RetryCancel: return "Retry/Cancel";
    }
    // Reached only by a value outside the enumerators; without a default case a compiler can warn
    // when a new enumerator has no text.
    return "";
}

const char* AnswerText(Answer answer)
{
    switch (answer) {
    case Answer::Ok: return "OK";
    case Answer::Cancel: return "Cancel";
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::Retry: return "Retry";
    }
    return "";
}

// Without a display nobody can answer, so the message goes to stderr and the answer is the one
// that changes least.
Answer WriteToStderr(const Message& m)
{
    const Answer answer = CautiousAnswer(m.buttons);
    const std::string caption = m.caption.empty() ? std::string("Kd4") : m.caption;
    std::fprintf(stderr, "[%s] %s", caption.c_str(), m.text.c_str());
    if (m.buttons != Buttons::Ok)
        std::fprintf(stderr, " (%s: answered %s)", ButtonsText(m.buttons), AnswerText(answer));
    std::fputc('\n', stderr);
    std::fflush(stderr);
    return answer;
}

} // namespace

// Cancel wins wherever the set offers it, so YesNoCancel gives Cancel and not No.
Answer CautiousAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel: return Answer::Cancel;
    }
    return Answer::Cancel;
}

Answer Show(const Message& m)
{
    // The local copy keeps the callable alive if another thread replaces g_handler during the
    // call.
    Handler handler;
    {
        std::lock_guard lock(g_mutex);
        handler = g_handler;
    }
    // Called outside the lock: a handler may itself show a message or swap the handler.
    return handler ? handler(m) : WriteToStderr(m);
}

Answer Show(std::string_view text, std::string_view caption, Buttons buttons, Icon icon)
{
    return Show(Message{std::string(text), std::string(caption), buttons, icon});
}

Handler SetHandler(Handler h)
{
    std::lock_guard lock(g_mutex);
    return std::exchange(g_handler, std::move(h));
}

Recorder::Recorder()
{
    // The handler holds this, so the recorder must stay at its address while installed.
    m_previous = SetHandler([this](const Message& m) { return Record(m); });
}

Recorder::~Recorder()
{
    SetHandler(std::move(m_previous));
}

Answer Recorder::Record(const Message& m)
{
    m_messages.push_back(m);
    // A queued answer is used once and is not checked against m.buttons.
    if (!m_answers.empty()) {
        const Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return m_hasFallback ? m_fallback : CautiousAnswer(m.buttons);
}

} // namespace msg
