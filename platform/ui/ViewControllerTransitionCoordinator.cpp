/*
 * Starts the animation at once and posts the completion to the main run loop by its own timer, or
 * runs both synchronously, animation first, when the duration isn't positive.
 */
#include "ui/ViewControllerTransitionCoordinator.h"

#include "base/RunLoop.h"
#include "ui/View.h"

namespace ui {

bool ViewControllerTransitionCoordinator::animateAlongsideTransition_completion(
    const std::function<void()>& animation, std::function<void()> completion) {
    if (animation) {
        if (duration_ > 0)
            View::animate(duration_, animation);
        else
            animation();
    }
    if (completion) {
        if (duration_ > 0)
            base::RunLoop::main().postDelayed(duration_, std::move(completion));
        else
            completion();
    }
    return true;
}

}  // namespace ui
