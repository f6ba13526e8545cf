/*
 * Shows a coin icon, with a closed chest over it unless showWholeInfo is set, and plays the award
 * animation. addScore() books the coins and starts the sound before any animation, so the tally
 * does not depend on the animation finishing. The animation is a chain of completion blocks: coins
 * fly to the icon, the label grows, the label rises and fades, then the delegate is told and the
 * icon and chest are dropped. Each step looks its views up again through weak pointers, and later
 * awards run without the icon and chest.
 */
#include "src/templates/student/ScoreBoard.h"

#include <vector>

#include "gfx/AffineTransform.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PageType.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/exam/run/CourseRun.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/media/PLEAudioManager.h"
#include "src/pages/StudentPageManager.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

std::shared_ptr<ScoreBoard> ScoreBoard::initWithFrame(const gfx::Rect& frame) {
    return initWithFrame_showWholeInfo(frame, false);
}

std::shared_ptr<ScoreBoard> ScoreBoard::initWithFrame_showWholeInfo(const gfx::Rect& frame,
                                                                    bool showWholeInfo) {
    return ui::View::make<ScoreBoard>(frame, showWholeInfo);
}

ScoreBoard::ScoreBoard(const gfx::Rect& frame, bool showWholeInfo)
    : ui::View(frame), showWholeInfo_(showWholeInfo) {}

std::string ScoreBoard::coinImageName() {
    return DeviceTools::isPad() ? "coin-new.png" : "coin-new-iphone.png";
}

std::string ScoreBoard::chestImageName(bool open) {
    const std::string base = open ? "chest-open" : "chest-closed";
    return base + (DeviceTools::isPad() ? ".png" : "-iphone.png");
}

// The coin is a square as high as the board, set against its right edge: on a board 120 by 40 its
// centre is (100, 20). The chest is optional, both by showWholeInfo_ and because its picture may
// not load, so other methods test treasureChest_ before using it.
void ScoreBoard::setUp() {
    ui::View::setUp();
    canPlayAudio_ = true;
    const double h = bounds().height();
    coinImageView_ = ui::ImageView::create(gfx::Rect{0, 0, h, h});
    coinImageView_->setImage(gfx::Image::imageNamed(coinImageName()));
    coinImageView_->setCenter({bounds().width() - h / 2, h / 2});
    addSubview(coinImageView_);
    if (showWholeInfo_) return;
    treasureChest_ = PLEUICreator::createImageViewFromImagename_use2X(chestImageName(false),
                                                                      DeviceTools::isPad());
    if (!treasureChest_) return;
    addSubview(treasureChest_);
    treasureChest_->setCenter({coinImageView_->center().x, coinImageView_->center().y + 5});
}

// Counting comes first and does not depend on canPlayAudio_, which silences only the sound.
void ScoreBoard::addScore(std::int64_t coins) {
    ScoreCoinManager::sharedInstance().addCoin(coins);
    if (canPlayAudio_)
        PLEAudioManager::sharedInstance()->playSound_mutedBySystem(kAddScoreSound, false);
    playAddScoreAnimation(coins);
}

// Returns a centre in the parent's coordinates, or in the board's own size when it has no parent.
// Awards of 20, 30 and 40 have their own patterns, and any other count puts each coin in the
// middle. For 20, with a parent 1000 wide, coins 200 wide and g = 20, even indexes get x = 500 -
// 120 = 380 and odd ones 620, which leaves 40 between the two spots.
gfx::Point ScoreBoard::getCoinAppearPositionWithCoinCount_coinIndex_coinFrame(
    std::int64_t count, std::int64_t index, const gfx::Rect& coinFrame) {
    auto parent = superview();
    const gfx::Size p = parent ? parent->frame().size : bounds().size;
    const double pw = p.width / 2;
    const double ph = p.height / 2;
    const double w = coinFrame.size.width / 2;
    const double h = coinFrame.size.height / 2;
    const double g = 20 * DeviceTools::getUIScale();
    switch (count) {
        case 20:
            return {index % 2 == 0 ? pw - (w + g) : pw + (w + g), ph};
        case 30:
            // Two spots below the middle for indexes 0 and 1; every later index gets the one above
            // it.
            if (index == 0) return {pw - g - w, ph + g + h};
            if (index == 1) return {pw + g + w, ph + g + h};
            return {pw, ph - g - h};
        case 40:
            // The index's parity picks left or right, while indexes 0 and 1 take the lower row and
            // the rest the upper one.
            return {index % 2 == 0 ? pw - (w + g) : pw + (w + g),
                    index < 2 ? ph + (h + g) : ph - (h + g)};
        default:
            return {pw, ph};
    }
}

