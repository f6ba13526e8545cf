/*
 * Runs a share from request to reward: a start call registers it with the server, the reply opens
 * a sheet of the installed apps, the picked one is handed to SocialKit, and a successful hand-off
 * is reported back, which may earn coins. One communicator serves both requests, and its tag tells
 * them apart: a share kind from 0 to 4 while registering, kReportTag while reporting. The kind is
 * saved in shareSuccessedTag_ when the first reply arrives, because the report overwrites the tag.
 * Link, platform and texts live in members between these steps.
 */
#include "src/settings/ShareManager.h"

#include <random>

#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "services/SocialKit.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ServiceKeys.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/account/CurrentStudent.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/PLEAudioManager.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/settings/PreferenceManager.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {
// The behaviour-event names of the five kinds of share.
const char* const kShareTypes[] = {"video", "achievements", "today_achievements", "today_rank",
                                   "all_rank"};

// A function-local static is built on first use, so the slot does not depend on the initialization
// order of other files.
std::shared_ptr<ShareManager>& managerSlot() {
    static std::shared_ptr<ShareManager> manager;
    return manager;
}
const base::TestResetRegistration shareManagerReset("ShareManager", base::ResetLayer::App,
                                                    [] { ShareManager::resetForTesting(); });

// The count must be at least 1: with 0, count - 1 would wrap round to the largest size_t. The
// engine is seeded once and then kept, so successive picks continue one sequence.
std::size_t shareRandomIndex(std::size_t count) {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine);
}

// Whatever is not one of the three named targets is labelled as QQ friends, which fits the four
// values shareTargets can return.
std::string shareTargetTitle(const std::string& target) {
    using K = services::SocialKit;
    if (target == K::kWechatTimeline) return "朋友圈";
    if (target == K::kWechatSession) return "微信好友";
    if (target == K::kQzone) return "QQ空间";
    return "QQ好友";
}

// A reply field of another type counts as absent instead of being converted.
std::optional<std::string> shareText(const base::Value& v) {
    if (v.isString()) return v.stringValue();
    return std::nullopt;
}
}  // namespace

// The manager has to be owned by a shared_ptr, because shared_from_this is used for the request
// delegate and the sheet's buttons.
ShareManager& ShareManager::sharedInstance() {
    auto& slot = managerSlot();
    if (!slot) slot = std::make_shared<ShareManager>();
    return *slot;
}

// The pending request and the visible sheet are dropped before the slot is emptied; the next
// sharedInstance call then builds a fresh manager.
void ShareManager::resetForTesting() {
    auto& slot = managerSlot();
    if (slot && slot->communicator_) slot->communicator_->clearEnvironment();
    if (slot && slot->sheet_) slot->sheet_->removeFromSuperview();
    slot.reset();
}

std::optional<std::string> ShareManager::getCurrentResourceId() {
    const base::Value video = TestInfoManager::sharedInstance().testItemInfo().get("video");
    if (video.isString() && !video.stringValue().empty()) return video.stringValue();
    return std::nullopt;
}

void ShareManager::shareCourseResourceFromController(
    const std::shared_ptr<ui::ViewController>& controller) {
    start(0, controller);
}

void ShareManager::shareAchievementsFromController(
    const std::shared_ptr<ui::ViewController>& controller) {
    start(1, controller);
}

// Step and days are stored before start, which already builds the title from them. They are kept
// until the reply to the success report clears them.
void ShareManager::shareDailyAchievementsFromController_withStep_days(
    const std::shared_ptr<ui::ViewController>& controller, const std::string& step,
    const std::string& days) {
    currentStep_ = step;
    learnedDays_ = days;
    start(2, controller);
}

// The ranking is copied because it is needed again after the request, for the text on the sheet
// and for the title of the picked platform.
void ShareManager::shareRankWithFriendsIsDaily_viewController_rankingInfo(
    bool isDaily, const std::shared_ptr<ui::ViewController>& controller,
    const ClassRanking& rankingInfo) {
    rankingInfo_ = rankingInfo;
    start(isDaily ? 3 : 4, controller);
}

void ShareManager::initServerCommunicator() {
    if (communicator_)
        communicator_->clearEnvironment();  // a share still being registered is dropped
    else
        communicator_ = std::make_shared<StudentServerCommunicator>();
}

