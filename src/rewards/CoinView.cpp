/*
 * Drives the whole coin animation from one repeating timer. A tick may release a coin, then
 * forgets the coins that landed on the tick before, then moves those still falling. images_ holds
 * only coins in motion, while the view's subviews keep the landed ones visible. The timer ends
 * itself once all coins are released and images_ is empty.
 */
#include "src/rewards/CoinView.h"

#include <string>

#include "base/Random.h"
#include "base/Timer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/Screen.h"

namespace {

struct CoinDropTable {
    double steps[8];
    double heights[8];
};

// Entry k of heights is the y that coin k must pass to land; steps are x offsets from the left
// edge of a centred band 150 points wide.
const CoinDropTable& coinDropTable() {
    static const CoinDropTable tablet{{20, 8, 120, 70, 90, 136, 40, 65},
                                      {655, 635, 640, 646, 665, 657, 637, 653}};
    static const CoinDropTable phone{{23, 17, 105, 48, 58, 81, 33, 45},
                                     {406, 392, 390, 396, 386, 402, 397, 400}};
    static const CoinDropTable phone35{{23, 17, 105, 48, 58, 81, 33, 45},
                                       {316, 302, 300, 306, 296, 312, 307, 310}};
    if (DeviceTools::isPad()) return tablet;
    return DeviceTools::is3p5InchPhone() ? phone35 : phone;
}

}  // namespace

// ---- CoinImageView ----

gfx::ImagePtr CoinImageView::coinPicture(int n) {
    std::string name = "register_coin_" + std::to_string(n);
    if (!DeviceTools::isPad()) name += "_iPhone";
    return PLEUICreator::createImage(name);
}

std::shared_ptr<CoinImageView> CoinImageView::create(const gfx::Rect& frame) {
    return ui::View::make<CoinImageView>(frame);
}

void CoinImageView::setUp() {
    ui::ImageView::setUp();
    // Loaded, not shown: the coin shows no picture until its first step.
    coinImage_ = coinPicture(1);
}

void CoinImageView::tick() {
    gfx::Rect f = frame();
    f.origin.y += DeviceTools::isPad() ? 20 : 12;
    setFrame(f);
    // The remainder is 0 to 6, so adding 1 gives a picture number from 1 to 7.
    setImage(coinPicture(static_cast<int>(base::Random::shared().next32() % 7) + 1));
}

// ---- CoinView ----

std::shared_ptr<CoinView> CoinView::initWithFrame_withNum(const gfx::Rect& frame, int) {
    return ui::View::make<CoinView>(frame);
}

CoinView::~CoinView() {
    if (coinTimer_) coinTimer_->invalidate();
}

void CoinView::setUp() {
    ui::View::setUp();
    setMultipleTouchEnabled(true);
    setUserInteractionEnabled(true);
    coinPoint_ = {frame().width() / 2 - 20, 200};
    // The view owns the timer and the timer owns this callback, so a strong pointer here would
    // keep the view alive for as long as the timer is.
    std::weak_ptr<CoinView> weak = sharedAs<CoinView>();
    coinTimer_ = base::Timer::scheduledTimer(kTickSeconds, true, [weak](base::Timer& timer) {
        if (auto self = weak.lock()) {
            self->timerFired(timer);
        } else {
            timer.invalidate();
        }
    });
}

bool CoinView::isRunning() const {
    return coinTimer_ && coinTimer_->isValid();
}

// The coin is held both as a subview and in images_, so erasing it from images_ later stops its
// fall but leaves it on screen.
void CoinView::creatimage_height(gfx::Point start, double height) {
    const bool pad = DeviceTools::isPad();
    auto coin = CoinImageView::create({start.x, start.y, pad ? 44.0 : 29.0, pad ? 49.0 : 32.0});
    coin->setUnderHeight(height);
    addSubview(coin);
    images_.push_back(coin);
}

void CoinView::timerFired(base::Timer& timer) {
    const CoinDropTable& table = coinDropTable();
    // The counter starts at 0: two ticks raise it to 2, the third releases a coin and sets it back
    // to 0. Coins therefore appear on ticks 3, 6, 9 and so on up to 24.
    if (curCoinNum_ < coinTotleNum_ && iticktime_ > 1) {
        const int k = curCoinNum_;
        creatimage_height(coinPoint_, table.heights[k]);
        const double width = ui::Screen::mainScreen().bounds().width();
        // This point serves the next coin: coin 0 starts at the point from setUp, coin 1 at
        // steps[0].
        coinPoint_ = {(width - 150) / 2 + table.steps[k], 200};
        ++curCoinNum_;
        iticktime_ = 0;
    } else {
        ++iticktime_;
    }
    // Coins that landed on the last tick leave here, before the loop below, because erasing from
    // images_ while walking it would invalidate the iteration.
    for (const auto& landed : deleteimages_) std::erase(images_, landed);
    deleteimages_.clear();
    for (const auto& coin : images_) {
        coin->tick();
        // On a phone with limit 406, a coin starting at y 200 is at 404 after 17 steps of 12 and
        // lands at 416 after 18.
        if (coin->frame().minY() > coin->underHeight()) deleteimages_.push_back(coin);
    }
    // The count test is needed because images_ is also empty before the first coin is released.
    if (curCoinNum_ >= coinTotleNum_ && images_.empty()) {
        timer.invalidate();
        if (auto d = coindelegate_.lock()) d->coinAnimationFinished();
    }
}

void CoinView::layoutSubviews() {
    // Keeps the overlay above its sibling views whenever it is laid out.
    if (auto parent = superview()) parent->bringSubviewToFront(sharedAs<ui::View>());
}
