/*
 * Three kinds of passing message are built and taken down here, driven by timers and animation
 * callbacks on the main run loop. The text calls narrow down to one instance method, which puts up
 * a box and a label, waits, and hands them to the fade, and the fade's end removes them and runs
 * the stored completion. Picture messages need no instance: one delayed animation does the waiting
 * and the fading. Mascot messages are a chain of closures, swim in, bubble, pause, swim out, in
 * which each link owns the next, so the callbacks run in that order.
 */
#include "src/Common/widgets/AutoRemoveMessageView.h"

#include <cfloat>
#include <cmath>

#include "base/Log.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/TextLayout.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/Pelinor.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

// ---- Text messages ----

void AutoRemoveMessageView::show(const std::string& text) {
    // The null container selects the key window, and the empty completion is tested before it
    // would be called.
    show_withContainerView_completion(text, nullptr, {});
}

void AutoRemoveMessageView::show_withContainerView_completion(
    const std::string& text, const std::shared_ptr<ui::View>& container, Completion completion) {
    show_withContainerView_font_fontColor_completion(text, container, defaultFont(),
                                                     gfx::Color::white(), std::move(completion));
}

void AutoRemoveMessageView::show_withContainerView_duration_completion(
    const std::string& text, const std::shared_ptr<ui::View>& container, double duration,
    Completion completion) {
    // Nobody keeps the new instance: it lives on through the shared pointer that the delayed call
    // captures, and goes once the fade's callbacks are released.
    create()->show_withContainerView_font_fontColor_duration_completion(
        text, container, defaultFont(), gfx::Color::white(), duration, std::move(completion));
}

void AutoRemoveMessageView::show_withContainerView_font_fontColor_completion(
    const std::string& text, const std::shared_ptr<ui::View>& container, const gfx::Font& font,
    const gfx::Color& fontColor, Completion completion) {
    create()->show_withContainerView_font_fontColor_duration_completion(
        text, container, font, fontColor, kDefaultDuration, std::move(completion));
}

gfx::Font AutoRemoveMessageView::defaultFont() {
    return gfx::Font::systemFont(DeviceTools::isPad() ? 30 : 20);
}

std::shared_ptr<ui::View>
AutoRemoveMessageView::show_withContainerView_font_fontColor_duration_completion(
    const std::string& text, const std::shared_ptr<ui::View>& container, const gfx::Font& font,
    const gfx::Color& fontColor, double duration, Completion completion) {
    // The instance has room for a single completion, so showing a second text on it before the
    // first has gone would replace the first one's callback. The class operations avoid this by
    // creating an instance per message.
    actionAfterCompletion_ = std::move(completion);
    std::shared_ptr<ui::View> host = container;
    // Noted before the fallback fills host in, because afterwards a given container and the key
    // window can't be told apart, and the rotation test further down needs to know.
    const bool keyWindowStandsIn = !host;
    if (!host) host = ui::Application::sharedApplication().keyWindow();
    if (!host) {
        // Posted instead of called directly, so the caller has its nullptr back before the
        // completion runs.
        if (actionAfterCompletion_) base::RunLoop::main().post(std::move(actionAfterCompletion_));
        return nullptr;
    }
    const gfx::Rect frame = host->frame();
    gfx::TextAttributes attributes;
    attributes.font = font;
    // The text wraps at 80 points less than the host's width, with no limit on height. In a host
    // 320 wide the text takes at most 240 and the box 280, which leaves 20 points free on either
    // side.
    const gfx::Rect textRect = gfx::boundingRect(
        text, gfx::Size(double(float(frame.width() - 80)), double(FLT_MAX)),
        gfx::StringDrawingUsesLineFragmentOrigin | gfx::StringDrawingUsesFontLeading, attributes);
    // Taken from the size alone, without the frame's origin, because the subviews are placed in
    // the host's own coordinates.
    const gfx::Point center(frame.width() / 2, frame.height() / 2);

    // The extra 40 and 20 are shared between opposite sides: a text of 200 by 24 gets a box of 240
    // by 44, with margins of 20 at the sides and 10 above and below.
    auto box = ui::View::create(gfx::Rect(0, 0, textRect.width() + 40, textRect.height() + 20));
    box->setBackgroundColor(gfx::Color::black());
    box->setAlpha(0.7);
    box->layer()->setCornerRadius(10);
    box->setCenter(center);

    auto label = ui::Label::create(gfx::Rect(0, 0, textRect.width(), textRect.height()));
    label->setCenter(center);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(fontColor);
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label->setText(text);

    // The label goes in after the box so that it lies on top. It is a sibling and not a child,
    // since a child would take on the box's 0.7 opacity and the text would turn translucent too.
    host->addSubview(box);
    host->addSubview(label);
    if (needRotateView(keyWindowStandsIn)) {
        rotateView(label);
        rotateView(box);
    }

    // The container holds the views; the delayed call holds this instance (and so the
    // completion) until the fade takes over.
    std::weak_ptr<ui::View> weakBox = box, weakLabel = label;
    auto self = sharedAs<AutoRemoveMessageView>();
    base::RunLoop::main().postDelayed(duration, [self, weakBox, weakLabel] {
        // A view that was released with its container is left out. The fade is called even with an
        // empty list, because it is the step that leads to the completion.
        std::vector<std::shared_ptr<ui::View>> views;
        for (const auto& weak : {weakBox, weakLabel})
            if (auto view = weak.lock()) views.push_back(view);
        self->animateMessageWithViews(views);
    });
    return box;
}

