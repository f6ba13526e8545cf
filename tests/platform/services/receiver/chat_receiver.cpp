// A receiving chat app for the tests that kill one: logs an account in to a chat server with its
// store under PELINOR_SANDBOX, prints the store's file once ("store PATH"), then the number of
// stored messages from one chatter once logged in and after every run of messages it stores
// ("stored N"), and runs until it is killed.
//
//   chat_receiver HOST PORT DOMAIN ACCOUNT PASSWORD CHATTER

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "services/ChatClient.h"
#include "services/ChatMessageStore.h"
#include "services/XmppChatTransport.h"

namespace {

struct Progress : services::ChatClientDelegate {
    services::ChatMessageStore* store = nullptr;
    std::string chatter;
    void tell() {
        std::printf("stored %lld\n", static_cast<long long>(store->messageCount(chatter)));
        std::fflush(stdout);
    }
    void didReceiveMessage(const services::ChatMessage&) override { tell(); }
    void didReceiveOfflineMessages(const std::vector<services::ChatMessage>&) override { tell(); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: chat_receiver HOST PORT DOMAIN ACCOUNT PASSWORD CHATTER\n");
        return 2;
    }
    base::RunLoop::main().setClock(std::make_shared<base::SystemClock>());
    services::XmppSettings settings;
    settings.host = argv[1];
    settings.port = std::atoi(argv[2]);
    settings.domain = argv[3];
    const std::string account = argv[4];
    services::ChatMessageStore store(account);
    std::printf("store %s\n", store.path().c_str());
    std::fflush(stdout);

    services::ChatClient client;
    client.setTransport(services::XmppChatTransport::create(settings));
    auto progress = std::make_shared<Progress>();
    progress->store = &store;
    progress->chatter = argv[6];
    client.addDelegate(progress);
    client.asyncLoginWithUsername_password_completion(
        account, argv[5],
        [progress](const base::Value&, const std::optional<services::ChatError>& error) {
            if (error) {
                std::printf("login failed %d\n", error->errorCode);
                std::fflush(stdout);
                return;
            }
            progress->tell();  // what earlier runs kept
        });
    base::RunLoop::main().run();
    return 0;
}
