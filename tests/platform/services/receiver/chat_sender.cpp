// A sending chat app for the tests that kill one: logs an account in to a chat server with its
// store under PELINOR_SANDBOX, prints the store's file once ("store PATH"), writes the messages
// "Line 0" .. "Line COUNT-1" to RECIPIENT (those an earlier run has not written yet), and prints
// how many of them the server has taken in this run once logged in and after each one it takes
// ("taken N"). What an earlier run left on its way goes again by itself. Runs until it is killed.
//
//   chat_sender HOST PORT DOMAIN ACCOUNT PASSWORD RECIPIENT COUNT

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "services/ChatClient.h"
#include "services/ChatMessageStore.h"
#include "services/XmppChatTransport.h"

namespace {

struct Progress : services::ChatClientDelegate {
    std::set<std::string> taken;
    void tell() {
        std::printf("taken %zu\n", taken.size());
        std::fflush(stdout);
    }
    void didSendMessage(const services::ChatMessage& m,
                        const std::optional<services::ChatError>& error) override {
        if (error) {
            std::printf("failed %s %d\n", m.messageId.c_str(), error->errorCode);
            std::fflush(stdout);
            return;
        }
        taken.insert(m.messageId);
        tell();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr,
                     "usage: chat_sender HOST PORT DOMAIN ACCOUNT PASSWORD RECIPIENT COUNT\n");
        return 2;
    }
    base::RunLoop::main().setClock(std::make_shared<base::SystemClock>());
    services::XmppSettings settings;
    settings.host = argv[1];
    settings.port = std::atoi(argv[2]);
    settings.domain = argv[3];
    const std::string account = argv[4];
    const std::string recipient = argv[6];
    const int count = std::atoi(argv[7]);
    std::printf("store %s\n", services::ChatMessageStore(account).path().c_str());
    std::fflush(stdout);

    services::ChatClient client;
    client.setTransport(services::XmppChatTransport::create(settings));
    auto progress = std::make_shared<Progress>();
    client.addDelegate(progress);
    client.asyncLoginWithUsername_password_completion(
        account, argv[5],
        [&client, progress, recipient, count](const base::Value&,
                                              const std::optional<services::ChatError>& error) {
            if (error) {
                std::printf("login failed %d\n", error->errorCode);
                std::fflush(stdout);
                return;
            }
            progress->tell();
            const auto written =
                client.loadMessages(recipient, 0, std::numeric_limits<int>::max()).size();
            for (int i = static_cast<int>(written); i < count; ++i)
                client.sendMessage(recipient,
                                   {{services::ChatBodyType::Text, "Line " + std::to_string(i)}});
        });
    base::RunLoop::main().run();
    return 0;
}