bool AutoRemoveMessageView::needRotateView(bool keyWindowStandsIn) const {
    // Before iOS 8 a window kept its portrait coordinates whatever the interface orientation, so a
    // view placed straight in it has to be turned by hand. A container passed by the caller makes
    // this false.
    return keyWindowStandsIn && PLECommonTools::isTeacherVersion() &&
           !PLECommonTools::isAfterIOS8() && DeviceTools::isPad();
}

void AutoRemoveMessageView::rotateView(const std::shared_ptr<ui::View>& view) const {
    if (!view) return;
    const bool landscapeRight = ui::Application::sharedApplication().statusBarOrientation() ==
                                ui::InterfaceOrientation::LandscapeRight;
    view->setTransform(gfx::AffineTransform::makeRotation(landscapeRight ? M_PI_2 : -M_PI_2));
}

void AutoRemoveMessageView::animateMessageWithViews(
    const std::vector<std::shared_ptr<ui::View>>& views) {
    // The end callback looks at the views weakly, so one that has been released by then is
    // skipped.
    std::vector<std::weak_ptr<ui::View>> weakViews(views.begin(), views.end());
    auto self = sharedAs<AutoRemoveMessageView>();
    ui::View::animate(
        kFadeDuration,
        [views] {
            for (const auto& view : views) view->setAlpha(0);
        },
        [self, weakViews](bool) {
            for (const auto& weak : weakViews)
                if (auto view = weak.lock()) view->removeFromSuperview();
            if (self->actionAfterCompletion_) {
                // The completion is moved to a local and the member cleared before the call, so
                // the action may store a new completion on this same instance without having it
                // wiped afterwards. The explicit nullptr matters because a moved-from
                // std::function is left in an unspecified state.
                const Completion action = std::move(self->actionAfterCompletion_);
                self->actionAfterCompletion_ = nullptr;
                action();
            }
        });
}

// ---- Picture messages ----

std::shared_ptr<ui::View> AutoRemoveMessageView::showMessageWithImage_onView(
    const std::string& imageName, const std::shared_ptr<ui::View>& view) {
    return showMessageWithImage_onView_needAlter(imageName, view, false);
}

std::shared_ptr<ui::View> AutoRemoveMessageView::showMessageWithImage_onView_needAlter(
    const std::string& imageName, const std::shared_ptr<ui::View>& view, bool needAlter) {
    if (!view) return nullptr;
    // For the name "star" this gives star.png on a tablet and star_iPhone.png on a phone, so
    // callers pass the name without suffix or extension.
    const std::string file = imageName + (DeviceTools::isPad() ? ".png" : "_iPhone.png");
    // Checked before anything is built, so a missing picture leaves the view untouched.
    if (!gfx::Image::imageNamed(file)) {
        base::logWarning() << "AutoRemoveMessageView: no picture " << file;
        return nullptr;
    }
    std::shared_ptr<ui::View> picture =
        PLEUICreator::createImageViewFromImagename_use2X(file, true);
    PositionTools::placeView_atTheCenterOfTheView_needAlter(picture, view, needAlter);
    // The delay and the fade add up: the picture is gone 1.5 s after the call.
    ui::View::animate(
        kPictureFadeDuration, kPictureDelay, ui::AnimationOption::CurveEaseInOut,
        [picture] { picture->setAlpha(0); },
        [weak = std::weak_ptr<ui::View>(picture)](bool) {
            // Also when the fade was cut short: the picture is invisible by then anyway.
            if (auto p = weak.lock()) p->removeFromSuperview();
        });
    return picture;
}

// ---- Mascot messages ----

