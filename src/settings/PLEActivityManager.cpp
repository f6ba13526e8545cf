/*
 * Decides whether the activity picture may appear, lays it over the key window and records the
 * date for the current user. showActivitiesWithController is the way in: checkCanShowActivity
 * loads the description into versionActivityInfo_, and the page address, the status key and the
 * show-once switch are later read from there, so the check must come first. A shown picture ends
 * either by its close button or through the web page. Both paths finish in endShowActiviyView,
 * which clears the flag set in StudentGlobal and posts the notification.
 */
#include "src/settings/PLEActivityManager.h"

#include "base/Date.h"
#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "gfx/Image.h"
#include "services/CallRecord.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/settings/PLEActivityWebViewController.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

// Returns a reference, so that resetForTesting can empty the holder itself and the next
// sharedInstance() builds a new manager.
std::shared_ptr<PLEActivityManager>& activityManagerInstance() {
    static std::shared_ptr<PLEActivityManager> instance;
    return instance;
}

const base::TestResetRegistration activityManagerReset("PLEActivityManager", base::ResetLayer::App,
                                                       [] {
                                                           PLEActivityManager::resetForTesting();
                                                       });

// The key of an activity's status entry: a text id as it is, any other id as its JSON text.
std::optional<std::string> activityStatusKey(const base::Value& id) {
    // An activity without an id has no key: no date is stored or found for it, so the day rule
    // never holds it back.
    if (id.isNilOrNull()) return std::nullopt;
    if (id.isString()) return id.stringValue();
    return base::Json::write(id);
}

}  // namespace

std::shared_ptr<PLEActivityManager> PLEActivityManager::sharedInstance() {
    auto& instance = activityManagerInstance();
    if (!instance) instance = std::make_shared<PLEActivityManager>();
    return instance;
}

void PLEActivityManager::resetForTesting() {
    auto& instance = activityManagerInstance();
    // The window keeps its own hold on the cover, so dropping the manager alone would leave the
    // cover on the screen.
    if (instance && instance->coverView_) instance->coverView_->removeFromSuperview();
    instance.reset();
}

void PLEActivityManager::showActivitiesWithController(
    const std::shared_ptr<ui::ViewController>& controller) {
    services::CallRecord::add("PLEActivityManager", "showActivitiesWithController",
                              base::Value(controller ? controller->className() : std::string()));
    auto self = sharedInstance();
    // Held weakly, so the manager does not keep the screen alive; showWebView and hideWebView must
    // cope with its being gone.
    self->controller_ = controller;
    if (!self->checkCanShowActivity()) return;
    // Only a picture that was shown counts as a show.
    if (self->showActivityView()) self->updateCurrentActivityStatus();
}

// A missing file, a failed parse and a root that is not a dictionary all give an empty value,
// which checkCanShowActivity takes as no activity.
base::Value PLEActivityManager::getActivityInfo() const {
    const auto path = PathTools::getUpdatableResourcePathBySubpath("ad/activity.json");
    if (!path) return {};
    const base::JsonResult parsed = base::Json::readFile(*path);
    if (!parsed.ok() || !parsed.value.isDictionary()) return {};
    return parsed.value.get(PLECommonTools::isTeacherVersion() ? "com.pelinor.teacher"
                                                               : "com.pelinor.student");
}

bool PLEActivityManager::checkCanShowActivity() {
    versionActivityInfo_ = getActivityInfo();
    if (!versionActivityInfo_.isDictionary() || versionActivityInfo_.count() == 0) {
        // With nothing on offer for this edition, the user's whole record is emptied, so an
        // activity that comes back later under the same id counts as never shown.
        deleteAllActivityStatus();
        return false;
    }
    // Only an activity the description switches on is shown; a missing switch reads as off.
    if (!versionActivityInfo_.get("activity_enable").boolValue()) {
        // Switching an activity off forgets its date, even the distant future, so it may be shown
        // again once it is switched on.
        deleteActivityStatusById(versionActivityInfo_.get("activity_id"));
        return false;
    }
    const base::Value last = getCurrentActivityStatus();
    // No date on record means that this user has not been shown the activity, so it may appear at
    // any hour.
    if (!last.isDate()) return true;
    const double now = base::Date::now();
    // This is how the distant future blocks an activity for good. A clock that was set back has
    // the same effect until it passes the stored date.
    if (last.dateValue() > now) return false;
    const base::DateComponents shown = base::Date::components(last.dateValue());
    const base::DateComponents today = base::Date::components(now);
    if (today.hour < 3) return false;
    // Packs a date into one number that sorts by day: 31 January 2024 gives 20240131 and 1
    // February gives 20240201, so the order holds across months and years.
    const auto dayNumber = [](const base::DateComponents& c) {
        return c.year * 10000 + c.month * 100 + c.day;
    };
    // Shown on 1 March at 22:00, the picture is refused on 2 March at 02:00 by the hour test above
    // and allowed from 03:00, as the day is smaller. Shown on 2 March at 01:00, it is allowed
    // again from 03:00 that same day by the second half.
    return dayNumber(shown) < dayNumber(today) ||
           (dayNumber(shown) == dayNumber(today) && shown.hour < 3);
}

