/*
 * Plays the level-up scene as a chain of timed steps: a banner slides in, a flower fades in, and
 * after a pause a detail card replaces both until a tap closes it and a notification is posted.
 * Each step starts the next from its completion and first checks stage_, so a late callback does
 * nothing once the scene has moved on. The callbacks hold the manager weakly, so something must
 * own it: presentForReply uses a single static slot for that, while a direct caller of create
 * keeps the pointer itself.
 */
#include "src/rewards/UserLevelUpManager.h"

#include <array>
#include <string_view>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "base/Value.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

// One level's picture key and the picture's place on the detail card, for tablet and for phone.
// The name is compared exactly with the level name given to create.
struct LevelPicture {
    std::string_view name;
    std::string_view key;
    gfx::Size padOffset;
    gfx::Size phoneOffset;
};
// The size is spelled out and must grow with the list. Too many entries do not compile; too few
// leave an entry with an empty name, which an empty level name would then match.
constexpr std::array<LevelPicture, 6> kLevelPictures{{
    {"呀呀", "level_yaya", {18, 22}, {17, 8}},
    {"滔滔", "level_taotao", {10, 34}, {10, 16}},
    {"老外", "level_laowai", {18, 16}, {12, 8}},
    {"达人", "level_daren", {14, 30}, {13, 13}},
    {"大师", "level_dashi", {20, 30}, {16, 13}},
    {"大神", "level_dashen", {24, 50}, {19, 27}},
}};

// The pointer leads into the static table and stays valid; null means an unknown level, which both
// callers turn into a neutral answer.
const LevelPicture* findLevel(const std::string& name) {
    for (const auto& level : kLevelPictures)
        if (level.name == name) return &level;
    return nullptr;
}

double bySize(double pad, double phone) {
    return DeviceTools::isPad() ? pad : phone;
}

std::shared_ptr<ui::ImageView> devicePicture(std::string_view key) {
    return PLEUICreator::createImageViewFromImagename_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad(key), true);
}

// A static inside the function is made at first use, so it does not depend on the order in which
// globals are initialised.
std::shared_ptr<UserLevelUpManager>& currentManager() {
    static std::shared_ptr<UserLevelUpManager> manager;
    return manager;
}
const base::TestResetRegistration levelUpReset("UserLevelUpManager", base::ResetLayer::App,
                                               [] { currentManager().reset(); });

}  // namespace

const std::shared_ptr<UserLevelUpManager>& UserLevelUpManager::current() {
    return currentManager();
}

void UserLevelUpManager::presentForReply(const base::Value& reply, ui::View* container) {
    std::shared_ptr<ui::View> host = container ? container->sharedAs<ui::View>() : nullptr;
    // Settled before the fallback to the key window, so without a container the scene takes the
    // screen's bounds, not the window's frame.
    const gfx::Rect frame = host ? host->frame() : ui::Screen::mainScreen().bounds();
    if (!host) host = ui::Application::sharedApplication().keyWindow();
    auto manager =
        create(frame, reply.get("levelName").stringValue(), reply.get("levelNumber").stringValue(),
               reply.get("levelUpMessage").stringValue(), host);
    // The slot keeps the manager alive after this function returns; without it the first callback
    // would find it gone. A later reply replaces the manager here, and the pending callbacks of
    // the replaced one then end without effect unless someone else owns it.
    currentManager() = manager;
    manager->createLevelUpView();
}

std::shared_ptr<UserLevelUpManager> UserLevelUpManager::create(
    const gfx::Rect& frame, std::string levelName, std::string levelNumber, std::string msg,
    const std::shared_ptr<ui::View>& container) {
    // The shared_ptr must exist before createLevelView runs, which takes weak_from_this() for its
    // callbacks.
    std::shared_ptr<UserLevelUpManager> manager(new UserLevelUpManager());
    manager->frame_ = frame;
    manager->levelName_ = std::move(levelName);
    manager->levelNumber_ = std::move(levelNumber);
    manager->msgText_ = std::move(msg);
    manager->container_ = container;
    return manager;
}

std::shared_ptr<UserLevelUpManager> UserLevelUpManager::create(const gfx::Rect& frame,
                                                               std::string levelName,
                                                               std::string levelNumber,
                                                               std::string msg) {
    return create(frame, std::move(levelName), std::move(levelNumber), std::move(msg),
                  ui::Application::sharedApplication().keyWindow());
}

std::string UserLevelUpManager::getLevelImageName() const {
    const LevelPicture* level = findLevel(levelName_);
    // An empty name tells createDetailLevelView to leave the picture out; the rest of the card is
    // still built.
    return level ? PLECommonTools::getImageNameByDeviceBasedOnPad(level->key) : std::string();
}

gfx::Size UserLevelUpManager::getLevelImageViewPositionOffset() const {
    const LevelPicture* level = findLevel(levelName_);
    if (!level) return {0, 0};
    return DeviceTools::isPad() ? level->padOffset : level->phoneOffset;
}

// The background comes first because the banner and flower are placed relative to it. If the
// container has gone, the view is returned without being attached.
std::shared_ptr<ui::View> UserLevelUpManager::createLevelUpView() {
    createBackGroundView();
    createLevelView();
    if (auto container = container_.lock()) container->addSubview(backView_);
    return backView_;
}

void UserLevelUpManager::createBackGroundView() {
    if (backView_) return;
    backView_ = std::make_shared<ui::View>(frame_);
    backView_->setBackgroundColor(gfx::Color(1.0 / 255, 1.0 / 255, 1.0 / 255, 0.6));
}

