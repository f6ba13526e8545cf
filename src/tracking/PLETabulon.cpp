#include "src/tracking/PLETabulon.h"

#include "base/TestReset.h"
#include "services/CallRecord.h"

namespace {
std::string& key() {
    static std::string k;
    return k;
}
}  // namespace

void PLETabulon::startForMQS(const std::string& appKey) {
    key() = appKey;
    services::CallRecord::add("PLETabulon", "startForMQS", base::Value(appKey));
}

const std::string& PLETabulon::mqsAppKey() {
    return key();
}
void PLETabulon::resetForTesting() {
    key().clear();
}
static const base::TestResetRegistration pLETabulonReset("PLETabulon", base::ResetLayer::App,
                                                         [] { PLETabulon::resetForTesting(); });
