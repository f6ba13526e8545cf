/*
 * Attaches blocks to taps and swipes. A recogniser made by one of the when... functions carries
 * just a key; when it fires, runBlockForKey_sender looks up the block stored on the view under
 * that key, so a block can be swapped without touching recognisers. The blocks sit in a disabled
 * recogniser that setBlock_forKey adds to the view on first use. Single taps are tied to double
 * taps by failure requirements, made when a recogniser is added, so whichever is added later has
 * to look for the earlier ones.
 */
#include "src/Common/widgets/UIView_WithGesture.h"

#include <array>

#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace UIView_WithGesture {

namespace {

// Must equal the number of GestureKey values, since a key's numeric value indexes the array: Tap
// is slot 0 and SwipeDown slot 6.
constexpr std::size_t kKinds = 7;

// The blocks of one view. It rides along as a disabled recogniser of the view, so the blocks
// live exactly as long as the view and never see a touch.
class GestureBlocks final : public ui::GestureRecognizer {
  public:
    GestureBlocks() { setEnabled(false); }
    std::string className() const override { return "GestureBlocks"; }
    std::array<GestureBlock, kKinds> blocks;
};

// Picks the holder out of the view's recognisers by its dynamic type. Null means that the view has
// no holder, which is normal before the first setBlock_forKey.
std::shared_ptr<GestureBlocks> findBlocks(const ui::View& view) {
    for (const auto& r : view.gestureRecognizers()) {
        if (auto blocks = std::dynamic_pointer_cast<GestureBlocks>(r)) return blocks;
    }
    return nullptr;
}

// Needs a non-null view. The early return keeps the view at one holder; findBlocks stops at the
// first it meets, so blocks in a second one would never run.
std::shared_ptr<GestureBlocks> blocksOf(const std::shared_ptr<ui::View>& view) {
    if (auto blocks = findBlocks(*view)) return blocks;
    auto blocks = std::make_shared<GestureBlocks>();
    view->addGestureRecognizer(blocks);
    return blocks;
}

// The action of every recogniser made here: the block stored now under the key, looked up at
// the time of the gesture.
std::function<void(ui::GestureRecognizer&)> runner(GestureKey key) {
    // Captures the key alone and asks the sender for its view at firing time. Capturing the view
    // strongly would let the view and its own recogniser keep each other alive.
    return [key](ui::GestureRecognizer& sender) {
        if (auto view = sender.view()) runBlockForKey_sender(view, key, sender);
    };
}

// Both counts must match exactly, so a two-finger double tap fits none of the checks made here.
// `out` is written only on a match.
bool isTap(const std::shared_ptr<ui::GestureRecognizer>& r, int taps, int touches,
           ui::TapGestureRecognizer** out) {
    auto* tap = dynamic_cast<ui::TapGestureRecognizer*>(r.get());
    if (!tap || tap->numberOfTapsRequired() != taps || tap->numberOfTouchesRequired() != touches)
        return false;
    *out = tap;
    return true;
}

// The single tap waits for every double tap and two-finger tap already on the view.
void addRequiredToDoubleTapsRecognizer(const ui::View& view,
                                       const std::shared_ptr<ui::TapGestureRecognizer>& single) {
    for (const auto& r : view.gestureRecognizers()) {
        ui::TapGestureRecognizer* tap = nullptr;
        if (r != single && (isTap(r, 2, 1, &tap) || isTap(r, 1, 2, &tap)))
            single->requireGestureRecognizerToFail(r);
    }
}

// Every single tap already on the view waits for the double tap.
void addRequirementToSingleTapsRecognizer(
    const ui::View& view, const std::shared_ptr<ui::TapGestureRecognizer>& doubleTap) {
    for (const auto& r : view.gestureRecognizers()) {
        ui::TapGestureRecognizer* tap = nullptr;
        if (isTap(r, 1, 1, &tap)) tap->requireGestureRecognizerToFail(doubleTap);
    }
}

// Counts a one-finger double tap whoever added it, so a recogniser attached outside these
// functions also keeps whenTapped from adding its own.
bool hasDoubleTap(const ui::View& view) {
    for (const auto& r : view.gestureRecognizers()) {
        ui::TapGestureRecognizer* tap = nullptr;
        if (isTap(r, 2, 1, &tap)) return true;
    }
    return false;
}

std::shared_ptr<ui::SwipeGestureRecognizer> whenSwiped(const std::shared_ptr<ui::View>& view,
                                                       GestureBlock block,
                                                       ui::SwipeGestureRecognizerDirection dir,
                                                       GestureKey key) {
    // Checked before anything is added, so a refused call leaves the view as it was.
    if (!view || !block) return nullptr;
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(runner(key));
    swipe->setDirection(dir);
    view->addGestureRecognizer(swipe);
    // The recogniser holds no block itself; this stores it under the same key that runner(key)
    // looks up at each swipe.
    setBlock_forKey(view, std::move(block), key);
    return swipe;
}

}  // namespace

