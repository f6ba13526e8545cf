#pragma once
// A private X server (Xvfb) for the tests that open the desktop window: one for the whole
// program, on a display number it picks itself (-displayfd), made the process's DISPLAY. Tests
// skip themselves when it cannot be started.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

class VirtualDisplay {
  public:
    static VirtualDisplay& shared() {
        static VirtualDisplay display;
        return display;
    }
    bool ok() const { return !name_.empty(); }
    const std::string& error() const { return error_; }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

  private:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) {
            error_ = "no pipe";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) dup2(devnull, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (pid_ < 0 || number.empty()) {
            error_ = "Xvfb could not be started (install it with scripts/setup)";
            if (pid_ > 0) waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return;
        }
        name_ = ":" + number;
        setenv("DISPLAY", name_.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    pid_t pid_ = -1;
    std::string name_, error_;
};
