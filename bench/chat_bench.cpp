// The chat client against its own store and a real local chat server (scripts/chat-server):
//  - OpenConversation10000: a conversation of 10,000 messages opened as the chat screen opens it:
//    the account's store opened, the newest page of 20 read and the unread count taken.
//  - TextMessagesOverLocalServer: text messages from the teacher to a logged-in student over
//    Prosody on loopback, each iteration sending 200 and waiting until the student has them all
//    (stored). items_per_second is the rate (wall time); per_second_vs_goal is it against
//    2,000 a second.
// The counter "ratio" is the time of one open, or of one message, against one 60 Hz frame
// (16.7 ms): below 1 fits a frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "../tests/platform/services/ChatServerProcess.h"
#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "services/ChatClient.h"
#include "services/ChatMessageStore.h"
#include "services/XmppChatTransport.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kMessagesPerSecondGoal = 2000;

void BM_OpenConversation10000(benchmark::State& state) {
    base::Sandbox::resetForTesting();
    {
        services::ChatMessageStore store("u1001");
        std::vector<services::ChatMessage> history;
        for (int i = 0; i < 10000; ++i) {
            services::ChatMessage m;
            m.messageId = "m" + std::to_string(i);
            m.conversationChatter = m.from = "u2001";
            m.to = "u1001";
            m.timestamp = 1'700'000'000.0 + i;
            m.isSender = i % 3 == 0;
            m.messageBodies = {
                {services::ChatBodyType::Text, "Message number " + std::to_string(i)}};
            history.push_back(std::move(m));
        }
        store.insertMessages(history);
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        services::ChatMessageStore store("u1001");
        auto page = store.loadMessages("u2001", 0, 20);
        auto unread = store.unreadCountInConversation("u2001");
        benchmark::DoNotOptimize(page);
        benchmark::DoNotOptimize(unread);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ratio"] = seconds / double(state.iterations()) / kFrameSeconds;
}
BENCHMARK(BM_OpenConversation10000)->Unit(benchmark::kMillisecond);

struct Counter : services::ChatClientDelegate {
    std::size_t received = 0;
    void didReceiveMessage(const services::ChatMessage&) override { ++received; }
};

void BM_TextMessagesOverLocalServer(benchmark::State& state) {
    base::Sandbox::resetForTesting();
    base::RunLoop::main().setClock(std::make_shared<base::SystemClock>());
    char folder[] = "/tmp/pelinor-chat-bench-XXXXXX";
    if (!mkdtemp(folder)) return state.SkipWithError("no temporary folder");
    {
        ChatServerProcess server(folder);
        if (!server.ready()) return state.SkipWithError("scripts/chat-server did not start");
        auto login = [&](services::ChatClient& client, const char* account, const char* password) {
            client.setTransport(services::XmppChatTransport::create(server.settings()));
            bool done = false, ok = false;
            client.asyncLoginWithUsername_password_completion(
                account, password,
                [&](const base::Value&, const std::optional<services::ChatError>& e) {
                    done = true;
                    ok = !e;
                });
            base::RunLoop::main().runUntil([&] { return done; }, 20);
            return ok;
        };
        services::ChatClient teacher, student;
        auto counter = std::make_shared<Counter>();
        student.addDelegate(counter);
        if (!login(teacher, "u1001", "chat-1001") || !login(student, "u2001", "chat-2001"))
            return state.SkipWithError("login failed");
        // The student's offline batch, if any, is in before the timing starts.
        base::RunLoop::main().runFor(0.5);
        constexpr int kBatch = 200;
        double seconds = 0;
        for (auto _ : state) {
            const std::size_t target = counter->received + kBatch;
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kBatch; ++i)
                teacher.sendMessage("u2001",
                                    {{services::ChatBodyType::Text, "Read page 12, please"}});
            if (!base::RunLoop::main().runUntil([&] { return counter->received >= target; }, 60))
                return state.SkipWithError("messages did not arrive");
            seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.SetItemsProcessed(state.iterations() * kBatch);
        state.counters["ratio"] = seconds / double(state.iterations() * kBatch) / kFrameSeconds;
        // Messages a second of wall time against the goal of 2,000 (1 or more meets it).
        state.counters["per_second_vs_goal"] =
            double(state.iterations() * kBatch) / seconds / kMessagesPerSecondGoal;
    }
    std::filesystem::remove_all(folder);
}
// Messages a second of wall time: the client waits on the server and the disk, not the CPU.
BENCHMARK(BM_TextMessagesOverLocalServer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
