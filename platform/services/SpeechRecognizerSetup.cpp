/*
 * Keeps one process-wide object holding the log level, the log path and whether creation was asked
 * for, and passes each setter's argument to CallRecord. No speech engine is called here. A
 * registered test reset swaps the object for a fresh one.
 */
#include "services/SpeechRecognizerSetup.h"

#include <memory>

#include "base/TestReset.h"
#include "services/CallRecord.h"

namespace services {

namespace {
std::unique_ptr<SpeechRecognizerSetup>& speechRecognizerSetupSlot() {
    static std::unique_ptr<SpeechRecognizerSetup> instance =
        std::make_unique<SpeechRecognizerSetup>();
    return instance;
}
constexpr const char* kSpeechRecognizerSetup = "SpeechRecognizerSetup";
}  // namespace

SpeechRecognizerSetup& SpeechRecognizerSetup::sharedInstance() {
    return *speechRecognizerSetupSlot();
}
void SpeechRecognizerSetup::resetForTesting() {
    // The old object is destroyed here, so a reference obtained from sharedInstance() must not be
    // held across a reset.
    speechRecognizerSetupSlot() = std::make_unique<SpeechRecognizerSetup>();
}
static const base::TestResetRegistration speechRecognizerSetupReset(
    "SpeechRecognizerSetup", base::ResetLayer::Services,
    [] { SpeechRecognizerSetup::resetForTesting(); });

void SpeechRecognizerSetup::setLogLevel(int level) {
    logLevel_ = level;
    CallRecord::add(kSpeechRecognizerSetup, "setLogLevel", base::Value(level));
}

void SpeechRecognizerSetup::setShowLog(bool on) {
    // Unlike the level and the path, the flag goes to the record only; no member keeps it.
    CallRecord::add(kSpeechRecognizerSetup, "setShowLog", base::Value(on));
}

void SpeechRecognizerSetup::setLogFilePath(const std::string& path) {
    logFilePath_ = path;
    CallRecord::add(kSpeechRecognizerSetup, "setLogFilePath", base::Value(path));
}

void SpeechRecognizerSetup::createUtility(const std::string& parameters) {
    created_ = true;
    // The parameters carry the app id only; recorded for the start-up checks.
    CallRecord::add(kSpeechRecognizerSetup, "createUtility", base::Value(parameters));
}

}  // namespace services
