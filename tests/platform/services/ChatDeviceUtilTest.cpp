// The new-message sound is heard on the shared audio output for as long as it lasts, and two
// messages close together sound twice; the vibration, which a desktop cannot do, only records.

#include "services/ChatDeviceUtil.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "media/AudioOutput.h"
#include "services/CallRecord.h"

namespace services {
namespace {

constexpr int kRate = 8000;

class ChatDeviceUtilTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base::resetAllForTesting();
        media::AudioOutput::shared().startCapture(kRate);
    }
    void TearDown() override {
        media::AudioOutput::shared().stopCapture();
        base::resetAllForTesting();
    }
    // The loudest sample in [from, to) seconds of the capture.
    static double peak(double from, double to) {
        const auto& s = media::AudioOutput::shared().captured();
        double most = 0;
        for (auto i = std::size_t(from * kRate); i < std::size_t(to * kRate) && i < s.size(); ++i)
            most = std::max(most, double(std::fabs(s[i])));
        return most;
    }
};

TEST_F(ChatDeviceUtilTest, TheNewMessageSoundIsHeardOnTheOutput) {
    const double length = ChatDeviceUtil::kNewMessageSoundSeconds;
    ChatDeviceUtil::playNewMessageSound();
    ChatDeviceUtil::playVibration();
    base::RunLoop::main().runFor(length + 0.5);
    EXPECT_GT(peak(0, 0.1), 0.1) << "it starts at once";
    EXPECT_GT(peak(0.15, 0.3), 0.05) << "the second note";
    EXPECT_LT(peak(length + 0.05, length + 0.5), 0.001) << "and then it is over";

    // Another message at once: the chime sounds again from its start.
    ChatDeviceUtil::playNewMessageSound();
    base::RunLoop::main().runFor(0.2);
    EXPECT_GT(peak(length + 0.5, length + 0.6), 0.1);
    EXPECT_EQ(ChatDeviceUtil::soundTimes().size(), 2u);
    EXPECT_EQ(CallRecord::callsOf("ChatDeviceUtil").size(), 3u);
}

}  // namespace
}  // namespace services
