#pragma once
// A chat app started as a process of its own (receiver/chat_receiver.cpp, receiver/chat_sender.cpp)
// for the tests that kill one or give it a full disk: its own sandbox, its output read line by
// line, killed when the object goes.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/RealTimeLimits.h"
#include "services/XmppChatTransport.h"

extern char** environ;

// A chat app of its own (`name`, with the server's address and then `args`): started with its
// own sandbox, read line by line, killed.
class ChatApp {
  public:
    ChatApp(const char* name, const services::XmppSettings& server, const std::string& sandbox,
            const std::vector<std::string>& appArgs) {
        const char* binary = std::getenv("PELINOR_BINARY_DIR");
        const std::string program =
            std::string(binary ? binary : ".") + "/tests/platform/services/" + name;
        std::vector<std::string> args{program, server.host, std::to_string(server.port),
                                      server.domain};
        args.insert(args.end(), appArgs.begin(), appArgs.end());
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
    ~ChatApp() {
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
    // Reads its lines until one "<what> N" says at least `count`; the store's path comes on the
    // way. That N, or -1.
    long long atLeast(const std::string& what, long long count, std::string* store) {
        while (auto l = line()) {
            if (l->rfind("store ", 0) == 0 && store) *store = l->substr(6);
            if (l->rfind(what + " ", 0) == 0) {
                const long long n = std::atoll(l->c_str() + what.size() + 1);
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
