#include "services/SpeechRecognizerSetup.h"

#include <memory>

#include "base/TestReset.h"
#include "services/CallRecord.h"

namespace services {

namespace {
std::unique_ptr<SpeechRecognizerSetup>& slot() {
    static std::unique_ptr<SpeechRecognizerSetup> instance = std::make_unique<SpeechRecognizerSetup>();
    return instance;
}
constexpr const char* kClient = "SpeechRecognizerSetup";
}  // namespace

SpeechRecognizerSetup& SpeechRecognizerSetup::sharedInstance() { return *slot(); }
void SpeechRecognizerSetup::resetForTesting() { slot() = std::make_unique<SpeechRecognizerSetup>(); }
static const base::TestResetRegistration resetRegistration(
    "SpeechRecognizerSetup", base::ResetLayer::Services,
    [] { SpeechRecognizerSetup::resetForTesting(); });

void SpeechRecognizerSetup::setLogLevel(int level) {
    logLevel_ = level;
    CallRecord::add(kClient, "setLogLevel", base::Value(level));
}

void SpeechRecognizerSetup::setShowLog(bool on) { CallRecord::add(kClient, "setShowLog", base::Value(on)); }

void SpeechRecognizerSetup::setLogFilePath(const std::string& path) {
    logFilePath_ = path;
    CallRecord::add(kClient, "setLogFilePath", base::Value(path));
}

void SpeechRecognizerSetup::createUtility(const std::string& parameters) {
    created_ = true;
    // The parameters carry the app id only; recorded for the start-up checks.
    CallRecord::add(kClient, "createUtility", base::Value(parameters));
}

}  // namespace services
