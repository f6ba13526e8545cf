#pragma once
// A private chat server for one test program: scripts/chat-server in a fresh data folder, stopped
// (with the server it started) when the object goes. Reads the address line the script prints.
// stop() and start() take the server down and bring it back on the same ports with its data.
// `options` go to the script as they are (e.g. {"--offline-limit", "40"}).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "services/XmppChatTransport.h"

class ChatServerProcess {
  public:
    explicit ChatServerProcess(const std::string& dataFolder, std::vector<std::string> options = {})
        : dataFolder_(dataFolder), options_(std::move(options)) {
        start();
    }
    ~ChatServerProcess() { stop(); }
    bool ready() const { return ready_; }
    const services::XmppSettings& settings() const { return settings_; }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        ready_ = false;
    }
    // Starts the server (again: on the ports it had); true once it listens.
    bool start() {
        if (pid_ > 0) return ready_;
        std::vector<std::string> args{"--data", dataFolder_};
        args.insert(args.end(), options_.begin(), options_.end());
        if (settings_.port > 0 && httpPort_ > 0) {
            args.insert(args.end(), {"--port", std::to_string(settings_.port), "--http-port",
                                     std::to_string(httpPort_)});
        }
        const char* root = std::getenv("PELINOR_SOURCE_DIR");
        const std::string script = std::string(root ? root : ".") + "/scripts/chat-server";
        int out[2];
        if (pipe(out) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv{const_cast<char*>("bash"), const_cast<char*>(script.c_str())};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv("/bin/bash", argv.data());
            _exit(127);
        }
        close(out[1]);
        std::FILE* f = fdopen(out[0], "r");
        char line[256] = {0};
        if (f && std::fgets(line, sizeof line, f)) {
            std::istringstream words(line);
            std::string chat, server;
            words >> chat >> server >> settings_.host >> settings_.port >> settings_.domain >>
                httpPort_;
            ready_ = chat == "chat" && server == "server" && settings_.port > 0;
            settings_.uploadUrl = "http://127.0.0.1:" + std::to_string(httpPort_) + "/";
        }
        if (f) std::fclose(f);
        return ready_;
    }

  private:
    std::string dataFolder_;
    std::vector<std::string> options_;
    pid_t pid_ = -1;
    bool ready_ = false;
    services::XmppSettings settings_;
    int httpPort_ = 0;
};
