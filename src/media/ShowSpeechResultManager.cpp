/*
 * Turns the score and ratio of a spoken attempt into short-lived views placed over a caller's
 * view. The score alone drives the points label, while score and ratio together pick a verdict,
 * and the verdict picks both the picture and the list of praise words. The delayed path packs its
 * arguments into a dictionary, waits on the main run loop and then joins the direct path with
 * article rules. Completion callbacks hold the views weakly, so a view that has already gone is
 * simply skipped.
 */
#include "src/media/ShowSpeechResultManager.h"

#include <cstdlib>

#include "base/Random.h"
#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "gfx/KeyframeAnimation.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/media/PLEAudioManager.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

const gfx::Color kPointsColor = gfx::Color::fromRGB255(255, 111, 18);

gfx::Font pointsFont(double size) {
    return gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), size);
}

std::shared_ptr<ui::ImageView> deviceImage(const std::string& name) {
    return PLEUICreator::createImageViewFromImagename_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad(name), DeviceTools::isPad());
}

// A number given as a number or as its text, at double precision.
double readDouble(const base::Value& value) {
    // At double precision the text "0.9" equals the literal 0.9 in verdictFor and earns Perfect;
    // through a float it would fall just below and earn Great. Text that does not start with a
    // number reads as 0.
    if (value.isString()) return std::strtod(value.stringValue().c_str(), nullptr);
    return value.doubleValue();
}

}  // namespace

ShowSpeechResultManager& ShowSpeechResultManager::sharedInstance() {
    static ShowSpeechResultManager manager;
    return manager;
}

std::int64_t ShowSpeechResultManager::coinsForScore(std::int64_t score) {
    // Plain halving would give 0 coins for a score of 1, hence the special case; a score of 7
    // gives 3.
    return score == 1 ? 1 : score / 2;
}

ShowSpeechResultManager::Verdict ShowSpeechResultManager::verdictFor(double e, std::int64_t s,
                                                                     bool isArticle) {
    // Tested first, so a zero score wins over any ratio.
    if (s == 0) return Verdict::Zero;
    if (isArticle) {
        // Article rules start Great later and Perfect earlier: 0.72 earns nothing here but Great
        // below, and 0.95 earns Perfect here but Great below. A ratio above 1 or NaN fails every
        // test in both branches and ends as None.
        if (e >= 0.75 && e < 0.9) return Verdict::Great;
        if (e >= 0.9 && e <= 1) return Verdict::Perfect;
        return Verdict::None;
    }
    if (e == 1) return Verdict::Perfect;
    if (e >= 0.7 && e < 1) return Verdict::Great;
    return Verdict::None;
}

std::string ShowSpeechResultManager::pictureNameFor(Verdict verdict) {
    switch (verdict) {
        case Verdict::Perfect:
            return "speech_result_perfect";
        case Verdict::Great:
            return "speech_result_great";
        case Verdict::Zero:
            return "speech_result_zero_big_yellow";
        case Verdict::None:
            break;
    }
    return {};
}

const std::vector<std::string>& ShowSpeechResultManager::praiseWordsFor(Verdict verdict) {
    // Static lists, because the function returns references to them.
    static const std::vector<std::string> perfect = {
        "Awesome.mp3",  "Excellent.mp3", "Fantastic.mp3",       "Perfect.mp3",
        "Splendid.mp3", "Wonderful.mp3", "You are the bomb.mp3"};
    static const std::vector<std::string> great = {"Beautiful.mp3", "Decent.mp3", "Good job.mp3",
                                                   "Good.mp3",      "Great.mp3",  "Pretty good.mp3",
                                                   "Well done.mp3"};
    static const std::vector<std::string> none;
    if (verdict == Verdict::Perfect) return perfect;
    if (verdict == Verdict::Great) return great;
    return none;
}

std::shared_ptr<ui::View> ShowSpeechResultManager::showScore_withEqual_inView(
    std::int64_t score, double equal, const std::shared_ptr<ui::View>& view) {
    (void)equal;
    // The label and coins are for earned points only, so a zero score is left to the verdict
    // picture.
    if (score < 1 || !view) return nullptr;
    const bool pad = DeviceTools::isPad();
    auto container = ui::View::create(pad ? gfx::Rect(0, 0, 150, 124) : gfx::Rect(0, 0, 70, 70));
    container->setBackgroundColor(gfx::Color::clear());

    auto points = PLEUICreator::createLabel_color_font("+" + std::to_string(score) + "分",
                                                       kPointsColor, pointsFont(pad ? 56 : 31));
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(points, container, 0);
    auto coin = deviceImage("speech_result_coin_big");
    PositionTools::placeView_atTheLeftBottomOfTheView_offset(coin, container,
                                                             gfx::Size(pad ? 17 : 9, 0));
    auto coins = PLEUICreator::createLabel_color_font(std::to_string(coinsForScore(score)),
                                                      kPointsColor, pointsFont(pad ? 42 : 26));
    PositionTools::placeView_toTheRightOfTheView_span(coins, coin, pad ? 11 : 5);
    PositionTools::placeView_atTheBottomMiddleOfTheView_offset(container, view, 40);

    ui::View::animate(
        2.5,
        [container] {
            // Moves up 50 from wherever the placement above put it, so the container has to be
            // placed before the animation starts.
            const gfx::Point c = container->center();
            container->setCenter(gfx::Point(c.x, c.y - 50));
            container->setAlpha(0);
        },
        [weak = std::weak_ptr<ui::View>(container)](bool) {
            if (auto c = weak.lock()) c->removeFromSuperview();
        });
    return container;
}

