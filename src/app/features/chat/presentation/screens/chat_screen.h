#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// The conversation list of both roles (their Chat tab). Placeholder until the screen is built.
class ChatScreen : public RoutePlaceholderPage {
public:
    explicit ChatScreen(QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/worker/chat, /company/chat"), {QStringLiteral("ChatScreen")}, parent)
    {
    }
};

}  // namespace talvine
