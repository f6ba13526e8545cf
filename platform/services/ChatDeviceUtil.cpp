#include "services/ChatDeviceUtil.h"

#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "services/CallRecord.h"

namespace services {

namespace {
std::vector<double>& chatDeviceSoundTimes() {
    static std::vector<double> times;
    return times;
}
}  // namespace

void ChatDeviceUtil::playNewMessageSound() {
    chatDeviceSoundTimes().push_back(base::RunLoop::main().now());
    CallRecord::add("ChatDeviceUtil", "playNewMessageSound");
}

void ChatDeviceUtil::playVibration() {
    CallRecord::add("ChatDeviceUtil", "playVibration");
}

const std::vector<double>& ChatDeviceUtil::soundTimes() {
    return chatDeviceSoundTimes();
}

void ChatDeviceUtil::resetForTesting() {
    chatDeviceSoundTimes().clear();
}

static const base::TestResetRegistration chatDeviceUtilReset("ChatDeviceUtil",
                                                             base::ResetLayer::Services, [] {
                                                                 ChatDeviceUtil::resetForTesting();
                                                             });

}  // namespace services
