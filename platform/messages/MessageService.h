#pragma once
// The one way any code shows a message to the user. Texts are UTF-8. The main program installs a
// QMessageBox handler, the report program one that writes to stderr without a display, and tests
// a Recorder that answers as told, so no code under test ever blocks on a modal box.
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace msg {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct Message {
    std::string text;     // UTF-8
    std::string caption;  // UTF-8; empty = the application's title
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    // Enter gives the most cautious answer (a question whose Yes loses work).
    bool cautiousDefault = false;
};

using Handler = std::function<Answer(const Message&)>;

// Shows a message through the installed handler and returns the user's answer.
Answer Show(const Message& m);
Answer Show(std::string_view text, std::string_view caption = {}, Buttons buttons = Buttons::Ok,
            Icon icon = Icon::None);

// Installs a handler; returns the previous one. An empty handler restores the default, which
// writes the message to stderr and answers with the most cautious button (Ok, Cancel or No).
Handler SetHandler(Handler h);

// The answer the default handler gives for a button set.
Answer CautiousAnswer(Buttons buttons);

// Records every message while it lives (and restores the previous handler when destroyed).
// Answers are taken from a queue in order; when the queue is empty, fallback is used if set,
// else the cautious answer.
class Recorder {
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void QueueAnswer(Answer a) { m_answers.push_back(a); }
    void SetFallback(Answer a) { m_fallback = a; m_hasFallback = true; }

    const std::vector<Message>& Messages() const { return m_messages; }
    std::size_t Count() const { return m_messages.size(); }
    const Message& Last() const { return m_messages.back(); }
    void Clear() { m_messages.clear(); }

private:
    Answer Record(const Message& m);
    Handler m_previous;
    std::vector<Message> m_messages;
    std::deque<Answer> m_answers;
    Answer m_fallback = Answer::Ok;
    bool m_hasFallback = false;
};

} // namespace msg
