#pragma once
// A clean world for start-up tests: manual clock, temporary sandbox, fresh defaults, settings with
// the service keys, the tablet, and every singleton reset (base::resetAllForTesting).

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "services/CallRecord.h"
#include "services/ChatClient.h"
#include "services/CrashReporter.h"
#include "services/FeedbackClient.h"
#include "services/PushClient.h"
#include "services/SocialKit.h"
#include "services/SpeechRecognizerSetup.h"
#include "services/UsageAnalytics.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/widgets/SimpleOnceAlert.h"
#include "src/net/ServerManager.h"
#include "src/shell/AppDelegate.h"
#include "src/shell/AppSwitcher.h"
#include "src/tracking/DataCollection.h"
#include "src/tracking/EventReporter.h"
#include "ui/AlertPresenter.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/Window.h"

namespace shelltest {

inline base::Value serviceKeySettings() {
    return base::Value::dictionary(
        {{"serviceKeys", base::Value::dictionary({{"crashReportApiKey", "crash-key"},
                                                  {"analyticsTeacherAppKey", "teacher-key"},
                                                  {"analyticsStudentAppKey", "student-key"},
                                                  {"wechatAppSecret", "wx-secret"},
                                                  {"qqAppKey", "qq-key"},
                                                  {"speechAppId", "speech-id"}})},
         // The collectors' messages go nowhere outside the machine: nothing listens there.
         {"messageQueueDefaults",
          base::Value::dictionary({{"behaviourQueueUrl", "http://127.0.0.1:9"},
                                   {"eventQueueUrl", "http://127.0.0.1:9"},
                                   {"logQueueUrl", "http://127.0.0.1:9"}})}});
}

inline void resetWorld(const std::string& device = "tablet") {
    base::resetAllForTesting();
    base::Settings::reloadForTesting(serviceKeySettings());
    ui::DeviceProfile::select(device);
    AppDelegate::registerSubsystems();
    // This version's full-screen what's-new picture has been seen on this device, as on any
    // device after its first launch of the version; tests of that picture remove the key.
    base::UserDefaults::standard().setBool_forKey(true, AppDelegate::getNewVersionGuideKey());
}

// Index of the first call "Client.call" in the record, -1 when absent.
inline long indexOf(const std::vector<std::string>& calls, const std::string& call) {
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == call) return static_cast<long>(i);
    return -1;
}

}  // namespace shelltest
