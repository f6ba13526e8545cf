/*
 * Carries one gift from the request to the caller's completion. getGoldenCountOnView_withCallBack
 * keeps the screen and the completion, the reply handler updates the coin total and passes the
 * amount to the scene, and sendGoldenCoinsDidFinished takes the scene down. The completion is
 * reached in three ways: a failed request, a screen that has gone, or the end of the scene. The
 * caller must hold the manager by shared_ptr until then, because the fade-in and the delayed
 * finish refer to it weakly and do nothing once it is released.
 */
#include "src/rewards/SendGoldenCoinsManager.h"

#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/BundleSounds.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/account/CurrentStudent.h"
#include "src/account/UserEntryViewController.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/VisualEffectView.h"

namespace {

// Sizes by device: tablet, 5.5-inch, 4.7-inch, other phones.
int goldenCoinsColumn() {
    // The result indexes the per-device tables in showAnimationOnView (coinAt, amountAt,
    // boxBottom, lightAt, portrait), so a new device class needs a new entry in each of them, in
    // the same order.
    if (DeviceTools::isPad()) return 0;
    if (DeviceTools::is5p5InchPhone()) return 1;
    if (DeviceTools::is4p7InchPhone()) return 2;
    return 3;
}

}  // namespace

SendGoldenCoinsManager::~SendGoldenCoinsManager() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void SendGoldenCoinsManager::getGoldenCountOnView_withCallBack(
    const std::shared_ptr<ui::ViewController>& controller, std::function<void()> didFinish) {
    // Held weakly, so a running request does not keep a closed screen alive; the reply handler
    // then gets null from lock().
    displayViewController_ = controller;
    didFinishAllAnimaiton_ = std::move(didFinish);
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    // shared_from_this() throws if no shared_ptr owns the manager, so it cannot live on the stack.
    serverCommunicator_->prepare_loadingInView(
        std::weak_ptr<ServerCommunicatorDelegate>(shared_from_this()),
        controller ? controller->view() : nullptr);
    serverCommunicator_->setTag(0);
    serverCommunicator_->postFirstLogin();
}

void SendGoldenCoinsManager::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // A reply without "gold" leaves the local total as it is; the scene plays either way.
    if (reply.has("gold")) CurrentStudent::updateLocalCoin(reply.get("gold").integerValue());
    const std::int64_t gift = reply.get("gift").integerValue();
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->recordStudentRecieveFunds(gift);
    playCoinsAnimationOnView_withCount(displayViewController_.lock(), std::to_string(gift));
}

void SendGoldenCoinsManager::handleRequestFail(net::HttpRequest&) {
    if (didFinishAllAnimaiton_) didFinishAllAnimaiton_();
}

void SendGoldenCoinsManager::playCoinsAnimationOnView_withCount(
    const std::shared_ptr<ui::ViewController>& controller, const std::string& count) {
    // Must be set before the scene is built, as the amount label takes its text from it there.
    coinCountString_ = count;
    showAnimationOnView(controller);
}