// Adds a bare recogniser: it stores no block, does not turn on user interaction and sets no
// failure requirements. The tap functions below do those steps themselves where they need them.
std::shared_ptr<ui::TapGestureRecognizer> addTapGestureRecognizerWithTaps_touches_selector(
    const std::shared_ptr<ui::View>& view, std::uint64_t taps, std::uint64_t touches,
    std::function<void(ui::GestureRecognizer&)> action) {
    if (!view) return nullptr;
    auto tap = std::make_shared<ui::TapGestureRecognizer>(std::move(action));
    tap->setNumberOfTapsRequired(static_cast<int>(taps));
    tap->setNumberOfTouchesRequired(static_cast<int>(touches));
    view->addGestureRecognizer(tap);
    return tap;
}

std::shared_ptr<ui::TapGestureRecognizer> whenTapped(const std::shared_ptr<ui::View>& view,
                                                     GestureBlock block) {
    if (!view || !block) return nullptr;
    // Without a double tap of the view's own, a quick second tap would fire the block twice; the
    // extra recogniser makes a double tap a gesture of its own (running the double-tap block once
    // one is set).
    if (!hasDoubleTap(*view)) {
        // Must be added before the single tap is linked below, or the single tap would not find
        // it. On a view without taps the first whenTapped adds two recognisers, a double and a
        // single; a second call finds the double and adds only a single.
        addTapGestureRecognizerWithTaps_touches_selector(view, 2, 1, runner(GestureKey::DoubleTap));
    }
    auto single =
        addTapGestureRecognizerWithTaps_touches_selector(view, 1, 1, runner(GestureKey::Tap));
    addRequiredToDoubleTapsRecognizer(*view, single);
    setBlock_forKey(view, std::move(block), GestureKey::Tap);
    return single;
}

std::shared_ptr<ui::TapGestureRecognizer> whenDoubleTapped(const std::shared_ptr<ui::View>& view,
                                                           GestureBlock block) {
    if (!view || !block) return nullptr;
    auto doubleTap =
        addTapGestureRecognizerWithTaps_touches_selector(view, 2, 1, runner(GestureKey::DoubleTap));
    // Covers the case where whenTapped came first: its single tap, already waiting for the double
    // tap present then, now waits for this one too. In the opposite order whenTapped makes the
    // link.
    addRequirementToSingleTapsRecognizer(*view, doubleTap);
    setBlock_forKey(view, std::move(block), GestureKey::DoubleTap);
    return doubleTap;
}

std::shared_ptr<ui::TapGestureRecognizer> whenTwoFingerTapped(const std::shared_ptr<ui::View>& view,
                                                              GestureBlock block) {
    if (!view || !block) return nullptr;
    auto tap = addTapGestureRecognizerWithTaps_touches_selector(view, 1, 2,
                                                                runner(GestureKey::TwoFingerTap));
    setBlock_forKey(view, std::move(block), GestureKey::TwoFingerTap);
    return tap;
}

// The four swipe functions differ only in direction and key; whenSwiped does the null checks, the
// adding and the storing.
std::shared_ptr<ui::SwipeGestureRecognizer> whenSwipeLeft(const std::shared_ptr<ui::View>& view,
                                                          GestureBlock block) {
    return whenSwiped(view, std::move(block), ui::SwipeDirection::Left, GestureKey::SwipeLeft);
}

std::shared_ptr<ui::SwipeGestureRecognizer> whenSwipeRight(const std::shared_ptr<ui::View>& view,
                                                           GestureBlock block) {
    return whenSwiped(view, std::move(block), ui::SwipeDirection::Right, GestureKey::SwipeRight);
}

std::shared_ptr<ui::SwipeGestureRecognizer> whenSwipeUp(const std::shared_ptr<ui::View>& view,
                                                        GestureBlock block) {
    return whenSwiped(view, std::move(block), ui::SwipeDirection::Up, GestureKey::SwipeUp);
}

std::shared_ptr<ui::SwipeGestureRecognizer> whenSwipeDown(const std::shared_ptr<ui::View>& view,
                                                          GestureBlock block) {
    return whenSwiped(view, std::move(block), ui::SwipeDirection::Down, GestureKey::SwipeDown);
}

void setBlock_forKey(const std::shared_ptr<ui::View>& view, GestureBlock block, GestureKey key) {
    if (!view) return;
    // Happens for an empty block too, so clearing a key also leaves interaction on.
    view->setUserInteractionEnabled(true);
    // An empty block overwrites the slot but removes no recogniser; its gesture is still
    // recognised and then runs nothing.
    blocksOf(view)->blocks[static_cast<std::size_t>(key)] = std::move(block);
}

bool runBlockForKey_sender(const std::shared_ptr<ui::View>& view, GestureKey key,
                           ui::GestureRecognizer& sender) {
    if (!view) return false;
    // Uses findBlocks and not blocksOf, so that running a key never adds a holder to the view.
    auto blocks = findBlocks(*view);
    if (!blocks) return false;
    // A copy: the block may replace itself (or remove the view's recognisers) while it runs.
    const GestureBlock block = blocks->blocks[static_cast<std::size_t>(key)];
    if (!block) return false;
    // Since a copy runs, values a mutable lambda captured by value change only in that copy and
    // start afresh at the next gesture. State that must last has to be captured by pointer or
    // reference.
    block(sender);
    return true;
}

}  // namespace UIView_WithGesture