bool PLEActivityManager::showActivityView() {
    const std::string edition = PLECommonTools::isTeacherVersion() ? "teacher" : "student";
    const std::string name =
        PLECommonTools::getImageNameByDeviceBasedOnPad_handleIPhone4("image", true);
    std::string subPath = "ad/" + edition + "_" + name;
    auto path = PathTools::getUpdatableResourcePathBySubpath(subPath);
    if (!path && subPath.size() > 4) {
        // Swaps the last four characters, so it counts on a three-letter extension: "a.png"
        // becomes "a.jpg".
        subPath.replace(subPath.size() - 4, 4, ".jpg");
        path = PathTools::getUpdatableResourcePathBySubpath(subPath);
    }
    gfx::ImagePtr picture = path ? gfx::Image::fromFile(*path) : nullptr;
    auto window = ui::Application::sharedApplication().keyWindow();
    // Leaves before the flag is set or a view is added, so a false result has nothing to undo.
    if (!picture || !window) return false;
    StudentGlobal::sharedInstance().setIsShowingPelinorActivityView(true);

    if (!coverView_) coverView_ = ui::View::create(window->bounds());
    coverView_->setBackgroundColor(gfx::Color(0, 0, 0, 0.8));
    window->addSubview(coverView_);

    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    // Sorting the sides makes the size independent of how the device is held. On a 768 by 1024
    // screen the picture is 768 wide, and for the teacher edition on a tablet the swap below makes
    // it 1024 wide.
    double width = std::min(screen.width(), screen.height());
    double height = std::max(screen.width(), screen.height());
    if (PLECommonTools::isTeacherVersion() && DeviceTools::isPad()) std::swap(width, height);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, width, height});
    button->setBackgroundImage_forState(picture, ui::ControlState::Normal);
    std::weak_ptr<PLEActivityManager> weak = weak_from_this();
    button->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->showWebView();
        },
        ui::ControlEvent::TouchUpInside);
    auto close = ui::Button::buttonWithType(ui::ButtonType::Custom);
    auto closeImage = gfx::Image::imageNamed("activity_close");
    const gfx::Size closeSize = closeImage ? closeImage->size() : gfx::Size{30, 30};
    // Keeps 20 from the right and top edges: with a picture 768 wide and a close button 30 wide, x
    // is 768 - 20 - 30 = 718.
    close->setFrame({width - 20 - closeSize.width, 20, closeSize.width, closeSize.height});
    if (closeImage)
        close->setImage_forState(closeImage, ui::ControlState::Normal);
    else
        close->setTitle_forState("✕", ui::ControlState::Normal);
    close->setAccessibilityLabel("activity_close");
    close->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->hideActivityView();
        },
        ui::ControlEvent::TouchUpInside);
    // As a child of the picture, the close button moves with it when it is centred below and
    // leaves the screen with it.
    button->addSubview(close);
    // The cover is used again from one showing to the next, so an earlier picture has to go first
    // or the two would lie on top of each other.
    if (activityButton_) activityButton_->removeFromSuperview();
    activityButton_ = button;
    coverView_->addSubview(button);
    button->setCenter({coverView_->bounds().width() / 2, coverView_->bounds().height() / 2});
    return true;
}

// Takes the picture away without ending the showing, since showWebView still has a page to open.
// The cover is kept for the next time, the picture button is not. For a show-once activity the
// distant future replaces the date stored when it was shown.
void PLEActivityManager::closePicture() {
    if (coverView_) coverView_->removeFromSuperview();
    if (activityButton_) activityButton_->removeFromSuperview();
    activityButton_.reset();
    if (versionActivityInfo_.get("is_show_once").boolValue())
        updateCurrentActivityStatusWithTime(base::Date::DistantFuture);
}

void PLEActivityManager::hideActivityView() {
    closePicture();
    endShowActiviyView();
}