void SendGoldenCoinsManager::showAnimationOnView(
    const std::shared_ptr<ui::ViewController>& controller) {
    // The completion still runs when the screen has gone, so a caller waiting for it can go on.
    if (!controller) {
        if (didFinishAllAnimaiton_) didFinishAllAnimaiton_();
        return;
    }
    if (auto nav = controller->navigationController(); nav && !nav->isNavigationBarHidden()) {
        nav->setNavigationBarHidden(true);
        // Set only when this scene hid the bar; a screen that had no visible bar does not get one
        // at the end.
        hidNavigationBar_ = true;
    }
    const int col = goldenCoinsColumn();
    const bool pad = col == 0;
    const gfx::Rect frame = controller->view()->frame();
    displayView_ = ui::View::create(frame);
    controller->view()->addSubview(displayView_);
    const gfx::Rect bounds = displayView_->bounds();

    // Under the veil, a copy of the student home screen's mask picture.
    if (const auto home = std::dynamic_pointer_cast<EntryBackgroundFollower>(
            StudentGlobal::sharedInstance().homeViewController())) {
        if (const auto mask = home->maskImageView()) {
            loginImageView_ = ui::ImageView::create(mask->bounds());
            loginImageView_->setImage(mask->image());
            loginImageView_->setContentMode(mask->contentMode());
            loginImageView_->setClipsToBounds(true);
            // The order of the addSubview calls is the stacking order: picture copy, veil, title,
            // coin row, box, light. The copy keeps its full alpha and is there at once, while the
            // others start at 0 and fade in.
            displayView_->addSubview(loginImageView_);
        }
    }

    maskView_ = ui::VisualEffectView::create(
        ui::BlurEffect::effectWithStyle(ui::BlurEffectStyle::Dark), bounds);
    maskView_->setAlpha(0);
    displayView_->addSubview(maskView_);

    titleLabel_ = ui::Label::create({0, 0, bounds.width(), pad ? 110.0 : 56.0});
    titleLabel_->setText("梦想启动基金");
    titleLabel_->setTextColor(gfx::Color::white());
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setFont(gfx::Font::fontWithName("FZXiYuan-M01S", pad ? 90 : 45.262));
    titleLabel_->setCenter({bounds.width() / 2, pad ? 168 : 81.984});
    titleLabel_->setAlpha(0);
    displayView_->addSubview(titleLabel_);

    coinView_ = ui::View::create({0, pad ? 330.0 : 154.574, bounds.width(), 70});
    coinView_->setBackgroundColor(gfx::Color::clear());
    coinView_->setAlpha(0);
    const gfx::Point coinAt[] = {{290, 5}, {137.164, 0}, {124.338, 0}, {106, 0}};
    const gfx::Point amountAt[] = {{350, 0}, {178.572, 0}, {161.874, 0}, {138, 0}};
    auto coin = ui::ImageView::create(
        PLEUICreator::createImage(pad ? "coin_coin.png" : "coin_coin_iPhone.png"));
    // The table gives only the corner; the size stays that of the loaded picture.
    coin->setFrame({coinAt[col], coin->frame().size});
    coinView_->addSubview(coin);
    auto amount = ui::Label::create({amountAt[col].x, amountAt[col].y, 200, 70});
    amount->setText(coinCountString_);
    amount->setTextColor(gfx::Color::white());
    amount->setFont(gfx::Font::fontWithName("MyriadSetPro-Thin", pad ? 72 : 30.744));
    coinView_->addSubview(amount);
    displayView_->addSubview(coinView_);

    coinBox_ = ui::ImageView::create(
        PLEUICreator::createImage(pad ? "yellow_coin_box.png" : "yellow_coin_box_iPhone.png"));
    const double boxBottom[] = {70, 95, 61.106, 52.094};
    const gfx::Size box = coinBox_->frame().size;
    // Half the height is taken off because this sets the centre: the lower edge ends boxBottom
    // above the bottom, whatever the picture's height. On a 4.7-inch portrait screen that edge is
    // at 667 - 61.106 = 605.894.
    coinBox_->setCenter({bounds.width() / 2, bounds.height() - boxBottom[col] - box.height / 2});
    coinBox_->setAlpha(0);
    displayView_->addSubview(coinBox_);
    lightImageView_ = ui::ImageView::create(
        PLEUICreator::createImage(pad ? "coin_box_light" : "coin_box_light_iPhone"));
    // The light's place is given for the portrait screen of each device (tablet, 5.5-inch,
    // 4.7-inch, 4-inch); it keeps that place relative to the box, which stands centred on the
    // bottom, so that on any other screen (landscape, 3.5-inch) it still rises out of the box.
    const gfx::Point lightAt[] = {{186, 522}, {105, 384.566}, {85.148, 348.606}, {72.59, 297.192}};
    const gfx::Size portrait[] = {{768, 1024}, {414, 736}, {375, 667}, {320, 568}};
    // The width difference is halved and the height difference taken whole. A 375 x 667 view gives
    // the table's own point; turned to 667 x 375, x becomes 85.148 + 146 = 231.148 and y becomes
    // 348.606 - 292 = 56.606. A 320 x 480 phone uses the last column, and y becomes 297.192 - 88 =
    // 209.192.
    lightImageView_->setFrame({{lightAt[col].x + (bounds.width() - portrait[col].width) / 2,
                                lightAt[col].y + (bounds.height() - portrait[col].height)},
                               lightImageView_->frame().size});
    lightImageView_->setAlpha(0);
    displayView_->addSubview(lightImageView_);

    if (auto* sounds = BundleSounds::current()) sounds->playBundleSound("goldsFall.mp3", true);
    std::weak_ptr<SendGoldenCoinsManager> weak = weak_from_this();
    ui::View::animate(
        0.8,
        [this] {
            for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
                     lightImageView_, maskView_, coinBox_, titleLabel_, coinView_})
                v->setAlpha(1);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            // Started after the fade-in, so the blink does not compete with it for the light.
            PelinorAnimator::blink_duration(self->lightImageView_, 1.0);
            // Counted from the end of the 0.8 second fade, so the scene stands for about 4.8
            // seconds in all.
            base::RunLoop::main().postDelayed(4.0, [weak] {
                if (auto s = weak.lock()) s->sendGoldenCoinsDidFinished();
            });
        });
}

void SendGoldenCoinsManager::sendGoldenCoinsDidFinished() {
    // The scene goes and the bar returns before the completion runs, so the completion finds the
    // screen restored and may move on to another one.
    if (displayView_) displayView_->removeFromSuperview();
    displayView_.reset();
    if (hidNavigationBar_) {
        if (auto controller = displayViewController_.lock())
            if (auto nav = controller->navigationController()) nav->setNavigationBarHidden(false);
        hidNavigationBar_ = false;
    }
    if (didFinishAllAnimaiton_) didFinishAllAnimaiton_();
}