void UserLevelUpManager::createLevelView() {
    levelView_ = devicePicture("userLevelUp");
    PositionTools::placeView_atTheBottomMiddleOfTheView_offset(
        levelView_, backView_, static_cast<float>(-levelView_->frame().size.height));
    backView_->addSubview(levelView_);
    flower_ = devicePicture("level_up_flower");
    PositionTools::placeView_atTheLeftTopOfTheView_offset(flower_, backView_,
                                                          {bySize(82, 0), bySize(96, 120)});
    flower_->setAlpha(0);
    backView_->addSubview(flower_);

    // Set before the animation starts, so its completion finds the expected stage however soon it
    // runs.
    stage_ = Stage::kBanner;
    std::weak_ptr<UserLevelUpManager> weak = weak_from_this();
    const double top = bySize(111, 90);
    // The animation block captures the view and not the manager, so it does not prolong the
    // manager's life.
    auto banner = levelView_;
    ui::View::animate(
        0.8,
        [banner, top] {
            gfx::Rect frame = banner->frame();
            // Only y changes: the banner keeps its x and size and stops with its top at 111 on a
            // tablet or 90 on a phone.
            frame.origin.y = top;
            banner->setFrame(frame);
        },
        [weak](bool) {
            auto self = weak.lock();
            // The completion's flag is ignored, so an animation cut short still moves the scene
            // on; only the stage decides.
            if (!self || self->stage_ != Stage::kBanner) return;
            self->stage_ = Stage::kFlower;
            auto flower = self->flower_;
            ui::View::animate(
                1.0, [flower] { flower->setAlpha(1); },
                [weak](bool) {
                    auto self = weak.lock();
                    if (!self || self->stage_ != Stage::kFlower) return;
                    self->stage_ = Stage::kWaiting;
                    // With 0.8 seconds for the banner, 1.0 for the flower and this 1.0 of waiting,
                    // the card begins to appear after about 2.8 seconds and is fully visible at
                    // about 4.8.
                    base::RunLoop::main().postDelayed(1.0, [weak] {
                        if (auto self = weak.lock(); self && self->stage_ == Stage::kWaiting)
                            self->createDetailLevelView();
                    });
                });
        });
}

void UserLevelUpManager::createDetailLevelView() {
    // removeDetailView moves backView_ away, so after closing there is nothing left to build on.
    if (!backView_) return;
    detailBack_ = devicePicture("level_detail_back");
    detailBack_->setUserInteractionEnabled(true);
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(detailBack_, backView_,
                                                            static_cast<float>(bySize(190, 121)));
    backView_->addSubview(detailBack_);

    const std::string picture = getLevelImageName();
    if (!picture.empty()) {
        auto levelPicture = PLEUICreator::createImageViewFromImagename_use2X(picture, true);
        // For example, "达人" is placed at {14, 30} on a tablet and {13, 13} on a phone.
        PositionTools::placeView_atTheLeftTopOfTheView_offset(levelPicture, detailBack_,
                                                              getLevelImageViewPositionOffset());
        detailBack_->addSubview(levelPicture);
    }
    auto levelLabel = devicePicture("level_level");
    PositionTools::placeView_atTheLeftTopOfTheView_offset(levelLabel, detailBack_,
                                                          {bySize(330, 187), bySize(92, 58)});
    detailBack_->addSubview(levelLabel);

    const double grey = 137.0 / 255;
    auto message = PLEUICreator::createLabel_constrainedSize_color_font(
        msgText_, {bySize(205, 124), bySize(70, 45)}, gfx::Color(grey, grey, grey),
        gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), bySize(26, 18)));
    message->setTextAlignment(gfx::TextAlignment::Center);
    PositionTools::placeView_atTheLeftTopOfTheView_offset(message, detailBack_,
                                                          {bySize(245, 134), bySize(175, 112)});
    detailBack_->addSubview(message);

    auto number = PLEUICreator::createLabel_color_font(
        levelNumber_, gfx::Color(0, 0, 0), gfx::Font("Helvetica-Light", bySize(60, 40)));
    // The number is placed from levelLabel, with a gap of 5, so that label must have its final
    // position first.
    PositionTools::placeView_toTheLeftOfTheView_span(number, levelLabel, 5);
    detailBack_->addSubview(number);

    // The card is complete but invisible until the cross-fade below brings it in as the banner and
    // flower go out.
    detailBack_->setAlpha(0);
    stage_ = Stage::kCardFading;
    std::weak_ptr<UserLevelUpManager> weak = weak_from_this();
    auto card = detailBack_;
    auto banner = levelView_;
    auto flower = flower_;
    ui::View::animate(
        2.0,
        [card, banner, flower] {
            card->setAlpha(1);
            banner->setAlpha(0);
            flower->setAlpha(0);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self || self->stage_ != Stage::kCardFading) return;
            self->levelView_->removeFromSuperview();
            self->flower_->removeFromSuperview();
            self->stage_ = Stage::kCardShown;
            // Added only now, so a tap during the earlier steps cannot close the scene. The
            // recogniser belongs to the background, which the manager owns; a strong capture would
            // make a cycle.
            self->backView_->addGestureRecognizer(
                std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
                    if (auto self = weak.lock()) self->removeDetailView();
                }));
        });
}

void UserLevelUpManager::removeDetailView() {
    // Lets the closing run only once, from the shown card: a second tap finds kClosed and posts no
    // second notification.
    if (stage_ != Stage::kCardShown || !backView_) return;
    stage_ = Stage::kClosed;
    // The background goes on the next turn: this may run inside its own tap recogniser.
    auto back = std::move(backView_);
    back->removeFromSuperview();
    base::RunLoop::main().post([back] {});
    // Posted last, so observers find the scene already off the screen and the stage closed.
    base::NotificationCenter::defaultCenter().post(notify::kMsgHasCheckedLevelUp);
}
