#pragma once
// A private chat server for one test program: scripts/chat-server in a fresh data folder, stopped
// (with the server it started) when the object goes. Reads the address line the script prints.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "services/XmppChatTransport.h"

class ChatServerProcess {
  public:
    explicit ChatServerProcess(const std::string& dataFolder) {
        const char* root = std::getenv("PELINOR_SOURCE_DIR");
        const std::string script = std::string(root ? root : ".") + "/scripts/chat-server";
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl("/bin/bash", "bash", script.c_str(), "--data", dataFolder.c_str(),
                  static_cast<char*>(nullptr));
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
        }
        if (f) std::fclose(f);
    }
    ~ChatServerProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    bool ready() const { return ready_; }
    const services::XmppSettings& settings() const { return settings_; }

  private:
    pid_t pid_ = -1;
    bool ready_ = false;
    services::XmppSettings settings_;
    int httpPort_ = 0;
};
