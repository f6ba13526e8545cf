#pragma once
// PelinorAnimator(English): a view (a score) drops from above onto a line, bounces once, and a
// puff of steam rises where it lands. Offsets are distances of the falling view's top edge from
// the super view's top edge. The steam view stays in the super view, invisible, after the puff.
// Main thread.

#include <functional>
#include <memory>

namespace ui {
class View;
}

namespace PelinorAnimator_English {

// Adds the view centred at the top offset `from`, drops it to `to` in 0.5 s, bounces 6 points up
// (0.2 s) and back (0.1 s), then calls the completion with the last step's finished flag. The
// steam shows at 0.45 s, just as the view lands, and fades out over the next second.
void fallWithSteamView_superView_from_to_completion(const std::shared_ptr<ui::View>& view,
                                                    const std::shared_ptr<ui::View>& superView,
                                                    double from, double to,
                                                    std::function<void(bool finished)> completion);

}  // namespace PelinorAnimator_English
