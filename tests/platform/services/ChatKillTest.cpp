// A receiving app killed (SIGKILL) at random moments while a large offline delivery comes in,
// against a real Prosody on loopback: after the next start every message is in its store exactly
// once. The receiver is a process of its own (receiver/chat_receiver.cpp); the sender is this one.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <set>

#include "ChatServerProcess.h"
#include "base/RealTimeLimits.h"
#include "base/RunLoop.h"
#include "db/Database.h"
#include "db/ResultSet.h"
#include "services/ChatClient.h"
#include "services/XmppChatTransport.h"
#include "testing/TestWorld.h"

extern char** environ;

namespace {

using services::ChatClient;
using services::ChatError;
using services::ChatMessage;

struct Sent : services::ChatClientDelegate {
    std::set<std::string> ids;
    int failed = 0;
    void didSendMessage(const ChatMessage& m, const std::optional<ChatError>& e) override {
        if (e)
            ++failed;
        else
            ids.insert(m.messageId);
    }
};

// The receiving app: started with its own sandbox, read line by line, killed.
class Receiver {
  public:
    Receiver(const services::XmppSettings& server, const std::string& sandbox) {
        const char* binary = std::getenv("PELINOR_BINARY_DIR");
        const std::string program =
            std::string(binary ? binary : ".") + "/tests/platform/services/chat_receiver";
        std::vector<std::string> args{program,       server.host, std::to_string(server.port),
                                      server.domain, "u2001",     "chat-2001",
                                      "u1001"};
        std::vector<std::string> env{"PELINOR_SANDBOX=" + sandbox};
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("PELINOR_SANDBOX=", 0) != 0) env.emplace_back(*e);
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv, envp;
            for (auto& a : args) argv.push_back(a.data());
            for (auto& e : env) envp.push_back(e.data());
            argv.push_back(nullptr);
            envp.push_back(nullptr);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        fd_ = out[0];
    }
    ~Receiver() {
        kill9();
        if (fd_ >= 0) close(fd_);
    }
    void kill9() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // The next line it prints; nullopt when it ends or says nothing for a long while.
    std::optional<std::string> line() {
        const double limit = 60 * base::realTimeLimitScale();
        const auto start = std::chrono::steady_clock::now();
        while (true) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string l = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return l;
            }
            const double left =
                limit -
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0)
                return std::nullopt;
            char chunk[4096];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Reads its lines until it has stored at least `count`; the store's path comes on the way.
    // The number stored, or -1.
    long long storedAtLeast(long long count, std::string* store) {
        while (auto l = line()) {
            if (l->rfind("store ", 0) == 0 && store) *store = l->substr(6);
            if (l->rfind("stored ", 0) == 0) {
                const long long n = std::atoll(l->c_str() + 7);
                if (n >= count) return n;
            }
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
};

class ChatKillTest : public TestWorld {};

TEST_F(ChatKillTest, AReceiverKilledDuringAnOfflineDeliveryKeepsEveryMessageOnce) {
    char folder[] = "/tmp/pelinor-chat-kill-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    clock->set(static_cast<double>(std::time(nullptr)));
    {
        ChatServerProcess server(std::string(folder) + "/server");
        ASSERT_TRUE(server.ready()) << "scripts/chat-server did not start (see " << folder << ")";

        // The sender leaves the batch at the server while the receiver is away.
        constexpr int kBatch = 3000;
        ChatClient teacher;
        auto sent = std::make_shared<Sent>();
        teacher.addDelegate(sent);
        teacher.setTransport(services::XmppChatTransport::create(server.settings()));
        std::optional<int> login;
        teacher.asyncLoginWithUsername_password_completion(
            "u1001", "chat-1001", [&](const base::Value&, const std::optional<ChatError>& e) {
                login = e ? e->errorCode : 0;
            });
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return login.has_value(); }, 20));
        ASSERT_EQ(*login, 0);
        for (int i = 0; i < kBatch; ++i)
            teacher.sendMessage("u2001", {{services::ChatBodyType::Text,
                                           "Page " + std::to_string(i) + ", please"}});
        ASSERT_TRUE(base::RunLoop::main().runUntil(
            [&] { return sent->ids.size() + sent->failed == kBatch; }, 120));
        ASSERT_EQ(sent->ids.size(), std::size_t(kBatch)) << "the server took every message";
        teacher.logoffWithUnbindDeviceToken(false);

        // Killed at random moments of the delivery: right as it starts storing, then at random
        // counts; each start goes on from what the last one kept.
        std::mt19937 random(std::random_device{}());
        std::vector<long long> moments{1};
        std::uniform_int_distribution<long long> anyCount(2, kBatch - 50);
        for (int i = 0; i < 4; ++i) moments.push_back(anyCount(random));
        std::sort(moments.begin(), moments.end());
        const std::string sandbox = std::string(folder) + "/receiver";
        std::string store;
        long long stored = 0;
        for (long long moment : moments) {
            SCOPED_TRACE("killed once " + std::to_string(moment) + " were stored");
            Receiver receiver(server.settings(), sandbox);
            const long long at = receiver.storedAtLeast(
                std::min<long long>(std::max(moment, stored + 1), kBatch), &store);
            receiver.kill9();
            ASSERT_GE(at, stored) << "the receiver stored nothing more";
            stored = at;
        }
        // The next start gets the rest.
        Receiver receiver(server.settings(), sandbox);
        EXPECT_EQ(receiver.storedAtLeast(kBatch, &store), kBatch) << "after " << stored;
        receiver.kill9();

        db::Database db(store);
        ASSERT_TRUE(db.open(db::OpenReadOnly)) << store;
        std::multiset<std::string> ids;
        auto rs = db.executeQuery("SELECT message_id FROM messages WHERE chatter = ?",
                                  {base::Value("u1001")});
        while (rs && rs->next()) ids.insert(rs->stringForColumn("message_id"));
        rs.reset();
        EXPECT_EQ(ids.size(), std::size_t(kBatch));
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), sent->ids)
            << "every message, each once";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
