#pragma once
// ChatLoginRetry: logs the user in to the chat service again. The conversation list asks for it
// each time it comes on screen while the edition's last chat login failed (its chat login state
// 2: refused, or an account the chat service did not know). The home screen owns the chat login,
// in the shell above; it implements this and installs it at launch
// (HomeViewController::registerChatLoginRetry). With none installed nothing is retried.

#include "base/Installed.h"

class ChatLoginRetry : public base::Installed<ChatLoginRetry> {
  public:
    virtual void loginForChat() = 0;
};
