#pragma once
// UIView_WithGesture: a block on a tap, double tap, two-finger tap or swipe of any view. The view
// keeps one block per gesture kind; every recogniser of that kind on the view runs the block
// stored now, so a second whenTapped replaces what both tap recognisers run.
//
// Tap arbitration: a single tap never fires on the way to a double tap. whenTapped's recogniser
// waits for the failure of the view's double taps and two-finger taps (and brings a double tap of
// its own, which runs the double-tap block when there is one), and whenDoubleTapped makes the
// view's single taps wait for its own recogniser. So on a view with both blocks a double tap runs
// only the double-tap block, and a single tap runs the tap block once the double tap has failed.
//
// The blocks live as long as the view's recognisers: a block must not hold the view strongly.
// Main thread only.

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace ui {
class GestureRecognizer;
class SwipeGestureRecognizer;
class TapGestureRecognizer;
class View;
}  // namespace ui

namespace UIView_WithGesture {

// The gesture kinds a view keeps a block for.
enum class GestureKey : std::uint8_t {
    Tap,
    DoubleTap,
    TwoFingerTap,
    SwipeLeft,
    SwipeRight,
    SwipeUp,
    SwipeDown,
};

class GestureBlock;
template <class F>
concept BlockTakingRecognizer = std::invocable<F&, ui::GestureRecognizer&> &&
    !std::same_as<std::remove_cvref_t<F>, GestureBlock>;
template <class F>
concept BlockTakingNothing = std::invocable<F&> && !BlockTakingRecognizer<F>;

// A gesture block: runs with the recogniser that fired. Made from a callable taking the
// recogniser or from one taking nothing; an empty one (or an empty std::function) is no block.
class GestureBlock {
  public:
    GestureBlock() = default;
    template <BlockTakingRecognizer F>
    GestureBlock(F f) {  // NOLINT(google-explicit-constructor): blocks are passed as lambdas
        if constexpr (mayBeEmpty<F>()) {
            if (!f) return;
        }
        fn_ = std::move(f);
    }
    template <BlockTakingNothing F>
    GestureBlock(F f) {  // NOLINT(google-explicit-constructor)
        if constexpr (mayBeEmpty<F>()) {
            if (!f) return;
        }
        fn_ = [f = std::move(f)](ui::GestureRecognizer&) mutable { f(); };
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()(ui::GestureRecognizer& sender) const { fn_(sender); }

  private:
    template <class T>
    struct IsFunction : std::false_type {};
    template <class R, class... A>
    struct IsFunction<std::function<R(A...)>> : std::true_type {};
    // Function pointers and std::functions may arrive empty; lambdas never do.
    template <class F>
    static constexpr bool mayBeEmpty() {
        return std::is_pointer_v<F> || IsFunction<F>::value;
    }

    std::function<void(ui::GestureRecognizer&)> fn_;
};

// Each answers the recogniser it added; nullptr (and nothing added) without a view or a block.
std::shared_ptr<ui::TapGestureRecognizer> whenTapped(const std::shared_ptr<ui::View>& view,
                                                     GestureBlock block);
std::shared_ptr<ui::TapGestureRecognizer> whenDoubleTapped(const std::shared_ptr<ui::View>& view,
                                                           GestureBlock block);
std::shared_ptr<ui::TapGestureRecognizer> whenTwoFingerTapped(const std::shared_ptr<ui::View>& view,
                                                              GestureBlock block);
std::shared_ptr<ui::SwipeGestureRecognizer> whenSwipeLeft(const std::shared_ptr<ui::View>& view,
                                                          GestureBlock block);
std::shared_ptr<ui::SwipeGestureRecognizer> whenSwipeRight(const std::shared_ptr<ui::View>& view,
                                                           GestureBlock block);
std::shared_ptr<ui::SwipeGestureRecognizer> whenSwipeUp(const std::shared_ptr<ui::View>& view,
                                                        GestureBlock block);
std::shared_ptr<ui::SwipeGestureRecognizer> whenSwipeDown(const std::shared_ptr<ui::View>& view,
                                                          GestureBlock block);

// A tap recogniser of `taps` taps with `touches` fingers that runs `action`, added to the view.
std::shared_ptr<ui::TapGestureRecognizer> addTapGestureRecognizerWithTaps_touches_selector(
    const std::shared_ptr<ui::View>& view, std::uint64_t taps, std::uint64_t touches,
    std::function<void(ui::GestureRecognizer&)> action);

// Turns the view's user interaction on and stores the block under the key (an empty block clears
// it).
void setBlock_forKey(const std::shared_ptr<ui::View>& view, GestureBlock block, GestureKey key);
// Runs the block stored under the key with the recogniser; false when there is none.
bool runBlockForKey_sender(const std::shared_ptr<ui::View>& view, GestureKey key,
                           ui::GestureRecognizer& sender);

}  // namespace UIView_WithGesture
