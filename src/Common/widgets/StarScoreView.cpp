/*
 * Builds the star row once, in setUp: the score is clamped and the view sized from the full star's
 * picture before any star is added. The scored stars must come first, because they set the
 * position from which the hollow ones continue.
 */
#include "src/Common/widgets/StarScoreView.h"

#include <cmath>

#include "gfx/Image.h"
#include "ui/ImageView.h"

std::shared_ptr<StarScoreView> StarScoreView::initWithScore(float score) {
    return make<StarScoreView>(score);
}

void StarScoreView::setUp() {
    ui::View::setUp();
    if (!(score_ > 0)) score_ = 0;  // also a score that is not a number
    if (score_ > 5) score_ = 5;
    if (auto full = gfx::Image::imageNamed("fullStar.png")) unitSize_ = full->size();
    setFrame({0, 0, 5 * unitSize_.width + 4 * kSpan, unitSize_.height});
    createScoredStars();
    createUnscoredStars();
}

void StarScoreView::addStar(const char* name, int position) {
    auto star = ui::ImageView::create(gfx::Image::imageNamed(name));
    star->setAccessibilityIdentifier(name);
    star->setCenter(
        {position * (kSpan + unitSize_.width) + star->frame().width() / 2, bounds().height() / 2});
    addSubview(star);
}

void StarScoreView::createScoredStars() {
    const int whole = static_cast<int>(std::floor(score_));
    for (int k = 0; k < whole; ++k) addStar("fullStar.png", k);
    nextPosition_ = whole;
    // For 3.5, full stars take positions 0 to 2, the half star takes 3, and nextPosition_ becomes
    // 4, leaving one hollow star.
    if (score_ > static_cast<float>(whole)) addStar("halfStar.png", nextPosition_++);
}

void StarScoreView::createUnscoredStars() {
    for (int k = nextPosition_; k < 5; ++k) addStar("hollowStar.png", k);
}
