/*
 * Three view animations are chained here through their completion blocks, and the caller's
 * completion is moved from each block into the next. The steam runs beside them on its own
 * main-loop timer. Nothing links the two, so a change to the 0.5 s drop needs a matching change to
 * the 0.45 s delay.
 */
#include "src/Common/widgets/PelinorAnimator_English.h"

#include "base/RunLoop.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/MCSteamView.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace PelinorAnimator_English {

namespace {

// Changes only the frame's y, so the horizontal centring done at placement lasts through all three
// steps.
void moveTopTo(ui::View& view, double top) {
    gfx::Rect frame = view.frame();
    frame.origin.y = top;
    view.setFrame(frame);
}

}  // namespace

void fallWithSteamView_superView_from_to_completion(const std::shared_ptr<ui::View>& view,
                                                    const std::shared_ptr<ui::View>& superView,
                                                    double from, double to,
                                                    std::function<void(bool finished)> completion) {
    // With either view missing, the completion gets false before this function returns.
    if (!view || !superView) {
        if (completion) completion(false);
        return;
    }
    // Must come before the first animation, because this placement is where the drop starts from.
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(view, superView,
                                                            static_cast<float>(from));
    std::weak_ptr<ui::View> weak = view;
    // The finished flag never stops the chain, so an interrupted step still leads to the next. If
    // the view has gone between steps, the rest is skipped and the completion gets the flag of the
    // step just ended.
    ui::View::animate(
        0.5, [view, to] { moveTopTo(*view, to); },
        [weak, to, completion = std::move(completion)](bool finished) mutable {
            auto fallen = weak.lock();
            if (!fallen) {
                if (completion) completion(finished);
                return;
            }
            ui::View::animate(
                0.2, [fallen, to] { moveTopTo(*fallen, to - 6); },
                [weak, to, completion = std::move(completion)](bool finished) mutable {
                    auto bounced = weak.lock();
                    if (!bounced) {
                        if (completion) completion(finished);
                        return;
                    }
                    ui::View::animate(
                        0.1, [bounced, to] { moveTopTo(*bounced, to); },
                        [completion = std::move(completion)](bool finished) {
                            if (completion) completion(finished);
                        });
                });
        });

    // The steam, as wide as the screen, its lower edge a little under where the view lands.
    auto steam = MCSteamView::create({0, 0, ui::Screen::mainScreen().bounds().width(), 100});
    // With a view 80 high landing at 200, its lower edge comes to 280. The steam's top is then 155
    // on a phone and 265 elsewhere.
    const double lift = DeviceTools::isPhone() ? 125 : 15;
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(
        steam, superView, static_cast<float>(view->frame().height() + to - lift));
    steam->setAlpha(0);
    // Shown whole at 0.45 s, as the view lands (a zero-length change after a delay), then faded.
    std::weak_ptr<ui::View> weakSteam = steam;
    base::RunLoop::main().postDelayed(0.45, [weakSteam] {
        auto s = weakSteam.lock();
        if (!s) return;
        s->setAlpha(1);
        s->layoutIfNeeded();
        ui::View::animate(1.0, [s] { s->setAlpha(0); });
    });
}

}  // namespace PelinorAnimator_English