void ScoreBoard::playAddScoreAnimation(std::int64_t coins) {
    const bool pad = DeviceTools::isPad();
    const double s = DeviceTools::getUIScale();
    auto self = sharedAs<ScoreBoard>();

    auto label = ui::Label::create();
    label->setText("+ " + std::to_string(coins));
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(addScoreColor_);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(
        gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), pad ? 26 : 15));
    label->sizeToFit();
    // The field keeps the label alive while the coins fly, since the blocks below hold it only
    // weakly. A new award replaces it.
    addScoreLabel_ = label;
    if (treasureChest_) {
        if (pad)
            PositionTools::placeView_belowTheView_span(label, treasureChest_, 10);
        else
            PositionTools::placeView_toTheLeftOfTheView_span(label, treasureChest_, 10);
    } else {
        // No chest to stand beside, as with showWholeInfo_ or after an earlier award: the label
        // starts centred just under the board's bottom edge.
        addSubview(label);
        label->setCenter({bounds().width() / 2, bounds().height() + label->bounds().height() / 2});
    }

    if (coinImageView_) PelinorAnimator::jump_withOffset_jumpTimes(coinImageView_, 4, 2);

    std::vector<std::shared_ptr<ui::View>> flying;
    auto parent = superview();
    // The coins are children of the parent, not of the board, so that they can cross the page. A
    // board without a parent flies none, but the rest of the animation still runs.
    if (parent) {
        const double side =
            (StudentPageManager::runShowing(*this).currentPageType() == PageType::ListeningTest
                 ? 60
                 : 200) *
            s;
        for (std::int64_t i = 0; i < coins; ++i) {
            auto coin = ui::ImageView::create(gfx::Rect{0, 0, side, side});
            coin->setImage(gfx::Image::imageNamed(coinImageName()));
            parent->addSubview(coin);
            coin->setCenter(
                getCoinAppearPositionWithCoinCount_coinIndex_coinFrame(coins, i, coin->frame()));
            flying.push_back(coin);
        }
    }
    if (treasureChest_) treasureChest_->setImage(gfx::Image::imageNamed(chestImageName(true)));

    // The coins live in the parent, so the icon's centre is moved by the board's origin: a board
    // at (900, 10) with its icon at (100, 20) gives (1000, 30). Once the icon is gone, the board's
    // own bounds and centre are the target.
    const gfx::Rect iconBounds = coinImageView_ ? coinImageView_->bounds() : bounds();
    const gfx::Point iconCenter = coinImageView_
                                      ? gfx::Point{frame().origin.x + coinImageView_->center().x,
                                                   frame().origin.y + coinImageView_->center().y}
                                      : center();
    // The steps hold the board, its label and the coins weakly: a board released mid-award
    // (its page gone) takes its views with it.
    std::weak_ptr<ScoreBoard> weak = sharedAs<ScoreBoard>();
    std::weak_ptr<ui::Label> weakLabel = label;
    std::vector<std::weak_ptr<ui::View>> coinViews(flying.begin(), flying.end());
    // The animations block captures locals by reference, so it must run before animate() returns.
    // The completion block runs later and captures only weak copies.
    ui::View::animate(
        kFlySeconds,
        [&] {
            for (const auto& coin : flying) {
                coin->setBounds(iconBounds);
                coin->setCenter(iconCenter);
            }
        },
        [weak, weakLabel, coinViews](bool) {
            // The coins are removed before the check on the board, because they belong to the
            // parent and would stay on the page if the board had gone.
            for (const auto& c : coinViews) {
                if (auto coin = c.lock()) coin->removeFromSuperview();
            }
            auto self = weak.lock();
            auto label = weakLabel.lock();
            if (!self || !label) return;
            if (self->treasureChest_)
                self->treasureChest_->setImage(gfx::Image::imageNamed(chestImageName(false)));
            // The label may have no superview yet when it was placed beside the chest.
            if (!label->superview()) self->addSubview(label);
            label->setTransform(gfx::AffineTransform::makeScale(0.25, 0.25));
            ui::View::animate(
                kLabelGrowSeconds, [&] { label->setTransform(gfx::AffineTransform::identity()); },
                [weak, weakLabel](bool) {
                    auto label = weakLabel.lock();
                    if (!label) return;
                    ui::View::animate(
                        kLabelRiseSeconds,
                        [&] {
                            // Rises until its centre is a quarter of its height above the board's
                            // top edge: a label 20 high ends at y -5.
                            label->setCenter({label->center().x, -label->bounds().height() / 4});
                            label->setAlpha(0);
                        },
                        [weak, weakLabel](bool) {
                            if (auto label = weakLabel.lock()) label->removeFromSuperview();
                            auto self = weak.lock();
                            if (!self) return;
                            // A later award may have stored its own label by now; only this
                            // award's label is cleared.
                            if (self->addScoreLabel_ == weakLabel.lock())
                                self->addScoreLabel_.reset();
                            // The delegate hears first, while icon and chest are still there. The
                            // local self keeps the board alive if the delegate lets go of it
                            // during the call.
                            if (auto d = self->delegate()) d->didFinishAddScoreAnimation();
                            if (self->coinImageView_) {
                                self->coinImageView_->removeFromSuperview();
                                self->coinImageView_.reset();
                            }
                            if (auto chest = self->treasureChest_) {
                                std::weak_ptr<ui::View> weakChest = chest;
                                ui::View::animate(
                                    kChestFadeSeconds, [&] { chest->setAlpha(0); },
                                    [weakChest](bool) {
                                        if (auto c = weakChest.lock()) c->removeFromSuperview();
                                    });
                                // The field is cleared at once while the view is still fading, so
                                // an award made during the fade already takes the path without a
                                // chest.
                                self->treasureChest_.reset();
                            }
                        });
                });
        });
}