std::shared_ptr<ui::View> ShowSpeechResultManager::showSpeechResultWithEqual_score_inView(
    double equal, std::int64_t score, const std::shared_ptr<ui::View>& view) {
    return showSpeechResultWithEqual_score_inView_isArticle(equal, score, view, false);
}

std::shared_ptr<ui::View> ShowSpeechResultManager::showSpeechResultWithEqual_score_inView_isArticle(
    double equal, std::int64_t score, const std::shared_ptr<ui::View>& view, bool isArticle) {
    if (!view) return nullptr;
    const Verdict verdict = verdictFor(equal, score, isArticle);
    // Leaving here keeps None away from the picture lookup, which has only an empty name for it,
    // and from the word draw below.
    if (verdict == Verdict::None) return nullptr;
    auto picture = deviceImage(pictureNameFor(verdict));

    if (verdict == Verdict::Zero) {
        // The offset from the right bottom corner depends on the device class; this first value
        // serves phones that match neither size below.
        gfx::Size offset(64, 61);
        if (DeviceTools::isPad())
            offset = gfx::Size(265, 115);
        else if (DeviceTools::is5p5InchPhone())
            offset = gfx::Size(98, 78.8);
        else if (DeviceTools::is4p7InchPhone())
            offset = gfx::Size(75.072, 71.553);
        PositionTools::placeView_atTheRightBottomOfTheView_offset(picture, view, offset);
        gfx::KeyframeAnimation fade("opacity");
        fade.setValues({gfx::AnimationValue(1.0), gfx::AnimationValue(0.0)});
        // The picture stays fully visible for 1 second and then fades for 2, so it is removed
        // about 3 seconds after it appears.
        fade.setBeginTime(gfx::mediaTime() + 1.0);
        fade.setDuration(2.0);
        // Together with the next setting this holds the final opacity of 0 after the fade, so the
        // picture does not flash back before the completion removes it.
        fade.setFillMode(gfx::FillMode::Forwards);
        fade.setRemovedOnCompletion(false);
        std::weak_ptr<ui::View> weak = picture;
        fade.setCompletion([weak](bool) {
            if (auto p = weak.lock()) p->removeFromSuperview();
        });
        picture->layer()->addAnimation(fade, "fadeOut");
        return picture;
    }

    PositionTools::placeView_atTheCenterOfTheView(picture, view);
    std::weak_ptr<ui::View> weak = picture;
    // Runs in three steps: the pulse, a 1 second fade, then removal. The picture may be gone by
    // the time the pulse ends, so it is looked up again before the fade.
    PelinorAnimator::pulse_completion(picture, [weak] {
        auto p = weak.lock();
        if (!p) return;
        ui::View::animate(
            1.0, [p] { p->setAlpha(0); },
            [weak](bool) {
                if (auto q = weak.lock()) q->removeFromSuperview();
            });
    });
    const auto& words = praiseWordsFor(verdict);
    // The remainder needs a list that is not empty, which holds because Zero and None have
    // returned by now. With 7 words a draw of 16 gives index 2, "Fantastic.mp3" for Perfect.
    const auto& word = words[base::Random::shared().next32() % words.size()];
    // Starts right after the pulse is requested, without waiting for its completion.
    PLEAudioManager::sharedInstance()->playSound_mutedBySystem(word, false);
    return picture;
}

void ShowSpeechResultManager::showSpeechResult_AfterShowScore_inView(
    double equal, std::int64_t score, const std::shared_ptr<ui::View>& view) {
    // Shows nothing for a score of 0, yet the task below is still posted and brings the zero
    // picture.
    showScore_withEqual_inView(score, equal, view);
    // The ratio travels as a number, not as text, so no precision is lost on the way.
    base::Value params = base::Value::dictionary(
        {{"equal", base::Value(equal)},
         {"score", base::Value(std::to_string(score))},
         {"view",
          view ? base::Value(std::static_pointer_cast<base::Object>(view)) : base::Value()}});
    // The points animation lasts 2.5 seconds, so the verdict arrives during its last 0.2 seconds.
    // The dictionary is captured by copy because this function has returned by then.
    base::RunLoop::main().postDelayed(kResultDelay, [params] {
        ShowSpeechResultManager::sharedInstance().showSpeechResultWithParams(params);
    });
}

std::shared_ptr<ui::View> ShowSpeechResultManager::showSpeechResultWithParams(
    const base::Value& params) {
    const base::Value equal = params.get("equal");
    auto view = params.get("view").objectAs<ui::View>();
    // A null view given to the delayed path is packed as an empty value and ends here without
    // showing anything.
    if (equal.isNilOrNull() || !view) return nullptr;
    return showSpeechResultWithEqual_score_inView_isArticle(
        readDouble(equal), params.get("score").longLongValue(), view, true);
}
