#pragma once
// For tests that run the app as a child process under the sanitizers.

#include <sys/wait.h>

#include <string>
#include <string_view>

namespace testing_support {

// Whether a run failed only because LeakSanitizer's tracer crashed while it stopped the threads at
// exit ("Tracer caught signal", then "LeakSanitizer has encountered a fatal error"): a fault of
// the sanitizer runtime, not of the app, so the run is made once more and that run decides (as
// scripts/sanitizers/rerun-on-tracer-crash does for a whole test program). A reported leak, an
// error of another sanitizer, a signal or a hang is never run again. `how` is "exit status N" or
// anything else for a run that did not exit.
inline bool diedOnlyOfTracerFault(std::string_view how, std::string_view output) {
    if (how.rfind("exit status ", 0) != 0 || how == "exit status 0") return false;
    auto hasLine = [&](std::string_view start) {
        for (std::size_t at = output.find(start); at != std::string_view::npos;
             at = output.find(start, at + 1))
            if (at == 0 || output[at - 1] == '\n') return true;
        return false;
    };
    auto has = [&](std::string_view text) { return output.find(text) != std::string_view::npos; };
    return hasLine("Tracer caught signal") && has("LeakSanitizer has encountered a fatal error") &&
           !has("ERROR: LeakSanitizer: detected") && !has("ERROR: AddressSanitizer") &&
           !has("runtime error:");
}

// A wait status as diedOnlyOfTracerFault reads it.
inline std::string howItEnded(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

}  // namespace testing_support