// Prepares the communicator for either request. A new share picks a random thumbnail; the success
// report passes false and leaves the picked name alone. If the thumbnail folder is missing or
// empty, the earlier name, if there is one, stays in use.
void ShareManager::initShareDatas(bool pickThumb) {
    initServerCommunicator();
    if (pickThumb) {
        if (const auto folder = PathTools::getUpdatableResourcePathBySubpath("share/thumb")) {
            const auto names = base::FileManager::contentsOfDirectory(*folder);
            if (names && !names->empty())
                shareImageFileName_ = (*names)[shareRandomIndex(names->size())];
        }
    }
    communicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(shared_from_this()),
        ui::Application::sharedApplication().keyWindow());
}

// Sends the registration request for a kind: 0 course video, 1 achievements, 2 daily achievements,
// 3 daily rank, 4 total rank. The same numbers index kShareTypes and select the title, so the
// three must stay in step.
void ShareManager::start(std::int64_t kind, const std::shared_ptr<ui::ViewController>& controller) {
    viewController_ = controller;
    initShareDatas(true);
    // The reply handler learns the kind from this tag alone.
    communicator_->setTag(kind);
    auto& run = TestInfoManager::sharedInstance();
    const std::optional<std::string> image = shareImageFileName_;
    switch (kind) {
        case 0:
            communicator_->getShareUrlWithRecourseId_title_desc_imageName(
                getCurrentResourceId().value_or(""), run.currentCategoryName().value_or(""),
                getRandomDescriptionBySubPath("video").value_or(""), image.value_or(""));
            break;
        // Both achievement kinds share one request and differ in the title and the daily flag.
        // Their titles do not depend on the platform, which has not been picked yet.
        case 1:
        case 2:
            communicator_->postShareDataWithLessonId_title_desc_imageName_isDaily(
                run.currentCategoryId(), getCurrentShareTitleWithTag(kind),
                std::string(kDescription), image, kind == 2);
            break;
        default:
            communicator_
                ->getRankShareDataWithLessonId_isDaily_imageName_socre_rank_courseCover_title_defeatedNumbers(
                    run.currentCategoryId(), kind == 3, image, rankingInfo_.score,
                    rankingInfo_.number, run.currentCourseCoverUrl(), run.currentCategoryName(),
                    rankingInfo_.defeatedNumbers);
    }
}

// Picks one random line of a text file in the updatable resources, or returns nothing when the
// file cannot be found or read.
std::optional<std::string> ShareManager::getRandomDescriptionBySubPath(const std::string& subPath) {
    const auto path = PathTools::getUpdatableResourcePathBySubpath("share/" + subPath + ".txt");
    if (!path) return std::nullopt;
    const auto bytes = base::FileManager::readFile(*path);
    if (!bytes) return std::nullopt;
    const std::string text(bytes->begin(), bytes->end());
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find('\n', from);
        // The last piece is stored before the loop ends, so the list is never empty and the random
        // pick has a valid count: "a\nb" gives two lines, and an empty file gives one empty line.
        lines.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return lines[shareRandomIndex(lines.size())];
}

// The order here is the order of the buttons. With neither app installed the list is empty and the
// sheet offers only "取消".
std::vector<std::string> ShareManager::shareTargets() {
    const auto& kit = services::SocialKit::sharedInstance();
    std::vector<std::string> targets;
    if (kit.isWXAppInstalled()) {
        targets.push_back(services::SocialKit::kWechatTimeline);
        targets.push_back(services::SocialKit::kWechatSession);
    }
    if (kit.isQQInstalled()) {
        targets.push_back(services::SocialKit::kQzone);
        targets.push_back(services::SocialKit::kQQ);
    }
    return targets;
}

// Translates a SocialKit target into the name the server expects; an unknown target gives nothing,
// which makes didSelectPlatform give up the share.
std::optional<std::string> ShareManager::serverPlatformName(const std::string& target) {
    using K = services::SocialKit;
    if (target == K::kWechatTimeline) return "wechat_timeline";
    if (target == K::kQzone) return "qzone";
    if (target == K::kWechatSession) return "wechat_session";
    if (target == K::kQQ) return "qq";
    return std::nullopt;
}