void PLEActivityManager::endShowActiviyView() {
    // Cleared before the post, so that an observer asking for the flag during the notification
    // already finds it off.
    StudentGlobal::sharedInstance().setIsShowingPelinorActivityView(false);
    base::NotificationCenter::defaultCenter().post(notify::kMsgDidFinishShowPelinorActivity);
}

void PLEActivityManager::showWebView() {
    // The picture goes; the showing ends when the page is closed (one ending notification).
    closePicture();
    auto page = PLEActivityWebViewController::initWithUrl(getActivityUrl());
    std::weak_ptr<PLEActivityManager> weak = weak_from_this();
    page->setDidWebViewClosed([weak] {
        if (auto self = weak.lock()) self->hideWebView();
    });
    // Opening the page settles the activity for good, whatever the show-once switch says.
    updateCurrentActivityStatusWithTime(base::Date::DistantFuture);
    if (auto controller = controller_.lock()) {
        controller->presentViewController(ui::NavigationController::create(page), true);
    } else {
        // Without a controller no page is presented and its closing callback cannot be counted on,
        // so the showing has to end here.
        endShowActiviyView();
    }
}

void PLEActivityManager::hideWebView() {
    if (auto controller = controller_.lock()) controller->dismissViewControllerAnimated(true);
    endShowActiviyView();
}

// Adds the saved user id, if there is one, as a query parameter. The part from the last slash on
// decides the joining sign: with user 7, "promo/page" becomes "promo/page?userId=7" and
// "promo/page?x=1" becomes "promo/page?x=1&userId=7". An address without a slash is searched
// whole.
std::string PLEActivityManager::getActivityUrl() const {
    std::string url = versionActivityInfo_.get("activity_url").stringValue();
    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    if (userId.isNilOrNull()) return url;
    const std::string lastPiece =
        url.substr(url.rfind('/') == std::string::npos ? 0 : url.rfind('/'));
    return url + (lastPiece.find('?') != std::string::npos ? "&userId=" : "?userId=") +
           userId.stringValue();
}

std::optional<std::string> PLEActivityManager::getUserActivityInfoPath() const {
    const auto folder = PathTools::getUserStorageInfoPath();
    // Without a user folder there is no path; reads then give an empty value and writes are
    // dropped.
    if (!folder) return std::nullopt;
    return *folder + "/user_activity.plist";
}

base::Value PLEActivityManager::readStatus() const {
    const auto path = getUserActivityInfoPath();
    if (!path) return {};
    const base::Value status = base::KeyedArchive::unarchiveObjectWithFile(*path);
    // Anything but a dictionary is treated as no record, so callers need only test for a
    // dictionary.
    return status.isDictionary() ? status : base::Value();
}

// Replaces the whole file, so a caller that changes one entry must first read the rest and pass it
// back.
void PLEActivityManager::writeStatus(const base::Value& status) const {
    const auto path = getUserActivityInfoPath();
    if (!path) return;
    PLECommonTools::saveData_toFile(base::KeyedArchive::archivedDataWithRootObject(status), *path);
}

base::Value PLEActivityManager::getActivityStatusById(const base::Value& activityId) const {
    const auto key = activityStatusKey(activityId);
    if (!key) return {};
    return readStatus().get(*key);
}

base::Value PLEActivityManager::getCurrentActivityStatus() const {
    return getActivityStatusById(versionActivityInfo_.get("activity_id"));
}

void PLEActivityManager::updateCurrentActivityStatus() {
    updateCurrentActivityStatusWithTime(base::Date::now());
}

void PLEActivityManager::updateCurrentActivityStatusWithTime(double date) {
    const auto key = activityStatusKey(versionActivityInfo_.get("activity_id"));
    if (!key || !getUserActivityInfoPath()) return;
    // Reads the record before setting the date, so the entries of other activities survive. The
    // first show starts from an empty dictionary.
    base::Value status = readStatus();
    if (!status.isDictionary()) status = base::Value::dictionary();
    status.set(*key, base::Value::date(date));
    writeStatus(status);
}

void PLEActivityManager::deleteActivityStatusById(const base::Value& activityId) {
    const auto key = activityStatusKey(activityId);
    if (!key) return;
    base::Value status = readStatus();
    // Spares a write when there is nothing to remove, as on repeated checks of an activity that
    // stays switched off.
    if (!status.isDictionary() || !status.has(*key)) return;
    status.remove(*key);
    writeStatus(status);
}

void PLEActivityManager::deleteAllActivityStatus() {
    // Stores an empty dictionary instead of removing the file.
    writeStatus(base::Value::dictionary());
}
