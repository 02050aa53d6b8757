#pragma once

// Waiting for the actions of an open conversation's controller in tests, as the page waits for
// them: a send's outcome, and the end of an older page.
//
//   QCOMPARE(sendAndWait(chat, "Hello").result, ChatSendResult::sent);
//   loadOlderAndWait(chat);

#include "features/chat/presentation/controllers/chat_detail_controller.h"

#include <QTest>

#include <memory>
#include <optional>
#include <stdexcept>

namespace chattest {

// Sends `text` and waits for its outcome (throws when none comes in time).
inline talvine::ChatSendOutcome sendAndWait(talvine::ChatDetailController& chat, const QString& text,
                                            int timeoutMs = 30000)
{
    auto outcome = std::make_shared<std::optional<talvine::ChatSendOutcome>>();
    chat.send(text, [outcome](const talvine::ChatSendOutcome& sent) { *outcome = sent; });
    if (!QTest::qWaitFor([&] { return outcome->has_value(); }, timeoutMs))
        throw std::runtime_error("the send did not finish in time");
    return **outcome;
}

// Asks for the next older page and waits until none is loading (throws when it takes too long).
inline void loadOlderAndWait(talvine::ChatDetailController& chat, int timeoutMs = 30000)
{
    chat.loadOlderMessages();
    if (!QTest::qWaitFor([&] { return !chat.isLoadingOlder(); }, timeoutMs))
        throw std::runtime_error("the older page did not finish in time");
}

}  // namespace chattest