// For the rank kinds sharePlatform_ must still hold the SocialKit target, not the server's name
// for it. Public feeds get the full ranking sentence, chats a short heading, and without a known
// platform there is no rank title.
std::optional<std::string> ShareManager::getCurrentShareTitleWithTag(std::int64_t tag) const {
    using K = services::SocialKit;
    const std::string platform = sharePlatform_.value_or("");
    const bool wide = platform == K::kWechatTimeline || platform == K::kQzone;
    const bool chat = platform == K::kWechatSession || platform == K::kQQ;
    switch (tag) {
        case 0:
            return TestInfoManager::sharedInstance().currentCourseName();
        case 1:
            return std::string(kAchievementTitle);
        // With 10 days, 3 steps and the goal "X" this reads "我在皮林诺学了10天，今天又向[X]前进了3步"; a missing
        // or empty goal becomes a plain "目标" without brackets.
        case 2: {
            const auto goal = PreferenceManager::getCurrentUserGoalString();
            const std::string goalPart = goal && !goal->empty() ? "[" + *goal + "]" : "目标";
            return "我在皮林诺学了" + learnedDays_.value_or("") + "天，今天又向" + goalPart +
                   "前进了" + currentStep_.value_or("") + "步";
        }
        case 3:
        case 4:
            if (wide) return getDescriptionIsForTotalRank(tag == 4);
            if (chat) return std::string(tag == 3 ? "PELiNOR今日积分排名" : "PELiNOR总积分排名");
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// First place always claims to have beaten everyone, whatever defeatedNumbers says. Otherwise the
// number is shown and the ending depends on it being above zero: a daily score of 120 in place 3
// with 5 beaten gives "今天赚了120积分，打败了5个小伙伴！Fighting！" after the opening tag.
std::string ShareManager::getDescriptionIsForTotalRank(bool isTotal) const {
    const bool first = rankingInfo_.number == 1;
    const std::string beaten = first ? "所有" : std::to_string(rankingInfo_.defeatedNumbers) + "个";
    const std::string ending = first                              ? "不服来战！"
                               : rankingInfo_.defeatedNumbers > 0 ? "Fighting！"
                                                                  : "被虐得嗷嗷哭-_-#";
    return "＃我在PELiNOR学英语＃" + std::string(isTotal ? "" : "今天") + "赚了" +
           std::to_string(rankingInfo_.score) + "积分，打败了" + beaten + "小伙伴！" + ending;
}

// Builds the sheet anew each time, after removing an earlier one so that two never lie on top of
// each other. shareSuccessedTag_ must be set beforehand, as it decides the text shown.
void ShareManager::showSharePlatforms() {
    hideSharePlatforms();
    auto window = ui::Application::sharedApplication().keyWindow();
    if (!window) return;
    const std::vector<std::string> targets = shareTargets();
    // The kit is given the student edition's analytics app key, a deployment value.
    const std::string appKey = ServiceKeys::analyticsStudentAppKey();
    if (!appKey.empty()) services::SocialKit::sharedInstance().setAppKey(appKey);
    const gfx::Rect bounds = window->bounds();
    // The sheet: the text and the thumbnail above one button per target, in order, and "取消".
    sheet_ = ui::View::create(bounds);
    sheet_->setBackgroundColor(gfx::Color::fromWhite(0, 0.4));
    sheet_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    const bool pad = DeviceTools::isPad();
    const double buttonHeight = pad ? 56 : 44, width = std::min(bounds.width(), 480.0);
    // 96 covers the text and thumbnail area, and the extra 1 is the cancel button. A phone with
    // two targets gets 96 + 3 * 52 + 8 = 260.
    const double height = 96 + (targets.size() + 1) * (buttonHeight + 8) + 8;
    auto panel =
        ui::View::create({(bounds.width() - width) / 2, bounds.height() - height, width, height});
    panel->setBackgroundColor(gfx::Color::fromWhite(0.96));
    panel->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin |
                               ui::Autoresizing::FlexibleLeftMargin |
                               ui::Autoresizing::FlexibleRightMargin);
    sheet_->addSubview(panel);
    const std::string thumbName = shareImageFileName_.value_or(kDefaultThumb);
    const auto thumbPath = PathTools::getUpdatableResourcePathBySubpath("share/thumb/" + thumbName);
    auto thumbImage = thumbPath ? gfx::Image::fromFile(*thumbPath) : nullptr;
    // Without a thumbnail the text starts at the left margin; with one it starts at 92, which is
    // the margin of 16, the picture's 64 and a gap of 12.
    double textLeft = 16;
    if (thumbImage) {
        auto thumb = ui::ImageView::create(thumbImage);
        thumb->setFrame({16, 16, 64, 64});
        thumb->setContentMode(ui::ContentMode::ScaleAspectFit);
        panel->addSubview(thumb);
        textLeft = 92;
    }
    auto text = ui::Label::create({textLeft, 16, width - textLeft - 16, 64});
    text->setNumberOfLines(0);
    text->setFont(gfx::Font::systemFont(pad ? 16 : 14));
    text->setText(shareSuccessedTag_ == 3 || shareSuccessedTag_ == 4
                      ? getDescriptionIsForTotalRank(shareSuccessedTag_ == 4)
                      : std::string(kDescription));
    panel->addSubview(text);
    // The manager owns the sheet and the sheet its buttons, so a strong pointer in their actions
    // would form a cycle.
    std::weak_ptr<ShareManager> weak = shared_from_this();
    double y = 96;
    // Adds a button at y and moves y down for the next: 96, 148, 200 on a phone. The captured
    // references are used only during this call; the stored action is held by copy.
    auto addButton = [&](const std::string& title, std::function<void()> action) {
        auto button = ui::Button::create({16, y, width - 32, buttonHeight});
        button->setTitle_forState(title, ui::ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
        button->setBackgroundColor(gfx::Color::white());
        button->layer()->setCornerRadius(6);
        button->addAction([action](ui::Control&) { action(); }, ui::ControlEvent::TouchUpInside);
        panel->addSubview(button);
        y += buttonHeight + 8;
    };
    for (const auto& target : targets)
        addButton(shareTargetTitle(target), [weak, target] {
            auto self = weak.lock();
            if (!self) return;
            self->hideSharePlatforms();
            self->didSelectPlatform(target);
            // Cleared by didSelectPlatform when the server has no name for the target; nothing is
            // handed off then.
            if (!self->sharePlatform_) return;
            const int code = services::SocialKit::sharedInstance().handOffShare(
                {*self->sharePlatform_, self->pickedTitle_.value_or(""),
                 self->shareUrl_.value_or("")});
            self->didFinishShare(code);
        });
    addButton("取消", [weak] {
        if (auto self = weak.lock()) self->hideSharePlatforms();
    });
    window->addSubview(sheet_);
}

void ShareManager::hideSharePlatforms() {
    if (sheet_) sheet_->removeFromSuperview();
    sheet_.reset();
}

// Turns the picked target into what the hand-off and the report need: link, title and server
// platform name.
void ShareManager::didSelectPlatform(const std::string& target) {
    sharePlatform_ = target;
    // A reply without a usable link still leads to a share, one that points to the web site.
    if (!shareUrl_ || shareUrl_->empty()) shareUrl_ = ServiceKeys::webSiteUrl();
    // The title must be made while sharePlatform_ still holds the SocialKit target; after the
    // switch to the server's name below, the rank titles would find no match.
    pickedTitle_ = getCurrentShareTitleWithTag(shareSuccessedTag_);
    const auto name = serverPlatformName(target);
    if (!name) {
        sharePlatform_.reset();
        return;
    }
    sharePlatform_ = name;
}

// Only a successful hand-off is reported to the server and recorded as a behaviour event. The link
// is dropped in either case, so the next share cannot reuse it.
void ShareManager::didFinishShare(int responseCode) {
    if (responseCode == services::SocialKit::kResponseSuccess) {
        postShareSuccessed();
        if (auto collector = PLEDataCollector::sharedInstance())
            collector->startStudentShareAchievementWithShareChannel_shareType_videoId(
                sharePlatform_, std::string(kShareTypes[shareSuccessedTag_]),
                getCurrentResourceId());
    }
    shareUrl_.reset();
}

// Reports the finished share through the same communicator that registered it. Video, achievement
// and rank shares each have their own request, and both rank kinds use the last one.
void ShareManager::postShareSuccessed() {
    const std::optional<std::string> url = shareUrl_;
    initShareDatas(false);
    // Replaces the share kind, so from here on only shareSuccessedTag_ knows what was shared.
    communicator_->setTag(kReportTag);
    const auto courseId = TestInfoManager::sharedInstance().currentCategoryId();
    switch (shareSuccessedTag_) {
        case 0:
            communicator_->postShareSuccessedWithValueId_key_url_platform(
                getCurrentResourceId(), std::string("file_name"), url, sharePlatform_);
            break;
        case 1:
        case 2:
            communicator_->postAchievementShareSuccessedWithUrl_type_lessonId_platform(
                url, shareSuccessedTag_ == 2 ? "daily" : "current", courseId, sharePlatform_);
            break;
        default:
            communicator_->postRankingShareSuccessedWithResource_platform(courseId, sharePlatform_);
    }
    shareType_ = kShareTypes[shareSuccessedTag_];
}

// Handles the replies to both requests. A tag below kReportTag belongs to a registration and leads
// to the sheet; otherwise the reply answers the success report and may carry coins.
void ShareManager::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    const std::int64_t tag = communicator_ ? communicator_->tag() : 0;
    if (tag < kReportTag) {
        // Saved before the sheet is built, since its text and later the title, the event name and
        // the report all read it.
        shareSuccessedTag_ = tag;
        if (reply.isDictionary()) shareUrl_ = shareText(reply.get("url"));
        showSharePlatforms();
        return;
    }
    currentStep_.reset();
    learnedDays_.reset();
    if (!reply.isDictionary()) return;
    const base::Value count = reply.get("count");
    // "count" replaces the locally kept coin number, while "addCount" is what this share earned
    // and only drives the sound and animation. A report that earned nothing therefore updates the
    // balance silently.
    if (count.isNumber()) CurrentStudent::updateLocalCoin(count.integerValue());
    const base::Value added = reply.get("addCount");
    if (added.isNumber() && added.integerValue() > 0) {
        if (auto audio = PLEAudioManager::sharedInstance())
            audio->playSound_mutedBySystem("wooo.wav", false);
        showAddCoinAnimationWithCount(added.integerValue());
    }
}

// A failed report stays silent because the share itself already went out. A failed registration
// ends the share, so the user is told and observers are notified.
void ShareManager::handleRequestFail(net::HttpRequest&) {
    if (communicator_ && communicator_->tag() == kReportTag) return;
    shareUrl_.reset();
    UIAlertView_Blocks::showMsgBox_title_completion("未能获取分享信息", "分享失败", {});
    base::NotificationCenter::defaultCenter().post(kMsgDidShareFailed);
}

// Shows the earned coins in a strip 100 high across the middle of the key window, which then rises
// by 100 while fading out and is removed.
void ShareManager::showAddCoinAnimationWithCount(std::int64_t count) {
    auto window = ui::Application::sharedApplication().keyWindow();
    if (!window) return;
    const bool pad = DeviceTools::isPad();
    const gfx::Rect bounds = window->bounds();
    coinView_ = ui::View::create({0, (bounds.height() - 100) / 2, bounds.width(), 100});
    auto image =
        gfx::Image::imageNamed(PLECommonTools::getImageNameByDeviceBasedOnPad("share_add_coin"));
    const double left = pad ? 260 : 111.874;
    double x = left;
    if (image) {
        gfx::Size s = image->size();
        if (pad) s = {s.width / 2, s.height / 2};
        auto icon = ui::ImageView::create(image);
        icon->setFrame({left, (100 - s.height) / 2, s.width, s.height});
        coinView_->addSubview(icon);
        x += s.width;
    }
    // The number follows the icon after a small gap. If the picture is missing it simply moves
    // left, to 260 + 10 = 270 on a tablet.
    x += pad ? 10 : 4;
    auto label = ui::Label::create({x, 0, bounds.width() - x, 100});
    label->setFont(gfx::Font::fontWithName("Helvetica Neue", pad ? 65 : 29.89));
    label->setTextColor(gfx::Color::fromRGB255(255, 149, 0));
    label->setText(std::to_string(count));
    coinView_->addSubview(label);
    window->addSubview(coinView_);
    // The animation refers to the view made here and not to coinView_, so it does not touch the
    // view of a later reward that has taken over the member.
    std::weak_ptr<ui::View> weakView = coinView_;
    ui::View::animate(
        0.5, 0.5, {},
        [weakView] {
            if (auto v = weakView.lock()) {
                v->setAlpha(0);
                const gfx::Rect f = v->frame();
                v->setFrame({f.x(), f.y() - 100, f.width(), f.height()});
            }
        },
        [weakView](bool) {
            if (auto v = weakView.lock()) v->removeFromSuperview();
        });
}
