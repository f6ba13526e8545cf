/*
 * Keeps the feedback settings in one process-wide object, created on first use, and leaves an
 * entry in CallRecord for each setter call.
 */
#include "services/FeedbackClient.h"

#include <memory>

#include "base/TestReset.h"
#include "services/CallRecord.h"

namespace services {

namespace {
std::unique_ptr<FeedbackClient>& feedbackClientSlot() {
    static std::unique_ptr<FeedbackClient> instance = std::make_unique<FeedbackClient>();
    return instance;
}
}  // namespace

FeedbackClient& FeedbackClient::sharedInstance() {
    return *feedbackClientSlot();
}
void FeedbackClient::resetForTesting() {
    // Replaces the whole object instead of clearing its fields, so a reference taken from
    // sharedInstance() before a reset must be fetched again.
    feedbackClientSlot() = std::make_unique<FeedbackClient>();
}
static const base::TestResetRegistration feedbackClientReset("FeedbackClient",
                                                             base::ResetLayer::Services, [] {
                                                                 FeedbackClient::resetForTesting();
                                                             });

void FeedbackClient::setAppkey(const std::string& appKey) {
    appKey_ = appKey;
    // The record tells only whether a key was given, not the key.
    CallRecord::add("FeedbackClient", "setAppkey", base::Value(!appKey.empty()));
}

void FeedbackClient::setAudioEnabled(bool on) {
    audio_ = on;
    CallRecord::add("FeedbackClient", "setAudioEnabled", base::Value(on));
}

}  // namespace services
