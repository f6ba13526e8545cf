#pragma once
// PLEActivityManager: the promotional activity: a full-screen picture over the home screen, at
// most about once a day, that opens the activity's web page when tapped. What to show comes from
// the updatable resources ("ad/activity.json" and the pictures under "ad/"); when it was shown is
// kept per user in "<user storage>/user_activity.plist" (a keyed archive of activity id -> date;
// the distant future once it must never show again).
//
// The day rule counts days from 03:00 in the default time zone (base::Date): a picture shown
// before 03:00 may show again after 03:00 the same day, else on a later day after 03:00. Whole
// dates are compared, so the rule holds across the end of a month. A picture that cannot be
// loaded records no show. "MsgDidFinishShowPelinorActivity" is posted once per showing: when the
// picture is closed, or, when the picture was tapped, when the activity's page is closed.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui
class PLEActivityWebViewController;

class PLEActivityManager : public std::enable_shared_from_this<PLEActivityManager> {
  public:
    static std::shared_ptr<PLEActivityManager> sharedInstance();
    static void resetForTesting();
    // The home screen's call once the account is known.
    static void showActivitiesWithController(const std::shared_ptr<ui::ViewController>& controller);

    bool checkCanShowActivity();
    // Shows the picture; false (and nothing shown) when it cannot be loaded.
    bool showActivityView();
    void hideActivityView();
    void showWebView();
    void hideWebView();
    void endShowActiviyView();

    base::Value getActivityInfo() const;
    std::string getActivityUrl() const;

    base::Value getCurrentActivityStatus() const;
    base::Value getActivityStatusById(const base::Value& activityId) const;
    void updateCurrentActivityStatus();
    void updateCurrentActivityStatusWithTime(double date);
    void deleteActivityStatusById(const base::Value& activityId);
    void deleteAllActivityStatus();
    std::optional<std::string> getUserActivityInfoPath() const;

    const std::shared_ptr<ui::View>& coverView() const { return coverView_; }
    std::shared_ptr<ui::View> activityButton() const { return activityButton_; }

  private:
    base::Value readStatus() const;
    void writeStatus(const base::Value& status) const;
    void closePicture();

    base::Value versionActivityInfo_;
    std::weak_ptr<ui::ViewController> controller_;
    std::shared_ptr<ui::View> coverView_;
    std::shared_ptr<ui::View> activityButton_;
};
