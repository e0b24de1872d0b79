/*
 * Checks who answers a message shown through msg::Show: the default handler, a handler set by the
 * program, or a Recorder that takes over for its scope. A Recorder keeps each message and answers
 * from its queue first, then from its fallback, and hands control back to the handler before it
 * when it ends.
 */
#include "platform/messages/MessageService.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using msg::Answer;
using msg::Buttons;

TEST(MessageService, DefaultHandlerWritesToStderrAndAnswersCautiously)
{
    struct Case { Buttons buttons; Answer answer; };
    const Case cases[] = {
        {Buttons::Ok, Answer::Ok},           {Buttons::OkCancel, Answer::Cancel},
        {Buttons::YesNo, Answer::No},        {Buttons::YesNoCancel, Answer::Cancel},
        {Buttons::RetryCancel, Answer::Cancel},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(msg::CautiousAnswer(c.buttons), c.answer);
        testing::internal::CaptureStderr();
        EXPECT_EQ(msg::Show("保存しますか？", "Kd4", c.buttons, msg::Icon::Question), c.answer);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("保存しますか？"), std::string::npos);
    }
}

TEST(MessageService, RecorderAnswersFromQueueThenFallbackAndRestores)
{
    int outerCalls = 0;
    // Retry is an answer none of the recorded questions expects, so a message that slipped past
    // the recorder would show.
    msg::SetHandler([&](const msg::Message&) { ++outerCalls; return Answer::Retry; });
    {
        msg::Recorder rec;
        rec.QueueAnswer(Answer::Yes);
        rec.QueueAnswer(Answer::No);
        EXPECT_EQ(msg::Show("a", "", Buttons::YesNo), Answer::Yes);
        EXPECT_EQ(msg::Show("b", "", Buttons::YesNo), Answer::No);
        EXPECT_EQ(msg::Show("c", "", Buttons::YesNo), Answer::No);          // cautious
        EXPECT_EQ(msg::Show("d", "", Buttons::OkCancel), Answer::Cancel);
        // A set fallback replaces the cautious answer: OkCancel gave Cancel just above and gives
        // Ok now.
        rec.SetFallback(Answer::Ok);
        EXPECT_EQ(msg::Show({"e", "cap", Buttons::OkCancel, msg::Icon::Error}), Answer::Ok);
        ASSERT_EQ(rec.Count(), 5u);
        EXPECT_EQ(rec.Messages()[0].text, "a");
        EXPECT_EQ(rec.Last().caption, "cap");
        EXPECT_EQ(rec.Last().icon, msg::Icon::Error);
        {
            // The inner recorder takes the message alone, so the outer count goes from 5 to 6 only
            // with "f".
            msg::Recorder inner;
            msg::Show("inner");
            EXPECT_EQ(inner.Count(), 1u);
        }
        msg::Show("f");
        EXPECT_EQ(rec.Count(), 6u);
    }
    EXPECT_EQ(msg::Show("g"), Answer::Retry);
    EXPECT_EQ(outerCalls, 1);
    // SetHandler returns the handler it replaces, here the counting lambda, and the empty one ends
    // its use before outerCalls goes out of scope.
    EXPECT_TRUE(static_cast<bool>(msg::SetHandler({})));
}

} // namespace