std::shared_ptr<Pelinor> AutoRemoveMessageView::
    showPelinorWithMsg_withContainerView_font_fontColor_duration_spitBubbleCompletion_completion(
        const std::string& text, const std::shared_ptr<ui::View>& container, const gfx::Font& font,
        const gfx::Color& fontColor, double duration, Completion spitBubbleCompletion,
        Completion completion) {
    std::shared_ptr<ui::View> host = container;
    if (!host) host = ui::Application::sharedApplication().keyWindow();
    if (!host) {
        // Here spitBubbleCompletion is not run, as no bubble ever appears; a caller that must hear
        // back in every case relies on completion.
        if (completion) base::RunLoop::main().post(std::move(completion));
        return nullptr;
    }
    const gfx::Rect frame = host->frame();
    const double width = frame.width(), height = frame.height();

    auto dim = ui::View::create(frame);
    dim->setBackgroundColor(gfx::Color::black());
    // The frame carries the host's origin in its parent; centring again brings the dimming view
    // over the host's own area.
    dim->setCenter(gfx::Point(width / 2, height / 2));
    dim->setAlpha(0.5);
    host->addSubview(dim);

    auto mascot = Pelinor::createWithScale(DeviceTools::getUIScale());
    // Half the mascot's width beyond the right edge, so it starts just out of sight: with a host
    // 1000 wide and a mascot 200 wide the centre is at 1100 and its left edge at 1000. The same
    // point is the goal of the swim out.
    const gfx::Point outside(width + mascot->frame().width() / 2, height * 0.8);
    host->addSubview(mascot);
    mascot->setCenter(outside);

    // Every step holds the mascot and the dimming view until the swim-out has ended.
    auto swimOut = [mascot, dim, outside, duration, completion = std::move(completion)]() mutable {
        // Bursting the bubble gets an empty callback, and the swim out starts right away without
        // waiting for it.
        mascot->brokeBubble({});
        ui::View::animate(
            duration * 0.5,
            [mascot, dim, outside] {
                mascot->setCenter(outside);
                dim->setAlpha(0);
            },
            [mascot, dim, completion = std::move(completion)](bool) {
                // Both views leave the host before the completion runs, so the completion can put
                // up another message without these two in the way.
                mascot->removeFromSuperview();
                dim->removeFromSuperview();
                if (completion) completion();
            });
    };
    // The bubble stays a second on the clock; the main loop goes on meanwhile (touches land on
    // the dimming view), instead of the whole app standing still.
    auto bubbleUp = [spitBubbleCompletion = std::move(spitBubbleCompletion),
                     swimOut = std::move(swimOut)]() mutable {
        // The pause counts from the moment this callback has returned. The closure moves swimOut
        // away, so it is good for one run.
        if (spitBubbleCompletion) spitBubbleCompletion();
        base::RunLoop::main().postDelayed(kPelinorPause, std::move(swimOut));
    };
    // The mascot stops with its centre at 85% of the host's width and keeps its height. With the
    // default duration of 0.6 the swim in and the swim out take 0.3 s each; the bubble and its
    // pause come on top.
    ui::View::animate(
        duration * 0.5,
        [mascot, x = width * 0.85] { mascot->setCenter(gfx::Point(x, mascot->center().y)); },
        [mascot, text, font, fontColor, bubbleUp = std::move(bubbleUp)](bool) mutable {
            // The false is the playSound argument. The rest of the chain hangs on this callback:
            // the pause and the swim out begin when the mascot reports its bubble done.
            mascot->spitBubble_font_textColor_playSound_completion(text, font, fontColor, false,
                                                                   std::move(bubbleUp));
        });
    // Returned while the swim in is still under way; the chain removes the mascot from the host
    // later by itself.
    return mascot;
}

std::shared_ptr<Pelinor> AutoRemoveMessageView::
    showPelinorWithMsg_withContainerView_font_fontColor_spitBubbleCompletion_completion(
        const std::string& text, const std::shared_ptr<ui::View>& container, const gfx::Font& font,
        const gfx::Color& fontColor, Completion spitBubbleCompletion, Completion completion) {
    // The shorter forms each fill in one more argument and pass the rest on: the duration here,
    // then the bubble callback, then the completion.
    return showPelinorWithMsg_withContainerView_font_fontColor_duration_spitBubbleCompletion_completion(
        text, container, font, fontColor, kPelinorDefaultDuration, std::move(spitBubbleCompletion),
        std::move(completion));
}

std::shared_ptr<Pelinor>
AutoRemoveMessageView::showPelinorWithMsg_withContainerView_font_fontColor_completion(
    const std::string& text, const std::shared_ptr<ui::View>& container, const gfx::Font& font,
    const gfx::Color& fontColor, Completion completion) {
    // An empty bubble callback is fine, since it is tested before the call.
    return showPelinorWithMsg_withContainerView_font_fontColor_spitBubbleCompletion_completion(
        text, container, font, fontColor, {}, std::move(completion));
}

std::shared_ptr<Pelinor> AutoRemoveMessageView::showPelinorWithMsg_withContainerView_font_fontColor(
    const std::string& text, const std::shared_ptr<ui::View>& container, const gfx::Font& font,
    const gfx::Color& fontColor) {
    return showPelinorWithMsg_withContainerView_font_fontColor_completion(text, container, font,
                                                                          fontColor, {});
}
